/*
 * Lets the user pick the month in which an account or sub-account starts and writes that start
 * through Period. The list model derives its months from an earliest month and a count, which
 * ResetMonths sets again when the earliest month or today changes. Showing the dialog runs
 * Activate, which reads the stored start by account type and selects its month, so the account
 * properties must be set before that. Clicks and keyboard moves update FirstPeriod; Accept checks
 * it, compares it with FExistingPeriod and writes where the two differ.
 */
#include "accounting/trading/forms/PAccountStartH.h"

#include "accounting/trading/forms/PStartPeriodH.h"

#include "accounting/PDataAccessD.h"
#include "core/base/MvExcept.h"
#include "core/log/Qv.ExceptionHandlers.h"
#include "datasets/Qv.Globals.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool IsAgedTrading(TAccountType aType)
{
    return aType == atCreditSale || aType == atCreditPurchase;
}

bool IsOpenItem(TAccountType aType)
{
    return aType == atOpenItemCreditSale || aType == atOpenItemCreditPurchase;
}

bool IsAssetLiab(TAccountType aType)
{
    return aType == atAsset || aType == atLiability;
}

bool IsPhysical(TAccountType aType)
{
    return aType == atCommodity || aType == atLivestock;
}

// Numbers months without a gap at the turn of the year, so that a difference is a count of months:
// December 2023 is 24287 and January 2024 is 24288. The day of the month has no influence.
int MonthIndex(TDateTime aDate)
{
    const QDate date = aDate.ToDate();
    return date.year() * 12 + date.month() - 1;
}

TDateTime FirstOfMonth(TDateTime aDate)
{
    const QDate date = aDate.ToDate();
    return TDateTime::EncodeDate(date.year(), date.month(), 1);
}

} // namespace

// The months from the earliest allowed one; odd years stand out, except the chosen month.
class TAccountStartMonths : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // The begin and end calls make attached views drop their indexes and read the rows again, so
    // the fields may change only between them.
    void Reset(TDateTime aEarliest, int aCount, bool aSystemStart)
    {
        beginResetModel();
        FEarliest = aEarliest;
        FCount = aCount;
        FSystemStart = aSystemStart;
        endResetModel();
    }
    // Sends no change signal; the caller has to repaint the view for the row colours to follow.
    void SetSelected(int aRow) { FSelected = aRow; }
    // Rows are not stored: a row number is the count of months after the earliest one, the same
    // number that MonthsFromEarliest returns.
    TDateTime Month(int aRow) const { return FEarliest.IncMonth(aRow); }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : FCount; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const TDateTime month = Month(index.row());
        // The chosen row counts as not odd, so it gets no colours of its own and the view's
        // defaults apply.
        const bool oddYear = month.ToDate().year() % 2 != 0 && index.row() != FSelected;
        switch (role) {
        case Qt::DisplayRole: {
            QString text;
            MonthYearText(true, month, text);
            if (index.row() == 0 && FSystemStart)
                text += QStringLiteral(" - System Start");
            return text;
        }
        case Qt::ForegroundRole:
            return oddYear ? QVariant(QColor(0x00, 0x00, 0x80)) : QVariant();
        case Qt::BackgroundRole:
            return oddYear ? QVariant(QColor(0xFF, 0xFB, 0xF0)) : QVariant();
        default:
            return QVariant();
        }
    }

private:
    TDateTime FEarliest;
    int FCount = 0;
    int FSelected = -1;
    bool FSystemStart = false;
};

TfrmAccountStart::TfrmAccountStart(QWidget* parent)
    : TfrmMvStayOnTop(parent)
    , FToday(QDate::currentDate())
{
    setObjectName(QStringLiteral("frmAccountStart"));
    setWindowTitle(QStringLiteral("Set First Period for the Account"));
    auto* layout = new QVBoxLayout(this);
    showAccount = new QLabel(this);
    showAccount->setObjectName(QStringLiteral("showAccount"));
    layout->addWidget(showAccount);
    lboxPeriods = new QListView(this);
    lboxPeriods->setObjectName(QStringLiteral("lboxPeriods"));
    lboxPeriods->setSelectionMode(QAbstractItemView::SingleSelection);
    FMonths = new TAccountStartMonths(this);
    lboxPeriods->setModel(FMonths);
    layout->addWidget(lboxPeriods, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        try {
            // Accept may throw when a write fails. Exceptions must not pass through Qt's signal
            // delivery, so they are reported here and the dialog stays open.
            Accept();
        } catch (const std::exception& e) {
            TQvExceptionHandlers::HandleException(e);
        }
    });
    // Needed besides currentChanged, which is silent when the user clicks the row that is already
    // current. Without a stored start, Activate makes row 0 current but leaves FirstPeriod at 0,
    // and this click is what then chooses that month.
    connect(lboxPeriods, &QListView::clicked, this,
            [this](const QModelIndex& aIndex) { FirstPeriod = FMonths->Month(aIndex.row()); });
    // Connected after setModel, because setting a model gives the view a new selection model. This
    // handler also covers moves by keyboard.
    connect(lboxPeriods->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& aCurrent) {
                if (!aCurrent.isValid())
                    return;
                FMonths->SetSelected(aCurrent.row());
                FirstPeriod = FMonths->Month(aCurrent.row());
                lboxPeriods->viewport()->update();
            });

    // Works on the same database object as the account table. The table is opened before the start
    // period is read, and it stays open until the destructor closes it.
    Period = TPeriodTrad_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite,
                                              gQvDataAccess->Acct().DB_Table().Database());
    Period->TableOpen();
    Period->ReadStartPeriod();
    FEarliestAllowed = Period->SystemStart();
    ResetMonths();
}

