/*
 * Lets the user type each paddock's yield in a grid over the store's paddock yield table and saves
 * the sum as the harvest's yield. The grid reads the table through an adapter the form owns; a
 * typed figure is passed on to the store, which brings the paddock's other figure into line. Save
 * posts the paddock row still being edited, sums the table and writes the total into the harvest
 * row, which stays in edit.
 */
#include "crops/forms/activities/CropYieldAdjustmentH.h"

#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "ui/controls/mvcxDataSourceAdapter.h"
#include "ui/controls/mvcxGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCropYieldAdjustment::TfrmCropYieldAdjustment(TdmCropActivity& aStore, QWidget* parent)
    : TfrmMvStayOnTop(parent)
    , fStore(aStore)
{
    BuildControls();
}

// Defined here, where the adapter's type is complete: the header only declares it, and the
// unique_ptr must be able to delete it.
TfrmCropYieldAdjustment::~TfrmCropYieldAdjustment() = default;

void TfrmCropYieldAdjustment::BuildControls()
{
    setObjectName(QStringLiteral("frmCropYieldAdjustment"));
    setWindowTitle(QStringLiteral("Yield Adjustments"));
    resize(640, 260);

    fYields = std::make_unique<TmvcxDataSourceAdapter>(&fStore.dsPaddockYield);
    grdYieldAdjustment = new TmvcxGrid(this);
    grdYieldAdjustment->setObjectName(QStringLiteral("grdYieldAdjustment"));
    viewYieldAdjustment =
        grdYieldAdjustment->CreateBandedView(QStringLiteral("viewYieldAdjustment"));
    TmvcxGridBandedTableView& view = *viewYieldAdjustment;
    view.SetDataSource(fYields.get());
    // The rows are the harvest's paddocks, so the grid changes figures but neither adds nor
    // removes a row.
    view.SetDataOptions(view.DataOptions() & ~TcxDataOptions(dcoDeleting | dcoInserting));
    view.SetColumnAutoWidth(true);

    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    const struct
    {
        const char* Field;
        const char* Caption;
        bool Editing;
    } columns[] = {{"LU_PaddockName", "Paddock Name", false},
                   {"LU_TotalArea", "Total Area", false},
                   {"LU_ArableArea", "Arable Area", false},
                   {"LU_CropArea", "Crop Area", false},
                   {"Yield", "Yield", true},
                   {"YieldPerHectare", "Yield / ha", true}};
    for (const auto& spec : columns) {
        const QString field = QString::fromLatin1(spec.Field);
        TmvcxGridColumn& column = view.CreateColumn(QStringLiteral("viewYieldAdjustment") + field);
        column.Caption = QString::fromLatin1(spec.Caption);
        column.Editing = spec.Editing;
        // The areas get the button colour to show that they cannot be typed in; the paddock name
        // is read-only too but keeps the normal background.
        if (!spec.Editing && field != QLatin1String("LU_PaddockName"))
            column.ContentBackground = buttonFace;
        view.LinkColumn(column, fYields->ItemIndex(field),
                        field == QLatin1String("LU_PaddockName") ? TcxValueType::vtString
                                                                 : TcxValueType::vtFloat);
    }
    view.ColumnsChanged();
    // Column 0 is the paddock name, the first entry of the table above.
    view.sortByColumn(0, Qt::AscendingOrder);
    view.OnEditValueChanged = [this](int, int aColumn) {
        viewYieldAdjustmentEditValueChanged(aColumn);
    };

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    btnSave = new QPushButton(QStringLiteral("&Save"), pnlBottom);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), pnlBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->addStretch();
    bottom->addWidget(btnSave);
    bottom->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdYieldAdjustment, 1);
    layout->addWidget(pnlBottom);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TfrmCropYieldAdjustment::viewYieldAdjustmentEditValueChanged(int aColumn)
{
    // The column's DataBinding serves as an index into the table's field definitions, which gives
    // the name of the edited field. Fields other than the two yield figures set off no
    // calculation.
    const QString field = fStore.tblPaddockYield.Definition()
                              .Fields[viewYieldAdjustment->Column(aColumn).DataBinding]
                              .Name;
    // The paddock's other figure follows from the one the user typed.
    for (const char* recalculated : {"Yield", "YieldPerHectare"})
        if (field.compare(QLatin1String(recalculated), Qt::CaseInsensitive) == 0)
            fStore.SetPaddockYieldField(QString::fromLatin1(recalculated));
}

void TfrmCropYieldAdjustment::btnSaveClick()
{
    TMvMemTable& paddocks = fStore.tblPaddockYield;
    // A figure still in an open edit is posted first, so that the sum is taken over finished rows.
    if (paddocks.State() != TDbDataSetState::dsBrowse)
        paddocks.Post();
    const double total = TActivityHistoryController::SumField(QStringLiteral("Yield"), &paddocks);
    fStore.SetYieldField(QStringLiteral("Yield"));
    TMvMemTable& yield = fStore.tblYieldHistory;
    // The harvest row must be in edit to take the total; one already in edit or insert is used as
    // it is. Paddock yields of 120 and 80.5 give 200.5 here.
    if (yield.State() == TDbDataSetState::dsBrowse)
        yield.Edit();
    yield.SetFieldValue(QStringLiteral("Yield"), total);
    done(mrOk);
}
