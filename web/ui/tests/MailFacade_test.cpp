/*
 * Checks which mail object the TQvMail facade forwards to, and what it tells the user when mail
 * can't be used. TRecordingMail is registered under the name "SMTP" for the server methods; it
 * logs the modal and send calls and answers 1 or 3, while a call the facade stops gives 2, so the
 * result shows who answered. The method has to be configured before the facade is built, since the
 * facade keeps the mail object it started with, but the configuration checks run again at each
 * ShowModal.
 */
#include "web/ui/Qv.UI.Email.h"

#include "ui/forms/tests/UiTestSupport.h"
#include "web/ui/Qv.UI.NoEmail.h"
#include "web/ui/tests/MailTestSupport.h"

namespace {

const QString NotConfiguredTitle =
    QStringLiteral("Unfortunately, some email settings are needed for this set of books");
const QString EnableEmailText = QStringLiteral(
    "Please use Quorvel 'Options' to enable and configure email:\r\n1. Exit back to the initial "
    "Quorvel Suite screen.\r\n2. Click the 'Options' toolbar button.\r\n3. Click the 'Send "
    "Emails' tab.");
// Compared with a box's title and text joined together, so the tests don't fix where the title
// ends and the text begins.
const QString NoMethodText = QStringLiteral(
    "No email method has been selected for Quorvel on this computer.\r\n\r\nPlease configure "
    "email from the Quorvel Suite screen; the screen first shown when you start Quorvel. "
    "\r\n\r\nTo configure email:\r\n 1. Click the 'Options' toolbar button.\r\n 2. Click the "
    "'Send Emails' tab.");

// The mail object of the methods the program sends itself, as far as the facade reaches it.
class TRecordingMail : public TNoMail, public IMvEmailLayout
{
public:
    void SetSubject(const QString& Value) override { Subject = Value; }
    QString GetSubject() const override { return Subject; }
    void SetEmailTo(const QString& Value) override { To = Value; }
    QString GetEmailTo() const override { return To; }
    // Answers false although it stores the path. Without a mail object the facade answers true, so
    // the false seen by the caller proves that this object was reached.
    bool AddFileAttachment(const QString& AFilePath) override
    {
        Attachments << AFilePath;
        return false;
    }
    QStringList GetAttPathNames() const override { return Attachments; }
    void SetAutoCloseAfterSend(bool Value) override { AutoClose = Value; }
    bool GetAutoCloseAfterSend() const override { return AutoClose; }
    int ShowModal() override { return Called("ShowModal", 1); }
    // The message becomes part of the logged call, which lets a test check that the facade passed
    // the text on unchanged.
    int ShowModalConfirmation(const QString& aMsg) override
    {
        return Called("Confirmation " + aMsg, 3);
    }
    int ShowModalConfirmationPlus(const QString& aMsg) override
    {
        return Called("ConfirmationPlus " + aMsg, 3);
    }
    int SendMessage() override { return Called("SendMessage", 1); }
    int Called(const QString& aCall, int aResult)
    {
        Calls << aCall;
        return aResult;
    }
    bool GetMonospaceBody() const override { return Monospace; }
    void SetMonospaceBody(bool Value) override { Monospace = Value; }
    bool GetFixedPitchMessageFont() const override { return FixedPitch; }
    void SetFixedPitchMessageFont(bool Value) override { FixedPitch = Value; }
    // Height comes first in the arguments but width first in QSize, so SetDialogSize(300, 500) is
    // kept as QSize(500, 300).
    void SetDialogSize(uint16_t AHeight, uint16_t AWidth) override { Size = {AWidth, AHeight}; }

    QString Subject, To;
    QStringList Attachments, Calls;
    bool AutoClose = false, Monospace = false, FixedPitch = false;
    QSize Size;
};

class MailFacade : public ::testing::Test
{
protected:
    // The facade, with the server methods' mail object registered when asked.
    std::unique_ptr<TQvMail> NewFacade(bool aWithServerMail)
    {
        Setup.Register(Container);
        // Without this registration a server method has no mail object behind it, and the facade
        // falls back to a TNoMail.
        if (aWithServerMail)
            Container.RegisterInstance<TRecordingMail>(ServerMail)
                .Implements<IMvEmail>(QStringLiteral("SMTP"));
        Container.Build();
        return std::make_unique<TQvMail>(Container);
    }

