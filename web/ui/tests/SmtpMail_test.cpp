#include "web/ui/Qv.UI.SMTPEmail.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/MvWin32.h"
#include "core/options/QvOptionsRegModule.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/mail/QvSmtpTestServer.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "ui/reports/ClientReport.h"
#include "ui/reports/MvRBSaveH.h"
#include "ui/reports/MvRPSaveH.h"
#include "ui/reports/Qv.UI.Reports.PreviewRB.h"
#include "ui/reports/Qv.UI.Reports.PreviewRP.h"
#include "ui/reports/tests/ReportTestSupport.h"
#include "web/mail/Qv.Types.SMTPEmail.Account.h"
#include "web/ui/Qv.UI.SMTPEmail.Client.h"
#include "web/ui/tests/MailTestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QToolButton>

namespace {

// An account of the configuration that sends to the local SMTP server.
void SendThroughTheTestServer(TEmailConfig& aConfig)
{
    aConfig.SetEmailMethod(emOther);
    aConfig.SetAccountName(QStringLiteral("Farm office"));
    aConfig.SetEmailAddress(QStringLiteral("office@farm.example"));
    aConfig.SetOutgoingMailServer(QStringLiteral("localhost"));
    aConfig.SetPort(uint16_t(QvTest::TSmtpTestServer::Instance().Port(QStringLiteral("starttls"))));
    aConfig.SetUseTLS(autUseRequireTLS);
    aConfig.SetUsername(QStringLiteral("farmer"));
    aConfig.SetPassword(QStringLiteral("good"));
}

} // namespace

TEST(SmtpMail, TheFacadeFindsTheServerMethodsMailObjectByItsName)
{
    TMailTestSetup setup;
    SendThroughTheTestServer(*setup.Config);
    TContainer container;
    setup.Register(container);
    RegisterSMTPMail(container);
    container.Build();

    TQvMail facade(container);
    auto* mail = dynamic_cast<TSMTPMail*>(&facade.Mail());
    ASSERT_NE(mail, nullptr);
    EXPECT_TRUE(facade.GetActive());
    // A new mail object, with its own window, for every facade.
    const auto named = container.Resolve<IMvEmail>(QStringLiteral("SMTP"));
    EXPECT_NE(std::dynamic_pointer_cast<TSMTPMail>(named), nullptr);
    EXPECT_NE(named, container.Resolve<IMvEmail>(QStringLiteral("SMTP")));
    EXPECT_NE(named.get(), static_cast<IMvEmail*>(mail));

    // The other methods never reach it.
    for (const TEmailMethod method : {emNoEmail, emClient}) {
        setup.Config->SetEmailMethod(method);
        TQvMail other(container);
        EXPECT_EQ(dynamic_cast<TSMTPMail*>(&other.Mail()), nullptr) << method;
    }
}

