/*
 * Runs a modal dialog where the user enters, batch by batch, how much of a product was taken, with
 * one tab for the product and one for each constituent of its feed mix. ExecuteModal ties the
 * caller's usage object to a grid model and builds the tabs. All tabs share one usage table:
 * changing tab saves the product in view to memory and loads the next one into the table. Cell
 * edits go through the model into that table, and a change signal then refreshes the totals, the
 * Save button and the grid. Save stores every tab's product, while Cancel has the usage object
 * drop the changes.
 */
#include "inventory/forms/CropInventoryUsageH.h"

#include "core/base/MvString.h"
#include "core/signals/mvSignalClient.h"
#include "inventory/engine/CropInventoryWriteBack.h"
#include "inventory/forms/CropInventoryDialogsP.h"
#include "inventory/usage/CropInventoryUsageP.h"
#include "platform/db/DbDatabase.h"
#include "ui/forms/Qv.UI.Images.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

const QString UsageChangedKey = QStringLiteral("cUFC");
// Tolerance for rounding residue in the quantity still required: -0.0000001 counts as nothing left
// to take, while -0.01 counts as too much taken.
constexpr double OverTaken = -0.000001;

// The order is the grid's column order and must match ColumnCaptions entry for entry. A new column
// goes before colCount and also needs its cases in data(), flags() and setData().
enum TUsageColumn {
    colBatchNumber,
    colExpiryDate,
    colStatus,
    colStorageName,
    colQuantity,
    colUnit,
    colCostPerUnit,
    colQuantityTaken,
    colEmpty,
    colCount
};

const char* const ColumnCaptions[colCount] = {"Batch Number", "Expiry Date",   "Status",
                                              "Storage Name", "Qty Available", "Unit",
                                              "Cost/Unit",    "Qty Taken",     "Empty"};

} // namespace

// The usage rows of the product in view, as the grid shows and edits them; the edits go
// through the usage table, whose handlers apply the typing rules.
class TUsageGridModel : public QAbstractTableModel
{
public:
    // The image name of each expiry status.
    static constexpr int StatusImageRole = Qt::UserRole + 1;

    explicit TUsageGridModel(TInventoryUsage& aUsage)
        : fUsage(aUsage)
    {}

    // Takes a fresh copy of the table's view. It must run after rows are added, deleted or loaded,
    // because the places held in fRows would otherwise point at the wrong rows or past the end.
    // The reset also makes the grid forget its current cell.
    void Reload()
    {
        beginResetModel();
        fRows = fUsage.Dataset().View();
        endResetModel();
    }
    void SetReadOnly(bool aValue) { fReadOnly = aValue; }
    // Turns a grid row into its place in the usage table. The row is not checked, so it must come
    // from a valid index of this model.
    std::size_t Place(int aRow) const { return fRows[std::size_t(aRow)]; }
    // The grid row of a row of the table; -1 when it is not in view.
    int RowOf(std::size_t aPlace) const
    {
        const auto found = std::find(fRows.begin(), fRows.end(), aPlace);
        return found == fRows.end() ? -1 : int(found - fRows.begin());
    }

    int rowCount(const QModelIndex& aParent) const override
    {
        // The table is flat: a valid parent is a cell, and cells have no children.
        return aParent.isValid() ? 0 : int(fRows.size());
    }
    int columnCount(const QModelIndex& aParent) const override
    {
        return aParent.isValid() ? 0 : colCount;
    }

    QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override
    {
        if (aOrientation != Qt::Horizontal)
            return {};
        if (aRole == Qt::DisplayRole)
            return QString::fromLatin1(ColumnCaptions[aSection]);
        if (aRole == Qt::TextAlignmentRole) {
            if (aSection == colQuantity || aSection == colCostPerUnit ||
                aSection == colQuantityTaken)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            if (aSection == colStatus || aSection == colEmpty)
                return int(Qt::AlignCenter);
        }
        return {};
    }

