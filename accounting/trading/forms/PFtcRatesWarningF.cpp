/*
 * Shows fuel tax credit regimes in a modal table that closes only after its confirmation box is
 * ticked. Callers add the rows first, then call Execute, which writes them to the given logger,
 * arranges the panels and runs the dialog. Each row is held twice: as display text in the model,
 * and as its exact date and rate in two parallel lists that the log lines read. Whichever button
 * or key closes the form, control passes through done, which checks the tick and puts the table on
 * the clipboard before the dialog ends.
 */
#include "accounting/trading/forms/PFtcRatesWarningF.h"

#include "core/base/MvFormat.h"
#include "core/log/Qv.Log.h"
#include "core/log/Qv.MessageService.h"
#include "core/options/MvFormatSettings.h"
#include "core/options/QvOptionsIntf.h"
#include "datasets/Qv.Globals.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// The new panel belongs to aParent and the two labels to the panel, so nothing here needs
// deleting. The caller still has to place the panel in a layout.
QWidget* WarningPanel(const QString& aName, const QString& aTitle, const QString& aText,
                      QWidget* aParent)
{
    auto* panel = new QWidget(aParent);
    panel->setObjectName(aName);
    auto* layout = new QVBoxLayout(panel);
    auto* title = new QLabel(aTitle, panel);
    title->setAlignment(Qt::AlignHCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* text = new QLabel(aText, panel);
    text->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(text);
    return panel;
}

// Reads the format settings afresh on each call. The table cell and the log line both get their
// date through here, which keeps them in the same form.
QString ShortDate(TDateTime aDate)
{
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    return MvFormatSettings::FormatDateTime(fs.ShortDateFormat, aDate.ToDateTime(), fs);
}

// The support line as the deployment sets it (computer-wide options, section "Support").
QString SupportSetting(const QString& aName)
{
    // Stays empty when no options service is registered, and the default handed to the load is
    // empty too, so callers must cope with a blank setting.
    QString value;
    if (ServiceLocator().HasService<IQvOptions>())
        ServiceLocator().GetService<IQvOptions>()->LoadSingleString(
            QStringLiteral("Support"), TOptionType::otComputer, aName, value, QString());
    return value;
}

} // namespace

// The window hints leave a title bar without a close button. Escape still works, but QDialog turns
// it into reject and so into done, where the confirmation is checked.
TfrmFtcRatesWarning::TfrmFtcRatesWarning(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmFtcRatesWarning"));
    setWindowTitle(QStringLiteral("Fuel Tax Credit Rates"));
    // The form must outlive exec, because its creator owns it and may still read it after it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // AddFtcInfo, LogLines and GridText rely on this column order: 0 category, 1 start date, 2
    // description, 3 eligible fuel, 4 rate, 5 fuel use.
    mtFtcGrid = new QStandardItemModel(0, 6, this);
    mtFtcGrid->setObjectName(QStringLiteral("mtFtcGrid"));
    mtFtcGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Category"), QStringLiteral("Regime Start"),
         QStringLiteral("Fuel Use Description"), QStringLiteral("Eligible Fuel"),
         QStringLiteral("Rate"), QStringLiteral("Fuel Use")});

    pnlGeneralWarning = WarningPanel(
        QStringLiteral("pnlGeneralWarning"),
        QStringLiteral("THERE MAY BE A PROBLEM WITH YOUR FUEL TAX CREDIT RATES"),
        QStringLiteral("Please check the following table. If the fuel tax credit rates are not "
                       "appropriate for your fuel use, you will need to edit the fuel use regimes "
                       "in Category setup. If the table looks correct then there is no issue."),
        this);
    pnlBasWarning = WarningPanel(
        QStringLiteral("pnlBasWarning"),
        QStringLiteral("It is possible that your last BAS has incorrectly reported your FTD "
                       "refund (7D)"),
        QStringLiteral("Please preview the GST return report for the last period, and compare "
                       "item 7D with your last submitted BAS statement. If there is a difference, "
                       "please get advice on how to amend the discrepancy."),
        this);
    // Hidden until Prepare applies the flag given through SetShowGstWarning.
    pnlBasWarning->setVisible(false);

    grdFtcWarning = new TMvGrid(this);
    grdFtcWarning->setObjectName(QStringLiteral("grdFtcWarning"));
    grdFtcWarning->setModel(mtFtcGrid);
    grdFtcWarning->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting through the view would reorder the model's rows but not fStartDates and fRates, and
    // LogLines would then pair a row with another row's date and rate.
    grdFtcWarning->setSortingEnabled(false);
    grdFtcWarning->horizontalHeader()->setSectionsMovable(false);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    btnHelp = new QPushButton(QStringLiteral("I Need Help"), pnlBottom);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    chkReadConfirmation = new QCheckBox(
        QStringLiteral("I have read and understand the above information"), pnlBottom);
    chkReadConfirmation->setObjectName(QStringLiteral("chkReadConfirmation"));
    btnCopyGrid = new QPushButton(QStringLiteral("Copy Table to Clipboard"), pnlBottom);
    btnCopyGrid->setObjectName(QStringLiteral("btnCopyGrid"));
    btnOk = new QPushButton(QStringLiteral("OK"), pnlBottom);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->addWidget(btnHelp);
    bottom->addWidget(chkReadConfirmation);
    bottom->addStretch();
    bottom->addWidget(btnCopyGrid);
    bottom->addWidget(btnOk);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlGeneralWarning);
    layout->addWidget(pnlBasWarning);
    layout->addWidget(grdFtcWarning, 1);
    layout->addWidget(pnlBottom);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCopyGrid, &QPushButton::clicked, this, &TfrmFtcRatesWarning::CopyGrid);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmFtcRatesWarning::ShowHelp);
}

