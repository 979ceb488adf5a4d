/*
 * Builds the application's message boxes and keeps its counted busy state. The message functions
 * fill a TTaskMsgDlgParams and end in DoTaskMsgDlg, which clears the busy state, builds a
 * TTaskDialog on the stack and returns the modal result of the pressed button. The dialog runs
 * through exec, or through a runner if SetTaskDialogRunner has installed one. Busy calls nest:
 * they share one count and one state, and changes are sent to the main form as an event.
 */
#include "ui/forms/MvMsgBox.h"

#include "core/base/MvString.h"
#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/forms/Qv.UI.Utils.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// Outstanding Begin calls of both kinds together. Count and State have no lock, and the event goes
// out through sendEvent, so the busy functions belong on the GUI thread.
int Count = 0;
int State = bsIdle;

// The runner is created on first use, so it can be set at any point of the start-up. The reference
// lets SetTaskDialogRunner replace it in place.
TTaskDialogRunner& Runner()
{
    static TTaskDialogRunner runner;
    return runner;
}

// The widest a box's text grows before it wraps, as a share of the screen's width.
constexpr double TextWidthShare = 0.4;

// The width of the text on one line, or of its longest line.
int NaturalTextWidth(const QLabel* ALabel)
{
    // Font metrics would measure the tags as text, so rich text is laid out in a document with the
    // label's font. Its margin is set to 0 because the default one would be added to the width.
    if (ALabel->textFormat() == Qt::RichText) {
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setDefaultFont(ALabel->font());
        document.setHtml(ALabel->text());
        return qCeil(document.idealWidth());
    }
    // The huge rectangle and the missing word-wrap flag leave line breaks only where the text has
    // its own.
    return ALabel->fontMetrics()
        .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), Qt::TextExpandTabs,
                      ALabel->text())
        .width();
}

// Indexed by TMsgDlgBtn, in the same order as the tables in StandardButtonCaption and
// ButtonModalResult. A new or moved button kind has to be changed in all three, and in the loops
// that run from mbYes to mbClose.
const char* const ButtonNames[12] = {"btnYes",     "btnNo",       "btnOK",     "btnCancel",
                                     "btnAbort",   "btnRetry",    "btnIgnore", "btnAll",
                                     "btnNoToAll", "btnYesToAll", "btnHelp",   "btnClose"};

