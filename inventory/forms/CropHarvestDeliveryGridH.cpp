/*
 * Edits the deliveries of a harvest, or shows those of a delivery group, in a memory table bound
 * to a grid, and writes them back with the storage bookings they cause. Prepare rebuilds the table
 * for the crop type, LoadRows fills it, and the table's handlers turn edits into recalculated
 * amounts, dirty flags and notices to listeners. Save carries the rows into the activity store's
 * tables, books produce in and out of storages, sums the yields and commits. fGridUser decides
 * which of the two uses applies, and fGridLoading keeps loading from counting as editing.
 */
#include "inventory/forms/CropHarvestDeliveryGridH.h"

#include "core/base/MvNumber.h"
#include "core/options/MvFormatSettings.h"
#include "core/options/QvLocaleFormatController.h"
#include "core/options/QvLocaleFormatHelper.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "datasets/Qv.Session.Services.h"
#include "inventory/storages/CropProduceInventoryD.h"
#include "inventory/storages/CropStorageDatabaseP.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/UserRegistry.h"
#include "ui/controls/MvDataSource.h"
#include "ui/controls/MvDataSourceModel.h"
#include "ui/forms/MvMsgBox.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

const QString kDeliveryID = QStringLiteral("DeliveryID");
const QString kActivityHistoryID = QStringLiteral("ActivityHistoryID");
const QString kYieldTypeID = QStringLiteral("YieldTypeID");
const QString kStorageID = QStringLiteral("StorageID");
const QString kOriginalStorageID = QStringLiteral("OriginalStorageID");
const QString kQuantity = QStringLiteral("Quantity");
const QString kIncomePerHarvestUnit = QStringLiteral("IncomePerHarvestUnit");
const QString kValue = QStringLiteral("Value");
const QString kFreightCost = QStringLiteral("FreightCost");
const QString kHarvestGradeID = QStringLiteral("HarvestGradeID");
const QString kIsFromInventory = QStringLiteral("IsFromInventory");

// StorageTypeID values that steer the save and the storage list: a delivery into type 2 is booked
// as produce input, while type 4 is a delivery group, which is offered in both uses of the grid.
constexpr int32_t kProduceStorage = 2;
// These two are positions in the field list BuildColumns gives the model, counted from 0: the
// storage follows five fields and the grade seven. A column put in or taken out ahead of them
// moves the combo editors onto the wrong field unless these numbers move along.
constexpr int kStorageColumn = 5;
constexpr int kGradeColumn = 7;
constexpr int32_t kDeliveryGroup = 4;

// The delivery columns every load selects, in the table's order.
const QString kDeliveryColumns = QStringLiteral(
    "d.\"DeliveryID\", d.\"ActivityHistoryID\", d.\"YieldTypeID\", d.\"DeliveryNumber\", "
    "d.\"ReferenceNo\", d.\"StorageID\", d.\"StorageID\" AS \"OriginalStorageID\", "
    "d.\"Quantity\", d.\"IncomePerHarvestUnit\", d.\"Value\", d.\"FreightCost\", "
    "d.\"HarvestGradeID\", d.\"IsFromInventory\"");

// A null field counts as 0, which the sums and the price rules below rely on.
double Number(IDbDataSet& aSet, const QString& aField)
{
    return aSet.FieldValue(aField).toDouble();
}

int32_t Id(IDbDataSet& aSet, const QString& aField)
{
    return aSet.FieldValue(aField).toInt();
}

// Walks the set from its start and stops on the matching record, which is thereby the current one:
// callers go straight on to edit or read it. Without a match the set is left at its end.
bool Locate(IDbDataSet& aSet, const QString& aField, const QVariant& aValue)
{
    for (aSet.First(); !aSet.Eof(); aSet.Next())
        if (aSet.FieldValue(aField) == aValue)
            return true;
    return false;
}

// The user's locale formats, as the grids show money.
const TQvLocaleFormatHelpers& LocaleFormats()
{
    static const TQvLocaleFormatHelpers helpers = [] {
        TQvLocaleFormatHelpers h;
        h.SetFormatSettings(TQvLocaleFormatController::SystemUserFormatSettings());
        h.SetFormatSettingsGrid(TQvLocaleFormatController::SystemUserFormatSettings());
        return h;
    }();
    return helpers;
}

QString CurrencyCaption(const QString& aText)
{
    return LocaleFormats().CurrencyText(aText);
}

// Filters of a memory table put back as they were.
class TKeptFilter
{
public:
    // Used as a local, it puts the filter text and its switch back however the block is left, by
    // an exception too. The table must outlive it, since it is held by reference.
    explicit TKeptFilter(TMvMemTable& aTable)
        : fTable(aTable)
        , fFilter(aTable.Filter())
        , fFiltered(aTable.Filtered())
    {}
    ~TKeptFilter()
    {
        fTable.SetFilter(fFilter);
        fTable.SetFiltered(fFiltered);
    }
    TKeptFilter(const TKeptFilter&) = delete;
    TKeptFilter& operator=(const TKeptFilter&) = delete;

private:
    TMvMemTable& fTable;
    QString fFilter;
    bool fFiltered;
};

// The text of the list's row whose ID is given, as the grid's combo cells show it.
QString ListText(const TMvMemTable& aList, int aIDColumn, int aTextColumn, const QVariant& aID)
{
    if (aID.isNull())
        return QString();
    // The rows are gone through by index and not with a reader, with deleted ones passed over by
    // hand. The three blanks in front belong to the cell's look, so callers that want the bare
    // text trim it.
    for (int r = 0; r < aList.StoredCount(); ++r)
        if (aList.Status(r) != TUpdateStatus::usDeleted &&
            aList.Value(r, aIDColumn).toInt() == aID.toInt())
            return QStringLiteral("   ") + aList.Value(r, aTextColumn).toString();
    return QString();
}

// Rows of deliveries taken out of a produce storage are drawn in grey.
class TDeliveryRowDelegate : public QStyledItemDelegate
{
public:
    TDeliveryRowDelegate(const TMvDataSourceModel& aModel, QObject* aParent)
        : QStyledItemDelegate(aParent)
        , fModel(aModel)
    {}

protected:
    void initStyleOption(QStyleOptionViewItem* aOption, const QModelIndex& aIndex) const override
    {
        QStyledItemDelegate::initStyleOption(aOption, aIndex);
        if (fModel.RecordValue(aIndex.row(), kIsFromInventory).toBool())
            aOption->palette.setColor(QPalette::Text, Qt::gray);
    }

private:
    const TMvDataSourceModel& fModel;
};

// A cell holding the ID of a list's row: it shows the row's text and is edited by choosing
// from the list.
class TDeliveryLookupDelegate : public TDeliveryRowDelegate
{
public:
    // The column numbers are those of the list's fields in the order they were added: 1 and 0 for
    // the storages, whose name comes first, 0 and 1 for the grades. The list is held by reference,
    // so a reloaded list shows at the next painting.
    TDeliveryLookupDelegate(const TMvDataSourceModel& aModel, TMvMemTable& aList, int aIDColumn,
                            int aTextColumn, QString aEditorName, QObject* aParent)
        : TDeliveryRowDelegate(aModel, aParent)
        , fList(aList)
        , fIDColumn(aIDColumn)
        , fTextColumn(aTextColumn)
        , fEditorName(std::move(aEditorName))
    {}

    QString displayText(const QVariant& aValue, const QLocale&) const override
    {
        return ListText(fList, fIDColumn, fTextColumn, aValue);
    }

    QWidget* createEditor(QWidget* aParent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        auto* editor = new QComboBox(aParent);
        editor->setObjectName(fEditorName);
        // The list as its filter shows it: a delivery group of another program stays out.
        std::unique_ptr<IDbDataSet> rows = fList.CreateReader();
        const QString id = fList.Fields().at(fIDColumn).Name;
        const QString text = fList.Fields().at(fTextColumn).Name;
        for (rows->First(); !rows->Eof(); rows->Next())
            editor->addItem(QStringLiteral("   ") + rows->FieldValue(text).toString(),
                            rows->FieldValue(id));
        return editor;
    }

    void setEditorData(QWidget* aEditor, const QModelIndex& aIndex) const override
    {
        auto* editor = static_cast<QComboBox*>(aEditor);
        // An ID that is not among the items gives index -1, an empty combo. Closing it without a
        // choice then writes nothing in setModelData, so the cell keeps an ID the list does not
        // offer.
        editor->setCurrentIndex(editor->findData(aIndex.data(Qt::EditRole)));
    }

