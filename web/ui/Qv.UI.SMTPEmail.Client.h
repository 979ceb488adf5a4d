#pragma once

// The family's own compose-and-send window for accounts the program sends through itself (an
// SMTP server or a provider's web API): the address lines, the attached files, the body, the
// progress of a send and the log of mail activity. The same window serves a batch of mails, one
// at a time, with "Skip" and "Cancel" in confirmation mode.

#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/reports/MvEmailI.h"
#include "web/mail/Qv.Email.Types.h"
#include "web/mail/Qv.Service.SMTPEmail.Log.h"
#include "web/mail/Qv.Web.Interfaces.h"
#include "web/ui/Qv.UI.SMTPEmail.Contacts.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class IEmailMessage;
class IQvCopyFile;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class TSMTPEmailAcct;

enum TMessageFormMode { mfmNormal, mfmConfirmation };
enum TMessageFormState { mfsNone, mfsEnabled, mfsSending, mfsSent };

// The icon of an attached file by its extension, compared as written; 0 a plain document.
int AttachmentIconIndex(const QString& aFileName);
// Whether the file lies on a drive of another machine (NFS, SMB, FUSE).
bool IsOnNetworkDrive(const QString& aPath);

class TfrmSendSMTPMail : public TfrmMvStayOnTop, public IMvEmailAddresses
{
    Q_OBJECT
public:
    explicit TfrmSendSMTPMail(QWidget* aParent = nullptr);
    ~TfrmSendSMTPMail() override;

    // Keeps a copy of the account.
    void SetEmailAccount(const TSMTPEmailAcct* aValue);
    const TSMTPEmailAcct* EmailAccount() const { return FEmailAcct.get(); }
    void SetOAuth2(IMvOAuth2Ptr aValue) { FOAuth2 = std::move(aValue); }
    TEmailSendMethod SendMethod() const { return FSendMethod; }
    void SetSendMethod(TEmailSendMethod aValue) { FSendMethod = aValue; }
    QString FromAddress() const;
    void SetFromAddress(const QString& aValue);
    QString FromLine() const;

    void SetEmailTo(const QString& aValue) override;
    QString GetEmailTo() const override;
    QString GetEmailCc() const override;
    void SetEmailCc(const QString& aValue) override;
    QString GetEmailBcc() const override;
    void SetEmailBcc(const QString& aValue) override;
    QString Subject() const;
    void SetSubject(const QString& aValue);
    QString Body() const;

    bool AutoCloseAfterSend() const { return FAutoClose; }
    void SetAutoCloseAfterSend(bool aValue) { FAutoClose = aValue; }
    void AddToAddress(const QString& aEmailTo);
    void AddBodyTextLine(const QString& aStr, bool aClearBeforeAdd);
    bool AddFileAttachment(const QString& aFilePath);
    void ClearAttachments();
    QStringList AttPathNames();
    void SetAttPathNames(const QStringList& aValue);
    // The paths of the rows and their icons, in row order.
    QList<int> AttachmentIcons() const;

    int ShowModal();
    int ShowModalConfirmation(const QString& aConfirmationMsg);
    int ShowModalConfirmationPlus(const QString& aConfirmationMsg);
    // Sends what the fields hold without showing the window: 1 sent, 2 failed, 0 refused
    // addresses.
    int SendMessage();

    void SetDialogSize(uint16_t aHeight, uint16_t aWidth);
    uint16_t DialogHeight() const { return FDialogHeight; }
    uint16_t DialogWidth() const { return FDialogWidth; }
    bool FixedPitchMessageFont() const;
    void SetFixedPitchMessageFont(bool aValue);
    bool MonospaceBody() const { return FMonospaceBody; }
    void SetMonospaceBody(bool aValue) { FMonospaceBody = aValue; }
    bool ShowContacts() const { return FShowContacts; }
    void SetShowContacts(bool aValue);
    void SetShowBccToReplyAddress(bool aValue);
    bool LogReplyAddress() const { return FLogReplyAddressInsteadOfFromAddress; }
    void SetLogReplyAddress(bool aValue) { FLogReplyAddressInsteadOfFromAddress = aValue; }
    double MaxAttachmentFileSize() const { return FMaxAttachmentFileSize; }
    void SetMaxAttachmentFileSize(double aValue) { FMaxAttachmentFileSize = aValue; }
    QString LogFilename() const { return FLogFilename; }
    void SetLogFilename(const QString& aValue) { FLogFilename = aValue; }

    void SetContactsEdit(TPositionProc aValue) { FContactsEdit = std::move(aValue); }
    void SetContactsLoad(TListItemsProc aValue) { FContactsLoad = std::move(aValue); }
    void SetLogSentItem(TEmailMsgProc aValue) { FLogSentItem = std::move(aValue); }
    void SetViewSentItems(std::function<void()> aValue) { FViewSentItems = std::move(aValue); }
    // The connect time-out of the SMTP sender, in milliseconds.
    void SetConnectTimeout(int aValue) { FConnectTimeout = aValue; }

