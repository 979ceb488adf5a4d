/*
 * Edits shear and crutch deliveries in a grid, for one activity or as an inventory across
 * activities. Database rows are loaded into a memory table whose fields depend on the chosen
 * qualities; a data source lists the rows to show, and the view reads and writes cells through it.
 * Loading keeps a fixed order: choose the qualities, create the table, fill it, build the view, as
 * each step uses lists or field positions from the one before. Edits stay in the memory table
 * until Save or Cancel. Save writes an inventory to the database itself, while an activity's rows
 * are written by a separate call to SaveNonOrphanedLivestockDelivery.
 */
#include "livestock/forms/FDeliveryGridFormH.h"

#include "core/log/Qv.MessageService.h"
#include "core/options/QvLocaleFormatController.h"
#include "core/options/QvProductNames.h"
#include "database/access/MvNexusDB.h"
#include "database/memtable/MvMemTable.h"
#include "datasets/Qv.Session.h"
#include "livestock/FActivityDataModuleD.h"
#include "livestock/forms/FDeliveryGridP.h"
#include "livestock/forms/FLivestockMainI.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/mvcxGrid.h"
#include "ui/controls/mvcxGroupedView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// The part after the semicolon formats negatives. Display groups the thousands and editing does
// not: 1234.5 shows as 1,234.50 and is edited as 1234.50.
const QString WeightDisplayFormat = QStringLiteral("#,##0.00;-#,##0.00");
const QString WeightEditFormat = QStringLiteral("0.00;-0.00");
const QString BalesFormat = QStringLiteral("#0.00");

// The delivery group column shows the group's name, looked up by the row's storage.
constexpr int StorageNameItem = 1000;

// The columns every load starts with, before the quality columns.
enum TFixedColumn : int {
    // These values serve as view column indexes for hiding, widths, summaries and colours, so
    // their order must match the order of the column calls in CreateWorkingView.
    colDescription,
    colEvent,
    colDelivery,
    colSaleDate,
    colLotRef,
    colReference,
    colBales,
    colNet,
    colClean,
    colPrice,
    colTotal,
    colDeliveryGroup,
    colTotalSpent,
    // Comes to 13, the index that the first quality column takes in the view.
    colFixedCount
};

// Text made of spaces counts as empty, but a number 0 does not; IsZeroOrEmpty covers that case.
bool IsEmptyValue(const QVariant& aValue)
{
    return aValue.isNull() ||
           (aValue.metaType().id() == QMetaType::QString && aValue.toString().trimmed().isEmpty());
}

// Text is not read as a number: "0" as a lot reference is content, while a numeric 0 is not.
bool IsZeroOrEmpty(const QVariant& aValue)
{
    if (IsEmptyValue(aValue))
        return true;
    return aValue.metaType().id() != QMetaType::QString && aValue.toDouble() == 0;
}

// Null stays null instead of turning into 0, so an amount that was not entered still looks that
// way after scaling.
QVariant Scaled(const QVariant& aValue, double aScale)
{
    return aValue.isNull() ? aValue : QVariant(aValue.toDouble() * aScale);
}

// Keeps a null field null in the loaded row, so a missing storage or client does not appear as an
// ID.
QVariant NullableInt(TDbField aField)
{
    return aField.IsNull() ? QVariant() : QVariant(aField.AsInteger());
}

QVariant NullableFloat(TDbField aField)
{
    return aField.IsNull() ? QVariant() : QVariant(aField.AsFloat());
}

// Three gives "?,?,?" for an IN list. Zero gives an empty string, which is no valid list, so
// ChooseQualities tests for an empty list of storages first.
QString Placeholders(qsizetype aCount)
{
    QStringList marks;
    for (qsizetype i = 0; i < aCount; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}

} // namespace

// The rows of the memory table the grid shows: those not deleted that pass the table's filter,
// with the calculated fields worked out as they are read.
class TDeliveryGridDataSource : public TmvcxCustomDataSource
{
public:
    explicit TDeliveryGridDataSource(TfrmFDeliveryGridForm& aForm)
        : fForm(aForm)
    {}

    // Call after rows come or go or the filter changes.
    void Refresh()
    {
        fRecords.clear();
        TMvMemTable* table = fForm.mtDelivery.get();
        if (table) {
            // A negative index here means no filter, and then every row that is not deleted is
            // shown.
            const int filterField =
                fForm.fFilterField.isEmpty() ? -1 : table->FieldIndex(fForm.fFilterField);
            for (int record = 0; record < table->StoredCount(); ++record) {
                if (table->Status(record) == TUpdateStatus::usDeleted)
                    continue;
                // A null ID converts to 0, so such a row passes a filter on 0 and fails one on any
                // other ID.
                if (filterField >= 0 &&
                    table->Value(record, filterField).toInt() != fForm.fFilterID)
                    continue;
                fRecords.push_back(record);
            }
        }
        DataChanged();
    }

    // Turns a row position in the view into a record number of the memory table. An index out of
    // range gives -1, which callers must test before they use it on the table.
    int TableRecord(int aRecordIndex) const
    {
        return aRecordIndex >= 0 && aRecordIndex < int(fRecords.size())
                   ? fRecords[size_t(aRecordIndex)]
                   : -1;
    }
    // The reverse of TableRecord. A record that is deleted or filtered out is not in the list and
    // gives -1.
    int RecordIndexOf(int aTableRecord) const
    {
        const auto found = std::find(fRecords.begin(), fRecords.end(), aTableRecord);
        return found == fRecords.end() ? -1 : int(found - fRecords.begin());
    }

    int GetRecordCount() const override { return int(fRecords.size()); }
    // The item index is a field index of the table or StorageNameItem, so the read goes through
    // TableValue, which also works out the calculated fields.
    QVariant GetValue(int aRecordIndex, int aItemIndex) const override
    {
        const int record = TableRecord(aRecordIndex);
        if (record < 0)
            return {};
        return fForm.TableValue(record, aItemIndex);
    }
    // Writes a cell edit to the table. A row that is not shown, an unknown item or a calculated
    // field is ignored without a message.
    void SetValue(int aRecordIndex, int aItemIndex, const QVariant& aValue) override
    {
        const int record = TableRecord(aRecordIndex);
        TMvMemTable* table = fForm.mtDelivery.get();
        if (record < 0 || !table || aItemIndex < 0 || aItemIndex >= table->Fields().size() ||
            table->Fields()[aItemIndex].Kind != TFieldKind::fkData)
            return;
        const QString field = table->Fields()[aItemIndex].Name;
        table->SetValue(record, field, aValue);
        // Must come after the value is stored, because FieldChange reads it back from the table to
        // work out the linked figures.
        fForm.FieldChange(record, field);
    }

private:
    // The form's constructor passes itself in while it is still being built, so the data source's
    // constructor must keep the reference and read nothing through it.
    TfrmFDeliveryGridForm& fForm;
    // Record numbers of the memory table in ascending order, one for each row shown. With records
    // 0 to 3 and record 1 deleted it holds 0, 2, 3, so row 1 of the view is record 2. It goes out
    // of date when rows are added or removed, until Refresh.
    std::vector<int> fRecords;
};

// ---------------------------------------------------------------------------------------------

TfrmFDeliveryGridForm::TfrmFDeliveryGridForm(TMainDatabaseFactory aDatabase,
                                             TDeliveryGridMode aMode, QWidget* parent)
    : TfrmMvStayOnTop(parent)
    , fDatabase(std::move(aDatabase))
    , fMode(aMode)
    , fSource(std::make_unique<TDeliveryGridDataSource>(*this))
{
    setObjectName(QStringLiteral("frmFDeliveryGridForm"));
    setWindowTitle(QStringLiteral("Shear/Crutch Delivery"));

    TBarAdd = new QToolBar(this);
    TBarAdd->setObjectName(QStringLiteral("TBarAdd"));
    btnAdd = new QToolButton(TBarAdd);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setText(QStringLiteral("      Add     "));
    mnuToolbar_Description = new QMenu(btnAdd);
    mnuToolbar_Description->setObjectName(QStringLiteral("mnuToolbar_Description"));
    btnAdd->setMenu(mnuToolbar_Description);
    // The button has no click action of its own, so a click opens the list of descriptions at
    // once.
    btnAdd->setPopupMode(QToolButton::InstantPopup);
    // Kept because showEvent shows or hides the Add button through this action.
    fAddAction = TBarAdd->addWidget(btnAdd);
    btnDelete = new QPushButton(QStringLiteral("Delete"), TBarAdd);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    TBarAdd->addWidget(btnDelete);

    grdDelivery = new TmvcxGrid(this);
    grdDelivery->setObjectName(QStringLiteral("grdDelivery"));

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), bottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnSave = new QPushButton(QStringLiteral("&Save"), bottom);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    auto* buttons = new QHBoxLayout(bottom);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);

    mnuPopup = new QMenu(this);
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    QAction* expand = mnuPopup->addAction(QStringLiteral("&Expand All"));
    expand->setObjectName(QStringLiteral("mnuExpand"));
    QAction* collapse = mnuPopup->addAction(QStringLiteral("&Collapse All"));
    collapse->setObjectName(QStringLiteral("mnuCollapse"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TBarAdd);
    layout->addWidget(grdDelivery, 1);
    layout->addWidget(bottom);

    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(expand, &QAction::triggered, this, [this] { mnuExpandClick(); });
    connect(collapse, &QAction::triggered, this, [this] { mnuCollapseClick(); });
    // Last, since it disables the buttons made above and creates the first, still empty, memory
    // table.
    FormCreate();
}

