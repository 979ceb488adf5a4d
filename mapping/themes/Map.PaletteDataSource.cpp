/*
 * Reads and writes palettes as rows of the Palette table, each carrying a type number, a name and
 * the colours as one text. Palette objects pass through RecordOf on the way out and PaletteOf on
 * the way in, and both kinds of writing share one insert statement. The standard palettes take a
 * shorter path: lines of the data file become raw records, which reach the table through the
 * palette data source without being built as palette objects. The database is fetched anew from
 * the factory in each operation.
 */
#include "mapping/themes/Map.PaletteDataSource.h"

#include "accounting/Qv.MeasUnitData.h"
#include "core/base/RtlExcept.h"
#include "database/access/MvNexusDB.h"
#include "database/datasource/Qv.DataSource.ProgramData.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"

namespace {

const QString InsertPalette =
    QStringLiteral("INSERT INTO \"Palette\" (\"Name\", \"PaletteType\", \"Colours\") "
                   "VALUES (:Name, :PaletteType, :Colours)");

void InsertRecord(TDbQuery& aInsert, const TPaletteRec& aRecord)
{
    aInsert.SetParam(QStringLiteral("Name"), aRecord.Name);
    aInsert.SetParam(QStringLiteral("PaletteType"), aRecord.PaletteType);
    aInsert.SetParam(QStringLiteral("Colours"), aRecord.Colours);
    aInsert.ExecSQL();
}

// The initialiser follows the field order of TPaletteRec. For a gradient the text holds only the
// two ends, so its number of generated colours is not stored.
TPaletteRec RecordOf(const IPalette& aPalette)
{
    return {int32_t(aPalette.GetPaletteType()), aPalette.GetName(), PaletteColoursText(aPalette)};
}

// For type 2 and "FF0000 0000FF" the two AddColour calls set the start to FF0000 and the end to
// 0000FF, and the gradient holds just these two colours until a count is set. A missing end is
// read as 0. A type that is no gradient, known or not, gives a static palette.
IPalettePtr PaletteOf(int aType, const QString& aName, const QString& aColours)
{
    const QList<TColor> colours = ReadPaletteColours(aColours);
    IPalettePtr palette;
    if (IsGradientPaletteType(TPaletteType(aType))) {
        auto gradient = std::make_shared<TGradientPalette>();
        gradient->SetPaletteType(TPaletteType(aType));
        gradient->AddColour(colours.value(0));
        gradient->AddColour(colours.value(1));
        palette = gradient;
    } else {
        palette = std::make_shared<TPalette>();
        for (const TColor colour : colours)
            palette->AddColour(colour);
    }
    palette->SetName(aName);
    return palette;
}

// Goes by the list's own count, which covers the shown palettes; ones hidden by a filter are not
// written.
void InsertPalettes(TDbDatabase& aDb, const IPaletteList& aPalettes)
{
    TDbQuery insert(&aDb);
    insert.SetSQL(InsertPalette);
    for (int i = 0; i < aPalettes.GetCount(); ++i)
        InsertRecord(insert, RecordOf(*aPalettes.GetPalette(i)));
}

// Closes the reader when the scope is left, whether by return or by exception.
struct TReaderCloser
{
    IQvProgramDataStreamReader& Reader;
    ~TReaderCloser() { Reader.Close(); }
};

// The whole text must be a decimal number: "2" gives 2, while "2x" or an empty text raises
// EConvertError.
int32_t DecimalInteger(const QString& aText)
{
    bool ok = false;
    const int32_t value = aText.toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(aText));
    return value;
}

} // namespace

TPaletteDataSource::TPaletteDataSource(TMainDatabaseFactory aDbFactory)
    : fDbFactory(std::move(aDbFactory))
{}

// Turns a null from the factory into an exception, so the callers can use the reference without a
// check of their own.
TMvDataBase& TPaletteDataSource::Database() const
{
    TMvDataBase* db = fDbFactory();
    if (!db)
        throw EMappingException(QStringLiteral("No dataset is open for the palettes"));
    return *db;
}

void TPaletteDataSource::WriteRawPaletteRecords(const QList<TPaletteRec>& aPalettes,
                                                bool aEmptyTableRequired)
{
    TMvDataBase& db = Database();
    // This comes before the test for an empty list, so a filled table is refused even when there
    // is nothing to write.
    if (aEmptyTableRequired) {
        TDbQuery rows(&db);
        rows.SetSQL(QStringLiteral("SELECT \"Id\" FROM \"Palette\""));
        rows.Open();
        if (!rows.IsEmpty())
            throw EPaletteTableHasRecords(QStringLiteral("Error Message"));
    }
    if (aPalettes.isEmpty())
        return;
    TDbQuery insert(&db);
    insert.SetSQL(InsertPalette);
    for (const TPaletteRec& record : aPalettes)
        InsertRecord(insert, record);
}

