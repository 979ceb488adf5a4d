#include "web/mail/Qv.Service.SMTPEmail.Addresses.h"

#include "core/base/MvString.h"

#include <QStringList>

TEmailAddresses::TEmailAddresses(std::shared_ptr<IMvEmailAddresses> aOwner)
    : FMvEmail(std::move(aOwner))
{
    GetAddresses();
}

void TEmailAddresses::GetAddresses()
{
    if (!FMvEmail)
        return;
    FEmailTo = FMvEmail->GetEmailTo();
    FEmailCc = FMvEmail->GetEmailCc();
    FEmailBcc = FMvEmail->GetEmailBcc();
}

void TEmailAddresses::SetAddresses()
{
    if (!FMvEmail)
        return;
    FMvEmail->SetEmailTo(FEmailTo);
    FMvEmail->SetEmailCc(FEmailCc);
    FMvEmail->SetEmailBcc(FEmailBcc);
}

QString TEmailAddresses::Removed(const QString& aList, const QString& aEmailAddr)
{
    const QString address = aEmailAddr.trimmed();
    if (IsBlank(address))
        return aList;
    QStringList kept;
    for (const QString& item : aList.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty() && item.trimmed().compare(address, Qt::CaseInsensitive) != 0)
            kept << item.trimmed();
    return kept.join(QStringLiteral("; "));
}

bool TEmailAddresses::Contains(const QString& aList, const QString& aEmailAddr)
{
    const QString address = aEmailAddr.trimmed();
    for (const QString& item : aList.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (item.trimmed().compare(address, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TEmailAddresses::MoveTo(QString& aTarget, QString& aOther1, QString& aOther2,
                             const QString& aEmailAddr)
{
    aOther1 = Removed(aOther1, aEmailAddr);
    aOther2 = Removed(aOther2, aEmailAddr);
    if (!Contains(aTarget, aEmailAddr))
        aTarget = IsBlank(aTarget) ? aEmailAddr : aTarget + QStringLiteral("; ") + aEmailAddr;
    SetAddresses();
}

void TEmailAddresses::Add_To(const QString& aEmailAddr)
{
    MoveTo(FEmailTo, FEmailCc, FEmailBcc, aEmailAddr);
}

void TEmailAddresses::Add_Cc(const QString& aEmailAddr)
{
    MoveTo(FEmailCc, FEmailTo, FEmailBcc, aEmailAddr);
}

void TEmailAddresses::Add_Bcc(const QString& aEmailAddr)
{
    MoveTo(FEmailBcc, FEmailTo, FEmailCc, aEmailAddr);
}