TfrmFDeliveryGridForm::~TfrmFDeliveryGridForm()
{
    // The view reads the table until it goes.
    delete ACustomView;
    ACustomView = nullptr;
    // The table's raw pointer to the handler is cleared while both still exist, so it does not
    // matter which of them is destroyed first.
    if (mtDelivery)
        mtDelivery->SetDeltaHandler(nullptr);
}

// After this the memory table exists, so later methods can use it without a test. The view does
// not exist until the first load, which is why methods that can run earlier test ACustomView.
void TfrmFDeliveryGridForm::FormCreate()
{
    fLivestockDelivery = std::make_unique<TDbTable>(fDatabase());
    fLivestockDelivery->SetTableName(QStringLiteral("LivestockDelivery"));
    fDeltaHandler = std::make_unique<TLivestockDelivDeltaHandler>();
    fDeltaHandler->SetSourceTable(fLivestockDelivery.get());
    btnSave->setEnabled(false);
    btnCancel->setEnabled(false);
    ChooseQualities(TSelection::sNone, 0);
    CreateDeliveryTable();
}

// Field positions change with the set of qualities, so look them up by name and do not keep one
// across a call to CreateDeliveryTable.
int TfrmFDeliveryGridForm::Field(const QString& aName) const
{
    return mtDelivery ? mtDelivery->FieldIndex(aName) : -1;
}

// Reads any item the view can ask for: the group name found through the row's storage, a stored
// field, or a calculated one. A row without storage gives null, and a storage missing from
// fDeliveryGroupNames gives an empty text.
QVariant TfrmFDeliveryGridForm::TableValue(int aRecord, int aItem) const
{
    if (!mtDelivery)
        return {};
    if (aItem == StorageNameItem) {
        const QVariant storage = mtDelivery->Value(aRecord, Field(QStringLiteral("StorageID")));
        return storage.isNull() ? QVariant() : QVariant(fDeliveryGroupNames.value(storage.toInt()));
    }
    if (aItem < 0 || aItem >= mtDelivery->Fields().size())
        return {};
    const TMemFieldDef& def = mtDelivery->Fields()[aItem];
    if (def.Kind != TFieldKind::fkCalculated)
        return mtDelivery->Value(aRecord, aItem);
    // The price times the net weight, and a weighted quality times the clean weight.
    auto product = [&](const QString& a, const QString& b) -> QVariant {
        const QVariant x = mtDelivery->Value(aRecord, Field(a));
        const QVariant y = mtDelivery->Value(aRecord, Field(b));
        // One missing factor makes the product null and not 0.
        if (x.isNull() || y.isNull())
            return {};
        return x.toDouble() * y.toDouble();
    };
    // The price is per hundred of the total's unit, so this product is 100 times the income: net
    // 1200 at 250 gives 300000 here, while FieldChange sets TotalIncome to 3000.
    // RecomputeWeightedFigures needs it in this form.
    if (def.Name == QLatin1String("TotalSpent"))
        return product(QStringLiteral("IncomePerWeightUnit"), QStringLiteral("NetWeight"));
    // Dropping the five letters of "Total" turns "Quality2Total" into "Quality2", the field to
    // multiply. A new calculated field must follow this naming or get a branch of its own above.
    return product(def.Name.chopped(5), QStringLiteral("CleanWeight"));
}

// Fills three parallel lists of quality IDs, names and calculation types, where index k describes
// the field Quality(k+1), and also the descriptions. The table's fields are built from these
// lists, so CreateDeliveryTable has to follow before the table is used again.
void TfrmFDeliveryGridForm::ChooseQualities(TSelection aSelection, int32_t aID)
{
    TDbDatabase& db = *fDatabase();
    // Which qualities to offer: those of the selection's deliveries, those the activity's rows
    // use, or every active one.
    std::optional<QSet<int32_t>> qualities;
    // For both optionals, unset means no limit by ID, while a set that is present but empty lets
    // nothing through.
    std::optional<QSet<int32_t>> descriptions;
    if (InventoryMode() && aSelection != TSelection::sNone) {
        QVariantList storages;
        if (aSelection == TSelection::sStorage) {
            // A storage is its own list; a location or client is first resolved to the storages
            // that belong to it.
            storages << aID;
        } else {
            QSqlQuery q = db.Execute(
                aSelection == TSelection::sLocation
                    ? QStringLiteral("SELECT \"StorageID\" FROM \"Strg\" WHERE \"DelLocID\" = ?")
                    : QStringLiteral("SELECT \"StorageID\" FROM \"Strg\" WHERE \"ClientiD\" = ?"),
                {aID});
            while (q.next())
                storages << q.value(0).toInt();
        }
        // Set even if no storage was found, so a location without storages offers no qualities
        // instead of every active one.
        qualities.emplace();
        if (!storages.isEmpty()) {
            QSqlQuery q = db.Execute(
                QStringLiteral("SELECT DISTINCT q.\"QualityID\" FROM \"QualityUDef\" q WHERE "
                               "q.\"EventID\" IN (SELECT d.\"EventID\" FROM \"LivestockDelivery\" "
                               "d WHERE d.\"StorageID\" IN (%1))")
                    .arg(Placeholders(storages.size())),
                storages);
            while (q.next())
                qualities->insert(q.value(0).toInt());
        }
    } else if (!InventoryMode() && fAnEdit && fEventID > 0) {
        QSqlQuery q = db.Execute(QStringLiteral("SELECT \"QualityID\", \"DescriptionID\" FROM "
                                                "\"QualityUDef\" WHERE \"EventID\" = ?"),
                                 {fEventID});
        QSet<int32_t> used;
        QSet<int32_t> usedDescriptions;
        while (q.next()) {
            used.insert(q.value(0).toInt());
            usedDescriptions.insert(q.value(1).toInt());
        }
        // An activity without quality rows leaves both optionals unset and gets the active lists,
        // just as a new activity does.
        if (!used.isEmpty()) {
            qualities = std::move(used);
            descriptions = std::move(usedDescriptions);
        }
    }

    fQualitiesToAdd.clear();
    fQualityNames.clear();
    fQualityCalcTypes.clear();
    TDbTable quality(&db);
    quality.SetTableName(QStringLiteral("FleeceQuality"));
    // With a list of IDs the Active filter stays off, so a quality that is no longer active still
    // shows for the deliveries that use it.
    if (!qualities) {
        quality.SetFilter(QStringLiteral("Active=True"));
        quality.SetFiltered(true);
    }
    quality.Open();
    for (quality.First(); !quality.Eof(); quality.Next()) {
        const int32_t id = quality.FieldByName(QStringLiteral("QualityID")).AsInteger();
        if (qualities && !qualities->contains(id))
            continue;
        fQualitiesToAdd << QString::number(id);
        fQualityNames << quality.FieldByName(QStringLiteral("Quality")).AsString();
        fQualityCalcTypes << quality.FieldByName(QStringLiteral("CalcType")).AsInteger();
    }
    fNumQualities = int(fQualitiesToAdd.size());

    fDescriptions.clear();
    fDescriptionIDs.clear();
    TDbTable description(&db);
    description.SetTableName(QStringLiteral("FleeceDescription"));
    description.SetIndexName(QStringLiteral("idxDescription"));
    // The inventory lists inactive descriptions as well. An activity gets the active ones, or
    // exactly those its quality rows use, active or not.
    if (!InventoryMode()) {
        description.SetFilter(QStringLiteral("Active=True"));
        description.SetFiltered(!descriptions.has_value());
    }
    description.Open();
    for (description.First(); !description.Eof(); description.Next()) {
        const int32_t id = description.FieldByName(QStringLiteral("DescriptionID")).AsInteger();
        if (descriptions && !descriptions->contains(id))
            continue;
        const QString name = description.FieldByName(QStringLiteral("Description")).AsString();
        fDescriptions << name;
        // Keyed by name, because the Add menu hands over a name. If two descriptions share one,
        // the ID read last counts.
        fDescriptionIDs.insert(name, id);
    }
}

