#pragma once

// "Crop Printing": the list reports of the crop set-up forms. A query's rows in a plain grid
// view, one column for each field, printed as the view shows them.

#include "platform/db/DbQuery.h"
#include "ui/forms/Mv.UI.FormBase.h"
#include "ui/reports/MvGridReportLink.h"

class QStandardItemModel;
class TmvcxGrid;
class TmvcxModelDataSource;
class TmvcxTableView;

// The cropping footer of a printed grid: today's date at the left, "Produced by Quorvel
// Cropping" in the middle.
void SetCroppingReportFooter(TMvGridReportLink& aLink);

class TFrmCropPrinting : public TMvFormBase
{
    Q_OBJECT
public:
    explicit TFrmCropPrinting(QWidget* aOwner = nullptr);
    ~TFrmCropPrinting() override;

    // Drops the rows the view shows.
    void ClearDetails();
    // Reads the open query's rows and gives the view a column for each of its fields; the
    // named fields show as money.
    void CreateAllItems(const QStringList& aMoneyFields);

    TmvcxGrid* cxGrid1 = nullptr;
    TmvcxTableView* PrintTableView = nullptr;
    TmvcxModelDataSource* cxPrintSource = nullptr;
    TDbQuery QryPrint;
    TMvGridReportLink cmpPrintLink1;

private:
    QStandardItemModel* fPrintRows = nullptr;
};
