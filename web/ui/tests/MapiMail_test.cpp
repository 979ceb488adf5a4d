/*
 * Follows a message from the facade, TMAPIMail or the TfrmSendMail dialog to the desktop mail
 * program, and reads it back from the arguments that program was started with. Each test that
 * sends creates a TMailProgramDesktop before logging on, and ReadHandOff splits the resulting link
 * into fields. ShowModal blocks, so WhenShown is set up before it, and its callback must get the
 * dialog closed by sending, skipping, closing or done. In these tests 1 means sent and 2 not sent,
 * while 3 comes from a failed logon, a failed last attachment or a cancelled batch.
 */
#include "web/ui/Qv.UI.MAPIEmail.h"

#include "datasets/Qv.Session.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/DesktopLauncher.h"
#include "testing/QvMailProgramTest.h"
#include "ui/forms/Qv.UI.MessageService.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "ui/reports/MvRPSaveH.h"
#include "ui/reports/Qv.UI.Reports.PreviewRP.h"
#include "ui/reports/QvPageStore.h"
#include "ui/reports/QvRPCtrl.h"
#include "web/ui/MvSendMailH.h"
#include "web/ui/Qv.UI.Mail.ContactsSelector.h"
#include "web/ui/tests/MailTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QUrl>
#include <QUrlQuery>

namespace {

// What one hand-off to the mail program carried.
struct THandOff
{
    QStringList To;
    QString Subject;
    QString Body;
    QStringList Attachments;
};

// Expects exactly one argument, the mail link. With none, as when nothing was launched in time,
// the fields stay empty and the caller's comparison fails instead of reading past the list.
THandOff ReadHandOff(const QStringList& aArguments)
{
    THandOff handOff;
    if (aArguments.size() != 1)
        return handOff;
    const QUrl url(aArguments[0]);
    // The query is kept encoded until it has been split, and each value is decoded afterwards. A
    // subject sent as "A%26B" thus comes out as "A&B" and isn't cut at the ampersand.
    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    handOff.To = query.allQueryItemValues("to", QUrl::FullyDecoded);
    if (!url.path().isEmpty())
        handOff.To.prepend(url.path());
    handOff.Subject = query.queryItemValue("subject", QUrl::FullyDecoded);
    handOff.Body = query.queryItemValue("body", QUrl::FullyDecoded);
    handOff.Attachments = query.allQueryItemValues("attach", QUrl::FullyDecoded);
    return handOff;
}

class TContacts : public IEmailContactsSelector
{
public:
    bool SelectAddresses(QString& to, QString& cc, QString&) override
    {
        // Noted before the line is extended, so Asked holds what the dialog passed in and not the
        // selector's answer.
        Asked << to;
        to += "; ann@example.com";
        cc = "accounts@example.com";
        return true;
    }
    QStringList Asked;
};

class MapiMail : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registration outlives the fixture object, so TearDown has to take it back.
        TQvUIMessageService::RegisterAsMessageService();
        // Has to come before a facade is built, as the method decides which mail object it gets.
        Setup.Config->SetEmailMethod(emClient);
        Setup.Config->SetEmailClient(ecThunderbird);
    }
    void TearDown() override
    {
        FreeDialogs();
        TQvMessageService::Register(nullptr);
    }
    // A released mail object's dialog goes once the events are handled; it must not stay
    // around as the active window that the next dialog takes as its owner.
    static void FreeDialogs()
    {
        // Asking for this event type by name deletes the waiting objects now. No event loop runs
        // between the tests' steps to do it otherwise.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Without a selector none is registered, and the dialog then hides its address book controls.
    void Build(std::shared_ptr<IEmailContactsSelector> aContacts = nullptr)
    {
        Setup.Register(Container);
        if (aContacts)
            Container.RegisterInstance<IEmailContactsSelector>(std::move(aContacts));
        Container.Build();
    }

    // Writes a real file, because attaching reports an error for a path that doesn't exist. The
    // content is the same whatever the extension.
    QString File(const QString& aName)
    {
        QString path = QvTest::TempPath("files/" + aName);
        QvTest::WriteFile(path, "content");
        return path;
    }

    // Triggers the dialog's own action, so its questions about recipient and subject apply, unlike
    // a direct call of SendMessage.
    static void Send(TfrmSendMail& aDialog)
    {
        aDialog.findChild<QAction*>("actSendMessage")->trigger();
    }

    TBoxAnswerer Boxes;
    TMailTestSetup Setup;
    TContainer Container;
};

} // namespace