void TfrmFDeliveryGridForm::CreateDeliveryTable()
{
    // Fields come and go with the qualities: a new table takes the new set.
    delete ACustomView;
    ACustomView = nullptr;
    if (mtDelivery)
        mtDelivery->SetDeltaHandler(nullptr);
    mtDelivery = std::make_unique<TMvMemTable>();
    TMvMemTable& t = *mtDelivery;
    // PopulateDeliveryMemTable fills its rows by position in this same order, up to TotalSpent. A
    // field added, removed or moved here needs the same change there.
    t.AddField(QStringLiteral("DeliveryID"), TFieldType::ftInteger);
    t.AddField(QStringLiteral("EventID"), TFieldType::ftInteger);
    t.AddField(QStringLiteral("SaleDate"), TFieldType::ftDateTime);
    t.AddField(QStringLiteral("LotRef"), TFieldType::ftString);
    t.AddField(QStringLiteral("DeliveryNum"), TFieldType::ftString);
    for (const char* name :
         {"NumBales", "NetWeight", "CleanWeight", "IncomePerWeightUnit", "TotalIncome"})
        t.AddField(QLatin1String(name), TFieldType::ftFloat);
    t.AddField(QStringLiteral("DeliveryGroupID"), TFieldType::ftInteger);
    t.AddField(QStringLiteral("StorageID"), TFieldType::ftInteger);
    t.AddField(QStringLiteral("Description"), TFieldType::ftString);
    t.AddField(QStringLiteral("DescriptionID"), TFieldType::ftInteger);
    t.AddField(QStringLiteral("ClientID"), TFieldType::ftInteger);
    t.AddField(QStringLiteral("DelLocID"), TFieldType::ftInteger);
    t.AddField(QStringLiteral("TotalSpent"), TFieldType::ftFloat, TFieldKind::fkCalculated);
    // Quality fields go after the fixed ones, so the fixed positions are the same for every set of
    // qualities.
    BuildQualityFields();
    t.SetDeltaHandler(fDeltaHandler.get());
    // The new table has no rows, so the next LoadActivityDeliveries has to fill it again.
    fPopulated = false;
    // The record numbers held by the data source belonged to the previous table and must be
    // dropped.
    fSource->Refresh();
}

// Adds the value, ID and calculation type of each quality side by side. PopulateDeliveryMemTable
// writes them at field, field + 1 and field + 2, so nothing may come between the three.
void TfrmFDeliveryGridForm::BuildQualityFields()
{
    // These lists hold summary indexes of the previous view, and CreateWorkingView appends to
    // them, so they are emptied along with the old fields.
    WeightedAverageQualitySummaries.clear();
    QualityTotalFooterIndexList.clear();
    QualityTotalFieldList.clear();
    for (int e = 1; e <= fNumQualities; ++e) {
        const QString name = QStringLiteral("Quality%1").arg(e);
        // Types as the code treats them: 0 is text, 1 is summed, 2 is a plain average and 3 is an
        // average weighted by clean weight, which needs the extra total field.
        const bool text = fQualityCalcTypes[e - 1] == 0;
        mtDelivery->AddField(name, text ? TFieldType::ftString : TFieldType::ftFloat);
        mtDelivery->AddField(name + QStringLiteral("ID"), TFieldType::ftInteger);
        mtDelivery->AddField(name + QStringLiteral("CalcType"), TFieldType::ftInteger);
        if (fQualityCalcTypes[e - 1] == 3)
            mtDelivery->AddField(name + QStringLiteral("Total"), TFieldType::ftFloat,
                                 TFieldKind::fkCalculated);
    }
}

// Replaces all rows of the memory table with those of the database and joins in the quality
// values. CreateDeliveryTable must have run for the present qualities, since rows are filled by
// field position.
void TfrmFDeliveryGridForm::PopulateDeliveryMemTable()
{
    mtDelivery->EmptyTable();
    // The inventory shows whole deliveries, so a share set earlier must not apply to it.
    if (InventoryMode())
        fScale = 1;
    fPopulated = true;
    // An activity that has no ID yet, or one with fAutoCalcWasUnchecked set, starts with an empty
    // table but still counts as populated.
    if (InventoryMode() || (fEventID > 0 && !fAutoCalcWasUnchecked)) {
        TDbDatabase& db = *fDatabase();
        // Without an event ID the inventory reads the deliveries of all activities, and the data
        // source's filter narrows what is shown afterwards.
        const bool all = fEventID < 1;
        // Every quality value of the rows, read once and handed to its delivery.
        QHash<QPair<int32_t, int32_t>, QList<QPair<int32_t, QString>>> values;
        {
            QSqlQuery q = db.Execute(
                QStringLiteral("SELECT \"EventID\", \"DeliveryID\", \"QualityID\", \"Value\" FROM "
                               "\"QualityUDef\"") +
                    (all ? QString() : QStringLiteral(" WHERE \"EventID\" = ?")) +
                    QStringLiteral(" ORDER BY \"QualityID\""),
                all ? QVariantList() : QVariantList{fEventID});
            while (q.next())
                values[{q.value(0).toInt(), q.value(1).toInt()}].append(
                    {q.value(2).toInt(), q.value(3).toString()});
        }
        QHash<int32_t, int> positionOfQuality;
        // Positions start at 1 to match the field names Quality1, Quality2 and so on. That leaves
        // 0, which QHash returns for a missing key, to mean a quality that is not offered. With
        // IDs 7 and 12 offered, 7 maps to 1, 12 to 2 and 9 to 0.
        for (int k = 0; k < fNumQualities; ++k)
            positionOfQuality.insert(fQualitiesToAdd[k].toInt(), k + 1);

        TDbQuery query(&db);
        // The left join keeps a delivery without storage, with null client and location; the inner
        // join drops one whose description does not exist.
        query.SetSQL(
            QStringLiteral(
                "SELECT l.\"DeliveryID\", l.\"EventID\", l.\"SaleDate\", l.\"LotRef\", "
                "l.\"DeliveryNum\", l.\"NumBales\", l.\"NetWeight\", l.\"CleanWeight\", "
                "l.\"IncomePerWeightUnit\", l.\"TotalIncome\", l.\"DeliveryGroupID\", "
                "l.\"StorageID\", l.\"DescriptionID\", s.\"ClientiD\" AS \"ClientID\", "
                "s.\"DelLocID\", d.\"Description\" FROM \"LivestockDelivery\" l LEFT JOIN "
                "\"Strg\" s ON s.\"StorageID\" = l.\"StorageID\" INNER JOIN "
                "\"FleeceDescription\" d ON d.\"DescriptionID\" = l.\"DescriptionID\"") +
            (all ? QStringLiteral(" ORDER BY l.\"EventID\", l.\"DeliveryID\"")
                 : QStringLiteral(" WHERE l.\"EventID\" = :EventId ORDER BY l.\"DeliveryID\"")));
        if (!all)
            query.SetParam(QStringLiteral("EventId"), fEventID);
        query.Open();
        const int fieldCount = int(mtDelivery->Fields().size());
        for (query.First(); !query.Eof(); query.Next()) {
            QVariantList row;
            row.reserve(fieldCount);
            const int32_t deliveryID = query.FieldByName(QStringLiteral("DeliveryID")).AsInteger();
            const int32_t eventID = query.FieldByName(QStringLiteral("EventID")).AsInteger();
            TDbField saleDate = query.FieldByName(QStringLiteral("SaleDate"));
            auto scaledUnlessZero = [&](const char* aField) {
                const QVariant value = NullableFloat(query.FieldByName(QLatin1String(aField)));
                return IsZeroOrEmpty(value) ? value : Scaled(value, fScale);
            };
            // The values follow the field order of CreateDeliveryTable. With fScale 0.25, a net
            // weight of 1200 and income of 3000 at price 250 load as 300 and 750 at 250, which
            // still agree. The closing null stands for TotalSpent, which TableValue works out.
            row << deliveryID << eventID
                << (saleDate.IsNull() ? QVariant() : QVariant(saleDate.AsDateTime()))
                << query.FieldByName(QStringLiteral("LotRef")).Value()
                << query.FieldByName(QStringLiteral("DeliveryNum")).Value()
                << scaledUnlessZero("NumBales") << scaledUnlessZero("NetWeight")
                << scaledUnlessZero("CleanWeight")
                // A share of the wool sells at the price of the whole: only amounts scale.
                << NullableFloat(query.FieldByName(QStringLiteral("IncomePerWeightUnit")))
                << Scaled(NullableFloat(query.FieldByName(QStringLiteral("TotalIncome"))), fScale)
                << NullableInt(query.FieldByName(QStringLiteral("DeliveryGroupID")))
                << NullableInt(query.FieldByName(QStringLiteral("StorageID")))
                << query.FieldByName(QStringLiteral("Description")).AsString()
                << NullableInt(query.FieldByName(QStringLiteral("DescriptionID")))
                << NullableInt(query.FieldByName(QStringLiteral("ClientID")))
                << NullableInt(query.FieldByName(QStringLiteral("DelLocID"))) << QVariant();
            // Pads the row to full length, so the quality values below can be set by index.
            while (row.size() < fieldCount)
                row << QVariant();
            const auto found = values.constFind({eventID, deliveryID});
            if (found != values.constEnd()) {
                int taken = 0;
                for (const auto& [qualityID, text] : *found) {
                    if (taken++ >= fNumQualities)
                        break;
                    const int k = positionOfQuality.value(qualityID);
                    // A quality that is not offered has no field in the table, so its value is not
                    // loaded.
                    if (k == 0)
                        continue;
                    const QString name = QStringLiteral("Quality%1").arg(k);
                    const int field = Field(name);
                    const int calcType = fQualityCalcTypes[k - 1];
                    // A summed quality is an amount of the wool and takes its share as the
                    // weights do; an average or a text is the whole wool's.
                    constexpr int Summed = 1;
                    // With fScale 0.25 the text "40" loads as 10 for a summed quality and as 40
                    // for an average. An empty text leaves the value null, although the ID and
                    // type are still set below.
                    if (!text.isEmpty())
                        row[field] = calcType == 0        ? QVariant(text)
                                     : calcType == Summed ? Scaled(text.toDouble(), fScale)
                                                          : QVariant(text.toDouble());
                    row[field + 1] = qualityID;
                    row[field + 2] = calcType;
                }
            }
            mtDelivery->LoadRecord(row);
        }
    }
    mtDelivery->MergeChanges();
    fSource->Refresh();
}

