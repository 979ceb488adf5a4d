/*
 * Parses unit definitions from comma-separated text and writes them to the MeasUnit table. The
 * constructor of the data class reads the whole stream into memory, so one malformed line makes
 * construction fail and no partly filled object exists. Its getters then serve the fields by index
 * to the loader, which either replaces the complete table or renews just the predefined units.
 * Each update asks the factory for a database and does its work in one transaction.
 */
#include "accounting/Qv.MeasUnitData.h"

#include "database/datasource/Qv.DataSource.ProgramData.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTransaction.h"

#include <QLocale>

namespace {

// The highest id of a unit that the program maintains.
constexpr int32_t LastPredefinedUnitID = 102;

// Spaces around the number are accepted, but empty text is an error. The message quotes the whole
// line so that the faulty entry can be found in the data.
int32_t ToInteger(const QString& aField, const QString& aLine)
{
    bool ok = false;
    const int32_t value = aField.trimmed().toInt(&ok);
    if (!ok)
        throw EMeasUnitDataError(
            QStringLiteral("'%1' is not a valid integer value in: %2").arg(aField, aLine));
    return value;
}

// Takes True or False in any letter case, or else a number, where 0 is false and anything else is
// true: "-1" gives true. Empty text is neither and raises the error.
bool ToBoolean(const QString& aField, const QString& aLine)
{
    const QString text = aField.trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    if (!ok)
        throw EMeasUnitDataError(
            QStringLiteral("'%1' is not a valid boolean value in: %2").arg(aField, aLine));
    return number != 0;
}

TMeasUnitItem ParseItem(const QString& aLine)
{
    const QStringList fields = TMeasUnitData::SplitLine(aLine);
    // Fields beyond the ninth are ignored.
    if (fields.size() < 9)
        throw EMeasUnitDataError(
            QStringLiteral("A measurement unit needs nine fields: %1").arg(aLine));
    TMeasUnitItem item;
    item.MeasurementUnitsID = ToInteger(fields[0], aLine);
    item.MeasurementTypeID = ToInteger(fields[1], aLine);
    item.Description = fields[2];
    item.Abbrev = fields[3];
    item.AbbrevPlural = fields[4];
    bool ok = false;
    // The C locale keeps the point as decimal separator whatever the regional settings of the
    // machine.
    item.Factor = QLocale::c().toDouble(fields[5].trimmed(), &ok);
    if (!ok)
        throw EMeasUnitDataError(QStringLiteral("'%1' is not a valid floating point value in: %2")
                                     .arg(fields[5], aLine));
    item.MetricOrImperial = fields[6].trimmed().toInt();
    item.Common = ToBoolean(fields[7], aLine);
    item.PreDefined = ToBoolean(fields[8], aLine);
    return item;
}

// The order must match InsertColumns, because the values are bound to the placeholders by
// position. The unit id is left out, and the caller that writes it puts it in front.
QVariantList Values(const IMeasUnitData& aData, int aIndex)
{
    return {aData.GetMeasurementTypeID(aIndex),
            aData.GetDescription(aIndex),
            aData.GetAbbrev(aIndex),
            aData.GetAbbrevPlural(aIndex),
            aData.GetFactor(aIndex),
            aData.GetMetricOrImperial(aIndex),
            aData.GetCommon(aIndex),
            aData.GetPreDefined(aIndex)};
}

const QString InsertColumns = QStringLiteral(
    "\"Measurement Type ID\", \"Description\", \"Abbrev\", \"Abbrev Plural\", \"Factor\", "
    "\"Metric Or Imperial\", \"Common\", \"PreDefined\"");

} // namespace

