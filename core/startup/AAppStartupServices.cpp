/*
 * Keeps one process-wide set of replaceable services: the setters store a factory, a reader, a
 * font or a manager source, and the matching getters use what was stored or fall back to a
 * built-in default. The hosted-mode answer is not part of that set; it is looked up in the
 * container at each call.
 */
#include "core/startup/AAppStartupServices.h"

#include "platform/ioc/ServiceLocator.h"

#include <QGuiApplication>

namespace {

class TPlainAppSession : public IAppSession
{
public:
    explicit TPlainAppSession(TDbServerMode serverMode)
        : FServerMode(serverMode)
    {}
    TDbServerMode ServerMode() const override { return FServerMode; }

private:
    TDbServerMode FServerMode;
};

class TDefaultAppFont : public IQvAppFont
{
public:
    void InitAppFonts() override
    {
        // Without an application object the name stays empty, and SetFontNameAndSize then sets
        // only the size and leaves the family as it was.
        FName = QCoreApplication::instance() ? QGuiApplication::font().family() : QString();
    }
    void SetFontNameAndSize(QFont& font) override
    {
        if (!FName.isEmpty())
            font.setFamily(FName);
        font.setPointSize(DefaultSize);
    }

private:
    static constexpr int DefaultSize = 9;
    QString FName;
};

struct TServices
{
    TAppSessionFactory SessionFactory;
    TStartupSwitchReader SwitchReader;
    std::shared_ptr<IQvAppFont> Font;
    TUacManagerSource UacSource;
};

// Installed once at start-up, on the main thread, before anything reads them.
TServices& Services()
{
    static TServices services;
    return services;
}

} // namespace

void SetAppSessionFactory(TAppSessionFactory factory)
{
    Services().SessionFactory = std::move(factory);
}

TAppSessionFactory AppSessionFactory()
{
    if (Services().SessionFactory)
        return Services().SessionFactory;
    return [](TDbServerMode serverMode) { return std::make_unique<TPlainAppSession>(serverMode); };
}

void SetStartupSwitchReader(TStartupSwitchReader reader)
{
    Services().SwitchReader = std::move(reader);
}

bool IsLiveMode()
{
    // The container is tested first, so the locator is not asked for a service before there is a
    // built container.
    if (!GlobalContainer().IsBuilt() || !ServiceLocator().HasService<IQuorvelLiveMode>())
        return false;
    return ServiceLocator().GetService<IQuorvelLiveMode>()->GetIsLiveMode();
}

TDbServerMode ReadStartupSwitches(bool liveMode)
{
    if (Services().SwitchReader)
        return Services().SwitchReader(liveMode);
    return liveMode ? TDbServerMode::smRemote : TDbServerMode::smEmbedded;
}

void SetAppFont(std::shared_ptr<IQvAppFont> font)
{
    Services().Font = std::move(font);
}

std::shared_ptr<IQvAppFont> AppFont()
{
    // The default is made on first use and then kept, so what InitAppFonts decided on it holds for
    // later callers.
    if (!Services().Font)
        Services().Font = std::make_shared<TDefaultAppFont>();
    return Services().Font;
}

void SetUacManagerSource(TUacManagerSource source)
{
    Services().UacSource = std::move(source);
}

IUacTableSecurity* UacManager()
{
    // The source is asked at each call, so a manager that appears after a login is found without a
    // new installation.
    return Services().UacSource ? Services().UacSource() : nullptr;
}
