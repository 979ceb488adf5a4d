/*
 * Builds a report on one event from a handful of queries and prints it as paired caption and value
 * lines above a table of animals. The constructor makes the layout once; before a load the caller
 * sets the event, the detail table's name, the form type and, if wanted, an animal. BeforeLoadData
 * picks an animal when none is set, LoadData runs the sale or the change queries, and FillSections
 * turns the resulting row lists into text. The detail table's name decides between sale and
 * change, and the form type between single animals and mobs.
 */
#include "livestock/forms/FReportActivityD.h"

#include "core/log/Qv.MessageService.h"
#include "core/options/MvFormatSettings.h"
#include "database/access/MvNexusDB.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The part after the semicolon formats negative amounts, which print in brackets instead of with a
// minus sign.
const QString MoneyFormat = QStringLiteral("$#,0.00;($#,0.00)");
const QString WeightFormat = QStringLiteral("0.00");

struct TColumn
{
    // Serves as the key into an animal's row and as the end of the memo's name, as in memoTag. It
    // has to match a column name or alias of AnimalsSql; SexDescription is the exception, worked
    // out from SexID.
    const char* Field;
    const char* Heading;
    // Each column starts one millimetre after the one before it ends: Tag covers 0 to 22, so
    // NLISID starts at 23. Widening one column means moving those to its right.
    double Left;
    double Width;
};

// Millimetres across the printable width of a portrait page; Weight and Price only for a sale.
const TColumn Columns[] = {
    {"Tag", "Mgt Tag", 0, 22},       {"NLISID", "NLIS ID", 23, 28},
    {"RFID", "RF ID", 52, 30},       {"Weight", "Weight", 83, 15},
    {"Price", "Price", 99, 20},      {"SexDescription", "Sex", 120, 12},
    {"BreedName", "Breed", 133, 20}, {"Description", "Description", 154, 22},
    {"Class", "Class", 177, 18},
};

// The animals of the event's rows in the detail table, with breed, device, class and type where
// they have them.
QString AnimalsSql(const QString& aDetails, bool aSale)
{
    // %1 is the detail table, %2 the extra sale columns and %3 the join that supplies the weight;
    // for a change the last two become empty. The question mark takes the event ID. Sorting by
    // AnimalID matters beyond looks, because FillSections pairs these rows by position with the
    // mob sale rows, which are sorted the same way.
    return QStringLiteral(
               "SELECT D.\"EventID\", A.\"AnimalID\", B.\"BreedName\", A.\"SexID\", V.\"Tag\", "
               "V.\"NLISID\", V.\"RFID\", %2 A.\"Description\", C.\"Description\" AS \"Class\", "
               "T.\"Description\" AS \"Type\" FROM \"%1\" D INNER JOIN \"Animal\" A ON "
               "A.\"AnimalID\" = D.\"AnimalID\" LEFT JOIN \"Breed\" B ON B.\"BreedID\" = "
               "A.\"BreedID\" LEFT JOIN \"Devices\" V ON V.\"DeviceID\" = A.\"DeviceID\" LEFT "
               "JOIN \"AnimalClass\" C ON C.\"ClassID\" = A.\"ClassID\" LEFT JOIN \"AnimalType\" "
               "T ON T.\"AnimalTypeID\" = C.\"AnimalTypeID\" %3 WHERE D.\"EventID\" = ? ORDER BY "
               "A.\"AnimalID\"")
        .arg(aDetails,
             aSale ? QStringLiteral("W.\"Weight\", D.\"TotalActivityCost\" AS \"Price\", "
                                    "D.\"Qty\",")
                   : QString(),
             aSale ? QStringLiteral("LEFT JOIN \"AnimalWeight\" W ON W.\"EventID\" = D.\"EventID\" "
                                    "AND W.\"AnimalID\" = D.\"AnimalID\"")
                   : QString());
}

QString SexDescription(int aSexID)
{
    // Other IDs print blank, including the 0 that a null SexID converts to.
    return aSexID == 1 ? QStringLiteral("Male")
                       : (aSexID == 2 ? QStringLiteral("Female") : QString());
}

} // namespace