void TfrmFDeliveryGridForm::LoadDeliveriesForStorage(int32_t aStorageID)
{
    LoadInventory(TSelection::sStorage, aStorageID);
}

void TfrmFDeliveryGridForm::LoadDeliveriesForLocation(int32_t aLocationID)
{
    LoadInventory(TSelection::sLocation, aLocationID);
}

void TfrmFDeliveryGridForm::LoadDeliveriesForClient(int32_t aClientID)
{
    LoadInventory(TSelection::sClient, aClientID);
}

// Storage 0 stands for the first build: active qualities, no filter, and also the Add menu, the
// group names and the saved layout. Any other call rebuilds table and view for the qualities of
// that storage, location or client and shows just its rows.
void TfrmFDeliveryGridForm::LoadInventory(TSelection aSelection, int32_t aID)
{
    const bool firstBuild = aSelection == TSelection::sStorage && aID == 0;
    ChooseQualities(firstBuild ? TSelection::sNone : aSelection, aID);
    CreateDeliveryTable();
    PopulateDeliveryMemTable();
    // Starts after the fill, so that Cancel rolls back to the rows as loaded and not to an empty
    // table.
    mtDelivery->StartTransaction();
    static const QString filterFields[] = {QString(), QStringLiteral("StorageID"),
                                           QStringLiteral("DelLocID"), QStringLiteral("ClientID")};
    // Indexed by the value of TSelection, so the array must keep the order none, storage,
    // location, client. A location with ID 5 filters on DelLocID = 5.
    fFilterField = firstBuild ? QString() : filterFields[int(aSelection)];
    fFilterID = aID;
    if (firstBuild) {
        BuildAddMenu();
        BuildDeliveryGroups();
    }
    // The fill refreshed the rows under the previous filter, so they are picked again under the
    // new one.
    fSource->Refresh();
    FinishView();
    if (firstBuild)
        RestoreGridLayout();
}

// Fills the table on the first showing only. Later showings find fPopulated set and keep the rows
// in memory, including edits that are not in the database yet.
void TfrmFDeliveryGridForm::LoadActivityDeliveries()
{
    if (!fPopulated) {
        // The choice made in the constructor is repeated, because by now fEventID and fAnEdit can
        // have been set, and they decide which qualities are offered.
        ChooseQualities(TSelection::sNone, 0);
        CreateDeliveryTable();
        BuildAddMenu();
        BuildDeliveryGroups();
        PopulateDeliveryMemTable();
        FinishView();
        RestoreGridLayout();
    }
    // Every showing opens a transaction for btnSaveClick to commit or btnCancelClick to roll back.
    mtDelivery->StartTransaction();
    ACustomView->FullExpand();
}

void TfrmFDeliveryGridForm::BuildAddMenu()
{
    mnuToolbar_Description->clear();
    for (int n = 0; n < fDescriptions.size(); ++n) {
        QAction* item = mnuToolbar_Description->addAction(fDescriptions[n]);
        item->setObjectName(QStringLiteral("Description%1").arg(n + 1));
        // Copied for the lambda, since fDescriptions is refilled by ChooseQualities while the menu
        // item lives on.
        const QString description = fDescriptions[n];
        connect(item, &QAction::triggered, this,
                [this, description] { AddDeliveryForDescription(description); });
    }
}

// Maps a storage to a text such as "  Client A:Depot B:Group C". A missing client or location
// leaves its part blank but keeps the colons, while a storage without a product group gets no
// entry at all.
void TfrmFDeliveryGridForm::BuildDeliveryGroups()
{
    fDeliveryGroupNames.clear();
    QSqlQuery q = fDatabase()->Execute(QStringLiteral(
        "SELECT s.\"StorageID\", c.\"Client Name\", l.\"DelLoc\", g.\"DeliveryGroup\" FROM "
        "\"Strg\" s INNER JOIN \"PrdGrp\" g ON g.\"DeliveryGroupID\" = s.\"DeliveryGroupID\" "
        "LEFT JOIN \"Client\" c ON c.\"Client Id\" = s.\"ClientiD\" LEFT JOIN \"ProdDelLoc\" l "
        "ON l.\"DelLocID\" = s.\"DelLocID\" WHERE s.\"StorageTypeID\" = 4 AND g.\"HomeModule\" "
        "= 1 ORDER BY s.\"StorageID\""));
    while (q.next())
        fDeliveryGroupNames.insert(q.value(0).toInt(),
                                   QStringLiteral("  ") + q.value(1).toString() + u':' +
                                       q.value(2).toString() + u':' + q.value(3).toString());
}

// Two names, so the layout of the inventory and that of an activity are kept apart.
QString TfrmFDeliveryGridForm::LayoutName() const
{
    return InventoryMode() ? QStringLiteral("InventoryFDeliveryGridFormH")
                           : QStringLiteral("ShearCrutchFDeliveryGridFormH");
}