    TMessageFormMode FormMode() const { return FFormMode; }
    TMessageFormState FormState() const { return FMessageFormState; }
    bool Error() const { return FError; }
    // "Attach File" once the user picked the file: the size limits, then the attachment.
    void AttachChosenFile(const QString& aFilePath);
    // "&Send", with the Bcc to the sender when its box is ticked.
    void SendFromWindow();
    // "Close" (Esc), "Skip", "Cancel", "Contacts".
    void CloseAction();
    void SkipAction();
    void CancelAction();
    void ContactsAction(QWidget* aBelow = nullptr);
    QStringList SentMailLog() const;
    QStringList ActivityLog() const;
    // The balloon over the attachments saying how to view one; shown once in the window's life.
    bool BalloonHintVisible() const;
    bool BalloonHintShown() const { return FBalloonHintShown; }

protected:
    void showEvent(QShowEvent* aEvent) override;
    void keyPressEvent(QKeyEvent* aEvent) override;
    void changeEvent(QEvent* aEvent) override;
    void moveEvent(QMoveEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void FormBaseAfterMonitorDpiChanged(int aOldDPI, int aNewDPI) override;

private:
    int Send(bool aBccToSender);
    int SendSMTP(bool aBccToSender);
    int SendAPI(bool aBccToSender);
    QString BodyText() const;
    QString BccText(bool aBccToSender) const;
    void SetState(TMessageFormState aState);
    void SetMode(TMessageFormMode aMode);
    void SetConfirmation(const QString& aMessage);
    void ResetMessage();
    void RefreshFromLine();
    void ShowStatus(const QString& aText);
    void SetBccRowVisible(bool aVisible);
    void SizeToolbar();
    void BuildBalloonHint();
    void HideBalloonHint();
    void ToggleActivity();
    // The width the activity panel and its splitter take, scaled.
    int ActivityRoom() const;
    void BuildControls();
    void AddSentMailLines(const QStringList& aLines);

    double FMaxAttachmentFileSize = 12.0;
    bool FAllowAttachmentWarning = true;
    TMessageFormMode FFormMode = mfmNormal;
    bool FAutoClose = false;
    int64_t FSendBytes = 0;
    std::unique_ptr<TSMTPEmailAcct> FEmailAcct;
    QString FDoneMessage;
    QString FDoneAPIMessage;
    QString FDoneAPIErrorMessage;
    bool FError = false;
    TMessageFormState FMessageFormState = mfsNone;
    bool FShowContacts = true;
    bool FLogReplyAddressInsteadOfFromAddress = false;
    TPositionProc FContactsEdit;
    TListItemsProc FContactsLoad;
    TEmailMsgProc FLogSentItem;
    std::function<void()> FViewSentItems;
    QStringList FAttPathNames;
    QString FLogFilename;
    IMvOAuth2Ptr FOAuth2;
    TEmailSendMethod FSendMethod = esmUndefined;
    std::shared_ptr<IEmailMessage> FAPIEmailMessage;
    std::shared_ptr<IQvCopyFile> FTempFileCopy;
    bool FMonospaceBody = false;
    uint16_t FDialogWidth = 0;
    uint16_t FDialogHeight = 0;
    int FConnectTimeout = 60000;
    bool FBalloonHintShown = false;

    QWidget* pnlToolbar = nullptr;
    QToolBar* tbActions = nullptr;
    QAction* actSend = nullptr;
    QAction* actNew = nullptr;
    QAction* actContacts = nullptr;
    QAction* actAttach = nullptr;
    QAction* actSentItems = nullptr;
    QAction* actSkip = nullptr;
    QAction* actCancel = nullptr;
    QAction* actClose = nullptr;
    QAction* sepAttach = nullptr;
    QAction* sepNew = nullptr;
    QAction* sepSkip = nullptr;
    QAction* sepClose = nullptr;
    QLabel* lblActivity = nullptr;
    QLabel* lblConfirmation = nullptr;
    QSplitter* splActivity = nullptr;
    QWidget* pnlMessage = nullptr;
    QWidget* pnlActivity = nullptr;
    QPlainTextEdit* memSentMail = nullptr;
    QPlainTextEdit* memStatus = nullptr;
    QStatusBar* sbStatus = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* pbProgress = nullptr;
    QToolButton* btnTo = nullptr;
    QToolButton* btnCc = nullptr;
    QToolButton* btnBcc = nullptr;
    QLineEdit* edtTo = nullptr;
    QLineEdit* edtCc = nullptr;
    QLineEdit* edtBcc = nullptr;
    QLabel* lblBcc = nullptr;
    QLineEdit* edtSubject = nullptr;
    QLineEdit* edtFrom = nullptr;
    QCheckBox* chkBccToSender = nullptr;
    QWidget* pnlAttached = nullptr;
    QListWidget* lvAttached = nullptr;
    QPlainTextEdit* memBody = nullptr;
    QFrame* bhAttached = nullptr;
    QTimer* tmrBalloonShow = nullptr;
    QTimer* tmrBalloonHide = nullptr;
};
