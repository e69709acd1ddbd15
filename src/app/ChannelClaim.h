#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace wittlet {

// A command's claim of a data directory that another process holds, made through the channel
// module (the single-instance channel and Qt Network, loaded only then): the command is handed
// over to the window instance, or waits until the other process lets the directory go.
class ChannelClaim {
public:
    enum class Claim {
        First,       // the directory came free: this process holds it until release()
        HandedOver,  // the holder ran the command; reply() is its answer
        Failed,      // neither: errorString() says why
    };

    virtual ~ChannelClaim() = default;
    // Waits at most timeoutMs for the holder's answer or for the directory to come free.
    virtual Claim finish(const QStringList& arguments, int timeoutMs) = 0;
    virtual QByteArray reply() const = 0;
    virtual QString errorString() const = 0;
    virtual void release() = 0;

    // The module's function that starts a claim of dataDir; the caller owns what it returns.
    using Start = ChannelClaim* (*)(const QString& dataDir);
    static constexpr const char* kStartSymbol = "wittlet_channel_claim";
    static constexpr const char* kModuleName = "wittlet-channel";
};

}  // namespace wittlet