// The task dialog: icon, main instruction, text, folded details, verification box and buttons.
class TTaskDialog : public QDialog
{
public:
    // Builds the whole box from the parameters, top to bottom: icon and texts, details,
    // verification box, then the buttons. While adding buttons it collects their results, from
    // which the answer to Escape is chosen at the end.
    TTaskDialog(const TTaskMsgDlgParams& p, bool allowCancel)
        : QDialog(QApplication::activeWindow())
        , fAllowCancel(allowCancel)
        , fHelpContext(p.HelpContext)
    {
        setObjectName(QStringLiteral("TaskDialog"));
        if (QApplication::layoutDirection() == Qt::RightToLeft)
            setLayoutDirection(Qt::RightToLeft);
        auto* outer = new QVBoxLayout(this);
        auto* top = new QHBoxLayout;
        outer->addLayout(top);
        // The order follows the message type, which is the index below. Types after mtInformation
        // have no entry, so the test on p.Type also keeps the index inside the array.
        const QStyle::StandardPixmap icons[] = {QStyle::SP_MessageBoxWarning,
                                                QStyle::SP_MessageBoxCritical,
                                                QStyle::SP_MessageBoxInformation};
        if (p.Type <= mtInformation) {
            auto* icon = new QLabel(this);
            icon->setObjectName(QStringLiteral("imgIcon"));
            icon->setPixmap(style()->standardIcon(icons[p.Type]).pixmap(32, 32));
            top->addWidget(icon, 0, Qt::AlignTop);
        }
        auto* texts = new QVBoxLayout;
        top->addLayout(texts, 1);
        // An empty title or text still gets its label, but AddLabel hides it, so it takes no room.
        auto* title = AddLabel(texts, "lblTitle", p.Title, false);
        QFont bold = title->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() + 2);
        title->setFont(bold);
        auto* text = AddLabel(texts, "lblText", p.Text, p.LinksEnabled);
        // Without LinksEnabled the label holds plain text and has no links to activate, so the
        // handler is left out.
        if (p.LinksEnabled && p.OnHyperlinkClicked)
            connect(text, &QLabel::linkActivated, this, p.OnHyperlinkClicked);
        // A wrapped label asks for little width: without a width of its own the box would be
        // narrow and its heading broken over several lines.
        const QScreen* screen = parentWidget() ? parentWidget()->screen() : nullptr;
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        // On a screen 1920 pixels wide the limit is 768: a text of 300 pixels keeps its 300 on one
        // line, one of 2000 gets 768 and wraps. The title is measured in its enlarged bold font,
        // which has to be set before this.
        const int widest =
            screen ? int(screen->availableGeometry().width() * TextWidthShare) : QWIDGETSIZE_MAX;
        for (QLabel* label : {title, text})
            label->setMinimumWidth(qMin(NaturalTextWidth(label), widest));
        if (!p.Details.isEmpty()) {
            auto* toggle = new QToolButton(this);
            toggle->setObjectName(QStringLiteral("btnDetails"));
            toggle->setText(p.DetailsCaption.isEmpty() ? QStringLiteral("Details")
                                                       : p.DetailsCaption);
            toggle->setCheckable(true);
            toggle->setArrowType(Qt::RightArrow);
            toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            auto* details = new QPlainTextEdit(p.Details, this);
            details->setObjectName(QStringLiteral("memDetails"));
            details->setReadOnly(true);
            details->setVisible(false);
            // The details start folded. The arrow follows the toggle's state, so it changes
            // together with the text box.
            connect(toggle, &QToolButton::toggled, this, [toggle, details](bool open) {
                details->setVisible(open);
                toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            });
            outer->addWidget(toggle, 0, Qt::AlignLeft);
            outer->addWidget(details);
        }
        if (!p.VerificationText.isEmpty()) {
            fVerification = new QCheckBox(p.VerificationText, this);
            fVerification->setObjectName(QStringLiteral("chkVerification"));
            outer->addWidget(fVerification);
        }
        auto* buttons =
            new QBoxLayout(p.CommandLinks ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        if (!p.CommandLinks)
            buttons->addStretch();
        outer->addLayout(buttons);
        // The results that can end the box. Help is kept out because it leaves the box open and so
        // cannot stand as the only answer.
        QList<int> answers;
        for (int kind = mbYes; kind <= mbClose; ++kind) {
            if (!(p.Buttons & MsgBtn(TMsgDlgBtn(kind))))
                continue;
            QString caption = StandardButtonCaption(TMsgDlgBtn(kind));
            QString hint;
            // A hint is taken only together with a custom caption; Help keeps its standard caption
            // in any case.
            if (kind != mbHelp && !p.CustomCaptions[kind].isEmpty()) {
                caption = p.CustomCaptions[kind];
                hint = p.Hints[kind];
            }
            // Only a command link has room for the hint, so a plain button drops it. Help stays a
            // plain button even among command links.
            QPushButton* button = p.CommandLinks && kind != mbHelp
                                      ? new QCommandLinkButton(caption, hint, this)
                                      : new QPushButton(caption, this);
            button->setObjectName(QLatin1String(ButtonNames[kind]));
            const int result = ButtonModalResult(TMsgDlgBtn(kind));
            // Auto-default is turned off for the others because Qt would pass the default role to
            // such a button when it takes the focus. If no given button has the default result,
            // fDefault stays null.
            button->setDefault(result == p.DefaultResult);
            button->setAutoDefault(result == p.DefaultResult);
            if (result == p.DefaultResult)
                fDefault = button;
            // The result is captured by value, since the loop variable is gone by the time of the
            // click.
            connect(button, &QPushButton::clicked, this, [this, result] { Clicked(result); });
            buttons->addWidget(button);
            if (kind != mbHelp)
                answers << result;
        }
        // The task dialog's own buttons come after the given ones.
        const struct
        {
            TTaskDialogCommonButton Flag;
            TMsgDlgBtn Kind;
        } common[] = {{tcbOk, mbOK},         {tcbYes, mbYes},     {tcbNo, mbNo},
                      {tcbCancel, mbCancel}, {tcbRetry, mbRetry}, {tcbClose, mbClose}};
        for (const auto& c : common) {
            if (!(p.CommonButtons & c.Flag))
                continue;
            auto* button = new QPushButton(StandardButtonCaption(c.Kind), this);
            // The suffix keeps the names apart when the same kind is also among the given buttons,
            // as btnOK and btnOKCommon.
            button->setObjectName(QLatin1String(ButtonNames[c.Kind]) + QStringLiteral("Common"));
            const int result = ButtonModalResult(c.Kind);
            connect(button, &QPushButton::clicked, this, [this, result] { Clicked(result); });
            buttons->addWidget(button);
            answers << result;
        }
        // Escape and the close box answer as the desktop's boxes do: Cancel, else No, else the
        // only button; a box with none of these stays open.
        if (answers.contains(mrCancel))
            fEscapeResult = mrCancel;
        else if (answers.contains(mrNo))
            fEscapeResult = mrNo;
        else if (answers.size() == 1)
            fEscapeResult = answers.first();
    }

