/*
 * Builds the pages of the activity and machinery worksheets as plain lines of text and feeds them
 * to a report one record at a time. LoadData picks a page builder by report kind, gathers the
 * results in fPages and sets the record count of the matching pipeline; before a band is
 * generated, its memo takes the page at the pipeline's record index. The builders read the
 * database through Rows and share fActivityTypeID, which decides the sections that appear. Set the
 * report kind, the IDs and, for a blank worksheet, the activity properties before the data is
 * loaded.
 */
#include "crops/forms/history/CropRptActivitiesToDoListD.h"

#include "core/options/MvFormatSettings.h"
#include "core/options/QvProductNames.h"
#include "crops/forms/history/CropRptTankMixP.h"
#include "platform/db/DbDatabase.h"

#include <QSqlQuery>

#include <QSqlRecord>
#include <algorithm>
#include <iterator>
#include <tuple>

using namespace CropRptTankMix;

namespace {

// Two decimals are forced here, so a paddock of 42.5 reads 42.50, while the mask below drops
// unused decimals and gives 42.5.
const QString AreaFormat = QStringLiteral("###,##0.00");
const QString TankAreaFormat = QStringLiteral("#,###,###,###,###,###,##0.##");
const QString SignOff = QStringLiteral(
    "Name______________________________ Date____/____/________   Sign___________________");

// A field that is absent from the row, or null, gives an empty string, so callers can pass the
// empty map of a query that found nothing. The name must match the query's column or alias
// exactly, case included.
QString Text(const QVariantMap& aRow, const char* aField)
{
    return aRow.value(QLatin1String(aField)).toString();
}
// Absent, null and non-numeric values all come back as 0, so a caller that must tell "not
// recorded" from a true zero has to test the QVariant itself.
double Num(const QVariantMap& aRow, const char* aField)
{
    return aRow.value(QLatin1String(aField)).toDouble();
}

// The columns of a line, apart enough to be told from each other.
QString Columns(const QStringList& aColumns)
{
    // Empty cells still get their separator: {"Planned", "", "5"} puts eight spaces between the
    // two texts. Rows therefore pass empty strings for the columns they skip, and only trailing
    // cells may be left off.
    return aColumns.join(QStringLiteral("    "));
}

const QString FillIn = QStringLiteral("______________________");
const QString DateToFillIn = QStringLiteral("Date ____/____/________");

QString MachineryCaptions()
{
    return Columns({QStringLiteral("Machine"), QStringLiteral("Start"), QStringLiteral("Finish"),
                    QStringLiteral("Hours"), QStringLiteral("Fuel (L)")});
}

QString PaddockCaptions(bool aHarvesting)
{
    // Worksheets print only name and area under these captions; Actual Area, and Yield for a
    // harvest, are left to be written in.
    QStringList captions{QStringLiteral("Paddock"), QStringLiteral("Area"),
                         QStringLiteral("Actual Area")};
    if (aHarvesting)
        captions << QStringLiteral("Yield");
    return Columns(captions);
}

QString SprayCaptions()
{
    // The first caption is empty because the rows beneath begin with their own label, Planned or
    // Actual.
    return Columns({QString(), QStringLiteral("Water Rate"), QStringLiteral("Band"),
                    QStringLiteral("Total"), QStringLiteral("Tank Vol"), QStringLiteral("Tanks"),
                    QStringLiteral("Speed"), QStringLiteral("Pressure"), QStringLiteral("Nozzle")});
}

QString ProductCaptions(bool aTankLoad)
{
    // The / Tank column goes with the products applied, whose rows carry a fifth cell; recommended
    // products and the blank worksheet have four columns.
    QStringList captions{QStringLiteral("Product"), QStringLiteral("/ ha"),
                         QStringLiteral("/ 100l"), QStringLiteral("Total")};
    if (aTankLoad)
        captions << QStringLiteral("/ Tank");
    return Columns(captions);
}

QString ElementCaptions(const QString& aHeading)
{
    return Columns({aHeading, QStringLiteral("Test Element"), QStringLiteral("Units"),
                    QStringLiteral("Min"), QStringLiteral("Max"), QStringLiteral("Comment"),
                    QStringLiteral("Result")});
}

// The test elements a test worksheet without its own offers to fill in.
QStringList StandardElementLines(const QString& aHeading)
{
    // Each element gives three of the seven columns, leaving Min, Max, Comment and Result open.
    // The closing empty string is the blank line that parts this section from the next, as in the
    // other section builders.
    return {ElementCaptions(aHeading),
            Columns({QStringLiteral("Nitrogen"), QStringLiteral("N"), QStringLiteral("ppm")}),
            Columns({QStringLiteral("Phosphorus"), QStringLiteral("P"), QStringLiteral("ppm")}),
            Columns({QStringLiteral("Potassium"), QStringLiteral("K"), QStringLiteral("ppm")}),
            Columns({QStringLiteral("pH"), QStringLiteral("PH"), QStringLiteral("m moh /l")}),
            QString()};
}

QString MixCaptions()
{
    return Columns({QStringLiteral("Expiry"), QStringLiteral("Location"), QStringLiteral("Qty"),
                    QStringLiteral("Add"), QStringLiteral("Batch")});
}

QStringList WeatherLines()
{
    return {
        QStringLiteral("Weather"),
        Columns({QStringLiteral("Time"), QStringLiteral("Temp"), QStringLiteral("Wind Direction"),
                 QStringLiteral("Wind Speed"), QStringLiteral("%RH")}),
        QString()};
}

QStringList WaterLines()
{
    return {QStringLiteral("Water"),
            Columns({QStringLiteral("Pump"), QStringLiteral("Meter"), QStringLiteral("Start"),
                     QStringLiteral("Finish"), QStringLiteral("Qty"), QStringLiteral("Source")}),
            QString()};
}

QStringList DeliveryLines()
{
    return {QStringLiteral("Deliveries"),
            Columns({QStringLiteral("Del #"), QStringLiteral("Qty"), QStringLiteral("$/Unit"),
                     QStringLiteral("Delivered To"), QStringLiteral("Grade"),
                     QStringLiteral("Produce Quality"), QStringLiteral("Ref #")}),
            QString()};
}

} // namespace