TEST(SmtpMail, TheMailObjectSetsUpItsWindowFromTheConfiguration)
{
    TMailTestSetup setup;
    SendThroughTheTestServer(*setup.Config);
    setup.Config->SetReplyAddress(QStringLiteral("reply@farm.example"));
    TSMTPMail mail(setup.Config);
    const TfrmSendSMTPMail& window = mail.Window();
    EXPECT_EQ(window.LogFilename(), QDir(TMvWinPath::GetLogsDir()).filePath("Email.log"));
    EXPECT_EQ(window.FromLine(), "Farm office <reply@farm.example>");
    EXPECT_EQ(window.FromAddress(), "office@farm.example");
    EXPECT_EQ(window.SendMethod(), esmSMTP);
    EXPECT_TRUE(mail.GetActive());

    // That provider sends from the address its user signs in with, when it is one.
    struct TCase
    {
        const char* Username;
        // Null: the account's own address.
        const char* From;
    };
    const TCase cases[] = {{" Jo.Smith@Outlook.COM ", "Jo.Smith@outlook.com"},
                           {"not an address", nullptr},
                           {"  ", nullptr}};
    setup.Config->SetEmailMethod(emMicrosoft);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Username);
        setup.Config->SetUsername(QString::fromLatin1(c.Username));
        const QString accountAddress = setup.Config->EmailAccount()->EmailAddress();
        TSMTPMail microsoft(setup.Config);
        EXPECT_EQ(microsoft.Window().FromAddress(),
                  c.From ? QString::fromLatin1(c.From) : accountAddress);
    }

    // Every call reaches the window.
    const QString file = QvTest::TempPath("Stock.pdf");
    QvTest::WriteFile(file, "%PDF-1.4");
    mail.SetEmailTo("ann@farm.example");
    mail.AddToAddress(" bob@farm.example ");
    mail.SetEmailCc("cc@farm.example");
    mail.SetEmailBcc("bcc@farm.example");
    mail.SetSubject("Stock");
    mail.AddBodyTextLine("Hello", true);
    EXPECT_TRUE(mail.AddFileAttachment(file));
    mail.SetAutoCloseAfterSend(true);
    mail.SetMonospaceBody(true);
    mail.SetFixedPitchMessageFont(true);
    mail.SetDialogSize(500, 900);
    EXPECT_EQ(window.GetEmailTo(), "ann@farm.example; bob@farm.example");
    EXPECT_EQ(mail.GetEmailCc(), "cc@farm.example");
    EXPECT_EQ(mail.GetEmailBcc(), "bcc@farm.example");
    EXPECT_EQ(window.Subject(), "Stock");
    EXPECT_EQ(window.Body(), "Hello");
    EXPECT_EQ(mail.GetAttPathNames(), QStringList{file});
    EXPECT_TRUE(window.AutoCloseAfterSend());
    EXPECT_TRUE(window.MonospaceBody());
    EXPECT_TRUE(mail.GetFixedPitchMessageFont());
    EXPECT_EQ(window.DialogHeight(), 500);
    EXPECT_EQ(window.DialogWidth(), 900);
    mail.ClearAttachments();
    EXPECT_TRUE(mail.GetAttPathNames().isEmpty());
}

namespace {

// One card-file entry with an e-mail address.
class TOneEntrySource : public IClientReportSource
{
public:
    void First() override { FEof = false; }
    void Next() override { FEof = true; }
    bool Eof() const override { return FEof; }
    QString Name() const override { return QStringLiteral("Smith"); }
    QString GivenName() const override { return QStringLiteral("Jo"); }
    QString Contact() const override { return QString(); }
    QString TaxNumber() const override { return QString(); }
    QString EFTBSB() const override { return QString(); }
    QString EFTAccountNo() const override { return QString(); }
    QString EFTLodgementReference() const override { return QString(); }
    int PhoneCount() const override { return 0; }
    TClientReportPhone Phone(int) const override { return {}; }
    int EMailCount() const override { return 1; }
    TClientReportPhone EMail(int) const override
    {
        return {QStringLiteral("Home"), QStringLiteral("jo@example.com")};
    }
    int AddressCount() const override { return 0; }
    TClientReportAddress Address(int) const override { return {}; }
    int16_t BBFCustomerAccountID() const override { return 0; }
    int16_t BBFSupplierAccountID() const override { return 0; }
    int16_t OICustomerAccountID() const override { return 0; }
    int16_t OISupplierAccountID() const override { return 0; }

private:
    bool FEof = false;
};

// The program's container with the mail facade, the server methods' mail object and an account
// that sends to the local SMTP server; every report resolves its mail object from it.
class SmtpMailFromReports : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server().Started());
        Server().Clear();
        SendThroughTheTestServer(*Setup.Config);
        SetProgramVersionInfo(std::make_shared<TQvVersionInfo>(9, 5, 1, 20));
        ResetGlobalContainer();
        TQvOptionsRegModule().Load(GlobalContainer());
        Setup.Register(GlobalContainer());
        RegisterSMTPMail(GlobalContainer());
        // No set of books is open, so nothing is recorded as sent.
        GlobalContainer()
            .RegisterInstance<TMainDatabaseFactory>(
                std::make_shared<TMainDatabaseFactory>([]() -> TMvDataBase* { return nullptr; }))
            .Implements<TMainDatabaseFactory>();
        GlobalContainer().Build();
        // With the program's options in the container, the machine-wide settings are theirs.
        Server().TrustAuthority();
    }
    void TearDown() override
    {
        ResetGlobalContainer();
        SetProgramVersionInfo(nullptr);
    }
    static QvTest::TSmtpTestServer& Server() { return QvTest::TSmtpTestServer::Instance(); }

    // The compose window, once shown, sends what it holds (addressed to aTo when given) and
    // closes.
    void SendWhenComposed(const QString& aTo = QString())
    {
        WhenShown<TfrmSendSMTPMail>([this, aTo](TfrmSendSMTPMail& w) {
            ++FComposed;
            if (!aTo.isEmpty())
                w.SetEmailTo(aTo);
            w.SendFromWindow();
            EXPECT_FALSE(w.Error());
            EXPECT_EQ(w.ActivityLog().last(), "Message has been sent");
            w.CloseAction();
        });
    }

    // The one message the server received: its recipients and its PDF attachment.
    void ExpectOnePdfMessage(const QString& aTo, const QString& aSubject)
    {
        EXPECT_EQ(FComposed, 1);
        EXPECT_TRUE(FBoxes.Shown.empty()) << FBoxes.Last().Text.toStdString();
        const QJsonArray messages = Server().Messages();
        ASSERT_EQ(messages.size(), 1);
        const QJsonObject m = messages[0].toObject();
        EXPECT_EQ(m["rcpt_tos"].toArray(), QJsonArray{aTo});
        EXPECT_EQ(m["subject"].toString(), aSubject);
        const QJsonArray attachments = m["attachments"].toArray();
        ASSERT_EQ(attachments.size(), 1);
        const QJsonObject pdf = attachments[0].toObject();
        EXPECT_TRUE(pdf["filename"].toString().endsWith(".pdf"))
            << pdf["filename"].toString().toStdString();
        const QByteArray data = QByteArray::fromBase64(pdf["data"].toString().toLatin1());
        EXPECT_TRUE(data.startsWith("%PDF")) << data.left(16).toStdString();
        const QString file = QvTest::TempPath("received.pdf");
        QvTest::WriteFile(file, data);
        FReceivedText = PdfText(file);
    }

    TBoxAnswerer FBoxes;
    TMailTestSetup Setup;
    int FComposed = 0;
    QString FReceivedText;
};

} // namespace

