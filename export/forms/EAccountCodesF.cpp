/*
 * Shows a grid of export codes, one row per account, and tests the codes against the mask of the
 * chosen export type. PrepareForExportType has to come before Execute, because Execute reads the
 * GST flags and presets that it sets. Edits in the code column go through CheckCode, which colours
 * the format label. Validate turns the rows into FCodeList, and SaveCodes hands that list to
 * FAccCodes, so a save carries the rows as they stood at the last Validate.
 */
#include "export/forms/EAccountCodesF.h"

#include "core/base/MvWin32.h"
#include "export/forms/EPageSupport.h"
#include "ui/forms/MvMsgBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// These captions are both the names shown in the GST rows and the keys by which CodeOfRow finds
// those rows again, so both uses have to share one constant.
const QString GSTAdjustmentCaption = QStringLiteral("GST Adjustment Account");
const QString GSTPaidCaption = QStringLiteral("GST Paid");
const QString GSTCollectedCaption = QStringLiteral("GST Collected");
constexpr int IdColumn = 0;
constexpr int NameColumn = 1;
constexpr int CodeColumn = 2;

QString CellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

TfrmAccountCodes::TfrmAccountCodes(QWidget* parent, TDbDatabase* aDatabase)
    : TfrmPanelClient(parent)
    , FDb(ExportFormsDatabase(aDatabase))
    , FAccCodes(FDb)
{
    setObjectName(QStringLiteral("frmAccountCodes"));
    lblExportFormat = new QLabel(this);
    lblExportFormat->setObjectName(QStringLiteral("lblExportFormat"));
    SetHint(lblExportFormat,
            QStringLiteral("Transfer Code Format - Double click for more Info|The required format "
                           "for the current Export type - Double click for more Info"));
    btnValidate = CreatePageButton(
        this, "btnValidate", QStringLiteral("&Validate "),
        QStringLiteral("|Validates each account code. Stops on the first invalid record."));
    connect(btnValidate, &QPushButton::clicked, this, [this] { ValidateClick(); });

    grdAccountCodes = new QTableWidget(0, 3, this);
    grdAccountCodes->setObjectName(QStringLiteral("grdAccountCodes"));
    SetHint(grdAccountCodes, QStringLiteral("Account Details|Fill in your account codes in the "
                                            "required format"));
    grdAccountCodes->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Bank Account"), QStringLiteral("Code")});
    grdAccountCodes->verticalHeader()->hide();
    // The columns share the grid's whole width.
    grdAccountCodes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdAccountCodes->verticalHeader()->setDefaultSectionSize(int(ScaleByScreenDpi(16)));
    grdAccountCodes->setStyleSheet(QStringLiteral("QTableWidget { background: white; }"));
    grdAccountCodes->installEventFilter(this);
    WatchCellEditing(grdAccountCodes, CodeColumn,
                     [this](int, const QString& text) { CheckCode(text); });
    // QTableWidget reports changes made by code as well as by the user, which is why Execute
    // blocks the grid's signals while it fills the rows.
    connect(grdAccountCodes, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (column == CodeColumn)
            CheckRow(row);
    });

    pnlHelp = CreateFormatHelp(this, lblExportFormat, grdAccountCodes);

    auto* top = new QHBoxLayout;
    top->addWidget(lblExportFormat, 1);
    top->addWidget(btnValidate);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdAccountCodes, 1);
}

TfrmAccountCodes::~TfrmAccountCodes() = default;

// Changes the rule that CheckCode applies and the format shown, but neither checks the rows again
// nor touches the GST flags. The type indexes both tables, so it must be a value they have an
// entry for.
void TfrmAccountCodes::SetExportType(TExportType aType)
{
    FExportType = aType;
    Validation.SetValidateStr(ExportTypeMasks[aType]);
    Validation.SetAllNumbersRqd(ExportTypeAllNumbersRqd[aType]);
    lblExportFormat->setText(QStringLiteral("Required format: ") + ExportTypeMasks[aType] + u' ');
}

// Decides which GST rows the next Execute adds; rows already in the grid stay. The test from etAPS
// to etMYOBOffice relies on the order of the enumeration, so a type inserted between the two gets
// the adjustment row as well.
void TfrmAccountCodes::PrepareForExportType(TExportType aType)
{
    SetExportType(aType);
    // HandiLedger's second format posts GST at the adjustment rate to that account too.
    const bool adjustment =
        aType == etSol651 || aType == etHandiSoft2 || (aType >= etAPS && aType <= etMYOBOffice);
    const bool paidCollected = aType == etVena || aType == etMYOBCSV;
    FShowGSTAdjustmentAccount = adjustment;
    FShowGSTPaidCollectedAccounts = paidCollected;
    // All three presets are overwritten on each call, so that one left from an earlier type cannot
    // hide a saved code.
    FGSTAdjustmentAccount = adjustment ? QStringLiteral("894") : QString();
    FGSTPaidAccount.clear();
    FGSTCollectedAccount.clear();
}

void TfrmAccountCodes::AddRow(const QString& aId, const QString& aName, const QString& aCode)
{
    const int row = grdAccountCodes->rowCount();
    grdAccountCodes->insertRow(row);
    auto fixed = [](const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        return item;
    };
    grdAccountCodes->setItem(row, IdColumn, fixed(aId));
    grdAccountCodes->setItem(row, NameColumn, fixed(aName));
    grdAccountCodes->setItem(row, CodeColumn, new QTableWidgetItem(aCode));
}

