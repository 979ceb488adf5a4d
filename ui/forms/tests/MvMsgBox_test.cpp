/*
 * Drives the busy indicator, the plain and product message boxes and the message service, and
 * checks what each box displayed and returned. TBoxAnswerer stands in for the user: it takes
 * scripted button names from Answers, presses the default button where there is none, and records
 * each box for Last(). The main form, program title, help handler, dialog runner and message
 * service are shared by the whole process, so a test that sets one clears it again before it ends.
 */
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/forms/Qv.UI.MessageService.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QWidget>

namespace {

// A main form that records the busy states it is sent.
class TBusyListener : public QWidget
{
public:
    QList<int> States;
    TBusyListener() { QvApp::SetMainForm(this); }
    // Unregisters before the widget is destroyed, so that no busy state is sent to a main form
    // that is gone.
    ~TBusyListener() override { QvApp::SetMainForm(nullptr); }
    bool event(QEvent* e) override
    {
        // The type check makes the cast valid; the event is still passed on, so the widget behaves
        // as usual.
        if (e->type() == TBusyStateEvent::EventType)
            States << static_cast<TBusyStateEvent*>(e)->State;
        return QWidget::event(e);
    }
};

} // namespace

TEST(BusyIndicator, NestsAndTellsTheMainFormEachChange)
{
    TBusyListener mainForm;
    // Only the first call sends busy, the second just raises the count to 2. The first EndBusy
    // lowers it to 1 without an event and the next one sends idle. The test runs no event loop
    // itself, so the states have to arrive during the calls.
    BeginBusy();
    BeginBusy();
    EndBusy();
    EXPECT_EQ(1, BusyCount());
    EXPECT_EQ(bsBusy, BusyState());
    EndBusy();
    EndBusy(); // one too many: idle is sent again, the count stays 0
    EXPECT_EQ(0, BusyCount());
    EXPECT_EQ(QList<int>({bsBusy, bsIdle, bsIdle}), mainForm.States);

    mainForm.States.clear();
    BeginBusy();
    BeginBackgroundBusy(); // counts up, state stays busy
    EXPECT_EQ(bsBusy, BusyState());
    // Drops both levels at once and sends idle a single time, whatever the count was.
    EndAllBusy();
    BeginBackgroundBusy();
    BeginBusy(); // the background state gives way to busy
    EXPECT_EQ(QList<int>({bsBusy, bsIdle, bsBackground, bsBusy}), mainForm.States);
    EndAllBusy();
    EXPECT_EQ(0, BusyCount());
}

TEST(MessageBoxes, EveryBoxEndsTheBusyStateFirst)
{
    TBoxAnswerer answerer;
    BeginBusy();
    BeginBusy();
    // Two levels are open, and one box clears both, not just the innermost. Code that shows a box
    // in the middle of a long job has to begin its busy state anew.
    EXPECT_EQ(mrClose, InfoMsg("Done"));
    EXPECT_EQ(0, BusyCount());
    EXPECT_EQ(bsIdle, BusyState());
}

TEST(MessageBoxes, TitleBarFormOfTheText)
{
    TBoxAnswerer answerer;
    // The first bar splits the text into heading and body.
    ErrorMsg("Cannot open|The folder is missing");
    EXPECT_EQ("Cannot open", answerer.Last().Title);
    EXPECT_EQ("The folder is missing", answerer.Last().Text);
    EXPECT_EQ("Error", answerer.Last().Caption);
    EXPECT_TRUE(answerer.Last().HasIcon);
    EXPECT_EQ(QStringList({"&Close"}), answerer.Last().Buttons);

    // The body ends at the second bar: a becomes the heading, b the text, and c appears in
    // neither.
    WarningMsg("a|b|c");
    EXPECT_EQ("a", answerer.Last().Title);
    EXPECT_EQ("b", answerer.Last().Text);

    InfoMsgCaption("No bar at all", "My caption");
    EXPECT_EQ("", answerer.Last().Title);
    EXPECT_EQ("No bar at all", answerer.Last().Text);
    EXPECT_EQ("My caption", answerer.Last().Caption);
}

TEST(MessageBoxes, BlankCaptionGivesTheTypesCaption)
{
    TBoxAnswerer answerer;
    // Spaces, underscores and tabs alone count as no caption, so the box falls back to the one of
    // its message type.
    WarningMsgCaption("x", " _ _\t");
    EXPECT_EQ("Warning", answerer.Last().Caption);
    ConfirmMsg("Sure?", mbYesNo);
    EXPECT_EQ("Confirm", answerer.Last().Caption);
    EXPECT_FALSE(answerer.Last().HasIcon);
}

