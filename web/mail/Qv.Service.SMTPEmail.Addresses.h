#pragma once

// Moves an address into one of a compose dialog's To, Cc and Bcc lines, taking it out of the
// other two. Addresses are whole items of a ";" list, compared trimmed and without case, so
// that "jo@x.com" never matches inside "bobjo@x.com".

#include "ui/reports/MvEmailI.h"

#include <QString>
#include <memory>

class TEmailAddresses : public IMvEmailAddresses
{
public:
    explicit TEmailAddresses(std::shared_ptr<IMvEmailAddresses> aOwner);

    void SetEmailTo(const QString& aValue) override { FEmailTo = aValue; }
    QString GetEmailTo() const override { return FEmailTo; }
    QString GetEmailCc() const override { return FEmailCc; }
    void SetEmailCc(const QString& aValue) override { FEmailCc = aValue; }
    QString GetEmailBcc() const override { return FEmailBcc; }
    void SetEmailBcc(const QString& aValue) override { FEmailBcc = aValue; }

    void GetAddresses();
    void SetAddresses();
    void Add_To(const QString& aEmailAddr);
    void Add_Cc(const QString& aEmailAddr);
    void Add_Bcc(const QString& aEmailAddr);

    // The list without the address; a blank address leaves it as it is.
    static QString Removed(const QString& aList, const QString& aEmailAddr);
    static bool Contains(const QString& aList, const QString& aEmailAddr);

private:
    void MoveTo(QString& aTarget, QString& aOther1, QString& aOther2, const QString& aEmailAddr);

    std::shared_ptr<IMvEmailAddresses> FMvEmail;
    QString FEmailTo;
    QString FEmailCc;
    QString FEmailBcc;
};
