/*
 * Turns a page request into printed pages and holds the dialog in which the user sets that
 * request, the printer and the copies. The dialog edits its own page request but works directly on
 * the caller's QPrinter, so printer choice, properties and collation take effect there as they are
 * made, while the number of copies follows on OK. The printers come from a replaceable list, with
 * the system's own as the fallback. After the dialog, RequestedPages resolves the request into
 * page numbers counted from 1, and PrintReportPages sends those to the printer. The controls are
 * built in the constructor but filled on the first show, with FInitializing set so that their
 * change handlers do not write back.
 */
#include "ui/reports/Qv.UI.Reports.PrintDialogRB.h"

#include "core/base/MvExcept.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/reports/QvReportPreviewSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Holds the replacement printer list; null means that the system list is in use. As a static
// inside a function it is created on first use, whatever the order in which other statics are set
// up.
std::shared_ptr<TPrinterList>& CurrentList()
{
    static std::shared_ptr<TPrinterList> list;
    return list;
}

const QString NoPrintersText = QStringLiteral("There are no printers connected to your computer.");

// Paints a sheet with a filled background, so a sheet drawn later hides what it overlaps.
// CollationPicture relies on this to make its stacks.
void DrawPage(QPainter& Painter, const QRect& Page)
{
    Painter.fillRect(Page, QApplication::palette().color(QPalette::Base));
    Painter.setPen(Qt::black);
    Painter.drawRect(Page);
}

void DrawNumber(QPainter& Painter, int X, int Y, int Number)
{
    Painter.drawText(QRect(X, Y, 12, 12), Qt::AlignLeft | Qt::AlignTop, QString::number(Number));
}

// The pictures beside the Collate box: two stacks of pages 1 to 3 (collated) or three stacks of
// two copies of one page.
QPixmap CollationPicture(bool Collated)
{
    // The width of 102 matches the fixed width that BuildForm gives imgCollate; change both
    // together.
    QPixmap picture(102, 53);
    picture.fill(QApplication::palette().color(QPalette::Button));
    QPainter painter(&picture);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(7);
    painter.setFont(font);
    if (Collated) {
        for (int x0 : {18, 75}) {
            // Each sheet lies 7 pixels further left and 13 lower than the one before and covers
            // part of it. For x0 = 18 the left edges are 18, 11 and 4, and the last sheet ends at
            // y = 26 + 25 = 51, just inside the height of 53.
            for (int k = 0; k < 3; ++k)
                DrawPage(painter,
                         QRect(QPoint(x0 - 7 * k, 13 * k), QPoint(x0 + 20 - 7 * k, 13 * k + 25)));
            // The numbers are drawn after all three sheets, each in the lower right corner that
            // stays visible. The front sheet is the last one drawn, at the lower left, and it
            // carries the 1.
            DrawNumber(painter, x0, 41, 1);
            DrawNumber(painter, x0 + 8, 28, 2);
            DrawNumber(painter, x0 + 15, 15, 3);
        }
    } else {
        const int front[3] = {15, 52, 88};
        const int back[3] = {23, 59, 95};
        for (int k = 0; k < 3; ++k) {
            DrawPage(painter, QRect(QPoint(36 * k + 8, 7), QPoint(36 * k + 28, 32)));
            // The back sheet's number goes in before the front sheet is drawn. It stays readable
            // because it starts to the right of that sheet: for k = 0 it is at x = 23, while the
            // front sheet ends at x = 21.
            DrawNumber(painter, back[k], 22, k + 1);
            DrawPage(painter, QRect(QPoint(36 * k + 1, 20), QPoint(36 * k + 21, 45)));
            DrawNumber(painter, front[k], 35, k + 1);
        }
    }
    return picture;
}

} // namespace

std::vector<TPrinterEntry> TPrinterList::Printers() const
{
    std::vector<TPrinterEntry> printers;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        printers.push_back(
            {info.printerName(), info.makeAndModel(), info.location(), info.isRemote()});
    return printers;
}

