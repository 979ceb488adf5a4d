/*
 * Reads and writes single option values in "QvStart", with a null UserID marking a value shared by
 * all users. The public overloads differ only in the user they pass on to Read and Write. Each of
 * these opens its own table object, finds the row through FindRow and closes the table again, so
 * no table stays open between calls.
 */
#include "core/options/db/QvDataOptionsDS.h"

#include "platform/db/DbTable.h"

namespace {

const QString TableName = QStringLiteral("QvStart");
const QString IndexName = QStringLiteral("PK_SectionName");

// Null matches only null. A shared row therefore never answers for a user, and a stored user 0 is
// not taken for a shared row.
bool SameUser(const QVariant& stored, const QVariant& user)
{
    if (user.isNull())
        return stored.isNull();
    return !stored.isNull() && stored.toLongLong() == user.toLongLong();
}

// Positions the table on the row of the section, name and user; false when there is none.
bool FindRow(TDbTable& table, const QString& section, const QString& name, const QVariant& user)
{
    // The range covers Section and Name but not the user, so it can hold several rows, such as
    // Grid/Width for users 1 and 2. The loop below picks the right one.
    table.SetRange({section, name}, {section, name});
    for (table.First(); !table.Eof(); table.Next())
        if (SameUser(table.FieldValue(QStringLiteral("UserID")), user))
            return true;
    return false;
}

} // namespace

TQvDataOptionsDS::TQvDataOptionsDS(std::shared_ptr<IDatabaseProvider> aDatabaseProvider)
    : FDatabaseProvider(std::move(aDatabaseProvider))
{}

TDbDatabase& TQvDataOptionsDS::Database()
{
    // A missing provider and a provider without a database end in the same exception.
    TDbDatabase* db = FDatabaseProvider ? FDatabaseProvider->Database() : nullptr;
    if (!db)
        throw EQvException(QStringLiteral("No dataset is open for its options"));
    return *db;
}

QString TQvDataOptionsDS::Read(const QString& aSection, const QString& aName,
                               const QString& aDefaultValue, const QVariant& aUserID)
{
    TDbTable table(&Database());
    table.SetTableName(TableName);
    table.SetIndexName(IndexName);
    table.SetReadOnly(true);
    table.Open();
    const bool found = FindRow(table, aSection, aName, aUserID);
    // The value is copied while the table still stands on the row, before Close. A user without a
    // row gets the default, not the shared value.
    QString value = found ? table.FieldValue(QStringLiteral("Value")).toString() : aDefaultValue;
    table.Close();
    return value;
}

void TQvDataOptionsDS::Write(const QString& aSection, const QString& aName, const QString& aValue,
                             const QVariant& aUserID)
{
    TDbTable table(&Database());
    table.SetTableName(TableName);
    table.SetIndexName(IndexName);
    table.Open();
    if (FindRow(table, aSection, aName, aUserID)) {
        // FindRow has left the table on the matching row, so only Value needs to change.
        table.Edit();
    } else {
        // FindRow's range is still in force when it finds nothing, so it is lifted before the new
        // row is added.
        table.CancelRange();
        table.Append();
        table.SetFieldValue(QStringLiteral("Section"), aSection);
        table.SetFieldValue(QStringLiteral("Name"), aName);
        // A null variant leaves the column null, which is what makes the row a shared one.
        table.SetFieldValue(QStringLiteral("UserID"), aUserID);
    }
    table.SetFieldValue(QStringLiteral("Value"), aValue);
    table.Post();
    table.Close();
}

void TQvDataOptionsDS::WriteOption(const QString& aSection, const QString& aName,
                                   const QString& aValue)
{
    Write(aSection, aName, aValue, QVariant());
}

QString TQvDataOptionsDS::ReadOption(const QString& aSection, const QString& aName,
                                     const QString& aDefaultValue)
{
    return Read(aSection, aName, aDefaultValue, QVariant());
}

void TQvDataOptionsDS::WriteOption(const QString& aSection, const QString& aName,
                                   const QString& aValue, int aUserID)
{
    Write(aSection, aName, aValue, aUserID);
}

QString TQvDataOptionsDS::ReadOption(const QString& aSection, const QString& aName,
                                     const QString& aDefaultValue, int aUserID)
{
    return Read(aSection, aName, aDefaultValue, aUserID);
}
