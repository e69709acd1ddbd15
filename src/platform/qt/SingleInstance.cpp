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

#include "platform/InstanceLock.h"

namespace wittlet {

namespace {
constexpr char kAcknowledged = 'k';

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

QString SingleInstance::serverName(const QString& dataDir)
{
    const QByteArray hash =
        QCryptographicHash::hash(canonicalDir(dataDir).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("wittlet-") + QString::fromLatin1(hash.toHex().left(32));
}

SingleInstance::Claim SingleInstance::claim(const QStringList& arguments, int timeoutMs,
                                            Serve serve)
{
    startClaim();
    return finishClaim(arguments, timeoutMs, serve);
}

void SingleInstance::startClaim()
{
    QDir().mkpath(m_dataDir);
    m_lock = std::make_unique<QLockFile>(lockFileName(m_dataDir));
    // Only a dead owner makes the lock stale, never its age: the program runs for days.
    m_lock->setStaleLockTime(0);
    m_firstTry = std::async(std::launch::async, [lock = m_lock.get()] { return lock->tryLock(0); });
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
            m_error = QStringLiteral("The lock file %1 cannot be made.")
                          .arg(QDir::toNativeSeparators(lockFileName(m_dataDir)));
            return Claim::Failed;
        }
        if (handOver(arguments, int(deadline.remainingTime()))) return Claim::HandedOver;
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
    const QString name = serverName(m_dataDir);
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

bool SingleInstance::handOver(const QStringList& arguments, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(serverName(m_dataDir));
    if (!socket.waitForConnected(int(deadline.remainingTime()))) return false;
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out << arguments;
    }
    QDataStream toSocket(&socket);
    toSocket << message;
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) return false;
    char answer = 0;
    if (!socket.getChar(&answer) || answer != kAcknowledged) return false;
    // The acknowledgement is followed by the holder's answer, whole.
    QDataStream fromSocket(&socket);
    for (;;) {
        fromSocket.startTransaction();
        fromSocket >> m_reply;
        if (fromSocket.commitTransaction()) return true;
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) return false;
    }
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readArguments(socket); });
        readArguments(socket);
    }
}

void SingleInstance::readArguments(QLocalSocket* socket)
{
    // The message may come in pieces: it is read once it is whole.
    QDataStream in(socket);
    in.startTransaction();
    QByteArray message;
    in >> message;
    if (!in.commitTransaction()) return;
    QStringList arguments;
    QDataStream fromMessage(message);
    fromMessage >> arguments;
    // The answer may open a window of its own (a message) and run the event loop meanwhile;
    // the socket may be gone by its end.
    const QPointer<QLocalSocket> guard(socket);
    const QByteArray answer = m_responder ? m_responder(arguments) : QByteArray();
    if (guard) {
        socket->putChar(kAcknowledged);
        QDataStream toSocket(socket);
        toSocket << answer;
        socket->flush();
        socket->disconnectFromServer();
    }
    emit handedOver(arguments);
}

}  // namespace wittlet