TEST_F(MapiMail, TheFacadeHandsTheMessageToTheRegisteredMailProgram)
{
    QvTest::TMailProgramDesktop desktop(true);
    Build();
    TQvMail mail(Container);
    ASSERT_NE(dynamic_cast<TMAPIMail*>(&mail.Mail()), nullptr);
    const QString statement = File("Statement.pdf");
    mail.SetEmailTo("jo@example.com");
    mail.AddToAddress("ann@example.com");
    mail.SetSubject("Statement for June");
    // The last argument says whether to start the body afresh. The next call passes true and drops
    // "(old line)"; the one after passes false and adds a second line.
    mail.AddBodyTextLine("(old line)", false);
    mail.AddBodyTextLine("Dear Jo,", true);
    mail.AddBodyTextLine("Please find \"attached\" the statement.", false);
    EXPECT_TRUE(mail.AddFileAttachment(statement));
    EXPECT_EQ(mail.GetAttPathNames(), QStringList{statement});
    // Makes the dialog close once the message has gone. Otherwise it stays open and ShowModal
    // wouldn't return.
    mail.SetAutoCloseAfterSend(true);
    // Catches a ShowModal that returns without opening the dialog, in which case the checks in the
    // callback would never run.
    bool shown = false;
    WhenShown<TfrmSendMail>([&](TfrmSendMail& dialog) {
        shown = true;
        EXPECT_EQ(Child<QLineEdit>(dialog, "edtTo")->text(), "jo@example.com; ann@example.com");
        EXPECT_EQ(Child<QLineEdit>(dialog, "edtSubject")->text(), "Statement for June");
        EXPECT_EQ(Child<QPlainTextEdit>(dialog, "memBody")->toPlainText(),
                  "Dear Jo,\nPlease find \"attached\" the statement.");
        EXPECT_EQ(Child<QListWidget>(dialog, "lvAttachments")->count(), 1);
        EXPECT_EQ(Child<QStatusBar>(dialog, "sbStatus")->currentMessage(),
                  "Logged on. Mozilla Thunderbird (Simple MAPI)");
        Send(dialog);
    });
    EXPECT_EQ(mail.ShowModal(), 1);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(mail.GetActive());
    const THandOff handOff = ReadHandOff(desktop.WaitForArguments());
    EXPECT_EQ(handOff.To, QStringList({"jo@example.com", "ann@example.com"}));
    EXPECT_EQ(handOff.Subject, "Statement for June");
    // Mail's own line breaks.
    EXPECT_EQ(handOff.Body, "Dear Jo,\r\nPlease find \"attached\" the statement.");
    EXPECT_EQ(handOff.Attachments, QStringList{statement});
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(MapiMail, OnlyTheLastAttachmentDecidesWhetherTheMessageIsShown)
{
    QvTest::TMailProgramDesktop desktop(true);
    Build();
    const QString missing = QvTest::TempPath("files/missing.pdf");
    struct TCase
    {
        QStringList Attachments;
        bool Shown;
        int Result;
    };
    // Both cases hold one good and one missing file. With the missing one first, the later success
    // lets the dialog open with one attachment; with it last, ShowModal returns 3 unopened
    // although Stock.pdf was fine.
    const TCase cases[] = {{{missing, File("Stock.pdf")}, true, 2},
                           {{File("Stock.pdf"), missing}, false, 3}};
    for (const TCase& c : cases) {
        Boxes.Shown.clear();
        TMAPIMail mail(Container);
        for (const QString& path : c.Attachments)
            EXPECT_TRUE(mail.AddFileAttachment(path));
        bool shown = false;
        if (c.Shown)
            WhenShown<TfrmSendMail>([&](TfrmSendMail& dialog) {
                shown = true;
                EXPECT_EQ(Child<QListWidget>(dialog, "lvAttachments")->count(), 1);
                dialog.done(2);
            });
        EXPECT_EQ(mail.ShowModal(), c.Result);
        EXPECT_EQ(shown, c.Shown);
        // The attachments are gone after ShowModal whether or not the dialog was shown.
        EXPECT_TRUE(mail.GetAttPathNames().isEmpty());
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Last().Title + Boxes.Last().Text,
                  "Could not attach file to email. File \"" + missing + "\" does not exist.");
        FreeDialogs();
    }
}

