#pragma once

// The period page: the months to export, from the earliest start of the ticked accounts to the
// last month of their latest current period. Transactions are chosen by the period they are
// assigned to.

#include "core/base/MvDateTime.h"
#include "ui/forms/MvPnlFrm.h"

#include <QStringList>

#include <vector>

class QLabel;
class TAccounts;
class TDbDatabase;
class TMvCheckList;
class TfrmEAcctSelect;

class TfrmDate : public TfrmPanelClient
{
    Q_OBJECT
public:
    // Reads the dataset on aDatabase; the open session's when null.
    explicit TfrmDate(QWidget* parent = nullptr, TDbDatabase* aDatabase = nullptr);
    ~TfrmDate() override;

    // Lists the months of the range of the account page's ticked accounts.
    void Execute(TfrmEAcctSelect& aAccountPage);
    // At least one month ticked; rebuilds Summary, the selected lists and dates whatever the
    // answer.
    bool HasSelection();

    bool RangeSet() const { return FRangeSet; }
    // After HasSelection: the first ticked month and the last day of the last ticked month.
    TDateTime DateLow() const { return FDateLow; }
    TDateTime DateHigh() const { return FDateHigh; }
    // The texts of the ticked months.
    const QStringList& SelectedDateList() const { return FSelectedDateList; }
    // The first days of the ticked months.
    const std::vector<TDateTime>& SelectedList() const { return FSelectedList; }
    // "DATES|" and the first ticked month's text, then every further one's text.
    const QStringList& Summary() const { return FSummary; }
    QString Invalid() const { return FInvalid; }
    TMvCheckList* List() const { return lboxDate; }

private:
    TDbDatabase& FDb;
    TAccounts* FAccounts = nullptr;
    bool FRangeSet = false;
    TDateTime FDateLow;
    TDateTime FDateHigh;
    QStringList FSelectedDateList;
    std::vector<TDateTime> FSelectedList;
    QStringList FSummary;
    QString FInvalid;
    TMvCheckList* lboxDate;
    QLabel* showPeriod;
};