TdmLivestockReportActivity::TdmLivestockReportActivity(TMainDatabaseFactory aDatabase,
                                                       QObject* AOwner, TServices aServices)
    : TdmLivestockReportBase(AOwner, std::move(aServices))
    , fDatabase(std::move(aDatabase))
{
    // The memos have to exist from the start, since Captions and Values read through their
    // pointers without a check.
    BuildLayout();
}

void TdmLivestockReportActivity::BuildLayout()
{
    rptActivity.Name = QStringLiteral("rptActivity");
    rptActivity.DataPipeline = &plActivity;
    rptActivity.TextSearchSettings.ShowToolbarEntry = false;
    // A single record makes the detail band print once. The pipeline delivers no field values,
    // because FillSections writes the text straight into the memos.
    plActivity.RecordCount = 1;
    plActivity.OnGetFieldValue = [](const QString&) -> QVariant { return {}; };
    auto detail = rptActivity.AddBand(TppBandKind::Detail, QStringLiteral("detActivity"), 12);
    detail->DynamicHeight = true;
    memoCaptions = PlaceComponent<TppMemo>(*detail, QStringLiteral("memoCaptions"), 0, 0, 45, 5);
    memoValues = PlaceComponent<TppMemo>(*detail, QStringLiteral("memoValues"), 46, 0, 140, 5);
    for (TppMemo* memo : {memoCaptions, memoValues})
        memo->Stretch = true;
    memoCaptions->Font = BodyFont(BodyFontSize(), true);
    for (const TColumn& column : Columns) {
        auto* memo =
            PlaceComponent<TppMemo>(*detail, QStringLiteral("memo") + QLatin1String(column.Field),
                                    column.Left, 7, column.Width, 5);
        memo->Stretch = true;
        // The columns are placed at 7 mm, but the lines above them grow with the data. Tying them
        // to memoValues moves them down with it, so they don't print over the values.
        memo->ShiftRelativeTo = memoValues;
        // The order here is the order of Columns; FillAnimalColumns uses one index for both.
        fColumns.push_back(memo);
    }
}

TppReport* TdmLivestockReportActivity::GetReport()
{
    AttachStandardBands(rptActivity);
    AlignStandardItems(rptActivity);
    // The report is a member of this object, so the caller must neither delete it nor keep it
    // longer than this object lives.
    return &rptActivity;
}

bool TdmLivestockReportActivity::IsPrintable() const
{
    // The comparison is exact, so the empty name that a new object starts with is not printable
    // either.
    return fCurrentEventDetails == QLatin1String("Changes") || IsSale();
}

void TdmLivestockReportActivity::DoPreview(TppReport* aReport, bool aInPanel)
{
    // LoadData treats every name other than StockTrans as a change of location. This check keeps
    // another activity from being previewed under that heading.
    if (!IsPrintable()) {
        const QString details = fCurrentEventDetails;
        TQvMessageService::Show([&](IQvMessageService& aService) {
            aService.ProductWarningMsg(
                QStringLiteral("No movement document"),
                QStringLiteral("A movement document prints for a stock movement or a sale only, "
                               "not for an activity of \"%1\".")
                    .arg(details),
                QString(), QString());
        });
        return;
    }
    TdmLivestockReportBase::DoPreview(aReport, aInPanel);
}

TdmLivestockReportActivity::TRows TdmLivestockReportActivity::Rows(const QString& aSql,
                                                                   bool aForAnimal) const
{
    // The values bind by position: the event ID fills the first question mark and the animal ID,
    // if asked for, the second. A query passed in must therefore test the event before the animal.
    QVariantList values{fEventId};
    QString sql = aSql;
    if (aForAnimal) {
        // With aForAnimal the SQL has to contain a %1 at the place where the animal condition
        // belongs. LoadData puts it between the WHERE clause and the ORDER BY.
        sql = sql.arg(QStringLiteral(" AND D.\"AnimalID\" = ?"));
        values << fAnimalId;
    }
    QSqlQuery q = fDatabase()->Execute(sql, values);
    TRows rows;
    while (q.next()) {
        // Rows are maps keyed by field name, so two columns of the same name would leave only the
        // later value. That is why the queries give aliases such as Class and Type to the several
        // Description columns.
        QVariantMap row;
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), q.value(i));
        rows << row;
    }
    return rows;
}

