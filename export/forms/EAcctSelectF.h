#pragma once

// The account selection page: the dataset's bank and similar accounts, ticked for export. The
// account list is shared with the period page through one counted instance per process.

#include "ui/forms/MvPnlFrm.h"

#include <QStringList>

#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;
class TAccounts;
class TDbDatabase;
class TMvCheckList;

// The process-wide account list: made and loaded by the first acquirer (closed accounts
// included, GST control accounts left out; financial, trading and open-item trading accounts,
// and asset and liability accounts when that acquirer asked for them), freed by the last
// release. Later acquirers' flags are ignored while the list exists.
TAccounts& AcquireSharedAccounts(TDbDatabase& aDatabase, bool aIncludeAssetLiability);
void ReleaseSharedAccounts();

class TfrmEAcctSelect : public TfrmPanelClient
{
    Q_OBJECT
public:
    // Reads the dataset on aDatabase; the open session's when null.
    TfrmEAcctSelect(QWidget* parent, bool aIncludeAssetLiability, TDbDatabase* aDatabase = nullptr);
    ~TfrmEAcctSelect() override;

    // The wizard's look: no main-account or OK/Cancel band; every account ticked.
    void ExecuteInWizard();
    // At least one account ticked; rebuilds Summary and SelectedList whatever the answer.
    bool HasSelection();

    // Lines "id;name" of the ticked accounts, in list order.
    const QStringList& SelectedList() const { return FSelectedList; }
    // "ACCOUNTS|" and the first ticked account's name, then every further one's name.
    const QStringList& Summary() const { return FSummary; }
    QString Invalid() const { return FInvalid; }
    TAccounts& Accounts() const { return *FAccounts; }

    int Count() const;
    int16_t AcctID(int aRow) const;
    QString AcctName(int aRow) const;
    bool Selected(int aRow) const;
    void Select(int aRow);
    void SelectByID(int16_t aId);
    int16_t MainAcctID() const { return FMainAcctID; }
    bool AllowMainAcctSelect() const { return FAllowMainAcctSelect; }
    void SetAllowMainAcctSelect(bool aValue) { FAllowMainAcctSelect = aValue; }
    TMvCheckList* List() const { return lboxAccts; }

private:
    void FillRows();
    void RowClicked(int aRow);
    void ShowMainAccount();

    TAccounts* FAccounts;
    std::vector<int16_t> AcctIDs;
    QStringList FSelectedList;
    QStringList FSummary;
    QString FInvalid;
    int16_t FMainAcctID = 0;
    bool FAllowMainAcctSelect = true;

    TMvCheckList* lboxAccts;
    QWidget* pnlMainAcct;
    QPushButton* btnSetMain;
    QLabel* lblMainAcct;
    QWidget* pnlSelect;
    QWidget* pnlOkCancel;
};