// Builds a new view from the current fields: the fixed columns, then the quality columns, then
// visibility, grouping and callbacks. It needs the finished table, as columns are bound by field
// position.
void TfrmFDeliveryGridForm::CreateWorkingView()
{
    delete ACustomView;
    // The grid's updates wait until the view has its columns.
    const bool shown = grdDelivery->isVisibleTo(this);
    // isVisibleTo reports the grid's own state, so building the view while the form itself is
    // still hidden does not leave the grid hidden at the end.
    grdDelivery->hide();
    ACustomView = grdDelivery->CreateGroupedView(QStringLiteral("LivestockDelivery"));
    TmvcxGroupedTableView& view = *ACustomView;
    view.SetStorageName(GetLivestockGridsRegistryKey());
    view.SetStorageFormName(LayoutName());
    view.SetColumnAutoWidth(false);
    view.SetDataSource(fSource.get());
    view.SetDataOptions(dcoEditing);
    auto column = [&](const QString& aName, const QString& aCaption, int aItem, TcxValueType aType,
                      const QString& aDisplay = {}, const QString& aEdit = {}) -> TmvcxGridColumn& {
        TmvcxGridColumn& col = view.CreateColumn(aName);
        col.Caption = aCaption;
        // An item of -1 leaves the column unbound, as with the event column, which has no field
        // behind it.
        if (aItem >= 0 || aItem == StorageNameItem)
            view.LinkColumn(col, aItem, aType);
        col.DisplayFormat = aDisplay;
        col.EditFormat = aEdit;
        if (aType == TcxValueType::vtFloat || aType == TcxValueType::vtCurrency)
            col.HorzAlignment = Qt::AlignRight;
        return col;
    };
    column(QStringLiteral("DeliveryViewDescriptionIDColumn"), QStringLiteral("DescriptionGrouping"),
           Field(QStringLiteral("Description")), TcxValueType::vtString);
    column(QStringLiteral("DeliveryViewEventColumn"), QString(), -1, TcxValueType::vtString);
    column(QStringLiteral("DeliveryViewDeliveryColumn"), QStringLiteral("DeliveryID"),
           Field(QStringLiteral("DeliveryID")), TcxValueType::vtInteger);
    column(QStringLiteral("DeliveryViewSaleDateColumn"), QStringLiteral("Sale Date"),
           Field(QStringLiteral("SaleDate")), TcxValueType::vtDateTime)
        .PropertiesClassName = QStringLiteral("TcxDateEditProperties");
    column(QStringLiteral("DeliveryViewLotRefColumn"), QStringLiteral("Lot Ref"),
           Field(QStringLiteral("LotRef")), TcxValueType::vtString);
    column(QStringLiteral("DeliveryViewDeliveryNumColumn"), QStringLiteral("Reference"),
           Field(QStringLiteral("DeliveryNum")), TcxValueType::vtString);
    column(QStringLiteral("DeliveryViewNumBalesColumn"), QStringLiteral("No. Bales"),
           Field(QStringLiteral("NumBales")), TcxValueType::vtFloat, BalesFormat);
    column(QStringLiteral("DeliveryViewNetWeightColumn"), QStringLiteral("Net Wgt"),
           Field(QStringLiteral("NetWeight")), TcxValueType::vtFloat, WeightDisplayFormat,
           WeightEditFormat);
    column(QStringLiteral("DeliveryViewCleanWeightColumn"), QStringLiteral("Clean Wgt"),
           Field(QStringLiteral("CleanWeight")), TcxValueType::vtFloat, WeightDisplayFormat,
           WeightEditFormat);
    column(QStringLiteral("DeliveryViewIncomePerWeightUnitColumn"), fNetPriceCaption,
           Field(QStringLiteral("IncomePerWeightUnit")), TcxValueType::vtFloat, WeightEditFormat,
           WeightEditFormat);
    column(QStringLiteral("DeliveryViewTotalIncomeColumn"), QStringLiteral("Total"),
           Field(QStringLiteral("TotalIncome")), TcxValueType::vtCurrency);
    column(QStringLiteral("DeliveryViewStorageIDColumn"), QStringLiteral("Delivery Group"),
           StorageNameItem, TcxValueType::vtString);
    column(QStringLiteral("DeliveryViewTotalSpentColumn"), QStringLiteral("TotalSpent"),
           Field(QStringLiteral("TotalSpent")), TcxValueType::vtFloat, WeightDisplayFormat);

    for (const int money : {int(colPrice), int(colTotal), int(colTotalSpent)})
        view.Column(money).OnGetContentColor = [this, money](int aRecordIndex) {
            return NegativeMoneyColor(aRecordIndex, money);
        };

    // The footer and group items are added in step, so one index finds the same figure in both.
    // RecomputeWeightedFigures relies on that and reads the fixed ones through the dfi constants,
    // so keep this order in line with them.
    const int fixedSummed[] = {colBales, colNet, colClean, colPrice, colTotal, colTotalSpent};
    for (const int col : fixedSummed) {
        const QString format = col == colBales ? BalesFormat : QString();
        // The sum and average for the price only hold its place: RecomputeWeightedFigures
        // overwrites them where the net weight is not zero.
        view.AddFooterSummaryItem(col, TcxSummaryKind::skSum, format);
        view.AddGroupSummaryItem(
            col, col == colPrice ? TcxSummaryKind::skAverage : TcxSummaryKind::skSum, format);
    }
    for (int e = 1; e <= fNumQualities; ++e) {
        const QString name = QStringLiteral("Quality%1").arg(e);
        const int calcType = fQualityCalcTypes[e - 1];
        const bool numeric = calcType != 0;
        // Taken before the column is created, when the count equals the index the new column will
        // get.
        const int index = view.ColumnCount();
        TmvcxGridColumn& col = column(
            QStringLiteral("DeliveryViewQuality%1Column").arg(e), fQualityNames[e - 1], Field(name),
            numeric ? TcxValueType::vtFloat : TcxValueType::vtString,
            numeric ? WeightDisplayFormat : QString(), numeric ? WeightEditFormat : QString());
        col.HorzAlignment = numeric ? Qt::AlignRight : Qt::AlignLeft;
        if (calcType == 1) {
            view.AddFooterSummaryItem(index, TcxSummaryKind::skSum);
            view.AddGroupSummaryItem(index, TcxSummaryKind::skSum);
        } else if (calcType == 2 || calcType == 3) {
            // For type 2 the plain average is the final figure. For type 3 it is a place for the
            // weighted one, so its index is remembered.
            const int average = view.AddFooterSummaryItem(index, TcxSummaryKind::skAverage);
            view.AddGroupSummaryItem(index, TcxSummaryKind::skAverage);
            if (calcType == 3) {
                // The hidden column sums quality times clean weight, the figure that the weighted
                // average divides.
                const int totalColumn = view.ColumnCount();
                column(QStringLiteral("DeliveryViewQuality%1TotalColumn").arg(e),
                       name + QStringLiteral("Total"), Field(name + QStringLiteral("Total")),
                       TcxValueType::vtFloat);
                const int total = view.AddFooterSummaryItem(totalColumn, TcxSummaryKind::skSum);
                view.AddGroupSummaryItem(totalColumn, TcxSummaryKind::skSum);
                view.setColumnHidden(totalColumn, true);
                // Entry i of each list belongs to the same quality: the summary to overwrite, the
                // summary with its total, and the quality's number. They must be appended
                // together.
                WeightedAverageQualitySummaries << QString::number(average);
                QualityTotalFooterIndexList << QString::number(total);
                QualityTotalFieldList << QString::number(e);
            }
        }
    }
    view.ColumnsChanged();
    // Hidden but still needed: rows are grouped by the description, and the weighted price is
    // worked out from the sum of TotalSpent.
    for (const int hidden : {int(colDescription), int(colDelivery), int(colTotalSpent)})
        view.setColumnHidden(hidden, true);
    view.setColumnHidden(colEvent, !InventoryMode());
    view.setColumnWidth(colEvent, 27);
    view.SetGroupFooters(TcxGroupFooters::gfMoreThanOneRecord);
    view.SetShowFooter(true);
    // The view forms its plain sums and averages first; this callback then replaces those that
    // have to be weighted.
    view.OnAfterSummary = [this] { RecomputeWeightedFigures(); };
    view.OnCustomDrawGroupRow = [this](const TcxGroupRowDrawInfo& aInfo) {
        return grdDeliveryDeliveryViewCustomDrawGroupCell(aInfo);
    };
    view.SetGrouping({colDescription});
    view.Loaded();
    view.SetPersistent(true);
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area gives the position in viewport coordinates, so it is mapped to the screen
    // through the viewport and not through the view.
    connect(&view, &QWidget::customContextMenuRequested, mnuPopup, [this](const QPoint& aAt) {
        mnuPopup->popup(ACustomView->viewport()->mapToGlobal(aAt));
    });
    grdDelivery->setVisible(shown);
}

// True means the row's text has been drawn here; false leaves it to the view, as for the
// description groups or when the grouped column is hidden and has no header to line up with.
bool TfrmFDeliveryGridForm::grdDeliveryDeliveryViewCustomDrawGroupCell(
    const TcxGroupRowDrawInfo& aInfo) const
{
    // A grouping the user makes shows its value under the grouped column's header, where the
    // column's values stand in the rows; the description groups keep the view's own text.
    TmvcxGroupedTableView* view = ACustomView;
    if (!view || !aInfo.Group || aInfo.Group->GroupColumn == colDescription ||
        view->isColumnHidden(aInfo.Group->GroupColumn))
        return false;
    const int x = view->horizontalHeader()->sectionViewportPosition(aInfo.Group->GroupColumn);
    QRect text = aInfo.TextRect;
    // Starts no further left than the view's own text. With that at 40, a header at 120 puts the
    // text at 122, and a header scrolled off to -30 leaves it at 40.
    text.setLeft(std::max(text.left(), x + 2));
    aInfo.Painter->drawText(text, int(Qt::AlignLeft | Qt::AlignVCenter), aInfo.Group->DisplayText);
    return true;
}

