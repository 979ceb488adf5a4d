/*
 * Prints the card-file list by giving a report control callbacks that walk a source of entries.
 * Execute makes the source, Run connects the callbacks, and PrintRow writes each matching entry's
 * name followed by its labelled details. Two flags carry the layout between the print methods:
 * _LineRqd says the current line already holds a value, and _PageBroke says the next name line
 * continues an entry from the page before. ReportBefore has to save the tabs before a heading or
 * row is printed, since every column position comes from them.
 */
#include "ui/reports/ClientReport.h"

#include <QCoreApplication>
#include <QScopeGuard>

TClientReport::TClientReport(TSourceFactory aSourceFactory)
    : FSourceFactory(std::move(aSourceFactory))
{}

// Line1 "1 High St", Town "Perth", State "WA", Postcode "6000" and Country "Australia" give "1
// High St, ", "Perth, ", "WA ", "6000 " and "Australia". Without the postcode the state becomes
// "WA, ". Empty parts give no piece.
QStringList ClientAddressPieces(const TClientReportAddress& aAddress)
{
    enum { Line1, Line2, Town, State, Postcode, Country, PartCount };
    const QString parts[PartCount] = {aAddress.Line1, aAddress.Line2,    aAddress.Town,
                                      aAddress.State, aAddress.Postcode, aAddress.Country};
    const bool withPostcode = !aAddress.Postcode.isEmpty();
    QStringList pieces;
    for (int i = 0; i < PartCount; ++i) {
        if (parts[i].isEmpty())
            continue;
        QString piece = parts[i];
        if (withPostcode && (i == State || i == Postcode)) {
            piece += QLatin1Char(' ');
        } else if (i != Country) {
            for (int next = i + 1; next < PartCount; ++next)
                if (!parts[next].isEmpty()) {
                    piece += QStringLiteral(", ");
                    break;
                }
        }
        pieces << piece;
    }
    return pieces;
}

void TClientReport::Execute(TPrintOption aPrintOption, const QString& aReportName,
                            const QString& aReportTitle, int16_t aAcctID)
{
    _PrintOption = aPrintOption;
    _ReportName = aReportName;
    _ReportTitle = aReportTitle;
    // Dropped first, so that a printer setup or a run that throws does not leave the pages of an
    // earlier run behind.
    FPages.reset();
    if (_PrintOption == TPrintOption::poSetup) {
        TMvReportSystem().PrinterSetup();
        return;
    }
    _CLient = FSourceFactory();
    // Releases the source however the run ends, exceptions included. The print methods use _CLient
    // unchecked, so they may run only within this scope.
    const auto release = qScopeGuard([this] { _CLient.reset(); });
    _AcctId = aAcctID;
    // Widths in tenths of the printable width, so the columns begin at 0, 3.2, 3.4, 5.15 and 6.65
    // tenths. Names go in the first, the dash in the third, labels in the fourth and values in the
    // fifth.
    _ColWidth = {3.2, 0.2, 1.75, 1.5, 1.5};
    Run();
}

void TClientReport::Run()
{
    TDetailShell detail;
    TReportShell shell;
    detail.OnRowBefore = [this](TReportPrinter&, TDetailShell&, bool& Valid) {
        // Eof is tested first because RowMatches reads the current entry, and past the end there
        // is none.
        Valid = !_CLient->Eof() && RowMatches();
    };
    detail.OnRowPrint = [this](TReportPrinter& P, TDetailShell&) { PrintRow(P); };
    detail.OnRowAfter = [this](TReportPrinter&, TDetailShell&, bool& More) {
        _CLient->Next();
        QCoreApplication::processEvents();
        More = !_CLient->Eof();
    };
    shell.OnReportBefore = [this](TReportPrinter& P, TReportShell&) { ReportBefore(P); };
    shell.OnPageHeader = [this](TReportPrinter& P, TReportShell&) { PageHeading(P); };
    shell.DetailReport = &detail;

    TQvReportControl control(&shell);
    control.SetDefaultDest(_PrintOption == TPrintOption::poPrint ? TReportDest::rdPrinter
                                                                 : TReportDest::rdPreview);
    control.SetTitle(_ReportName, _ReportTitle, QString(), false);
    control.SetAllowSetup(false);
    // Called after the defaults are set, so that the hook can replace them.
    if (OnControl)
        OnControl(control);
    control.Execute();
    // The shared pointer keeps the pages alive after the local control is gone.
    FPages = control.ReportSystem().PageStore();
}

