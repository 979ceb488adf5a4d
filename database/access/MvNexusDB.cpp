/*
 * Opens, locks, searches and walks one table through TMvDataAccess, which also carries a query on
 * the same database. TableOpen and TableClose keep a count of users, while SetRange and FindKey
 * open a closed table without counting it. The free functions convert between access modes and
 * table flags, name a table file for messages and open a second database on the same session.
 * TMvDataBase hands a pooled session back when it is destroyed.
 */
#include "database/access/MvNexusDB.h"

#include "platform/db/DbSession.h"

#include <QFileInfo>

TMvDataBase::~TMvDataBase()
{
    // A pooled session goes back to its pool; a plain session belongs to whoever made it.
    const std::shared_ptr<TDbSession> session = Session();
    if (session && session->Pool()) {
        try {
            // Close may throw, and an exception that leaves a destructor ends the program, so it
            // is caught here.
            Close();
        } catch (...) {
            // Destruction goes on: the session must still return to its pool.
        }
        if (session->Active())
            session->Pool()->ReleaseSession(session);
        SetSession(nullptr);
    }
}

std::unique_ptr<TMvDataBase> OpenOtherAlias(TDbDatabase& aDatabase, const QString& aAliasName)
{
    // Null means that the caller goes on with aDatabase itself; otherwise the caller owns the new
    // database, which shares aDatabase's session.
    if (aAliasName.compare(aDatabase.AliasName(), Qt::CaseInsensitive) == 0)
        return nullptr;
    auto database = std::make_unique<TMvDataBase>(aDatabase.Session());
    database->SetAliasName(aAliasName);
    database->Open();
    return database;
}

TReadWrite ReadWriteOf(const TDbTable& aTable)
{
    if (aTable.ReadOnly())
        return aTable.Exclusive() ? TReadWrite::rwExclusiveReadOnly : TReadWrite::rwReadOnly;
    return aTable.Exclusive() ? TReadWrite::rwExclusiveReadWrite : TReadWrite::rwReadWrite;
}

// The inverse of ReadWriteOf: rwExclusiveReadOnly sets both flags, rwReadWrite clears both.
void ApplyReadWrite(TDbTable& aTable, TReadWrite aReadWrite)
{
    aTable.SetReadOnly(aReadWrite == TReadWrite::rwReadOnly ||
                       aReadWrite == TReadWrite::rwExclusiveReadOnly);
    aTable.SetExclusive(aReadWrite == TReadWrite::rwExclusiveReadOnly ||
                        aReadWrite == TReadWrite::rwExclusiveReadWrite);
}

namespace {

// The whole given text without the extension of its last component.
QString WithoutExtension(const QString& aName)
{
    // QFileInfo looks at the last component only, so a dot in a folder name does not count.
    // "Accounts.nx1" has 12 characters and the suffix 3, so 12 - 3 - 1 = 8 remain: "Accounts". A
    // name ending in a bare dot loses just that dot.
    const QString suffix = QFileInfo(aName).suffix();
    if (suffix.isEmpty() && !aName.endsWith(QLatin1Char('.')))
        return aName;
    return aName.left(aName.size() - suffix.size() - 1);
}

} // namespace

QString TableFileText(const QString& aTableFile)
{
    const QFileInfo file(aTableFile);
    // QFileInfo::path() answers "." for a name without a folder, so an empty folder is passed
    // instead.
    return DatasetTableText(aTableFile.contains(QLatin1Char('/')) ? file.path() : QString(),
                            WithoutExtension(file.fileName()));
}

TMvDataAccess::TMvDataAccess(TDbDatabase* aDatabase, const QString& aTableName,
                             const QString& aFileIndexName, TReadWrite aReadWrite)
    : FTableName(QFileInfo(aTableName).fileName())
    , daDataTable(std::make_unique<TMvTable>())
{
    daDataTable->SetDatabase(aDatabase);
    // The table name keeps any folder given in aTableName, while FTableName holds the bare file
    // name with its extension.
    daDataTable->SetTableName(WithoutExtension(aTableName));
    daDataTable->SetIndexName(aFileIndexName);
    ApplyReadWrite(*daDataTable, aReadWrite);
    daQuery = std::make_unique<TMvQuery>();
    daQuery->SetDatabase(aDatabase);
}

// Leaves table and query without a database, name or index; the derived class must set them before
// use.
TMvDataAccess::TMvDataAccess()
    : daDataTable(std::make_unique<TMvTable>())
    , daQuery(std::make_unique<TMvQuery>())
{}

