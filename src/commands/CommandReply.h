#pragma once

#include <QByteArray>
#include <QString>

namespace wittlet {

// What a command gives back: the exit status and the texts for standard output and standard
// error. A command handed to the running instance comes back in this form over the channel.
struct CommandReply {
    int status = 0;
    QString out;
    QString err;

    QByteArray toBytes() const;
    // False when bytes are not a whole reply (the channel broke off).
    static bool fromBytes(const QByteArray& bytes, CommandReply* reply);

    // A failed command: status 1 and the reason on standard error.
    static CommandReply failure(const QString& reason)
    {
        return CommandReply{1, QString(), reason + QLatin1Char('\n')};
    }
};

}  // namespace wittlet