TfrmAccountStart::~TfrmAccountStart()
{
    Period->TableClose();
}

void TfrmAccountStart::SetToday(const QDate& aValue)
{
    FToday = aValue;
    ResetMonths();
}

void TfrmAccountStart::SetEarliestPeriodAllowed(TDateTime aValue)
{
    if (aValue.Value() == FEarliestAllowed.Value() || aValue < Period->SystemStart())
        return;
    FEarliestAllowed = aValue;
    ResetMonths();
}

void TfrmAccountStart::ResetMonths()
{
    // With no earliest month there is nothing to count from, so the list is left empty.
    if (FEarliestAllowed.Value() == 0) {
        FMonths->Reset(FEarliestAllowed, 0, false);
        return;
    }
    const int toToday = MonthIndex(TDateTime::FromDate(FToday)) - MonthIndex(FEarliestAllowed);
    // The 121 covers the current month and ten years after it. From January 2020 with today in
    // March 2024, toToday is 50 and the 171 rows end at March 2034. An earliest month in the
    // future counts as 0 and still gets 121 rows.
    FMonths->Reset(FirstOfMonth(FEarliestAllowed), std::max(0, toToday) + 121,
                   FirstOfMonth(FEarliestAllowed) == FirstOfMonth(Period->SystemStart()));
}

int TfrmAccountStart::MonthsFromEarliest(TDateTime aPeriod) const
{
    // Negative for a month before the earliest allowed one; Accept and Activate both test for
    // that.
    return MonthIndex(aPeriod) - MonthIndex(FEarliestAllowed);
}

QString TfrmAccountStart::MonthText(TDateTime aPeriod) const
{
    QString text;
    MonthYearText(true, aPeriod, text);
    return text;
}

void TfrmAccountStart::showEvent(QShowEvent* event)
{
    TfrmMvStayOnTop::showEvent(event);
    Activate();
}

void TfrmAccountStart::Activate()
{
    showAccount->setText(FSubAccountID != 0 ? FAccountName + QStringLiteral(" - ") + FSubAccountName
                                            : FAccountName);
    TAccountState state = asUnknown;
    double balance = 0;
    TDateTime start;
    // The type decides which start record is read. State, balance, interval and unit value are
    // there to satisfy the calls; the dialog uses nothing but the start.
    if (IsAgedTrading(FAccountType) || IsOpenItem(FAccountType)) {
        Period->ReadSubAccountStart(FAccountID, FSubAccountID, start, state, balance);
    } else if (IsAssetLiab(FAccountType)) {
        Period->AssetLiab_ReadAccountStart(FAccountID, FSubAccountID, start, state, balance);
    } else if (IsPhysical(FAccountType)) {
        double unitValue = 0;
        Period->Physical_ReadAccountStart(FAccountID, FSubAccountID, start, state, balance,
                                          unitValue);
    } else {
        TAccountInterval interval = 0;
        Period->ReadAccountStart(FAccountID, start, interval, state, balance);
    }
    FirstPeriod = start;
    FExistingPeriod = FirstPeriod;
    // Without a stored start the first row is made current. A start outside the list selects
    // nothing.
    const int row = FirstPeriod.Value() == 0 ? 0 : MonthsFromEarliest(FirstPeriod);
    if (row >= 0 && row < FMonths->rowCount(QModelIndex())) {
        lboxPeriods->setCurrentIndex(FMonths->index(row));
        // Keeps four earlier months in view above the chosen one: for row 10, row 6 goes to the
        // top.
        if (row > 4)
            lboxPeriods->scrollTo(FMonths->index(row - 4), QAbstractItemView::PositionAtTop);
    }
    // Selecting the row has run the currentChanged handler, which put that row's month into
    // FirstPeriod. Restoring the stored value keeps 0 when there was no start, so OK still asks
    // for a choice, and keeps an untouched start equal to FExistingPeriod, so nothing is written.
    FirstPeriod = start;
}

void TfrmAccountStart::Accept()
{
    if (FirstPeriod.Value() == 0) {
        InfoMsg(QStringLiteral("Please select the first period"));
        return;
    }
    // Compares whole months, so a day earlier in the earliest allowed month still passes.
    if (MonthsFromEarliest(FirstPeriod) < 0) {
        ErrorMsg(QStringLiteral("%1 is before the earliest allowed period of %2")
                     .arg(MonthText(FirstPeriod), MonthText(FEarliestAllowed)));
        return;
    }
    if (FirstPeriod.Value() != FExistingPeriod.Value()) {
        TBusyScope busy;
        if (IsAgedTrading(FAccountType)) {
            // Checked before the write, so an aged trading account never gets a start without
            // terms; the exception also skips the closing accept().
            if (FTradingTerms == tttNone)
                throw EQvException(QStringLiteral("TfrmAccountStart - Trading terms not set"));
            Period->Trading_WriteAccountStart(FAccountID, FSubAccountID, FAccountType, FirstPeriod,
                                              FTradingTerms, 0, 0, 0, 0);
        } else if (IsAssetLiab(FAccountType)) {
            Period->AssetLiab_WriteAccountStart(FAccountID, FSubAccountID, FirstPeriod, 0);
        } else if (IsPhysical(FAccountType)) {
            // Open item accounts match no branch: nothing is written for them, and the month is
            // just available through PeriodSelected.
            Period->Physical_WriteAccountStart(FAccountID, FSubAccountID, FirstPeriod, 0, 0);
        } else if (!IsOpenItem(FAccountType)) {
            Period->WriteAccountStart(FAccountID, FirstPeriod, 0, 0, 0);
        }
    }
    // The QDialog method, not this class's Accept. It is reached after a successful write or when
    // no write was needed.
    accept();
}