TEST_F(MapiMail, WithoutAMailProgramTheLogonFailsAndNothingIsShown)
{
    QvTest::TMailProgramDesktop desktop(false);
    Build();
    TMAPIMail mail(Container);
    mail.SetEmailTo("jo@example.com");
    EXPECT_EQ(mail.ShowModal(), 3);
    EXPECT_EQ(mail.SendMessage(), 3);
    EXPECT_FALSE(mail.GetActive());
    // ShowModal and SendMessage each try to log on, and each failure shows a box of its own.
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    EXPECT_EQ(Boxes.Last().Caption, "Email Login");
    EXPECT_EQ(Boxes.Last().Title + Boxes.Last().Text,
              "Could not log on to Mozilla Thunderbird. \r\nCheck that it is configured "
              "correctly.");
    EXPECT_TRUE(Boxes.Last().Details.contains("No mail program is registered for mailto links"));
    // The dialog was never shown, but it exists and its status line keeps the outcome of the
    // logon.
    EXPECT_EQ(mail.Dialog().findChild<QStatusBar*>("sbStatus")->currentMessage(),
              "Unable to logon. Mozilla Thunderbird (Simple MAPI)");
}

TEST_F(MapiMail, TheDialogSendsOnlyWithARecipientAndEachFileOnce)
{
    QvTest::TMailProgramDesktop desktop(true);
    Build();
    TfrmSendMail dialog;
    ASSERT_TRUE(dialog.Logon("Mozilla Thunderbird", {}));
    // This dialog takes no Bcc: the address is dropped, and reading it back gives an empty string.
    dialog.SetEmailBcc("hidden@example.com");
    EXPECT_EQ(dialog.GetEmailBcc(), QString());
    const QString first = File("One.pdf");
    const QString second = File("Two.csv");
    dialog.SetAttPathNames({first, second});
    // With no recipient at all SendMessage gives up without a word. The count of one box further
    // down, after the invalid address, confirms that none was shown here.
    EXPECT_EQ(dialog.SendMessage(), 2);
    // The wait has to run out before an empty list shows that nothing was launched.
    EXPECT_TRUE(desktop.WaitForArguments(1500).isEmpty());

    dialog.SetEmailTo("not an address");
    dialog.SetSubject("Stock");
    EXPECT_EQ(dialog.SendMessage(), 2);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Last().Title + Boxes.Last().Text,
              "At least one of the recipients has an invalid email address.");
    dialog.SetEmailTo("jo@example.com");
    EXPECT_EQ(dialog.SendMessage(), 1);
    // Two refused attempts came before this send, and still each file is handed over once.
    EXPECT_EQ(ReadHandOff(desktop.WaitForArguments()).Attachments, QStringList({first, second}));
}

TEST_F(MapiMail, ASendWithoutRecipientOrSubjectAsksFirst)
{
    QvTest::TMailProgramDesktop desktop(true);
    Build();
    TfrmSendMail dialog;
    ASSERT_TRUE(dialog.Logon("Mozilla Thunderbird", {}));
    // Shown without blocking, so the test can trigger the action several times and look at the
    // dialog in between.
    dialog.show();
    auto* send = dialog.findChild<QAction*>("actSendMessage");
    send->trigger();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Last().Title + Boxes.Last().Text,
              "Who is this to be sent to?\r\nPlease enter or select at least one email address.");
    dialog.SetEmailTo("jo@example.com");
    // The answer names the button to press and must be set before the trigger, since the question
    // is asked and answered within it.
    Boxes.Answers = {"btnNo"};
    send->trigger();
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    EXPECT_EQ(Boxes.Last().Title + Boxes.Last().Text,
              "There is no subject. Send the message anyway?");
    EXPECT_TRUE(desktop.WaitForArguments(1500).isEmpty());
    Boxes.Answers = {"btnYes"};
    // The refused send left the recipient in place, so the same message can go out now without a
    // subject.
    send->trigger();
    EXPECT_EQ(ReadHandOff(desktop.WaitForArguments()).To, QStringList{"jo@example.com"});
    // Kept open, the dialog says the message went and offers nothing more to send.
    EXPECT_TRUE(Child<QLabel>(dialog, "pnlConfirmation")->isVisible());
    // With the action disabled and To emptied, a second trigger can't send the message again.
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(dialog, "edtTo")->text(), QString());
}