bool TClientReport::RowMatches() const
{
    if (_AcctId == -1)
        return true;
    // Only -1 stands for every entry; any other negative id matches none.
    if (_AcctId < 0)
        return false;
    return _CLient->BBFCustomerAccountID() == _AcctId ||
           _CLient->BBFSupplierAccountID() == _AcctId ||
           _CLient->OICustomerAccountID() == _AcctId || _CLient->OISupplierAccountID() == _AcctId;
}

double TClientReport::ColumnLeft(TReportPrinter& P, int aColumn) const
{
    return P.Tabs().at(size_t(aColumn)).Left;
}

void TClientReport::ReportBefore(TReportPrinter& P)
{
    P.SetLeftMargin(0.5);
    P.SetRightMargin(0.5);
    P.ResetSection();
    P.ClearTabs();
    const double tenth = (P.PageWidth() - P.LeftMargin() - P.RightMargin()) / 10;
    double left = P.LeftMargin();
    for (double width : _ColWidth) {
        P.SetTab(left, TPrintJustify::pjLeft, tenth * width);
        left += tenth * width;
    }
    // PageHeading and PrintNameLine restore this set by the same number, 1.
    P.SaveTabs(1);
    _CLient->First();
}

void TClientReport::PageHeading(TReportPrinter& P)
{
    P.SelectRptFont(3);
    P.RestoreTabs(1);
    P.NewLine();
    const QString headings[] = {QStringLiteral("Name"), QString(), QStringLiteral("Details"),
                                QString(), QString()};
    for (const QString& heading : headings)
        P.PrintTab(heading);
    P.NewLine();
    P.NewLine();
    _StartPos = P.YPos();
    _EndPos = P.YPos();
}

bool TClientReport::PageBreakCheck(TReportPrinter& P)
{
    if (P.LineBottom() < P.PageHeight() - P.BottomMargin())
        return false;
    P.NewLine();
    P.NewPage();
    // Stays set until PrintNameLine has marked the continued name or PrintRow begins another
    // entry.
    _PageBroke = true;
    return true;
}

bool TClientReport::NewLine(TReportPrinter& P)
{
    P.NewLine();
    return PageBreakCheck(P);
}

void TClientReport::PrintNameLine(TReportPrinter& P)
{
    P.RestoreTabs(1);
    // PageHeading selects font 3, so the entry's own font is chosen again here.
    P.SelectRptFont(4);
    QString text = _CLient->Name();
    if (!_CLient->GivenName().isEmpty())
        text += QStringLiteral(" , ") + _CLient->GivenName();
    if (_PageBroke) {
        text += QStringLiteral("(Cont..)");
        _PageBroke = false;
    }
    P.PrintLeft(text, ColumnLeft(P, 0));
    _LineRqd = false;
    // A name wider than its column would run into the details, so they start on the next line; a
    // shorter name gets a dash and shares its line with the first detail.
    if (P.TextWidth(text) > P.Tabs()[0].Width) {
        // A name that ends a page is given again at the top of the next.
        if (NewLine(P)) {
            PrintNameLine(P);
            return;
        }
    } else {
        P.SetBold(true);
        P.PrintLeft(QStringLiteral("-"), ColumnLeft(P, 2));
        P.SetBold(false);
    }
    if (!_CLient->Contact().isEmpty()) {
        PrintLabel(P, QStringLiteral("Contact"));
        PrintValue(P, _CLient->Contact());
    }
}

