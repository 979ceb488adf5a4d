#pragma once

// The mail object of the accounts the program sends through itself: every call goes to the
// compose window it owns, which the object wires to the card file and the sent items.

#include "ui/reports/MvEmailI.h"
#include "web/mail/Qv.Email.Interfaces.h"

#include <QStringList>
#include <cstdint>
#include <memory>

class TContainer;
class TfrmSendSMTPMail;

class TSMTPMail : public IMvEmail, public IMvEmailLayout
{
public:
    explicit TSMTPMail(const IEmailConfigPtr& aEmailConfig);
    ~TSMTPMail() override;
    TSMTPMail(const TSMTPMail&) = delete;
    TSMTPMail& operator=(const TSMTPMail&) = delete;

    void SetEmailTo(const QString& Value) override;
    QString GetEmailTo() const override;
    QString GetEmailCc() const override;
    void SetEmailCc(const QString& Value) override;
    QString GetEmailBcc() const override;
    void SetEmailBcc(const QString& Value) override;
    void SetSubject(const QString& Value) override;
    QString GetSubject() const override;
    QStringList GetAttPathNames() const override;
    void AddBodyTextLine(const QString& aStr, bool aClearBeforeAdd) override;
    bool AddFileAttachment(const QString& AFilePath) override;
    int ShowModal() override;

    bool GetActive() const override { return true; }
    void SetAttPathNames(const QStringList& Value) override;
    bool GetAutoCloseAfterSend() const override;
    void SetAutoCloseAfterSend(bool Value) override;
    void ClearAttachments() override;
    void AddToAddress(const QString& AEmailTo) override;
    int ShowModalConfirmation(const QString& AConfirmationMsg) override;
    int ShowModalConfirmationPlus(const QString& AConfirmationMsg) override;
    int SendMessage() override;
    bool GetFixedPitchMessageFont() const override;
    void SetFixedPitchMessageFont(bool Value) override;
    bool GetMonospaceBody() const override;
    void SetMonospaceBody(bool Value) override;
    void SetDialogSize(uint16_t AHeight, uint16_t AWidth) override;

    TfrmSendSMTPMail& Window() const { return *frmSendSMTPMail; }

private:
    std::unique_ptr<TfrmSendSMTPMail> frmSendSMTPMail;
};

// The mail object of these accounts, as the mail facade finds it: IMvEmail named "SMTP".
void RegisterSMTPMail(TContainer& aContainer);