// The database is held by reference and queried each time data is loaded, so it must outlive this
// object. The layout is built once here, and the reports are afterwards filled only through their
// pipelines.
TdmCropRptActivitiesTodoList::TdmCropRptActivitiesTodoList(TDbDatabase& aDatabase, QObject* AOwner,
                                                           TServices aServices)
    : TdmCropRptBase(AOwner, std::move(aServices))
    , fDb(aDatabase)
{
    BuildLayout();
}

// Brings the weather box to both kinds of paddock worksheet, and the spray details and empty tank
// mixes to the blank one. It reads fActivityTypeID, so it answers for whichever activity was set
// last.
bool TdmCropRptActivitiesTodoList::SprayLikeActivity() const
{
    using namespace CropActivityType;
    return fActivityTypeID == Cultivating || fActivityTypeID == Spraying ||
           fActivityTypeID == Planting || fActivityTypeID == Other ||
           fActivityTypeID == Fertilising;
}

void TdmCropRptActivitiesTodoList::BuildLayout()
{
    // Each report is tied to a pipeline of its own. GetReport and LoadData both branch on the
    // report kind, so a new kind needs its report, its pipeline and a branch in both.
    rptActivityWorksheets.Name = QStringLiteral("rptActivityWorksheets");
    rptBlankActivityWorksheets.Name = QStringLiteral("rptBlankActivityWorksheets");
    AddPageBand(rptActivityWorksheets, plMtActHistGrid);
    AddPageBand(rptBlankActivityWorksheets, plBlankPages);
    rptMachineActivityWorksheets.Name = QStringLiteral("rptMachineActivityWorksheets");
    rptBlankMachineActivityWorksheets.Name = QStringLiteral("rptBlankMachineActivityWorksheets");
    AddPageBand(rptMachineActivityWorksheets, plMachineActivities);
    AddPageBand(rptBlankMachineActivityWorksheets, plBlankMachinePages);
}

void TdmCropRptActivitiesTodoList::AddPageBand(TppReport& aReport, TppJITPipeline& aPipeline)
{
    aReport.DataPipeline = &aPipeline;
    // The pipeline supplies no field values, only a record count and a position; the text reaches
    // the page through the memo below.
    aPipeline.OnGetFieldValue = [](const QString&) -> QVariant { return {}; };
    // A record a page: each fills the page, so that the next begins a page of its own.
    auto detail = aReport.AddBand(TppBandKind::Detail, QStringLiteral("grpWorksheet"), 250);
    auto* memo = PlaceComponent<TppMemo>(*detail, QStringLiteral("memoWorksheet"), 0, 0,
                                         aReport.PrintableWidth(), 250);
    memo->Font = BodyFont(BodyFontSize());
    // The memo is refilled for each record from fPages, so the pages must be in place before
    // generation starts. An index beyond the list yields an empty page, because QList::value
    // returns a default there. The lambda keeps a reference to the pipeline, which is a member and
    // so lasts as long as its report.
    detail->BeforeGenerate = [this, memo, &aPipeline](TppBand&) {
        memo->Lines = fPages.value(aPipeline.RecordIndex());
    };
}