void TClientReport::NextLine(TReportPrinter& P)
{
    if (!NewLine(P))
        return;
    PrintNameLine(P);
    // The repeated name line may have printed the contact, which fills the label and value
    // columns; the caller's text then needs a line of its own.
    if (_LineRqd) {
        P.NewLine();
        _LineRqd = false;
    }
}

void TClientReport::PrintLabel(TReportPrinter& P, const QString& aLabel)
{
    if (aLabel.isEmpty())
        return;
    if (_LineRqd)
        NextLine(P);
    P.PrintLeft(aLabel, ColumnLeft(P, 3));
    _LineRqd = false;
}

void TClientReport::PrintValue(TReportPrinter& P, const QString& aValue)
{
    if (aValue.isEmpty())
        return;
    if (_LineRqd)
        NextLine(P);
    // Set after each value and cleared by a label, so a value sits beside its label while a second
    // value in a row, such as a wrapped address, starts a new line.
    _LineRqd = true;
    P.PrintLeft(aValue, ColumnLeft(P, 4));
}

void TClientReport::PrintAddresses(TReportPrinter& P)
{
    const int count = _CLient->AddressCount();
    bool any = false;
    for (int i = 0; i < count && !any; ++i) {
        const TClientReportAddress a = _CLient->Address(i);
        any = !(a.Line1 + a.Line2 + a.Town + a.State + a.Postcode + a.Country).isEmpty();
    }
    if (!any)
        return;
    const double room = P.PageWidth() - P.LeftMargin() - ColumnLeft(P, 4);
    for (int i = 0; i < count; ++i) {
        const TClientReportAddress address = _CLient->Address(i);
        PrintLabel(P, address.Location);
        QString line;
        for (const QString& piece : ClientAddressPieces(address)) {
            // Wraps between pieces only; a single piece wider than the room is printed whole. The
            // test for an empty line avoids printing a blank value before the first piece.
            if (!line.isEmpty() && P.TextWidth(line + piece) > room) {
                PrintValue(P, line);
                line.clear();
            }
            line += piece;
        }
        PrintValue(P, line);
        if (PageBreakCheck(P) && i < count - 1)
            PrintNameLine(P);
    }
}

void TClientReport::PrintPhones(TReportPrinter& P, bool aEmails)
{
    const int count = aEmails ? _CLient->EMailCount() : _CLient->PhoneCount();
    const auto item = [&](int i) { return aEmails ? _CLient->EMail(i) : _CLient->Phone(i); };
    bool any = false;
    for (int i = 0; i < count && !any; ++i)
        any = !item(i).Number.isEmpty();
    if (!any)
        return;
    for (int i = 0; i < count; ++i) {
        const TClientReportPhone phone = item(i);
        if (phone.Number.isEmpty())
            continue;
        PrintLabel(P, aEmails ? phone.Location : phone.Location + QStringLiteral(" (Ph)"));
        PrintValue(P, phone.Number);
        if (PageBreakCheck(P) && i < count - 1)
            PrintNameLine(P);
    }
}

void TClientReport::PrintTaxAndBank(TReportPrinter& P)
{
    const std::pair<QString, QString> fields[] = {
        {QStringLiteral("ABN"), _CLient->TaxNumber()},
        {QStringLiteral("BSB"), _CLient->EFTBSB()},
        {QStringLiteral("Account No."), _CLient->EFTAccountNo()},
        {QStringLiteral("Reference"), _CLient->EFTLodgementReference()},
    };
    for (const auto& [label, value] : fields) {
        if (value.isEmpty())
            continue;
        PrintLabel(P, label);
        PrintValue(P, value);
        if (PageBreakCheck(P))
            PrintNameLine(P);
    }
}

void TClientReport::PrintRow(TReportPrinter& P)
{
    // Cleared so that a page break at the end of the previous entry does not mark this one's name
    // "(Cont..)".
    _PageBroke = false;
    PrintNameLine(P);
    PrintAddresses(P);
    PrintPhones(P, false);
    PrintPhones(P, true);
    PrintTaxAndBank(P);
    NewLine(P);
}
