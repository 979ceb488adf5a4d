#pragma once

// The family's report module base: binds the module's tables to the open dataset, names the
// report's template file, gives dates and amounts the locale's formats, puts the program's
// version after the footer's text, shows zero amounts as dots and keeps the drill-downs that a
// report line opens.

#include "core/options/QvLocaleFormatHelper.h"
#include "ui/reports/ADrillDownDataParamsP.h"
#include "ui/reports/MvRBReportBase.h"
#include "ui/reports/ReportDrillDownH.h"

#include <memory>
#include <vector>

class IDatabaseProvider;
class IQvDataset;

// A drill-down page: its form, the report module behind it (owned) and what it was opened for.
class TDrillDownReport
{
public:
    TDrillDownReport(QWidget* aForm, std::unique_ptr<TdmRBReportBase> aReport,
                     TDrillDownDataParams* aDrillDownDataParams);
    QWidget* DrillDownForm() const { return fDrillDownForm; }
    TdmRBReportBase* DrillDownReport() const { return fDrillDownReport.get(); }
    TDrillDownDataParams* DrillDownDataParams() const { return fDrillDownDataParams; }

private:
    QPointer<QWidget> fDrillDownForm;
    std::unique_ptr<TdmRBReportBase> fDrillDownReport;
    QPointer<TDrillDownDataParams> fDrillDownDataParams;
};

class TdmQuorvelReportBase : public TdmRBReportBase, public IFormTables
{
    Q_OBJECT
public:
    // What the module works with; any left empty is taken from the container when it has one.
    struct TServices
    {
        std::shared_ptr<IDatabaseProvider> DatabaseProvider;
        std::shared_ptr<IQvDataset> Dataset;
        // The locale's formats; by default the open dataset's, else the user's.
        IMvLocaleFormatHelpersPtr FormatHelpers;
    };

    bool TransDrillDown() const { return FTransDrillDown; }
    void SetTransDrillDown(bool aValue) { FTransDrillDown = aValue; }
    bool ProcessingDrillDown() const { return FProcessingDrillDown; }
    QObject* ReportOwner() const { return FReportOwner; }
    void SetReportOwner(QObject* aValue) { FReportOwner = aValue; }
    TfrmDrillDown* DrillDownForm() const { return frmDrillDown; }
    void SetDrillDownForm(TfrmDrillDown* aForm) { frmDrillDown = aForm; }
    std::vector<std::unique_ptr<TDrillDownReport>>& DrillDownList() { return fDrillDownList; }

    QString GetTitleWithVersion(const QString& Title) const;
    virtual void StartTransactionDrillDown();
    virtual void CloseDrillDownForm();
    // Shows a zero amount of the report's money format as dots.
    void ppSetTextDotsForZeroCurrency(TppCustomText& Sender, QString& Text) const;

    // The module's own tables; a module with none lists none.
    std::vector<TFormTable> FormTables() override { return {}; }

protected:
    explicit TdmQuorvelReportBase(QObject* AOwner = nullptr, TServices aServices = {});
    void AfterConstruction() override;
    virtual void DataModuleCreate();

    QString GetTemplateFileName(bool FromDataset) override;
    QString GetProducedByText(const QString& aText) override;
    void SetupPreviewForm(TppReport& Report) override;
    void InitReport() override;

    IMvLocaleFormatHelpersPtr lfcQuorvelReportBase;

private:
    std::vector<std::unique_ptr<TDrillDownReport>> fDrillDownList;
    bool FTransDrillDown = false;
    bool FProcessingDrillDown = false;
    std::shared_ptr<IDatabaseProvider> fDatabaseProvider;
    std::shared_ptr<IQvDataset> fDataset;
    QPointer<TfrmDrillDown> frmDrillDown;
    QPointer<QObject> FReportOwner;
};