void TdmCropRptActivitiesTodoList::SetReportActivityProperties(TCropToDoListPrintButton aKind,
                                                               int32_t aActivityTypeID,
                                                               int32_t aActivityID)
{
    // Cleared for every kind, so that an element list chosen for an earlier blank worksheet does
    // not carry over.
    fBlankActivityID = 0;
    // For other kinds the type is left alone, since WorksheetPages sets it from each activity's
    // own row. This call does not change fReportKind, which has its own setter.
    if (aKind != ctpBlankWorkSheets)
        return;
    namespace type = CropActivityType;
    // A type outside this list is stored as 0 rather than passed on, so the blank worksheet is not
    // built for a type it does not know.
    const int32_t types[] = {
        type::Harvesting, type::Planting, type::Spraying,   type::Cultivating,    type::Fertilising,
        type::Irrigation, type::Tests,    type::Monitoring, type::Recommendation, type::Other};
    fActivityTypeID =
        std::find(std::begin(types), std::end(types), aActivityTypeID) != std::end(types)
            ? aActivityTypeID
            : 0;
    // Tests() and Monitoring() read fActivityTypeID, so this check has to follow the assignment
    // above. For any other type the activity ID is dropped.
    if (Tests() || Monitoring())
        fBlankActivityID = aActivityID;
}

TppReport* TdmCropRptActivitiesTodoList::GetReport()
{
    // The report follows fReportKind at the time of the call, so the kind must be set first. The
    // last branch takes ctpMachineryBlankWorksheets.
    TppReport* report = nullptr;
    if (fReportKind == ctpWorksheets)
        report = &rptActivityWorksheets;
    else if (fReportKind == ctpBlankWorkSheets)
        report = &rptBlankActivityWorksheets;
    else if (fReportKind == ctpMachineryWorksheets)
        report = &rptMachineActivityWorksheets;
    else
        report = &rptBlankMachineActivityWorksheets;
    // The footer goes on the chosen report before its caption is set, so the text below replaces
    // any caption given while attaching it.
    AttachStandardFooter(*report);
    lblMORVANE_Standard->Caption = QStringLiteral("Produced By Quorvel Cropping");
    return report;
}

void TdmCropRptActivitiesTodoList::InitReport()
{
    // The base runs first, so the key set next replaces any key the base may have set.
    TdmCropRptBase::InitReport();
    SetPreviewFormStateKeyName(GetCroppingFormStatesRegistryKey());
}

void TdmCropRptActivitiesTodoList::LoadData()
{
    // Pages from an earlier run are dropped first; otherwise a second load would append to them
    // and print both sets.
    fPages.clear();
    if (fReportKind == ctpBlankWorkSheets) {
        fPages = BlankWorksheetPages();
        // The record count has to equal the number of pages, as the band looks its page up by
        // record index. A blank harvest worksheet, for example, has two pages and so two records.
        plBlankPages.RecordCount = int(fPages.size());
        return;
    }
    if (fReportKind == ctpMachineryWorksheets) {
        // MachineWorksheetPage returns one list of lines, which is appended as a single page, so
        // there is one record for each job ID, in the order given.
        for (const int32_t id : fMachineActivityIDs)
            fPages << MachineWorksheetPage(id);
        plMachineActivities.RecordCount = int(fPages.size());
        return;
    }
    if (fReportKind == ctpMachineryBlankWorksheets) {
        fPages << BlankMachineWorksheetPage();
        plBlankMachinePages.RecordCount = int(fPages.size());
        return;
    }
    // WorksheetPages returns a list of pages, and << joins it on page by page. Three activities of
    // which one is a harvest give four pages, which is why the count below comes from fPages and
    // not from the IDs.
    for (const int32_t id : fActivityHistoryIDs)
        fPages << WorksheetPages(id);
    plMtActHistGrid.RecordCount = int(fPages.size());
}

