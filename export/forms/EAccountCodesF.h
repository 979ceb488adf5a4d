#pragma once

// The account codes page: the package's code of each exported bank account and, for the types
// that need them, of the GST accounts; checked against the type's mask and kept in the
// dataset's table AccMap.

#include "export/EAccCodeD.h"
#include "export/EAccountValidation.h"
#include "export/EExportTypes.h"
#include "ui/forms/MvPnlFrm.h"

#include <QStringList>

class QLabel;
class QPushButton;
class QTableWidget;
class TDbDatabase;

class TfrmAccountCodes : public TfrmPanelClient
{
    Q_OBJECT
public:
    // Reads and writes the dataset on aDatabase; the open session's when null.
    explicit TfrmAccountCodes(QWidget* parent = nullptr, TDbDatabase* aDatabase = nullptr);
    ~TfrmAccountCodes() override;

    void SetExportType(TExportType aType);
    TExportType ExportType() const { return FExportType; }
    // The export type with the GST rows its writer needs: the adjustment account, preset to
    // "894", for the types that post GST adjustments; the paid and collected accounts, without
    // presets, for the CSV types that name them; no GST rows for the others.
    void PrepareForExportType(TExportType aType);

    void SetShowGSTAdjustmentAccount(bool aValue) { FShowGSTAdjustmentAccount = aValue; }
    void SetShowGSTPaidCollectedAccounts(bool aValue) { FShowGSTPaidCollectedAccounts = aValue; }
    bool ShowGSTAdjustmentAccount() const { return FShowGSTAdjustmentAccount; }
    bool ShowGSTPaidCollectedAccounts() const { return FShowGSTPaidCollectedAccounts; }
    // Presets that take the place of the saved codes; blank means the saved code.
    void SetGSTAdjustmentAccount(const QString& aValue) { FGSTAdjustmentAccount = aValue; }
    void SetGSTPaidAccount(const QString& aValue) { FGSTPaidAccount = aValue; }
    void SetGSTCollectedAccount(const QString& aValue) { FGSTCollectedAccount = aValue; }

    // Fills the rows from the account page's lines "id;name" and the saved codes.
    void Execute(const QStringList& aSelectedAccounts);
    // Every row's code fits the mask; rebuilds CodeList whatever the answer.
    bool Validate();
    // Replaces the saved codes by the page's.
    void SaveCodes();

    QString GetGSTAdjustmentAccount() const;
    QString GetGSTPaidAccount() const;
    QString GetGSTCollectedAccount() const;
    // One line per row: "id;code:name".
    const QStringList& CodeList() const { return FCodeList; }
    QString Invalid() const { return FInvalid; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildCodeList();
    bool CheckRow(int aRow);
    bool CheckCode(const QString& aCode);
    QString CodeOfRow(const QString& aName) const;
    void AddRow(const QString& aId, const QString& aName, const QString& aCode);
    void ValidateClick();

    TDbDatabase& FDb;
    TEAccCodeD FAccCodes;
    TAccountValidation Validation;
    TExportType FExportType = etSol6;
    bool FShowGSTAdjustmentAccount = false;
    bool FShowGSTPaidCollectedAccounts = false;
    QString FGSTAdjustmentAccount;
    QString FGSTPaidAccount;
    QString FGSTCollectedAccount;
    QStringList FCodeList;
    QString FInvalid;

    QTableWidget* grdAccountCodes;
    QLabel* lblExportFormat;
    QPushButton* btnValidate;
    QWidget* pnlHelp;
};