TEST_F(SmtpMailFromReports, TheLinePreviewMailsItsPdfThroughTheFacade)
{
    TRPPreviewReport report;
    report.AllowEmail = TEmailType::etSMTP_or_API;
    report.Pages = NumberedReport(2);
    report.PrinterJobTitle = QStringLiteral("Stock on hand");
    TMvRPPreviewForm preview;
    preview.InitFromRPSystem(report);
    preview.EmailAddress = QStringLiteral("jo@example.com");
    preview.show();
    MailReportAsPdfWhenAsked();
    SendWhenComposed();
    preview.actEmailExecute();
    ExpectOnePdfMessage("jo@example.com", "Report: Stock on hand");
    EXPECT_TRUE(FReceivedText.contains("Page 2")) << FReceivedText.toStdString();
}

TEST_F(SmtpMailFromReports, TheBandPreviewMailsItsPdfThroughTheFacade)
{
    TMvRBPreviewForm preview;
    preview.SetReport(NumberedReport(2), QStringLiteral("Stock"));
    preview.show();
    WhenShown<TfrmRBSaveReport>([](TfrmRBSaveReport& dialog) {
        QTest::mouseClick(Child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    });
    SendWhenComposed(QStringLiteral("ann@example.com"));
    QTest::mouseClick(Child<QToolButton>(preview, "btnEmail"), Qt::LeftButton);
    ExpectOnePdfMessage("ann@example.com", "Emailing: Stock.pdf");
    EXPECT_TRUE(FReceivedText.contains("Page 2")) << FReceivedText.toStdString();
}

TEST_F(SmtpMailFromReports, TheCardFileListMailsItsPdfThroughTheFacade)
{
    TClientReport list([] { return std::make_unique<TOneEntrySource>(); });
    // The list's preview is modal: the user mails from it, then closes it.
    bool previewed = false;
    WhenShown<TMvRPPreviewForm>([this, &previewed](TMvRPPreviewForm& preview) {
        previewed = true;
        preview.EmailAddress = QStringLiteral("jo@example.com");
        MailReportAsPdfWhenAsked();
        SendWhenComposed();
        preview.actEmailExecute();
        preview.close();
    });
    list.Execute(TPrintOption::poPreview, QStringLiteral("Card File"), QString(), -1);
    EXPECT_TRUE(previewed);
    ExpectOnePdfMessage("jo@example.com", "Report: Card File");
    EXPECT_TRUE(FReceivedText.contains("jo@example.com")) << FReceivedText.toStdString();
}
