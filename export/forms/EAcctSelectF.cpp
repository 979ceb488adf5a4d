/*
 * Lists the accounts that can be exported, lets the user tick them and turns the ticks into text
 * lines. The accounts come from one process-wide list with a use count: the constructor takes a
 * use and the destructor gives it back. AcctIDs runs parallel to the check list, so a row number
 * leads to an account's ID and from there to its name. As a dialog the page also keeps a main
 * account, which RowClicked moves as ticks come and go; ExecuteInWizard hides that part.
 */
#include "export/forms/EAcctSelectF.h"

#include "accounting/PAccLstP.h"
#include "export/forms/EPageSupport.h"
#include "ui/controls/MvChecklist.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The list exists exactly while the count is above zero; the two functions below keep both in
// step.
std::unique_ptr<TAccounts> gSharedAccounts;
int gSharedAccountsUses = 0;

} // namespace

// A later caller gets the list as loaded from the first caller's database. Each call has to be
// matched by one ReleaseSharedAccounts.
TAccounts& AcquireSharedAccounts(TDbDatabase& aDatabase, bool aIncludeAssetLiability)
{
    if (!gSharedAccounts) {
        // A list that fails half-way is freed and leaves no use counted.
        gSharedAccountsUses = 0;
        auto accounts = std::make_unique<TAccounts>(aDatabase);
        accounts->IncludeClosedAccounts = true;
        accounts->IncludeGSTControlAccounts = false;
        TAccountGroupsSet groups{agFinancial, agTrading, agOpenItemTrading};
        if (aIncludeAssetLiability)
            groups.Include(agAssetLiab);
        accounts->Execute(groups);
        gSharedAccounts = std::move(accounts);
    }
    ++gSharedAccountsUses;
    return *gSharedAccounts;
}

// With two pages open, the first release lowers the count from 2 to 1 and the list stays; the
// second frees it. References from AcquireSharedAccounts are invalid from then on.
void ReleaseSharedAccounts()
{
    if (gSharedAccountsUses > 1) {
        --gSharedAccountsUses;
        return;
    }
    gSharedAccounts.reset();
    gSharedAccountsUses = 0;
}

TfrmEAcctSelect::TfrmEAcctSelect(QWidget* parent, bool aIncludeAssetLiability,
                                 TDbDatabase* aDatabase)
    : TfrmPanelClient(parent)
    , FAccounts(&AcquireSharedAccounts(ExportFormsDatabase(aDatabase), aIncludeAssetLiability))
{
    setObjectName(QStringLiteral("frmEAcctSelect"));
    lboxAccts = new TMvCheckList(this);
    lboxAccts->setObjectName(QStringLiteral("lboxAccts"));
    lboxAccts->SetMultiSelect(true);
    lboxAccts->BoxClickOnly = true;
    lboxAccts->SetItemHeight(ScaleValue(18));
    lboxAccts->setFrameShape(QFrame::Box);

    pnlMainAcct = new QWidget(this);
    pnlMainAcct->setObjectName(QStringLiteral("pnlMainAcct"));
    btnSetMain =
        CreatePageButton(pnlMainAcct, "btnSetMain", QStringLiteral("Set Main Account"), QString());
    btnSetMain->setEnabled(false);
    auto* mainCaption = new QLabel(QStringLiteral("Main Account"), pnlMainAcct);
    lblMainAcct = new QLabel(pnlMainAcct);
    lblMainAcct->setObjectName(QStringLiteral("lblMainAcct"));
    auto* mainLayout = new QHBoxLayout(pnlMainAcct);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(btnSetMain);
    mainLayout->addWidget(mainCaption);
    mainLayout->addWidget(lblMainAcct, 1);

    pnlSelect = CreateSelectButtons(this, lboxAccts);
    pnlSelect->hide();
    pnlOkCancel = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pnlOkCancel->setObjectName(QStringLiteral("pnlOkCancel"));
    connect(static_cast<QDialogButtonBox*>(pnlOkCancel), &QDialogButtonBox::accepted, this,
            &QDialog::accept);
    connect(static_cast<QDialogButtonBox*>(pnlOkCancel), &QDialogButtonBox::rejected, this,
            &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlMainAcct);
    layout->addWidget(lboxAccts, 1);
    layout->addWidget(pnlSelect);
    layout->addWidget(pnlOkCancel);

    connect(lboxAccts, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { RowClicked(lboxAccts->row(item)); });
    // A current row that is not ticked is ignored, so the main account stays one of the exported
    // ones.
    connect(btnSetMain, &QPushButton::clicked, this, [this] {
        if (lboxAccts->currentRow() >= 0 && Selected(lboxAccts->currentRow())) {
            FMainAcctID = AcctID(lboxAccts->currentRow());
            ShowMainAccount();
        }
    });
    FillRows();
}