void TdmLivestockReportActivity::BeforeLoadData()
{
    // Zero means that no animal was chosen. A negative ID is also left as it is, and LoadData then
    // reads it as no limit to one animal.
    if (fAnimalId != 0)
        return;
    const TRows first =
        Rows(QStringLiteral("SELECT D.\"AnimalID\" FROM \"%1\" D INNER JOIN \"Events\" E ON "
                            "E.\"EventID\" = D.\"EventID\" WHERE D.\"EventID\" = ? ORDER BY "
                            "D.\"AnimalID\" LIMIT 1")
                 .arg(fCurrentEventDetails));
    // An event without detail rows leaves the ID at 0, and the queries then run without an animal
    // condition.
    if (first.size() == 1)
        fAnimalId = first[0].value(QStringLiteral("AnimalID")).toInt();
}

void TdmLivestockReportActivity::LoadData()
{
    // Three steps: each branch below advances the progress twice and the line after them once.
    InitProgressForm(3);
    // The condition is a bare %1 that Rows replaces. It depends on the same test as limited, so a
    // query has the placeholder exactly when Rows is told to fill it.
    const QString animalCondition = fAnimalId > 0 ? QStringLiteral("%1") : QString();
    const bool limited = fAnimalId > 0;
    TRows event;
    TRows from;
    TRows animals;
    TRows changes;
    TRows sale;
    if (IsSale()) {
        SetReportName(QStringLiteral("Movement Document - Sale"));
        // One row is enough for the heading lines, hence LIMIT 1. The vendor declaration comes
        // from the detail row, so with an animal set it is that animal's.
        event =
            Rows(QStringLiteral("SELECT E.\"EventID\", E.\"Date\", P.\"PropertyName\" AS "
                                "\"ToProperty\", P.\"PIC\", D.\"NVD\", E.\"ActivityNotes\" FROM "
                                "\"Events\" E INNER JOIN \"StockTrans\" D ON D.\"EventID\" = "
                                "E.\"EventID\" INNER JOIN \"Property\" P ON P.\"PropertyID\" = "
                                "D.\"To\" WHERE E.\"EventID\" = ?") +
                     animalCondition + QStringLiteral(" ORDER BY D.\"AnimalID\" LIMIT 1"),
                 limited);
        // Not limited to the animal: the stock of one event may come from several properties, and
        // DISTINCT lists each name and PIC once however many animals came from there.
        from = Rows(QStringLiteral("SELECT DISTINCT P.\"PropertyName\", P.\"PIC\" FROM "
                                   "\"StockTrans\" D INNER JOIN \"Property\" P ON P.\"PropertyID\" "
                                   "= D.\"From\" WHERE D.\"EventID\" = ? ORDER BY 1"));
        IncrementProgressForm(QString());
        animals = Rows(AnimalsSql(QStringLiteral("StockTrans"), true));
        IncrementProgressForm(QString());
        // Joined left: animals sold per head without a weight still count and print.
        if (fActivityFormType == aftIndivAnimals)
            sale = Rows(QStringLiteral(
                "SELECT MAX(D.\"DocNum\") AS \"DocNum\", SUM(D.\"TotalActivityCost\") AS "
                "\"TotalActivityCost\", SUM(W.\"Weight\") AS \"Weight\", MAX(D.\"PriceType\") AS "
                "\"PriceType\" FROM \"StockTrans\" D LEFT JOIN \"AnimalWeight\" W ON W.\"EventID\" "
                "= D.\"EventID\" AND W.\"AnimalID\" = D.\"AnimalID\" WHERE D.\"EventID\" = ?"));
        else
            sale = Rows(QStringLiteral(
                "SELECT D.\"EventID\", D.\"DocNum\", D.\"TotalActivityCost\", D.\"Qty\", "
                "W.\"AvgUnitPerHead\", D.\"AvgSkinValuePerHead\", D.\"PriceType\", W.\"Weight\" "
                "FROM \"StockTrans\" D LEFT JOIN \"AnimalWeight\" W ON W.\"EventID\" = "
                "D.\"EventID\" AND W.\"AnimalID\" = D.\"AnimalID\" WHERE D.\"EventID\" = ? ORDER "
                "BY D.\"AnimalID\""));
    } else {
        SetReportName(QStringLiteral("Movement Document - Change Location"));
        // In Changes, From and To hold paddock IDs, so the property is reached through Paddock. In
        // StockTrans they are property IDs and join directly.
        event =
            Rows(QStringLiteral("SELECT E.\"EventID\", E.\"Date\", P.\"PropertyName\" AS "
                                "\"ToProperty\", P.\"PIC\", D.\"NVD\", E.\"ActivityNotes\" FROM "
                                "\"Events\" E INNER JOIN \"Changes\" D ON D.\"EventID\" = "
                                "E.\"EventID\" INNER JOIN \"Paddock\" K ON K.\"PaddockID\" = "
                                "D.\"To\" INNER JOIN \"Property\" P ON P.\"PropertyID\" = "
                                "K.\"PropertyID\" WHERE E.\"EventID\" = ?") +
                     animalCondition + QStringLiteral(" ORDER BY D.\"AnimalID\" LIMIT 1"),
                 limited);
        from = Rows(QStringLiteral(
            "SELECT DISTINCT P.\"PropertyName\", P.\"PIC\" FROM \"Changes\" D INNER JOIN "
            "\"Paddock\" K ON K.\"PaddockID\" = D.\"From\" INNER JOIN \"Property\" P ON "
            "P.\"PropertyID\" = K.\"PropertyID\" WHERE D.\"EventID\" = ? ORDER BY 1"));
        IncrementProgressForm(QString());
        animals = Rows(AnimalsSql(QStringLiteral("Changes"), false));
        IncrementProgressForm(QString());
        changes = Rows(QStringLiteral("SELECT D.\"EventID\", D.\"ChangeType\", D.\"Qty\", "
                                      "D.\"Feed\", D.\"TotalActivityCost\", D.\"AgistmentCost\", "
                                      "U.\"Description\" AS \"AgistmentUnit\" FROM \"Changes\" D "
                                      "LEFT JOIN \"MeasUnit\" U ON U.\"Measurement Units ID\" = "
                                      "D.\"AgistTimeUnit\" WHERE D.\"EventID\" = ?") +
                           animalCondition + QStringLiteral(" ORDER BY D.\"AnimalID\""),
                       limited);
    }
    IncrementProgressForm(QString());
    FillSections(event, from, animals, changes, sale);
    HideProgressForm();
}