// Returns red for a negative amount if the currency options ask for it. An invalid colour means no
// special colour, and a missing value counts as 0, so it is not red.
QColor TfrmFDeliveryGridForm::NegativeMoneyColor(int aRecordIndex, int aColumn) const
{
    TmvcxGroupedTableView* view = ACustomView;
    if (!view || !fFormatController || !fFormatController->OptionsCurrency()->NegativesRed())
        return {};
    const TmvcxGridColumn& column = view->Column(aColumn);
    if (column.DataBinding < 0 ||
        fSource->GetValue(aRecordIndex, column.DataBinding).toDouble() >= 0)
        return {};
    // The row being edited shows its figures as typed.
    const QWidget* focus = QApplication::focusWidget();
    // Focus on a child of the view, not on the view itself, means a cell editor is open; the row
    // tested is the view's current one.
    if (focus && focus != view && view->isAncestorOf(focus) &&
        view->RecordIndexAtRow(view->currentIndex().row()) == aRecordIndex)
        return {};
    return QColor(Qt::red);
}

// The last step of a load. The price caption is settled before the view is built, because the
// column takes it when it is created.
void TfrmFDeliveryGridForm::FinishView()
{
    if (!fNetPriceCaptionSet) {
        QSqlQuery q = fDatabase()->Execute(QStringLiteral(
            "SELECT m.\"Abbrev\" FROM \"Fleece\" f INNER JOIN \"MeasUnit\" m ON "
            "m.\"Measurement Units ID\" = f.\"WeightUnitID\" ORDER BY f.\"FleeceID\""));
        // A unit of "kg" gives "Net c/kg". Without a row or an abbreviation the present caption
        // stays.
        if (q.next() && !q.value(0).toString().isEmpty())
            fNetPriceCaption = QStringLiteral("Net c/") + q.value(0).toString();
    }
    CreateWorkingView();
    ACustomView->FullExpand();
    RecomputeWeightedFigures();
}

// Marks the caption as set, so FinishView no longer replaces it with one made from the weight
// unit. It works before or after the view exists.
void TfrmFDeliveryGridForm::SetNetPriceCaption(const QString& aCaption)
{
    fNetPriceCaption = aCaption;
    fNetPriceCaptionSet = true;
    if (ACustomView) {
        ACustomView->Column(colPrice).Caption = aCaption;
        ACustomView->ColumnsChanged();
    }
}

void TfrmFDeliveryGridForm::RestoreGridLayout()
{
    if (ACustomView)
        ACustomView->RestoreSettings();
}

void TfrmFDeliveryGridForm::StoreGridLayout()
{
    if (ACustomView)
        ACustomView->StoreSettings();
}

void TfrmFDeliveryGridForm::FreeQualityColumns()
{
    // The view keeps its layout as it goes.
    delete ACustomView;
    ACustomView = nullptr;
}

// Replaces the plain averages with weighted ones. The arithmetic takes a getter and a setter, so
// the same code serves the footer and the groups at every call.
void TfrmFDeliveryGridForm::RecomputeWeightedFigures()
{
    if (!ACustomView)
        return;
    TmvcxGroupedTableView& view = *ACustomView;
    // The price is the sales over the net weight, a weighted quality its total over the clean
    // weight, for the grid and for every group.
    auto weigh = [&](const std::function<QVariant(int)>& aGet,
                     const std::function<void(int, const QVariant&)>& aSet) {
        const double net = aGet(dfiNetWeight).toDouble();
        // Rows of net 100 at 200 and net 300 at 400 give (20000 + 120000) / 400 = 350, where a
        // plain average would say 300. With no net weight the view's own figure stays.
        if (net != 0)
            aSet(dfiPrice, aGet(dfiTotalSpent).toDouble() / net);
        const double clean = aGet(dfiCleanWeight).toDouble();
        if (clean == 0)
            return;
        // Values of 60 on 100 clean and 70 on 300 clean give 27000 / 400 = 67.5. The test above
        // keeps a clean weight of zero from being divided by and leaves the plain averages.
        for (qsizetype i = 0; i < WeightedAverageQualitySummaries.size(); ++i)
            aSet(WeightedAverageQualitySummaries[i].toInt(),
                 aGet(QualityTotalFooterIndexList[i].toInt()).toDouble() / clean);
    };
    weigh([&](int aItem) { return view.FooterSummaryValue(aItem); },
          [&](int aItem, const QVariant& aValue) { view.SetFooterSummaryValue(aItem, aValue); });
    view.ForEachGroup([&](TmvcxGridGroup& group) {
        weigh(
            [&](int aItem) {
                // A summary the group does not hold reads as null and so counts as 0; the setter
                // skips it in the same way.
                return size_t(aItem) < group.SummaryValues.size()
                           ? group.SummaryValues[size_t(aItem)]
                           : QVariant();
            },
            [&](int aItem, const QVariant& aValue) {
                if (size_t(aItem) < group.SummaryValues.size())
                    group.SummaryValues[size_t(aItem)] = aValue;
            });
    });
}

// Keeps net weight, price and total in agreement after an edit. It writes straight to the table
// and not through the data source, so its own changes do not bring it back here.
void TfrmFDeliveryGridForm::FieldChange(int aRecord, const QString& aField)
{
    TMvMemTable& t = *mtDelivery;
    auto value = [&](const char* aName) {
        return t.Value(aRecord, Field(QLatin1String(aName))).toDouble();
    };
    if (aField == QLatin1String("NetWeight") || aField == QLatin1String("IncomePerWeightUnit")) {
        // The division by 100 turns a price in hundredths into the total's unit: net 1200 at 250
        // gives 3000.
        t.SetValue(aRecord, QStringLiteral("TotalIncome"),
                   value("NetWeight") / 100 * value("IncomePerWeightUnit"));
    } else if (aField == QLatin1String("TotalIncome")) {
        const double net = value("NetWeight");
        const double price = value("IncomePerWeightUnit");
        const double total = value("TotalIncome");
        // An entered total sets the price if there is a net weight: 3600 for 1200 gives 300.
        // Without one, a known price sets the weight: 3600 at 250 gives 1440. With neither, the
        // total stands alone.
        if (net != 0)
            t.SetValue(aRecord, QStringLiteral("IncomePerWeightUnit"), total / net * 100);
        else if (price != 0)
            t.SetValue(aRecord, QStringLiteral("NetWeight"), total * 100 / price);
    }
    TableEdited();
}

void TfrmFDeliveryGridForm::TableEdited()
{
    EnableButtons();
}

int TfrmFDeliveryGridForm::RowCount() const
{
    return fSource->GetRecordCount();
}

// The row counts the rows shown, not the table's records, so it shifts with the filter and with
// deletions. An unknown row or field gives null.
QVariant TfrmFDeliveryGridForm::RowValue(int aRow, const QString& aField) const
{
    const int record = fSource->TableRecord(aRow);
    const int field = Field(aField);
    if (record < 0 || field < 0)
        return {};
    return TableValue(record, field);
}

// Takes the same path as a cell edit, so linked figures and buttons follow. The data source's
// SetValue does not tell the view about the change, hence the extra call.
void TfrmFDeliveryGridForm::SetRowValue(int aRow, const QString& aField, const QVariant& aValue)
{
    fSource->SetValue(aRow, Field(aField), aValue);
    fSource->DataChanged();
}

QVariant TfrmFDeliveryGridForm::FooterValue(int aItem) const
{
    return ACustomView ? ACustomView->FooterSummaryValue(aItem) : QVariant();
}

// Affects display only: rows filtered out stay in the table, and Save still handles them.
void TfrmFDeliveryGridForm::SetTableFilter(const QString& aField, int32_t aID)
{
    fFilterField = aField;
    fFilterID = aID;
    fSource->Refresh();
}

// Gives text such as "StorageID=12", or an empty string without a filter. The event button passes
// it on when it opens an activity.
QString TfrmFDeliveryGridForm::TableFilter() const
{
    return fFilterField.isEmpty() ? QString() : fFilterField + u'=' + QString::number(fFilterID);
}

