/*
 * Shows the store's paddock rows in a grid where only the activity area can be typed over, working
 * on the store's own table and not on a copy. Each edit tells the store which field the user
 * changed and marks the dialog as changed. Closing goes through done, which sends the change
 * signal at most once, and only after an edit. The Close button first posts a row that is still
 * being edited.
 */
#include "crops/forms/CropActivityAreaAdjustmentsH.h"

#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "ui/controls/MvGridEditable.h"
#include "ui/controls/mvcxDataSourceAdapter.h"
#include "ui/controls/mvcxGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The key the store and the planting rules listen for once the areas were changed here.
const QString AreasChangedKey = QStringLiteral("fCActivityAreaAdjustments_Close");

} // namespace

TFrmCropActivityAreaAdjustments::TFrmCropActivityAreaAdjustments(TdmCropActivity& aStore,
                                                                 QWidget* parent)
    : TfrmMvStayOnTop(parent)
    , fStore(aStore)
{
    BuildControls();
    // FormCreate
    fResetRecords = false;
    // Moves the store's own cursor, so other code that reads this table finds it on the first
    // paddock too.
    fStore.tblPadActHist.First();
}

// Defined here, where the adapter's header is included: the class header only declares the
// adapter, and unique_ptr needs the full type to delete it.
TFrmCropActivityAreaAdjustments::~TFrmCropActivityAreaAdjustments() = default;

void TFrmCropActivityAreaAdjustments::BuildControls()
{
    setObjectName(QStringLiteral("FrmCropActivityAreaAdjustments"));
    setWindowTitle(QStringLiteral("Activity Area Adjustments"));
    resize(639, 244);

    fPaddocks = std::make_unique<TmvcxDataSourceAdapter>(&fStore.dsPadActHist);
    grdPaddock = new TmvcxGrid(this);
    grdPaddock->setObjectName(QStringLiteral("grdPaddock"));
    grdPaddockDBBandedTableView1 =
        grdPaddock->CreateBandedView(QStringLiteral("grdPaddockDBBandedTableView1"));
    TmvcxGridBandedTableView& view = *grdPaddockDBBandedTableView1;
    view.SetDataSource(fPaddocks.get());
    // Rows can be edited but neither added nor deleted; the other options stay as they were.
    view.SetDataOptions(view.DataOptions() & ~TcxDataOptions(dcoDeleting | dcoInserting));
    view.SetColumnAutoWidth(true);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view.verticalHeader()->setVisible(true); // the row indicator

    const QColor disabled = QApplication::palette().color(QPalette::Button); // clBtnFace
    const struct
    {
        const char* Field;
        QString Caption;
        bool Editing;
    } columns[] = {{"PaddockName", QStringLiteral("Paddock Name"), false},
                   {"TotalArea", QStringLiteral("Total Area"), false},
                   {"ArableArea", QStringLiteral("ArableArea"), false},
                   {"CropArea", QStringLiteral("CropArea"), false},
                   {"ActivityArea", QStringLiteral("ActivityArea"), true}};
    for (const auto& spec : columns) {
        const QString field = QString::fromLatin1(spec.Field);
        TmvcxGridColumn& column =
            view.CreateColumn(QStringLiteral("grdPaddockDBBandedTableView1") + field);
        column.Caption = spec.Caption;
        column.Editing = spec.Editing;
        if (!spec.Editing)
            column.ContentBackground = disabled; // the disabled style
        // Only the name is text; a further text field needs its own case here.
        view.LinkColumn(column, fPaddocks->ItemIndex(field),
                        field == QLatin1String("PaddockName") ? TcxValueType::vtString
                                                              : TcxValueType::vtFloat);
    }
    view.ColumnsChanged();
    // Column 0 is the paddock name because it comes first in the table above; reordering the
    // entries changes the sort.
    view.sortByColumn(0, Qt::AscendingOrder);
    view.OnEditValueChanged = [this](int, int aColumn) {
        grdPaddockDBBandedTableView1EditValueChanged(aColumn);
    };

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    btnClose = new QPushButton(QStringLiteral("&Close"), pnlBottom);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->addStretch();
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdPaddock, 1);
    layout->addWidget(pnlBottom);
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
}

void TFrmCropActivityAreaAdjustments::SetIsReadOnly(bool aValue)
{
    fIsReadOnly = aValue;
    SetViewEditable(grdPaddockDBBandedTableView1, !aValue);
}

void TFrmCropActivityAreaAdjustments::showEvent(QShowEvent* aEvent)
{
    TfrmMvStayOnTop::showEvent(aEvent);
    if (grdPaddockDBBandedTableView1->isEnabled())
        grdPaddockDBBandedTableView1->setFocus();
}

void TFrmCropActivityAreaAdjustments::grdPaddockDBBandedTableView1EditValueChanged(int aColumn)
{
    // The column's binding is an index into the table's field definitions. The match below ignores
    // case but passes on the spelling of its own list: a field defined as "activityarea" reaches
    // the store as "ActivityArea".
    const QString field = fStore.tblPadActHist.Definition()
                              .Fields[grdPaddockDBBandedTableView1->Column(aColumn).DataBinding]
                              .Name;
    // The area and yield recalculation reads which of its fields the user changed.
    for (const char* recalculated : {"ActivityArea", "Yield", "YieldPerHectare"})
        if (field.compare(QLatin1String(recalculated), Qt::CaseInsensitive) == 0)
            fStore.SetPaddockField(QString::fromLatin1(recalculated));
    fResetRecords = true;
}

void TFrmCropActivityAreaAdjustments::btnCloseClick()
{
    // A row in edit state is posted before done, so the signal's listeners find the last area in
    // the table.
    if (fStore.tblPadActHist.State() != TDbDataSetState::dsBrowse)
        fStore.tblPadActHist.Post();
    done(mrClose);
}

void TFrmCropActivityAreaAdjustments::done(int aResult)
{
    // Comes before the base call, so the signal has gone out by the time a caller waiting on the
    // dialog goes on.
    FormClose();
    TfrmMvStayOnTop::done(aResult);
}

void TFrmCropActivityAreaAdjustments::FormClose()
{
    if (fClosed)
        return;
    // Set before the signal is sent, so that a second call to done, even one made while listeners
    // run, sends nothing more.
    fClosed = true;
    if (fResetRecords)
        fStore.Controller().SendActivitySignal(AreasChangedKey, QString(), nullptr, 0);
}
