#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/ProgramModule.h"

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

// The window instance's side of the channel, from the same module. The window takes the data
// directory's lock with Qt Core and loads the channel only once it shows, to listen for later
// starts; when another process holds the lock, it claims the directory through the channel as a
// command does, but listens if the directory comes free.
class WindowChannel {
public:
    using Answer = std::function<void(const QByteArray&)>;
    // Called for each later start with its arguments; it calls answer once, now or later.
    using Responder = std::function<void(const QStringList& arguments, const Answer& answer)>;

    virtual ~WindowChannel() = default;
    // This process holds the directory's lock: listen for later starts.
    virtual bool listen() = 0;
    // Another process held the lock: hand arguments over, or hold the directory and listen if it
    // comes free meanwhile (waiting as long as a later start always waited for the holder).
    virtual ChannelClaim::Claim claim(const QStringList& arguments) = 0;
    virtual void setResponder(Responder responder) = 0;
    virtual QString errorString() const = 0;
    // Stops listening and lets a lock taken by claim() go.
    virtual void release() = 0;

    using Start = WindowChannel* (*)(const QString& dataDir);
    static constexpr const char* kStartSymbol = "wittlet_window_channel";
};

// Loads the channel module (named ChannelClaim::kModuleName) from beside the executable into
// module and returns the entry point that starts an Interface (ChannelClaim or WindowChannel);
// null, with *error, when the module is missing, of another version, or lacks it.
template <typename Interface>
typename Interface::Start loadChannel(ProgramModule& module, QString* error)
{
    if (!module.load(QCoreApplication::applicationDirPath())) {
        *error = QStringLiteral("wittlet: ") + module.errorString();
        return nullptr;
    }
    const auto start =
        reinterpret_cast<typename Interface::Start>(module.resolve(Interface::kStartSymbol));
    if (!start)
        *error = QStringLiteral("wittlet: the channel module has no %1.")
                     .arg(QString::fromLatin1(Interface::kStartSymbol));
    return start;
}

}  // namespace wittlet
