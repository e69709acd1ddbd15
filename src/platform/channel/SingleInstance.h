#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <future>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace wittlet {

// One instance of the program per data directory: two instances on one quip.dat would write
// over each other's records and fields. The first start holds a lock file in the directory and
// listens on a local socket whose path it records in the lock file; a later start hands its
// command line over through that socket, takes the answer (a command's output) and ends. A lock
// that holds no live process of this user is taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,       // this process holds the directory and listens for later starts
        HandedOver,  // another process holds it and took the command line
        Failed,      // neither: errorString() says why
    };

    // What the holder of the directory does with it: the window instance listens for later
    // starts; a command that runs without a window only holds the lock while it works, so a
    // later start waits until it is done (or until its own time is up).
    enum class Serve { Listen, LockOnly };

    explicit SingleInstance(const QString& dataDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the directory, or hands arguments over to the process that has it. Waits at most
    // timeoutMs for that process to answer.
    Claim claim(const QStringList& arguments, int timeoutMs = 3000, Serve serve = Serve::Listen);
    // The same in two halves, so the program can build its window meanwhile: the first takes
    // the lock file on a thread of its own (a lock file is flushed to the disk, which takes a
    // while); the second waits for it and goes on as claim() does.
    void startClaim();
    Claim finishClaim(const QStringList& arguments, int timeoutMs = 3000,
                      Serve serve = Serve::Listen);
    QString errorString() const { return m_error; }
    // After HandedOver: what the holder answered.
    QByteArray reply() const { return m_reply; }
    // What the holder answers a later start (its arguments); without it, nothing but the
    // acknowledgement. The answer is made at once, in the event loop.
    void setResponder(std::function<QByteArray(const QStringList&)> responder);
    // The same, for an answer that may come later: the responder calls answer once, now or
    // from the event loop (within the later start's time limit).
    using Answer = std::function<void(const QByteArray&)>;
    void setDeferredResponder(std::function<void(const QStringList&, const Answer&)> responder)
    {
        m_responder = std::move(responder);
    }
    // Stops listening and lets the directory go (the process is about to end).
    void release();
    // Listens for later starts on a directory whose lock this process holds (claim() listens
    // itself; the window takes the lock with Qt Core and listens once it shows). False, with
    // errorString(), when it cannot.
    bool listen();

    static QString lockFileName(const QString& dataDir);
    // Where a later start finds the holder of the directory. Where sockets are files: the path
    // the holder recorded in the lock file once it listened (empty until then), in a folder of
    // the user's alone with a name nobody can guess. Elsewhere: a pipe name that is the same for
    // every start on the directory.
    static QString channelName(const QString& dataDir);

signals:
    // A later start handed its command line over.
    void handedOver(const QStringList& arguments);

private:
    enum class HandOver { Done, NoAnswer, Refused };
    HandOver handOver(const QStringList& arguments, int timeoutMs);
    void onConnection();
    void readArguments(QLocalSocket* socket);

    QString m_dataDir;
    std::unique_ptr<QLockFile> m_lock;
    std::future<bool> m_firstTry;
    QLocalServer* m_server = nullptr;
    QString m_channelFolder;  // made for the channel this process listens on
    QString m_error;
    QByteArray m_reply;
    std::function<void(const QStringList&, const Answer&)> m_responder;
};

}  // namespace wittlet