QString TPrinterList::DefaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

// With QPrinter itself, naming an installed printer also switches the output format to native. A
// printer that was set to write PDF therefore becomes a real device once the dialog has selected
// one.
void TPrinterList::Select(QPrinter& Printer, const QString& Name) const
{
    Printer.setPrinterName(Name);
}

// The page setup dialog writes into Printer when it is accepted. The result tells the caller
// whether there may be changes to take up.
bool TPrinterList::ShowProperties(QPrinter& Printer, QWidget* Owner) const
{
    QPageSetupDialog dialog(&Printer, Owner);
    return dialog.exec() == QDialog::Accepted;
}

// The reference refers to the list installed at the moment of the call. Fetch it again for each
// use, because SetCurrent may free the list it came from.
const TPrinterList& TPrinterList::Current()
{
    static const TPrinterList system;
    return CurrentList() ? *CurrentList() : system;
}

// Passing null brings the system list back.
void TPrinterList::SetCurrent(std::shared_ptr<TPrinterList> List)
{
    CurrentList() = std::move(List);
}

// Reads text such as "1,2,5-7" into 1, 2, 5, 6, 7, in the order typed and with repeats kept. One
// bad piece rejects the whole text, so an empty result stands for blank as well as malformed
// input; btnOKClick treats both alike.
std::vector<int> ParsePageList(const QString& Text)
{
    std::vector<int> pages;
    // Empty pieces are skipped, so "1,,3" and a trailing comma are accepted. A piece of blanks
    // only is not empty, and it fails the number conversion below.
    for (const QString& piece : Text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // A piece has one part for a single page or two for a range. "-3" splits into an empty
        // part and "3" and is rejected, as are "1-2-3" and the descending "7-5".
        const QStringList ends = piece.trimmed().split(QLatin1Char('-'));
        bool okFirst = false, okLast = false;
        const int first = ends.value(0).trimmed().toInt(&okFirst);
        const int last = ends.size() == 2 ? ends[1].trimmed().toInt(&okLast) : first;
        if (!okFirst || (ends.size() == 2 && !okLast) || ends.size() > 2 || first < 1 ||
            last < first)
            return {};
        for (int page = first; page <= last; ++page)
            pages.push_back(page);
    }
    return pages;
}

// Works in two steps: the page setting yields candidates, then these are cut to the pages that
// exist and to odd or even ones. With the range 2 to 5, odd pages and a report of 4 pages, the
// candidates 2, 3, 4, 5 leave only 3. Order and repeats are preserved, and the result may be
// empty.
std::vector<int> RequestedPages(const TPageRequest& Request, int CurrentPage, int PageCount)
{
    std::vector<int> candidates;
    switch (Request.PageSetting) {
    case psAll:
        for (int page = 1; page <= PageCount; ++page)
            candidates.push_back(page);
        break;
    case psSinglePage:
        candidates.push_back(CurrentPage);
        break;
    case psPageRange:
        // A range uses only the first and last entries of PageList as its bounds. With fewer than
        // two entries it yields no pages.
        if (Request.PageList.size() >= 2)
            for (int page = Request.PageList.front(); page <= Request.PageList.back(); ++page)
                candidates.push_back(page);
        break;
    case psPageList:
        candidates = Request.PageList;
        break;
    }
    std::vector<int> pages;
    for (int page : candidates) {
        if (page < 1 || page > PageCount)
            continue;
        if ((Request.PageRange == prOddPages && page % 2 == 0) ||
            (Request.PageRange == prEvenPages && page % 2 == 1))
            continue;
        pages.push_back(page);
    }
    return pages;
}

