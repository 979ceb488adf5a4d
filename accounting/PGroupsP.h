#pragma once

// The named category groups of a dataset (table CategGrp): names by code or position, the
// two numberings, the rules of a change of a category's groups, and the repair of the table.

#include "datasets/PTypesX.h"

#include <QStringList>
#include <functional>
#include <memory>

class TDbDatabase;
class TNewSignalClient;

TGroupSet IntToCategoryGroups(int32_t Value);
int32_t CategoryGroupsToInt(TGroupSet Groups);

class TGroups
{
public:
    // Where the program's messages and the dataset's activity-log lines go; by default both go
    // to the system log.
    using TShowMessage = std::function<void(const QString& aText)>;

    explicit TGroups(TDbDatabase* aDatabase, TShowMessage aShowError = {},
                     TShowMessage aActivityLog = {});
    ~TGroups();

    const QStringList& List() const { return cgNames; }
    void Refresh();
    static bool ValidCode(int CheckCode);
    static int Index(int GroupCode);
    static int NumberOfGroups() { return Index(cgFundTransfers); }
    // cgNone, after the message "Invalid group index", for a position outside 1..30.
    TCategoryGroup Code(int GroupIndex) const;
    QString GetName(int GroupCode) const;
    QString GetNameByIndex(int GroupIndex) const;
    bool NameIsEntered(int GroupIndex) const;
    // A category in a special group is in no other; adding an ordinary group drops the special.
    static TGroupSet ValidateChange(TGroupSet OldGroups, TGroupSet NewGroups);

private:
    TDbDatabase* fDatabase;
    TShowMessage fShowError;
    TShowMessage fActivityLog;
    QStringList cgNames;
    std::unique_ptr<TNewSignalClient> _sigGroups;
};

// The category groups of the open dataset; null while none is open. The session's open makes
// them and its close frees them.
extern std::unique_ptr<TGroups> gQvGroups;

class TGroups_D
{
public:
    TGroups_D(TDbDatabase* aDatabase, std::function<int(int)> aIndex);

    // Deletes codes outside 1..31 and adds the missing groups; announces "v4CGPA" when a special
    // group was added and a client is given.
    void CheckTable(TNewSignalClient* ASigGroups, const TGroups::TShowMessage& aActivityLog);
    // Raises ECategoryGroupEntryMissing when a group before a stored one is missing.
    void Read(QStringList& NamesList);

private:
    TDbDatabase* fDatabase;
    std::function<int(int)> Index;
};