// Adds a row to the memory table, with storage and sale date taken from a row already shown: the
// first with the same description, or else the first of all. A name without a known ID is logged
// and adds nothing.
void TfrmFDeliveryGridForm::AddDeliveryForDescription(const QString& aDescription)
{
    const auto found = fDescriptionIDs.constFind(aDescription);
    if (found == fDescriptionIDs.constEnd()) {
        if (TQuorvelSession* session = QvSession())
            session->Log(QStringLiteral("Could not find ID for description: ") + aDescription);
        return;
    }
    TMvMemTable& t = *mtDelivery;
    QVariant storage;
    QVariant saleDate = fEventDate.isValid() ? QVariant(fEventDate) : QVariant();
    const int descriptionField = Field(QStringLiteral("DescriptionID"));
    int first = -1;
    int firstOfDescription = -1;
    for (int i = 0; i < fSource->GetRecordCount(); ++i) {
        const int record = fSource->TableRecord(i);
        if (first < 0)
            first = record;
        if (t.Value(record, descriptionField).toInt() == *found) {
            firstOfDescription = record;
            break;
        }
    }
    const int from = firstOfDescription >= 0 ? firstOfDescription : first;
    if (from >= 0) {
        const QVariant fromStorage = t.Value(from, Field(QStringLiteral("StorageID")));
        const QVariant fromDate = t.Value(from, Field(QStringLiteral("SaleDate")));
        // A row of the same description passes on its storage and date even when they are empty. A
        // row of another description does so only for values it has, so with no sale date there
        // the new row keeps the event's date.
        if (firstOfDescription >= 0 || fromStorage.toInt() != 0)
            storage = fromStorage;
        if (firstOfDescription >= 0 || fromDate.toDateTime().isValid())
            saleDate = fromDate;
    }
    // A storage of 0 means none and is stored as null, so TableValue looks up no group name for
    // it.
    if (storage.toInt() == 0)
        storage = QVariant();
    if (!saleDate.toDateTime().isValid())
        saleDate = QVariant();
    QVariantList values(t.Fields().size());
    // A temporary ID, counted down so that new rows differ from one another. It must not equal a
    // stored delivery's ID, because saving uses it to decide between editing and appending.
    values[Field(QStringLiteral("DeliveryID"))] = fNextNewDeliveryID--;
    values[Field(QStringLiteral("EventID"))] = fEventID;
    values[descriptionField] = *found;
    values[Field(QStringLiteral("Description"))] = aDescription;
    values[Field(QStringLiteral("StorageID"))] = storage;
    values[Field(QStringLiteral("SaleDate"))] = saleDate;
    const int record = t.Insert(values);
    // Has to come before FocusRecord, which finds the new row through the data source's list.
    fSource->Refresh();
    TableEdited();
    FocusRecord(record);
}

// Returns a record number of the memory table, or -1 without a view or a current cell.
int TfrmFDeliveryGridForm::FocusedRecord() const
{
    if (!ACustomView || !ACustomView->currentIndex().isValid())
        return -1;
    return fSource->TableRecord(ACustomView->RecordIndexAtRow(ACustomView->currentIndex().row()));
}

void TfrmFDeliveryGridForm::FocusRecord(int aRecord)
{
    if (!ACustomView)
        return;
    const int row = ACustomView->ShowRecord(fSource->RecordIndexOf(aRecord));
    // Stays in the current column, but not left of Sale Date. With no current cell the column is
    // -1, so Sale Date is taken then too.
    if (row >= 0)
        ACustomView->setCurrentIndex(ACustomView->model()->index(
            row, qMax(int(colSaleDate), ACustomView->currentIndex().column())));
}

// Tells whether Save may drop the row. Description, storage and sale date do not count, as adding
// a row can fill them in by itself; the quality values are not looked at either.
bool TfrmFDeliveryGridForm::RowIsBlank(int aRecord) const
{
    for (const char* name : {"LotRef", "DeliveryNum", "NumBales", "NetWeight", "CleanWeight",
                             "IncomePerWeightUnit", "TotalIncome"})
        if (!IsZeroOrEmpty(mtDelivery->Value(aRecord, Field(QLatin1String(name)))))
            return false;
    return true;
}

void TfrmFDeliveryGridForm::btnAddClick()
{
    btnAdd->showMenu();
}

void TfrmFDeliveryGridForm::btnDeleteClick()
{
    const int record = FocusedRecord();
    if (record < 0)
        return;
    if (ConfirmMsg(QStringLiteral("Are you sure you wish to delete this record"), mbYesNo) != mrYes)
        return;
    // Marks the row in memory only. The database row goes when the changes are saved, and Cancel
    // can still bring it back.
    mtDelivery->Delete(record);
    fSource->Refresh();
    if (fSource->GetRecordCount() > 0) {
        ACustomView->FullExpand();
        FocusRecord(fSource->TableRecord(0));
    }
    EnableButtons();
}

// Drops blank rows and commits the memory table in both modes. Only the inventory goes on to the
// database from here.
void TfrmFDeliveryGridForm::btnSaveClick()
{
    // An open cell editor has written its value as the click took the focus away.
    for (int record = 0; record < mtDelivery->StoredCount(); ++record)
        if (mtDelivery->Status(record) != TUpdateStatus::usDeleted && RowIsBlank(record))
            mtDelivery->Delete(record);
    mtDelivery->Commit();
    fSource->Refresh();
    setResult(mrOk);
    // An activity's rows stay in the table after this, to be written by a call to
    // SaveNonOrphanedLivestockDelivery with the activity's event ID.
    if (!InventoryMode()) {
        if (isModal())
            done(mrOk);
        return;
    }
    try {
        // Edit mode with event 0: existing deliveries are updated and every row stays under its
        // own activity.
        SaveNonOrphanedLivestockDelivery(true, 0);
    } catch (const std::exception& e) {
        // The rows keep their changes for another Save.
        const QString message = QString::fromUtf8(e.what());
        TQvMessageService::Show([&](IQvMessageService& aService) {
            aService.ProductTechnicalMsg(message, QString(), QString(), QString(),
                                         TQvMsgType::mtError);
        });
        // The commit above ended the transaction, so a new one is opened for the rows still being
        // edited; without it the next Save or Cancel would have none to end.
        mtDelivery->StartTransaction();
        return;
    }
    if (OnSaveInventoryGridSettings)
        OnSaveInventoryGridSettings();
    mtDelivery->StartTransaction();
    if (ACustomView)
        ACustomView->setFocus();
    DisableButtons(true);
}

void TfrmFDeliveryGridForm::btnCancelClick()
{
    // Remembered by delivery ID before the rollback, since record numbers can differ afterwards.
    const int focused = FocusedRecord();
    const QVariant focusedID =
        focused >= 0 ? mtDelivery->Value(focused, Field(QStringLiteral("DeliveryID"))) : QVariant();
    mtDelivery->Rollback();
    fSource->Refresh();
    setResult(mrCancel);
    DisableButtons(true);
    if (!InventoryMode()) {
        if (isModal())
            done(mrCancel);
        return;
    }
    // If the rollback leaves the table without any rows, they are read from the database again.
    if (mtDelivery->StoredCount() == 0)
        PopulateDeliveryMemTable();
    ACustomView->FullExpand();
    mtDelivery->StartTransaction();
    ACustomView->setFocus();
    const int deliveryField = Field(QStringLiteral("DeliveryID"));
    for (int record = 0; record < mtDelivery->StoredCount(); ++record)
        if (!focusedID.isNull() && mtDelivery->Value(record, deliveryField) == focusedID)
            FocusRecord(record);
}

// Saves the inventory, then hands the row's activity over for editing and closes the inventory.
// The activity form is chosen by whether the event is for a mob.
void TfrmFDeliveryGridForm::DeliveryViewEventColumnPropertiesButtonClick(int aRow)
{
    if (!InventoryMode())
        return;
    // Read before the save, which can drop blank rows and so change which record this row number
    // means.
    const int32_t eventID = RowValue(aRow, QStringLiteral("EventID")).toInt();
    const int32_t deliveryID = RowValue(aRow, QStringLiteral("DeliveryID")).toInt();
    const QString filter = TableFilter();
    btnSaveClick();
    TDbDatabase& db = *fDatabase();
    const TAnimalRecordType animalType = GetAnimalTypeForShearCrutchEvent(db, eventID);
    // Without the main form's service nothing opens and the inventory stays, but it has been saved
    // by then.
    if (!GlobalContainer().HasService<ILivestockMain>())
        return;
    QWidget* form = GlobalContainer().Resolve<ILivestockMain>()->ActivityForm(atShearCrutch,
                                                                              animalType == artMob);
    if (form) {
        QSqlQuery q = db.Execute(QStringLiteral("SELECT \"AnimalID\" FROM \"ShearCrutchEvents\" "
                                                "WHERE \"EventID\" = ? ORDER BY \"AnimalID\""),
                                 {eventID});
        // The first animal of the event, by ID, stands for it. An event without animals opens no
        // editor, yet the inventory still closes below.
        if (q.next() && OnEditActivityFromInventory)
            OnEditActivityFromInventory(form, eventID, q.value(0).toInt(), deliveryID, filter);
    }
    if (OnCloseInventory)
        OnCloseInventory();
}