    // A box without a verification text has no check box and counts as not ticked.
    bool Verified() const { return fVerification && fVerification->isChecked(); }
    QPushButton* DefaultButton() const { return fDefault; }

    // QDialog calls this for Escape and for the close box. Returning without done leaves the
    // dialog visible, and Qt then ignores the close request.
    void reject() override
    {
        // fAllowCancel comes from the common Cancel button.
        if (fAllowCancel)
            done(mrCancel);
        else if (fEscapeResult != mrNone)
            done(fEscapeResult);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        // A spontaneous show comes from the window system, for instance on restoring a minimised
        // window; the box then stays where the user left it.
        if (!event->spontaneous())
            CentreFormOnOwner(this);
    }

private:
    // Creates a wrapping label that is hidden when its text is empty. The format is set explicitly
    // because a QLabel otherwise guesses it: a message that contains <b> shows those characters
    // unless links are on.
    QLabel* AddLabel(QVBoxLayout* layout, const char* name, const QString& text, bool links)
    {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setTextFormat(links ? Qt::RichText : Qt::PlainText);
        label->setText(text);
        label->setWordWrap(true);
        label->setVisible(!text.isEmpty());
        // Text without links can be selected with the mouse, so that a message can be copied.
        label->setTextInteractionFlags(links ? Qt::LinksAccessibleByMouse |
                                                   Qt::LinksAccessibleByKeyboard
                                             : Qt::TextSelectableByMouse);
        layout->addWidget(label);
        return label;
    }

    // The buttons of both groups end here, and each result except mrHelp closes the box.
    void Clicked(int result)
    {
        if (result != mrHelp) {
            done(result);
            return;
        }
        // Help keeps the dialog open; a help that cannot be opened is no reason to fail.
        if (fHelpContext != 0)
            QvApp::HelpContext(fHelpContext);
    }

    bool fAllowCancel;
    // A Yes/No box ends up with mrNo and a lone Close with mrClose. With Yes and OK only it stays
    // mrNone, and reject does nothing.
    int fEscapeResult = mrNone;
    int fHelpContext;
    QCheckBox* fVerification = nullptr;
    // Read by DoTaskMsgDlg to give this button the focus when a runner drives the box.
    QPushButton* fDefault = nullptr;
};

int Show(TMsgDlgType type, const QString& text, const QString& caption, TMsgDlgButtons buttons,
         int defaultResult, const QString& title = QString(), int helpContext = 0)
{
    TTaskMsgDlgParams p;
    p.Type = type;
    p.Text = text;
    p.Caption = caption;
    p.Buttons = buttons;
    p.DefaultResult = defaultResult;
    p.Title = title;
    p.HelpContext = helpContext;
    return DoTaskMsgDlg(p);
}

// Shows "Cannot save|The disk is full" with the first part as the heading and the second as the
// text, and a single Close button.
int ShowSplit(TMsgDlgType type, const QString& text, const QString& caption)
{
    const TSplitText split = SplitTitleText(text);
    return Show(type, split.Text, caption, MsgBtn(mbClose), mrClose, split.Title);
}

// Only the captions change, not the results: the button labelled with yes still answers mrYes and
// the one labelled with no answers mrNo. Callers must test for these, whatever the buttons say.
int YesNoWithCaptions(TMsgDlgType type, const QString& title, const QString& text,
                      const QString& caption, int defaultResult, const QString& yes,
                      const QString& no, TMsgDlgButtons extra = 0)
{
    TTaskMsgDlgParams p;
    p.Type = type;
    p.Title = title;
    p.Text = text;
    p.Caption = caption;
    p.Buttons = mbYesNo | extra;
    p.DefaultResult = defaultResult;
    p.CustomCaptions[mbYes] = yes;
    p.CustomCaptions[mbNo] = no;
    return DoTaskMsgDlg(p);
}

} // namespace