    QVariant data(const QModelIndex& aIndex, int aRole) const override
    {
        const TInventoryUsageRow& row = Row(aIndex.row());
        const int column = aIndex.column();
        // On a row the user added, these four columns take no input, so they are shaded in the
        // button colour. On an inventory row they have the normal background.
        if (aRole == Qt::BackgroundRole && (column == colStorageName || column == colQuantity ||
                                            column == colUnit || column == colEmpty))
            return QApplication::palette().color(row.IsInventoryRow() ? QPalette::Base
                                                                      : QPalette::Button);
        if (column == colStatus && (aRole == StatusImageRole || aRole == Qt::DecorationRole)) {
            static const char* const images[] = {"symbol-ok", "warning-sign", "button-error"};
            // A status outside 0 to 2 gets no image instead of reading past the array; status 1,
            // for example, gives "warning-sign".
            const QString name = row.ExpiryStatus >= 0 && row.ExpiryStatus <= 2
                                     ? QString::fromLatin1(images[row.ExpiryStatus])
                                     : QString();
            if (aRole == StatusImageRole)
                return name;
            return StatusImage(name);
        }
        // The Empty column shows a check box alone; for text it falls through to the default case
        // and stays blank.
        if (column == colEmpty && aRole == Qt::CheckStateRole)
            return row.Empty ? Qt::Checked : Qt::Unchecked;
        if (aRole != Qt::DisplayRole && aRole != Qt::EditRole)
            return {};
        switch (column) {
        case colBatchNumber:
            return row.BatchNumber;
        case colExpiryDate:
            // The editor gets a real date so that it can edit it as one. Display, and a row whose
            // date is 0, use the text form.
            return aRole == Qt::EditRole && row.ExpiryDate > 0
                       ? QVariant(row.ExpiryDate.ToDate())
                       : QVariant(InventoryShortDate(row.ExpiryDate));
        case colStorageName:
            return StorageName(row.StorageID);
        case colQuantity:
            return row.Quantity;
        case colUnit:
            return fUsage.GetMeasUnitStr(row.QuantityUnitID);
        case colCostPerUnit:
            // A cost that was never entered stays blank, which keeps it apart from a cost of 0.
            // The quantity taken works the same way.
            return row.CostPerUnit ? QVariant(*row.CostPerUnit) : QVariant();
        case colQuantityTaken:
            return row.QuantityTaken ? QVariant(*row.QuantityTaken) : QVariant();
        default:
            return {};
        }
    }

    // Decides what may be edited, and setData relies on it too. On an inventory row the batch
    // number, expiry date and cost are fixed, and just the quantity taken and the Empty box can
    // change. On a row the user added, those three can be typed along with the quantity, but Empty
    // cannot be ticked. Read-only mode leaves every cell selectable and nothing more.
    Qt::ItemFlags flags(const QModelIndex& aIndex) const override
    {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (fReadOnly)
            return flags;
        const bool inventory = Row(aIndex.row()).IsInventoryRow();
        switch (aIndex.column()) {
        case colBatchNumber:
        case colExpiryDate:
        case colCostPerUnit:
            return inventory ? flags : flags | Qt::ItemIsEditable;
        case colEmpty:
            return inventory ? flags | Qt::ItemIsUserCheckable : flags;
        case colQuantityTaken:
            return flags | Qt::ItemIsEditable;
        default:
            return flags;
        }
    }

