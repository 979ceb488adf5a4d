#pragma once

// The program's database, table and query classes over the engine layer, and TMvDataAccess:
// one table and one query on a database given by the caller, with counted open and close,
// table locks, key search, key ranges and iteration.

#include "core/base/MvExcept.h"
#include "database/access/MvDBTypes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTable.h"

#include <QVariantList>
#include <memory>

// A database that gives its pooled session back to the pool when it goes.
class TMvDataBase : public TDbDatabase
{
public:
    using TDbDatabase::TDbDatabase;
    ~TMvDataBase();
    TMvDataBase(const TMvDataBase&) = delete;
    TMvDataBase& operator=(const TMvDataBase&) = delete;
};

// An open database of its own on the alias aAliasName of aDatabase's session; null when the
// alias is aDatabase's own (names compare without case), so that aDatabase serves.
std::unique_ptr<TMvDataBase> OpenOtherAlias(TDbDatabase& aDatabase, const QString& aAliasName);

// Kept so that stored layouts carrying the setting still load; it does not change filtering.
enum class TffFilterEvaluationType { ffeLocal, ffeServer };

class TMvTable : public TDbTable
{
public:
    using TDbTable::TDbTable;
    TffFilterEvaluationType FilterEval() const { return fFilterEvalStub; }
    void SetFilterEval(TffFilterEvaluationType aValue) { fFilterEvalStub = aValue; }

private:
    TffFilterEvaluationType fFilterEvalStub = TffFilterEvaluationType::ffeLocal;
};

class TMvQuery : public TDbQuery
{
public:
    using TDbQuery::TDbQuery;
    TffFilterEvaluationType FilterEval() const { return fFilterEvalStub; }
    void SetFilterEval(TffFilterEvaluationType aValue) { fFilterEvalStub = aValue; }

private:
    TffFilterEvaluationType fFilterEvalStub = TffFilterEvaluationType::ffeLocal;
};

namespace MvNexusDB {
QV_DECLARE_EXCEPTION(EMissingDataFile, EMvException);
}

// The access mode a table's read-only and exclusive flags stand for.
TReadWrite ReadWriteOf(const TDbTable& aTable);
// Sets a table's read-only and exclusive flags for an access mode.
void ApplyReadWrite(TDbTable& aTable, TReadWrite aReadWrite);

// A table file ("<folder>/Accounts.nx1", or without a folder) as a message names it to the user:
// the table and the dataset file that holds it.
QString TableFileText(const QString& aTableFile);

class TMvDataAccess
{
public:
    // Binds the object to a table of aDatabase ("Semaphore.nx1" names the table "Semaphore")
    // and an initial index; the table is not opened.
    TMvDataAccess(TDbDatabase* aDatabase, const QString& aTableName, const QString& aFileIndexName,
                  TReadWrite aReadWrite);
    static std::unique_ptr<TMvDataAccess> CreateNewAccess(TDbDatabase* aDatabase,
                                                          const QString& aTableName,
                                                          const QString& aFileIndexName,
                                                          TReadWrite aReadWrite);
    virtual ~TMvDataAccess();
    TMvDataAccess(const TMvDataAccess&) = delete;
    TMvDataAccess& operator=(const TMvDataAccess&) = delete;

    TMvTable& DB_Table() const { return *daDataTable; }
    TMvQuery& DB_Query() const { return *daQuery; }
    TReadWrite ReadWrite() const { return ReadWriteOf(*daDataTable); }
    TDbDataSetState TableState() const { return daDataTable->State(); }
    int TimeOut() const { return FTimeOut; }
    void SetTimeOut(int aValue);
    int OpenCount() const { return FOpenCount; }
    bool RangeSet() const { return FRangeSet; }
    const QString& TableFileName() const { return FTableName; }

    // Counted: the table really closes when the count returns to 0.
    virtual void TableOpen();
    virtual void TableClose();
    void TableEdit() { daDataTable->Edit(); }
    void TableRefresh() { daDataTable->Refresh(); }
    void Cancel() { daDataTable->Cancel(); }

    virtual bool TableReadLock();
    virtual void TableReadUnLock();
    virtual bool TableWriteLock();
    virtual void TableWriteUnLock();
    bool TableEmpty() const;

    void ChangeKeyUsed(const QString& aKey);
    virtual void SetRange(const QVariantList& aStartValues, const QVariantList& aEndValues);
    void CancelRange();
    virtual bool FindKey(const QString& aKey, const QVariantList& aKeyValues);
    virtual void FindNearest(const QString& aKey, const QVariantList& aKeyValues);
    void IterateAll(const TOnIterateDataSet& aOnIterate, void* aOther);

protected:
    // For derived classes that bind the table and query themselves.
    TMvDataAccess();
    // Raised by TableOpen when the table is not there.
    [[noreturn]] virtual void RaiseMissingTable() const;

    bool FRangeSet = false;
    int FOpenCount = 0;
    QString FTableName;
    int FTimeOut = 0;
    std::unique_ptr<TMvTable> daDataTable;
    std::unique_ptr<TMvQuery> daQuery;
    bool daDestroyTable = true;
    bool daWasActive = false;
    TDbBookmark daOriginalPos;
};
