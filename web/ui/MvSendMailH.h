/*
 * Declares the dialog that TMAPIMail creates, fills and then shows or sends. A message comes in
 * through the IMvEmail setters, a log-on opens the mail session, and ShowModal or SendMessage
 * gives the outcome as an integer. The log file, contact picker and layout are set through calls
 * outside IMvEmail. Because closing empties the message, a second showing has to be filled again
 * first.
 */
#pragma once

// The compose dialog for mail that goes through the user's own mail program. It drives one
// TMvSendMail and serves the mail interfaces, so that the desktop mail object can show it or
// send without showing it.

#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/reports/MvEmailI.h"
#include "web/mail/desktop/MvSendMailP.h"

#include <memory>

class IEmailContactsSelector;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QToolBar;

// The picture a listed attachment gets, by its extension.
int AttachmentImageIndex(const QString& aFileName);

// The QObject side has to stay the first base, since Qt's moc requires it. The class offers layout
// calls but does not derive from IMvEmailLayout, so a cast of the dialog to that interface gives
// null; TMAPIMail implements it and forwards.
class TfrmSendMail : public TfrmMvStayOnTop, public IMvEmail
{
    Q_OBJECT
public:
    explicit TfrmSendMail(QWidget* parent = nullptr);
    ~TfrmSendMail() override;

    // TMAPIMail calls this only while GetActive is false, with the configured client string and an
    // empty event. When it returns false the message is neither shown nor sent, and TMAPIMail
    // answers 3.
    bool Logon(const QString& aEmailClient, const TMvNotifyEvent& aOnMoreInformation);

    // IMvEmailAddresses: MAPI mail carries no Bcc.
    void SetEmailTo(const QString& Value) override;
    // Reads the dialog's own recipients. TMAPIMail::GetEmailTo answers from its own copy instead,
    // so it does not reflect an edit made here.
    QString GetEmailTo() const override;
    QString GetEmailCc() const override;
    void SetEmailCc(const QString& Value) override;
    QString GetEmailBcc() const override { return QString(); }
    void SetEmailBcc(const QString&) override {}

    bool GetActive() const override;
    void SetSubject(const QString& Value) override;
    QString GetSubject() const override { return fSubject; }
    QStringList GetAttPathNames() const override;
    // Adds every path; the attachments already listed stay.
    void SetAttPathNames(const QStringList& Value) override;
    bool GetAutoCloseAfterSend() const override { return fAutoCloseAfterSend; }
    void SetAutoCloseAfterSend(bool Value) override { fAutoCloseAfterSend = Value; }
    void AddBodyTextLine(const QString& aStr, bool aClearBeforeAdd) override;
    bool AddFileAttachment(const QString& AFileName) override;
    void ClearAttachments() override;
    void AddToAddress(const QString& AEmailTo) override;
    // Runs the dialog's own event loop and returns only after it closes. By then done() has
    // emptied the message, so read what is needed from it earlier.
    int ShowModal() override { return exec(); }
    int ShowModalConfirmation(const QString& AConfirmationMsg) override;
    int ShowModalConfirmationPlus(const QString& AConfirmationMsg) override;
    // 1 when the message went to the mail program, 2 otherwise.
    int SendMessage() override;

    bool MonospaceBody() const;
    void SetMonospaceBody(bool aValue);
    bool FixedPitchMessageFont() const;
    void SetFixedPitchMessageFont(bool aValue);
    QString LogFilename() const;
    void SetLogFilename(const QString& aValue);
    std::shared_ptr<IEmailContactsSelector> MvEmailSelectContacts() const
    {
        return fSelectContacts;
    }
    // Optional: TMAPIMail sets a picker only if the container has one. The pointer is shared, so
    // the picker lives at least as long as this dialog holds it.
    void SetMvEmailSelectContacts(std::shared_ptr<IEmailContactsSelector> aValue);
    // Applied, scaled, when the dialog is next shown.
    void SetDialogSize(uint16_t AHeight, uint16_t AWidth);

    void ScanInbox(const QString& aEmailClient, const TMvNotifyEvent& aOnMoreInformation,
                   const TMvParseMessageEvent& aOnParseMessage);
    void ScanInboxForAttachmentTypes(const QString& aEmailClient,
                                     const TMvNotifyEvent& aOnMoreInformation,
                                     const TMvParseMessageEvent& aOnParseMessage,
                                     const QString& aAttachmentExtension);

    // Qt also calls this for the Escape key and for the close box of a visible dialog, so a change
    // here affects more than the dialog's own Close action.
    void reject() override;
    // Closing in any way empties the message and turns the actions back on.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* event) override;
    // Returning true stops the event before the watched object sees it; false lets it through.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ClearMessage();
    void EnableMailActions(bool aOn);
    void LockMailForm();
    void SetDialogMode(int aMode);
    void ShowRecipients();
    void HandOverMessage();
    void ShowAddressBookDialog();
    void actSendMessageClick();
    void actValidateAddressListClick();
    void actAddAttachmentClick();
    void actAbortClick();
    void actCloseClick();
    void lvAttachmentsDblClick();
    void MapiSessionAfterLogon();
    void MapiSessionAfterLogoff();

    QString fSubject;
    std::unique_ptr<TMvSendMail> fMail;
    std::shared_ptr<IEmailContactsSelector> fSelectContacts;
    bool fAttachmentHintShown = false;
    bool fAutoCloseAfterSend = false;
    // Width is declared before height here, while SetDialogSize takes height first. Both are
    // uint16_t, so swapped values compile without a warning.
    uint16_t fDialogWidth = 0;
    uint16_t fDialogHeight = 0;

    // The pointers below start null and their controls have to exist before anything uses them.
    // Being plain pointers, they delete nothing when the dialog goes.
    QToolBar* tbarMain = nullptr;
    QAction* actSendMessage = nullptr;
    QAction* actAddressBook = nullptr;
    QAction* actValidateAddressList = nullptr;
    QAction* actAddAttachment = nullptr;
    QAction* actSkip = nullptr;
    QAction* actAbort = nullptr;
    QAction* actClose = nullptr;
    QWidget* pnlAddress = nullptr;
    QPushButton* btnTo = nullptr;
    QPushButton* btnCc = nullptr;
    QLineEdit* edtTo = nullptr;
    QLineEdit* edtCc = nullptr;
    QLineEdit* edtSubject = nullptr;
    // A label, despite the prefix it shares with the two panel widgets.
    QLabel* pnlConfirmation = nullptr;
    QWidget* pnlAttachments = nullptr;
    QListWidget* lvAttachments = nullptr;
    QSplitter* splitter = nullptr;
    QPlainTextEdit* memBody = nullptr;
    QStatusBar* sbStatus = nullptr;
};