// Needs one EndBusy for each call. The main form hears of it only when the state was not yet busy,
// so nested calls merely raise the count.
void BeginBusy()
{
    ++Count;
    SetBusyState(bsBusy);
}

// The weaker state: it is taken only from idle, so inside a BeginBusy the call is counted but
// leaves the state busy.
void BeginBackgroundBusy()
{
    ++Count;
    SetBusyState(bsBackground);
}

// The state is not stepped back while calls are outstanding: after BeginBackgroundBusy, BeginBusy
// and one EndBusy the count is 1 and the state is still busy. Only the last call returns to idle.
void EndBusy()
{
    --Count;
    if (Count <= 0) {
        // A surplus call, such as one after EndAllBusy, must not leave a negative count, or the
        // next BeginBusy would be ended too early.
        Count = 0;
        SetBusyState(bsIdle);
    }
}

// Sends a single idle event, from the EndBusy that reaches 0, and none if nothing was outstanding.
void EndAllBusy()
{
    while (Count > 0)
        EndBusy();
}

// Changes the state without touching the count. Busy replaces background but not the reverse, and
// a kind other than these two means idle. Idle is sent each time, the others only on a change.
void SetBusyState(int kind)
{
    if (kind == bsBusy) {
        if (State == bsBusy)
            return;
        State = bsBusy;
    } else if (kind == bsBackground) {
        if (State != bsIdle)
            return;
        State = bsBackground;
    } else {
        State = bsIdle;
    }
    SendBusyState(State);
}

void SendBusyState(int state)
{
    // Without a main form the event is dropped, but State keeps the new value for BusyState.
    // sendEvent returns after delivery, so the event can live on the stack.
    if (QWidget* mainForm = QvApp::MainForm()) {
        TBusyStateEvent event(state);
        QCoreApplication::sendEvent(mainForm, &event);
    }
}

int BusyCount()
{
    return Count;
}

int BusyState()
{
    return State;
}

// The ampersand marks the shortcut letter. kind is used as an index without a check and must lie
// between mbYes and mbClose.
QString StandardButtonCaption(TMsgDlgBtn kind)
{
    static const char* const captions[12] = {"&Yes",       "&No",         "OK",      "Cancel",
                                             "&Abort",     "&Retry",      "&Ignore", "&All",
                                             "N&o to All", "Yes to &All", "&Help",   "&Close"};
    return QString::fromLatin1(captions[kind]);
}

int ButtonModalResult(TMsgDlgBtn kind)
{
    static const int results[12] = {mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                    mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrHelp,  mrClose};
    return results[kind];
}

// The reverse of ButtonModalResult, found by trying each kind. Help is left out as it never ends a
// box. On false, kind is left unset, so the caller must test the answer before using it.
bool ModalResultToButtonKind(int modalResult, TMsgDlgBtn& kind)
{
    for (int k = mbYes; k <= mbClose; ++k) {
        if (k != mbHelp && ButtonModalResult(TMsgDlgBtn(k)) == modalResult) {
            kind = TMsgDlgBtn(k);
            return true;
        }
    }
    return false;
}

// Splits at the bar: "A|B" gives title A and text B. Without a bar the whole text is returned
// under an empty title, and of "A|B|C" only A and B are used.
TSplitText SplitTitleText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() < 2)
        return {QString(), text};
    return {parts[0], parts[1]};
}

// An empty runner brings back the normal exec.
void SetTaskDialogRunner(TTaskDialogRunner runner)
{
    Runner() = std::move(runner);
}

int DoTaskMsgDlg(const TTaskMsgDlgParams& params, bool* verificationChecked)
{
    // The application must not look busy while it waits for an answer. The count drops to 0 for
    // good, so a caller's own later EndBusy finds nothing left and is absorbed by the clamp there.
    EndAllBusy();
    // Worked on as a copy, because the Help button is added below. A context of 0 or the -1 of
    // DetailsMsg adds none.
    TTaskMsgDlgParams p = params;
    if (p.HelpContext > 0)
        p.Buttons |= MsgBtn(mbHelp);
    static const char* const typeCaptions[] = {"Warning", "Error", "Information", "Confirm"};
    // Three steps, the later winning: the product's caption, the type's word unless the type is
    // mtCustom, then the caller's caption if it is not blank. mtCustom has to skip the table,
    // which holds only the four other types.
    QString caption = ProductMsgCaption(false);
    if (p.Type != mtCustom)
        caption = QString::fromLatin1(typeCaptions[p.Type]);
    if (!IsBlank(p.Caption))
        caption = p.Caption;

    TTaskDialog dialog(p, (p.CommonButtons & tcbCancel) != 0);
    dialog.setWindowTitle(caption);
    // Held as a copy, so it stays valid even if the running runner installs another one.
    const TTaskDialogRunner runner = Runner();
    if (runner) {
        // exec shows the dialog by itself, but a runner gets it already shown, with the focus on
        // the default button if there is one.
        dialog.show();
        if (QPushButton* button = dialog.DefaultButton())
            button->setFocus();
    }
    const int result = runner ? runner(dialog) : dialog.exec();
    // Read before the dialog goes out of scope, and reported whichever button closed the box.
    if (verificationChecked)
        *verificationChecked = dialog.Verified();
    return result;
}

