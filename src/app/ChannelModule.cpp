// The channel module: the single-instance channel (Qt Network), for a command that finds the data
// directory held and for the window once it shows, so that a command that finds the directory
// free never loads Qt Network and the window loads it after its first frame.

#include "app/ChannelClaim.h"
#include "platform/channel/SingleInstance.h"

namespace {

wittlet::ChannelClaim::Claim toChannelClaim(wittlet::SingleInstance::Claim claim)
{
    switch (claim) {
    case wittlet::SingleInstance::Claim::First: return wittlet::ChannelClaim::Claim::First;
    case wittlet::SingleInstance::Claim::HandedOver:
        return wittlet::ChannelClaim::Claim::HandedOver;
    case wittlet::SingleInstance::Claim::Failed: break;
    }
    return wittlet::ChannelClaim::Claim::Failed;
}

class SingleInstanceClaim final : public wittlet::ChannelClaim {
public:
    explicit SingleInstanceClaim(const QString& dataDir) : m_instance(dataDir)
    {
        m_instance.startClaim();
    }

    Claim finish(const QStringList& arguments, int timeoutMs) override
    {
        return toChannelClaim(
            m_instance.finishClaim(arguments, timeoutMs, wittlet::SingleInstance::Serve::LockOnly));
    }
    QByteArray reply() const override { return m_instance.reply(); }
    QString errorString() const override { return m_instance.errorString(); }
    void release() override { m_instance.release(); }

private:
    wittlet::SingleInstance m_instance;
};

class SingleInstanceWindowChannel final : public wittlet::WindowChannel {
public:
    explicit SingleInstanceWindowChannel(const QString& dataDir) : m_instance(dataDir) {}
    bool listen() override { return m_instance.listen(); }
    wittlet::ChannelClaim::Claim claim(const QStringList& arguments) override
    {
        return toChannelClaim(m_instance.claim(arguments));
    }
    void setResponder(Responder responder) override
    {
        m_instance.setDeferredResponder(std::move(responder));
    }
    QString errorString() const override { return m_instance.errorString(); }
    void release() override { m_instance.release(); }

private:
    wittlet::SingleInstance m_instance;
};

}  // namespace

extern "C" Q_DECL_EXPORT const char* wittlet_module_version()
{
    return WITTLET_VERSION;
}

extern "C" Q_DECL_EXPORT wittlet::ChannelClaim* wittlet_channel_claim(const QString& dataDir)
{
    return new SingleInstanceClaim(dataDir);
}

extern "C" Q_DECL_EXPORT wittlet::WindowChannel* wittlet_window_channel(const QString& dataDir)
{
    return new SingleInstanceWindowChannel(dataDir);
}