void TfrmAccountCodes::Execute(const QStringList& aSelectedAccounts)
{
    FAccCodes.PopulateCodes();
    // Filling the code column would otherwise raise cellChanged and check every row in turn. The
    // block lasts until the method returns, so the first row is checked by an explicit call at the
    // end.
    const QSignalBlocker blocker(grdAccountCodes);
    grdAccountCodes->setRowCount(0);
    for (const QString& line : aSelectedAccounts) {
        // Splits at the first semicolon, so a name may hold others: "12;Rent; Office" gives id
        // "12" and name "Rent; Office". Without a semicolon, left(-1) returns the whole line as
        // the id and the name stays empty.
        const qsizetype semicolon = line.indexOf(u';');
        const QString id = line.left(semicolon);
        const QString name = semicolon < 0 ? QString() : line.mid(semicolon + 1);
        AddRow(id, name, FAccCodes.AltCodeForId(id.toInt(), 0));
    }
    // A preset of blanks alone counts as none; any other is used as it stands, with the spaces
    // around it.
    auto presetOrSaved = [this](const QString& preset, TOstrelGSTAccountType kind) {
        return preset.trimmed().isEmpty() ? FAccCodes.AltCodeForGSTId(kind) : preset;
    };
    if (FShowGSTAdjustmentAccount)
        AddRow(QStringLiteral(" - "), GSTAdjustmentCaption,
               presetOrSaved(FGSTAdjustmentAccount, OGATAdjustment));
    if (FShowGSTPaidCollectedAccounts) {
        AddRow(QStringLiteral("-"), GSTPaidCaption, presetOrSaved(FGSTPaidAccount, OGATPaid));
        AddRow(QStringLiteral("-"), GSTCollectedCaption,
               presetOrSaved(FGSTCollectedAccount, OGATCollected));
    }
    if (grdAccountCodes->rowCount() > 0) {
        grdAccountCodes->setCurrentCell(0, CodeColumn);
        CheckRow(0);
    }
}

bool TfrmAccountCodes::CheckRow(int aRow)
{
    return CheckCode(CellText(grdAccountCodes, aRow, CodeColumn));
}

// The label shows the latest check alone, black for a code that fits and red for one that does
// not, so a call for any row changes what the user sees.
bool TfrmAccountCodes::CheckCode(const QString& aCode)
{
    const bool valid = Validation.Execute(aCode);
    QPalette palette = lblExportFormat->palette();
    palette.setColor(QPalette::WindowText, valid ? Qt::black : Qt::red);
    lblExportFormat->setPalette(palette);
    return valid;
}

void TfrmAccountCodes::BuildCodeList()
{
    FCodeList.clear();
    // A row with id 12, code 1000 and name Cheque becomes "12;1000:Cheque". The GST rows carry
    // their dashes as the id.
    for (int row = 0; row < grdAccountCodes->rowCount(); ++row)
        FCodeList << CellText(grdAccountCodes, row, IdColumn) + u';' +
                         CellText(grdAccountCodes, row, CodeColumn) + u':' +
                         CellText(grdAccountCodes, row, NameColumn);
}

// Stops at the first code that fails and makes its cell current, just after CheckRow has turned
// the label red. An empty grid passes.
bool TfrmAccountCodes::Validate()
{
    FInvalid = QStringLiteral("Invalid Codes Found\rPlease ensure all selected accounts have a "
                              "valid export code");
    for (int row = 0; row < grdAccountCodes->rowCount(); ++row) {
        if (!CheckRow(row)) {
            grdAccountCodes->setCurrentCell(row, CodeColumn);
            BuildCodeList();
            return false;
        }
    }
    BuildCodeList();
    return true;
}

void TfrmAccountCodes::ValidateClick()
{
    if (Validate())
        InfoMsg(QStringLiteral("All Codes have a valid format "));
}

// Saves FCodeList, not the grid. Only Validate rebuilds that list, so it has to run after the last
// edit.
void TfrmAccountCodes::SaveCodes()
{
    FAccCodes.SaveCodes(FCodeList, FShowGSTAdjustmentAccount, FShowGSTPaidCollectedAccounts);
}

// Reads the grid itself, so edits made since the last Validate count here. A name without a row
// gives an empty string.
QString TfrmAccountCodes::CodeOfRow(const QString& aName) const
{
    for (int row = 0; row < grdAccountCodes->rowCount(); ++row)
        if (CellText(grdAccountCodes, row, NameColumn) == aName)
            return CellText(grdAccountCodes, row, CodeColumn);
    return QString();
}

QString TfrmAccountCodes::GetGSTAdjustmentAccount() const
{
    return FShowGSTAdjustmentAccount ? CodeOfRow(GSTAdjustmentCaption) : QString();
}

QString TfrmAccountCodes::GetGSTPaidAccount() const
{
    return FShowGSTPaidCollectedAccounts ? CodeOfRow(GSTPaidCaption) : QString();
}

QString TfrmAccountCodes::GetGSTCollectedAccount() const
{
    return FShowGSTPaidCollectedAccounts ? CodeOfRow(GSTCollectedCaption) : QString();
}

bool TfrmAccountCodes::eventFilter(QObject* watched, QEvent* event)
{
    // The grid follows the panel's size; its columns share its width.
    if (watched == grdAccountCodes && event->type() == QEvent::Resize) {
        // The shares add up to 100 and integer division rounds down, so the columns never exceed
        // the width: 410 gives 20, 266 and 123, together 409.
        const int width = grdAccountCodes->contentsRect().width();
        grdAccountCodes->setColumnWidth(IdColumn, width * 5 / 100);
        grdAccountCodes->setColumnWidth(NameColumn, width * 65 / 100);
        grdAccountCodes->setColumnWidth(CodeColumn, width * 30 / 100);
    }
    return TfrmPanelClient::eventFilter(watched, event);
}
