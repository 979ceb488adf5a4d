#pragma once

// The inventory window's storage-history memory table, which the produce and water pages fill
// from the storage history and the water events dialog edits, with the labour and machinery
// cost rows of its current event beside it. A new cost row belongs to the current event and the
// selected storage.

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class TDbDatabase;
class TMvMemTable;

class TStorageHistoryTables
{
public:
    explicit TStorageHistoryTables(TDbDatabase& aDb);
    ~TStorageHistoryTables();
    TStorageHistoryTables(const TStorageHistoryTables&) = delete;
    TStorageHistoryTables& operator=(const TStorageHistoryTables&) = delete;

    TMvMemTable& StorageHistory() const { return *fStorageHistory; }
    TMvMemTable& LabourCosts() const { return *fLabourCosts; }
    TMvMemTable& MachineCosts() const { return *fMachineCosts; }

    // Empties the storage-history table and fills it again with the events of the produce and
    // water storages, every field the storage history has of the same name.
    void Load();
    // Only the storage's events, on the index by StorageID.
    void SetStorage(int32_t aStorageID);
    // Moves to the event among the storage's; false when it is not there.
    bool Locate(int32_t aStorageHistoryID);
    // The current event's labour and machinery cost rows, read again.
    void LoadEventCosts();
    // Told after a row of the storage history was deleted.
    void SetOnRowDeleted(std::function<void()> aHandler);

private:
    void BuildTables();
    void LoadNames();

    TDbDatabase& fDb;
    std::unique_ptr<TMvMemTable> fStorageHistory;
    std::unique_ptr<TMvMemTable> fLabourCosts;
    std::unique_ptr<TMvMemTable> fMachineCosts;
    std::map<int32_t, QString> fLabourNames;
    std::map<int32_t, QString> fMachineNames;
};
