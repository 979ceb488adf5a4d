#pragma once

// The mail object where no e-mail method is chosen: it takes everything and sends nothing, and
// whatever would show or send a message tells the user how to choose a method.

#include "ui/reports/MvEmailI.h"

class TNoMail : public IMvEmail
{
public:
    void SetEmailTo(const QString&) override {}
    QString GetEmailTo() const override { return QString(); }
    QString GetEmailCc() const override { return QString(); }
    void SetEmailCc(const QString&) override {}
    QString GetEmailBcc() const override { return QString(); }
    void SetEmailBcc(const QString&) override {}
    bool GetActive() const override { return false; }
    void SetSubject(const QString&) override {}
    QString GetSubject() const override { return QString(); }
    QStringList GetAttPathNames() const override { return {}; }
    void SetAttPathNames(const QStringList&) override {}
    bool GetAutoCloseAfterSend() const override { return false; }
    void SetAutoCloseAfterSend(bool) override {}
    void AddBodyTextLine(const QString&, bool) override {}
    bool AddFileAttachment(const QString&) override { return true; }
    void ClearAttachments() override {}
    void AddToAddress(const QString&) override {}
    int ShowModal() override { return NoMethodSelected(); }
    int ShowModalConfirmation(const QString&) override { return NoMethodSelected(); }
    int ShowModalConfirmationPlus(const QString&) override { return NoMethodSelected(); }
    int SendMessage() override { return NoMethodSelected(); }

private:
    static int NoMethodSelected();
};