// An empty table also gives true and adds nothing; the result does not tell whether palettes were
// found.
bool TPaletteDataSource::LoadPalettes(IPaletteList& aResult)
{
    TDbQuery rows(&Database());
    rows.SetSQL(
        QStringLiteral("SELECT \"Id\", \"Name\", \"PaletteType\", \"Colours\" FROM \"Palette\""));
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next())
        aResult.Add(PaletteOf(rows.FieldByName(QStringLiteral("PaletteType")).AsInteger(),
                              rows.FieldByName(QStringLiteral("Name")).AsString(),
                              rows.FieldByName(QStringLiteral("Colours")).AsString()));
    return true;
}

// Adds rows beside those already stored, so saving the same list twice stores it twice;
// ReplacePalettes exchanges them instead.
void TPaletteDataSource::SavePalettes(const IPaletteList& aPalettes)
{
    InsertPalettes(Database(), aPalettes);
}

void TPaletteDataSource::ReplacePalettes(const IPaletteList& aPalettes)
{
    // Fetched outside the try, so that the error for a missing dataset keeps its own message.
    TMvDataBase& db = Database();
    try {
        // The deletion and the inserts share this transaction, and an exception from either leaves
        // the block before Commit is reached.
        TDbTransaction transaction(db);
        TDbQuery remove(&db);
        remove.SetSQL(QStringLiteral("DELETE FROM \"Palette\""));
        remove.ExecSQL();
        InsertPalettes(db, aPalettes);
        transaction.Commit();
    } catch (const std::exception& e) {
        // The caller must not take the palettes for saved: the table keeps its former rows.
        throw EMappingException(QStringLiteral("The palettes could not be replaced: %1")
                                    .arg(QString::fromUtf8(e.what())));
    }
}

void TPaletteDataSource::DeleteAllPalettes()
{
    TDbQuery remove(&Database());
    remove.SetSQL(QStringLiteral("DELETE FROM \"Palette\""));
    remove.ExecSQL();
}

TStandardPaletteDataSource::TStandardPaletteDataSource(
    std::shared_ptr<IQvProgramDataStreamReader> aReader,
    std::shared_ptr<IPaletteDatasource> aPaletteDatasource)
    : fReader(std::move(aReader))
    , fPaletteDatasource(std::move(aPaletteDatasource))
{}

bool TStandardPaletteDataSource::LoadStandardPalettes()
{
    // Set up before Open, so the reader is closed even when opening fails.
    const TReaderCloser closer{*fReader};
    QString path;
    if (!fReader->Open(TQvProgramDataType::pdtMappingPalettes, path))
        throw EStandardPaletteNotFound(
            QStringLiteral("Could not read standard palette data file: ") + path);
    // Happens only after a successful open; a failed one keeps the records of the previous load.
    fPalette.clear();
    if (fReader->EndOfStream())
        throw EStandardPaletteFileInvalid(QStringLiteral("Standard palette data file is empty: ") +
                                          path);
    const QString invalid = QStringLiteral("Standard palette data file is invalid: ") + path;
    const QStringList header = TMeasUnitData::SplitLine(fReader->ReadLine());
    // The header is recognised by its second column alone, in upper or lower case and with spaces
    // around it.
    if (header.size() < 2 ||
        header.at(1).trimmed().compare(QLatin1String("PaletteType"), Qt::CaseInsensitive) != 0)
        throw EStandardPaletteFileInvalid(invalid);
    while (!fReader->EndOfStream()) {
        const QString line = fReader->ReadLine();
        if (line.isEmpty())
            continue;
        const QStringList values = TMeasUnitData::SplitLine(line);
        // A palette without its colours would be stored as an empty palette.
        if (values.size() < 4)
            throw EStandardPaletteFileInvalid(invalid);
        // The first value is dropped: a line split into 7, 1, Autumn and "FF0000 00FF00" becomes a
        // record of type 1 named Autumn with two colours.
        fPalette.append({DecimalInteger(values.at(1)), values.at(2), values.at(3)});
    }
    // A file with a header but no palette lines is valid and gives false, which
    // WriteStandardPaletteDBRecords turns into an exception.
    return !fPalette.isEmpty();
}

// Reads the file again on each call, so GetStandardPalettes afterwards gives the records handed
// over here.
void TStandardPaletteDataSource::WriteStandardPaletteDBRecords()
{
    if (!LoadStandardPalettes())
        throw EStandardPaletteNotFound(
            QStringLiteral("There are no standard palette records loaded."));
    fPaletteDatasource->WriteRawPaletteRecords(fPalette, true);
}