TEST(MessageBoxes, EnterPressesTheDefaultButton)
{
    TBoxAnswerer answerer;
    EXPECT_EQ(mrYes, ConfirmMsg("Sure?", mbYesNo));
    EXPECT_EQ("&Yes", answerer.Last().DefaultButton);
    EXPECT_EQ(QStringList({"&Yes", "&No"}), answerer.Last().Buttons);
    // With the same buttons, the warning question defaults to No where the plain confirmation
    // defaults to Yes, so a careless Enter declines.
    EXPECT_EQ(mrNo, WarningQuestionMsg("Sure?", mbYesNo));
    EXPECT_EQ(mrCancel, SaveChangesMsg("t", "x", "", mrCancel));
    EXPECT_EQ(QStringList({"&Save", "Do&n't Save", "Cancel"}), answerer.Last().Buttons);
}

TEST(MessageBoxes, HelpKeepsTheBoxOpenAndOpensTheTopic)
{
    TBoxAnswerer answerer;
    QList<int> opened;
    QvApp::SetHelpHandler([&](int command, int data) {
        opened << command << data;
        return true;
    });
    // The comma operator shows the box first and only then reads its buttons. Without a help topic
    // there is no Help button.
    EXPECT_EQ(QStringList({"&Close"}), (ShowMsg("plain"), answerer.Last().Buttons));

    answerer.Answers = {"btnHelp"};
    // The answerer gives -100 for a box that is still open after its scripted answer; Help opens
    // the topic but is no answer to the question.
    EXPECT_EQ(-100, ShowMsg("with help", 42)) << "Help must not close the box";
    EXPECT_EQ(QStringList({"&Help", "&Close"}), answerer.Last().Buttons);
    EXPECT_EQ(QList<int>({QvApp::HELP_CONTEXT, 42}), opened);
    // The handler holds a reference to the local list, so it must be removed before that list goes
    // out of scope.
    QvApp::SetHelpHandler({});
}

TEST(MessageBoxes, EscapeAnswersAsCancelNoOrTheOnlyButton)
{
    TBoxAnswerer answerer;
    const auto notAvailable = [] {
        return ProductInfoTitleMsg("This function is not available in this build.");
    };
    // The button captioned Cancel is the Yes button here. Escape goes by a button's kind and not
    // its caption, so it answers No and the export goes on, although the default is Yes.
    const auto cancelExport = [] {
        return ProductYesNoMsg(mtConfirmation, "Cancel the Export?",
                               "This will close the export wizard.", "Cancel", "Don't Cancel",
                               mrYes);
    };
    const auto okOnly = [] {
        TTaskMsgDlgParams p;
        p.Text = "plain";
        p.Buttons = MsgBtn(mbOK);
        p.DefaultResult = mrOk;
        return DoTaskMsgDlg(p);
    };
    // Escape picks Cancel where there is one, whether among the buttons or added as the dialog's
    // own, then No, then the single button, for which Help does not count. Abort, Retry and Ignore
    // offer none of these, so the box stays open and the answerer reports -100.
    const struct
    {
        const char* Kind;
        std::function<int()> Show;
        int Answer;
    } cases[] = {
        {"Close only", notAvailable, mrClose},
        {"OK only", okOnly, mrOk},
        {"Help and Close", [] { return ShowMsg("with help", 42); }, mrClose},
        {"Yes and No", [] { return ConfirmMsg("Sure?", mbYesNo); }, mrNo},
        {"Yes as Cancel, No as Don't Cancel", cancelExport, mrNo},
        {"Save, Don't Save, Cancel", [] { return SaveChangesMsg("t", "x", "", mrYes); }, mrCancel},
        {"OK and Cancel", [] { return ConfirmMsg("Sure?", mbOKCancel); }, mrCancel},
        {"the dialog's own Cancel",
         [] {
             return TaskMsgDlgCaptions("x", mtWarning, mbYesNo, tcbCancel, false, "", "", "", "",
                                       {});
         },
         mrCancel},
        {"Abort, Retry, Ignore: no safe answer",
         [] {
             return TaskMsgDlg("x", mtError, MsgBtn(mbAbort) | MsgBtn(mbRetry) | MsgBtn(mbIgnore),
                               "", "", "", "", "", mrNone);
         },
         -100},
    };
    for (const auto& c : cases) {
        // Filled anew for each case, since one entry answers one box.
        answerer.Answers = {"Escape"};
        EXPECT_EQ(c.Answer, c.Show()) << c.Kind;
    }
}