    void setModelData(QWidget* aEditor, QAbstractItemModel* aModel,
                      const QModelIndex& aIndex) const override
    {
        auto* editor = static_cast<QComboBox*>(aEditor);
        if (editor->currentIndex() >= 0)
            aModel->setData(aIndex, editor->currentData(), Qt::EditRole);
    }

private:
    TMvMemTable& fList;
    int fIDColumn;
    int fTextColumn;
    QString fEditorName;
};

} // namespace

// The store's database is used when a store comes without an explicit one; otherwise
// StorageDatabase settles it from the argument. The delivery table has to exist before the data
// source is connected, so BuildFields runs first. The selection model comes with the model set on
// the view, so its signal is connected after setModel.
TfrmDeliveryGrid::TfrmDeliveryGrid(TdmCropActivity* aStore, TDbDatabase* aDatabase,
                                   QWidget* aParent)
    : TfrmPanelClient(aParent)
    , fStore(aStore)
    , fDb(aStore && !aDatabase ? aStore->Database() : StorageDatabase(aDatabase))
    , fProdInvDM(std::make_unique<TdmProduceInventory>(nullptr, &fDb))
    , fDataSource(std::make_unique<TMvDataSource>())
    , fModel(std::make_unique<TMvDataSourceModel>())
{
    setObjectName(QStringLiteral("frmDeliveryGrid"));
    BuildFields();
    // The order of the fields is relied on in two places: LoadRecord passes its values by
    // position, and the combo cells read the name at 0 and the ID at 1.
    mtStorage.AddField(QStringLiteral("StorageName"), TFieldType::ftString);
    mtStorage.AddField(kStorageID, TFieldType::ftInteger);
    mtStorage.AddField(QStringLiteral("StorageTypeID"), TFieldType::ftInteger);
    mtStorage.AddField(QStringLiteral("GroupID"), TFieldType::ftInteger);
    mtStorage.AddField(QStringLiteral("LocationID"), TFieldType::ftInteger);
    mtStorage.AddField(QStringLiteral("Group"), TFieldType::ftString);
    mtStorage.AddField(QStringLiteral("HomeModule"), TFieldType::ftInteger);
    mtStorage.Open();
    // A group whose HomeModule is not 0 stays in the list, so a delivery that has it can still
    // show its text, but it is not offered in the editor, which reads through the filter.
    mtStorage.SetFilter(QStringLiteral("HomeModule=0"));
    mtStorage.SetFiltered(true);
    mtGrade.AddField(kHarvestGradeID, TFieldType::ftInteger);
    mtGrade.AddField(QStringLiteral("HarvestGrade"), TFieldType::ftString);
    mtGrade.Open();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grdDelivery = new QTableView(this);
    grdDelivery->setObjectName(QStringLiteral("grdDelivery"));
    grdDelivery->installEventFilter(this);
    grdDelivery->viewport()->installEventFilter(this);
    layout->addWidget(grdDelivery);
    fDataSource->SetDataSet(mtDelivery.get());
    fDataSource->SetFormatSettings(LocaleFormats().FormatSettingsGrid());
    for (const QString& field : {kIncomePerHarvestUnit, kValue, kFreightCost})
        fDataSource->SetFieldFormat(field, {LocaleFormats().FieldGridCurrencyDisplayFormat(), {}});
    fModel->SetDataSource(fDataSource.get());
    grdDelivery->setModel(fModel.get());
    grdDelivery->setItemDelegate(new TDeliveryRowDelegate(*fModel, grdDelivery));
    grdDelivery->setItemDelegateForColumn(
        kStorageColumn, new TDeliveryLookupDelegate(*fModel, mtStorage, 1, 0,
                                                    QStringLiteral("cmbStorage"), grdDelivery));
    grdDelivery->setItemDelegateForColumn(
        kGradeColumn, new TDeliveryLookupDelegate(*fModel, mtGrade, 0, 1,
                                                  QStringLiteral("cmbGrade"), grdDelivery));
    connect(grdDelivery, &QAbstractItemView::doubleClicked, this, [this] {
        if (fGridUser == dguProduceDelivery && EditHarvestingActivityProc)
            EditHarvestingActivityProc();
    });
    connect(grdDelivery->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& aCurrent, const QModelIndex& aPrevious) {
                FocusedRowChanged(aCurrent, aPrevious);
            });
    auto* footer = new QHBoxLayout();
    // UpdateFooter fills the labels by position, so this order is the one it counts on: quantity,
    // price, income, freight.
    for (const QString& field : {kQuantity, kIncomePerHarvestUnit, kValue, kFreightCost}) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblFooter") + field);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        footer->addWidget(label);
        fFooters << label;
    }
    layout->addLayout(footer);
    connect(fModel.get(), &QAbstractItemModel::modelReset, this, [this] { UpdateFooter(); });
    connect(fModel.get(), &QAbstractItemModel::dataChanged, this, [this] { UpdateFooter(); });
    HookTableEvents();
    BuildColumns();
}

void TfrmDeliveryGrid::FocusedRowChanged(const QModelIndex& aCurrent, const QModelIndex& aPrevious)
{
    // A delivery taken out of a produce storage is changed through its output event, never here.
    if (aCurrent.isValid() && fModel->RecordValue(aCurrent.row(), kIsFromInventory).toBool()) {
        // The walk goes on in the direction the user was moving. With row 2 locked, arriving from
        // row 1 steps to 3 and arriving from row 3 steps to 1; neighbouring locked rows are passed
        // in the same walk.
        int row = aCurrent.row();
        const int step = aPrevious.isValid() && aPrevious.row() > row ? -1 : 1;
        while (row >= 0 && row < fModel->rowCount() &&
               fModel->RecordValue(row, kIsFromInventory).toBool())
            row += step;
        QItemSelectionModel* selection = grdDelivery->selectionModel();
        // Past either end there is no free row in that direction, and the focus goes back to where
        // it was.
        const QModelIndex target = row >= 0 && row < fModel->rowCount()
                                       ? fModel->index(row, aCurrent.column())
                                       : aPrevious;
        // The selection model is still in the middle of announcing this change, so the correction
        // waits for the event loop. With the grid as the receiver, the call is dropped if the grid
        // is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [selection, target] {
                selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
            },
            Qt::QueuedConnection);
        return;
    }
    if (fGridUser == dguProduceDelivery && FocusChangeListener)
        FocusChangeListener();
}

// Averages the price by quantity and not by row: 10 units for 200 and 30 for 300 make 500 / 40 =
// 12.5, whereas the mean of the prices 20 and 10 would be 15. A quantity or income of 0 gives
// price 0, which also keeps the division away from zero.
void TfrmDeliveryGrid::UpdateFooter()
{
    double quantity = 0, income = 0, freight = 0;
    std::unique_ptr<IDbDataSet> rows = mtDelivery->CreateReader();
    for (rows->First(); !rows->Eof(); rows->Next()) {
        quantity += Number(*rows, kQuantity);
        income += Number(*rows, kValue);
        freight += Number(*rows, kFreightCost);
    }
    const double price = quantity == 0 || income == 0 ? 0 : income / quantity;
    const TQvLocaleFormatHelpers& formats = LocaleFormats();
    const QString money = formats.FieldFooterSummaryCurrencyDisplayFormat();
    const TFormatSettings settings = formats.FormatSettingsGrid();
    fFooters.at(0)->setText(
        MvFormatSettings::FormatFloat(QStringLiteral("#,###.#0"), quantity, settings));
    fFooters.at(1)->setText(MvFormatSettings::FormatFloat(money, price, settings));
    fFooters.at(2)->setText(MvFormatSettings::FormatFloat(money, income, settings));
    fFooters.at(3)->setText(MvFormatSettings::FormatFloat(money, freight, settings));
}

QString TfrmDeliveryGrid::FooterText(const QString& aField) const
{
    const auto* label = findChild<QLabel*>(QStringLiteral("lblFooter") + aField);
    return label ? label->text() : QString();
}

TfrmDeliveryGrid::~TfrmDeliveryGrid()
{
    ReleaseSourceEvent();
    // The view is a child widget and lives on into the base class's destructor, after the model,
    // source and table members are gone. The chain is taken apart from the view inwards so that
    // none of them still refers to the next.
    grdDelivery->setModel(nullptr);
    fModel->SetDataSource(nullptr);
    fDataSource->SetDataSet(nullptr);
}