// Splits at commas outside quotes and removes the enclosing quotes. For example, 1,"a ""b"", c",
// gives three fields: 1, then a "b", c, and an empty one after the last comma. Spaces are kept, so
// callers trim where it matters.
QStringList TMeasUnitData::SplitLine(const QString& aLine)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < aLine.size(); ++i) {
        const QChar c = aLine.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quoted text stands for one quote character. Skipping the
                // second one keeps it from ending the quoted part.
                if (i + 1 < aLine.size() && aLine.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it, so it is added here; even an empty line gives one
    // empty field.
    fields << field;
    return fields;
}

TMeasUnitData::TMeasUnitData(std::shared_ptr<IQvProgramDataStreamReader> aReader)
    : fReader(std::move(aReader))
{
    QString path;
    if (!fReader->Open(TQvProgramDataType::pdtMeasUnit, path))
        throw EMeasUnitTypeNotFound(
            QStringLiteral("Could not read Measurement Unit Types data at:\r\n") + path);
    // Closes the reader on every way out, including an exception from ParseItem, when the
    // destructor of the unfinished object would not run. It is declared after the check above, so
    // a failed Open is not followed by Close.
    struct TCloser
    {
        IQvProgramDataStreamReader& Reader;
        ~TCloser() { Reader.Close(); }
    } closer{*fReader};
    // The first line is dropped unparsed, so the units must start on the second.
    fReader->ReadLine();
    while (!fReader->EndOfStream()) {
        const QString line = fReader->ReadLine();
        // A blank line would otherwise fail the nine-field check.
        if (line.trimmed().isEmpty())
            continue;
        fTypes << ParseItem(line);
    }
}

// The getters below all go through this check, so an index outside 0 to count - 1 raises an error
// instead of reaching the list.
const TMeasUnitItem& TMeasUnitData::Item(int aIndex) const
{
    if (aIndex < 0 || aIndex >= fTypes.size())
        throw EMeasUnitDataError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    return fTypes.at(aIndex);
}

int32_t TMeasUnitData::GetMeasurementUnitsID(int aIndex) const
{
    return Item(aIndex).MeasurementUnitsID;
}

int32_t TMeasUnitData::GetMeasurementTypeID(int aIndex) const
{
    return Item(aIndex).MeasurementTypeID;
}

QString TMeasUnitData::GetDescription(int aIndex) const
{
    return Item(aIndex).Description;
}

QString TMeasUnitData::GetAbbrev(int aIndex) const
{
    return Item(aIndex).Abbrev;
}

QString TMeasUnitData::GetAbbrevPlural(int aIndex) const
{
    return Item(aIndex).AbbrevPlural;
}

double TMeasUnitData::GetFactor(int aIndex) const
{
    return Item(aIndex).Factor;
}

int32_t TMeasUnitData::GetMetricOrImperial(int aIndex) const
{
    return Item(aIndex).MetricOrImperial;
}

bool TMeasUnitData::GetCommon(int aIndex) const
{
    return Item(aIndex).Common;
}

bool TMeasUnitData::GetPreDefined(int aIndex) const
{
    return Item(aIndex).PreDefined;
}

TMeasUnitDataLoader::TMeasUnitDataLoader(std::shared_ptr<IMeasUnitData> aTypes,
                                         TMeasUnitDbFactory aDbFactory)
    : fTypes(std::move(aTypes))
    , fDbFactory(std::move(aDbFactory))
{}

void TMeasUnitDataLoader::UpdateAllMeasUnitData()
{
    // Declared before the transaction and therefore released after it, so the database outlives
    // the transaction.
    const std::shared_ptr<TDbDatabase> db = fDbFactory();
    TDbTransaction transaction(*db);
    db->Execute(QStringLiteral("DELETE FROM \"MeasUnit\""));
    // Without the id column, the ids read from the stream are not written here.
    const QString insert =
        QStringLiteral("INSERT INTO \"MeasUnit\" (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(InsertColumns);
    for (int i = 0; i < fTypes->GetCount(); ++i)
        db->Execute(insert, Values(*fTypes, i));
    // Reached only when the delete and all inserts went through; an exception on the way leaves
    // the transaction uncommitted.
    transaction.Commit();
}

void TMeasUnitDataLoader::UpdatePredefinedMeasUnitData()
{
    const std::shared_ptr<TDbDatabase> db = fDbFactory();
    TDbTransaction transaction(*db);
    // A row clashes when it has the same id, abbreviation or description. Both sides are compared
    // in upper case, so a stored "Kg" is removed for an incoming "KG" even under another id. Other
    // rows stay untouched.
    const QString remove =
        QStringLiteral("DELETE FROM \"MeasUnit\" WHERE \"Measurement Units ID\" = ? "
                       "OR UPPER(\"Abbrev\") = ? OR UPPER(\"Description\") = ?");
    const QString insert = QStringLiteral("INSERT INTO \"MeasUnit\" (\"Measurement Units ID\", %1) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                               .arg(InsertColumns);
    // Holds indexes into the data, not unit ids. A unit needs both the flag and an id up to the
    // limit: a flagged 102 is taken, a flagged 103 is not.
    QList<int> selected;
    for (int i = 0; i < fTypes->GetCount(); ++i)
        if (fTypes->GetMeasurementUnitsID(i) <= LastPredefinedUnitID && fTypes->GetPreDefined(i))
            selected << i;
    // Every clash goes before any unit comes in, so that one unit's row never removes the
    // row of another that was just written.
    for (int i : selected)
        db->Execute(remove, {fTypes->GetMeasurementUnitsID(i), fTypes->GetAbbrev(i).toUpper(),
                             fTypes->GetDescription(i).toUpper()});
    // The id goes first, matching the first column of this insert, followed by the eight shared
    // values.
    for (int i : selected)
        db->Execute(insert, QVariantList{fTypes->GetMeasurementUnitsID(i)} + Values(*fTypes, i));
    transaction.Commit();
}