TEST(MessageBoxes, ABoxIsAsWideAsItsTextUpToAShareOfTheScreen)
{
    TBoxAnswerer answerer;
    // A short body with a slightly longer heading: the box has to grow with the heading, or it
    // would wrap.
    ProductYesNoMsg(mtConfirmation, "There is an existing transfer file.",
                    "Do you wish to overwrite this file?", "Overwrite", "Cancel", mrYes);
    EXPECT_GT(answerer.Last().Frame.width(), 200);
    EXPECT_GE(answerer.Last().TitleWidth, answerer.Last().TitleAdvance)
        << "the heading fits on one line";

    const QString longText =
        QString("The transfer file could not be written to the folder. ").repeated(12);
    WarningMsg("A heading|" + longText);
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    EXPECT_GT(answerer.Last().Frame.width(), 200);
    // Bounded from both sides: above 200 pixels, yet below three fifths of the work area, which is
    // 1152 on a width of 1920.
    EXPECT_LT(answerer.Last().Frame.width(), screenWidth * 3 / 5) << "a long text wraps";
}

TEST(MessageBoxes, CustomCaptionsDetailsAndVerification)
{
    TBoxAnswerer answerer;
    answerer.Answers = {"btnNo"};
    // Captions belong to the buttons in order: the blank one leaves the standard Yes, the second
    // renames No. The renamed button keeps its object name btnNo and its result mrNo.
    EXPECT_EQ(mrNo, TaskMsgDlg("text", mtInformation, mbYesNo, "the details", "More", "Title", "",
                               "Keep", mrNo));
    EXPECT_EQ(QStringList({"&Yes", "Keep"}), answerer.Last().Buttons);
    EXPECT_EQ("the details", answerer.Last().Details);
    EXPECT_EQ("More", answerer.Last().DetailsCaption);

    TechnicalMsg("x", "stack", "", mtError);
    EXPECT_EQ("Technical", answerer.Last().DetailsCaption);

    // The variable receives the state of the check box when the box closes. Nothing ticks it here,
    // so the initial true comes back as false; it is not used to tick the box beforehand.
    bool checked = true;
    ProductInfoCheckMsg("text", "title", "Do not show again", checked);
    EXPECT_FALSE(checked);
}

TEST(MessageBoxes, LinksGoToTheHandlerOnlyWhenEnabled)
{
    QStringList clicked;
    // A runner of its own gets the live dialog, which is needed to raise the link signal on its
    // label. It has to end the dialog and return the result itself.
    SetTaskDialogRunner([&](QDialog& dialog) {
        auto* text = dialog.findChild<QLabel*>("lblText");
        EXPECT_EQ(Qt::RichText, text->textFormat());
        emit text->linkActivated("https://example.com/help");
        dialog.done(mrClose);
        return dialog.result();
    });
    TaskMsgDlgLinks("See <a href=\"https://example.com/help\">help</a>", mtInformation,
                    MsgBtn(mbClose), [&](const QString& link) { clicked << link; }, true, "", "",
                    {});
    // Takes the runner out again before the second half sets up its answerer.
    SetTaskDialogRunner({});
    EXPECT_EQ(QStringList({"https://example.com/help"}), clicked);

    TBoxAnswerer answerer;
    // With links disabled the tags are shown literally, so text from elsewhere cannot turn into
    // markup.
    TaskMsgDlgLinks("<b>not a link</b>", mtInformation, MsgBtn(mbClose), {}, false, "", "", {});
    EXPECT_EQ("<b>not a link</b>", answerer.Last().Text) << "shown as plain text";
}

TEST(MessageBoxes, ModalResultsMapToButtonKinds)
{
    const struct
    {
        int Result;
        TMsgDlgBtn Kind;
    } cases[] = {{mrOk, mbOK},       {mrCancel, mbCancel}, {mrYes, mbYes},          {mrNo, mbNo},
                 {mrClose, mbClose}, {mrAll, mbAll},       {mrYesToAll, mbYesToAll}};
    for (const auto& c : cases) {
        // Preset to a kind that no case expects, so a call that returned true without setting it
        // would fail the comparison.
        TMsgDlgBtn kind = mbHelp;
        EXPECT_TRUE(ModalResultToButtonKind(c.Result, kind)) << c.Result;
        EXPECT_EQ(c.Kind, kind);
    }
    TMsgDlgBtn kind;
    // Help has a button kind but does not map back from its result, and an unknown number such as
    // 99 is refused too.
    EXPECT_FALSE(ModalResultToButtonKind(mrHelp, kind));
    EXPECT_FALSE(ModalResultToButtonKind(99, kind));
}

TEST(ProductMessages, CaptionIsTheFamilysNameAndOptionallyTheModule)
{
    TBoxAnswerer answerer;
    ProductDeleteMsg("Delete it?", mrNo);
    EXPECT_EQ("Quorvel", answerer.Last().Caption);
    // The button that mrNo selects as default carries its own caption here, in place of a plain
    // No.
    EXPECT_EQ("Do&n't Delete", answerer.Last().DefaultButton);
    ProductCloseMsg("t", "x", mrYes, true);
    EXPECT_TRUE(answerer.Last().Caption.startsWith("Quorvel "));
    // The name of the module depends on the program, so only its presence after the family's name
    // is checked.
    EXPECT_GT(answerer.Last().Caption.size(), QString("Quorvel ").size());

    // Spaces count as no caption; the family's name is used because no program title is set in
    // this test.
    ProductTechnicalMsg(mtError, "t", "x", "d", "   ");
    EXPECT_EQ("Quorvel", answerer.Last().Caption);
    ProductLinkMsg(mtInformation, "t", "x", 0, {}, false, "&Done", "Own");
    EXPECT_EQ("Own", answerer.Last().Caption);
    EXPECT_EQ(QStringList({"&Done"}), answerer.Last().Buttons);
}