QString TdmLivestockReportActivity::Money(double aValue) const
{
    return MvFormatSettings::FormatFloat(MoneyFormat, aValue, rptActivity.FormatSettings);
}

QString TdmLivestockReportActivity::Weight(double aValue) const
{
    return MvFormatSettings::FormatFloat(WeightFormat, aValue, rptActivity.FormatSettings);
}

void TdmLivestockReportActivity::AddLine(const QString& aCaption, const QString& aValue)
{
    // Both memos get a line on each call, which keeps caption n beside value n. Adding to one memo
    // alone would shift all the lines below it.
    memoCaptions->Lines << aCaption;
    memoValues->Lines << aValue;
}

void TdmLivestockReportActivity::FillSections(const TRows& aEvent, const TRows& aFrom,
                                              const TRows& aAnimals, const TRows& aChanges,
                                              const TRows& aSale)
{
    // The memos keep their lines between loads, so they are emptied before new ones are added.
    memoCaptions->Lines.clear();
    memoValues->Lines.clear();
    const TFormatSettings& fs = rptActivity.FormatSettings;
    // Without an event row this is an empty map: the texts below come out blank, and the test for
    // the Date key keeps an invalid date from being formatted.
    const QVariantMap event = aEvent.value(0);
    const QString dateFormat =
        fs.ShortDateFormat.isEmpty() ? QStringLiteral("dd/MM/yyyy") : fs.ShortDateFormat;
    AddLine(QStringLiteral("Event ID:"), event.value(QStringLiteral("EventID")).toString());
    AddLine(QStringLiteral("Date:"),
            event.contains(QStringLiteral("Date"))
                ? MvFormatSettings::FormatDateTime(
                      dateFormat, event.value(QStringLiteral("Date")).toDateTime(), fs)
                : QString());
    AddLine(QStringLiteral("Notes:"), event.value(QStringLiteral("ActivityNotes")).toString());
    // Trimming removes the space that the join leaves when the name or the PIC is missing: "Hill"
    // with an empty PIC gives "Hill " and prints as "Hill".
    AddLine(QStringLiteral("To Property:"),
            QStringList({event.value(QStringLiteral("ToProperty")).toString(),
                         event.value(QStringLiteral("PIC")).toString()})
                .join(u' ')
                .trimmed());
    AddLine(QStringLiteral("Vendor Dec:"), event.value(QStringLiteral("NVD")).toString());
    for (const QVariantMap& property : aFrom)
        AddLine(QStringLiteral("From Property:"),
                QStringList({property.value(QStringLiteral("PropertyName")).toString(),
                             property.value(QStringLiteral("PIC")).toString()})
                    .join(u' ')
                    .trimmed());

    const bool indiv = fActivityFormType == aftIndivAnimals;
    const bool mob = fActivityFormType == aftMob;
    // For single animals the head count is the number of rows in the animal list; otherwise it is
    // the Qty of the row passed in.
    auto qtyCalc = [&](const QVariantMap& aRow) {
        return indiv ? double(aAnimals.size()) : aRow.value(QStringLiteral("Qty")).toDouble();
    };
    auto mobLines = [&](const QVariantMap& aAnimal, double aHead) {
        AddLine(QString(), QString());
        AddLine(QStringLiteral("Mob Identifier:"),
                aAnimal.value(QStringLiteral("Description")).toString());
        AddLine(QStringLiteral("Breed:"), aAnimal.value(QStringLiteral("BreedName")).toString());
        AddLine(QStringLiteral("Animal Type:"), aAnimal.value(QStringLiteral("Type")).toString());
        AddLine(QStringLiteral("Class:"), aAnimal.value(QStringLiteral("Class")).toString());
        AddLine(QStringLiteral("No. of Head:"), QString::number(aHead));
    };

    // For single animals the sale query is an aggregate without grouping, so it yields one row of
    // totals for the whole event.
    if (IsSale() && indiv && !aSale.isEmpty()) {
        const QVariantMap& row = aSale[0];
        const double cost = row.value(QStringLiteral("TotalActivityCost")).toDouble();
        const double weight = row.value(QStringLiteral("Weight")).toDouble();
        const double head = qtyCalc(row);
        const bool perKg = row.value(QStringLiteral("PriceType")).toInt() != 0;
        // PriceType other than 0 means a price per kilogram. A cost of 1200 over 400 kg gives 3.00
        // /kg; with PriceType 0 and 8 head it gives 150.00 /Hd. No weight or no head gives 0
        // instead of a division by zero.
        const double unitPrice =
            perKg ? (weight > 0 ? cost / weight : 0) : (head != 0 ? cost / head : 0);
        AddLine(QString(), QString());
        AddLine(QStringLiteral("Doc No:"), row.value(QStringLiteral("DocNum")).toString());
        AddLine(QStringLiteral("Unit Price:"),
                Money(unitPrice) + (perKg ? QStringLiteral(" /kg") : QStringLiteral(" /Hd")));
        AddLine(QStringLiteral("Total Price:"), Money(cost));
        AddLine(QStringLiteral("No. of Head:"), QString::number(head));
    }
    if (IsSale() && mob) {
        // Sale row i belongs to animal row i, as both queries sort by AnimalID. If the animal list
        // is shorter, value(i) returns an empty map and the mob's lines stay blank.
        for (int i = 0; i < aSale.size(); ++i) {
            const QVariantMap& row = aSale[i];
            const double cost = row.value(QStringLiteral("TotalActivityCost")).toDouble();
            const double head = qtyCalc(row);
            const double perHead = row.value(QStringLiteral("AvgUnitPerHead")).toDouble();
            const double skin = row.value(QStringLiteral("AvgSkinValuePerHead")).toDouble();
            // Take a cost of 2000 for 20 head averaging 50 kg with a skin value of 5. The unit
            // price is 100, the total weight 1000, the average price (100 - 5) / 50 = 1.90 per
            // kilogram without the skin, and the total skin value 100.
            const double unitPrice = cost > 0 && head >= 1 ? cost / head : 0;
            AddLine(QString(), QString());
            AddLine(QStringLiteral("Doc No:"), row.value(QStringLiteral("DocNum")).toString());
            AddLine(QStringLiteral("Total Weight:"), Weight(head * perHead));
            AddLine(QStringLiteral("Average Weight:"), Weight(perHead) + QStringLiteral(" kg/Hd"));
            AddLine(QStringLiteral("Unit Price:"), Money(unitPrice));
            AddLine(QStringLiteral("Avg Price:"),
                    Money(perHead > 0 ? (unitPrice - skin) / perHead : 0));
            AddLine(QStringLiteral("Skin Value:"), Money(skin));
            AddLine(QStringLiteral("Total Skin Value:"), Money(head * skin));
            AddLine(QStringLiteral("Total Activity Cost:"), Money(cost));
            mobLines(aAnimals.value(i), head);
        }
    }
    if (mob && !IsSale())
        for (int i = 0; i < aAnimals.size(); ++i)
            mobLines(aAnimals[i], qtyCalc(aChanges.value(i, aChanges.value(0))));

    // An empty list hides the whole table, so a mob shows only the sections above. Weight and
    // Price appear for a sale of single animals.
    FillAnimalColumns(indiv ? aAnimals : TRows(), IsSale() && indiv);
    // The mob's sections print a point larger.
    const double size = mob ? BodyFontSize() + 1 : BodyFontSize();
    // Only the size changes, which keeps the font that BuildLayout gave the captions.
    memoCaptions->Font.PointSize = size;
    memoValues->Font = BodyFont(size);
    for (TppMemo* memo : fColumns)
        memo->Font.PointSize = size;
}

