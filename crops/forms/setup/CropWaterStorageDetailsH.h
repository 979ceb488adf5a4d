#pragma once

// "Water Storage Details": the calibration of a dam or tank. The levels from the full height
// above ground down to the depth below it, one an increment apart, are generated into the
// storage's depth/volume table; the user types the volumes known, and "Update " fills every
// level from the level-to-volume curve through them and draws the volumetric graph. The table
// and the graph print. The form works on the storage set-up's storage row and depth/volume rows,
// inside that form's edit.

#include "ui/forms/MvStayOnTopFormH.h"

#include <functional>
#include <memory>

class ILevelVolumeCurveFactory;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPrinter;
class QPushButton;
class QTabWidget;
class TfrmCropStorageSetup;
class TMvDBGrid;
class TMvValidation;

class TfrmWaterStorageDetails : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // aCurves is the registered level-to-volume curve; without one "Update " checks the volumes
    // and does nothing more.
    TfrmWaterStorageDetails(QWidget* aOwner, TfrmCropStorageSetup& aSetup,
                            std::shared_ptr<ILevelVolumeCurveFactory> aCurves);
    ~TfrmWaterStorageDetails() override;

    bool IsReadOnly() const { return fIsReadOnly; }
    void SetIsReadOnly(bool aValue);

    // The printers the grid report and the graph go to; the default is the system's printer.
    using TPrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
    void SetPrinterFactory(TPrinterFactory aFactory) { fPrinterFactory = std::move(aFactory); }

    // The display format of the levels, from the increment's decimals.
    QString DepthDisplayFormat() const;

    void btnCalculateClick();
    void btnUpdateChartClick();
    void btnPrintChartClick();
    void edtHeightExit();
    void edtDepthExit();

    QTabWidget* pcDetails = nullptr;
    QWidget* tabCalibrate = nullptr;
    QWidget* pnlTop = nullptr;
    QLineEdit* edtHeight = nullptr;
    QComboBox* cmbFullheight = nullptr;
    QLabel* lblDepth = nullptr;
    QLineEdit* edtDepth = nullptr;
    QComboBox* cmbDepth = nullptr;
    QLineEdit* edtIncrement = nullptr;
    QPushButton* btnCalculate = nullptr;
    QPushButton* btnClose = nullptr;
    TMvDBGrid* grdVolumes = nullptr;
    QChartView* chrtVolume = nullptr;
    QLineSeries* Series1 = nullptr;
    QPushButton* btnUpdateChart = nullptr;
    QPushButton* btnPrintChart = nullptr;

    // The chart's title: the heading, an empty line and the storage with today's date.
    QStringList ChartTitle() const { return fTitle; }

protected:
    void FormBaseShow() override;

private:
    void BuildLayout();
    void ShowStorageFields();
    void WriteStorageField(const char* aField, const QVariant& aValue);
    void ApplyDepthFormat();
    void FillVolumesFromCurve();
    void DrawVolumeChart();
    void PrintGridReport(QPrinter& aPrinter);
    void PrintChart(QPrinter& aPrinter);
    std::unique_ptr<QPrinter> NewPrinter();
    bool PostPendingEdit();
    QString UnitText(const QComboBox* aCombo) const;

    TfrmCropStorageSetup& fSetup;
    std::shared_ptr<ILevelVolumeCurveFactory> fCurves;
    TMvValidation* fVolumeValidation = nullptr;
    bool fIsReadOnly = false;
    TPrinterFactory fPrinterFactory;
    QStringList fTitle;
};
