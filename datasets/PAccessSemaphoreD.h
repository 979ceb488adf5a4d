#pragma once

// Mutual exclusion between the program instances that share a dataset on a server: a semaphore
// is a row of table Semaphore, held by keeping the row in edit state under the engine's record
// lock, with its holder recorded in table SemaphoreUser. A record lock ends with its holder's
// edit, table or connection, so a holder that dies frees its semaphores by itself.

#include "core/base/MvDateTime.h"
#include "core/base/PExceptX.h"
#include "database/access/MvNexusDB.h"

#include <QString>
#include <QUuid>
#include <QVariant>
#include <memory>
#include <vector>

enum asTypes : uint8_t {
    asNone,
    asModuleFinancial,
    asModuleBudget,
    asModuleLivestock,
    asModuleCropping,
    asModuleMapping,
    asModuleWeather,
    asModuleGrazing,
    asModuleOstrel,
    asModulePayroll,
    asModuleFuture4,
    asModuleFuture5,
    asModuleFuture6,
    asModuleFuture7,
    asModuleFuture8,
    asModuleFuture9,
    asTaskFinancialTransaction,
    asTaskPhysicalTransaction,
    asTaskCustomersEntry,
    asTaskSuppliersEntry,
    asTaskReconcile,
    asTaskGSTReturn,
    asTaskEFTPayment,
    asTaskEFTNotify,
    asTaskAgeTrading,
    asTaskPaySuppliers,
    asTaskAgedPaySuppliers,
    asTaskBudgetFileEdit,
    asTaskEFTNotification,
    asTaskUAC,
    asTaskScheduleTransaction,
    asTaskMessagesSetup,
    asTaskSetupInvoices,
    asTaskSetupStatements,
    asTaskImportPayroll,
    asTaskPrimaryBusiness,
    asTaskOINewMonth,
    asTaskBankTransactions,
    asTaskBankTransactionsExcluded,
    asTaskSetupBankFeeds,
    asTaskAdditionalBusiness
};

// Instances of one group each hold a semaphore row of their own and never block each other.
enum TSemaphoreGroup : uint8_t { sgNone, sgProductionMap };

// The routines of the semaphore tables, run by name through the dataset's routine catalogue.
void RegisterSemaphoreRoutines();

class TSemaphore_D : public TMvDataAccess
{
public:
    TSemaphore_D(TDbDatabase* aDatabase, const QString& aTableName, const QString& aIndexName,
                 TReadWrite aMode);
    static std::unique_ptr<TSemaphore_D> CreateNewAccess(TDbDatabase* aDatabase,
                                                         const QString& aTableName,
                                                         const QString& aIndexName,
                                                         TReadWrite aMode);
    ~TSemaphore_D() override;

    // The value is an account id (a whole-number variant of 8 or 16 bits, or unsigned 32 bits)
    // or a text; false when another instance holds the semaphore, whose holder is then reported.
    bool SetSemaphore(asTypes aType, const QVariant& aValue, const QUuid& aInstanceId,
                      TSemaphoreGroup aGroup, uint32_t aUserId);
    void ClearSemaphore(asTypes aType, const QVariant& aValue, const QUuid& aInstanceId,
                        TSemaphoreGroup aGroup);
    void ClearSemaphore(uint32_t aSemaphoreId);
    void DeleteSemaphore(uint32_t aSemaphoreId);
    bool SemaphoreMatch(asTypes aType, const QVariant& aValue, const QUuid& aInstanceId,
                        TSemaphoreGroup aGroup) const;
    bool SemaphoreIsSet(asTypes aType, const QVariant& aValue, const QUuid& aInstanceId,
                        TSemaphoreGroup aGroup) const;
    bool SemaphoreIsSet(uint32_t aSemaphoreId) const;
    bool IsSet() const { return TableState() == TDbDataSetState::dsEdit; }

    QString GetSemaphoreUserName() const { return FUserName; }
    TDateTime GetSemaphoreStartTime() const { return FStartTime; }
    uint32_t GetSemaphoreId() const { return FSemaphoreId; }
    TSemaphoreGroup GetSemaphoreGroup() const { return FSemaphoreGroup; }

private:
    void ResetFields();
    // Whether another instance holds a semaphore of this kind with this value; aHolderId is then
    // the row whose holder is reported.
    bool OtherHolder(uint32_t& aHolderId);
    bool TakeLock(uint32_t aUserId);
    void ReadHolder(uint32_t aSemaphoreId);
    void CancelEdit();