TdmCropRptActivitiesTodoList::TRows TdmCropRptActivitiesTodoList::Rows(const QString& aSql,
                                                                       int32_t aID) const
{
    // The ID is bound to the query's single placeholder, so each statement passed in must hold
    // exactly one question mark.
    QSqlQuery q = fDb.Execute(aSql, {aID});
    TRows rows;
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord record = q.record();
        // Values are keyed by column name, and a repeated name keeps only the later value. Joined
        // columns therefore need aliases: without ParentName, the parent's and the paddock's own
        // PaddockName would fall on one key.
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), q.value(i));
        rows << row;
    }
    return rows;
}

QList<QStringList> TdmCropRptActivitiesTodoList::WorksheetPages(int32_t aID)
{
    const TFormatSettings format = lfcQuorvelReportBase->FormatSettingsReport();
    const TRows activity = Rows(
        QStringLiteral("SELECT \"ActivityTypeID\", \"Activity\", \"ActivityDate\", \"DueDate\", "
                       "\"ActivityArea\", \"Notes\" FROM \"AH\" WHERE \"ActivityHistoryID\" = ?"),
        aID);
    // With no row for the ID this is an empty map, and the page is still built, with its job
    // number but without dates, activity name or notes.
    const QVariantMap ah = activity.value(0);
    // Must be set before the sections below, since Harvesting(), Irrigation(), Tests() and the
    // others read it. It is overwritten for each activity in turn and keeps the last one's type
    // after the load.
    fActivityTypeID = ah.value(QStringLiteral("ActivityTypeID")).toInt();
    const auto date = [&](const char* aField) {
        const QDateTime value = ah.value(QLatin1String(aField)).toDateTime();
        // A null date converts to an invalid QDateTime and leaves only its label, as in "Due ",
        // with room to write.
        return value.isValid()
                   ? MvFormatSettings::FormatDateTime(format.ShortDateFormat, value, format)
                   : QString();
    };
    QStringList lines{
        QStringLiteral("Paddock Activity Worksheet"),
        Columns({QStringLiteral("Date ") + date("ActivityDate"),
                 QStringLiteral("Job No: %1").arg(aID), QStringLiteral("Due ") + date("DueDate")}),
        QString()};

    // Machinery: the machines named, the readings left to fill in.
    lines << QStringLiteral("Activity ") + Text(ah, "Activity") << MachineryCaptions();
    const TRows machines = Rows(
        QStringLiteral("SELECT m.\"MachineName\" FROM \"MachCostH\" h LEFT JOIN \"Machinery\" m "
                       "ON m.\"MachineID\" = h.\"MachineID\" WHERE h.\"ActivityHistoryID\" = ?"),
        aID);
    for (const QVariantMap& machine : machines)
        lines << Text(machine, "MachineName");
    // Two lines to write on appear when no machine is recorded. The left join also returns a row
    // when the machine itself is not found, so an empty first name counts as none.
    if (machines.isEmpty() || Text(machines.first(), "MachineName").isEmpty())
        lines << QStringLiteral("______________________")
              << QStringLiteral("______________________");
    lines << QString();

    // Paddocks: property, parent paddock and paddock.
    lines << PaddockCaptions(Harvesting());
    for (const QVariantMap& paddock :
         Rows(QStringLiteral("SELECT r.\"Abbreviation\", pp.\"PaddockName\" AS \"ParentName\", "
                             "p.\"PaddockName\", h.\"ActivityArea\" FROM \"PAH\" h LEFT JOIN "
                             "\"Paddock\" p ON p.\"PaddockID\" = h.\"PaddockID\" LEFT JOIN "
                             "\"Paddock\" pp ON pp.\"PaddockID\" = p.\"ParentPaddockID\" LEFT JOIN "
                             "\"Property\" r ON r.\"PropertyID\" = h.\"PropertyID\" WHERE "
                             "h.\"ActivityHistoryID\" = ? ORDER BY h.\"PadActHistID\""),
              aID)) {
        // The parent is named only when there is one: property HF with paddock R2 under River
        // gives "HF - River - R2", and without a parent "HF - R2".
        QString name = Text(paddock, "Abbreviation");
        if (!Text(paddock, "ParentName").isEmpty())
            name += QStringLiteral(" - ") + Text(paddock, "ParentName");
        name += QStringLiteral(" - ") + Text(paddock, "PaddockName");
        lines << Columns({name, MvFormatSettings::FormatFloat(
                                    AreaFormat, Num(paddock, "ActivityArea"), format)});
    }
    lines << QString();

    // What was recommended, then what was done.
    const TRows recommendedSprays =
        Rows(QStringLiteral("SELECT * FROM \"RecSprayH\" WHERE \"ActivityHistoryID\" = ?"), aID);
    // One block is printed for each recommendation. The three empty cells stand for Total, Tank
    // Vol and Tanks, which keeps speed, pressure and nozzle in their places under the nine
    // captions.
    for (const QVariantMap& recommended : recommendedSprays)
        lines << QStringLiteral("Spray Details") << SprayCaptions()
              << Columns({QStringLiteral("Planned"), Text(recommended, "WaterRate"),
                          Text(recommended, "Band"), QString(), QString(), QString(),
                          Text(recommended, "GroundSpeed"), Text(recommended, "Pressure"),
                          Text(recommended, "Nozzle")})
              << QString();
    const TRows recommendedProducts =
        Rows(QStringLiteral("SELECT h.*, p.\"ProductName\" AS \"ProductNameLU\" FROM \"RecPrH\" h "
                            "LEFT JOIN \"Product\" p ON p.\"ProductID\" = h.\"ProductID\" WHERE "
                            "h.\"ActivityHistoryID\" = ? ORDER BY h.\"RecomProdHistID\""),
             aID);
    if (!recommendedProducts.isEmpty()) {
        lines << ProductCaptions(false);
        for (const QVariantMap& product : recommendedProducts)
            lines << Columns({Text(product, "ProductNameLU"), Text(product, "RateStr"),
                              Text(product, "WaterPercent"), Text(product, "TotalQuantity")});
        lines << QString();
    }

    // Spray details and products.
    const TRows sprays = Rows(
        QStringLiteral("SELECT s.*, u.\"Abbrev\" AS \"RateUnitStr\" FROM \"ActSpray\" s LEFT JOIN "
                       "\"MeasUnit\" u ON u.\"Measurement Units ID\" = s.\"TotalWaterUnitID\" "
                       "WHERE s.\"ActivityHistoryID\" = ?"),
        aID);
    // Only the first spray row is used. Without one the map is empty, so the volumes and rates
    // taken from it further down are 0 and the texts are empty.
    const QVariantMap spray = sprays.value(0);
    // Kept apart from the printed row because the single mix further down also depends on whether
    // a number of tanks was recorded.
    const QString tanksText = spray.value(QStringLiteral("NumberOfTanks")).isNull()
                                  ? QString()
                                  : spray.value(QStringLiteral("NumberOfTanks")).toString();
    if (!sprays.isEmpty()) {
        const auto whole = [&](const char* aField) {
            return RoundToWholeText(GetTextFloat(Text(spray, aField), format), format);
        };
        lines << QStringLiteral("Spray Details") << SprayCaptions()
              << Columns({QStringLiteral("Actual"), Text(spray, "WaterRate"), whole("Band"),
                          whole("TotalWater"), whole("TankVolume"), NumberOfTanksText(tanksText),
                          Text(spray, "GroundSpeed"), Text(spray, "Pressure"),
                          Text(spray, "Nozzle")})
              << QString();
    }
    const TRows products =
        Rows(QStringLiteral("SELECT h.*, p.\"ProductName\" AS \"ProductNameLU\", u.\"Abbrev\" AS "
                            "\"RateUnitStr\" FROM \"ProdH\" h LEFT JOIN \"Product\" p ON "
                            "p.\"ProductID\" = h.\"ProductID\" LEFT JOIN \"MeasUnit\" u ON "
                            "u.\"Measurement Units ID\" = h.\"RateUnitID\" WHERE "
                            "h.\"ActivityHistoryID\" = ? ORDER BY h.\"ProductHistoryID\""),
             aID);
    if (!products.isEmpty()) {
        lines << ProductCaptions(true);
        // The last cell needs figures from two records: tank volume and water rate come from the
        // spray, the rate from the product. The numeric fields are used for that, while the other
        // cells start from the stored text.
        for (const QVariantMap& product : products)
            lines << Columns(
                {Text(product, "ProductNameLU"), Text(product, "RateStr"),
                 GetTextFloat(Text(product, "WaterPercent"), format),
                 GetTextFloat(Text(product, "TotalQuantity"), format),
                 TankLoadText(Num(spray, "TankVolumeFloat"), Num(spray, "WaterRateFloat"),
                              Num(product, "Rate"), Text(product, "RateStr"), format)});
        lines << QString();
    }

    // The mix of every tank, or of the one tank.
    std::vector<TTankMixProduct> sprayProducts;
    // Only products flagged as spray go into the tanks; the others still appear in the product
    // list above.
    for (const QVariantMap& product : products)
        if (product.value(QStringLiteral("Spray")).toBool())
            sprayProducts.push_back({Text(product, "ProductNameLU"),
                                     Num(product, "TotalQuantityFloat"),
                                     Text(product, "RateUnitStr")});
    const std::vector<TTankMixRow> mixes = BuildTankMixes(
        {Num(spray, "TotalWaterFloat"), Num(spray, "TankVolumeFloat"), Text(spray, "RateUnitStr")},
        Num(ah, "ActivityArea"), sprayProducts, format);
    if (fIncludeTankMixes) {
        // A heading is printed whenever the tank number changes, so the rows of one tank must
        // follow each other. Rows numbered 1, 1, 2 give "Tank Mix 1" with two products and then
        // "Tank Mix 2" with one. Starting at 0 makes the first row open a heading, provided tanks
        // are numbered from 1.
        int32_t tank = 0;
        for (const TTankMixRow& mix : mixes) {
            if (mix.TankMixID != tank) {
                tank = mix.TankMixID;
                lines << Columns({QStringLiteral("Tank Mix %1").arg(tank), mix.ActivityArea})
                      << MixCaptions();
            }
            lines << Columns({mix.ProductName, mix.TotalQuantity});
        }
        if (!mixes.empty())
            lines << QString();
    }
    const QString firstProduct =
        products.isEmpty() ? QString() : Text(products.first(), "ProductNameLU");
    // The single list replaces the mixes by tank, when these are switched off or none could be
    // built. It needs a number of tanks and a named first product, and it lists water and every
    // product, spray or not. The heading reads "Tank Mix" if mixes were asked for and "Product
    // Applied" if not.
    if (!tanksText.isEmpty() && !firstProduct.isEmpty() && (mixes.empty() || !fIncludeTankMixes)) {
        lines << Columns({fIncludeTankMixes ? QStringLiteral("Tank Mix")
                                            : QStringLiteral("Product Applied"),
                          QStringLiteral("(") +
                              MvFormatSettings::FormatFloat(TankAreaFormat, Num(ah, "ActivityArea"),
                                                            format) +
                              QStringLiteral(" ha)")})
              << MixCaptions()
              << Columns(
                     {QStringLiteral("Water"), GetTextFloat(Text(spray, "TotalWater"), format)});
        for (const QVariantMap& product : products)
            lines << Columns({Text(product, "ProductNameLU"),
                              GetTextFloat(Text(product, "TotalQuantity"), format)});
        lines << QString();
    }

    if (SprayLikeActivity())
        lines << WeatherLines();
    const TRows meters =
        Rows(QStringLiteral("SELECT m.\"MeterName\", m.\"MeterNumber\", s.\"StorageName\" FROM "
                            "\"MeterH\" m LEFT JOIN \"AH\" a ON a.\"ActivityHistoryID\" = "
                            "m.\"ActivityHistoryID\" LEFT JOIN \"Strg\" s ON s.\"StorageID\" = "
                            "a.\"WaterStorageID\" WHERE m.\"ActivityHistoryID\" = ?"),
             aID);
    // Recorded meters are printed for any activity type; the empty water box is only for an
    // irrigation without meters.
    if (!meters.isEmpty()) {
        lines << QStringLiteral("Water")
              << Columns({QStringLiteral("Meter Name"), QStringLiteral("Meter Number"),
                          QStringLiteral("Start"), QStringLiteral("Finish"), QStringLiteral("Qty"),
                          QStringLiteral("Source")});
        for (const QVariantMap& meter : meters)
            lines << Columns(
                {Text(meter, "MeterName"), Text(meter, "MeterNumber"), Text(meter, "StorageName")});
        lines << QString();
    } else if (Irrigation()) {
        lines << WaterLines();
    }
    // Both tables are read for every activity, and elements found are printed whatever its type.
    // The standard elements stand in only when the type matches the table, so a spraying job
    // without elements gets neither section.
    for (const auto& [table, shortName, heading, ofType] :
         {std::tuple(QStringLiteral("ActTestLstH"), QStringLiteral("ShortName"),
                     QStringLiteral("Test"), Tests()),
          std::tuple(QStringLiteral("ActMonH"), QStringLiteral("Shortname"),
                     QStringLiteral("Monitoring"), Monitoring())}) {
        const QStringList found =
            ElementLines(table, shortName, QStringLiteral("ActivityHistoryID"), aID, heading);
        if (!found.isEmpty())
            lines << found;
        else if (ofType)
            lines << StandardElementLines(heading);
    }
    QList<QStringList> pages;
    // A harvest closes its first page here and starts the second with the deliveries. The notes
    // and the signature line then fall on that second page; other activities keep all on one.
    if (Harvesting()) {
        pages << lines;
        lines = DeliveryLines();
    }
    const QString notes = Text(ah, "Notes");
    // Each line of the notes becomes a line of the memo, and the heading is left out when there
    // are no notes.
    if (!notes.isEmpty())
        lines << QStringLiteral("Notes") << notes.split(u'\n') << QString();
    lines << SignOff;
    pages << lines;
    return pages;
}