// Prints the given pages as one job, with the copies and collation set in Printer. Pages must hold
// numbers counted from 1 that exist in Store, as RequestedPages returns them.
void PrintReportPages(const TPageStore& Store, QPrinter& Printer, const std::vector<int>& Pages)
{
    // Leaves before the painter begins, so an empty selection starts no print job. The code below
    // also needs at least one page for order.front().
    if (Pages.empty())
        return;
    const int copies = std::max(1, Printer.copyCount());
    // A printer that makes copies itself gets the pages once; for any other each copy is printed.
    const int ownCopies = Printer.supportsMultipleCopies() ? 1 : copies;
    // The full sequence of sheets to send. For pages 1 and 2 in two copies made here, collated
    // printing gives 1, 2, 1, 2 and uncollated printing gives 1, 1, 2, 2.
    std::vector<int> order;
    if (Printer.collateCopies()) {
        for (int copy = 0; copy < ownCopies; ++copy)
            order.insert(order.end(), Pages.begin(), Pages.end());
    } else {
        for (int page : Pages)
            order.insert(order.end(), size_t(ownCopies), page);
    }
    // The page layout has to be set before the painter begins, because the first sheet takes the
    // layout in force at that moment. Page numbers count from 1 and the store from 0, hence the
    // subtraction.
    SetDevicePage(Printer, Store.Page(order.front() - 1));
    QPainter painter;
    if (!painter.begin(&Printer))
        throw EMvException(QStringLiteral("The printer cannot be started."));
    for (size_t i = 0; i < order.size(); ++i) {
        // The first sheet is already open after begin(). For each later one the layout is set
        // before newPage(), so that the new sheet takes the size and orientation of its own report
        // page.
        if (i > 0) {
            SetDevicePage(Printer, Store.Page(order[i] - 1));
            Printer.newPage();
        }
        PaintReportPages(painter, Printer, Store, order[i], order[i]);
    }
    painter.end();
}