    TBoxAnswerer Boxes;
    TMailTestSetup Setup;
    TContainer Container;
    // Shared with the container, so a test can read the recorded calls directly.
    std::shared_ptr<TRecordingMail> ServerMail = std::make_shared<TRecordingMail>();
};

struct TNoMethodCase
{
    const char* Name;
    bool Hosted;
    TEmailMethod Method;
};

} // namespace

TEST(MailFacadeRegistration, EverySenderGetsAFacadeOfItsOwn)
{
    TMailTestSetup setup;
    TContainer container;
    setup.Register(container);
    container.Build();
    // Two resolves must give two objects; a shared facade would let one sender's recipients and
    // subject turn up in another's message.
    const auto first = container.Resolve<IMvEmail>();
    EXPECT_NE(std::dynamic_pointer_cast<TQvMail>(first), nullptr);
    EXPECT_NE(first, container.Resolve<IMvEmail>());
}

TEST_F(MailFacade, WithoutAMethodShowingAsksForSettingsAndSendingSaysNoMethodIsSelected)
{
    const TNoMethodCase cases[] = {{"no e-mail", false, emNoEmail},
                                   {"not yet chosen, hosted", true, emUndefined}};
    for (const TNoMethodCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets its own configuration and container, hiding the fixture's. The fixture's
        // Boxes still catches the messages, so it is emptied for each case.
        TMailTestSetup setup(c.Hosted);
        setup.Config->SetEmailMethod(c.Method);
        // Read back first, as the case proves nothing if the configuration reports another method
        // than the one set.
        ASSERT_EQ(setup.Config->EmailMethod(), c.Method);
        TContainer container;
        setup.Register(container);
        container.Build();
        TQvMail mail(container);
        Boxes.Shown.clear();

        // ShowModal is entered with the program marked busy and must bring the count down to 0 by
        // the time its box has been answered.
        BeginBusy();
        EXPECT_EQ(mail.ShowModal(), 2);
        EXPECT_EQ(BusyCount(), 0);
        // With no method there is nothing to validate, so the facade must stop before it asks the
        // validator.
        EXPECT_EQ(setup.Validator->Validated, 0);
        EXPECT_EQ(mail.SendMessage(), 2);
        EXPECT_EQ(mail.ShowModalConfirmation("Statement 1 of 3"), 2);
        EXPECT_EQ(mail.ShowModalConfirmationPlus("Statement 2 of 3"), 2);
        // One box for each of the four calls: the first asks for settings, the other three say
        // that no method is selected.
        ASSERT_EQ(Boxes.Shown.size(), 4u);
        EXPECT_EQ(Boxes.Shown[0].Title, NotConfiguredTitle);
        EXPECT_EQ(Boxes.Shown[0].Text, EnableEmailText);
        for (size_t i = 1; i < 4; ++i)
            EXPECT_EQ(Boxes.Shown[i].Title + Boxes.Shown[i].Text, NoMethodText) << i;

        // The path names a file that doesn't exist, yet the answer is true and nothing is stored.
        // The setters below are likewise accepted and forgotten.
        EXPECT_TRUE(mail.AddFileAttachment(QvTest::TempPath("missing.pdf")));
        EXPECT_TRUE(mail.GetAttPathNames().isEmpty());
        mail.SetSubject("Statement");
        EXPECT_EQ(mail.GetSubject(), QString());
        EXPECT_FALSE(mail.GetActive());
        mail.SetFixedPitchMessageFont(true);
        EXPECT_FALSE(mail.GetFixedPitchMessageFont());
        EXPECT_FALSE(mail.GetMonospaceBody());
    }
}

