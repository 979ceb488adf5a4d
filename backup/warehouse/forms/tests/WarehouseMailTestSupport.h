#pragma once

// A mail object for the key forms' tests, in a fresh container for its lifetime: it keeps the
// message it was given and answers its dialog as told.

#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/reports/MvEmailI.h"

#include <QStringList>

class TKeptEmail : public IMvEmail
{
public:
    void SetEmailTo(const QString& Value) override { To = Value; }
    QString GetEmailTo() const override { return To; }
    QString GetEmailCc() const override { return QString(); }
    void SetEmailCc(const QString&) override {}
    QString GetEmailBcc() const override { return QString(); }
    void SetEmailBcc(const QString&) override {}
    void SetSubject(const QString& Value) override { Subject = Value; }
    QString GetSubject() const override { return Subject; }
    QStringList GetAttPathNames() const override { return Attachments; }
    void SetAttPathNames(const QStringList& Value) override { Attachments = Value; }
    void AddBodyTextLine(const QString& aStr, bool aClearBeforeAdd) override
    {
        if (aClearBeforeAdd)
            Body.clear();
        Body << aStr;
    }
    bool AddFileAttachment(const QString& AFilePath) override
    {
        Attachments << AFilePath;
        return true;
    }
    void ClearAttachments() override { Attachments.clear(); }
    int ShowModal() override { return Result; }
    bool GetActive() const override { return true; }
    bool GetAutoCloseAfterSend() const override { return false; }
    void SetAutoCloseAfterSend(bool) override {}
    void AddToAddress(const QString&) override {}
    int ShowModalConfirmation(const QString&) override { return 2; }
    int ShowModalConfirmationPlus(const QString&) override { return 2; }
    int SendMessage() override { return 2; }

    int Result = 1;
    QString To;
    QString Subject;
    QStringList Body;
    QStringList Attachments;
};

struct TKeptEmailScope
{
    std::shared_ptr<TKeptEmail> Email = std::make_shared<TKeptEmail>();
    TKeptEmailScope()
    {
        ResetGlobalContainer();
        GlobalContainer().RegisterInstance<TKeptEmail>(Email).Implements<IMvEmail>();
        GlobalContainer().Build();
    }
    ~TKeptEmailScope() { ResetGlobalContainer(); }
};
