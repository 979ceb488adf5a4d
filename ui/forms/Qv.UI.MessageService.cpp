/*
 * Carries the message service's calls to the user interface's message boxes and turns the answers
 * back into plain values. Notices are forwarded to global functions of the same name. Questions
 * fill a parameter record, run the task dialog and map its result code to a bool or a button
 * index. Text input goes through Qt's own input dialog instead.
 */
#include "ui/forms/Qv.UI.MessageService.h"

#include "core/base/MvString.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QInputDialog>
#include <QLineEdit>

namespace {

// Warning leaves the switch by break, so a value outside the enumerators ends as a warning too.
TMsgDlgType DialogType(TQvMsgType type)
{
    switch (type) {
    case TQvMsgType::mtError:
        return mtError;
    case TQvMsgType::mtInformation:
        return mtInformation;
    case TQvMsgType::mtWarning:
        break;
    }
    return mtWarning;
}

} // namespace

// The leading :: in this and the following forwarders is needed: an unqualified name would find
// the member itself first, and here that would recurse without end.
void TQvUIMessageService::EndAllBusy()
{
    ::EndAllBusy();
}

void TQvUIMessageService::ProductTechnicalMsg(const QString& title, const QString& message,
                                              const QString& details, const QString& caption,
                                              TQvMsgType type)
{
    ::ProductTechnicalMsg(DialogType(type), title, message, details, caption);
}

void TQvUIMessageService::ProductWarningMsg(const QString& title, const QString& message,
                                            const QString& details, const QString& detailsCaption)
{
    ::ProductWarningMsg(title, message, {}, false, details, detailsCaption);
}

void TQvUIMessageService::ProductWarningLinkMsg(const QString& title, const QString& message)
{
    ::ProductWarningLinkMsg(title, message);
}

void TQvUIMessageService::ProductInfoMsgEx(const QString& title, const QString& message)
{
    ::ProductInfoMsgEx(title, message);
}

void TQvUIMessageService::ShowMessage(const QString& text)
{
    TTaskMsgDlgParams p;
    p.Text = text;
    p.Buttons = MsgBtn(mbOK);
    p.DefaultResult = mrOk;
    DoTaskMsgDlg(p);
}

bool TQvUIMessageService::YesNoQuestion(const QString& title, const QString& message,
                                        const QString& caption, TQvMsgType type, bool defaultYes)
{
    // Serves twice: as the dialog's default button and as the answer when no box was shown.
    const int defaultResult = defaultYes ? mrYes : mrNo;
    TTaskMsgDlgParams p;
    p.Type = DialogType(type);
    p.Title = title;
    p.Text = message;
    p.Caption = IsBlank(caption) ? ProductMsgCaption(false) : caption;
    p.Buttons = mbYesNo;
    p.DefaultResult = defaultResult;
    const int answer = DoTaskMsgDlg(p);
    // A box that was never shown answers nothing: the question keeps its default.
    return (answer == mrNone ? defaultResult : answer) == mrYes;
}

// Gives the index of the chosen button, 0 or 1, or -1 when none of them was chosen. The result
// codes are tied to the order in kinds: mrYes is the first button, mrNo the second.
int TQvUIMessageService::CommandQuestion(const QString& caption, const QString& title,
                                         const QString& text,
                                         const QList<TQvCommandButton>& buttons, bool withCancel,
                                         TQvMsgType type)
{
    // The buttons stand in the places of Yes and No, so that Esc answers No where there is no
    // Cancel, as the desktop's boxes do.
    static const TMsgDlgBtn kinds[] = {mbYes, mbNo};
    TTaskMsgDlgParams p;
    p.Type = DialogType(type);
    p.Title = title;
    p.Text = text;
    p.Caption = IsBlank(caption) ? ProductMsgCaption(false) : caption;
    p.CommandLinks = true;
    p.LinksEnabled = true;
    p.CommonButtons = withCancel ? tcbCancel : 0;
    // kinds has two places, so entries after the second get no button. Caption and note are stored
    // under the same kind as the button, which is how they stay matched.
    for (int i = 0; i < buttons.size() && i < 2; ++i) {
        p.Buttons |= MsgBtn(kinds[i]);
        p.CustomCaptions[kinds[i]] = buttons[i].Caption;
        p.Hints[kinds[i]] = buttons[i].Note;
    }
    switch (DoTaskMsgDlg(p)) {
    case mrYes:
        return 0;
    case mrNo:
        // With a single button there is no second choice to report, so No counts as cancelled;
        // index 1 would lie past the caller's list.
        return buttons.size() > 1 ? 1 : -1;
    default:
        return -1;
    }
}

void TQvUIMessageService::RegisterAsMessageService()
{
    TQvMessageService::Register(std::make_shared<TQvUIMessageService>());
}

// The current value of aValue is offered for editing and is replaced only on acceptance. After a
// cancel the caller still has the old text; an accepted empty text does overwrite it and returns
// true, so the result must be tested, not the text.
bool TQvUIMessageService::InputQuery(const QString& caption, const QString& prompt, QString& aValue)
{
    // Busy states are ended before the modal dialog starts to wait for the user.
    EndAllBusy();
    bool ok = false;
    const QString text =
        QInputDialog::getText(nullptr, caption, prompt, QLineEdit::Normal, aValue, &ok);
    if (ok)
        aValue = text;
    return ok;
}
