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
#include <optional>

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
// The folder that holds the channel: $XDG_RUNTIME_DIR, which the system makes for the user
// alone, or else a folder of the user's own in the temporary directory. Another user who could
// create the socket's name first would stop the window from listening, or answer the user's
// commands with words of their own. Empty with *error set when the folder is not the user's.
QString channelFolder(QString* error)
{
    const uid_t me = geteuid();
    struct stat st {};
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && lstat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == me && (st.st_mode & 077) == 0)
        return QString::fromLocal8Bit(runtime);
    const QString folder = QDir::tempPath() + QStringLiteral("/wittlet-") + QString::number(me);
    const QByteArray path = QFile::encodeName(folder);
    ::mkdir(path.constData(), 0700);
    // lstat: a link in its place could lead anywhere, a folder of another user's is theirs.
    if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != me) {
        *error = QStringLiteral(
                     "The folder %1 for Wittlet's channel is not a folder of your "
                     "own (another user may have made it); Wittlet does not use it. "
                     "Remove it, or set XDG_RUNTIME_DIR to a folder of your own.")
                     .arg(folder);
        return QString();
    }
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) {
        *error = QStringLiteral(
                     "The folder %1 for Wittlet's channel is open to other users "
                     "and cannot be closed to them: %2")
                     .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }
    return folder;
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

// The owner of the file at path, when there is one.
std::optional<uid_t> ownerOf(const QString& path)
{
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return st.st_uid;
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

QString canonicalDir(const QString& dataDir)
{
    const QString canonical = QFileInfo(dataDir).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(dataDir).absoluteFilePath()) : canonical;
}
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

QString SingleInstance::serverName(const QString& dataDir, QString* error)
{
    const QByteArray hash =
        QCryptographicHash::hash(canonicalDir(dataDir).toUtf8(), QCryptographicHash::Sha256);
    const QString name = QStringLiteral("wittlet-") + QString::fromLatin1(hash.toHex().left(32));
#ifdef Q_OS_UNIX
    QString why;
    const QString folder = channelFolder(&why);
    if (error) *error = why;
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
#else
    if (error) error->clear();
    return name;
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
        locked = m_lock->tryLock(0);
    }
}

void SingleInstance::release()
{
    if (m_server) m_server->close();
    if (m_lock) m_lock->unlock();
}

bool SingleInstance::listen()
{
    const QString name = serverName(m_dataDir, &m_error);
    if (name.isEmpty()) return false;
#ifdef Q_OS_UNIX
    if (const std::optional<uid_t> owner = ownerOf(name); owner && *owner != geteuid()) {
        m_error = QStringLiteral(
                      "The channel %1 of Wittlet belongs to another user; Wittlet "
                      "does not use it.")
                      .arg(name);
        return false;
    }
#endif
    // A socket left by a killed instance would refuse the name; we hold the lock, so it is not
    // anybody's now.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        m_error =
            QStringLiteral("Wittlet cannot listen for later starts: ") + m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    return true;
}

SingleInstance::HandOver SingleInstance::handOver(const QStringList& arguments, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const QString name = serverName(m_dataDir, &m_error);
    if (name.isEmpty()) return HandOver::Refused;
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
