/*
 * Wraps one database table behind a cursor interface and opens it on first use. Settings are kept
 * in fields and passed on to the table once it exists; cursor calls go through EnsureTable, which
 * builds it from those settings and from the names the derived class supplies. The database comes
 * either from a direct pointer or from a provider that is asked when needed.
 */
#include "database/datasource/Qv.DataSource.Table.Base.h"

TMvTableInterfaced::TMvTableInterfaced(std::shared_ptr<IDatabaseProvider> aProvider)
    : fProvider(std::move(aProvider))
{}

TMvTableInterfaced::TMvTableInterfaced(TDbDatabase* aDatabase)
    : fDatabase(aDatabase)
{}

TMvTableInterfaced::~TMvTableInterfaced()
{
    // An exception leaving a destructor would end the program, so an error on closing is
    // swallowed.
    if (fTable && fTable->Active()) {
        try {
            fTable->Close();
        } catch (...) {
        }
    }
}

TDbDatabase* TMvTableInterfaced::GetDatabase() const
{
    if (fDatabase)
        return fDatabase;
    if (fProvider)
        return fProvider->Database();
    return nullptr;
}

bool TMvTableInterfaced::IsDatabaseActive()
{
    if (fDatabase)
        return fDatabase->Active();
    if (fProvider) {
        const TDbDatabase* database = fProvider->Database();
        return database && database->Active();
    }
    return false;
}

TMvTable& TMvTableInterfaced::EnsureTable()
{
    if (fTable)
        return *fTable;
    // Database, names and filter are set before Open, so the cursor starts with them in force. The
    // names come from virtual calls, which is why this can't be moved into the constructor.
    fTable = std::make_unique<TMvTable>();
    fTable->SetDatabase(GetDatabase());
    fTable->SetTableName(GetTableName());
    fTable->SetIndexName(GetIndexName());
    if (!fFilter.isEmpty())
        fTable->SetFilter(fFilter);
    fTable->SetFiltered(fFiltered);
    fTable->Open();
    return *fTable;
}

QString TMvTableInterfaced::GetIndexName()
{
    // An index set to an empty string still counts as set; the default applies just while none was
    // given.
    return fIndexName ? *fIndexName : GetDefaultIndexName();
}

bool TMvTableInterfaced::GetEof()
{
    return EnsureTable().Eof();
}

int TMvTableInterfaced::GetRecordCount()
{
    return int(EnsureTable().RecordCount());
}

QString TMvTableInterfaced::GetFilter()
{
    // Once the table exists, its own filter is the answer rather than the kept copy.
    return fTable ? fTable->Filter() : fFilter;
}

bool TMvTableInterfaced::GetFiltered()
{
    return fTable ? fTable->Filtered() : fFiltered;
}

void TMvTableInterfaced::SetFiltered(bool aValue)
{
    fFiltered = aValue;
    if (fTable)
        fTable->SetFiltered(aValue);
}

void TMvTableInterfaced::SetFilter(const QString& aValue)
{
    fFilter = aValue;
    if (fTable)
        fTable->SetFilter(aValue);
}

void TMvTableInterfaced::SetIndexName(const QString& aValue)
{
    fIndexName = aValue;
    if (fTable)
        fTable->SetIndexName(aValue);
}

void TMvTableInterfaced::Next()
{
    EnsureTable().Next();
}

void TMvTableInterfaced::First()
{
    EnsureTable().First();
}

bool TMvTableInterfaced::FindKey(const QVariantList& aKeyValues)
{
    return EnsureTable().FindKey(aKeyValues);
}

void TMvTableInterfaced::SetRange(const QVariantList& aStartValues, const QVariantList& aEndValues)
{
    EnsureTable().SetRange(aStartValues, aEndValues);
}

void TMvTableInterfaced::SetRange(const TValueArray&, const TValueArray&)
{
    throw EAbstractError(QStringLiteral("Abstract Error"));
}

void TMvTableInterfaced::CancelRange()
{
    // Without a table there is no range to cancel, so this call doesn't open one.
    if (fTable)
        fTable->CancelRange();
}

void TMvTableInterfaced::SaveBookmark()
{
    // There is one bookmark slot: a second save replaces the first.
    fBookmark = EnsureTable().GetBookmark();
}

void TMvTableInterfaced::GoToBookmark()
{
    EnsureTable().GotoBookmark(fBookmark);
}

void TMvTableInterfaced::Edit()
{
    EnsureTable().Edit();
}

void TMvTableInterfaced::Post()
{
    EnsureTable().Post();
}