// Makes a new, empty table whose field order is a contract: LoadRows passes values by position and
// LoadUserDefinedValues takes the DeliveryID from column 0. The crop type sits between the grade
// and the inventory mark, and the user-defined fields come last, without a value until they are
// loaded. The old table is destroyed here with its handlers, so the new one has to be hooked
// afterwards.
void TfrmDeliveryGrid::BuildFields()
{
    mtDelivery = std::make_unique<TMvMemTable>();
    const std::pair<QString, TFieldType> fields[] = {
        {kDeliveryID, TFieldType::ftInteger},
        {kActivityHistoryID, TFieldType::ftInteger},
        {kYieldTypeID, TFieldType::ftInteger},
        {QStringLiteral("DeliveryNumber"), TFieldType::ftString},
        {QStringLiteral("ReferenceNo"), TFieldType::ftString},
        {kStorageID, TFieldType::ftInteger},
        {kOriginalStorageID, TFieldType::ftInteger},
        {kQuantity, TFieldType::ftFloat},
        {kIncomePerHarvestUnit, TFieldType::ftCurrency},
        {kValue, TFieldType::ftCurrency},
        {kFreightCost, TFieldType::ftCurrency},
        {kHarvestGradeID, TFieldType::ftInteger},
        {QStringLiteral("CropTypeID"), TFieldType::ftInteger},
        {kIsFromInventory, TFieldType::ftBoolean},
    };
    for (const auto& [name, type] : fields)
        mtDelivery->AddField(name, type);
    for (const TUserField& field : fUserFields)
        mtDelivery->AddField(field.FieldName, TFieldType::ftString);
    mtDelivery->AddIndex(QStringLiteral("Primary"), kActivityHistoryID);
    mtDelivery->AddIndex(QStringLiteral("idxActHistIDDelID"),
                         QStringLiteral("ActivityHistoryID;DeliveryID"));
    mtDelivery->AddIndex(QStringLiteral("idxStorageID"), kStorageID);
    mtDelivery->AddIndex(QStringLiteral("idxActHistIDYieldTypeID"),
                         QStringLiteral("ActivityHistoryID;YieldTypeID"));
    for (const QString& field : {kQuantity, kIncomePerHarvestUnit, kValue, kFreightCost})
        mtDelivery->SetFieldOnChange(field, [this](TMvMemTable&, const QString& aField) {
            RecalculateDeliveryAmounts(aField);
        });
    mtDelivery->Open();
}

void TfrmDeliveryGrid::BuildColumns()
{
    QStringList fields{QStringLiteral("DeliveryNumber"),
                       QStringLiteral("ReferenceNo"),
                       kQuantity,
                       kIncomePerHarvestUnit,
                       kValue,
                       kStorageID,
                       kFreightCost,
                       kHarvestGradeID};
    QStringList titles{QStringLiteral("Delivery #"),
                       QStringLiteral("Ref #"),
                       QStringLiteral("Qty"),
                       CurrencyCaption(QStringLiteral("/Unit")),
                       CurrencyCaption(QStringLiteral("Income")),
                       QStringLiteral("Storage Location"),
                       CurrencyCaption(QStringLiteral("Freight")),
                       QStringLiteral("Harvest Grade")};
    for (const TUserField& field : fUserFields) {
        fields << field.FieldName;
        titles << field.Caption;
    }
    fModel->SetColumns(fields, titles);
    fModel->SetEditable(fGridUser == dguHarvesting && !fIsReadOnly);
    // The user-defined columns stand at the end: with 8 fixed fields and 2 of them, columns 8 and
    // 9 get the width. ApplyLayout comes after it, so a width the user left wins.
    for (std::size_t i = 0; i < fUserFields.size(); ++i)
        grdDelivery->setColumnWidth(int(fields.size() - fUserFields.size() + i), 75);
    ApplyLayout();
}

void TfrmDeliveryGrid::StoreLayout(const QString& aKey) const
{
    QvOs::TUserRegistry registry;
    // Clearing the key first drops the entries of columns the grid no longer has, such as another
    // crop type's user-defined fields. Each entry is the column's place on screen and its width,
    // for example "3,120".
    registry.DeleteKey(aKey);
    registry.CreateKey(aKey);
    const QHeaderView* header = grdDelivery->horizontalHeader();
    const QStringList fields = fModel->ColumnFields();
    for (int column = 0; column < fields.size(); ++column)
        registry.WriteString(aKey, fields[column],
                             QStringLiteral("%1,%2")
                                 .arg(header->visualIndex(column))
                                 .arg(grdDelivery->columnWidth(column)));
}

void TfrmDeliveryGrid::RestoreLayout(const QString& aKey)
{
    const QvOs::TUserRegistry registry;
    if (!registry.KeyExists(aKey))
        return;
    fLayout.clear();
    for (const QString& field : registry.GetValueNames(aKey)) {
        const QStringList parts = registry.ReadString(aKey, field).split(u',');
        bool placeOk = false;
        bool widthOk = false;
        const TColumnLayout kept{parts.value(0).toInt(&placeOk), parts.value(1).toInt(&widthOk)};
        // Text that does not begin with two numbers, or a width of 0 or less, is dropped, and the
        // column then counts as one without a kept place.
        if (placeOk && widthOk && kept.Width > 0)
            fLayout[field] = kept;
    }
    ApplyLayout();
}

// The layout is kept apart from the view because Prepare sets the columns anew; BuildColumns calls
// this to lay the kept places and widths over them. Without a kept layout nothing is moved.
void TfrmDeliveryGrid::ApplyLayout()
{
    if (fLayout.empty())
        return;
    QHeaderView* header = grdDelivery->horizontalHeader();
    const QStringList fields = fModel->ColumnFields();
    // The kept fields in their kept order, then the others in the order the grid gives them.
    std::vector<int> order(size_t(fields.size()));
    for (int column = 0; column < fields.size(); ++column)
        order[size_t(column)] = column;
    std::stable_sort(order.begin(), order.end(), [this, &fields](int aLeft, int aRight) {
        const auto left = fLayout.find(fields[aLeft]);
        const auto right = fLayout.find(fields[aRight]);
        if (left == fLayout.end() || right == fLayout.end())
            return left != fLayout.end() && right == fLayout.end();
        return left->second.Place < right->second.Place;
    });
    // Places are filled from the left, and a section comes from the place itself or from the right
    // of it, so those already set do not move. For columns A, B, C wanted as C, A, B, the first
    // move gives C A B and the next two change nothing.
    for (int place = 0; place < int(order.size()); ++place) {
        const int column = order[size_t(place)];
        header->moveSection(header->visualIndex(column), place);
        if (const auto kept = fLayout.find(fields[column]); kept != fLayout.end())
            grdDelivery->setColumnWidth(column, kept->second.Width);
    }
}

// The handlers hang on the table object, so each table BuildFields makes needs this call anew.
// Together they carry two flags: fRecordDirty for an edit begun, fGridDirty for a posted change
// not yet saved.
void TfrmDeliveryGrid::HookTableEvents()
{
    TMvMemTable::THandlers& handlers = mtDelivery->Handlers();
    // The new row takes the active yield type at once; without it, the row would fall outside the
    // YieldTypeID filter and vanish from the grid.
    handlers.AfterInsert = [this](TMvMemTable& aTable) {
        if (fYieldTypeID > 0)
            aTable.SetFieldValue(kYieldTypeID, fYieldTypeID);
    };
    // Such a row has its output event's ID in ActivityHistoryID with a minus sign, so -57 asks for
    // event 57. The abort thrown by HoldSourceEvent stops the edit before anything is changed.
    handlers.BeforeEdit = [this](TMvMemTable& aTable) {
        if (!fGridLoading && aTable.FieldValue(kIsFromInventory).toBool())
            HoldSourceEvent(std::abs(Id(aTable, kActivityHistoryID)));
    };
    handlers.AfterEdit = [this](TMvMemTable&) {
        if (fGridLoading || fRecordDirty || fGridDirty)
            return;
        fRecordDirty = true;
        Notify(eetRecordEdited);
    };
    // Cancelling undoes this record, not changes posted earlier: while fGridDirty stands, the grid
    // remains edited and the held event is still needed for the save.
    handlers.AfterCancel = [this](TMvMemTable&) {
        if (fRecordDirty && !fGridDirty) {
            fRecordDirty = false;
            Notify(eetRecordEditCancelled);
        }
        if (!fGridDirty)
            ReleaseSourceEvent();
    };
    handlers.AfterPost = [this](TMvMemTable&) {
        UpdateFooter();
        if (fGridLoading || fGridDirty)
            return;
        fGridDirty = true;
        Notify(eetGridDirty);
    };
    handlers.AfterDelete = [this](TMvMemTable&) { UpdateFooter(); };
    // An ID below 1 marks a row not saved yet, which has nothing in the database to remove. The
    // others are collected here and deleted in the next save, so emptying the grid or loading it
    // again forgets them.
    handlers.BeforeDelete = [this](TMvMemTable& aTable) {
        const int32_t id = Id(aTable, kDeliveryID);
        if (id >= 1)
            fDeletedDeliveryList << id;
    };
}