TfrmEAcctSelect::~TfrmEAcctSelect()
{
    ReleaseSharedAccounts();
}

// Clears and fills the check list and AcctIDs together, because row i of one must be the account
// at index i of the other.
void TfrmEAcctSelect::FillRows()
{
    lboxAccts->Clear();
    AcctIDs.clear();
    for (int i = 0; i < FAccounts->Count(); ++i) {
        const TOneAccount& account = FAccounts->Item(i);
        lboxAccts->AddItem(account.acctName);
        AcctIDs.push_back(account.acctID);
    }
}

void TfrmEAcctSelect::ExecuteInWizard()
{
    pnlMainAcct->hide();
    pnlOkCancel->hide();
    pnlSelect->show();
    FillRows();
    SetHint(lboxAccts, QStringLiteral("Select Accounts|Check the accounts whose transactions you "
                                      "wish to export"));
    // Comes after FillRows, which clears the rows and would take the ticks with them.
    lboxAccts->SelectAll(true);
}

// With accounts 3 "Cheque" and 7 "Savings" ticked, the selected list is "3;Cheque", "7;Savings"
// and the summary is "ACCOUNTS|Cheque", "Savings". Both are emptied first, so repeated calls do
// not add up.
bool TfrmEAcctSelect::HasSelection()
{
    FSelectedList.clear();
    FSummary.clear();
    for (int row = 0; row < Count(); ++row) {
        if (!Selected(row))
            continue;
        const QString name = AcctName(row);
        // The name is put in last, so that a percent sign and digit inside it are not taken for a
        // place marker.
        FSelectedList << QStringLiteral("%1;%2").arg(AcctID(row)).arg(name);
        FSummary << (FSummary.isEmpty() ? QStringLiteral("ACCOUNTS|") + name : name);
    }
    // Books without an account have nothing to tick: telling the user to tick one would mislead.
    FInvalid = Count() == 0
                   ? QStringLiteral("No Accounts to Export\rThis set of books holds no accounts "
                                    "or transactions to export")
                   : QStringLiteral("No Selected Accounts\rYou must have at least one selected "
                                    "account before continuing");
    return !FSelectedList.isEmpty();
}

int TfrmEAcctSelect::Count() const
{
    return int(AcctIDs.size());
}

int16_t TfrmEAcctSelect::AcctID(int aRow) const
{
    // A negative row turns into a huge index, so at() raises std::out_of_range for it just as for
    // a row past the end.
    return AcctIDs.at(size_t(aRow));
}

QString TfrmEAcctSelect::AcctName(int aRow) const
{
    return FAccounts->AccountNameForID(AcctID(aRow));
}

bool TfrmEAcctSelect::Selected(int aRow) const
{
    return lboxAccts->Checked(aRow);
}

void TfrmEAcctSelect::Select(int aRow)
{
    lboxAccts->SetChecked(aRow, true);
}

void TfrmEAcctSelect::SelectByID(int16_t aId)
{
    for (int row = 0; row < Count(); ++row)
        if (AcctID(row) == aId) {
            Select(row);
            return;
        }
}

// Keeps the main account among the ticked ones. The first tick makes account 3 the main one;
// ticking 7 leaves it so; unticking 3 passes the role to 7, the first row still ticked; unticking
// 7 sets it to 0, meaning none.
void TfrmEAcctSelect::RowClicked(int aRow)
{
    // isHidden tells whether the band itself was hidden, as ExecuteInWizard does, and not whether
    // the page is on screen yet.
    if (aRow < 0 || !FAllowMainAcctSelect || pnlMainAcct->isHidden())
        return;
    if (Selected(aRow)) {
        btnSetMain->setEnabled(true);
        if (FMainAcctID == 0)
            FMainAcctID = AcctID(aRow);
    } else {
        btnSetMain->setEnabled(false);
        if (FMainAcctID == AcctID(aRow)) {
            FMainAcctID = 0;
            for (int row = 0; row < Count(); ++row)
                if (Selected(row)) {
                    FMainAcctID = AcctID(row);
                    break;
                }
        }
    }
    ShowMainAccount();
}

void TfrmEAcctSelect::ShowMainAccount()
{
    lblMainAcct->setText(FMainAcctID == 0 ? QString() : FAccounts->AccountNameForID(FMainAcctID));
}