// Texts are cut to 5, 60, 255 and 40 characters, and the log shows the cut form too, since it
// reads the cells. The rate's cell has at most six significant digits: 0.1234567 appears as
// 0.123457, while fRates keeps the full value.
void TfrmFtcRatesWarning::AddFtcInfo(const QString& aCategory, TDateTime aRegimeStartDate,
                                     const QString& aFuelUseDesc, const QString& aEligibleFuelDesc,
                                     double aRate, const QString& aFuelUse)
{
    grdFtcWarning->setUpdatesEnabled(false);
    mtFtcGrid->appendRow(
        {new QStandardItem(aCategory.left(5)), new QStandardItem(ShortDate(aRegimeStartDate)),
         new QStandardItem(aFuelUseDesc.left(60)), new QStandardItem(aEligibleFuelDesc.left(255)),
         new QStandardItem(QString::number(aRate)), new QStandardItem(aFuelUse.left(40))});
    // Appended in step with the model's row, so that index n means the same regime in all three
    // places.
    fStartDates << aRegimeStartDate;
    fRates << aRate;
    grdFtcWarning->setUpdatesEnabled(true);
}

// The heading comes first, then one line for each row; an empty table gives the heading alone.
// Date and rate come from the parallel lists instead of the cells, so the rate is not limited to
// the digits shown on screen.
QStringList TfrmFtcRatesWarning::LogLines() const
{
    QStringList lines{QStringLiteral("Potential FTC Regime problems: ")};
    const auto cell = [this](int aRow, int aCol) { return mtFtcGrid->item(aRow, aCol)->text(); };
    for (int row = 0; row < mtFtcGrid->rowCount(); ++row)
        lines << MvFormat(QStringLiteral("Cat: %s  Regime Start: %s  Fuel Use: %s  Fuel: %s  "
                                         "Rate: %f  Use: %s"),
                          {cell(row, 0), ShortDate(fStartDates[row]), cell(row, 2), cell(row, 3),
                           fRates[row], cell(row, 5)});
    return lines;
}

// Two rows give three lines, captions first, each ended by a newline. The tabs let a spreadsheet
// split the pasted text into columns.
QString TfrmFtcRatesWarning::GridText() const
{
    QStringList lines;
    QStringList captions;
    for (int col = 0; col < mtFtcGrid->columnCount(); ++col)
        captions << mtFtcGrid->headerData(col, Qt::Horizontal).toString();
    lines << captions.join(QLatin1Char('\t'));
    for (int row = 0; row < mtFtcGrid->rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < mtFtcGrid->columnCount(); ++col)
            cells << mtFtcGrid->item(row, col)->text();
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TfrmFtcRatesWarning::CopyGrid() const
{
    QApplication::clipboard()->setText(GridText());
}

// Reads the flag at the moment of the call, so a later SetShowGstWarning shows only after another
// Prepare. The row check keeps an empty table from being asked for a first cell.
void TfrmFtcRatesWarning::Prepare()
{
    pnlBasWarning->setVisible(fShowGstWarning);
    if (mtFtcGrid->rowCount() > 0)
        grdFtcWarning->setCurrentIndex(mtFtcGrid->index(0, 0));
}

// The rows are logged before the form appears, so the log has them however long the user leaves it
// open. A second call logs them again. The result is that of exec.
int TfrmFtcRatesWarning::Execute(IQvLogWrite& aLogger)
{
    grdFtcWarning->setUpdatesEnabled(false);
    for (const QString& line : LogLines())
        aLogger.WriteLog(line, plInfo);
    grdFtcWarning->setUpdatesEnabled(true);
    Prepare();
    return exec();
}

void TfrmFtcRatesWarning::done(int aResult)
{
    // Returning without calling the base keeps the dialog open and exec running, so OK and Escape
    // both have no effect until the box is ticked.
    if (!chkReadConfirmation->isChecked()) {
        TQvMessageService::Show([](IQvMessageService& s) {
            s.ShowMessage(QStringLiteral("Please indicate that you've read the information by "
                                         "ticking the checkbox at the bottom of the form."));
        });
        return;
    }
    // Replaces whatever the clipboard held, even if the user never pressed the copy button.
    CopyGrid();
    TQvMessageService::Show([](IQvMessageService& s) {
        s.ShowMessage(QStringLiteral(
            "The regime information in the table has been copied to the clipboard."));
    });
    QDialog::done(aResult);
}

void TfrmFtcRatesWarning::ShowHelp()
{
    const QString number = SupportSetting(QStringLiteral("PhoneNumber"));
    const QString hours = SupportSetting(QStringLiteral("Hours"));
    // The lambda captures both strings by value. Passing them to one arg call fills both places in
    // a single pass, so a percent sign inside a setting is not taken for a placeholder.
    TQvMessageService::Show([=](IQvMessageService& s) {
        s.ShowMessage(QStringLiteral("Please phone our support line on %1 during business hours "
                                     "(%2) for help with your fuel tax credit rates.")
                          .arg(number, hours));
    });
}
