#include "ui/forms/MvStayOnTopFormH.h"

#include "core/base/MvString.h"
#include "core/options/QvProductNames.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QApplication>

TfrmMvStayOnTop::TfrmMvStayOnTop(QWidget* parent)
    : TMvFormBase(parent)
{}

void TfrmMvStayOnTop::setVisible(bool visible)
{
    if (visible && !parentWidget()) {
        QWidget* active = QApplication::activeWindow();
        if (active && active != this)
            setParent(active, windowFlags() | Qt::Dialog);
    }
    TMvFormBase::setVisible(visible);
}

int TfrmMvStayOnTop::AskSaveChanges() const
{
    return ProductSaveChangesMsg(QStringLiteral("Do you want to save the changes?"), QString(),
                                 mrYes, true);
}

QString ProductMsgCaption(bool WithModuleName)
{
    // A program that has a title speaks under it alone: one program, one name over its boxes,
    // whichever of them asked for the module's name.
    if (QString title = QvApp::Title(); !title.isEmpty())
        return title;
    QString caption = GetSuiteName();
    if (WithModuleName)
        caption +=
            QLatin1Char(' ') + TQvProductNameProvider(&TQvProductNameProvider::DefaultActiveModule)
                                   .ActiveModuleName(0);
    return caption;
}

namespace {

QString CaptionOr(const QString& caption, bool withModuleName)
{
    return IsBlank(caption) ? ProductMsgCaption(withModuleName) : caption;
}

} // namespace

int ProductSaveChangesMsg(const QString& title, const QString& text, int defaultResult,
                          bool withModuleName)
{
    return SaveChangesMsg(title, text, ProductMsgCaption(withModuleName), defaultResult);
}

int ProductDeleteMsg(const QString& text, int defaultResult, bool withModuleName)
{
    return DeleteMsg(QString(), text, ProductMsgCaption(withModuleName), defaultResult);
}

int ProductCloseMsg(const QString& title, const QString& text, int defaultResult,
                    bool withModuleName)
{
    return CloseMsg(title, text, ProductMsgCaption(withModuleName), defaultResult);
}

int ProductCancelMsg(const QString& title, const QString& text, int defaultResult,
                     bool withModuleName)
{
    return CancelMsg(title, text, ProductMsgCaption(withModuleName), defaultResult);
}

int ProductInfoMsg(const QString& text, const QString& details, const QString& detailsCaption,
                   bool withModuleName)
{
    return DetailsMsg(mtInformation, text, ProductMsgCaption(withModuleName), {}, false, details,
                      detailsCaption, QString());
}

int ProductInfoTitleMsg(const QString& title, const QString& details, const QString& detailsCaption,
                        bool withModuleName)
{
    return DetailsMsg(mtInformation, QString(), ProductMsgCaption(withModuleName), {}, false,
                      details, detailsCaption, title);
}

int ProductInfoMsgEx(const QString& title, const QString& text, const THyperlinkClicked& onLink,
                     bool linksEnabled, const QString& details, const QString& detailsCaption,
                     bool withModuleName)
{
    return DetailsMsg(mtInformation, text, ProductMsgCaption(withModuleName), onLink, linksEnabled,
                      details, detailsCaption, title);
}

int ProductInfoCheckMsg(const QString& text, const QString& title, const QString& verificationText,
                        bool& checked, bool withModuleName)
{
    TTaskMsgDlgParams p;
    p.Type = mtInformation;
    p.Text = text;
    p.Title = title;
    p.Caption = ProductMsgCaption(withModuleName);
    p.Buttons = MsgBtn(mbClose);
    p.DefaultResult = mrClose;
    p.VerificationText = verificationText;
    return DoTaskMsgDlg(p, &checked);
}

int ProductConfirmDetailsMsg(const QString& text, const QString& details,
                             const QString& detailsCaption, bool withModuleName)
{
    return DetailsMsg(mtConfirmation, text, ProductMsgCaption(withModuleName), {}, false, details,
                      detailsCaption, QString());
}

int ProductConfirmDetailsTitleMsg(const QString& title, const QString& text, const QString& details,
                                  const QString& detailsCaption, bool withModuleName)
{
    return DetailsMsg(mtConfirmation, text, ProductMsgCaption(withModuleName), {}, false, details,
                      detailsCaption, title);
}