void TdmLivestockReportActivity::FillAnimalColumns(const TRows& aAnimals, bool aWithPrices)
{
    for (size_t c = 0; c < fColumns.size(); ++c) {
        TppMemo* memo = fColumns[c];
        const TColumn& column = Columns[c];
        const QString field = QLatin1String(column.Field);
        const bool priced = field == QLatin1String("Weight") || field == QLatin1String("Price");
        // Emptied before the visibility test, so a column that becomes hidden holds no text from
        // an earlier load.
        memo->Lines.clear();
        memo->Visible = !aAnimals.isEmpty() && (aWithPrices || !priced);
        if (!memo->Visible)
            continue;
        // The heading is simply the first line of the column's memo. Each animal then has to add
        // exactly one line to each visible column, even an empty one, or the rows would no longer
        // line up across the table.
        memo->Lines << QLatin1String(column.Heading);
        for (const QVariantMap& animal : aAnimals) {
            const QVariant value = animal.value(field);
            if (field == QLatin1String("SexDescription"))
                memo->Lines << SexDescription(animal.value(QStringLiteral("SexID")).toInt());
            else if (field == QLatin1String("Weight"))
                memo->Lines << (value.isNull() ? QString() : Weight(value.toDouble()));
            else if (field == QLatin1String("Price"))
                memo->Lines << Money(value.toDouble());
            else
                memo->Lines << value.toString();
        }
    }
}
