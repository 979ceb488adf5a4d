#pragma once

// The mail object for the desktop's own mail program. It keeps what the caller sets and, when
// the message is to be shown or sent, logs on through the send-mail dialog and hands it over.

#include "ui/reports/MvEmailI.h"
#include "web/ui/MvSendMailH.h"

#include <QPointer>

#include <memory>

class IEmailConfig;
class TContainer;

class TMAPIMail : public IMvEmail, public IMvEmailLayout
{
public:
    explicit TMAPIMail(TContainer& aContainer);
    ~TMAPIMail() override;
    TMAPIMail(const TMAPIMail&) = delete;
    TMAPIMail& operator=(const TMAPIMail&) = delete;

    void SetEmailTo(const QString& Value) override { fEmailTo = Value; }
    QString GetEmailTo() const override { return fEmailTo; }
    QString GetEmailCc() const override { return fEmailCC; }
    void SetEmailCc(const QString& Value) override { fEmailCC = Value; }
    QString GetEmailBcc() const override { return fEmailBcc; }
    void SetEmailBcc(const QString& Value) override { fEmailBcc = Value; }
    bool GetActive() const override;
    void SetSubject(const QString& Value) override { fSubject = Value; }
    QString GetSubject() const override { return fSubject; }
    // The queued attachments.
    QStringList GetAttPathNames() const override { return fAttachments; }
    void SetAttPathNames(const QStringList& Value) override { fAttachments = Value; }
    bool GetAutoCloseAfterSend() const override;
    void SetAutoCloseAfterSend(bool Value) override;
    void AddBodyTextLine(const QString& aStr, bool aClearBeforeAdd) override;
    bool AddFileAttachment(const QString& AFilePath) override;
    void ClearAttachments() override;
    void AddToAddress(const QString& AEmailTo) override;
    // Each gives 3 when the message could not be handed to the dialog or the log-on failed.
    int ShowModal() override;
    int ShowModalConfirmation(const QString& AConfirmationMsg) override;
    int ShowModalConfirmationPlus(const QString& AConfirmationMsg) override;
    int SendMessage() override;

    bool GetMonospaceBody() const override;
    void SetMonospaceBody(bool Value) override;
    bool GetFixedPitchMessageFont() const override;
    void SetFixedPitchMessageFont(bool Value) override;
    void SetDialogSize(uint16_t AHeight, uint16_t AWidth) override;

    TfrmSendMail& Dialog() const { return *frmSendMail; }

private:
    bool PrepareAndLogon();

    // Shown without an owner, the dialog takes the active window as its owner, which may free it
    // first.
    QPointer<TfrmSendMail> frmSendMail;
    bool FLoggedOn = false;
    QString fSubject;
    QString fEmailTo;
    QString fEmailCC;
    QString fEmailBcc;
    QStringList fBodyTextLine;
    QStringList fAddressesTo;
    QStringList fAttachments;
    std::shared_ptr<IEmailConfig> fdmEmailConfig;
};