// Printer is used by reference and must outlive the dialog. Its copies, collation and printer name
// are read at the first show, so set them before that.
TMvRBPrintDialog::TMvRBPrintDialog(QPrinter& Printer, QWidget* parent)
    : QDialog(parent)
    , FPrinter(Printer)
{
    setObjectName(QStringLiteral("MvRBPrintDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint);
    BuildForm();
}

TMvRBPrintDialog::~TMvRBPrintDialog() = default;

void TMvRBPrintDialog::BuildForm()
{
    // Names a widget and returns it with its own type, so that creation, naming and assignment fit
    // in one statement.
    auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    auto* layout = new QVBoxLayout(this);
    bvlPrinter = named(new QGroupBox(this), "bvlPrinter");
    auto* printer = new QGridLayout(bvlPrinter);
    lblPrinterName = named(new QLabel(bvlPrinter), "lblPrinterName");
    cbxPrinters = named(new QComboBox(bvlPrinter), "cbxPrinters");
    lblPrinterName->setBuddy(cbxPrinters);
    btnPrinterProperties = named(new QPushButton(bvlPrinter), "btnPrinterProperties");
    lblPrinterType = named(new QLabel(bvlPrinter), "lblPrinterType");
    lblPrinterTypeDesc = named(new QLabel(bvlPrinter), "lblPrinterTypeDesc");
    lblPrinterWhere = named(new QLabel(bvlPrinter), "lblPrinterWhere");
    lblPrinterWhereDesc = named(new QLabel(bvlPrinter), "lblPrinterWhereDesc");
    lblNoPrintersInstalled =
        named(new QLabel(NoPrintersText, bvlPrinter), "lblNoPrintersInstalled");
    lblNoPrintersInstalled->hide();
    printer->addWidget(lblPrinterName, 0, 0);
    printer->addWidget(cbxPrinters, 0, 1);
    // Shares the grid cell of cbxPrinters. FillPrinterList shows one of the two and hides the
    // other.
    printer->addWidget(lblNoPrintersInstalled, 0, 1);
    printer->addWidget(btnPrinterProperties, 0, 2);
    printer->addWidget(lblPrinterType, 1, 0);
    printer->addWidget(lblPrinterTypeDesc, 1, 1, 1, 2);
    printer->addWidget(lblPrinterWhere, 2, 0);
    printer->addWidget(lblPrinterWhereDesc, 2, 1, 1, 2);
    printer->setColumnStretch(1, 1);
    layout->addWidget(bvlPrinter);

    auto* frames = new QHBoxLayout;
    bvlPageRange = named(new QGroupBox(this), "bvlPageRange");
    auto* range = new QGridLayout(bvlPageRange);
    rdbAll = named(new QRadioButton(bvlPageRange), "rdbAll");
    rdbAll->setChecked(true);
    rdbCurrentPage = named(new QRadioButton(bvlPageRange), "rdbCurrentPage");
    rdbPages = named(new QRadioButton(bvlPageRange), "rdbPages");
    edtPageRange = named(new QLineEdit(bvlPageRange), "edtPageRange");
    lblPageRangeDescription = named(new QLabel(bvlPageRange), "lblPageRangeDescription");
    lblPageRangeDescription->setWordWrap(true);
    range->addWidget(rdbAll, 0, 0, 1, 2);
    range->addWidget(rdbCurrentPage, 1, 0, 1, 2);
    range->addWidget(rdbPages, 2, 0);
    range->addWidget(edtPageRange, 2, 1);
    range->addWidget(lblPageRangeDescription, 3, 0, 1, 2);
    frames->addWidget(bvlPageRange, 1);

    bvlCopies = named(new QGroupBox(this), "bvlCopies");
    auto* copies = new QGridLayout(bvlCopies);
    lblNumberOfCopies = named(new QLabel(bvlCopies), "lblNumberOfCopies");
    edtCopies = named(new QSpinBox(bvlCopies), "edtCopies");
    edtCopies->setRange(1, 999);
    edtCopies->setValue(1);
    lblNumberOfCopies->setBuddy(edtCopies);
    imgCollate = named(new QLabel(bvlCopies), "imgCollate");
    imgCollate->setFixedWidth(102);
    cbxCollate = named(new QCheckBox(bvlCopies), "cbxCollate");
    cbxCollate->setFocusPolicy(Qt::NoFocus);
    lblCollate = named(new QLabel(bvlCopies), "lblCollate");
    lblCollate->setBuddy(cbxCollate);
    // The caption of the Collate box is a separate label; the event filter makes a click on it
    // toggle the box.
    lblCollate->installEventFilter(this);
    copies->addWidget(lblNumberOfCopies, 0, 0, 1, 2);
    copies->addWidget(edtCopies, 0, 2);
    copies->addWidget(imgCollate, 1, 0, 2, 1);
    copies->addWidget(cbxCollate, 1, 1);
    copies->addWidget(lblCollate, 1, 2);
    frames->addWidget(bvlCopies, 1);
    layout->addLayout(frames);

    auto* what = new QHBoxLayout;
    lblPrintWhat = named(new QLabel(this), "lblPrintWhat");
    cbxPrintWhat = named(new QComboBox(this), "cbxPrintWhat");
    lblPrintWhat->setBuddy(cbxPrintWhat);
    cbxBackgroundPrinting = named(new QCheckBox(this), "cbxBackgroundPrinting");
    // Printing runs while the user waits; there is no background printing to offer.
    cbxBackgroundPrinting->hide();
    what->addWidget(lblPrintWhat);
    what->addWidget(cbxPrintWhat, 1);
    what->addWidget(cbxBackgroundPrinting);
    layout->addLayout(what);

    auto* bottom = new QHBoxLayout;
    btnOK = named(new QPushButton(this), "btnOK");
    btnOK->setDefault(true);
    btnCancel = named(new QPushButton(this), "btnCancel");
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    layout->addLayout(bottom);

    // Runs before the signals are connected, and after all the controls it writes to have been
    // created.
    LanguageChanged();

    connect(btnOK, &QPushButton::clicked, this, &TMvRBPrintDialog::btnOKClick);
    // Cancel ends with 2, while Escape ends with QDialog::Rejected, which is 0. Callers should
    // therefore test for Accepted rather than for Rejected.
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(btnPrinterProperties, &QPushButton::clicked, this,
            &TMvRBPrintDialog::btnPrinterPropertiesClick);
    // Adding the first item to an empty combo box already changes its index. Without the guard,
    // FillPrinterList would select the first printer in the list before it had read which one
    // FPrinter was set to.
    connect(cbxPrinters, &QComboBox::currentIndexChanged, this, [this] {
        if (!FInitializing)
            cbxPrintersChange();
    });
    connect(cbxCollate, &QCheckBox::toggled, this, [this](bool Checked) {
        FPrinter.setCollateCopies(Checked);
        ShowCollation();
    });
    connect(cbxPrintWhat, &QComboBox::currentIndexChanged, this, [this] {
        if (!FInitializing)
            FPageRequest.PageRange = static_cast<TPageRange>(cbxPrintWhat->currentData().toInt());
    });
    // Uses clicked, which setChecked does not emit, so only a choice made by the user clears the
    // typed pages.
    for (QRadioButton* button : {rdbAll, rdbCurrentPage})
        connect(button, &QRadioButton::clicked, this, [this] {
            if (!FInitializing)
                edtPageRange->clear();
        });
    // textEdited reports typing only. Clearing or filling the field from code therefore leaves the
    // chosen radio button alone.
    connect(edtPageRange, &QLineEdit::textEdited, this, [this] { rdbPages->setChecked(true); });
    // Selecting text in the field also chooses Pages, but only while the field has the focus, so
    // that a selection changed from code does not count.
    connect(edtPageRange, &QLineEdit::selectionChanged, this, [this] {
        if (!FInitializing && edtPageRange->hasFocus())
            rdbPages->setChecked(true);
    });
}

void TMvRBPrintDialog::LanguageChanged()
{
    setWindowTitle(QStringLiteral("Print"));
    bvlPrinter->setTitle(QStringLiteral("Printer"));
    lblPrinterName->setText(QStringLiteral("&Name:"));
    lblPrinterType->setText(QStringLiteral("Type:"));
    lblPrinterWhere->setText(QStringLiteral("Where:"));
    btnPrinterProperties->setText(QStringLiteral("&Properties"));
    lblCollate->setText(QStringLiteral("Colla&te"));
    bvlPageRange->setTitle(QStringLiteral("Page Range"));
    rdbAll->setText(QStringLiteral("&All"));
    rdbCurrentPage->setText(QStringLiteral("Curr&ent Page"));
    rdbPages->setText(QStringLiteral("Pa&ges"));
    lblPageRangeDescription->setText(
        QStringLiteral("Enter page numbers and/or range, e.g. 1,2,5-7"));
    bvlCopies->setTitle(QStringLiteral("Copies"));
    lblNumberOfCopies->setText(QStringLiteral("Number of &copies:"));
    lblPrintWhat->setText(QStringLiteral("P&rint:"));
    btnOK->setText(QStringLiteral("OK"));
    btnCancel->setText(QStringLiteral("Cancel"));
    cbxBackgroundPrinting->setText(QStringLiteral("Print in Background"));
    // The previous value is put back rather than false, so a call made during another
    // initialization does not end that one early. The guard matters because clear() changes the
    // index, and the handler would then read a missing item as 0.
    const bool initializing = FInitializing;
    FInitializing = true;
    cbxPrintWhat->clear();
    cbxPrintWhat->addItem(QStringLiteral("All pages in range"), int(prAll));
    cbxPrintWhat->addItem(QStringLiteral("Odd pages"), int(prOddPages));
    cbxPrintWhat->addItem(QStringLiteral("Even pages"), int(prEvenPages));
    cbxPrintWhat->setCurrentIndex(0);
    FInitializing = initializing;
}

// Toggling goes through cbxCollate, so its toggled handler updates the printer and the picture as
// for a click on the box itself. The event is still passed on to the base class.
bool TMvRBPrintDialog::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == lblCollate && Event->type() == QEvent::MouseButtonRelease)
        cbxCollate->toggle();
    return QDialog::eventFilter(Watched, Event);
}

