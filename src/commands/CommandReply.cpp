#include "CommandReply.h"

#include <QDataStream>
#include <QIODevice>

namespace wittlet {
namespace {
// Begins every reply, so a reply from another program on the socket is not taken for ours.
constexpr quint32 kMagic = 0x57697452;  // "WitR"
}  // namespace

QByteArray CommandReply::toBytes() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << kMagic << qint32(status) << out << err;
    return bytes;
}

bool CommandReply::fromBytes(const QByteArray& bytes, CommandReply* reply)
{
    QDataStream in(bytes);
    quint32 magic = 0;
    qint32 status = 0;
    CommandReply read;
    in >> magic >> status >> read.out >> read.err;
    if (in.status() != QDataStream::Ok || magic != kMagic) return false;
    read.status = status;
    *reply = read;
    return true;
}

}  // namespace wittlet
