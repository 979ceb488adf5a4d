#pragma once

// The one mail object every sender takes: it reads the e-mail method chosen for this computer
// and dataset, makes the matching mail object once and passes every call on to it. Before it
// shows the compose dialog it checks that e-mail is configured and valid, and says how to put it
// right when it is not.

#include "ui/reports/MvEmailI.h"
#include "web/mail/Qv.Email.Types.h"

#include <memory>

class IEmailConfig;
class IEmailConfigValidator;
class TContainer;

class TQvMail : public IMvEmail, public IMvEmailLayout
{
public:
    // The mail objects come from the container by name: "MAPI" for the desktop's mail program,
    // "SMTP" for the methods the program sends itself. A method without one gets the object that
    // says no method is selected.
    explicit TQvMail(TContainer& aContainer);

    // Read from the configuration at every call: it may have changed since the mail object was
    // chosen.
    TEmailMethod EmailMethod() const;

    void SetEmailTo(const QString& Value) override;
    QString GetEmailTo() const override;
    QString GetEmailCc() const override;
    void SetEmailCc(const QString& Value) override;
    QString GetEmailBcc() const override;
    void SetEmailBcc(const QString& Value) override;
    bool GetActive() const override;
    void SetSubject(const QString& Value) override;
    QString GetSubject() const override;
    QStringList GetAttPathNames() const override;
    void SetAttPathNames(const QStringList& Value) override;
    bool GetAutoCloseAfterSend() const override;
    void SetAutoCloseAfterSend(bool Value) override;
    void AddBodyTextLine(const QString& aStr, bool aClearBeforeAdd) override;
    bool AddFileAttachment(const QString& AFilePath) override;
    void ClearAttachments() override;
    void AddToAddress(const QString& AEmailTo) override;
    int ShowModal() override;
    int ShowModalConfirmation(const QString& AConfirmationMsg) override;
    int ShowModalConfirmationPlus(const QString& AConfirmationMsg) override;
    int SendMessage() override;

    bool GetMonospaceBody() const override;
    void SetMonospaceBody(bool Value) override;
    bool GetFixedPitchMessageFont() const override;
    void SetFixedPitchMessageFont(bool Value) override;
    void SetDialogSize(uint16_t AHeight, uint16_t AWidth) override;

    IMvEmail& Mail() const { return *FMail; }

private:
    IMvEmailLayout* Layout() const;

    std::shared_ptr<IMvEmail> FMail;
    std::shared_ptr<IEmailConfig> FEmailConfig;
    std::shared_ptr<IEmailConfigValidator> FEmailConfigValidator;
};

// The facade as every sender's IMvEmail, and the desktop mail object it chooses for emClient.
void RegisterMailObjects(TContainer& aContainer);