    bool setData(const QModelIndex& aIndex, const QVariant& aValue, int aRole) override
    {
        // Checks the flags again, so a write that does not come from a cell editor is held to the
        // same limits.
        if (!(flags(aIndex) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
            return false;
        TUsageField field = TUsageField::None;
        QVariant value = aValue;
        switch (aIndex.column()) {
        case colBatchNumber:
            field = TUsageField::BatchNumber;
            break;
        case colExpiryDate:
            field = TUsageField::ExpiryDate;
            // The table takes dates as the TDateTime number. A cleared or invalid date becomes 0,
            // which data() treats as no date.
            value = aValue.toDate().isValid()
                        ? QVariant(TDateTime::FromDate(aValue.toDate()).Value())
                        : QVariant(0.0);
            break;
        case colCostPerUnit:
            field = TUsageField::CostPerUnit;
            break;
        case colQuantityTaken:
            field = TUsageField::QuantityTaken;
            break;
        case colEmpty:
            // The check box column passes the flags test above without being editable, so a text
            // edit has to be turned away here.
            if (aRole != Qt::CheckStateRole)
                return false;
            field = TUsageField::Empty;
            value = aValue.toInt() == Qt::Checked;
            break;
        default:
            return false;
        }
        TInventoryUsageTable& table = fUsage.Dataset();
        // SetField writes to the table's current row, so the table has to be moved to the edited
        // row first.
        table.GoTo(Place(aIndex.row()));
        table.SetField(field, value);
        // Each cell edit is posted at once, which leaves no half-finished row behind when the user
        // moves to another cell. This also posts a row that Insert has just appended.
        if (table.State() != TInventoryUsageTable::TState::Browse)
            table.Post();
        // The typing rules may have changed other columns of the row.
        emit dataChanged(index(aIndex.row(), 0), index(aIndex.row(), colCount - 1));
        return true;
    }

    // Redraws the cells without a reset, so the current cell and selection survive. It is valid
    // just while the rows are those of the last Reload; after adding or deleting rows, Reload must
    // come first. The empty case is skipped because there is no last row to name.
    void Refresh()
    {
        if (!fRows.empty())
            emit dataChanged(index(0, 0), index(int(fRows.size()) - 1, colCount - 1));
    }

private:
    // Reads through fRows: with fRows holding 4 and 7, grid row 1 is row 7 of the table.
    const TInventoryUsageRow& Row(int aRow) const
    {
        return fUsage.Dataset().AllRows()[fRows[std::size_t(aRow)]];
    }

    // The status image from the program's images; none without them.
    QVariant StatusImage(const QString& aName) const
    {
        TdmQvImages* images = dmQvImages();
        if (aName.isEmpty() || !images)
            return {};
        // The view asks for this at every repaint, so the result is kept by name. A failed lookup
        // is kept as well, as a null pixmap, and is not tried again.
        auto known = fImages.find(aName);
        if (known == fImages.end()) {
            QPixmap image;
            try {
                image = images->Image24(aName, 1.0F);
            } catch (const std::exception&) {
                // A collection without the image draws none.
            }
            known = fImages.emplace(aName, image).first;
        }
        return known->second.isNull() ? QVariant() : QVariant(known->second);
    }

    QString StorageName(int32_t aStorageID) const
    {
        if (aStorageID <= 0)
            return {};
        // One query per storage for the life of the model, since data() runs at every repaint. A
        // storage that is not found is remembered as an empty name, and a rename while the dialog
        // is open does not show.
        auto known = fStorageNames.find(aStorageID);
        if (known == fStorageNames.end()) {
            QSqlQuery name = fUsage.DataModule().Database().Execute(
                QStringLiteral("SELECT \"StorageName\" FROM \"Strg\" WHERE \"StorageID\" = ?"),
                {aStorageID});
            known = fStorageNames
                        .emplace(aStorageID, name.next() ? name.value(0).toString() : QString())
                        .first;
        }
        return known->second;
    }

    // Borrowed; the usage object must outlive the model.
    TInventoryUsage& fUsage;
    // The table places in view, indexed by grid row.
    std::vector<std::size_t> fRows;
    bool fReadOnly = false;
    // Both caches are mutable because the const data() fills them.
    mutable std::map<int32_t, QString> fStorageNames;
    mutable std::map<QString, QPixmap> fImages;
};

TfrmCropInventoryUsage::TfrmCropInventoryUsage(QWidget* aOwner)
    : TfrmMvStayOnTop(aOwner)
    , fSignals(std::make_unique<TNewSignalClient>())
{
    BuildControls();
    // The controls exist by now, which the handler needs because it touches the Save button and
    // the labels.
    fSignals->RegisterKey(UsageChangedKey);
    fSignals->SetOnSignalChange(
        [this](TNewSignalClient*, const QString& aKey, const QString&, int32_t, const TObjectPtr&) {
            // sigUsageSignalChange
            if (aKey == UsageChangedKey)
                grdProdStorageFieldChanged();
        });
}

TfrmCropInventoryUsage::~TfrmCropInventoryUsage()
{
    // FormDestroy: the model stays with the owner.
    fSignals->UnRegisterKey(UsageChangedKey);
    // The model is destroyed with the form's members, while the grid is a child widget that the
    // base class deletes later. Detaching first keeps the grid from holding a dead model in
    // between.
    grdProdStorage->setModel(nullptr);
}

void TfrmCropInventoryUsage::BuildControls()
{
    setObjectName(QStringLiteral("frmCropInventoryUsage"));
    setWindowTitle(QStringLiteral("Inventory"));
    resize(834, 366);

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setAutoFillBackground(true);
    QPalette top = pnlTop->palette();
    top.setColor(QPalette::Window, QColor(250, 250, 250));
    pnlTop->setPalette(top);
    const auto label = [this](const char* aName, const QString& aText) {
        auto* l = new QLabel(aText, pnlTop);
        l->setObjectName(QLatin1String(aName));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };
    lblTotalRequiredCaption = label("lblTotalRequiredCaption", "Total quantity required:");
    lblTotalRequired = label("lblTotalRequired", "0");
    lblStillRequiredCaption = label("lblStillRequiredCaption", "Quantity still required:");
    lblStillRequired = label("lblStillRequired", "0");
    // The captions take the disabled text colour so that the figures beside them stand out.
    for (QLabel* caption : {lblTotalRequiredCaption, lblStillRequiredCaption}) {
        QPalette grey = caption->palette();
        grey.setColor(QPalette::WindowText,
                      QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
        caption->setPalette(grey);
    }
    auto* labels = new QHBoxLayout(pnlTop);
    labels->addWidget(lblTotalRequiredCaption);
    labels->addWidget(lblTotalRequired);
    labels->addSpacing(24);
    labels->addWidget(lblStillRequiredCaption);
    labels->addWidget(lblStillRequired);
    labels->addStretch();

    grdProdStorage = new QTableView(this);
    grdProdStorage->setObjectName(QStringLiteral("grdProdStorage"));
    grdProdStorage->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Rows are 12 percent taller than the style's default, rounded down: 30 pixels become 33.
    grdProdStorage->verticalHeader()->setDefaultSectionSize(
        int(grdProdStorage->verticalHeader()->defaultSectionSize() * 1.12));
    // Lets the form handle Delete and Insert before the table view sees them.
    grdProdStorage->installEventFilter(this);

    tabProducts = new QTabBar(this);
    tabProducts->setObjectName(QStringLiteral("tabProducts"));
    tabProducts->setShape(QTabBar::RoundedSouth);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    btnSave = new QPushButton(QStringLiteral("&Save"), pnlBottom);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), pnlBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout(pnlBottom);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlTop);
    layout->addWidget(grdProdStorage, 1);
    layout->addWidget(tabProducts);
    layout->addWidget(pnlBottom);

    // This signal also fires when tabs are added or removed by code, which is why BuildTabs blocks
    // it while it works.
    connect(tabProducts, &QTabBar::currentChanged, this,
            [this](int aIndex) { tabProductsChange(aIndex); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

// Shows the dialog for one usage and answers mrOk or mrCancel. The order matters: the usage object
// must be set before the model is built on it, and the model must be there before BuildTabs loads
// the first product. The usage object stays the caller's and is still needed by the total methods
// after the dialog has closed.
int TfrmCropInventoryUsage::ExecuteModal(int32_t aUsageType, int32_t aProductID,
                                         const QDateTime& aEventDate, bool aReadOnly,
                                         int32_t aApplicationUnitID, double aQuantityRequired,
                                         IInventoryUsage& aUsage, int32_t aHistoryID)
{
    fUsageType = aUsageType;
    fMainProductID = aProductID;
    fHistoryID = aHistoryID;
    fMainProductApplicationUnitID = aApplicationUnitID;
    fQtyRequiredInAppliedUnit = aQuantityRequired;
    // Only a TInventoryUsage will do; any other implementation makes the cast throw std::bad_cast.
    fInventoryUsage = &dynamic_cast<TInventoryUsage&>(aUsage);
    fInventoryUsage->SetMainProductID(aProductID);
    fModel = std::make_unique<TUsageGridModel>(*fInventoryUsage);
    grdProdStorage->setModel(fModel.get());
    fInventoryUsage->SetProductID(aProductID);
    // Without a usable date the usage object keeps the event date it already has.
    if (aEventDate.isValid() && TDateTime::FromDateTime(aEventDate) > 0)
        fInventoryUsage->SetEventDate(aEventDate);
    BuildTabs();
    if (aReadOnly)
        SetIsReadOnly(true);
    return exec();
}

// Makes one tab for the main product and one for each feed constituent, then loads the first. A
// constituent's requirement is its quantity per mix times the number of mixes: 500 required at 100
// per mix is 5 mixes, so a constituent with 20 per mix needs 100. When the mix quantity is not
// above zero, the number of mixes is 0 and so is each constituent's requirement.
void TfrmCropInventoryUsage::BuildTabs()
{
    TInventoryUsage& usage = *fInventoryUsage;
    const double mixQuantity =
        usage.GetProductFeedmixQty(fMainProductID, fMainProductApplicationUnitID);
    const double mixes = mixQuantity > 0 ? fQtyRequiredInAppliedUnit / mixQuantity : 0;
    // Tells tabProductsChange that there is no product in view to save yet.
    fCurrTab = -1;
    {
        // Removing tabs changes the current one; unblocked, the handler would load products from
        // the old list.
        const QSignalBlocker quiet(tabProducts);
        while (tabProducts->count() > 0)
            tabProducts->removeTab(0);
    }
    fTabs.clear();
    // The main product must stay first, because the total methods read its units from the front of
    // the list.
    fTabs.push_back({fMainProductID, usage.ProductName(), fQtyRequiredInAppliedUnit,
                     fMainProductApplicationUnitID,
                     usage.DataModule().GetPurchaseUnitID(fMainProductID)});
    usage.LoadFeedConstituents(fMainProductID, fHistoryID);
    for (const TFeedConstituent& constituent : usage.ConstituentsTable())
        fTabs.push_back({constituent.ID, constituent.Name(), constituent.QtyRequiredPerMix * mixes,
                         constituent.MeasUnitID, constituent.PurchaseUnitID});
    {
        // Tabs are added in the order of fTabs, so a tab's index is also its index in the list.
        // The signal is blocked since the first tab added becomes current at once.
        const QSignalBlocker quiet(tabProducts);
        // A single ampersand would be taken as a shortcut marker and vanish from the caption.
        for (const TProductTabItem& item : fTabs)
            tabProducts->addTab(DoubleAmpersands(item.ProductName));
    }
    tabProducts->setCurrentIndex(0);
    // The first tab is already current, so setting index 0 again sends no signal and the load has
    // to be started by hand.
    tabProductsChange(0);
}

// Completes a row still being edited or inserted. It runs before the table is saved or loaded with
// another product, so that what was typed is kept.
void TfrmCropInventoryUsage::PostPendingEdit()
{
    TInventoryUsageTable& table = fInventoryUsage->Dataset();
    if (table.State() != TInventoryUsageTable::TState::Browse)
        table.Post();
}

// Swaps the product in the shared table. The pending edit is posted first, then the old product is
// saved under its own ID, and only then does Load replace the rows; any other order would lose
// what was typed or save it under the wrong product.
void TfrmCropInventoryUsage::tabProductsChange(int aIndex)
{
    // The tab bar reports -1 when it has no current tab.
    if (aIndex < 0 || aIndex >= int(fTabs.size()))
        return;
    PostPendingEdit();
    TInventoryUsage& usage = *fInventoryUsage;
    grdProdStorage->setEnabled(false);
    if (fCurrTab >= 0)
        usage.SaveToMemory(fTabs[std::size_t(fCurrTab)].ProductID);
    fCurrTab = aIndex;
    const TProductTabItem& item = fTabs[std::size_t(aIndex)];
    usage.SetProductID(item.ProductID);
    // The change handlers apply the typing rules, so they are off while Load fills the fields and
    // on again for the user's edits.
    usage.AssignUsageFieldChangeEvents(false);
    usage.Load(item.ProductID, fHistoryID, item.QtyRequiredInAppliedUnit, item.AppliedUnitID,
               item.InventoryUnitID);
    usage.AssignUsageFieldChangeEvents(true);
    // The places the model holds belong to the previous product until this runs.
    fModel->Reload();
    grdProdStorage->setEnabled(true);
    RefreshLabels();
}

// Shows the required and still required quantities of the product in view, both in its purchase
// unit. A remainder below the tolerance, such as -0.5, means that too much was taken and turns the
// figure red and bold.
void TfrmCropInventoryUsage::RefreshLabels()
{
    if (fCurrTab < 0)
        return;
    TInventoryUsage& usage = *fInventoryUsage;
    const int32_t product = fTabs[std::size_t(fCurrTab)].ProductID;
    const QString unit = usage.GetPurchaseUnitStr(product);
    lblTotalRequired->setText(QuantityText(usage.QtyRequired()) + u' ' + unit);
    const double still = usage.GetQtyStillRequired(product);
    lblStillRequired->setText(QuantityText(still) + u' ' + unit);
    const bool over = still < OverTaken;
    // Colour and weight are set in both cases, so the warning goes away once the quantity is
    // corrected.
    QPalette colours = lblStillRequired->palette();
    colours.setColor(QPalette::WindowText, over ? QColor(Qt::red) : QColor(Qt::black));
    lblStillRequired->setPalette(colours);
    QFont font = lblStillRequired->font();
    font.setBold(over);
    lblStillRequired->setFont(font);
}

// Answers the change signal and is also called after a row is deleted. The first change after the
// dialog is shown is what enables Save.
void TfrmCropInventoryUsage::grdProdStorageFieldChanged()
{
    // The signal client is registered in the constructor, so a signal can arrive before
    // ExecuteModal has set a usage object.
    if (!fInventoryUsage)
        return;
    btnSave->setEnabled(!fIsReadOnly);
    RefreshLabels();
    if (fModel)
        fModel->Refresh();
}

// Locks both the model's flags and the grid's edit triggers.
void TfrmCropInventoryUsage::SetIsReadOnly(bool aValue)
{
    fIsReadOnly = aValue;
    if (fModel)
        fModel->SetReadOnly(aValue);
    grdProdStorage->setEditTriggers(aValue ? QAbstractItemView::NoEditTriggers
                                           : QAbstractItemView::AllEditTriggers);
    // This can turn Save off but never on: leaving read-only mode still waits for a change before
    // Save is enabled.
    btnSave->setEnabled(!aValue && btnSave->isEnabled());
}

void TfrmCropInventoryUsage::showEvent(QShowEvent* aEvent)
{
    TfrmMvStayOnTop::showEvent(aEvent);
    // Save waits for the first change.
    btnSave->setEnabled(false);
    FitColumns();
}

void TfrmCropInventoryUsage::resizeEvent(QResizeEvent* aEvent)
{
    TfrmMvStayOnTop::resizeEvent(aEvent);
    FitColumns();
}

// Shares the viewport's width equally and gives the last column the rounding remainder, so no gap
// is left: 800 pixels over 9 columns makes eight of 88 and a last one of 96. Without a model there
// are no columns, and the early return avoids dividing by zero.
void TfrmCropInventoryUsage::FitColumns()
{
    QHeaderView* header = grdProdStorage->horizontalHeader();
    const int count = header->count();
    if (count == 0)
        return;
    const int width = grdProdStorage->viewport()->width();
    const int each = width / count;
    for (int column = 0; column < count - 1; ++column)
        header->resizeSection(column, each);
    header->resizeSection(count - 1, width - each * (count - 1));
}

// Handles Delete and Insert on the grid unless the dialog is read-only; other keys go on to the
// base class.
bool TfrmCropInventoryUsage::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == grdProdStorage && aEvent->type() == QEvent::KeyPress && fModel &&
        !fIsReadOnly) {
        const int key = static_cast<QKeyEvent*>(aEvent)->key();
        const QModelIndex current = grdProdStorage->currentIndex();
        TInventoryUsageTable& table = fInventoryUsage->Dataset();
        if (key == Qt::Key_Delete && current.isValid()) {
            // Only rows the user added may go.
            table.GoTo(fModel->Place(current.row()));
            if (!table.Current().IsInventoryRow() &&
                ProductConfirmMsg(QStringLiteral("Delete record?"), mbYesNo) == mrYes) {
                table.Delete();
                // Reload has to come before the refresh below, which would otherwise make the grid
                // read places that the deletion has shifted or removed.
                fModel->Reload();
                grdProdStorageFieldChanged();
            }
            // The key is swallowed even when nothing was deleted, so the table view never acts on
            // it.
            return true;
        }
        if (key == Qt::Key_Insert) {
            // A row of the user's own, kept once something is typed into it.
            table.Append();
            // The new row has no grid row until the model is reloaded. Should it not be in view,
            // RowOf gives -1 and the grid is left without a current cell.
            fModel->Reload();
            grdProdStorage->setCurrentIndex(
                fModel->index(fModel->RowOf(table.CurrentPlace()), colBatchNumber));
            return true;
        }
    }
    return TfrmMvStayOnTop::eventFilter(aWatched, aEvent);
}

// The product in view has not been saved by a tab change, so Save posts the pending edit and then
// stores the products of all tabs.
void TfrmCropInventoryUsage::btnSaveClick()
{
    PostPendingEdit();
    for (const TProductTabItem& item : fTabs)
        fInventoryUsage->SaveToMemory(item.ProductID);
    done(mrOk);
}

// Drops the row being edited first, then everything else, since earlier tab changes have already
// put edits into the usage object's memory.
void TfrmCropInventoryUsage::btnCancelClick()
{
    TInventoryUsageTable& table = fInventoryUsage->Dataset();
    if (table.State() != TInventoryUsageTable::TState::Browse)
        table.Cancel();
    fInventoryUsage->CancelAllChanges();
    done(mrCancel);
}

// The quantity of the main product taken, converted from its inventory unit to the unit it is
// applied in. It needs the tab list, so it may be called only after ExecuteModal.
double TfrmCropInventoryUsage::GetTotalQtyTakenAppliedUnit()
{
    const TProductTabItem& main = fTabs.front();
    return fInventoryUsage->GetQtyTakenInTargetUnit(fMainProductID, main.InventoryUnitID,
                                                    main.AppliedUnitID);
}

// Uses the main tab's units as well, so the same precondition holds.
double TfrmCropInventoryUsage::GetTotalCostPerUnit()
{
    const TProductTabItem& main = fTabs.front();
    return fInventoryUsage->GetTotalCostPerUnit(main.InventoryUnitID, main.AppliedUnitID);
}

double TfrmCropInventoryUsage::TotalProductCost()
{
    return fInventoryUsage->GetTotalProductCost();
}

// The parent is not passed on to the dialog; the returned pointer is its owner.
std::unique_ptr<ICropInventoryUsageDialog> TCropInventoryUsageDialogFactory::Create(QWidget*)
{
    return std::make_unique<TfrmCropInventoryUsage>();
}