// Filling waits for the first show, so that it picks up what the caller has set on the printer and
// in the page request. Later shows return early and keep what the user entered.
void TMvRBPrintDialog::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (FInitialized)
        return;
    FInitializing = true;
    FillPrinterList();
    ShowPageRequest();
    FInitializing = false;
    FInitialized = true;
}

// Before the first show the request is only stored, and showEvent displays it. After that the
// controls are updated at once, with the handlers muted.
void TMvRBPrintDialog::SetPageRequest(const TPageRequest& Request)
{
    FPageRequest = Request;
    if (FInitialized) {
        FInitializing = true;
        ShowPageRequest();
        FInitializing = false;
    }
}

// Asks isHidden, not isVisible: the combo box counts as hidden only when FillPrinterList hid it
// for lack of printers. The name can thus still be read after the dialog has closed.
QString TMvRBPrintDialog::PrinterName() const
{
    return cbxPrinters->isHidden() ? QString() : cbxPrinters->currentText();
}

// Keeps FPrinters and the rows of cbxPrinters in the same order, because RefreshPrinterDesc uses
// the row as an index into FPrinters. Sorting must therefore come before the rows are added.
void TMvRBPrintDialog::FillPrinterList()
{
    const TPrinterList& list = TPrinterList::Current();
    FPrinters.clear();
    for (TPrinterEntry& entry : list.Printers())
        if (entry.Name != QLatin1String("Screen") && entry.Name != QLatin1String("Default"))
            FPrinters.push_back(std::move(entry));
    cbxPrinters->clear();
    if (FPrinters.empty()) {
        cbxPrinters->hide();
        btnPrinterProperties->hide();
        lblNoPrintersInstalled->show();
        RefreshPrinterDesc();
        return;
    }
    std::sort(FPrinters.begin(), FPrinters.end(),
              [](const TPrinterEntry& A, const TPrinterEntry& B) {
                  return A.Name.compare(B.Name, Qt::CaseInsensitive) < 0;
              });
    const QIcon network = ReportToolIcon(QStringLiteral("printer-network"), 1.0f);
    const QIcon local = ReportToolIcon(QStringLiteral("printer"), 1.0f);
    for (const TPrinterEntry& entry : FPrinters)
        cbxPrinters->addItem(entry.Network ? network : local, entry.Name);
    // The printer name counts only when the output goes to a real device. A printer set to write
    // PDF starts from the default printer instead.
    QString wanted =
        FPrinter.outputFormat() == QPrinter::NativeFormat ? FPrinter.printerName() : QString();
    if (wanted.isEmpty() || wanted.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0)
        wanted = list.DefaultPrinterName();
    int index = cbxPrinters->findText(wanted);
    // Neither the printer's own name nor the default is in the list, so the first row is taken.
    // FPrinterSelected is set just as if the user had chosen it.
    if (index < 0) {
        index = 0;
        FPrinterSelected = true;
    }
    // Selects the printer explicitly, since the combo box handler is muted while showEvent fills
    // the dialog. The description is refreshed below for the same reason.
    list.Select(FPrinter, cbxPrinters->itemText(index));
    cbxPrinters->setCurrentIndex(index);
    RefreshPrinterDesc();
}

