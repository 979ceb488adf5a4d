#include "core/options/db/MvIniTable.h"

#include "core/base/MvExcept.h"
#include "platform/db/DbTransaction.h"

#include <QFile>
#include <QStringConverter>

namespace {

const QString SectionField = QStringLiteral("Section");
const QString NameField = QStringLiteral("Name");
const QString ValueField = QStringLiteral("Value");

struct TIniSection
{
    QString Name;
    QList<std::pair<QString, QString>> Values;
};

QList<TIniSection> ReadIni(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EMvException(QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QList<TIniSection> sections;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            sections.append({line.mid(1, line.size() - 2), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && !sections.isEmpty())
            sections.last().Values.append({line.left(eq), line.mid(eq + 1)});
    }
    return sections;
}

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
    QStringList names;
    ReadSection(aSection, names);
    aList.clear();
    for (const QString& name : names)
        aList.append(name + u'=' + ReadString(aSection, name, QString()));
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
    const QList<TIniSection> sections = ReadIni(aIniPath);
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
