/*
 * Registers the mail services with the container, which builds them when they are asked for. The
 * delegates resolve their dependencies at that moment and not here, so the order of registrations
 * does not matter: the method check can ask for IEmailConfig, registered after it. Apart from the
 * factory, the types are transient, so each resolve gives a new object.
 */
#include "web/mail/Qv.Email.Registration.h"

#include "access/UacTypes.h"
#include "core/crypto/MvEncryptP.h"
#include "core/options/QvOptionsIntf.h"
#include "core/startup/AAppStartupServices.h"
#include "database/access/ADatabaseProviderI.h"
#include "platform/ioc/IocContainer.h"
#include "platform/os/KnownFolders.h"
#include "web/mail/Qv.Email.Message.h"
#include "web/mail/Qv.Service.EmailConfig.h"
#include "web/mail/Qv.Service.EmailConfigValidator.h"
#include "web/mail/Qv.Service.EmailMethod.h"

namespace {

// Lets code that knows only the session's interface obtain a mail configuration. It keeps a
// reference to the container and does not own it, so the container must outlive the factory.
class TEmailConfigFactory : public IQvEmailConfigFactory
{
public:
    explicit TEmailConfigFactory(TContainer& aContainer)
        : fContainer(aContainer)
    {}
    IQvSessionEmailConfigPtr NewEmailConfig() override
    {
        // The registration is transient, so each call returns a separate configuration.
        return fContainer.Resolve<IEmailConfig>();
    }

private:
    TContainer& fContainer;
};

} // namespace

void RegisterEmailTypes(TContainer& aContainer)
{
    aContainer.RegisterType<IEmailMethodCheck, TEmailMethodCheck>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TEmailMethodCheck>(c.Resolve<IQvOptions>(),
                                                       *c.Resolve<IEmailConfig>());
        });
    // No token provider is part of the program: one installed besides is taken.
    aContainer.RegisterType<IEmailConfig, TEmailConfig>().AsTransient().DelegateTo(
        [](TContainer& c) {
            // HasService is asked first, so that a missing token provider becomes a null pointer
            // and OAuth2 is simply not available.
            return std::make_shared<TEmailConfig>(
                c.Resolve<IQuorvelLiveMode>(), c.Resolve<IEmailConfigDS>(),
                c.HasService<IMvOAuth2>() ? c.Resolve<IMvOAuth2>() : nullptr,
                c.Resolve<IUacPermission>(), c.Resolve<IQvOptions>(), c.Resolve<TMvEncrypt>(),
                QvOs::ProgramDir());
        });
    aContainer.RegisterType<IEmailConfigValidator, TEmailConfigValidator>().AsTransient();
    aContainer.RegisterType<IEmailConfigDS, TEmailConfigDS>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TEmailConfigDS>(c.Resolve<IDatabaseProvider>());
        });
    aContainer.RegisterType<IEmailMessage, TEmailMessage>().AsTransient();
    // One factory is shared, though the configurations it hands out are not.
    aContainer.RegisterType<IQvEmailConfigFactory, TEmailConfigFactory>().AsSingleton().DelegateTo(
        [](TContainer& c) { return std::make_shared<TEmailConfigFactory>(c); });
}