QList<QStringList> TdmCropRptActivitiesTodoList::BlankWorksheetPages()
{
    // Built from the type alone, with no activity row read, so SetReportActivityProperties has to
    // run first. The sections follow the order of the filled worksheet, with a fixed number of
    // empty lines: three for machines, ten for paddocks.
    QStringList lines{QStringLiteral("Paddock Activity Worksheet"), DateToFillIn,
                      RptParam_Criteria(), QString(), MachineryCaptions()};
    for (int i = 0; i < 3; ++i)
        lines << FillIn;
    lines << QString() << PaddockCaptions(Harvesting());
    for (int i = 0; i < 10; ++i)
        lines << FillIn;
    lines << QString();
    // A recommendation gets the spray and product boxes but not the weather and tank mix boxes
    // below, as nothing is applied under it yet.
    if (SprayLikeActivity() || Recommendation()) {
        lines << QStringLiteral("Spray Details") << SprayCaptions() << FillIn
              << ProductCaptions(false);
        for (int i = 0; i < 4; ++i)
            lines << FillIn;
        lines << QString();
    }
    if (SprayLikeActivity()) {
        lines << WeatherLines();
        for (int tank = 0; tank < 3; ++tank)
            lines << Columns(
                         {QStringLiteral("Tank Mix"), DateToFillIn, QStringLiteral("Paddock/s")})
                  << MixCaptions() << QStringLiteral("Water") << FillIn << FillIn << QString();
    }
    if (Irrigation())
        lines << WaterLines();
    // The elements come from the set-up tables, keyed by ActivityID, not from the history tables
    // that a filled worksheet reads. If the chosen activity has none, only the captions are
    // printed, without the standard elements.
    if (Tests() || Monitoring()) {
        const QString heading = Tests() ? QStringLiteral("Test") : QStringLiteral("Monitoring");
        const QStringList found =
            ElementLines(Tests() ? QStringLiteral("ActTestList") : QStringLiteral("ActMon"),
                         Tests() ? QStringLiteral("ShortName") : QStringLiteral("Shortname"),
                         QStringLiteral("ActivityID"), fBlankActivityID, heading);
        lines << (found.isEmpty() ? QStringList{ElementCaptions(heading), QString()} : found);
    }
    QList<QStringList> pages;
    if (Harvesting()) {
        pages << lines;
        lines = DeliveryLines();
    }
    lines << QStringLiteral("Notes") << FillIn << FillIn << QString() << SignOff;
    pages << lines;
    return pages;
}

