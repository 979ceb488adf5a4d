/*
 * Copies the rows of an open query into an item model and shows them in a grid view that a report
 * link can print. ClearDetails detaches and empties the model. CreateAllItems fills it, attaches
 * it to the view and then makes a column for each field, typed by ValueTypeOf. The constructor
 * binds the print link to the view, so what is printed follows what the view holds. The query has
 * to be open before CreateAllItems runs.
 */
#include "crops/forms/setup/CropPrintingH.h"

#include "core/options/MvFormatSettings.h"
#include "core/options/QvLocaleFormatController.h"
#include "ui/controls/mvcxGrid.h"
#include "ui/controls/mvcxModelDataSource.h"

#include <QDateTime>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// The money flag counts for doubles and for types without a case of their own: a money ftDouble
// gives vtCurrency, while a money ftInt64 stays vtInteger.
TcxValueType ValueTypeOf(TDbFieldType aType, bool aMoney)
{
    switch (aType) {
    case TDbFieldType::ftInt64:
        return TcxValueType::vtInteger;
    case TDbFieldType::ftDouble:
        return aMoney ? TcxValueType::vtCurrency : TcxValueType::vtFloat;
    case TDbFieldType::ftBoolean:
        return TcxValueType::vtBoolean;
    case TDbFieldType::ftDate:
    case TDbFieldType::ftDateTime:
        return TcxValueType::vtDateTime;
    default:
        return aMoney ? TcxValueType::vtCurrency : TcxValueType::vtString;
    }
}

} // namespace

void SetCroppingReportFooter(TMvGridReportLink& aLink)
{
    const TFormatSettings settings = TQvLocaleFormatController::SystemUserFormatSettings();
    // A null QTime beside a valid date stands for midnight, so the footer depends on the day
    // alone.
    aLink.FooterLeft = MvFormatSettings::FormatDateTime(
        settings.ShortDateFormat, QDateTime(QDate::currentDate(), QTime()), settings);
    aLink.FooterCentre = QStringLiteral("Produced by Quorvel Cropping");
}

TFrmCropPrinting::TFrmCropPrinting(QWidget* aOwner)
    : TMvFormBase(aOwner)
{
    setObjectName(QStringLiteral("FrmCropPrinting"));
    setWindowTitle(QStringLiteral("Crop Printing"));
    resize(708, 457);
    cxGrid1 = new TmvcxGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    PrintTableView = cxGrid1->CreateView(QStringLiteral("PrintTableView"));
    PrintTableView->SetColumnAutoWidth(true);
    PrintTableView->setShowGrid(false);
    fPrintRows = new QStandardItemModel(this);
    cxPrintSource = new TmvcxModelDataSource(fPrintRows, this);
    cxPrintSource->setObjectName(QStringLiteral("cxPrintSource"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid1);

    cmpPrintLink1.SetComponent(PrintTableView);
    cmpPrintLink1.PaperSize = QPageSize::A4;
    cmpPrintLink1.Landscape = true;
    cmpPrintLink1.Margins = QMarginsF(5.08, 5.08, 5.08, 5.08);
    cmpPrintLink1.TitleMode = TGridReportTitleMode::tmOnFirstPage;
    cmpPrintLink1.AutoWidth = true;
    cmpPrintLink1.PreviewCaption = QStringLiteral("Report Preview");
}

TFrmCropPrinting::~TFrmCropPrinting()
{
    // The grid, the model and its source are children of the form and are deleted after this body,
    // so the view lets go of the source while they still exist.
    PrintTableView->SetDataSource(nullptr);
}

void TFrmCropPrinting::ClearDetails()
{
    PrintTableView->SetDataSource(nullptr);
    fPrintRows->clear();
}

void TFrmCropPrinting::CreateAllItems(const QStringList& aMoneyFields)
{
    const QStringList fields = QryPrint.FieldNames();
    // Clearing a QStandardItemModel drops its columns too, hence the new column count before the
    // first row goes in.
    fPrintRows->clear();
    fPrintRows->setColumnCount(int(fields.size()));
    int row = 0;
    for (QryPrint.First(); !QryPrint.Eof(); QryPrint.Next(), ++row) {
        fPrintRows->insertRow(row);
        for (int field = 0; field < fields.size(); ++field) {
            auto* item = new QStandardItem;
            item->setData(QryPrint.FieldValueAt(field), Qt::DisplayRole);
            fPrintRows->setItem(row, field, item);
        }
    }
    PrintTableView->SetDataSource(cxPrintSource);
    for (int field = 0; field < fields.size(); ++field) {
        // Case is ignored here, so "cost" in the list marks a field named Cost as money.
        const bool money = aMoneyFields.contains(fields[field], Qt::CaseInsensitive);
        const TcxValueType type = ValueTypeOf(QryPrint.FieldDefAt(field).Type, money);
        TmvcxGridColumn& column = PrintTableView->CreateColumn(fields[field]);
        column.Caption = fields[field];
        if (type == TcxValueType::vtInteger || type == TcxValueType::vtFloat)
            column.HorzAlignment = Qt::AlignRight;
        PrintTableView->LinkColumn(column, field, type);
    }
    PrintTableView->Loaded();
}