void TfrmDeliveryGrid::HoldSourceEvent(int32_t aStorageHistoryID)
{
    // A delivery taken out of a produce storage stays tied to that output event, which the save
    // books again: the event is held against other users until then, and without it there is
    // nothing the edit could be booked against.
    if (fHeldSource && fHeldSourceID == aStorageHistoryID)
        return;
    // One event is held at a time. The new one goes into the members after its Edit went through,
    // so a refusal leaves the grid without a hold and not with half of one.
    ReleaseSourceEvent();
    auto source = std::make_unique<TDbTable>(&fDb);
    source->SetTableName(QStringLiteral("StrgH"));
    source->SetIndexName(QStringLiteral("StrgH"));
    source->Open();
    if (!source->FindKey({aStorageHistoryID}))
        throw EMemTableAbort(QString());
    // Held by another user: the grid's edit does not start and the refusal is passed on.
    source->Edit();
    fHeldSource = std::move(source);
    fHeldSourceID = aStorageHistoryID;
}

void TfrmDeliveryGrid::ReleaseSourceEvent()
{
    if (!fHeldSource)
        return;
    // Cancel ends the edit state without writing: the table was opened to hold the record, not to
    // change it.
    fHeldSource->Cancel();
    fHeldSource.reset();
    fHeldSourceID = 0;
}

void TfrmDeliveryGrid::Notify(TEditEventType aEvent)
{
    if (fGridListener)
        fGridListener(aEvent);
}

QString TfrmDeliveryGrid::StorageText(const QVariant& aStorageID) const
{
    return ListText(mtStorage, 1, 0, aStorageID);
}

QString TfrmDeliveryGrid::GradeText(const QVariant& aGradeID) const
{
    return ListText(mtGrade, 0, 1, aGradeID);
}

// --- preparing and loading -----------------------------------------------------------------------

void TfrmDeliveryGrid::Initialise(int32_t aCropTypeID, TDeliveryGridUser aGridUser, int32_t,
                                  int32_t aActiveHarvestUnitID, int32_t aActiveYieldTypeID)
{
    Prepare(aCropTypeID, aGridUser, aActiveYieldTypeID, aActiveHarvestUnitID, false);
}

// Sets the grid up for one crop type and use; loading the deliveries is the caller's part. The
// order counts: BuildUserFields replaces the table, so the columns and the yield filter set by
// SetYieldInfo must come after it. In edit mode the lists of grades and storages are left to
// LoadRows, because both also depend on the rows.
void TfrmDeliveryGrid::Prepare(int32_t aCropTypeID, TDeliveryGridUser aGridUser,
                               int32_t aActiveYieldTypeID, int32_t aActiveHarvestUnitID,
                               bool aEditMode)
{
    ReleaseSourceEvent();
    fGridDirty = false;
    fRecordDirty = false;
    Notify(eetGridClean);
    fCropTypeID = aCropTypeID;
    fGridUser = aGridUser;
    BuildUserFields(aEditMode);
    BuildColumns();
    const bool harvesting = fGridUser == dguHarvesting;
    grdDelivery->setEditTriggers(harvesting && !fIsReadOnly ? QAbstractItemView::AllEditTriggers
                                                            : QAbstractItemView::NoEditTriggers);
    // A harvest's deliveries are edited cell by cell; a group's are looked through by row.
    grdDelivery->setSelectionBehavior(harvesting ? QAbstractItemView::SelectItems
                                                 : QAbstractItemView::SelectRows);
    if (aActiveYieldTypeID > 0)
        SetYieldInfo(aActiveYieldTypeID, aActiveHarvestUnitID, false);
    if (!aEditMode) {
        LoadGrades();
        BuildDeliveryStorageList();
    }
}

void TfrmDeliveryGrid::BuildUserFields(bool aEditMode)
{
    // The fields are part of the table's structure: the table is built again with the crop
    // type's definitions, each field named by its definition's ID so that two definitions of
    // the same text stay apart.
    std::vector<TUserField> fields;
    QSqlQuery definitions = fDb.Execute(
        QStringLiteral("SELECT \"FieldDefinitionID\", \"FieldDefinition\", \"Active\" FROM "
                       "\"UDef\" WHERE \"CropTypeID\" = ? ORDER BY \"FieldDefinitionID\""),
        {fCropTypeID});
    struct TDefinition
    {
        int32_t ID;
        QString Text;
        bool Active;
    };
    // Read whole before each is looked at: a server's result is gone once another query runs.
    std::vector<TDefinition> read;
    while (definitions.next())
        read.push_back({definitions.value(0).toInt(), definitions.value(1).toString(),
                        definitions.value(2).toBool()});
    for (const TDefinition& definition : read) {
        const int32_t id = definition.ID;
        // Active definitions are taken, and a group's grid takes retired ones too. A harvest takes
        // a retired one if this activity has a value in it, so that old entries stay visible and
        // are not lost when the save rewrites the values.
        bool take = definition.Active || fGridUser == dguProduceDelivery;
        if (!take && aEditMode && fActivityHistoryID > 0) {
            QSqlQuery used = fDb.Execute(
                QStringLiteral("SELECT 1 FROM \"DelUDef\" WHERE \"ActivityHistoryID\" = ? AND "
                               "\"FieldDefID\" = ?"),
                {fActivityHistoryID, id});
            take = used.next();
        }
        if (take)
            fields.push_back({id, definition.Text, QStringLiteral("UserField%1").arg(id)});
    }
    fUserFields = std::move(fields);
    // BuildFields destroys the table the source is looking at, so the source is cut loose first
    // and given the new table when it is complete.
    fDataSource->SetDataSet(nullptr);
    BuildFields();
    HookTableEvents();
    fDataSource->SetDataSet(mtDelivery.get());
}

void TfrmDeliveryGrid::LoadDeliveriesForActivity(int32_t aActivityHistoryID, int32_t aSeasonID,
                                                 int32_t aActiveHarvestUnitID,
                                                 int32_t aActiveYieldTypeID)
{
    // Set ahead of Prepare, which uses this ID to find out whether the activity has values in
    // retired fields.
    fActivityHistoryID = aActivityHistoryID;
    fSeasonID = aSeasonID;
    fGridLoading = true;
    int32_t cropType = 0;
    QSqlQuery season = fDb.Execute(
        QStringLiteral("SELECT \"CropTypeID\" FROM \"CropSeasons\" WHERE \"SeasonID\" = ?"),
        {aSeasonID});
    if (season.next())
        cropType = season.value(0).toInt();
    Prepare(cropType, dguHarvesting, aActiveYieldTypeID, aActiveHarvestUnitID, true);
    LoadRows(QStringLiteral("SELECT %1 FROM \"Delivery\" d WHERE d.\"ActivityHistoryID\" = ?")
                 .arg(kDeliveryColumns),
             {aActivityHistoryID});
    // LoadRows switches the filter off to fill the table, so the yield type's filter is put on
    // again here. While fYieldTypeID is 0, all rows of the activity stay in view.
    if (fYieldTypeID > 0) {
        mtDelivery->SetFilter(QStringLiteral("YieldTypeID=%1").arg(fYieldTypeID));
        mtDelivery->SetFiltered(true);
    }
    fModel->Reload();
    fGridLoading = false;
}

void TfrmDeliveryGrid::LoadDeliveriesForStorage(int32_t aStorageID, int32_t aCropTypeID)
{
    fStorageID = aStorageID;
    fGridLoading = true;
    Prepare(aCropTypeID, dguProduceDelivery, 0, 0, true);
    LoadRows(QStringLiteral("SELECT %1 FROM \"Delivery\" d INNER JOIN \"Strg\" s ON "
                            "s.\"StorageID\" = d.\"StorageID\" WHERE d.\"StorageID\" = ?")
                 .arg(kDeliveryColumns),
             {aStorageID});
    fModel->Reload();
    // The row remembered by RecordEditedHarvestRow is gone back to once and then forgotten.
    // Otherwise the first row not taken from inventory is chosen, since FocusedRowChanged would
    // turn the focus away from the others.
    if (fEditedDeliveryID > 0) {
        FocusDelivery(fEditedDeliveryID);
        fEditedDeliveryID = 0;
    } else {
        for (int row = 0; row < fModel->rowCount(); ++row)
            if (!fModel->RecordValue(row, kIsFromInventory).toBool()) {
                grdDelivery->setCurrentIndex(fModel->index(row, 0));
                break;
            }
    }
    fGridLoading = false;
}