// The empty caption makes DoTaskMsgDlg use the word for the type, here "Error"; the warning and
// information variants work the same way.
int ErrorMsg(const QString& text)
{
    return ShowSplit(mtError, text, QString());
}

int ErrorMsgCaption(const QString& text, const QString& caption)
{
    return ShowSplit(mtError, text, caption);
}

int WarningMsg(const QString& text)
{
    return ShowSplit(mtWarning, text, QString());
}

int WarningMsgCaption(const QString& text, const QString& caption)
{
    return ShowSplit(mtWarning, text, caption);
}

int InfoMsg(const QString& text)
{
    return ShowSplit(mtInformation, text, QString());
}

int InfoMsgCaption(const QString& text, const QString& caption)
{
    return ShowSplit(mtInformation, text, caption);
}

int SplitTitleMsg(TMsgDlgType type, const QString& text, const QString& caption)
{
    return ShowSplit(type, text, caption);
}

// As mtCustom the box has no icon and carries the product's caption. The text is not split at a
// bar, and a positive helpContext adds the Help button.
int ShowMsg(const QString& text, int helpContext)
{
    return Show(mtCustom, text, QString(), MsgBtn(mbClose), mrClose, QString(), helpContext);
}

// Yes is the default here, while WarningQuestionMsg defaults to No, so Enter agrees to a question
// but declines a warning. If the buttons lack the default's kind, none is marked.
int ConfirmMsg(const QString& text, TMsgDlgButtons buttons, const QString& title,
               const QString& caption)
{
    return Show(mtConfirmation, text, caption, buttons, mrYes, title);
}

// Differs from ConfirmMsg only in its parameters: the title comes first. All are strings, so a
// mixed-up order still compiles.
int ConfirmTitleMsg(const QString& title, const QString& text, const QString& caption,
                    TMsgDlgButtons buttons)
{
    return Show(mtConfirmation, text, caption, buttons, mrYes, title);
}

int WarningQuestionMsg(const QString& text, TMsgDlgButtons buttons, const QString& title,
                       const QString& caption)
{
    return Show(mtWarning, text, caption, buttons, mrNo, title);
}

int WarningQuestionMsgDefault(const QString& title, const QString& text, const QString& caption,
                              TMsgDlgButtons buttons, int defaultResult)
{
    return Show(mtWarning, text, caption, buttons, defaultResult, title);
}

// Save answers mrYes, Don't Save mrNo, and the added Cancel button mrCancel, which is also the
// answer to Escape.
int SaveChangesMsg(const QString& title, const QString& text, const QString& caption,
                   int defaultResult)
{
    return YesNoWithCaptions(mtWarning, title, text, caption, defaultResult,
                             QStringLiteral("&Save"), QStringLiteral("Do&n't Save"),
                             MsgBtn(mbCancel));
}

// There is no Cancel button here, so Escape answers mrNo and nothing is to be deleted.
int DeleteMsg(const QString& title, const QString& text, const QString& caption, int defaultResult)
{
    return YesNoWithCaptions(mtWarning, title, text, caption, defaultResult,
                             QStringLiteral("&Delete"), QStringLiteral("Do&n't Delete"));
}

int CloseMsg(const QString& title, const QString& text, const QString& caption, int defaultResult)
{
    return CloseMsgType(title, text, caption, defaultResult, mtWarning);
}

int CloseMsgType(const QString& title, const QString& text, const QString& caption,
                 int defaultResult, TMsgDlgType type)
{
    return YesNoWithCaptions(type, title, text, caption, defaultResult, QStringLiteral("&Close"),
                             QStringLiteral("Do&n't Close"));
}