void TMvRBPrintDialog::cbxPrintersChange()
{
    TPrinterList::Current().Select(FPrinter, cbxPrinters->currentText());
    FPrinterSelected = true;
    RefreshPrinterDesc();
}

// With no printers or no current row it uses a blank entry, which empties the texts. A blank
// location hides the whole "Where" row.
void TMvRBPrintDialog::RefreshPrinterDesc()
{
    const int index = cbxPrinters->isHidden() ? -1 : cbxPrinters->currentIndex();
    const TPrinterEntry entry =
        index >= 0 && index < int(FPrinters.size()) ? FPrinters[size_t(index)] : TPrinterEntry();
    lblPrinterTypeDesc->setText(entry.Type);
    lblPrinterWhereDesc->setText(entry.Location);
    const bool where = !entry.Location.trimmed().isEmpty();
    lblPrinterWhere->setVisible(where);
    lblPrinterWhereDesc->setVisible(where);
}

// Writes the page request and the printer's copy settings into the controls. A list of 1, 2, 5
// appears as "1,2,5" and a range of 2 and 5 as "2-5", both in forms that ParsePageList can read
// back.
void TMvRBPrintDialog::ShowPageRequest()
{
    QString separator = QStringLiteral(",");
    switch (FPageRequest.PageSetting) {
    case psPageList:
        rdbPages->setChecked(true);
        break;
    case psSinglePage:
        rdbCurrentPage->setChecked(true);
        break;
    case psPageRange:
        rdbPages->setChecked(true);
        separator = QStringLiteral("-");
        break;
    default:
        rdbAll->setChecked(true);
        break;
    }
    if (rdbPages->isChecked()) {
        QStringList pages;
        for (int page : FPageRequest.PageList)
            pages << QString::number(page);
        edtPageRange->setText(pages.join(separator));
    }
    // findData answers -1 for a value without an entry; the first entry, all pages, is then shown.
    cbxPrintWhat->setCurrentIndex(std::max(0, cbxPrintWhat->findData(int(FPageRequest.PageRange))));
    edtCopies->setValue(std::clamp(FPrinter.copyCount(), 1, 999));
    cbxCollate->setChecked(FPrinter.collateCopies());
    // Called directly because toggled is not emitted when the box already has the wanted state,
    // and the picture would then stay empty on the first show.
    ShowCollation();
}

