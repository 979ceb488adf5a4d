/*
 * Runs the page on which the months to export are ticked. Execute merges the periods of the
 * selected accounts into one range and lists a row for each month in it; HasSelection later turns
 * the ticked rows into the lists, summary and dates the getters return. Both write FDateLow and
 * FDateHigh: after Execute they hold the whole range, and after HasSelection with a ticked row
 * they hold the ticked part.
 */
#include "export/forms/EDateF.h"

#include "accounting/PAccLstP.h"
#include "core/base/MvDate.h"
#include "datasets/Qv.Globals.h"
#include "export/forms/EAcctSelectF.h"
#include "export/forms/EPageSupport.h"
#include "ui/controls/MvChecklist.h"
#include "ui/forms/MvMsgBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfrmDate::TfrmDate(QWidget* parent, TDbDatabase* aDatabase)
    : TfrmPanelClient(parent)
    , FDb(ExportFormsDatabase(aDatabase))
{
    setObjectName(QStringLiteral("frmDate"));
    auto* periodLabel = new QLabel(QStringLiteral("Period:"), this);
    showPeriod = new QLabel(this);
    showPeriod->setObjectName(QStringLiteral("showPeriod"));
    SetHint(showPeriod, QStringLiteral("Period Selected|The date range available to you"));
    lboxDate = new TMvCheckList(this);
    lboxDate->setObjectName(QStringLiteral("lboxDate"));
    lboxDate->SetMultiSelect(true);
    lboxDate->SetItemHeight(ScaleValue(18));
    SetHint(lboxDate, QStringLiteral("Select dates to export|Select which months you wish to "
                                     "include in the export"));
    auto* period = new QHBoxLayout;
    period->addWidget(periodLabel);
    period->addWidget(showPeriod, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(period);
    layout->addWidget(lboxDate, 1);
    layout->addWidget(CreateSelectButtons(this, lboxDate));
}

// Gives back the use taken in Execute, and only if one was taken, so that acquiring and releasing
// stay paired.
TfrmDate::~TfrmDate()
{
    if (FAccounts)
        ReleaseSharedAccounts();
}

void TfrmDate::Execute(TfrmEAcctSelect& aAccountPage)
{
    // The account page made the shared list; this page holds a use of it while it lives.
    if (!FAccounts)
        FAccounts = &AcquireSharedAccounts(FDb, false);
    // Reset on each run, so the first usable account sets both ends afresh instead of widening the
    // range of an earlier run.
    FRangeSet = false;
    for (int row = 0; row < aAccountPage.Count(); ++row) {
        if (!aAccountPage.Selected(row))
            continue;
        FAccounts->ChangeToID(aAccountPage.AcctID(row));
        const TOneAccount* account = FAccounts->Current();
        // An account that is not found or has no start period adds nothing to the range.
        if (!account || account->acctStartPer.Value() <= 0)
            continue;
        const TDateTime start = account->acctStartPer;
        const TDateTime end = LastDayOfMonth(account->acctCurrentPer);
        // Later accounts can only widen the range: July to September joined with May to August
        // gives 1 May to 30 September.
        if (!FRangeSet) {
            FDateLow = start;
            FDateHigh = end;
            FRangeSet = true;
            continue;
        }
        if (start < FDateLow)
            FDateLow = start;
        if (end > FDateHigh)
            FDateHigh = end;
    }
    if (!FRangeSet) {
        WarningMsg(QStringLiteral("Date Range not found!\rIt is possible that the accounts you "
                                  "selected do not have any transactions"));
        return;
    }
    showPeriod->setText(DateRangeText(false, FDateLow, FDateHigh));
    lboxDate->Clear();
    // The range ends on the last day of a month, so that month gets its row too: 1 July to 30
    // September lists three rows.
    for (TDateTime month = FDateLow; month <= FDateHigh; month = month.IncMonth()) {
        QString text;
        MonthYearText(false, month, text);
        const int row = lboxDate->AddItem(text);
        // The row carries its date as a number, so HasSelection need not parse the displayed text.
        lboxDate->item(row)->setData(Qt::UserRole, month.Value());
    }
    // Up to 12 months start fully ticked; with 13 or more only the last one is ticked, and the
    // list is scrolled to it.
    if (lboxDate->count() <= 12)
        lboxDate->SelectAll(true);
    if (lboxDate->count() > 0) {
        const int last = lboxDate->count() - 1;
        lboxDate->SetChecked(last, true);
        lboxDate->scrollToItem(lboxDate->item(last), QAbstractItemView::PositionAtTop);
    }
}

// Rows run from the earliest month to the latest, so the first ticked row sets the low date and
// each further one moves the high date. Ticking July and September gives 1 July to 30 September,
// although August is absent from the lists.
bool TfrmDate::HasSelection()
{
    FSelectedDateList.clear();
    FSelectedList.clear();
    FSummary.clear();
    for (int row = 0; row < lboxDate->count(); ++row) {
        if (!lboxDate->Checked(row))
            continue;
        const TDateTime month(lboxDate->item(row)->data(Qt::UserRole).toDouble());
        const QString text = lboxDate->item(row)->text();
        FSelectedDateList << text;
        // Writers select by the month a transaction is assigned to: its first day.
        FSelectedList.push_back(FirstDayOfMonth(month));
        FSummary << (FSummary.isEmpty() ? QStringLiteral("DATES|") + text : text);
        if (FSelectedList.size() == 1)
            FDateLow = month;
        FDateHigh = LastDayOfMonth(month);
    }
    // Set whatever the result; it has meaning only when the method returns false.
    FInvalid = QStringLiteral("No Selected Periods\rYou must have at least one selected period "
                              "before continuing");
    return !FSelectedList.empty();
}