void TfrmDeliveryGrid::LoadRows(const QString& aSql, const QVariantList& aValues)
{
    mtDelivery->SetFiltered(false);
    mtDelivery->EmptyTable();
    fDeletedDeliveryList.clear();
    QSqlQuery rows = fDb.Execute(aSql, aValues);
    while (rows.next()) {
        QVariantList values;
        // The first 12 columns go over as they are. The crop type, which the query does not read,
        // is put in as the 13th value and the inventory mark becomes the 14th, as the table's
        // fields demand.
        for (int i = 0; i < 12; ++i)
            values << rows.value(i);
        values << fCropTypeID << rows.value(12).toBool();
        mtDelivery->LoadRecord(values);
    }
    // The grades and the storage list look at the loaded rows for values they would otherwise
    // leave out, so both come after the rows.
    LoadUserDefinedValues();
    LoadGrades();
    BuildDeliveryStorageList();
}

void TfrmDeliveryGrid::LoadUserDefinedValues()
{
    if (fUserFields.empty())
        return;
    // A value whose definition is not among the table's fields is skipped. Merging at the end
    // makes the values part of the loaded state, so that they do not count as the user's changes.
    for (int r = 0; r < mtDelivery->StoredCount(); ++r) {
        QSqlQuery values =
            fDb.Execute(QStringLiteral("SELECT \"FieldDefID\", \"Value\" FROM \"DelUDef\" WHERE "
                                       "\"DeliveryID\" = ?"),
                        {mtDelivery->Value(r, 0)});
        while (values.next())
            for (const TUserField& field : fUserFields)
                if (field.FieldDefinitionID == values.value(0).toInt())
                    mtDelivery->SetValue(r, field.FieldName, values.value(1));
    }
    mtDelivery->MergeChanges();
}

void TfrmDeliveryGrid::LoadGrades()
{
    mtGrade.EmptyTable();
    QSqlQuery grades = fDb.Execute(
        QStringLiteral("SELECT \"HarvestGradeID\", \"HarvestGrade\" FROM \"HarvGrd\" WHERE "
                       "\"Active\" = ? AND \"CropTypeID\" = ? ORDER BY \"HarvestGrade\""),
        {true, fCropTypeID});
    std::set<int32_t> listed;
    while (grades.next()) {
        mtGrade.LoadRecord({grades.value(0), grades.value(1)});
        listed.insert(grades.value(0).toInt());
    }
    // A grade retired since still names the old deliveries that carry it.
    for (int r = 0; r < mtDelivery->StoredCount(); ++r) {
        const QVariant grade = mtDelivery->Value(r, mtDelivery->FieldIndex(kHarvestGradeID));
        if (grade.isNull() || listed.count(grade.toInt()))
            continue;
        QSqlQuery retired = fDb.Execute(
            QStringLiteral("SELECT \"HarvestGradeID\", \"HarvestGrade\" FROM \"HarvGrd\" WHERE "
                           "\"HarvestGradeID\" = ?"),
            {grade});
        if (retired.next()) {
            mtGrade.LoadRecord({retired.value(0), retired.value(1)});
            listed.insert(grade.toInt());
        }
    }
}

void TfrmDeliveryGrid::BuildDeliveryStorageList()
{
    mtStorage.EmptyTable();
    // Storages of another crop type stay listed if a delivery of this activity already sits in
    // them; otherwise its cell would show no name.
    std::set<int32_t> otherCropsUsed;
    if (fActivityHistoryID >= 1)
        for (int r = 0; r < mtDelivery->StoredCount(); ++r)
            if (mtDelivery->Status(r) != TUpdateStatus::usDeleted)
                otherCropsUsed.insert(
                    mtDelivery->Value(r, mtDelivery->FieldIndex(kStorageID)).toInt());
    const auto measurementType = [this](int32_t aUnitID) -> QVariant {
        QSqlQuery unit = fDb.Execute(QStringLiteral("SELECT \"Measurement Type ID\" FROM "
                                                    "\"MeasUnit\" WHERE \"Measurement Units "
                                                    "ID\" = ?"),
                                     {aUnitID});
        return unit.next() ? QVariant(unit.value(0).toInt()) : QVariant();
    };
    // Null when the harvest unit is unknown, and then storages are not judged by unit. When it is
    // known, a storage without a known unit compares unequal and is left out.
    const QVariant harvestType = measurementType(fHarvestUnitID);
    QSqlQuery storages = fDb.Execute(QStringLiteral(
        "SELECT s.\"StorageID\", s.\"StorageName\", s.\"StorageTypeID\", s.\"CropTypeID\", "
        "s.\"TotalCapacityUnitID\", s.\"DeliveryGroupID\", s.\"DelLocID\", g.\"DeliveryGroup\", "
        "g.\"HomeModule\", c.\"Client Name\", l.\"DelLoc\" FROM \"Strg\" s LEFT JOIN \"PrdGrp\" "
        "g ON g.\"DeliveryGroupID\" = s.\"DeliveryGroupID\" LEFT JOIN \"Client\" c ON "
        "c.\"Client Id\" = s.\"ClientiD\" LEFT JOIN \"ProdDelLoc\" l ON l.\"DelLocID\" = "
        "s.\"DelLocID\" ORDER BY s.\"StorageID\""));
    std::vector<QVariantList> rows;
    while (storages.next()) {
        QVariantList row;
        for (int i = 0; i < 11; ++i)
            row << storages.value(i);
        rows.push_back(row);
    }
    for (const QVariantList& row : rows) {
        const auto value = [&row](int aColumn) { return row.at(aColumn); };
        const int32_t id = value(0).toInt();
        const int32_t type = value(2).toInt();
        const int32_t cropType = value(3).toInt();
        // A delivery group is offered in both uses and shows as client, location and group joined
        // by colons. A group without a HomeModule reads as 0 and so passes the list's filter.
        if (type == kDeliveryGroup && cropType == fCropTypeID) {
            mtStorage.LoadRecord({value(9).toString() + QLatin1Char(':') + value(10).toString() +
                                      QLatin1Char(':') + value(7).toString(),
                                  id, type, value(5), value(6), value(7), value(8).toInt()});
            continue;
        }
        // Beyond this point come a harvest's produce storages alone. One with crop type 0 passes
        // for any crop.
        if (fGridUser != dguHarvesting || type != kProduceStorage)
            continue;
        if (cropType != 0 && cropType != fCropTypeID && !otherCropsUsed.count(id))
            continue;
        // A storage measured in another kind of unit cannot take this harvest.
        const QVariant capacityType = measurementType(value(4).toInt());
        if (!harvestType.isNull() && capacityType != harvestType)
            continue;
        mtStorage.LoadRecord({value(1), id, type, QVariant(), QVariant(), QVariant(), 0});
    }
    fModel->Reload();
}

void TfrmDeliveryGrid::ReloadDeliveries()
{
    if (fGridUser == dguProduceDelivery)
        LoadDeliveriesForStorage(fStorageID, fCropTypeID);
    else
        LoadDeliveriesForActivity(fActivityHistoryID, fSeasonID, fHarvestUnitID, fYieldTypeID);
}

void TfrmDeliveryGrid::SetYieldInfo(int32_t aYieldTypeID, int32_t aHarvestUnitID, bool)
{
    fYieldTypeID = aYieldTypeID;
    // The filter limits the grid to one yield type while the rows of the others stay in the table.
    // The storages are listed again below because the new unit may rule some out.
    mtDelivery->SetFilter(QStringLiteral("YieldTypeID=%1").arg(aYieldTypeID));
    mtDelivery->SetFiltered(true);
    fHarvestUnitID = aHarvestUnitID;
    BuildDeliveryStorageList();
}

// The list of deleted IDs is cleared along with the rows, so a later save takes none of these
// deliveries out of the database; DeleteAllRecords is the one that notes their IDs for removal.
void TfrmDeliveryGrid::EmptyGrid()
{
    ReleaseSourceEvent();
    mtDelivery->EmptyTable();
    fDeletedDeliveryList.clear();
    fModel->Reload();
    fGridDirty = false;
    fRecordDirty = false;
    Notify(eetGridClean);
}

// Deletes row by row so that BeforeDelete notes each stored ID for the save. With the filter on,
// the loop ends when the active yield type's rows are gone; aClearAllYieldTypes lifts the filter
// for the loop, and the filter is back before the model reloads.
void TfrmDeliveryGrid::DeleteAllRecords(bool aClearAllYieldTypes)
{
    std::optional<TKeptFilter> kept;
    if (aClearAllYieldTypes) {
        kept.emplace(*mtDelivery);
        mtDelivery->SetFiltered(false);
    }
    mtDelivery->First();
    while (!mtDelivery->IsEmpty())
        mtDelivery->Delete();
    kept.reset();
    fModel->Reload();
}