void TMvRBPrintDialog::ShowCollation()
{
    imgCollate->setPixmap(CollationPicture(cbxCollate->isChecked()));
}

void TMvRBPrintDialog::btnPrinterPropertiesClick()
{
    if (TPrinterList::Current().ShowProperties(FPrinter, this)) {
        RefreshPrinterDesc();
        FPrinterChanged = true;
    }
}

// Takes over the input and closes the dialog with Accepted only when there are pages and a device
// to print to. Each failed check shows a message and returns, which leaves the dialog open for
// correction.
void TMvRBPrintDialog::btnOKClick()
{
    if (rdbPages->isChecked()) {
        FPageRequest.PageList = ParsePageList(edtPageRange->text());
        if (FPageRequest.PageList.empty()) {
            ShowMsg(QStringLiteral("No pages entered."));
            return;
        }
        // Typed pages are stored as a list even when the request came in as a range: "2-5" becomes
        // 2, 3, 4, 5. RequestedPages then takes the list as it stands instead of reading only its
        // ends.
        FPageRequest.PageSetting = psPageList;
    } else if (rdbCurrentPage->isChecked()) {
        // Only the setting is stored. The page number itself is given to RequestedPages later as
        // CurrentPage.
        FPageRequest.PageSetting = psSinglePage;
    }
    // PrintReportPages reads the copies and the collation from the printer, so both must be stored
    // there before the dialog closes.
    FPrinter.setCopyCount(edtCopies->value());
    FPrinter.setCollateCopies(cbxCollate->isChecked());
    // A PDF printer without a file has nowhere to print to, as has an unknown printer.
    const bool hasDevice =
        FPrinter.isValid() &&
        (FPrinter.outputFormat() == QPrinter::NativeFormat || !FPrinter.outputFileName().isEmpty());
    if (!hasDevice) {
        WarningMsg(
            FPrinters.empty()
                ? NoPrintersText
                : QStringLiteral(
                      "Windows cannot print due to a problem with the current printer setup."));
        return;
    }
    done(QDialog::Accepted);
}
