#pragma once

// What the tests of the amount controls share: a locale format controller with settings of
// the test's choosing, the two number formats the tests run under, and a shown, active form
// with a second control to move the focus to.

#include "core/options/MvLocaleP.h"
#include "core/options/QvLocaleFormatController.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

// The program's home country: "$", "-$1.00", full stop and comma.
inline TFormatSettings DotSettings()
{
    return CreateOsLocale()->GetFormatSettings(
        CreateOsLocale()->GetLocaleIDForRFC4646(QStringLiteral("en-AU")));
}

// The comma as decimal and the full stop as thousand separator, the euro after the number.
inline TFormatSettings CommaSettings()
{
    TFormatSettings fs = DotSettings();
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = u'.';
    fs.CurrencyString = QStringLiteral("€");
    fs.CurrencyFormat = 3;
    fs.NegCurrFormat = 8;
    return fs;
}

class TFixedFormatController : public TMvLocaleFormatController
{
public:
    explicit TFixedFormatController(const TFormatSettings& settings, bool negativesRed = false)
        : Settings(settings)
        , NegativesRed(negativesRed)
    {}

    TFormatSettings FormatSettings() override { return Settings; }
    IMvLocaleFormatHelpersPtr FormatHelpers() override { return nullptr; }
    std::shared_ptr<IMvLocaleCurrencyOptions> OptionsCurrency() override
    {
        auto options = std::make_shared<TQvLocaleFormatControllerCurrencyOptions>();
        options->SetOptions(NegativesRed ? 1u << 16 : 0u);
        return options;
    }
    int RegisterForChange(TMvFormatControllerChangeEvent handler) override
    {
        Handlers.emplace_back(++Next, std::move(handler));
        return Next;
    }
    void UnRegisterForChange(int token) override
    {
        std::erase_if(Handlers, [token](const auto& entry) { return entry.first == token; });
    }
    // The locale's formats were rebuilt.
    void Change(const TFormatSettings& settings)
    {
        Settings = settings;
        for (const auto& entry : std::vector(Handlers))
            entry.second();
    }

    TFormatSettings Settings;
    bool NegativesRed;
    std::vector<std::pair<int, TMvFormatControllerChangeEvent>> Handlers;
    int Next = 0;
};

// Pins the user's default locale for one test.
struct TPinnedLocale
{
    TPinnedLocale() { TMvLocale::SetUserDefaultLocaleName(QStringLiteral("en-AU")); }
    ~TPinnedLocale() { TMvLocale::SetUserDefaultLocaleName(QString()); }
};

// A shown and active form holding the control under test above a plain edit.
template <class TControl> struct TControlForm
{
    TPinnedLocale Locale;
    QWidget Form;
    TControl* Control;
    QLineEdit* Other;

    TControlForm()
    {
        auto* layout = new QVBoxLayout(&Form);
        layout->setContentsMargins(10, 200, 10, 10);
        Control = new TControl(&Form);
        Control->setObjectName(QStringLiteral("edtAmount"));
        Other = new QLineEdit(&Form);
        Other->setObjectName(QStringLiteral("edtOther"));
        layout->addWidget(Control);
        layout->addWidget(Other);
        Form.resize(300, 300);
        Form.show();
        QApplication::setActiveWindow(&Form);
        Other->setFocus();
    }

    TControl* Edit() { return Form.findChild<TControl*>(QStringLiteral("edtAmount")); }
    // Enters the control and lets the queued alignment change run.
    void Enter()
    {
        Edit()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    void Leave()
    {
        Other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};
