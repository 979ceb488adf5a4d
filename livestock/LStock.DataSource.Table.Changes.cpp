/*
 * Binds the change columns when the object is built, so the getters need no further lookups, and
 * counts the movements by separate SQL.
 */
#include "livestock/LStock.DataSource.Table.Changes.h"

TChangesTable::TChangesTable(std::shared_ptr<IDatabaseProvider> aDatabaseProvider)
    : TEventsDetailTable(std::move(aDatabaseProvider))
{
    // Called here and not in the base constructor, where a virtual call would not yet reach this
    // class's GetTableName.
    LookUpDetailColumns();
    fldFeed = Column(QStringLiteral("Feed"));
    fldChangeType = Column(QStringLiteral("ChangeType"));
}

int32_t TChangesTable::GetMovementRecordCount()
{
    // A query of its own: the wrapper's index, range and filter do not apply.
    TMvQuery query(EnsureTable().Database());
    query.SetSQL(
        QStringLiteral("SELECT COUNT(*) AS \"MovementRecordCount\"\r\n"
                       "FROM \"Changes\"\r\n"
                       "WHERE \"ChangeType\" IN (1,2)  -- 1=ctMovePaddock, 2=ctAgistment"));
    query.Open();
    // COUNT(*) without grouping gives one row even for an empty table, so this then reads 0 and
    // needs no Eof test.
    const int32_t count = query.FieldByName(QStringLiteral("MovementRecordCount")).AsInteger();
    query.Close();
    return count;
}

QString TChangesTable::GetTableName() const
{
    return QStringLiteral("Changes");
}

QString TChangesTable::GetDefaultIndexName() const
{
    return QStringLiteral("PK_Changes_EventID_AnimalID");
}
