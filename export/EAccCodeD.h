#pragma once

// The account map: the package code of each exported bank account, and of the GST accounts
// for the types that need them, kept in the dataset's table AccMap. GST rows are stored under
// the dataset's GST control account with the GST account kind as the sub-account.

#include "export/EExportTypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class TDbDatabase;

inline const QString AccMapTableName = QStringLiteral("AccMap");

// The ledger's account code number bears the same name; the unit's name keeps the two apart.
namespace EAccCodeD {

struct TAccountCode
{
    int32_t AccountId = 0;
    int32_t SubAccountId = 0;
    QString AltCode;
};

// Orders by account, then sub-account.
struct TAccountCodeComparer
{
    bool operator()(const TAccountCode& a, const TAccountCode& b) const
    {
        return a.AccountId != b.AccountId ? a.AccountId < b.AccountId
                                          : a.SubAccountId < b.SubAccountId;
    }
};

} // namespace EAccCodeD

class TEAccCodeD
{
public:
    explicit TEAccCodeD(TDbDatabase& db);

    // Reads the saved codes again; a dataset without the table has none.
    const std::vector<EAccCodeD::TAccountCode>& PopulateCodes();
    // The saved code of the pair; empty when there is none.
    QString AltCodeForId(int32_t accountId, int32_t subAccountId);
    // The saved code of a GST account kind; empty when the dataset has no GST control account.
    QString AltCodeForGSTId(TOstrelGSTAccountType kind);
    // Replaces the saved codes of the accounts and GST rows in the code list (lines
    // "id;code:name") by the list's, in one transaction; the codes of every other account stay.
    // The trailing lines are the GST rows shown: the adjustment account, then the paid and the
    // collected accounts. Does nothing when the dataset has no AccMap table.
    void SaveCodes(const QStringList& codeList, bool showAdjustment, bool showPaidCollected);
    // The highest id among the GST control accounts (type 3); none when there is none.
    std::optional<int32_t> GSTAccountId();

private:
    TDbDatabase& FDb;
    std::optional<std::vector<EAccCodeD::TAccountCode>> FCodes;
    std::optional<std::optional<int32_t>> FGSTAccountId;
};
