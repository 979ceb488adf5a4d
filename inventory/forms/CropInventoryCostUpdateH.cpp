/*
 * Recomputes the product usage costs of an inventory and logs the outcome line by line in a text
 * box. The window owns its own inventory facade, and the work runs off that facade's event table:
 * a reload fills it, the test and the fix hand it to the facade's cost update with a flag that
 * says whether to write, and the V5.60 step walks its rows itself. The facade reports back through
 * a callback that feeds the progress window, the log and the fail count. The fix and the V5.60
 * step do not reload, so they work on what the last load left in the table.
 */
#include "inventory/forms/CropInventoryCostUpdateH.h"

#include "core/base/MvExcept.h"
#include "core/base/MvNumber.h"
#include "inventory/engine/CropInventoryP.h"
#include "inventory/engine/CropInventorySql.h"
#include "inventory/storages/CropStorageDatabaseP.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTransaction.h"
#include "ui/forms/MvMeter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {

const QString kStarted = QStringLiteral("------------- STARTED -------------");
const QString kFinished = QStringLiteral("------------- FINISHED -------------");

// Blanks and control characters off both ends, as a typed batch number is compared.
QString TrimmedText(const QString& aText)
{
    // The kept part is the half-open range from first to last. For a blank, "A1", a blank and a
    // tab the size is 5; first stops at 1 and last at 3, which leaves "A1". In a text of blanks
    // alone first runs up to last, and the result is empty.
    qsizetype first = 0;
    qsizetype last = aText.size();
    while (first < last && aText.at(first) <= QLatin1Char(' '))
        ++first;
    while (last > first && aText.at(last - 1) <= QLatin1Char(' '))
        --last;
    return aText.mid(first, last - first);
}

} // namespace

