#pragma once

// The base of the family's dialogs, and the message boxes under the product's caption.

#include "ui/forms/Mv.UI.FormBase.h"
#include "ui/forms/MvMsgBox.h"

// A dialog that, when it has no owner, is owned by the window that is active when it is shown,
// so that it stays above that window rather than falling behind the main window.
class TfrmMvStayOnTop : public TMvFormBase
{
    Q_OBJECT
public:
    explicit TfrmMvStayOnTop(QWidget* parent = nullptr);

    void setVisible(bool visible) override;

    // "Do you want to save the changes?": 6 Save (the default), 7 Don't Save, 2 Cancel.
    int AskSaveChanges() const;
};

// The application's title when the program has one; otherwise "Quorvel", with the active
// module's name after a blank when asked for.
QString ProductMsgCaption(bool WithModuleName);

int ProductSaveChangesMsg(const QString& title, const QString& text, int defaultResult,
                          bool withModuleName = false);
int ProductDeleteMsg(const QString& text, int defaultResult, bool withModuleName = false);
int ProductCloseMsg(const QString& title, const QString& text, int defaultResult,
                    bool withModuleName = false);
int ProductCancelMsg(const QString& title, const QString& text, int defaultResult,
                     bool withModuleName = false);
int ProductInfoMsg(const QString& text, const QString& details = QString(),
                   const QString& detailsCaption = QString(), bool withModuleName = false);
int ProductInfoTitleMsg(const QString& title, const QString& details = QString(),
                        const QString& detailsCaption = QString(), bool withModuleName = false);
int ProductInfoMsgEx(const QString& title, const QString& text,
                     const THyperlinkClicked& onLink = {}, bool linksEnabled = false,
                     const QString& details = QString(), const QString& detailsCaption = QString(),
                     bool withModuleName = false);
int ProductInfoCheckMsg(const QString& text, const QString& title, const QString& verificationText,
                        bool& checked, bool withModuleName = false);
int ProductConfirmDetailsMsg(const QString& text, const QString& details,
                             const QString& detailsCaption, bool withModuleName = false);
int ProductConfirmDetailsTitleMsg(const QString& title, const QString& text, const QString& details,
                                  const QString& detailsCaption, bool withModuleName = false);
int ProductWarningLinkMsg(const QString& title, const QString& text,
                          const THyperlinkClicked& onLink = {}, bool linksEnabled = false,
                          bool withModuleName = false);
int ProductWarningMsg(const QString& title, const QString& text,
                      const THyperlinkClicked& onLink = {}, bool linksEnabled = false,
                      const QString& details = QString(), const QString& detailsCaption = QString(),
                      bool withModuleName = false);
int ProductWarningQuestionMsg(const QString& title, const QString& text, TMsgDlgButtons buttons,
                              int defaultResult, bool withModuleName = false);
int ProductConfirmMsg(const QString& text, TMsgDlgButtons buttons, bool withModuleName = false);
int ProductYesNoMsg(TMsgDlgType type, const QString& title, const QString& text,
                    const QString& yesCaption, const QString& noCaption, int defaultResult,
                    const QString& details = QString(), const QString& detailsCaption = QString(),
                    bool withModuleName = false);
int ProductErrorLinkMsg(const QString& title, const QString& text,
                        const THyperlinkClicked& onLink = {}, bool linksEnabled = false,
                        bool withModuleName = false);
int ProductErrorDetailsMsg(const QString& title, const QString& text,
                           const THyperlinkClicked& onLink, bool linksEnabled,
                           const QString& details, const QString& detailsCaption,
                           bool withModuleName = false);
// The product caption only when the given caption is blank.
int ProductLinkMsg(TMsgDlgType type, const QString& title, const QString& text, int helpContext,
                   const THyperlinkClicked& onLink, bool linksEnabled, const QString& closeCaption,
                   const QString& caption, bool withModuleName = false);
int ProductTechnicalMsg(TMsgDlgType type, const QString& title, const QString& text,
                        const QString& details, const QString& caption,
                        bool withModuleName = false);
int ProductYesNoLinksMsg(TMsgDlgType type, const QString& title, const QString& text,
                         const QString& yesCaption, const QString& noCaption,
                         const QString& yesHint, const QString& noHint, bool addCancel,
                         int defaultResult = mrYes, int helpContext = 0,
                         bool withModuleName = false);
int InfoDetailsMsg(const QString& title, const QString& caption, const QString& details,
                   const QString& detailsCaption);
