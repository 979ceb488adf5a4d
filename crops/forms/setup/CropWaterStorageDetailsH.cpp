/*
 * Edits a water storage's height, depth and increment and its level-to-volume rows, working on the
 * tables and data sources of the set-up form, which must outlive this dialog. Calculate turns the
 * three numbers into a list of levels with volume 0; the user enters some volumes; Update fills in
 * the others from a curve and redraws the chart; Print sends the table and the chart as two
 * separate jobs. Update and the chart take the first row as the full level and the last as the
 * bottom. Storage fields are only written to the row's pending edit here; posting that row is left
 * to the set-up form.
 */
#include "crops/forms/setup/CropWaterStorageDetailsH.h"

#include "crops/forms/activities/CropIrrigationWaterP.h"

#include "crops/forms/setup/CropSetupControlsH.h"
#include "crops/forms/setup/CropStorageSetupH.h"
#include "crops/inventory/CropInventoryI.h"
#include "database/access/MvNexusDB.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvGridEditable.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvValid.h"
#include "ui/reports/MvRBEngine.h"
#include "ui/reports/MvRBReportBase.h"
#include "ui/reports/Qv.UI.Reports.PrintDialogRB.h"
#include "ui/reports/QvPageStore.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

namespace {

const QString ChartHeading = QStringLiteral("Volumetric Graph");
// The levels stop this close above the bottom, so that the bottom is not repeated.
constexpr double LevelTolerance = 1e-9;

// Gives the first axis on that side, or null when there is none or it is not a value axis. Any
// alignment other than left is looked up as horizontal.
QValueAxis* Axis(QChart* aChart, Qt::Alignment aAlignment)
{
    const QList<QAbstractAxis*> axes =
        aChart->axes(aAlignment == Qt::AlignLeft ? Qt::Vertical : Qt::Horizontal);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

// The small square every point of the graph is drawn with.
QImage RectangleMarker()
{
    QImage marker(9, 9, QImage::Format_ARGB32);
    marker.fill(Qt::transparent);
    QPainter painter(&marker);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::red);
    // With a one-pixel pen the outline reaches one pixel beyond the given size, so 8 by 8 fills
    // the 9 by 9 image exactly.
    painter.drawRect(0, 0, 8, 8);
    return marker;
}

// One grid row copied out of the table, so that the chart can be built after the table's cursor is
// back in its place. Depth is positive above ground level and negative below it.
struct TLevel
{
    double Depth = 0;
    double Volume = 0;
};

// The grid's current row stays where the user left it while the rows are walked.
class TKeepPlace
{
public:
    // An empty table has no row to mark, so it gets a blank bookmark.
    explicit TKeepPlace(TDbTable& aTable, TMvDataSource& aSource)
        : fTable(aTable)
        , fSource(aSource)
        , fMark(aTable.IsEmpty() ? TDbBookmark() : aTable.GetBookmark())
    {}
    ~TKeepPlace()
    {
        if (fTable.BookmarkValid(fMark))
            fTable.GotoBookmark(fMark);
        // The walks move and edit the table directly, not through the source, so the source is
        // told afterwards to bring the controls bound to it up to date.
        fSource.DataSetChanged();
    }
    TKeepPlace(const TKeepPlace&) = delete;
    TKeepPlace& operator=(const TKeepPlace&) = delete;

private:
    TDbTable& fTable;
    TMvDataSource& fSource;
    TDbBookmark fMark;
};

} // namespace

// The order matters: BuildLayout creates the controls that ShowStorageFields fills, and
// ApplyDepthFormat reads the increment from its editor. A null curve factory is accepted; Update
// then stops after its checks.
TfrmWaterStorageDetails::TfrmWaterStorageDetails(QWidget* aOwner, TfrmCropStorageSetup& aSetup,
                                                 std::shared_ptr<ILevelVolumeCurveFactory> aCurves)
    : TfrmMvStayOnTop(aOwner)
    , fSetup(aSetup)
    , fCurves(std::move(aCurves))
{
    setObjectName(QStringLiteral("frmWaterStorageDetails"));
    setWindowTitle(QStringLiteral("Water Storage Details"));
    resize(900, 560);
    fVolumeValidation = new TMvValidation(this);
    fVolumeValidation->SetErrorColor(Qt::yellow);
    BuildLayout();
    fSetup.dsVolDetails.SetFieldFormat(QStringLiteral("Volume"),
                                       {QStringLiteral("0"), QStringLiteral("0")});
    ShowStorageFields();
    ApplyDepthFormat();
}