// The form's own statements run on fDb, while the facade is built from the database pointer as it
// was passed. The controls must exist before FormCreate, which fills the product box and writes
// the first load into the output.
TfrmInventoryCostUpdate::TfrmInventoryCostUpdate(QWidget* aSender, TInventoryEventTable*,
                                                 TDbDatabase* aDatabase)
    : TfrmMvStayOnTop(aSender)
    , fDb(StorageDatabase(aDatabase))
    , fCropInventory(std::make_unique<TCropInventory>(aDatabase))
{
    setObjectName(QStringLiteral("frmInventoryCostUpdate"));
    setWindowTitle(QStringLiteral("Inventory Costs Check / Update"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    BuildControls();
    resize(784, 568);
    // The minimum wins over the width of 784 set just before, so the window opens 800 wide.
    setMinimumWidth(800);
    FormCreate();
}

// Defined here and not in the header, where the types held by the two unique pointers are only
// declared; destroying them needs the full types.
TfrmInventoryCostUpdate::~TfrmInventoryCostUpdate() = default;

// The table belongs to the facade, so the reference is good for as long as the window lives.
TInventoryEventTable& TfrmInventoryCostUpdate::InventoryMemoryTable() const
{
    return fCropInventory->InventoryTable();
}

// The controls are children of the window, which deletes them; the member pointers own nothing.
void TfrmInventoryCostUpdate::BuildControls()
{
    auto* layout = new QGridLayout(this);
    lblProduct = new QLabel(QStringLiteral("Product"), this);
    lblProduct->setObjectName(QStringLiteral("lblProduct"));
    cmbProduct = new QComboBox(this);
    cmbProduct->setObjectName(QStringLiteral("cmbProduct"));
    lblProduct->setBuddy(cmbProduct);
    lblBatchNumber = new QLabel(QStringLiteral("Batch Number"), this);
    lblBatchNumber->setObjectName(QStringLiteral("lblBatchNumber"));
    edtBatchNumber = new QLineEdit(this);
    edtBatchNumber->setObjectName(QStringLiteral("edtBatchNumber"));
    lblBatchNumber->setBuddy(edtBatchNumber);
    // The name serves to find the button, and the ampersand in the text marks its Alt key: "V&5.60
    // Update" answers to Alt+5.
    const auto button = [this](const char* aName, const char* aText) {
        auto* b = new QPushButton(QLatin1String(aText), this);
        b->setObjectName(QLatin1String(aName));
        return b;
    };
    btnReloadMemTable = button("btnReloadMemTable", "&Reload");
    chkReloadOnTest = new QCheckBox(QStringLiteral("Reload on Test"), this);
    chkReloadOnTest->setObjectName(QStringLiteral("chkReloadOnTest"));
    // On from the start, so that a test compares freshly read records unless the user asks for the
    // loaded ones.
    chkReloadOnTest->setChecked(true);
    btnCheck = button("btnCheck", "&Test");
    lblFailCount = new QLabel(QStringLiteral("Fail Count"), this);
    lblFailCount->setObjectName(QStringLiteral("lblFailCount"));
    edtFailCount = new QLineEdit(this);
    edtFailCount->setObjectName(QStringLiteral("edtFailCount"));
    btnUpdate = button("btnUpdate", "&Fix");
    btnUpdateV5 = button("btnUpdateV5", "V&5.60 Update");
    btnClearOutput = button("btnClearOutput", "&Clear Output");
    mmoOutput = new QPlainTextEdit(this);
    mmoOutput->setObjectName(QStringLiteral("mmoOutput"));
    mmoOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoOutput->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    mmoOutput->setFont(font);

    // The first six controls take columns 0 to 5, the empty column 6 takes the spare width, and
    // the last six take 7 to 12. The counter ends at 13, which is the number of columns the output
    // spans in the second row. A control added to either list moves the rest by itself.
    int column = 0;
    for (QWidget* control :
         std::initializer_list<QWidget*>{lblProduct, cmbProduct, lblBatchNumber, edtBatchNumber,
                                         btnReloadMemTable, chkReloadOnTest})
        layout->addWidget(control, 0, column++);
    layout->setColumnStretch(column++, 1);
    for (QWidget* control : std::initializer_list<QWidget*>{btnCheck, lblFailCount, edtFailCount,
                                                            btnUpdate, btnUpdateV5, btnClearOutput})
        layout->addWidget(control, 0, column++);
    layout->addWidget(mmoOutput, 1, 0, 1, column);
    setTabOrder(cmbProduct, edtBatchNumber);
    setTabOrder(edtBatchNumber, btnReloadMemTable);
    setTabOrder(btnReloadMemTable, chkReloadOnTest);
    setTabOrder(chkReloadOnTest, btnCheck);
    setTabOrder(btnCheck, edtFailCount);
    setTabOrder(edtFailCount, btnUpdate);
    setTabOrder(btnUpdate, btnUpdateV5);
    setTabOrder(btnUpdateV5, btnClearOutput);

    connect(btnReloadMemTable, &QPushButton::clicked, this, [this] { btnReloadMemTableClick(); });
    connect(btnCheck, &QPushButton::clicked, this, [this] { btnCheckClick(); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    connect(btnUpdateV5, &QPushButton::clicked, this, [this] { btnUpdateV5_60Click(); });
    connect(btnClearOutput, &QPushButton::clicked, this, [this] { btnClearOutputClick(); });
}

void TfrmInventoryCostUpdate::FormCreate()
{
    // The data 0 stands for all products, the same value ActiveProductID gives when nothing is
    // chosen. The item must come first, because index 0 is selected below before the first load
    // reads the choice.
    cmbProduct->addItem(QStringLiteral("All Products"), 0);
    QSqlQuery products = fDb.Execute(QStringLiteral(
        "SELECT \"ProductID\", \"ProductName\" FROM \"Product\" ORDER BY \"ProductName\""));
    while (products.next())
        cmbProduct->addItem(products.value(1).toString(), products.value(0).toInt());
    cmbProduct->setCurrentIndex(0);
    btnReloadMemTableClick();
}

int32_t TfrmInventoryCostUpdate::ActiveProductID() const
{
    return cmbProduct->currentIndex() < 0 ? 0 : cmbProduct->currentData().toInt();
}

QString TfrmInventoryCostUpdate::ActiveBatchNumber() const
{
    return TrimmedText(edtBatchNumber->text());
}

void TfrmInventoryCostUpdate::AddLine(const QString& aLine)
{
    mmoOutput->appendPlainText(aLine);
}

void TfrmInventoryCostUpdate::ShowFailCount()
{
    edtFailCount->setText(QString::number(fTestFailCount));
}

// Loads the event table for the chosen product, or for all of them. An EMvException from the load
// ends up as a line in the output and the closing line still follows; any other exception passes
// to the caller.
void TfrmInventoryCostUpdate::btnReloadMemTableClick()
{
    const int32_t product = ActiveProductID();
    if (product != 0)
        AddLine(QStringLiteral("Loading inventory records for product %1 (%2)...")
                    .arg(cmbProduct->currentText())
                    .arg(product));
    else
        AddLine(QStringLiteral("Loading inventory records for all products..."));
    // Emptied before the load, so that rows of a product chosen earlier are not mixed with the new
    // ones. After a failed load the former rows are gone as well.
    InventoryMemoryTable().Clear();
    try {
        if (product != 0)
            fCropInventory->LoadInternalTable(product);
        else
            fCropInventory->LoadInternalTable_AllRecords();
    } catch (const EMvException& e) {
        AddLine(e.Message());
    }
    AddLine(QStringLiteral("... Done"));
}

void TfrmInventoryCostUpdate::btnCheckClick()
{
    if (chkReloadOnTest->isChecked())
        btnReloadMemTableClick();
    Run(false);
}

void TfrmInventoryCostUpdate::btnUpdateClick()
{
    Run(true);
}

// Shared by the test and the fix, which differ in the confirmation and in the flag passed to the
// facade. A declined confirmation returns before anything is touched, so the log and the fail
// count of the previous run stay on view.
void TfrmInventoryCostUpdate::Run(bool aUpdate)
{
    if (aUpdate &&
        WarningQuestionMsg(QStringLiteral("This will recalculate all product usage costs. It is "
                                          "strongly recommended to backup your data before doing "
                                          "this. Continue and recalculate product usage costs?"),
                           mbYesNo) != mrYes)
        return;
    const int32_t product = ActiveProductID();
    // A batch number narrows the run only within a chosen product; with all products the typed
    // number is ignored.
    const QString batchNumber = product != 0 ? ActiveBatchNumber() : QString();
    // Progress adds to this count, so it has to start from 0 for every run.
    fTestFailCount = 0;
    ShowFailCount();
    fFrmProgress = std::make_unique<TfrmProgress>(this);
    fFrmProgress->Execute(QStringLiteral("Updating product usage costs"));
    AddLine(kStarted);
    const TOnProgress progress = [this](int32_t aCount, int32_t aTotal, bool aPass,
                                        const QString& aDescription) {
        Progress(aCount, aTotal, aPass, aDescription);
    };
    try {
        // With a product chosen the overload that takes a product and a batch number runs,
        // otherwise the one for the whole table. An answer of false is no exception: it is logged,
        // and the run closes in the normal way.
        const bool done =
            product != 0 ? fCropInventory->UpdateDatabaseUsageCosts(
                               InventoryMemoryTable(), product, batchNumber, 0, aUpdate, progress)
                         : fCropInventory->UpdateDatabaseUsageCosts(InventoryMemoryTable(), aUpdate,
                                                                    progress);
        if (!done)
            AddLine(QStringLiteral(
                "A problem was encountered. Product usage costs could not be recalculated."));
    } catch (...) {
        // The closing line is written and the progress window taken down before the exception goes
        // on, or the window would stay up after a run that has ended.
        AddLine(kFinished);
        fFrmProgress.reset();
        throw;
    }
    AddLine(kFinished);
    fFrmProgress.reset();
}

// The facade's callback during a run. A description goes to the log whether the item passed or
// not, and an item that did not pass raises the fail count: three calls with one pass leave the
// count at 2.
void TfrmInventoryCostUpdate::Progress(int32_t aCount, int32_t aTotal, bool aPass,
                                       const QString& aDescription)
{
    if (fFrmProgress)
        fFrmProgress->ShowProgress(aCount, aTotal);
    if (!aDescription.isEmpty())
        AddLine(aDescription);
    if (!aPass) {
        ++fTestFailCount;
        ShowFailCount();
        // The run keeps the event loop busy, so without this the new line and count would not be
        // painted until it ended.
        QApplication::processEvents();
    }
}

// Walks the loaded rows, whatever product is chosen in the box by now, and writes the unit cost of
// usages, transfers and adjustments back to the database. Purchases are passed over.
void TfrmInventoryCostUpdate::btnUpdateV5_60Click()
{
    AddLine(QStringLiteral("V5 Update started..."));
    // One transaction for the whole walk: a failure leaves every cost as it was.
    try {
        TDbTransaction transaction(fDb);
        for (const TInventoryEvent& row : InventoryMemoryTable().Rows()) {
            if (row.EventTypeID == InventoryEventType::Purchase)
                continue;
            // A row without a unit cost is written as 0. The cost is cut to two decimals first, so
            // 1.236 is stored as 1.24.
            const double cost = RoundDecimal(row.UnitCost.value_or(0), 2);
            if (row.EventTypeID == InventoryEventType::Usage) {
                // The batch key alone would match all usages of the batch. A usage that belongs to
                // an activity is singled out by its ActivityHistoryID, any other by its EventID.
                TInventoryWhere where(fDb);
                where.BatchKey(row.StorageID, row.ProductID, row.BatchNumber, row.BatchExpiryDate);
                const bool cropping = row.ActivityHistoryID.has_value();
                if (cropping)
                    where.Equals("ActivityHistoryID", *row.ActivityHistoryID);
                else
                    where.Equals("EventID", row.EventID ? QVariant(*row.EventID) : QVariant());
                // The cost comes first in the bound values because its placeholder stands in the
                // SET part, ahead of those of the WHERE part.
                fDb.Execute(QStringLiteral("UPDATE \"StrBaH\" SET \"CostPerUnit\" = ? WHERE ") +
                                where.Sql(),
                            QVariantList{cost} + where.Values());
                AddLine(QStringLiteral("Usage:- Is Cropping: %1, Usage ID: %2")
                            .arg(cropping ? QStringLiteral("True") : QStringLiteral("False"))
                            .arg(cropping ? *row.ActivityHistoryID : row.EventID.value_or(0)));
            } else if (row.EventTypeID == InventoryEventType::Transfer ||
                       row.EventTypeID == InventoryEventType::Adjustment) {
                // A row without a StorageHistoryID binds null. A comparison with null matches no
                // row, so nothing is changed for it, while the log line below shows 0.
                fDb.Execute(
                    QStringLiteral("UPDATE \"StrgH\" SET \"Cost\" = ? WHERE "
                                   "\"StorageHistoryID\" = ?"),
                    {cost, row.StorageHistoryID ? QVariant(*row.StorageHistoryID) : QVariant()});
                AddLine(QStringLiteral("Event:- StorageHistoryID: %1")
                            .arg(row.StorageHistoryID.value_or(0)));
            }
        }
        // Reached only after the last row; an exception on the way skips it. The lines already
        // logged for earlier rows stay in the output even then.
        transaction.Commit();
    } catch (const std::exception& e) {
        // An EMvException carries its text as a QString; other exceptions offer plain bytes, which
        // are read in the local encoding.
        const auto* failure = dynamic_cast<const EMvException*>(&e);
        AddLine(failure ? failure->Message() : QString::fromLocal8Bit(e.what()));
    }
    AddLine(QStringLiteral("... V5 Update finished."));
}

void TfrmInventoryCostUpdate::btnClearOutputClick()
{
    mmoOutput->clear();
}

void TfrmInventoryCostUpdate::closeEvent(QCloseEvent* aEvent)
{
    // Qt looks at this attribute after the close event has been handled, so setting it here is
    // early enough to have the window deleted.
    setAttribute(Qt::WA_DeleteOnClose);
    TfrmMvStayOnTop::closeEvent(aEvent);
}
