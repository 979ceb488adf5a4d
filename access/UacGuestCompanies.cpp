/*
 * Loads the permitted companies into a list and writes changes back through stored procedures
 * chosen by edit state. GetAll marks its entries esExisting, which PutAll passes over, so an
 * edited entry needs its state set as well as its code. As states survive PutAll, GetAll comes
 * before another PutAll, or the same writes run again.
 */
#include "access/UacGuestCompanies.h"

#include "access/UacStoredRoutines.h"

#include <algorithm>

void TCoPermittedList_D::GetAll()
{
    FCompanies.clear();
    for (const QVariantMap& row : UacRoutineRows(FDatabase, QStringLiteral("CoPermitted_GetAll")))
        FCompanies.append(TGuestCompany(row.value(QStringLiteral("ID")).toInt(),
                                        row.value(QStringLiteral("Code")).toString(), esExisting));
    // Codes that differ only in letter case keep the order in which they were read.
    std::stable_sort(FCompanies.begin(), FCompanies.end(),
                     [](const TGuestCompany& a, const TGuestCompany& b) {
                         return a.Code().compare(b.Code(), Qt::CaseInsensitive) < 0;
                     });
}

void TCoPermittedList_D::PutAll()
{
    for (const TGuestCompany& company : FCompanies) {
        switch (company.EditState()) {
        case esNew:
            UacRunProcedure(FDatabase, QStringLiteral("CoPermitted_Insert"), {company.Code()});
            break;
        case esModified:
            UacRunProcedure(FDatabase, QStringLiteral("CoPermitted_Update"),
                            {company.ID(), company.Code()});
            break;
        case esDeleted:
            UacRunProcedure(FDatabase, QStringLiteral("CoPermitted_Delete"), {company.Code()});
            break;
        default:
            break;
        }
    }
}

int TCoPermittedList_D::AddNewCompany(const QString& aCode)
{
    // The ID stays 0 here, and the insert passes the code alone.
    FCompanies.append(TGuestCompany(0, aCode, esNew));
    return int(FCompanies.size()) - 1;
}