    TDbDatabase* FDatabase;
    asTypes FSemaphoreType = asNone;
    QString FSemaphoreStr;
    uint32_t FSemaphoreAcctID = 0;
    TSemaphoreGroup FSemaphoreGroup = sgNone;
    QUuid FSemaphoreInstanceId;
    uint32_t FSemaphoreId = 0;
    QString FUserName;
    TDateTime FStartTime;
};

class TSemaphoreList_D
{
public:
    explicit TSemaphoreList_D(TDbDatabase* aDatabase);
    ~TSemaphoreList_D();
    TSemaphoreList_D(const TSemaphoreList_D&) = delete;
    TSemaphoreList_D& operator=(const TSemaphoreList_D&) = delete;

    bool SemaphoreIsSet(asTypes aType, const QVariant& aValue, uint32_t& aSemaphoreId,
                        const QUuid& aInstanceId, TSemaphoreGroup aGroup) const;
    bool SemaphoreIsSet(uint32_t aSemaphoreId) const;
    bool SetSemaphore(asTypes aType, const QVariant& aValue, uint32_t& aSemaphoreId,
                      uint32_t aUserId, const QUuid& aInstanceId, TSemaphoreGroup aGroup);
    void ClearSemaphore(asTypes aType, const QVariant& aValue, const QUuid& aInstanceId,
                        TSemaphoreGroup aGroup);
    void ClearSemaphore(uint32_t aSemaphoreId);
    // From the last to the first; the first failure ends the run.
    void ClearAllSemaphores();
    void DeleteSemaphore(asTypes aType, const QVariant& aValue, const QUuid& aInstanceId,
                         TSemaphoreGroup aGroup);
    // The user name in capitals.
    void GetSemaphoreUserAndTime(asTypes aType, const QVariant& aValue, TDateTime& aStartTime,
                                 QString& aUserName, const QUuid& aInstanceId,
                                 TSemaphoreGroup aGroup) const;
    int Count() const { return int(FItems.size()); }

private:
    int IndexOf(asTypes aType, const QVariant& aValue, const QUuid& aInstanceId,
                TSemaphoreGroup aGroup) const;
    int IndexOf(uint32_t aSemaphoreId) const;
    // Clears the semaphore at the index, deletes a grouped one's row, and drops it.
    void ClearAt(int aIndex);
    void DropAt(int aIndex);

    TDbDatabase* FDatabase;
    std::vector<std::unique_ptr<TSemaphore_D>> FItems;
};

// The semaphores of one program instance: its user and its own identity.
class TAccessSemaphore
{
public:
    TAccessSemaphore(TDbDatabase* aDatabase, uint32_t aUserID);
    ~TAccessSemaphore();
    TAccessSemaphore(const TAccessSemaphore&) = delete;
    TAccessSemaphore& operator=(const TAccessSemaphore&) = delete;

    bool SetSemaphore(asTypes aType, const QVariant& aValue, uint32_t& aSemaphoreId,
                      TSemaphoreGroup aGroup = sgNone);
    bool SemaphoreIsSet(asTypes aType, const QVariant& aValue,
                        TSemaphoreGroup aGroup = sgNone) const;
    bool SemaphoreIsSet(uint32_t aSemaphoreId) const;
    void ClearSemaphore(asTypes aType, const QVariant& aValue, TSemaphoreGroup aGroup = sgNone);
    void ClearSemaphore(uint32_t aSemaphoreId);
    void ClearAllSemaphores();
    void DeleteSemaphore(asTypes aType, const QVariant& aValue, TSemaphoreGroup aGroup = sgNone);
    void GetSemaphoreUserAndTime(asTypes aType, const QVariant& aValue, TDateTime& aStartTime,
                                 QString& aUserName, TSemaphoreGroup aGroup = sgNone) const;
    const QUuid& InstanceId() const { return FInstanceId; }

private:
    std::unique_ptr<TSemaphoreList_D> FSemData;
    uint32_t FUserID;
    QUuid FInstanceId;
};
