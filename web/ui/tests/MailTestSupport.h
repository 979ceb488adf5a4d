#pragma once

// The e-mail configuration a mail test works with, kept by the test so that it can change the
// method, a validator that answers what the test asks, and a container holding both with the
// program's mail objects.

#include "access/UacRegModule.h"
#include "core/crypto/MvEncryptP.h"
#include "core/options/QvOptions.h"
#include "core/options/QvOptionsSvcFactory.h"
#include "core/startup/AAppStartupServices.h"
#include "platform/ioc/IocContainer.h"
#include "testing/QvTest.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "ui/reports/MvRPSaveH.h"
#include "web/mail/Qv.Service.EmailConfig.h"
#include "web/ui/Qv.UI.Email.h"

#include <QPushButton>
#include <QUuid>

class TMailTestLiveMode : public IQuorvelLiveMode
{
public:
    bool Live = false;
    bool GetIsLiveMode() override { return Live; }
    QString GetNetUserName() override { return {}; }
    QString GetCompanyCode() override { return {}; }
    bool ValidLiveDirectory(const QString&) override { return false; }
};

class TMailTestValidator : public IEmailConfigValidator
{
public:
    TEmailConfigValidationStatus Status = ecvsOk;
    QString Message = QStringLiteral("Ok");
    int Validated = 0;
    TEmailConfigValidationStatus IsValid() const override { return Status; }
    QString StatusMessage() const override { return Message; }
    void Validate(IEmailConfig&) override { ++Validated; }
};

// Nobody is logged in, so the configuration never reads or writes an account row.
class TMailTestSetup
{
public:
    explicit TMailTestSetup(bool aHosted = false)
    {
        Live->Live = aHosted;
        Config = std::make_shared<TEmailConfig>(
            Live, std::make_shared<TEmailConfigDS>(nullptr), nullptr,
            std::make_shared<TUacPermissionDefault>(), Options,
            std::make_shared<TMvEncrypt>(QByteArray(64, 'k')), QvTest::TempPath("program"));
    }

    // The configuration and validator, the facade and the desktop mail object; the caller adds
    // its own registrations before building.
    void Register(TContainer& aContainer) const
    {
        aContainer.RegisterInstance<TEmailConfig>(Config).Implements<IEmailConfig>();
        aContainer.RegisterInstance<TMailTestValidator>(Validator)
            .Implements<IEmailConfigValidator>();
        RegisterMailObjects(aContainer);
    }

    // A method the program sends itself, set up so that it counts as configured.
    void ConfigureServerMethod() const
    {
        Config->SetEmailMethod(emOther);
        Config->SetEmailAddress(QStringLiteral("farm@example.com"));
        Config->SetUsername(QStringLiteral("farm"));
        Config->SetPassword(QStringLiteral("secret"));
    }

    TContainer OptionsContainer;
    std::shared_ptr<IQvOptions> Options =
        std::make_shared<TQvOptions>(std::make_shared<TQvOptionsSvcFactory>(
            std::make_shared<TQvOptionDirs>([] { return false; }), OptionsContainer,
            [] { return QUuid(); }));
    std::shared_ptr<TMailTestLiveMode> Live = std::make_shared<TMailTestLiveMode>();
    std::shared_ptr<TEmailConfig> Config;
    std::shared_ptr<TMailTestValidator> Validator = std::make_shared<TMailTestValidator>();
};

// The line preview's save dialog, when it asks for the file to mail, takes a PDF.
inline void MailReportAsPdfWhenAsked()
{
    WhenShown<TfrmSaveReport>([](TfrmSaveReport& dialog) {
        dialog.SetFilterIndex(0);
        QTest::mouseClick(Child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    });
}