QStringList TdmCropRptActivitiesTodoList::ElementLines(const QString& aTable,
                                                       const QString& aShortName,
                                                       const QString& aKeyField, int32_t aKey,
                                                       const QString& aHeading)
{
    // The table and field names are this unit's own, never data.
    const TRows rows = Rows(QStringLiteral("SELECT \"Name\", \"%2\" AS \"ShortName\", "
                                           "\"MeasureUnit\" FROM \"%1\" WHERE \"%3\" = ?")
                                .arg(aTable, aShortName, aKeyField),
                            aKey);
    // An empty list, without even the captions, tells the caller to choose its own fallback.
    if (rows.isEmpty())
        return {};
    QStringList lines{ElementCaptions(aHeading)};
    for (const QVariantMap& row : rows)
        lines << Columns({Text(row, "Name"), Text(row, "ShortName"), Text(row, "MeasureUnit")});
    lines << QString();
    return lines;
}

QStringList TdmCropRptActivitiesTodoList::MachineWorksheetPage(int32_t aID)
{
    const TFormatSettings format = lfcQuorvelReportBase->FormatSettingsReport();
    // An unknown job ID gives an empty map, and the page then prints its captions with no values.
    // The left joins keep a job whose machine, status or unit is not found.
    const QVariantMap job =
        Rows(QStringLiteral(
                 "SELECT a.\"Date\", a.\"DueDate\", a.\"Description\", "
                 "a.\"Reading\", a.\"Cost\", a.\"Details\", s.\"ActivityStatus\", "
                 "u.\"Abbrev\" AS \"ReadingUnit\", m.\"MachineName\", m.\"Make\", "
                 "m.\"Model\", m.\"Year\", m.\"Notes\" FROM \"MachAct\" a LEFT JOIN "
                 "\"Machinery\" m ON m.\"MachineID\" = a.\"MachineID\" LEFT JOIN "
                 "\"AStat\" s ON s.\"ActivityStatusID\" = a.\"ActivityStatusID\" LEFT "
                 "JOIN \"MeasUnit\" u ON u.\"Measurement Units ID\" = a.\"ReadingUnitID\" "
                 "WHERE a.\"MachineActivityID\" = ?"),
             aID)
            .value(0);
    const auto date = [&](const char* aField) {
        const QDateTime value = job.value(QLatin1String(aField)).toDateTime();
        return value.isValid()
                   ? MvFormatSettings::FormatDateTime(format.ShortDateFormat, value, format)
                   : QString();
    };
    // Null is tested before the number is read, so a missing reading stays blank while a true zero
    // prints as 0. Fifteen significant digits keep large readings out of exponent form: 1234567
    // with unit h gives "1234567h", where the default six digits would give "1.23457e+06h".
    const QVariant reading = job.value(QStringLiteral("Reading"));
    // The reading and its unit, written together.
    const QString readingPlusUnit =
        reading.isNull() ? QString()
                         : QString::number(reading.toDouble(), 'g', 15) + Text(job, "ReadingUnit");
    // Cost and year are kept as variants for the same reason: null must print as blank and not as
    // 0.
    const QVariant cost = job.value(QStringLiteral("Cost"));
    const QVariant year = job.value(QStringLiteral("Year"));
    QStringList lines{
        QStringLiteral("Machinery Activity Worksheet"),
        Columns({QStringLiteral("Date ") + date("Date"), QStringLiteral("Job No: %1").arg(aID),
                 QStringLiteral("Due ") + date("DueDate")}),
        QString(),
        QStringLiteral("Activity Details"),
        Columns({QStringLiteral("Description"), Text(job, "Description")}),
        Columns({QStringLiteral("Reading"), readingPlusUnit}),
        Columns(
            {QStringLiteral("Cost"),
             cost.isNull() ? QString() : MvFormatSettings::FormatCurr(cost.toDouble(), format)}),
        Columns({QStringLiteral("Status"), Text(job, "ActivityStatus")}),
        QStringLiteral("Notes")};
    // Splitting an empty text gives one empty string, so both Notes headings are followed by at
    // least one line. The first holds the job's details, the second the machine's own notes.
    lines << Text(job, "Details").split(u'\n') << QString() << QStringLiteral("Machine Details")
          << Columns({QStringLiteral("Name"), Text(job, "MachineName")})
          << Columns({QStringLiteral("Make"), Text(job, "Make")})
          << Columns({QStringLiteral("Model"), Text(job, "Model")})
          << Columns({QStringLiteral("Year"), year.isNull() ? QString() : year.toString()})
          << QStringLiteral("Notes") << Text(job, "Notes").split(u'\n');
    return lines;
}

QStringList TdmCropRptActivitiesTodoList::BlankMachineWorksheetPage() const
{
    QStringList lines{QStringLiteral("Machinery Activity Worksheet"),
                      Columns({DateToFillIn, QStringLiteral("Job No:"), QStringLiteral("Due")}),
                      QString(), QStringLiteral("Activity Details")};
    // The captions match those of the filled machinery page, so the two need changing together.
    for (const char* caption : {"Description", "Reading"})
        lines << Columns({QLatin1String(caption), FillIn});
    // Cost has its own text because the currency sign takes the place of the line to write on.
    lines << QStringLiteral("Cost             $") << Columns({QStringLiteral("Status"), FillIn})
          << QStringLiteral("Notes") << FillIn << FillIn << QString()
          << QStringLiteral("Machine Details");
    for (const char* caption : {"Name", "Make", "Model", "Year"})
        lines << Columns({QLatin1String(caption), FillIn});
    lines << QStringLiteral("Notes") << FillIn << FillIn;
    return lines;
}