std::unique_ptr<TMvDataAccess> TMvDataAccess::CreateNewAccess(TDbDatabase* aDatabase,
                                                              const QString& aTableName,
                                                              const QString& aFileIndexName,
                                                              TReadWrite aReadWrite)
{
    return std::make_unique<TMvDataAccess>(aDatabase, aTableName, aFileIndexName, aReadWrite);
}

TMvDataAccess::~TMvDataAccess()
{
    try {
        // With daWasActive set, the table stays open and returns to its bookmark if that is valid.
        // Otherwise it is closed, whatever the open count says.
        if (daWasActive) {
            if (daOriginalPos.IsValid())
                daDataTable->GotoBookmark(daOriginalPos);
        } else {
            daDataTable->Close();
        }
    } catch (...) {
        // A record that vanished meanwhile must not keep the object from going.
    }
    // With daDestroyTable cleared the table is not this object's to delete, so the pointer gives
    // it up without freeing it.
    if (!daDestroyTable)
        (void)daDataTable.release();
}

void TMvDataAccess::SetTimeOut(int aValue)
{
    FTimeOut = aValue;
    daDataTable->SetTimeOut(aValue);
    daQuery->SetTimeOut(aValue);
}

void TMvDataAccess::TableOpen()
{
    if (FOpenCount == 0) {
        try {
            // A missing table is swallowed here so that the virtual RaiseMissingTable below can
            // raise the class's own exception. Other errors pass through, and the count has not
            // yet gone up.
            daDataTable->Open();
        } catch (const EDbMissingTable&) {
        }
    }
    if (!daDataTable->Active())
        RaiseMissingTable();
    ++FOpenCount;
}

void TMvDataAccess::RaiseMissingTable() const
{
    throw MvNexusDB::EMissingDataFile(QStringLiteral("Missing data table- \r\n") +
                                      TableFileText(FTableName));
}

void TMvDataAccess::TableClose()
{
    // Two opens need two closes. A surplus close takes the count from 0 to -1, and the reset below
    // keeps the next TableOpen working.
    --FOpenCount;
    if (FOpenCount < 1) {
        daDataTable->Close();
        FOpenCount = 0;
    }
}

bool TMvDataAccess::TableReadLock()
{
    daDataTable->LockTable(TDbLockType::ltReadLock);
    // The answer comes from asking the table after the request, not from the request itself.
    return daDataTable->IsTableLockedBy(TDbLockType::ltReadLock);
}

void TMvDataAccess::TableReadUnLock()
{
    daDataTable->UnlockTable(TDbLockType::ltReadLock);
}

bool TMvDataAccess::TableWriteLock()
{
    daDataTable->LockTable(TDbLockType::ltWriteLock);
    return daDataTable->IsTableLockedBy(TDbLockType::ltWriteLock);
}

void TMvDataAccess::TableWriteUnLock()
{
    daDataTable->UnlockTable(TDbLockType::ltWriteLock);
}

bool TMvDataAccess::TableEmpty() const
{
    return daDataTable->Bof() && daDataTable->Eof();
}

void TMvDataAccess::ChangeKeyUsed(const QString& aKey)
{
    if (daDataTable->IndexName() != aKey)
        daDataTable->SetIndexName(aKey);
}

void TMvDataAccess::SetRange(const QVariantList& aStartValues, const QVariantList& aEndValues)
{
    if (!daDataTable->Active())
        daDataTable->Open();
    // The old range goes first, which also clears FRangeSet; if setting the new range throws, the
    // flag stays false.
    CancelRange();
    daDataTable->SetRange(aStartValues, aEndValues);
    FRangeSet = true;
}

void TMvDataAccess::CancelRange()
{
    daDataTable->CancelRange();
    FRangeSet = false;
}

bool TMvDataAccess::FindKey(const QString& aKey, const QVariantList& aKeyValues)
{
    // The index is chosen before the table is opened, and the key values must follow that index's
    // fields.
    ChangeKeyUsed(aKey);
    if (!daDataTable->Active())
        daDataTable->Open();
    return daDataTable->FindKey(aKeyValues);
}

void TMvDataAccess::FindNearest(const QString& aKey, const QVariantList& aKeyValues)
{
    ChangeKeyUsed(aKey);
    // Unlike FindKey, this does not open the table; the caller must have done so.
    daDataTable->FindNearest(aKeyValues);
}

void TMvDataAccess::IterateAll(const TOnIterateDataSet& aOnIterate, void* aOther)
{
    // The walk starts at the first record wherever the table stood, and an empty table never
    // reaches the callback.
    daDataTable->First();
    bool goOn = true;
    while (!daDataTable->Eof() && goOn) {
        goOn = aOnIterate(*daDataTable, aOther);
        daDataTable->Next();
    }
}