TEST_F(MapiMail, ContactsArePickedOnlyWhereASelectorIsRegistered)
{
    QvTest::TMailProgramDesktop desktop(true);
    {
        // Made directly, before any selector is registered, so the address book controls must stay
        // hidden.
        TfrmSendMail dialog;
        dialog.show();
        EXPECT_FALSE(dialog.findChild<QAction*>("actAddressBook")->isVisible());
        EXPECT_FALSE(Child<QPushButton>(dialog, "btnTo")->isVisible());
        EXPECT_FALSE(dialog.findChild<QAction*>("actValidateAddressList")->isVisible());
    }
    const auto contacts = std::make_shared<TContacts>();
    Build(contacts);
    TMAPIMail mail(Container);
    mail.SetEmailTo("jo@example.com");
    WhenShown<TfrmSendMail>([&](TfrmSendMail& dialog) {
        EXPECT_TRUE(dialog.findChild<QAction*>("actAddressBook")->isVisible());
        // One click on Cc lets the selector change more than one line: To gains a second address
        // and Cc is filled in. The dialog passes its current To text, which is what Asked records.
        QTest::mouseClick(Child<QPushButton>(dialog, "btnCc"), Qt::LeftButton);
        EXPECT_EQ(Child<QLineEdit>(dialog, "edtTo")->text(), "jo@example.com; ann@example.com");
        EXPECT_EQ(Child<QLineEdit>(dialog, "edtCc")->text(), "accounts@example.com");
        dialog.done(2);
    });
    EXPECT_EQ(mail.ShowModal(), 2);
    EXPECT_EQ(contacts->Asked, QStringList{"jo@example.com"});
}

TEST_F(MapiMail, ABackupArchiveIsNotOpenedFromTheList)
{
    QStringList opened;
    // Replaces the launcher for the whole program. The lambda refers to the local list, so the
    // launcher is reset below before that list goes.
    QvOs::SetLauncher([&](const QvOs::TLaunchRequest& request) {
        opened << request.Url.toLocalFile();
        return true;
    });
    TfrmSendMail dialog;
    const QString archive = File("Books.QVBAK");
    const QString sheet = File("Stock.xlsx");
    ASSERT_TRUE(dialog.AddFileAttachment(archive));
    ASSERT_TRUE(dialog.AddFileAttachment(sheet));
    auto* list = Child<QListWidget>(dialog, "lvAttachments");
    for (int row = 0; row < 2; ++row) {
        // A real double click makes the row current as well; emitting the signal alone wouldn't.
        list->setCurrentRow(row);
        emit list->itemDoubleClicked(list->item(row));
    }
    QvOs::SetLauncher({});
    // Both files are in the list and both were double-clicked, but only the sheet reaches the
    // launcher.
    EXPECT_EQ(opened, QStringList{sheet});
    EXPECT_EQ(AttachmentImageIndex(archive), 5);
    EXPECT_EQ(AttachmentImageIndex(sheet), 2);
}