int ProductWarningLinkMsg(const QString& title, const QString& text,
                          const THyperlinkClicked& onLink, bool linksEnabled, bool withModuleName)
{
    return TaskMsgDlgLinks(text, mtWarning, MsgBtn(mbClose), onLink, linksEnabled, title,
                           ProductMsgCaption(withModuleName), {}, 0, mrClose);
}

int ProductWarningMsg(const QString& title, const QString& text, const THyperlinkClicked& onLink,
                      bool linksEnabled, const QString& details, const QString& detailsCaption,
                      bool withModuleName)
{
    return DetailsMsg(mtWarning, text, ProductMsgCaption(withModuleName), onLink, linksEnabled,
                      details, detailsCaption, title);
}

int ProductWarningQuestionMsg(const QString& title, const QString& text, TMsgDlgButtons buttons,
                              int defaultResult, bool withModuleName)
{
    return WarningQuestionMsgDefault(title, text, ProductMsgCaption(withModuleName), buttons,
                                     defaultResult);
}

int ProductConfirmMsg(const QString& text, TMsgDlgButtons buttons, bool withModuleName)
{
    return ConfirmMsg(text, buttons, QString(), ProductMsgCaption(withModuleName));
}

int ProductYesNoMsg(TMsgDlgType type, const QString& title, const QString& text,
                    const QString& yesCaption, const QString& noCaption, int defaultResult,
                    const QString& details, const QString& detailsCaption, bool withModuleName)
{
    TMsgDlgCaptions captions;
    captions[mbYes] = yesCaption;
    captions[mbNo] = noCaption;
    return TaskMsgDlgCaptions(text, type, mbYesNo, 0, false, details, detailsCaption, title,
                              ProductMsgCaption(withModuleName), captions, 0, defaultResult);
}

int ProductErrorLinkMsg(const QString& title, const QString& text, const THyperlinkClicked& onLink,
                        bool linksEnabled, bool withModuleName)
{
    return TaskMsgDlgLinks(text, mtError, MsgBtn(mbClose), onLink, linksEnabled, title,
                           ProductMsgCaption(withModuleName), {}, 0, mrClose);
}

int ProductErrorDetailsMsg(const QString& title, const QString& text,
                           const THyperlinkClicked& onLink, bool linksEnabled,
                           const QString& details, const QString& detailsCaption,
                           bool withModuleName)
{
    return DetailsMsg(mtError, text, ProductMsgCaption(withModuleName), onLink, linksEnabled,
                      details, detailsCaption, title);
}

int ProductLinkMsg(TMsgDlgType type, const QString& title, const QString& text, int helpContext,
                   const THyperlinkClicked& onLink, bool linksEnabled, const QString& closeCaption,
                   const QString& caption, bool withModuleName)
{
    TMsgDlgCaptions captions;
    captions[mbClose] = closeCaption;
    return TaskMsgDlgLinks(text, type, MsgBtn(mbClose), onLink, linksEnabled, title,
                           CaptionOr(caption, withModuleName), captions, helpContext, mrClose);
}

int ProductTechnicalMsg(TMsgDlgType type, const QString& title, const QString& text,
                        const QString& details, const QString& caption, bool withModuleName)
{
    return DetailsMsg(type, text, CaptionOr(caption, withModuleName), {}, false, details,
                      QStringLiteral("Technical"), title);
}

int ProductYesNoLinksMsg(TMsgDlgType type, const QString& title, const QString& text,
                         const QString& yesCaption, const QString& noCaption,
                         const QString& yesHint, const QString& noHint, bool addCancel,
                         int defaultResult, int helpContext, bool withModuleName)
{
    TTaskMsgDlgParams p;
    p.Type = type;
    p.Title = title;
    p.Text = text;
    p.Caption = ProductMsgCaption(withModuleName);
    p.Buttons = mbYesNo;
    p.DefaultResult = defaultResult;
    p.HelpContext = helpContext;
    p.CustomCaptions[mbYes] = yesCaption;
    p.CustomCaptions[mbNo] = noCaption;
    p.Hints[mbYes] = yesHint;
    p.Hints[mbNo] = noHint;
    p.CommandLinks = true;
    if (addCancel)
        p.CommonButtons = tcbCancel;
    return DoTaskMsgDlg(p);
}

int InfoDetailsMsg(const QString& title, const QString& caption, const QString& details,
                   const QString& detailsCaption)
{
    return DetailsMsg(mtInformation, QString(), caption, {}, false, details, detailsCaption, title);
}