TEST(ProductMessages, AProgramWithATitleCaptionsEveryProductAndPlainBoxWithIt)
{
    TBoxAnswerer answerer;
    QvApp::SetTitle("Quorvel Ostrel 11");
    // The guard clears the title however the test ends; left set, it would change the captions
    // expected by the other tests.
    const auto untitled = qScopeGuard([] { QvApp::SetTitle(QString()); });
    // The title replaces the family's name, with or without the module, and also captions the
    // plain box. A caption given by the caller, or the one of an error box, still wins over it.
    const struct
    {
        const char* Box;
        std::function<void()> Show;
        QString Caption;
    } cases[] = {
        {"without the module", [] { ProductDeleteMsg("Delete it?", mrNo); }, "Quorvel Ostrel 11"},
        {"with the module", [] { ProductCloseMsg("t", "x", mrYes, true); }, "Quorvel Ostrel 11"},
        {"blank caption", [] { ProductTechnicalMsg(mtError, "t", "x", "d", " "); },
         "Quorvel Ostrel 11"},
        {"no caption at all", [] { ShowMsg("plain"); }, "Quorvel Ostrel 11"},
        {"a caption of its own",
         [] { ProductLinkMsg(mtInformation, "t", "x", 0, {}, false, "&Done", "Own"); }, "Own"},
        {"an error without caption", [] { ErrorMsg("x"); }, "Error"},
    };
    for (const auto& c : cases) {
        c.Show();
        EXPECT_EQ(c.Caption, answerer.Last().Caption) << c.Box;
    }
}

TEST(ProductMessages, AskSaveChangesDefaultsToSave)
{
    TBoxAnswerer answerer;
    TfrmMvStayOnTop dialog;
    // The Save button returns mrYes: its caption differs, the result does not.
    EXPECT_EQ(mrYes, dialog.AskSaveChanges());
    EXPECT_EQ("Do you want to save the changes?", answerer.Last().Title);
    EXPECT_EQ("&Save", answerer.Last().DefaultButton);
}

TEST(StayOnTop, DialogShownFromAnotherDialogIsOwnedByIt)
{
    TfrmMvStayOnTop first;
    first.show();
    // The second dialog is created without a parent and takes the active window as one when shown,
    // while it remains a window of its own. Being declared later, it is also destroyed before its
    // parent.
    QApplication::setActiveWindow(&first);
    TfrmMvStayOnTop second;
    second.show();
    EXPECT_EQ(&first, second.parentWidget());
    EXPECT_TRUE(second.isWindow());
}

TEST(UIMessageService, QuestionsAndMessagesShowRealBoxes)
{
    TBoxAnswerer answerer;
    TQvUIMessageService::RegisterAsMessageService();
    // Two answers for the two questions: the first presses No against a default of Yes, the empty
    // one takes the default, which is No as the last argument is false.
    answerer.Answers = {"btnNo", ""};
    EXPECT_FALSE(TQvMessageService::AskYesNo("Newer data", "Errors may occur if you continue.", "",
                                             TQvMsgType::mtWarning, true));
    EXPECT_EQ("Newer data", answerer.Last().Title);
    EXPECT_EQ("Quorvel", answerer.Last().Caption);
    EXPECT_EQ("&Yes", answerer.Last().DefaultButton);
    EXPECT_FALSE(
        TQvMessageService::AskYesNo("Check?", "", "Restore", TQvMsgType::mtInformation, false))
        << "Enter takes the default No";
    EXPECT_EQ("Restore", answerer.Last().Caption);

    // The registered service is handed to the callback, so callers need not know which one shows
    // the box.
    TQvMessageService::Show([](IQvMessageService& s) { s.ShowMessage("plain"); });
    EXPECT_EQ(QStringList({"OK"}), answerer.Last().Buttons);
    TQvMessageService::Show([](IQvMessageService& s) {
        s.ProductTechnicalMsg("t", "m", "d", "", TQvMsgType::mtError);
    });
    EXPECT_EQ("Technical", answerer.Last().DetailsCaption);
    // Two questions, the plain message and the technical one make four boxes.
    EXPECT_EQ(4u, answerer.Shown.size());
    TQvMessageService::Register(nullptr);
}
