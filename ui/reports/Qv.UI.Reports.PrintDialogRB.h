#pragma once

// The print dialog of every report: printer with its type and location, printer properties,
// page range (all, the current page, a list of pages and ranges), odd or even pages, copies
// with collation. It always prints to a printer; files come from the previews' save command.

#include "ui/reports/QvPageStore.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;

// One installed printer.
struct TPrinterEntry
{
    QString Name;
    // Make and model.
    QString Type;
    QString Location;
    bool Network = false;
};

// The printers the dialog offers and how one becomes the printer a QPrinter prints on. The
// default reads the system's printers; a test puts a list of its own in place.
class TPrinterList
{
public:
    virtual ~TPrinterList() = default;
    virtual std::vector<TPrinterEntry> Printers() const;
    virtual QString DefaultPrinterName() const;
    // Points the printer at the named one.
    virtual void Select(QPrinter& Printer, const QString& Name) const;
    // Shows the printer's properties; true when they were confirmed.
    virtual bool ShowProperties(QPrinter& Printer, QWidget* Owner) const;

    static const TPrinterList& Current();
    // Null restores the system's list.
    static void SetCurrent(std::shared_ptr<TPrinterList> List);
};

enum TPageSetting { psAll, psSinglePage, psPageRange, psPageList };
enum TPageRange { prAll, prOddPages, prEvenPages };

struct TPageRequest
{
    TPageSetting PageSetting = psAll;
    // psPageRange: the first and last page; psPageList: the pages.
    std::vector<int> PageList;
    TPageRange PageRange = prAll;
};

// "1,2,5-7" gives 1, 2, 5, 6, 7 in that order; any piece that is neither a page number nor a
// range of two page numbers makes the whole list empty.
std::vector<int> ParsePageList(const QString& Text);

// The pages a request prints of a report (1-based), in print order.
std::vector<int> RequestedPages(const TPageRequest& Request, int CurrentPage, int PageCount);

// Prints the pages of the store on the printer, as many copies as the printer is set to, the
// copies collated when it is set so. A printer that cannot make copies itself gets each copy
// printed.
void PrintReportPages(const TPageStore& Store, QPrinter& Printer, const std::vector<int>& Pages);

class TMvRBPrintDialog : public QDialog
{
    Q_OBJECT
public:
    // The dialog sets the printer's name, copies and collation.
    explicit TMvRBPrintDialog(QPrinter& Printer, QWidget* parent = nullptr);
    ~TMvRBPrintDialog() override;

    void SetPageRequest(const TPageRequest& Request);
    const TPageRequest& PageRequest() const { return FPageRequest; }
    QPrinter& Printer() const { return FPrinter; }
    // Whether the printer's properties were changed in the dialog.
    bool PrinterChanged() const { return FPrinterChanged; }
    // Whether the user chose another printer in the dialog.
    bool PrinterSelected() const { return FPrinterSelected; }
    // The printer's name as chosen; empty when there is no printer.
    QString PrinterName() const;

    void btnOKClick();
    void btnPrinterPropertiesClick();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void BuildForm();
    void LanguageChanged();
    void FillPrinterList();
    void ShowPageRequest();
    void RefreshPrinterDesc();
    void ShowCollation();
    void cbxPrintersChange();

    QPrinter& FPrinter;
    TPageRequest FPageRequest;
    std::vector<TPrinterEntry> FPrinters;
    bool FInitializing = false;
    bool FInitialized = false;
    bool FPrinterChanged = false;
    bool FPrinterSelected = false;

    QGroupBox* bvlPrinter = nullptr;
    QGroupBox* bvlPageRange = nullptr;
    QGroupBox* bvlCopies = nullptr;
    QLabel* lblPrinterName = nullptr;
    QComboBox* cbxPrinters = nullptr;
    QPushButton* btnPrinterProperties = nullptr;
    QLabel* lblPrinterType = nullptr;
    QLabel* lblPrinterTypeDesc = nullptr;
    QLabel* lblPrinterWhere = nullptr;
    QLabel* lblPrinterWhereDesc = nullptr;
    QLabel* lblNoPrintersInstalled = nullptr;
    QRadioButton* rdbAll = nullptr;
    QRadioButton* rdbCurrentPage = nullptr;
    QRadioButton* rdbPages = nullptr;
    QLineEdit* edtPageRange = nullptr;
    QLabel* lblPageRangeDescription = nullptr;
    QLabel* lblNumberOfCopies = nullptr;
    QSpinBox* edtCopies = nullptr;
    QLabel* imgCollate = nullptr;
    QCheckBox* cbxCollate = nullptr;
    QLabel* lblCollate = nullptr;
    QLabel* lblPrintWhat = nullptr;
    QComboBox* cbxPrintWhat = nullptr;
    QCheckBox* cbxBackgroundPrinting = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