// The button labelled Cancel is the Yes button: mrYes means go on with cancelling, while Escape
// and Don't Cancel answer mrNo. mrCancel is not an answer of this box.
int CancelMsg(const QString& title, const QString& text, const QString& caption, int defaultResult)
{
    return YesNoWithCaptions(mtWarning, title, text, caption, defaultResult,
                             QStringLiteral("Cancel"), QStringLiteral("Do&n't Cancel"));
}

// Offers Close as its single answer, so Escape gives mrClose too. Empty details leave out the
// folding part altogether.
int DetailsMsg(TMsgDlgType type, const QString& text, const QString& caption,
               const THyperlinkClicked& onLink, bool linksEnabled, const QString& details,
               const QString& detailsCaption, const QString& title)
{
    TTaskMsgDlgParams p;
    p.Type = type;
    p.Text = text;
    p.Caption = caption;
    p.OnHyperlinkClicked = onLink;
    p.LinksEnabled = linksEnabled;
    p.Details = details;
    p.DetailsCaption = detailsCaption;
    p.Title = title;
    p.Buttons = MsgBtn(mbClose);
    p.DefaultResult = mrClose;
    p.HelpContext = -1;
    return DoTaskMsgDlg(p);
}

// The empty handler and the false switch links off, so the text is shown as plain text, tags
// included.
int TechnicalMsg(const QString& text, const QString& details, const QString& caption,
                 TMsgDlgType type)
{
    return DetailsMsg(type, text, caption, {}, false, details, QStringLiteral("Technical"),
                      QString());
}

int TechnicalTitleMsg(const QString& text, const QString& title, const QString& details,
                      TMsgDlgType type, const QString& caption)
{
    return DetailsMsg(type, text, caption, {}, false, details, QStringLiteral("Technical"), title);
}

// Relabels at most one button, the one whose modal result is customCaptionResult.
int TaskMsgDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
               const QString& details, const QString& detailsCaption, const QString& title,
               const QString& caption, const QString& customCaption, int customCaptionResult,
               int helpContext)
{
    TTaskMsgDlgParams p;
    p.Text = text;
    p.Type = type;
    p.Buttons = buttons;
    p.Details = details;
    p.DetailsCaption = detailsCaption;
    p.Title = title;
    p.Caption = caption;
    p.HelpContext = helpContext;
    TMsgDlgBtn kind;
    // A result that belongs to no button, or to Help, leaves the captions standard; so does an
    // empty customCaption, which the dialog ignores.
    if (ModalResultToButtonKind(customCaptionResult, kind))
        p.CustomCaptions[kind] = customCaption;
    return DoTaskMsgDlg(p);
}

// The one function here that passes on common buttons and command links. With tcbCancel among the
// common buttons, Escape answers mrCancel.
int TaskMsgDlgCaptions(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                       TTaskDialogCommonButtons commonButtons, bool commandLinks,
                       const QString& details, const QString& detailsCaption, const QString& title,
                       const QString& caption, const TMsgDlgCaptions& customCaptions,
                       int helpContext, int defaultResult)
{
    TTaskMsgDlgParams p;
    p.Text = text;
    p.Type = type;
    p.Buttons = buttons;
    p.CommonButtons = commonButtons;
    p.CommandLinks = commandLinks;
    p.Details = details;
    p.DetailsCaption = detailsCaption;
    p.Title = title;
    p.Caption = caption;
    p.CustomCaptions = customCaptions;
    p.HelpContext = helpContext;
    p.DefaultResult = defaultResult;
    return DoTaskMsgDlg(p);
}

// linksEnabled turns the text into rich text, so literal < and & in it must then be escaped by the
// caller. onLink is ignored while it is false.
int TaskMsgDlgLinks(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                    const THyperlinkClicked& onLink, bool linksEnabled, const QString& title,
                    const QString& caption, const TMsgDlgCaptions& customCaptions, int helpContext,
                    int defaultResult)
{
    TTaskMsgDlgParams p;
    p.Text = text;
    p.Type = type;
    p.Buttons = buttons;
    p.OnHyperlinkClicked = onLink;
    p.LinksEnabled = linksEnabled;
    p.Title = title;
    p.Caption = caption;
    p.CustomCaptions = customCaptions;
    p.HelpContext = helpContext;
    p.DefaultResult = defaultResult;
    return DoTaskMsgDlg(p);
}
