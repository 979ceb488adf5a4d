#include "core/options/db/MvIniTable.h"

#include "core/base/MvExcept.h"
#include "core/options/MvIniFile.h"
#include "platform/db/DbTransaction.h"

namespace {

const QString SectionField = QStringLiteral("Section");
const QString NameField = QStringLiteral("Name");
const QString ValueField = QStringLiteral("Value");

} // namespace

std::unique_ptr<TMvIniTable> TMvIniTable::CreateNewAccess(TDbDatabase* aDatabase,
                                                          const QString& aTableName,
                                                          const QString& aFileIndexName,
                                                          TReadWrite aReadWrite)
{
    auto table = std::make_unique<TMvIniTable>(aDatabase, aTableName, aFileIndexName, aReadWrite);
    table->TableOpen();
    return table;
}

TMvIniTable::TMvIniTable(TDbDatabase* aDatabase, const QString& aTableName,
                         const QString& aFileIndexName, TReadWrite aReadWrite)
    : TMvDataAccess(aDatabase, aTableName, aFileIndexName, aReadWrite)
    , FDatabase(aDatabase)
{}

bool TMvIniTable::Locate(const QString& aSection, const QString& aName)
{
    return DB_Table().FindKey({aSection, aName});
}

QString TMvIniTable::ReadString(const QString& aSection, const QString& aName,
                                const QString& aDefault)
{
    if (!Locate(aSection, aName))
        return aDefault;
    return DB_Table().FieldValue(ValueField).toString();
}

void TMvIniTable::WriteString(const QString& aSection, const QString& aName, const QString& aValue)
{
    TMvTable& table = DB_Table();
    if (Locate(aSection, aName)) {
        table.Edit();
    } else {
        table.Append();
        table.SetFieldValue(SectionField, aSection);
        table.SetFieldValue(NameField, aName);
    }
    table.SetFieldValue(ValueField, aValue);
    table.Post();
}

int TMvIniTable::ReadInteger(const QString& aSection, const QString& aName, int aDefault)
{
    const QString text = ReadString(aSection, aName, QString()).trimmed();
    bool ok = false;
    int value = 0;
    if (text.size() > 2 &&
        (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X"))))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok);
    return ok ? value : aDefault;
}

void TMvIniTable::WriteInteger(const QString& aSection, const QString& aName, int aValue)
{
    WriteString(aSection, aName, QString::number(aValue));
}

bool TMvIniTable::ReadBool(const QString& aSection, const QString& aName, bool aDefault)
{
    return ReadInteger(aSection, aName, aDefault ? 1 : 0) != 0;
}

void TMvIniTable::WriteBool(const QString& aSection, const QString& aName, bool aValue)
{
    WriteString(aSection, aName, aValue ? QStringLiteral("1") : QStringLiteral("0"));
}

template <class TWork> void TMvIniTable::InSection(const QString& aSection, TWork work)
{
    TMvTable& table = DB_Table();
    table.SetRange({aSection}, {aSection});
    try {
        work(table);
    } catch (...) {
        table.CancelRange();
        throw;
    }
    table.CancelRange();
}

void TMvIniTable::ReadSection(const QString& aSection, QStringList& aList)
{
    aList.clear();
    InSection(aSection, [&](TMvTable& table) {
        for (table.First(); !table.Eof(); table.Next())
            aList.append(table.FieldValue(NameField).toString());
    });
}

void TMvIniTable::ReadSectionValues(const QString& aSection, QStringList& aList)
{
    aList.clear();
    InSection(aSection, [&](TMvTable& table) {
        for (table.First(); !table.Eof(); table.Next())
            aList.append(table.FieldValue(NameField).toString() + u'=' +
                         table.FieldValue(ValueField).toString());
    });
}

bool TMvIniTable::ValueExists(const QString& aSection, const QString& aName)
{
    QStringList names;
    ReadSection(aSection, names);
    return names.contains(aName, Qt::CaseInsensitive);
}

bool TMvIniTable::SectionExists(const QString& aSection)
{
    bool exists = false;
    InSection(aSection, [&](TMvTable& table) { exists = !table.IsEmpty(); });
    return exists;
}

void TMvIniTable::EraseSection(const QString& aSection)
{
    InSection(aSection, [](TMvTable& table) {
        for (table.First(); !table.IsEmpty(); table.First())
            table.Delete();
    });
}

void TMvIniTable::LoadFromIni(const QString& aIniPath, const TOnSection& aOnSection)
{
    const QList<TIniSection> sections = ReadIniFile(aIniPath);
    TMvTable& table = DB_Table();
    const bool ownTransaction = !FDatabase->InTransaction();
    // The old rows go inside the transaction, so a failed load leaves them in place.
    if (ownTransaction)
        FDatabase->StartTransaction();
    try {
        for (table.First(); !table.IsEmpty(); table.First())
            table.Delete();
        for (TIniSection section : sections) {
            if (aOnSection && !aOnSection(section.Name))
                continue;
            for (const auto& [name, value] : section.Values) {
                table.Append();
                table.SetFieldValue(SectionField, section.Name);
                table.SetFieldValue(NameField, name);
                table.SetFieldValue(ValueField, value);
                table.Post();
            }
        }
        if (ownTransaction)
            FDatabase->Commit();
    } catch (...) {
        if (table.State() == TDbDataSetState::dsInsert || table.State() == TDbDataSetState::dsEdit)
            table.Cancel();
        if (ownTransaction && FDatabase->InTransaction())
            FDatabase->Rollback();
        throw;
    }
}
