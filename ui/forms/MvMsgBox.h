#pragma once

// The busy indicator and the family's message boxes. Every box is a task dialog built by
// DoTaskMsgDlg; every box first ends all busy states, so that no hourglass stays over a question.
// Only the main thread shows boxes.

#include <QDialog>
#include <QEvent>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

// Busy indicator ------------------------------------------------------------------------------

enum TBusyState : int { bsIdle = 0, bsBusy = 1, bsBackground = 2 };

void BeginBusy();
void BeginBackgroundBusy();
void EndBusy();
void EndAllBusy();
void SetBusyState(int kind);

// Keeps the busy cursor for as long as it lives.
struct TBusyScope
{
    TBusyScope() { BeginBusy(); }
    ~TBusyScope() { EndBusy(); }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;
};
// Sends the state to the main form, when there is one, as a TBusyStateEvent; the call returns
// after the main form has handled it.
void SendBusyState(int state);
int BusyCount();
int BusyState();

class TBusyStateEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(QEvent::User + 24);
    explicit TBusyStateEvent(int state)
        : QEvent(EventType)
        , State(state)
    {}
    const int State;
};

// Message boxes -------------------------------------------------------------------------------

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// In the order in which the buttons are added.
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};
using TMsgDlgButtons = uint16_t;
constexpr TMsgDlgButtons MsgBtn(TMsgDlgBtn kind)
{
    return TMsgDlgButtons(1u << kind);
}
constexpr TMsgDlgButtons mbYesNo = MsgBtn(mbYes) | MsgBtn(mbNo);
constexpr TMsgDlgButtons mbYesNoCancel = mbYesNo | MsgBtn(mbCancel);
constexpr TMsgDlgButtons mbOKCancel = MsgBtn(mbOK) | MsgBtn(mbCancel);

enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
    mrHelp = -1
};

// The task dialog's own buttons.
enum TTaskDialogCommonButton : uint8_t {
    tcbOk = 1,
    tcbYes = 2,
    tcbNo = 4,
    tcbCancel = 8,
    tcbRetry = 16,
    tcbClose = 32
};
using TTaskDialogCommonButtons = uint8_t;

// Indexed by TMsgDlgBtn; an empty entry keeps the standard caption.
using TMsgDlgCaptions = std::array<QString, 12>;
using THyperlinkClicked = std::function<void(const QString& link)>;

QString StandardButtonCaption(TMsgDlgBtn kind);
int ButtonModalResult(TMsgDlgBtn kind);
// The kind of a modal result; false for a result that has none (Help among them).
bool ModalResultToButtonKind(int modalResult, TMsgDlgBtn& kind);

// A text in the title-bar form: "title|message"; parts after a second bar are not shown.
struct TSplitText
{
    QString Title;
    QString Text;
};
TSplitText SplitTitleText(const QString& text);

struct TTaskMsgDlgParams
{
    QString Text;
    TMsgDlgType Type = mtCustom;
    TMsgDlgButtons Buttons = 0;
    int DefaultResult = mrNone;
    int HelpContext = 0;
    TMsgDlgCaptions CustomCaptions;
    QString Caption;
    QString Title;
    QString DetailsCaption;
    QString Details;
    bool CommandLinks = false;
    TTaskDialogCommonButtons CommonButtons = 0;
    QString VerificationText;
    TMsgDlgCaptions Hints;
    bool LinksEnabled = false;
    THyperlinkClicked OnHyperlinkClicked;
};

// The modal result of the button pressed, or 0 when the dialog was not shown.
int DoTaskMsgDlg(const TTaskMsgDlgParams& params, bool* verificationChecked = nullptr);

// Runs a built task dialog and answers its modal result. The default runs it modally; a test
// installs its own to read the dialog and press a button without blocking.
using TTaskDialogRunner = std::function<int(QDialog& dialog)>;
// An empty function restores the default.
void SetTaskDialogRunner(TTaskDialogRunner runner);

int ErrorMsg(const QString& text);
int ErrorMsgCaption(const QString& text, const QString& caption);
int WarningMsg(const QString& text);
int WarningMsgCaption(const QString& text, const QString& caption);
int InfoMsg(const QString& text);
int InfoMsgCaption(const QString& text, const QString& caption);
int SplitTitleMsg(TMsgDlgType type, const QString& text, const QString& caption);
int ShowMsg(const QString& text, int helpContext = 0);
int ConfirmMsg(const QString& text, TMsgDlgButtons buttons, const QString& title = QString(),
               const QString& caption = QString());
int ConfirmTitleMsg(const QString& title, const QString& text, const QString& caption,
                    TMsgDlgButtons buttons);
int WarningQuestionMsg(const QString& text, TMsgDlgButtons buttons,
                       const QString& title = QString(), const QString& caption = QString());
int WarningQuestionMsgDefault(const QString& title, const QString& text, const QString& caption,
                              TMsgDlgButtons buttons, int defaultResult);
int SaveChangesMsg(const QString& title, const QString& text, const QString& caption,
                   int defaultResult);
int DeleteMsg(const QString& title, const QString& text, const QString& caption, int defaultResult);
int CloseMsg(const QString& title, const QString& text, const QString& caption, int defaultResult);
int CloseMsgType(const QString& title, const QString& text, const QString& caption,
                 int defaultResult, TMsgDlgType type);
int CancelMsg(const QString& title, const QString& text, const QString& caption, int defaultResult);
int DetailsMsg(TMsgDlgType type, const QString& text, const QString& caption,
               const THyperlinkClicked& onLink, bool linksEnabled, const QString& details,
               const QString& detailsCaption, const QString& title);
int TechnicalMsg(const QString& text, const QString& details, const QString& caption,
                 TMsgDlgType type);
int TechnicalTitleMsg(const QString& text, const QString& title, const QString& details,
                      TMsgDlgType type, const QString& caption);
int TaskMsgDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
               const QString& details, const QString& detailsCaption, const QString& title,
               const QString& caption, const QString& customCaption, int customCaptionResult,
               int helpContext = 0);
int TaskMsgDlgCaptions(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                       TTaskDialogCommonButtons commonButtons, bool commandLinks,
                       const QString& details, const QString& detailsCaption, const QString& title,
                       const QString& caption, const TMsgDlgCaptions& customCaptions,
                       int helpContext = 0, int defaultResult = mrNone);
int TaskMsgDlgLinks(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                    const THyperlinkClicked& onLink, bool linksEnabled, const QString& title,
                    const QString& caption, const TMsgDlgCaptions& customCaptions,
                    int helpContext = 0, int defaultResult = mrNone);
