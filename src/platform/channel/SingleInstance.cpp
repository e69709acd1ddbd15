#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QThread>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/InstanceLock.h"

namespace wittlet {

namespace {
constexpr char kAcknowledged = 'k';
// A command line is a few hundred bytes; a message longer than this is not one of ours, and
// reading it whole would keep the event loop busy for nothing.
constexpr quint32 kMaxMessage = 64 * 1024;

#ifdef Q_OS_UNIX
// A folder of the user's alone, with a name nobody can guess, for the channel: in
// $XDG_RUNTIME_DIR, which the system makes for the user alone, or else in the temporary
// directory. A name known in advance could be taken first by another user, who would stop the
// window from listening, or answer the user's commands with words of their own. Empty with
// *error set when no such folder can be made.
QString makeChannelFolder(QString* error)
{
    struct stat st {};
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const bool runtimeIsMine = !runtime.isEmpty() && lstat(runtime.constData(), &st) == 0 &&
                               S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
                               (st.st_mode & 077) == 0;
    const QString parent = runtimeIsMine ? QString::fromLocal8Bit(runtime) : QDir::tempPath();
    QByteArray pattern = QFile::encodeName(parent + QStringLiteral("/wittlet-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {  // made 0700
        *error = QStringLiteral("Wittlet cannot make a folder for its channel in %1: %2")
                     .arg(parent, QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }
    return QFile::decodeName(pattern);
}

// Whether the channel lies in a folder of this user's that nobody else can write to.
bool inFolderOfMine(const QString& channel)
{
    struct stat st {};
    const QByteArray folder = QFile::encodeName(QFileInfo(channel).path());
    return lstat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 022) == 0;
}

// Whether the process at the other end of a connected local socket runs as this user.
bool peerIsMe(qintptr descriptor)
{
#ifdef Q_OS_LINUX
    struct ucred cred {};
    socklen_t size = sizeof cred;
    if (getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
    return cred.uid == geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (getpeereid(int(descriptor), &uid, &gid) != 0) return false;
    return uid == geteuid();
#endif
}

#else
// Elsewhere the local socket is a named pipe that QLocalServer::UserAccessOption opens to this
// user alone; the platform checks the peer.
bool peerIsMe(qintptr)
{
    return true;
}
#endif

// Why no file can be made in dir (a full disk, no rights), as the system says it.
QString whyNoFileIn(const QString& dir)
{
    QFile probe(QDir(dir).filePath(QStringLiteral("wittlet.lock.probe")));
    QString reason;
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return probe.errorString();
    if (probe.write(QByteArray(512, '\n')) != 512 || !probe.flush()) reason = probe.errorString();
    probe.close();
    probe.remove();
    return reason;
}

#ifndef Q_OS_UNIX
QString canonicalDir(const QString& dataDir)
{
    const QString canonical = QFileInfo(dataDir).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(dataDir).absoluteFilePath()) : canonical;
}
#endif
}  // namespace

SingleInstance::SingleInstance(const QString& dataDir, QObject* parent)
    : QObject(parent), m_dataDir(dataDir)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFileName(const QString& dataDir)
{
    return instanceLockFileName(dataDir);
}

QString SingleInstance::channelName(const QString& dataDir)
{
#ifdef Q_OS_UNIX
    return recordedChannel(dataDir);
#else
    // A named pipe, opened to this user alone (QLocalServer::UserAccessOption), named after the
    // directory whatever characters its path holds.
    const QByteArray hash =
        QCryptographicHash::hash(canonicalDir(dataDir).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("wittlet-") + QString::fromLatin1(hash.toHex().left(32));
#endif
}

SingleInstance::Claim SingleInstance::claim(const QStringList& arguments, int timeoutMs,
                                            Serve serve)
{
    startClaim();
    return finishClaim(arguments, timeoutMs, serve);
}

void SingleInstance::startClaim()
{
    m_lock = instanceLock(m_dataDir);
    m_firstTry = tryLockAside(*m_lock);
}

SingleInstance::Claim SingleInstance::finishClaim(const QStringList& arguments, int timeoutMs,
                                                  Serve serve)
{
    const QDeadlineTimer deadline(timeoutMs);
    bool locked = m_firstTry.get();
    for (;;) {
        if (locked) {
            if (serve == Serve::LockOnly || listen()) return Claim::First;
            m_lock->unlock();
            return Claim::Failed;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            const QString reason = whyNoFileIn(m_dataDir);
            m_error = QStringLiteral("The lock file %1 cannot be made%2.")
                          .arg(QDir::toNativeSeparators(lockFileName(m_dataDir)),
                               reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
            return Claim::Failed;
        }
        switch (handOver(arguments, int(deadline.remainingTime()))) {
        case HandOver::Done: return Claim::HandedOver;
        case HandOver::Refused: return Claim::Failed;
        case HandOver::NoAnswer: break;
        }
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("Wittlet is running on %1 but does not answer.")
                          .arg(QDir::toNativeSeparators(m_dataDir));
            return Claim::Failed;
        }
        // The holder is between taking the lock and listening, ending, or a command that holds
        // the lock without listening: try both again.
        QThread::msleep(20);
        locked = tryInstanceLock(*m_lock);
    }
}

void SingleInstance::release()
{
    if (m_server) m_server->close();  // removes the socket
#ifdef Q_OS_UNIX
    if (!m_channelFolder.isEmpty()) ::rmdir(QFile::encodeName(m_channelFolder).constData());
    m_channelFolder.clear();
#endif
    if (m_lock) m_lock->unlock();
}

bool SingleInstance::listen()
{
#ifdef Q_OS_UNIX
    m_channelFolder = makeChannelFolder(&m_error);
    if (m_channelFolder.isEmpty()) return false;
    const QString name = m_channelFolder + QStringLiteral("/channel");
#else
    const QString name = channelName(m_dataDir);
    // A pipe left by a killed instance would refuse the name; we hold the lock, so it is not
    // anybody's now.
    QLocalServer::removeServer(name);
#endif
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    bool listening = m_server->listen(name);
    if (!listening)
        m_error =
            QStringLiteral("Wittlet cannot listen for later starts: ") + m_server->errorString();
#ifdef Q_OS_UNIX
    // A later start learns where the channel lies from the lock file only.
    listening = listening && recordChannel(m_dataDir, name, &m_error);
#endif
    if (!listening) {
        delete m_server;
        m_server = nullptr;
#ifdef Q_OS_UNIX
        ::rmdir(QFile::encodeName(m_channelFolder).constData());
        m_channelFolder.clear();
#endif
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    return true;
}

SingleInstance::HandOver SingleInstance::handOver(const QStringList& arguments, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const QString name = channelName(m_dataDir);
    if (name.isEmpty()) return HandOver::NoAnswer;  // the holder does not listen yet
#ifdef Q_OS_UNIX
    if (!inFolderOfMine(name)) {
        m_error = QStringLiteral(
                      "The channel %1 of Wittlet belongs to another user; nothing "
                      "was handed over.")
                      .arg(name);
        return HandOver::Refused;
    }
#endif
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) return HandOver::NoAnswer;
    // Whoever listens there must be this user: another user's program would read the command
    // line and answer it with words of its own.
    if (!peerIsMe(socket.socketDescriptor())) {
        socket.abort();
        m_error = QStringLiteral(
                      "The channel %1 of Wittlet belongs to another user; nothing "
                      "was handed over.")
                      .arg(name);
        return HandOver::Refused;
    }
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out << arguments;
    }
    QDataStream toSocket(&socket);
    toSocket << message;
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) return HandOver::NoAnswer;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) return HandOver::NoAnswer;
    char answer = 0;
    if (!socket.getChar(&answer) || answer != kAcknowledged) return HandOver::NoAnswer;
    // The acknowledgement is followed by the holder's answer, whole.
    QDataStream fromSocket(&socket);
    for (;;) {
        fromSocket.startTransaction();
        fromSocket >> m_reply;
        if (fromSocket.commitTransaction()) return HandOver::Done;
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) return HandOver::NoAnswer;
    }
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsMe(socket->socketDescriptor())) {
            // Another user's program: it gets nothing, not even the acknowledgement.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readArguments(socket); });
        readArguments(socket);
    }
}