// The grid is a child widget, deleted by the base class only after this body has run, while the
// source lives on in the set-up form. Unhooking it first keeps the two from calling each other
// during the teardown.
TfrmWaterStorageDetails::~TfrmWaterStorageDetails()
{
    grdVolumes->SetDataSource(nullptr);
}

void TfrmWaterStorageDetails::BuildLayout()
{
    pcDetails = Named(new QTabWidget, QStringLiteral("pcDetails"));
    tabCalibrate = Named(new QWidget, QStringLiteral("tabCalibrate"));
    pcDetails->addTab(tabCalibrate, QStringLiteral("Calibrate"));
    auto* main = new QVBoxLayout(this);
    main->addWidget(pcDetails);
    auto* page = new QVBoxLayout(tabCalibrate);

    pnlTop = Named(new QWidget, QStringLiteral("pnlTop"));
    auto* top = new QFormLayout(pnlTop);
    edtHeight = Named(new QLineEdit, QStringLiteral("edtHeight"));
    cmbFullheight = Named(new QComboBox, QStringLiteral("cmbFullheight"));
    edtDepth = Named(new QLineEdit, QStringLiteral("edtDepth"));
    edtDepth->setToolTip(QStringLiteral("[-ve value]"));
    cmbDepth = Named(new QComboBox, QStringLiteral("cmbDepth"));
    edtIncrement = Named(new QLineEdit, QStringLiteral("edtIncrement"));
    btnCalculate =
        Named(new QPushButton(QStringLiteral("Calculate")), QStringLiteral("btnCalculate"));
    btnClose = Named(new QPushButton(QStringLiteral("&Close")), QStringLiteral("btnClose"));
    for (QPushButton* button : {btnCalculate, btnClose})
        button->setAutoDefault(false);
    // The second widget is the unit combo for height and depth, and the Calculate button for the
    // increment.
    const auto row = [](QWidget* aEdit, QWidget* aUnit) {
        auto* line = new QHBoxLayout;
        line->addWidget(aEdit);
        if (aUnit)
            line->addWidget(aUnit);
        return line;
    };
    top->addRow(QStringLiteral("Full Height Above Ground"), row(edtHeight, cmbFullheight));
    lblDepth =
        Named(new QLabel(QStringLiteral("Depth below Ground Level")), QStringLiteral("lblDepth"));
    top->addRow(lblDepth, row(edtDepth, cmbDepth));
    auto* increment = row(edtIncrement, btnCalculate);
    increment->addWidget(btnClose);
    top->addRow(QStringLiteral("Increment"), increment);
    page->addWidget(pnlTop);

    auto* body = new QHBoxLayout;
    grdVolumes = Named(new TMvDBGrid, QStringLiteral("grdVolumes"));
    grdVolumes->SetSelected(
        {QStringLiteral("Depth\t12\tDepth\tT"), QStringLiteral("Volume\t12\tVolume\tF")});
    grdVolumes->SetDataSource(&fSetup.dsVolDetails);
    body->addWidget(grdVolumes, 1);

    auto* chartSide = new QVBoxLayout;
    auto* chart = new QChart;
    chart->setTitle(ChartHeading);
    chart->legend()->hide();
    Series1 = new QLineSeries;
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setPointsVisible(true);
    Series1->setLightMarker(RectangleMarker());
    chart->addSeries(Series1);
    auto* left = new QValueAxis;
    auto* bottom = new QValueAxis;
    bottom->setTitleText(QStringLiteral("Volume"));
    // An axis has to belong to the chart, as the series already does, before the series can be
    // attached to it.
    chart->addAxis(left, Qt::AlignLeft);
    chart->addAxis(bottom, Qt::AlignBottom);
    Series1->attachAxis(left);
    Series1->attachAxis(bottom);
    chrtVolume = Named(new QChartView(chart), QStringLiteral("chrtVolume"));
    chrtVolume->setRenderHint(QPainter::Antialiasing);
    chartSide->addWidget(chrtVolume, 1);
    auto* chartButtons = new QHBoxLayout;
    btnUpdateChart =
        Named(new QPushButton(QStringLiteral("Update ")), QStringLiteral("btnUpdateChart"));
    btnPrintChart =
        Named(new QPushButton(QStringLiteral("Print")), QStringLiteral("btnPrintChart"));
    chartButtons->addStretch(1);
    chartButtons->addWidget(btnUpdateChart);
    chartButtons->addWidget(btnPrintChart);
    chartSide->addLayout(chartButtons);
    body->addLayout(chartSide, 2);
    page->addLayout(body, 1);

    // The length units, shown by their abbreviation.
    QList<std::pair<int32_t, QString>> units;
    QSqlQuery q = fSetup.tblStorage.Database()->Execute(
        QStringLiteral("SELECT \"Measurement Units ID\", \"Abbrev\" FROM \"MeasUnit\" WHERE "
                       "\"Measurement Type ID\" = 5 ORDER BY \"Abbrev\""));
    while (q.next())
        units.append({q.value(0).toInt(), q.value(1).toString()});
    // Both combos get the same list, so that a unit chosen for the height can also be selected for
    // the depth.
    FillCombo(cmbFullheight, units);
    FillCombo(cmbDepth, units);

    // textEdited fires for the user's typing but not for setText, so ShowStorageFields can fill
    // the editors without writing the values back to the row.
    connect(edtHeight, &QLineEdit::textEdited, this,
            [this](const QString& aText) { WriteStorageField("HtAboveGrnd", NumberOf(aText)); });
    connect(edtDepth, &QLineEdit::textEdited, this,
            [this](const QString& aText) { WriteStorageField("DpthBlwGrnd", NumberOf(aText)); });
    // textChanged, unlike textEdited, also fires when code sets the text, so the button follows an
    // increment loaded from the storage as well as a typed one.
    connect(edtIncrement, &QLineEdit::textChanged, this, [this](const QString& aText) {
        btnCalculate->setEnabled(!fIsReadOnly && NumberOf(aText).toDouble() > 0);
    });
    connect(edtIncrement, &QLineEdit::textEdited, this,
            [this](const QString& aText) { WriteStorageField("Increment", NumberOf(aText)); });
    connect(edtHeight, &QLineEdit::editingFinished, this, &TfrmWaterStorageDetails::edtHeightExit);
    connect(edtDepth, &QLineEdit::editingFinished, this, &TfrmWaterStorageDetails::edtDepthExit);
    // The height's unit carries over to the depth. Selecting in cmbDepth by code does not fire its
    // activated signal, so its unit is written here as well. A choice made in cmbDepth does not
    // carry back to the height.
    connect(cmbFullheight, &QComboBox::activated, this, [this] {
        SelectID(cmbDepth, ComboID(cmbFullheight));
        WriteStorageField("HtAboveGrndUnitID", ComboID(cmbFullheight));
        WriteStorageField("DpthBlwGrndUnitID", ComboID(cmbDepth));
    });
    connect(cmbDepth, &QComboBox::activated, this,
            [this] { WriteStorageField("DpthBlwGrndUnitID", ComboID(cmbDepth)); });
    connect(btnCalculate, &QPushButton::clicked, this, &TfrmWaterStorageDetails::btnCalculateClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(btnUpdateChart, &QPushButton::clicked, this,
            &TfrmWaterStorageDetails::btnUpdateChartClick);
    connect(btnPrintChart, &QPushButton::clicked, this,
            &TfrmWaterStorageDetails::btnPrintChartClick);
}

void TfrmWaterStorageDetails::ShowStorageFields()
{
    const auto value = [this](const char* aField) {
        return fSetup.dsStorage.Field(QString::fromLatin1(aField)).Value();
    };
    edtHeight->setText(NumberText(value("HtAboveGrnd")));
    edtDepth->setText(NumberText(value("DpthBlwGrnd")));
    // A null increment stays blank instead of showing as 0. Twelve significant digits hide binary
    // residue, so 0.30000000000000004 shows as 0.3; the decimals in this text also decide how
    // depths are displayed.
    const QVariant increment = value("Increment");
    edtIncrement->setText(increment.isNull() ? QString()
                                             : QLocale().toString(increment.toDouble(), 'g', 12));
    SelectID(cmbFullheight, value("HtAboveGrndUnitID"));
    SelectID(cmbDepth, value("DpthBlwGrndUnitID"));
    btnCalculate->setEnabled(!fIsReadOnly && NumberOf(edtIncrement->text()).toDouble() > 0);
}

// Ignored while the dialog is read-only or the storage row is not in edit mode, so this dialog
// never starts an edit of that row by itself.
void TfrmWaterStorageDetails::WriteStorageField(const char* aField, const QVariant& aValue)
{
    if (fIsReadOnly || !fSetup.dsStorage.Editing())
        return;
    fSetup.dsStorage.SetFieldValue(QString::fromLatin1(aField), aValue);
}

void TfrmWaterStorageDetails::SetIsReadOnly(bool aValue)
{
    fIsReadOnly = aValue;
    // A disabled parent disables everything in it, Close included, so the tab and the panel stay
    // enabled and the controls are switched one by one. Print is not touched, so a read-only
    // storage can still be printed.
    tabCalibrate->setEnabled(true);
    pnlTop->setEnabled(true);
    for (QWidget* child : pnlTop->findChildren<QWidget*>())
        if (!qobject_cast<QLabel*>(child))
            child->setEnabled(!aValue);
    // Has to follow the loop, which would otherwise leave Calculate enabled with a blank or zero
    // increment.
    btnCalculate->setEnabled(!aValue && NumberOf(edtIncrement->text()).toDouble() > 0);
    SetGridEditable(grdVolumes, !aValue);
    btnUpdateChart->setEnabled(!aValue);
    // Close sits in pnlTop, so the loop has just disabled it for a read-only storage.
    btnClose->setEnabled(true);
}

// Depths are shown with as many decimals as the increment was typed with. "0.25" has its point at
// index 1 and a size of 4, so 4 - 1 - 1 = 2 zeros give "0.00"; "5" gives "0". The locale's decimal
// point is looked for first, then a full stop; the format itself is always written with a full
// stop.
QString TfrmWaterStorageDetails::DepthDisplayFormat() const
{
    const QString text = edtIncrement->text().trimmed();
    const qsizetype point = text.indexOf(QLocale().decimalPoint()) >= 0
                                ? text.indexOf(QLocale().decimalPoint())
                                : text.indexOf(u'.');
    if (point < 0)
        return QStringLiteral("0");
    return QStringLiteral("0.") + QString(text.size() - point - 1, u'0');
}

// Called on construction, on showing and by Calculate; typing a new increment does not change the
// display of the existing rows until then.
void TfrmWaterStorageDetails::ApplyDepthFormat()
{
    fSetup.dsVolDetails.SetFieldFormat(QStringLiteral("Depth"), {DepthDisplayFormat(), QString()});
}

// Turns a negative height into its absolute value once the editor is left, -3 becoming 3; a blank,
// zero or positive entry is left alone. The typing has already stored the negative number and
// setText does not trigger a write, so the corrected one is written explicitly.
void TfrmWaterStorageDetails::edtHeightExit()
{
    const QVariant height = NumberOf(edtHeight->text());
    if (height.isNull() || height.toDouble() >= 0)
        return;
    edtHeight->setText(NumberText(std::abs(height.toDouble())));
    WriteStorageField("HtAboveGrnd", std::abs(height.toDouble()));
}

// The depth is kept as a positive distance, like the height; btnCalculateClick puts the minus sign
// back when it works out the bottom level.
void TfrmWaterStorageDetails::edtDepthExit()
{
    const QVariant depth = NumberOf(edtDepth->text());
    if (depth.isNull() || depth.toDouble() >= 0)
        return;
    edtDepth->setText(NumberText(std::abs(depth.toDouble())));
    WriteStorageField("DpthBlwGrnd", std::abs(depth.toDouble()));
}

void TfrmWaterStorageDetails::btnCalculateClick()
{
    ApplyDepthFormat();
    TDbTable& levels = fSetup.tblVolDetails;
    TMvDataSource& source = fSetup.dsVolDetails;
    const QVariant storage = fSetup.dsStorage.Field(QStringLiteral("StorageID")).Value();
    // Drops a half-entered row before its table is emptied and refilled. This happens even if the
    // user then declines to proceed.
    if (source.Editing())
        source.Cancel();
    if (!levels.IsEmpty()) {
        if (TaskMsgDlg(QStringLiteral("All existing Volume data for this storage will be deleted "
                                      "if you proceed.\r\rProceed?"),
                       mtConfirmation, mbYesNo, QString(), QString(), QString(), QString(),
                       QString(), 0) != mrYes)
            return;
        // The statement removes the rows behind the source's back, so the source has to be
        // refreshed before new rows are appended. It runs on the table's own connection and so
        // within the same transaction.
        levels.Database()->Execute(
            QStringLiteral("DELETE FROM \"VolDetails\" WHERE \"StorageID\" = ?"), {storage});
        source.Refresh();
    }
    const double height = NumberOf(edtHeight->text()).toDouble();
    // Negative whichever sign was typed; a blank depth counts as 0 and puts the bottom at ground
    // level.
    const double bottom = -std::abs(NumberOf(edtDepth->text()).toDouble());
    const double step = NumberOf(edtIncrement->text()).toDouble();
    // The loop below would never get down to the bottom with a step of zero.
    if (step <= 0)
        return;
    // Each level from the top, not by running subtraction, so that no error builds up.
    QList<double> depths{height};
    // Height 2, depth 1 and step 0.8 give 2, 1.2, 0.4 and -0.4; the next level, -1.2, is past the
    // bottom and ends the loop. The bottom, -1, is then added by itself, so the last interval may
    // be shorter than the step.
    for (int i = 1;; ++i) {
        const double level = height - i * step;
        if (level <= bottom + LevelTolerance)
            break;
        depths << level;
    }
    // With height and depth both 0 the top level is already the bottom, and one row is enough.
    if (bottom < height - LevelTolerance)
        depths << bottom;
    for (const double depth : depths) {
        source.Append();
        source.SetFieldValue(QStringLiteral("StorageID"), storage);
        source.SetFieldValue(QStringLiteral("Depth"), depth);
        // Update counts only volumes above 0 as entered, so 0 marks a level whose volume is still
        // to be given.
        source.SetFieldValue(QStringLiteral("Volume"), 0.0);
        source.Post();
        // Lets the window repaint between rows while a long list is being built.
        QApplication::processEvents();
    }
    source.Refresh();
    source.First();
    grdVolumes->setFocus();
}

// Update reads the table, which would miss a volume still being typed in the grid. When the row
// cannot be posted this returns false without a message of its own, and the caller stops.
bool TfrmWaterStorageDetails::PostPendingEdit()
{
    if (!fSetup.dsVolDetails.Editing())
        return true;
    try {
        fSetup.dsVolDetails.Post();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

QString TfrmWaterStorageDetails::UnitText(const QComboBox* aCombo) const
{
    return aCombo->currentText().trimmed();
}

// The curve needs the full volume, on the first row, and at least one more volume above 0. The
// count starts at the first row, so it includes the full volume, and it stops at 2 because more
// would not change the answer.
void TfrmWaterStorageDetails::btnUpdateChartClick()
{
    if (!PostPendingEdit())
        return;
    TDbTable& levels = fSetup.tblVolDetails;
    if (levels.IsEmpty())
        return;
    double full = 0;
    QString top;
    int known = 0;
    {
        const TKeepPlace place(levels, fSetup.dsVolDetails);
        levels.First();
        full = levels.FieldValue(QStringLiteral("Volume")).toDouble();
        top = QString::number(levels.FieldValue(QStringLiteral("Depth")).toDouble());
        for (; !levels.Eof() && known < 2; levels.Next())
            if (levels.FieldValue(QStringLiteral("Volume")).toDouble() > 0)
                ++known;
    }
    if (full <= 0) {
        fVolumeValidation->Display(QStringLiteral("Please enter the maximum Volume (at ") + top +
                                       u' ' + UnitText(cmbFullheight) + QStringLiteral(") ") +
                                       QStringLiteral("and at least one other volume in the grid "
                                                      "next to the chart."),
                                   grdVolumes);
        return;
    }
    if (known < 2) {
        fVolumeValidation->Display(
            QStringLiteral("Please enter at least two Volumes for Depths, in the grid next to the "
                           "chart."),
            grdVolumes);
        return;
    }
    if (!fCurves)
        return;
    FillVolumesFromCurve();
    DrawVolumeChart();
}

// Replaces the volume of each row but the last with the one the curve gives, including volumes the
// user typed. The table must hold at least one row, which btnUpdateChartClick has checked. Input
// is disabled while the rows are walked.
void TfrmWaterStorageDetails::FillVolumesFromCurve()
{
    setEnabled(false);
    TDbTable& table = fSetup.tblVolDetails;
    const TKeepPlace place(table, fSetup.dsVolDetails);
    const std::vector<TStorageLevel> rows = ReadStorageLevels(table);
    // The curve works with heights above the bottom, so this depth is subtracted from each level:
    // with a bottom of -1, the levels 2 and -1 become 3 and 0.
    const double bottom = rows.back().Depth;
    const std::unique_ptr<ILevelVolumeCurve> curve = CreateLevelCurve(rows, *fCurves);
    size_t index = 0;
    // The index pairs each table row with the level read from it earlier, which holds only while
    // both run in the same order.
    for (table.First(); !table.Eof(); table.Next(), ++index) {
        // The bottom row keeps the volume it has.
        if (index + 1 >= rows.size())
            break;
        std::vector<TCurvePoint> hits;
        // Looks up the volume, X, at a known height, Y. A level the curve does not reach keeps its
        // volume, and if there are several hits the first is taken.
        if (!curve->KnownY(float(rows[index].Depth - bottom), hits) || hits.empty())
            continue;
        table.Edit();
        table.FieldByName(QStringLiteral("Volume")).SetValue(double(hits.front().X));
        table.Post();
    }
    setEnabled(true);
}

void TfrmWaterStorageDetails::DrawVolumeChart()
{
    QChart* chart = chrtVolume->chart();
    const QString storage = fSetup.cmbWaterProperty->currentText() + QStringLiteral(" - ") +
                            fSetup.dbedtWaterStorageName->text() + QStringLiteral(" at ") +
                            QLocale().toString(QDate::currentDate(), QLocale::LongFormat);
    // PrintGridReport uses the third entry as its subtitle, so the title is set even when there
    // are no rows to draw.
    fTitle = {ChartHeading, QString(), storage};
    chart->setTitle(fTitle.join(QStringLiteral("<br>")));
    Series1->clear();
    QList<TLevel> rows;
    {
        TDbTable& table = fSetup.tblVolDetails;
        const TKeepPlace place(table, fSetup.dsVolDetails);
        for (table.First(); !table.Eof(); table.Next())
            rows.append({table.FieldValue(QStringLiteral("Depth")).toDouble(),
                         table.FieldValue(QStringLiteral("Volume")).toDouble()});
    }
    if (rows.isEmpty())
        return;
    QValueAxis* left = Axis(chart, Qt::AlignLeft);
    QValueAxis* bottom = Axis(chart, Qt::AlignBottom);
    // Without a chosen unit the axis keeps the title it had.
    if (!UnitText(fSetup.cmbVolUnit).isEmpty())
        bottom->setTitleText(QStringLiteral("Volume in ") + UnitText(fSetup.cmbVolUnit));
    if (!UnitText(cmbFullheight).isEmpty())
        left->setTitleText(QStringLiteral("Depth in ") + UnitText(cmbFullheight));
    // The rows run from the top level down, so walking them backwards draws the line from the
    // bottom upwards. Volume is the horizontal value and depth the vertical one; a negative volume
    // is left out.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        if (row->Volume >= 0)
            Series1->append(row->Volume, row->Depth);
    // Relies on the row order: levels from 2 down to -1 give a vertical range of -1 to 2, and the
    // horizontal axis ends at the first row's volume.
    left->setRange(rows.last().Depth, rows.first().Depth);
    bottom->setRange(0, rows.first().Volume);
}

// A printer factory, when one is set, replaces the default printer. Each call makes a new printer,
// which is why the table and the chart come out as separate jobs.
std::unique_ptr<QPrinter> TfrmWaterStorageDetails::NewPrinter()
{
    return fPrinterFactory ? fPrinterFactory() : std::make_unique<QPrinter>();
}

void TfrmWaterStorageDetails::btnPrintChartClick()
{
    if (fSetup.tblVolDetails.IsEmpty()) {
        fVolumeValidation->Display(QStringLiteral("No data to print"), grdVolumes);
        return;
    }
    // Both jobs share one try block, so if the table fails the chart is not attempted.
    try {
        const std::unique_ptr<QPrinter> report = NewPrinter();
        PrintGridReport(*report);
        const std::unique_ptr<QPrinter> graph = NewPrinter();
        PrintChart(*graph);
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromUtf8(e.what()));
    }
}

void TfrmWaterStorageDetails::PrintGridReport(QPrinter& aPrinter)
{
    TppReport rptGrid;
    rptGrid.Name = QStringLiteral("rptGrid");
    rptGrid.DeviceType = QStringLiteral("Printer");
    // The report and its text fields hold only the pipeline's address, so it has to live until the
    // pages have been generated.
    TppDBPipeline pipeline(&fSetup.dsVolDetails);
    rptGrid.DataPipeline = &pipeline;
    const double width = rptGrid.PrintableWidth();
    auto title = rptGrid.AddBand(TppBandKind::Title, QStringLiteral("ttlGrid"), 16);
    auto* heading = PlaceComponent<TppLabel>(*title, QStringLiteral("lblTitle"), 0, 0, width, 7);
    heading->Caption = QStringLiteral("Volumetric Data");
    heading->Font = TdmRBReportBase::BodyFont(14, true);
    heading->Alignment = TTextAlign::Centre;
    auto* property =
        PlaceComponent<TppLabel>(*title, QStringLiteral("lblProperty"), 0, 8, width, 6);
    // fTitle is filled by DrawVolumeChart, so the fallback appears when no chart has been drawn
    // since the dialog was created.
    property->Caption = fTitle.size() >= 3 ? fTitle[2] : QStringLiteral("Untitled");
    property->Font = TdmRBReportBase::BodyFont(10);
    property->Alignment = TTextAlign::Centre;
    auto header = rptGrid.AddBand(TppBandKind::Header, QStringLiteral("hdrGrid"), 6);
    // Each column is 40 wide, so the two cover 40 to 80 and 90 to 130 without overlapping;
    // captions and values are both right-aligned to line up.
    const struct
    {
        const char* Field;
        double Left;
    } columns[] = {{"Depth", 40}, {"Volume", 90}};
    auto detail = rptGrid.AddBand(TppBandKind::Detail, QStringLiteral("detGrid"), 5);
    for (const auto& column : columns) {
        const QString field = QString::fromLatin1(column.Field);
        auto* caption =
            PlaceComponent<TppLabel>(*header, QStringLiteral("lbl") + field, column.Left, 0, 40, 5);
        caption->Caption = field;
        caption->Font = TdmRBReportBase::BodyFont(10, true);
        caption->Alignment = TTextAlign::Right;
        auto* text = PlaceComponent<TppDBText>(*detail, QStringLiteral("txt") + field, column.Left,
                                               0, 40, 5);
        text->DataPipeline = &pipeline;
        text->DataField = field;
        text->Font = TdmRBReportBase::BodyFont(10);
        text->Alignment = TTextAlign::Right;
        text->DisplayFormat =
            field == QLatin1String("Depth") ? DepthDisplayFormat() : QStringLiteral("0");
    }
    auto footer = rptGrid.AddBand(TppBandKind::Footer, QStringLiteral("ftrGrid"), 6);
    auto* page =
        PlaceComponent<TppSystemVariable>(*footer, QStringLiteral("varPage"), 0, 0, width, 5);
    page->VarType = TppVarType::vtPageNoDesc;
    page->Alignment = TTextAlign::Right;
    const std::shared_ptr<TPageStore> store = rptGrid.Generate();
    std::vector<int> pages;
    // Pages are numbered from 1, and the full list is passed so that the whole report is printed.
    for (int i = 1; i <= store->PageCount(); ++i)
        pages.push_back(i);
    PrintReportPages(*store, aPrinter, pages);
}

void TfrmWaterStorageDetails::PrintChart(QPrinter& aPrinter)
{
    // Set before the painter begins, so that it already applies to the first page.
    aPrinter.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&aPrinter))
        throw EMvException(QStringLiteral("The printer cannot be started."));
    // Without a target rectangle the view is scaled to fit the page and keeps its proportions.
    chrtVolume->render(&painter);
    painter.end();
}

// Draws the stored volumes as they are, without running the curve; only Update changes them.
void TfrmWaterStorageDetails::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    // Takes over the form's font family and size but keeps the label's other attributes, such as
    // bold.
    QFont font = lblDepth->font();
    font.setFamily(this->font().family());
    font.setPointSizeF(this->font().pointSizeF());
    lblDepth->setFont(font);
    // Clears the line and collapses the axes first, so that a storage without levels shows an
    // empty chart.
    Series1->clear();
    if (QValueAxis* left = Axis(chrtVolume->chart(), Qt::AlignLeft))
        left->setRange(0, 0);
    if (QValueAxis* bottom = Axis(chrtVolume->chart(), Qt::AlignBottom))
        bottom->setRange(0, 0);
    if (!fSetup.tblVolDetails.IsEmpty())
        DrawVolumeChart();
    ApplyDepthFormat();
    // The editor is disabled for a read-only storage and could not take the focus.
    if (edtHeight->isEnabled())
        edtHeight->setFocus();
}