TEST_F(MailFacade, ServerMethodsForwardToTheirMailObjectAfterTheChecks)
{
    Setup.ConfigureServerMethod();
    const auto mail = NewFacade(true);
    // Compares addresses: the facade must use the registered instance itself, or the checks on
    // ServerMail below would look at the wrong object.
    ASSERT_EQ(&mail->Mail(), ServerMail.get());
    mail->SetSubject("Statement");
    mail->SetEmailTo("jo@example.com");
    EXPECT_FALSE(mail->AddFileAttachment("/tmp/a.pdf"));
    mail->SetAutoCloseAfterSend(true);
    mail->SetMonospaceBody(true);
    mail->SetFixedPitchMessageFont(true);
    mail->SetDialogSize(300, 500);
    EXPECT_EQ(mail->GetSubject(), "Statement");
    EXPECT_EQ(mail->GetEmailTo(), "jo@example.com");
    EXPECT_EQ(mail->GetAttPathNames(), QStringList{"/tmp/a.pdf"});
    EXPECT_TRUE(mail->GetAutoCloseAfterSend());
    EXPECT_TRUE(mail->GetMonospaceBody());
    EXPECT_TRUE(mail->GetFixedPitchMessageFont());
    EXPECT_EQ(ServerMail->Size, QSize(500, 300));

    EXPECT_EQ(mail->ShowModal(), 1);
    EXPECT_EQ(Setup.Validator->Validated, 1);
    // An invalid configuration stops only the compose dialog.
    Setup.Validator->Status = ecvsSystemError;
    EXPECT_EQ(mail->SendMessage(), 1);
    EXPECT_EQ(mail->ShowModalConfirmation("One"), 3);
    EXPECT_EQ(mail->ShowModalConfirmationPlus("Two"), 3);
    // Each call arrives once and in the order made, including the three made while the validator
    // reports an error.
    EXPECT_EQ(ServerMail->Calls, QStringList({"ShowModal", "SendMessage", "Confirmation One",
                                              "ConfirmationPlus Two"}));
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(MailFacade, AnInvalidConfigurationShowsWhyAndNeverReachesTheMailObject)
{
    struct TCase
    {
        TEmailConfigValidationStatus Status;
        QString Title;
        QString Details;
    };
    const TCase cases[] = {
        {ecvsUserError_AddressMismatch, "Email address mismatch",
         "Please use Quorvel 'Options' to correct the email address:\r\n1. Exit back to the "
         "initial Quorvel Suite screen.\r\n2. Click the 'Options' toolbar button.\r\n3. Click the "
         "'Send Emails' tab."},
        {ecvsSystemError, "There's a problem with the email settings", EnableEmailText}};
    Setup.ConfigureServerMethod();
    const auto mail = NewFacade(true);
    // One facade serves both cases, which shows that the validator's status is read at each
    // ShowModal and not remembered.
    for (const TCase& c : cases) {
        Boxes.Shown.clear();
        Setup.Validator->Status = c.Status;
        Setup.Validator->Message = "The address is not the signed-in one.";
        EXPECT_EQ(mail->ShowModal(), 2);
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Last().Title, c.Title);
        // The text is the validator's own message; the status decides only the title and the
        // advice under the details.
        EXPECT_EQ(Boxes.Last().Text, "The address is not the signed-in one.");
        // The details box keeps its lines without the carriage returns.
        EXPECT_EQ(Boxes.Last().Details, QString(c.Details).remove(QLatin1Char('\r')));
        EXPECT_EQ(Boxes.Last().DetailsCaption, "More Information");
    }
    Boxes.Shown.clear();
    // The validator still reports ecvsSystemError here, but the title is the one for missing
    // settings. So the check for complete settings comes before the validator's answer.
    Setup.Config->SetPassword(QString());
    EXPECT_EQ(mail->ShowModal(), 2);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Last().Title, NotConfiguredTitle);
    // Covers all three ShowModal calls above, as the log is never emptied.
    EXPECT_TRUE(ServerMail->Calls.isEmpty());
}

TEST_F(MailFacade, AMethodWithoutItsMailObjectSaysNoMethodIsSelected)
{
    Setup.ConfigureServerMethod();
    const auto mail = NewFacade(false);
    EXPECT_NE(dynamic_cast<TNoMail*>(&mail->Mail()), nullptr);
    // The settings are complete and the validator says Ok, so only the absent mail object can
    // cause this refusal.
    EXPECT_EQ(mail->ShowModal(), 2);
    EXPECT_EQ(mail->SendMessage(), 2);
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    EXPECT_EQ(Boxes.Shown[0].Title + Boxes.Shown[0].Text, NoMethodText);
    EXPECT_EQ(Boxes.Shown[1].Title + Boxes.Shown[1].Text, NoMethodText);
}

TEST_F(MailFacade, AChangedMethodIsReportedButKeepsTheMailObject)
{
    Setup.ConfigureServerMethod();
    const auto mail = NewFacade(true);
    EXPECT_EQ(mail->EmailMethod(), emOther);
    // The method is changed after the facade was built. EmailMethod follows the configuration at
    // once, while Mail() stays the object chosen for emOther, and ShowModal still goes there.
    Setup.Config->SetEmailMethod(emClient);
    EXPECT_EQ(mail->EmailMethod(), emClient);
    EXPECT_EQ(&mail->Mail(), ServerMail.get());
    EXPECT_EQ(mail->ShowModal(), 1);
    EXPECT_EQ(ServerMail->Calls, QStringList{"ShowModal"});
}