void TfrmDeliveryGrid::SetIsReadOnly(bool aReadOnly)
{
    fIsReadOnly = aReadOnly;
    BuildColumns();
    grdDelivery->setEditTriggers(fGridUser == dguHarvesting && !fIsReadOnly
                                     ? QAbstractItemView::AllEditTriggers
                                     : QAbstractItemView::NoEditTriggers);
}

void TfrmDeliveryGrid::AddPriceDetailsListener(TPriceDetailsEventListener aListener)
{
    fPriceDetailsListener = std::move(aListener);
}

void TfrmDeliveryGrid::RemovePriceDetailsListener()
{
    fPriceDetailsListener = nullptr;
}

void TfrmDeliveryGrid::RemoveProduceDelivery(int32_t aDeliveryID)
{
    fProdInvDM->RemoveProduceDelivery(aDeliveryID);
}

int32_t TfrmDeliveryGrid::FocusedDeliveryID() const
{
    const QModelIndex current = grdDelivery->currentIndex();
    return current.isValid() ? fModel->RecordValue(current.row(), kDeliveryID).toInt() : 0;
}

void TfrmDeliveryGrid::FocusDelivery(int32_t aDeliveryID)
{
    const int row = fModel->FindRow(kDeliveryID, aDeliveryID);
    if (row < 0)
        return;
    grdDelivery->setCurrentIndex(fModel->index(row, 0));
    if (grdDelivery->isVisible() && grdDelivery->focusPolicy() != Qt::NoFocus)
        grdDelivery->setFocus();
}

void TfrmDeliveryGrid::RecordEditedHarvestRow()
{
    fEditedDeliveryID = FocusedDeliveryID();
}

void TfrmDeliveryGrid::showEvent(QShowEvent* aEvent)
{
    TfrmPanelClient::showEvent(aEvent);
    for (int column = 0; column < fModel->columnCount(); ++column)
        grdDelivery->setColumnHidden(column, false);
}

// Adds insert and delete by key, clears the selection on leaving, and starts a first row on
// arrival, each for a harvest's grid. The two keys are reported as handled, so the view does not
// act on them as well; other events go on to the base class.
bool TfrmDeliveryGrid::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == grdDelivery && aEvent->type() == QEvent::KeyPress &&
        fGridUser == dguHarvesting && !fIsReadOnly) {
        const int key = static_cast<QKeyEvent*>(aEvent)->key();
        const QModelIndex current = grdDelivery->currentIndex();
        // Keys typed into a cell's editor go to the editor, not here.
        if (key == Qt::Key_Delete && current.isValid()) {
            // The view's row is turned into the table's own record ID, since the two need not be
            // numbered alike. Afterwards the focus stays at the same row or moves up from the end:
            // deleting row 4, the last of 5, leaves 4 rows, and min(4, 3) gives 3.
            if (const auto rowId = fModel->RowIdAt(current.row())) {
                mtDelivery->GotoBookmark(TDbBookmark{*rowId});
                mtDelivery->Delete();
                fModel->Reload();
                if (fModel->rowCount() > 0)
                    grdDelivery->setCurrentIndex(fModel->index(
                        std::min(current.row(), fModel->rowCount() - 1), current.column()));
            }
            return true;
        }
        if (key == Qt::Key_Insert) {
            mtDelivery->Append();
            mtDelivery->Post();
            fModel->Reload();
            grdDelivery->setCurrentIndex(fModel->index(fModel->rowCount() - 1, 0));
            return true;
        }
    }
    if (aWatched == grdDelivery && aEvent->type() == QEvent::FocusOut &&
        fGridUser == dguHarvesting &&
        static_cast<QFocusEvent*>(aEvent)->reason() != Qt::PopupFocusReason &&
        !grdDelivery->isAncestorOf(QApplication::focusWidget())) {
        // Leaving a harvest's grid (not for one of its cell editors) unselects what was
        // selected there.
        grdDelivery->selectionModel()->clearSelection();
    }
    // A click on an empty grid reaches the viewport even when the grid already has the focus, so
    // both ways in are watched. The IsEmpty test below keeps a second row from being started.
    const bool entering =
        aEvent->type() == QEvent::FocusIn ||
        (aWatched == grdDelivery->viewport() && aEvent->type() == QEvent::MouseButtonPress);
    if (entering && fGridUser == dguHarvesting && !fIsReadOnly && mtDelivery->IsEmpty() &&
        !fGridLoading) {
        // The first delivery of a harvest is started as soon as the user comes to the grid.
        mtDelivery->Append();
        mtDelivery->Post();
        fModel->Reload();
        grdDelivery->setCurrentIndex(fModel->index(0, 0));
    }
    return TfrmPanelClient::eventFilter(aWatched, aEvent);
}

// --- amounts and totals --------------------------------------------------------------------------

void TfrmDeliveryGrid::RecalculateDeliveryAmounts(const QString& aField)
{
    // Setting a field from here calls this method again through the field handlers; the flag stops
    // that at the first step.
    if (fRecalculating || fGridLoading)
        return;
    fRecalculating = true;
    try {
        TMvMemTable& t = *mtDelivery;
        const double quantity = Number(t, kQuantity);
        const double price = Number(t, kIncomePerHarvestUnit);
        const double value = Number(t, kValue);
        // A quantity typed keeps the price and moves the income: 10 at 2.50 gives 25.00. With no
        // price yet, an income of 25.00 gives the price 2.50 instead. A negative quantity is
        // stored as 0, and 0 clears both amounts.
        if (aField == kQuantity) {
            if (quantity < 0)
                t.SetFieldValue(kQuantity, 0.0);
            if (quantity <= 0) {
                t.SetFieldValue(kValue, 0.0);
                t.SetFieldValue(kIncomePerHarvestUnit, 0.0);
            } else if (price > 0) {
                t.SetFieldValue(kValue, RoundToCurrency(price * quantity));
            } else if (value > 0) {
                t.SetFieldValue(kIncomePerHarvestUnit, RoundToCurrency(value / quantity));
            }
        } else if (aField == kIncomePerHarvestUnit) {
            t.SetFieldValue(kValue, RoundToCurrency(price * quantity));
        } else if (aField == kValue) {
            // An income typed moves the price: 30.00 over 12 gives 2.50. Without a quantity the
            // price is used the other way round, 30.00 at 2.50 giving 12. An income of 0 clears
            // the price and leaves the quantity.
            if (value == 0)
                t.SetFieldValue(kIncomePerHarvestUnit, 0.0);
            else if (quantity != 0)
                t.SetFieldValue(kIncomePerHarvestUnit, RoundToCurrency(value / quantity));
            else if (price != 0)
                t.SetFieldValue(kQuantity, value / price);
        }
    } catch (...) {
        fRecalculating = false;
        throw;
    }
    fRecalculating = false;
    // Told after the flag is down, so that a field the listener changes in turn is worked out too.
    // A change of freight comes here as well, although it moves no other field.
    if (fPriceDetailsListener)
        fPriceDetailsListener(aField);
}

// Sums the rows in view, or with aStorageID from 1 up the rows of that storage, whatever yield
// type the filter showed. Freight is summed for 0 alone; for a storage the caller's freight
// variable is left as it came in. False means the table is not open and nothing was set.
bool TfrmDeliveryGrid::CalcIncomeAggregates(double& aSumOfQuantity, double& aSumOfIncome,
                                            double& aWeightedAvgPrice, double& aSumOfFreightCost,
                                            int32_t aStorageID)
{
    if (!mtDelivery->Active())
        return false;
    // An edit still open is posted first, so that what the user has just typed is in the sums.
    if (mtDelivery->State() == TDbDataSetState::dsEdit ||
        mtDelivery->State() == TDbDataSetState::dsInsert)
        mtDelivery->Post();
    const TDbBookmark position = mtDelivery->GetBookmark();
    {
        TKeptFilter kept(*mtDelivery);
        if (aStorageID >= 1) {
            mtDelivery->SetFilter(QStringLiteral("StorageID=%1").arg(aStorageID));
            mtDelivery->SetFiltered(true);
        }
        aSumOfQuantity = 0;
        aSumOfIncome = 0;
        if (aStorageID < 1)
            aSumOfFreightCost = 0;
        for (mtDelivery->First(); !mtDelivery->Eof(); mtDelivery->Next()) {
            aSumOfQuantity += Number(*mtDelivery, kQuantity);
            aSumOfIncome += Number(*mtDelivery, kValue);
            if (aStorageID == 0)
                aSumOfFreightCost += Number(*mtDelivery, kFreightCost);
        }
        aWeightedAvgPrice = aSumOfQuantity > 0 ? aSumOfIncome / aSumOfQuantity : 0;
    }
    // The bookmark is used after the block has put the filter back, because the storage filter may
    // hide the record it points to.
    if (position.IsValid() && mtDelivery->BookmarkValid(position))
        mtDelivery->GotoBookmark(position);
    return true;
}

