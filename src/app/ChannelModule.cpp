// The channel module: the single-instance channel (Qt Network) for a command that finds the data
// directory held, so that a command that finds it free never loads Qt Network.

#include "app/ChannelClaim.h"
#include "platform/channel/SingleInstance.h"

namespace {

class SingleInstanceClaim final : public wittlet::ChannelClaim {
public:
    explicit SingleInstanceClaim(const QString& dataDir) : m_instance(dataDir)
    {
        m_instance.startClaim();
    }

    Claim finish(const QStringList& arguments, int timeoutMs) override
    {
        switch (m_instance.finishClaim(arguments, timeoutMs,
                                       wittlet::SingleInstance::Serve::LockOnly)) {
        case wittlet::SingleInstance::Claim::First: return Claim::First;
        case wittlet::SingleInstance::Claim::HandedOver: return Claim::HandedOver;
        case wittlet::SingleInstance::Claim::Failed: break;
        }
        return Claim::Failed;
    }
    QByteArray reply() const override { return m_instance.reply(); }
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