void SingleInstance::setResponder(std::function<QByteArray(const QStringList&)> responder)
{
    if (!responder) {
        m_responder = nullptr;
        return;
    }
    m_responder = [responder = std::move(responder)](const QStringList& arguments,
                                                     const Answer& answer) {
        answer(responder(arguments));
    };
}

void SingleInstance::readArguments(QLocalSocket* socket)
{
    // The message may come in pieces: it is read once it is whole. Its length comes first, so
    // one that is too long for a command line is refused before it is read.
    if (socket->bytesAvailable() < qint64(sizeof(quint32))) return;
    quint32 length = 0;
    {
        QDataStream peek(socket->peek(sizeof(quint32)));
        peek >> length;
    }
    if (length > kMaxMessage || socket->bytesAvailable() > qint64(kMaxMessage + sizeof length)) {
        socket->abort();
        return;
    }
    QDataStream in(socket);
    in.startTransaction();
    QByteArray message;
    in >> message;
    if (!in.commitTransaction()) return;
    // One message a connection: whatever follows is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    QStringList arguments;
    QDataStream fromMessage(message);
    fromMessage >> arguments;
    // The answer may come later (a command waits until a window the user answers has closed),
    // and may open a window of its own that runs the event loop meanwhile: the socket may be
    // gone by then.
    const QPointer<QLocalSocket> guard(socket);
    const QPointer<SingleInstance> self(this);
    const Answer answer = [guard, self, arguments](const QByteArray& bytes) {
        if (guard) {
            guard->putChar(kAcknowledged);
            QDataStream toSocket(guard.data());
            toSocket << bytes;
            guard->flush();
            guard->disconnectFromServer();
        }
        if (self) emit self->handedOver(arguments);
    };
    if (m_responder)
        m_responder(arguments, answer);
    else
        answer(QByteArray());
}

}  // namespace wittlet