bool TfrmDeliveryGrid::UpdateTotalsFromSummaries()
{
    double quantity = 0, income = 0, average = 0, freight = 0;
    if (!CalcIncomeAggregates(quantity, income, average, freight, 0) || !fStore)
        return false;
    TMvMemTable& yield = fStore->tblYieldHistory;
    // The yield row is put into edit state if it is only being browsed, and it stays open: posting
    // is left to the caller.
    if (yield.State() == TDbDataSetState::dsBrowse)
        yield.Edit();
    fStore->SetYieldField(QStringLiteral("Yield"));
    yield.SetFieldValue(QStringLiteral("Yield"), quantity);
    fStore->SetYieldField(QStringLiteral("ActivityIncome"));
    yield.SetFieldValue(QStringLiteral("ActivityIncome"), RoundToCurrency(income));
    fStore->SetYieldField(QStringLiteral("FreightCost"));
    yield.SetFieldValue(QStringLiteral("FreightCost"), RoundToCurrency(freight));
    yield.SetFieldValue(QStringLiteral("AvgPricePerHarvestUnit"), RoundToCurrency(average));
    return true;
}

// For each activity, brings its yield rows up to date and then sums them into the activity. A
// group's deliveries span several activities, so each is made current first, and one the store
// does not hold is passed over; a harvest already stands on its activity.
void TfrmDeliveryGrid::SumYieldInfo(const QList<int32_t>& aActHistIDList)
{
    if (!fStore)
        return;
    TdmCropActivity& store = *fStore;
    TMvMemTable& activity = store.tblActivityHistory;
    TMvMemTable& yields = store.tblYieldHistory;
    TMvMemTable& deliveries = store.tblDelivery;
    for (const int32_t id : aActHistIDList) {
        if (fGridUser == dguProduceDelivery && !Locate(activity, kActivityHistoryID, id))
            continue;
        const double area = Number(activity, QStringLiteral("ActivityArea"));
        double total = 0;
        QSqlQuery types = fDb.Execute(
            QStringLiteral("SELECT \"YieldTypeID\" FROM \"YieldType\" WHERE \"ActivityID\" = ? "
                           "ORDER BY \"YieldTypeID\""),
            {activity.FieldValue(QStringLiteral("ActivityID"))});
        while (types.next()) {
            const QString filter = QStringLiteral("YieldTypeID=%1").arg(types.value(0).toInt());
            yields.SetFilter(filter);
            yields.SetFiltered(true);
            yields.First();
            if (yields.Eof())
                continue;
            // Yields marked as coming from deliveries are computed anew; the others keep their
            // figures and still count in the activity's total below.
            if (yields.FieldValue(QStringLiteral("YieldTotalsFromDeliveries")).toBool()) {
                double quantity = 0, value = 0;
                deliveries.SetFilter(filter);
                deliveries.SetFiltered(true);
                for (deliveries.First(); !deliveries.Eof(); deliveries.Next()) {
                    quantity += Number(deliveries, kQuantity);
                    value += Number(deliveries, kValue);
                }
                deliveries.SetFiltered(false);
                yields.Edit();
                yields.SetFieldValue(QStringLiteral("Yield"), quantity);
                yields.SetFieldValue(QStringLiteral("ActivityIncome"), RoundToCurrency(value));
                // Per-hectare figures need an area: 500 over 20 hectares is 25, while an area of 0
                // stores null and not a zero that would read as a result.
                yields.SetFieldValue(QStringLiteral("YieldPerHectare"),
                                     area > 0 ? QVariant(quantity / area) : QVariant());
                yields.SetFieldValue(QStringLiteral("ActivityIncomePerHectare"),
                                     area > 0 ? QVariant(RoundToCurrency(value / area))
                                              : QVariant());
                yields.Post();
            }
            total += Number(yields, QStringLiteral("ActivityIncome"));
        }
        activity.Edit();
        activity.SetFieldValue(QStringLiteral("ActivityIncome"), RoundToCurrency(total));
        activity.SetFieldValue(QStringLiteral("ActivityIncomePerHectare"),
                               area > 0 ? QVariant(RoundToCurrency(total / area)) : QVariant());
        activity.Post();
    }
    yields.SetFiltered(false);
    deliveries.SetFiltered(false);
}

// --- saving --------------------------------------------------------------------------------------

void TfrmDeliveryGrid::Log(const QString& aLine)
{
    if (ServiceLocator().HasService<IQvSessionLog>())
        ServiceLocator().GetService<IQvSessionLog>()->Log(aLine);
}

int32_t TfrmDeliveryGrid::StorageTypeOf(int32_t aStorageID)
{
    QSqlQuery storage = fDb.Execute(
        QStringLiteral("SELECT \"StorageTypeID\" FROM \"Strg\" WHERE \"StorageID\" = ?"),
        {aStorageID});
    return storage.next() ? storage.value(0).toInt() : 0;
}

// Treats rows, sums, revaluations and deletions as one unit. The database side goes through one
// transaction, and a step that returns false or throws leads to RollbackHistoryTables for the
// store's tables. The grid then keeps its rows and dirty flags, so the user can correct them and
// save again. Without a store nothing is tried.
bool TfrmDeliveryGrid::Save()
{
    if (!fStore)
        return false;
    TdmCropActivity& store = *fStore;
    const bool produceDelivery = fGridUser == dguProduceDelivery;
    std::set<int32_t> storages;
    std::set<int32_t> activities;
    if (mtDelivery->State() == TDbDataSetState::dsEdit ||
        mtDelivery->State() == TDbDataSetState::dsInsert)
        mtDelivery->Post();
    mtDelivery->DisableControls();
    mtDelivery->SetFiltered(false);
    // The store's memory tables take the save's changes in a transaction of their own, so that
    // a failed save leaves them, like the database, as they were.
    store.StartHistoryTransactions();
    bool saved = false;
    try {
        TDbTransaction transaction(fDb);
        bool written = false;
        if (produceDelivery) {
            // The group's deliveries belong to many activities: the store's detail tables show
            // all their rows while they are written, and follow the activity again afterwards.
            store.Controller().SetHistoryMasterLinks(true);
            try {
                written = WriteDeliveries(storages, activities);
            } catch (...) {
                store.Controller().SetHistoryMasterLinks(false);
                throw;
            }
            store.Controller().SetHistoryMasterLinks(false);
        } else {
            activities.insert(Id(store.tblActivityHistory, kActivityHistoryID));
            written = WriteDeliveries(storages, activities);
        }
        if (written) {
            SumYieldInfo(QList<int32_t>(activities.begin(), activities.end()));
            RevalueStorages(storages);
            RemoveDeletedDeliveries();
            if (produceDelivery)
                store.SaveAllHistoryTables();
            transaction.Commit();
            // The harvest's form writes the store's tables with its own save.
            if (!produceDelivery)
                for (TMvMemTable* table : store.HistoryTables())
                    table->Commit();
            saved = true;
        }
    } catch (...) {
        store.RollbackHistoryTables();
        mtDelivery->EnableControls();
        throw;
    }
    if (!saved)
        store.RollbackHistoryTables();
    mtDelivery->EnableControls();
    if (saved) {
        // The grid now shows what was written: new rows carry their numbers and every row's
        // storage is the one it was booked into.
        fDeletedDeliveryList.clear();
        // fWritten pairs each stored row with the ID and storage it got. Setting OriginalStorageID
        // matters for the next save, which compares it with StorageID to see whether a delivery
        // has moved.
        for (const TWritten& row : fWritten) {
            mtDelivery->SetValue(row.Record, kDeliveryID, row.DeliveryID);
            mtDelivery->SetValue(row.Record, kOriginalStorageID, row.StorageID);
        }
        mtDelivery->MergeChanges();
        ReleaseSourceEvent();
        fGridDirty = false;
        fRecordDirty = false;
        Notify(eetGridClean);
    }
    fModel->Reload();
    return saved;
}