TEST_F(MapiMail, ThePreviewMailsItsPdfThroughTheFacadeAndTheListOffersTheDesktopMail)
{
    QvTest::TMailProgramDesktop desktop(true);
    // The report control and the preview find their services in the global container, not in the
    // fixture's. It is emptied again at the end, because the factory registered below refers to
    // this fixture.
    ResetGlobalContainer();
    Setup.Register(GlobalContainer());
    GlobalContainer().RegisterType<IQvEmailConfigFactory>().DelegateTo(
        [this]() -> std::shared_ptr<IQvEmailConfigFactory> {
            struct TFactory : IQvEmailConfigFactory
            {
                IQvSessionEmailConfigPtr Config;
                IQvSessionEmailConfigPtr NewEmailConfig() override { return Config; }
            };
            auto factory = std::make_shared<TFactory>();
            // The session gets the test's own configuration object, so a later SetEmailMethod on
            // it is seen by the next report control.
            factory->Config = Setup.Config;
            return factory;
        });
    GlobalContainer().Build();
    {
        TQuorvelSession session;
        TReportShell shell;
        TQvReportControl control(&shell);
        EXPECT_EQ(control.ReportSystem().AllowEmail(), TEmailType::etMAPI);
        EXPECT_NE(std::dynamic_pointer_cast<TQvMail>(control.Email()), nullptr);
        // With no method chosen the list offers no e-mail at all.
        Setup.Config->SetEmailMethod(emNoEmail);
        // A new control is made for the changed method, so the test says nothing about one that
        // already exists.
        TQvReportControl noMail(&shell);
        EXPECT_EQ(noMail.ReportSystem().AllowEmail(), TEmailType::etNoEmail);
        // Set back to the desktop client, or the preview below would have no mail program to send
        // through.
        Setup.Config->SetEmailMethod(emClient);
    }

    auto pages = std::make_shared<TPageStore>();
    // One empty page is enough for a PDF to be written.
    pages->AddPage({});
    TRPPreviewReport report;
    report.AllowEmail = TEmailType::etMAPI;
    report.Pages = pages;
    report.PrinterJobTitle = QStringLiteral("Card file list");
    TMvRPPreviewForm preview;
    preview.InitFromRPSystem(report);
    preview.EmailAddress = QStringLiteral("jo@example.com");
    preview.show();
    // The save dialog comes before the mail dialog, and actEmailExecute blocks through both, so
    // both handlers are in place before it is called.
    MailReportAsPdfWhenAsked();
    bool shown = false;
    WhenShown<TfrmSendMail>([&](TfrmSendMail& dialog) {
        shown = true;
        // The preview creates the mail dialog itself, so this callback is the first chance to make
        // it close after sending.
        dialog.SetAutoCloseAfterSend(true);
        Send(dialog);
    });
    preview.actEmailExecute();
    EXPECT_TRUE(shown);
    const THandOff handOff = ReadHandOff(desktop.WaitForArguments());
    EXPECT_EQ(handOff.To, QStringList{"jo@example.com"});
    // The subject is built from the job title: "Card file list" becomes "Report: Card file list".
    EXPECT_EQ(handOff.Subject, "Report: Card file list");
    ASSERT_EQ(handOff.Attachments.size(), 1);
    EXPECT_TRUE(handOff.Attachments[0].endsWith(".pdf"));
    // Reads the file itself, which shows that it still exists after the hand-off and that its
    // content, not just its name, is a PDF.
    EXPECT_TRUE(QvTest::ReadFile(handOff.Attachments[0]).startsWith("%PDF"));
    ResetGlobalContainer();
}

TEST_F(MapiMail, ABatchMessageIsSentSkippedOrEndsTheBatch)
{
    QvTest::TMailProgramDesktop desktop(true);
    TfrmSendMail dialog;
    ASSERT_TRUE(dialog.Logon("Mozilla Thunderbird", {}));
    const auto action = [&](const char* aName) { return dialog.findChild<QAction*>(aName); };
    WhenShown<TfrmSendMail>([&](TfrmSendMail& shown) {
        // The text passed in becomes the window title, which tells the user how far the batch has
        // got.
        EXPECT_EQ(shown.windowTitle(), "Statement 1 of 3");
        EXPECT_TRUE(action("actAbort")->isVisible());
        EXPECT_TRUE(action("actClose")->isVisible());
        EXPECT_FALSE(action("actSkip")->isVisible());
        // Closing here asks for confirmation first. Yes ends the whole batch, and the caller sees
        // that as 3.
        Boxes.Answers = {"btnYes"};
        action("actClose")->trigger();
    });
    EXPECT_EQ(dialog.ShowModalConfirmation("Statement 1 of 3"), 3);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Last().Title + Boxes.Last().Text,
              "Don't send this email, and cancel all remaining emails?");

    WhenShown<TfrmSendMail>([&](TfrmSendMail& shown) {
        EXPECT_EQ(shown.windowTitle(), "Statement 2 of 3");
        // This variant offers Skip in place of Close. Skipping drops only this message, so it
        // gives 2 and asks nothing: the box count stays at one.
        EXPECT_FALSE(action("actClose")->isVisible());
        action("actSkip")->trigger();
    });
    EXPECT_EQ(dialog.ShowModalConfirmationPlus("Statement 2 of 3"), 2);
    // The test never sets this; the batch calls switch it on, so that a sent message makes way for
    // the next.
    EXPECT_TRUE(dialog.GetAutoCloseAfterSend());
    EXPECT_EQ(Boxes.Shown.size(), 1u);
}