void TfrmFDeliveryGridForm::mnuExpandClick()
{
    if (ACustomView)
        ACustomView->FullExpand();
}

void TfrmFDeliveryGridForm::mnuCollapseClick()
{
    if (ACustomView)
        ACustomView->FullCollapse();
}

// Save is disabled in any case, Cancel only on request, since an activity may be left with Cancel
// before anything has changed.
void TfrmFDeliveryGridForm::DisableButtons(bool aCancelButtonDisableWanted)
{
    btnSave->setEnabled(false);
    if (aCancelButtonDisableWanted)
        btnCancel->setEnabled(false);
}

void TfrmFDeliveryGridForm::EnableButtons()
{
    btnSave->setEnabled(true);
    btnCancel->setEnabled(true);
}

void TfrmFDeliveryGridForm::showEvent(QShowEvent* event)
{
    TfrmMvStayOnTop::showEvent(event);
    if (InventoryMode()) {
        // A tool bar lays its widgets out by their actions.
        fAddAction->setVisible(false);
        // The full inventory is loaded only if no earlier call has built a view, so a storage,
        // location or client chosen beforehand is kept.
        if (!ACustomView)
            LoadDeliveriesForStorage(0);
        if (fDeliveryIDToFocus != 0) {
            const int field = Field(QStringLiteral("DeliveryID"));
            for (int record = 0; record < mtDelivery->StoredCount(); ++record)
                if (mtDelivery->Value(record, field).toInt() == fDeliveryIDToFocus)
                    FocusRecord(record);
            // The request is used up by one showing, even if the delivery was not found.
            fDeliveryIDToFocus = 0;
        }
    } else {
        fAddAction->setVisible(true);
        // Loads before the buttons are set: Cancel is available from the start, while Save waits
        // for the first edit.
        LoadActivityDeliveries();
        btnCancel->setEnabled(true);
        btnSave->setEnabled(false);
    }
    SizeToolBar();
    // By now both branches have seen to it that a view exists.
    ACustomView->setFocus();
}

void TfrmFDeliveryGridForm::SizeToolBar()
{
    // The Save button keeps its image margin at every scale.
    btnSave->setStyleSheet(
        QStringLiteral("QPushButton { padding-left: %1px; }").arg(ScaleValue(14)));
    // The inventory has no Add button: the tool bar holds Delete alone.
    TBarAdd->setFixedWidth(InventoryMode() ? btnDelete->sizeHint().width() + ScaleValue(4)
                                           : ScaleValue(139));
}

void TfrmFDeliveryGridForm::FormBaseAfterMonitorDpiChanged(int aOldDpi, int aNewDpi)
{
    TfrmMvStayOnTop::FormBaseAfterMonitorDpiChanged(aOldDpi, aNewDpi);
    // The tool bar's width is fixed in pixels, so it has to be worked out again for the new scale.
    SizeToolBar();
}

// Writes deletions, deliveries and quality values in one transaction. With aEdit, rows found by ID
// are updated and the rest appended; without it, all are appended. A nonzero aEventID puts every
// row under that activity, while 0 leaves each under its own.
void TfrmFDeliveryGridForm::SaveNonOrphanedLivestockDelivery(bool aEdit, int32_t aEventID)
{
    TDbDatabase& db = *fDatabase();
    TMvMemTable& t = *mtDelivery;
    // What each row was written under, taken into the table once everything is committed, so
    // that a failure leaves the rows as they were.
    struct TWritten
    {
        int Record;
        int32_t DeliveryID;
        int32_t EventID;
    };
    std::vector<TWritten> written;
    {
        TDbTransaction transaction(db);
        // Deleted rows are settled here through the delta handler, which is why the loop below
        // skips them.
        fDeltaHandler->ResolveStatus(TUpdateStatus::usDeleted);

        TDbTable deliveries(&db);
        deliveries.SetTableName(QStringLiteral("LivestockDelivery"));
        deliveries.SetIndexName(QStringLiteral("idxDeliveryID"));
        deliveries.Open();
        TDbTable qualities(&db);
        qualities.SetTableName(QStringLiteral("QualityUDef"));
        qualities.SetIndexName(QStringLiteral("idxEventDeliveryQuality"));
        qualities.Open();
        auto value = [&](int aRecord, const QString& aField) {
            return t.Value(aRecord, Field(aField));
        };
        for (int record = 0; record < t.StoredCount(); ++record) {
            if (t.Status(record) == TUpdateStatus::usDeleted)
                continue;
            const QVariant deliveryID = value(record, QStringLiteral("DeliveryID"));
            // A row added in the grid has a temporary ID that is not in the table, so it ends up
            // in the Append branch.
            if (aEdit && !deliveryID.isNull() && deliveries.FindKey({deliveryID.toInt()}))
                deliveries.Edit();
            else
                deliveries.Append();
            // With event 0, an appended delivery takes the event from its row, while an existing
            // one keeps the event it has in the database.
            if (aEventID != 0)
                deliveries.SetFieldValue(QStringLiteral("EventID"), aEventID);
            else if (deliveries.State() == TDbDataSetState::dsInsert)
                deliveries.SetFieldValue(QStringLiteral("EventID"),
                                         value(record, QStringLiteral("EventID")));
            // ClientID and DelLocID are not written, because loading reads them through the
            // storage; StorageID is enough.
            for (const char* name :
                 {"DescriptionID", "SaleDate", "LotRef", "DeliveryNum", "NumBales", "NetWeight",
                  "CleanWeight", "IncomePerWeightUnit", "TotalIncome", "StorageID"})
                deliveries.SetFieldValue(QLatin1String(name), value(record, QLatin1String(name)));
            deliveries.Post();
            // DeliveryID is not set above, so for an appended delivery it can be read only after
            // Post. The quality rows below need it.
            const int32_t newID = deliveries.FieldByName(QStringLiteral("DeliveryID")).AsInteger();
            const int32_t eventID = deliveries.FieldByName(QStringLiteral("EventID")).AsInteger();
            written.push_back({record, newID, eventID});
            const QString descriptionID = value(record, QStringLiteral("DescriptionID")).toString();
            if (TQuorvelSession* session = QvSession())
                session->Log(QStringLiteral("DescriptionID saved: ") + descriptionID +
                             QStringLiteral(" / Description attributed to: ") +
                             value(record, QStringLiteral("Description")).toString() +
                             QStringLiteral(" / DeliveryID saved: ") + QString::number(newID));

            // Every offered quality gets a row, with a null value if nothing was entered.
            for (int i = 1; i <= fNumQualities; ++i) {
                const QString name = QStringLiteral("Quality%1").arg(i);
                const int32_t qualityID = fQualitiesToAdd[i - 1].toInt();
                // The inventory spans activities, so the event comes from the delivery just
                // posted; an activity's rows all use the one passed in.
                const int32_t event = InventoryMode() ? eventID : aEventID;
                // The values must follow the key order of the index: event, delivery, quality.
                if (aEdit && qualities.FindKey({event, newID, qualityID})) {
                    qualities.Edit();
                } else {
                    qualities.Append();
                    qualities.SetFieldValue(QStringLiteral("EventID"), aEdit ? event : aEventID);
                }
                const QVariant quality = value(record, name);
                // A measure is kept as entered: the shortest text that reads back as its value.
                QVariant stored;
                if (!IsEmptyValue(quality))
                    stored = fQualityCalcTypes[i - 1] == 0
                                 ? quality.toString()
                                 : QString::number(quality.toDouble(), 'g',
                                                   QLocale::FloatingPointShortest);
                qualities.SetFieldValue(QStringLiteral("DeliveryID"), newID);
                qualities.SetFieldValue(QStringLiteral("Value"), stored);
                qualities.SetFieldValue(QStringLiteral("QualityID"), qualityID);
                qualities.SetFieldValue(QStringLiteral("DescriptionID"),
                                        value(record, QStringLiteral("DescriptionID")));
                qualities.Post();
            }
        }
        transaction.Commit();
    }
    // Without the real IDs in the table, the next Save would look for the temporary ones, find
    // nothing and append the same deliveries again.
    for (const TWritten& row : written) {
        t.SetValue(row.Record, QStringLiteral("DeliveryID"), row.DeliveryID);
        t.SetValue(row.Record, QStringLiteral("EventID"), row.EventID);
        for (int i = 1; i <= fNumQualities; ++i)
            t.SetValue(row.Record, QStringLiteral("Quality%1ID").arg(i),
                       fQualitiesToAdd[i - 1].toInt());
    }
    t.MergeChanges();
    fSource->Refresh();
}