// Takes the rows by index, deleted ones left out, and carries each through four steps: the
// delivery record, its user-defined values, its input into a produce storage, and the output it
// came from. False stops at the first row that fails; undoing the earlier rows is Save's part.
// aStorages receives the produce storages booked into, aActivities the activities of a group's
// rows.
bool TfrmDeliveryGrid::WriteDeliveries(std::set<int32_t>& aStorages, std::set<int32_t>& aActivities)
{
    TdmCropActivity& store = *fStore;
    const bool produceDelivery = fGridUser == dguProduceDelivery;
    TMvMemTable& target = store.tblDelivery;
    TMvMemTable& userValues = store.tblDeliveryUserDefined;
    fWritten.clear();
    for (int r = 0; r < mtDelivery->StoredCount(); ++r) {
        if (mtDelivery->Status(r) == TUpdateStatus::usDeleted)
            continue;
        const auto value = [&](const QString& aField) {
            return mtDelivery->Value(r, mtDelivery->FieldIndex(aField));
        };
        int32_t rowActivity = 0;
        // An ID below 1 is no activity: rows from a produce storage carry the negated output event
        // there. rowActivity then stays 0, and the user-defined values are stored with a null
        // activity.
        if (produceDelivery && value(kActivityHistoryID).toInt() >= 1) {
            rowActivity = value(kActivityHistoryID).toInt();
            aActivities.insert(rowActivity);
        }
        const bool existed = value(kDeliveryID).toInt() >= 1;
        if (!existed) {
            target.Append();
            // A new row gets its activity from the store, since the grid does not give it one.
            store.SetDetailActivityID(target);
        } else if (!Locate(target, kDeliveryID, value(kDeliveryID))) {
            Log(QStringLiteral("CropDeliveryFormH.Save: Could not locate delivery record."));
            return false;
        } else {
            target.Edit();
        }
        for (const char* field :
             {"DeliveryNumber", "ReferenceNo", "Quantity", "IncomePerHarvestUnit", "Value",
              "FreightCost", "HarvestGradeID", "StorageID", "YieldTypeID"})
            target.SetFieldValue(QLatin1String(field), value(QLatin1String(field)));
        target.Post();
        // A new delivery's number is the one the store's delivery table gives it: its
        // user-defined values and its produce input carry it.
        const int32_t deliveryID = Id(target, kDeliveryID);
        const int32_t storageID = value(kStorageID).toInt();
        const int32_t yieldTypeID = value(kYieldTypeID).toInt();
        QString description;
        const QString reference = value(QStringLiteral("ReferenceNo")).toString();
        // The booking's text is put together from what is there: "Ref: A7  Grade: Feed", or one
        // part alone, or nothing.
        if (!reference.trimmed().isEmpty())
            description = QStringLiteral("Ref: ") + reference;
        const QString grade = GradeText(value(kHarvestGradeID)).trimmed();
        if (!grade.isEmpty())
            description = description.trimmed().isEmpty()
                              ? QStringLiteral("Grade: ") + grade
                              : description + QStringLiteral("  Grade: ") + grade;

        // The values are not compared but deleted and written anew, so a text the user cleared
        // simply is not written again.
        if (fActivityHistoryID > 0 || produceDelivery)
            userValues.DeleteWhere(QStringLiteral("DeliveryID=%1").arg(deliveryID));
        for (const TUserField& field : fUserFields) {
            const QVariant text = value(field.FieldName);
            if (text.isNull() || text.toString().trimmed().isEmpty())
                continue;
            userValues.Append();
            if (produceDelivery)
                userValues.SetFieldValue(kActivityHistoryID,
                                         rowActivity ? QVariant(rowActivity) : QVariant());
            else
                store.SetDetailActivityID(userValues);
            userValues.SetFieldValue(QStringLiteral("FieldDefID"), field.FieldDefinitionID);
            userValues.SetFieldValue(kDeliveryID, deliveryID);
            userValues.SetFieldValue(kValue, text);
            userValues.Post();
        }

        const int32_t original = value(kOriginalStorageID).toInt();
        // A delivery moved out of a produce storage leaves its old input behind. It is taken out
        // before the new storage is booked, or the quantity would count in both.
        if (existed && original != storageID && StorageTypeOf(original) == kProduceStorage) {
            const int32_t input = fProdInvDM->GetStorageHistoryForDelivery(deliveryID);
            if (input > 0)
                fProdInvDM->DeleteProduceInventoryItem(input);
        }
        if (StorageTypeOf(storageID) == kProduceStorage) {
            aStorages.insert(storageID);
            // The ID of an existing delivery's earlier input is passed on to the booking, and -1
            // when there is none. A new delivery cannot have one, so it is not looked up.
            const int32_t input =
                existed ? fProdInvDM->GetStorageHistoryForDelivery(deliveryID) : 0;
            TMvMemTable& activity = store.tblActivityHistory;
            const uint8_t result = fProdInvDM->DoInput(
                Id(activity, kActivityHistoryID), storageID, fCropTypeID, input > 0 ? input : -1,
                -2, deliveryID, value(kQuantity).toDouble(), value(kFreightCost).toDouble(),
                activity.FieldValue(QStringLiteral("ActivityDate")).toDateTime(), false, true,
                yieldTypeID, description);
            // Any result but psDone ends the save. Over capacity is left out of the log; the other
            // results are noted with their number.
            if (result != psDone) {
                if (result != psOverCapacity)
                    Log(QStringLiteral("CropDeliveryFormH.Save: Produce input result = %1")
                            .arg(result));
                return false;
            }
        }
        if (value(kIsFromInventory).toBool()) {
            // The sign is turned back: an ActivityHistoryID of -57 means output event 57, whose
            // storage is read for the booking. If the event has no row, the output is passed over.
            const int32_t output = -value(kActivityHistoryID).toInt();
            QSqlQuery source = fDb.Execute(
                QStringLiteral(
                    "SELECT \"StorageID\" FROM \"StrgH\" WHERE \"StorageHistoryID\" = ?"),
                {output});
            if (source.next()) {
                const uint8_t result = fProdInvDM->DoOutput(
                    source.value(0).toInt(), fCropTypeID, output, value(kQuantity).toDouble(),
                    value(kFreightCost).toDouble(), StorageText(storageID).trimmed());
                if (result != psDone) {
                    Log(QStringLiteral("CropDeliveryFormH.Save: Produce output result = %1")
                            .arg(result));
                    return false;
                }
            }
        }
        fWritten.push_back({r, deliveryID, storageID});
    }
    return true;
}

void TfrmDeliveryGrid::RevalueStorages(const std::set<int32_t>& aStorages)
{
    for (const int32_t storage : aStorages) {
        QSqlQuery valuation = fDb.Execute(
            QStringLiteral("SELECT \"ValuationPerUnit\" FROM \"Strg\" WHERE \"StorageID\" = ?"),
            {storage});
        // A storage already valued keeps its valuation; one at 0 or null gets the average price of
        // this grid's deliveries into it. 10 units for 20.00 and 30 for 80.00 give 100 / 40 =
        // 2.50. With no income the average is 0 and nothing is written.
        if (!valuation.next() || valuation.value(0).toDouble() != 0)
            continue;
        double quantity = 0, income = 0, average = 0, freight = 0;
        if (CalcIncomeAggregates(quantity, income, average, freight, storage) && average > 0)
            fDb.Execute(QStringLiteral("UPDATE \"Strg\" SET \"ValuationPerUnit\" = ? WHERE "
                                       "\"StorageID\" = ?"),
                        {RoundToCurrency(average), storage});
    }
}

void TfrmDeliveryGrid::RemoveDeletedDeliveries()
{
    TdmCropActivity& store = *fStore;
    for (int i = int(fDeletedDeliveryList.size()) - 1; i >= 0; --i) {
        const int32_t id = fDeletedDeliveryList.at(i);
        // RemoveProduceDelivery is called if the store's table did hold the delivery; the
        // user-defined values are cleared in either case.
        if (store.tblDelivery.DeleteWhere(QStringLiteral("DeliveryID=%1").arg(id)) > 0)
            fProdInvDM->RemoveProduceDelivery(id);
        store.tblDeliveryUserDefined.DeleteWhere(QStringLiteral("DeliveryID=%1").arg(id));
    }
}

// True means the caller may go on: nothing was edited, the changes were declined, or aSave
// succeeded. A failed save or a cancelled question answers false.
bool ConfirmDeliveryChanges(const TfrmDeliveryGrid* aGrid, const std::function<bool()>& aSave)
{
    if (!aGrid || !aGrid->GridEdited())
        return true;
    switch (ConfirmMsg(QStringLiteral("Save deliveries for this group?"), mbYesNoCancel)) {
    case mrYes:
        return aSave();
    case mrNo:
        return true;
    default:
        return false;
    }
}

// While there is no crops main window the grid gets no store, and its Save then answers false.
std::unique_ptr<IDeliveryGrid> TDeliveryGridFactory::Create(QWidget* aParent)
{
    return std::make_unique<TfrmDeliveryGrid>(FrmCropsMain ? &FrmCropsMain->Store() : nullptr,
                                              nullptr, aParent);
}
