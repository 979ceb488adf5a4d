#pragma once

// "Activity Setup": the catalogue of named activities the activity forms offer for each type,
// with their default machinery and labour costs per hectare (each backed by a cost template
// the two cost dialogs edit), the yield types of a harvesting activity and the income and
// expense defaults of a general one. An activity in the history cannot be deleted; a renamed
// one is renamed in the history too. Every change of an activity, its templates and yield
// types is saved or cancelled together.

#include "crops/forms/setup/CropSetupBaseH.h"

#include "platform/db/DbTable.h"

#include <QHash>

#include <functional>

class QCheckBox;
class QDialog;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class TDbTransaction;
class TMvDBCurrencyEdit;
class TMvDBGrid;
class TMvDBLookupCombo;
class TMvTreeNode;
class TMvTreeView;

// The activity types the catalogue keeps, and those it treats apart.
inline constexpr int HarvestingActivityTypeID = 10;
inline constexpr int GeneralActivityTypeID = 3;

class TfrmCropActivitySetup;

// The set-up form the cost dialogs work on while it is open; cleared when it goes.
extern TfrmCropActivitySetup* frmCropActivitySetup;

class TfrmCropActivitySetup : public TfrmCropSetupBase
{
    Q_OBJECT
public:
    TfrmCropActivitySetup(QWidget* aOwner, const std::shared_ptr<IUacPermission>& aPermission,
                          TMainDatabaseFactory aSetupDatabase);
    ~TfrmCropActivitySetup() override;

    // The cost dialogs as the form runs them; a test answers them without a modal loop.
    using TDialogRunner = std::function<int(QDialog& aDialog)>;
    void SetDialogRunner(TDialogRunner aRunner) { fDialogRunner = std::move(aRunner); }

    // The activity's template rows go.
    void ClearLabourCostDetails();
    void ClearMachineryCostDetails();
    // The sum of the cost per hectare over the activity's machinery template.
    double GetMachineryCost();
    // The activity being shown, added or edited; 0 for none.
    int32_t ActivityID() const;
    // The dataset's hour, the labour template's default rate unit; 0 when it has none.
    int32_t HourUnitID() const { return fHourUnitID; }
    // Puts the activity into edit mode, in the edit's transaction.
    void EditActivity();
    // The set-up's connection, on which the cost dialogs work inside the edit's transaction.
    TMvDataBase& Database() const { return SetupDatabase(); }

    void btnMacCostDetailsClick();
    void btnLabourDetailsClick();
    void cmbActivityTypeCloseUp();
    // The yield type being edited is written; its checks may refuse it.
    bool PostYieldType();

    QLabel* txtHeader = nullptr;
    TMvTreeView* tvActivity = nullptr;
    QCheckBox* chkFilterActive = nullptr;
    QCheckBox* chkFilterInactive = nullptr;
    TMvDBLookupCombo* cmbActivityType = nullptr;
    QLineEdit* dbedtActivityName = nullptr;
    QCheckBox* chkActive = nullptr;
    QPlainTextEdit* dbmemNotes = nullptr;
    QGroupBox* grpOperatingCost = nullptr;
    TMvDBCurrencyEdit* dbedtMachineryCost = nullptr;
    QPushButton* btnMacCostDetails = nullptr;
    TMvDBCurrencyEdit* dbedtLabourCost = nullptr;
    QPushButton* btnLabourDetails = nullptr;
    QGroupBox* grpIncZuz = nullptr;
    QCheckBox* chkExpense = nullptr;
    TMvDBCurrencyEdit* dbedtZuzTotal = nullptr;
    TMvDBCurrencyEdit* dbedtZuzPH = nullptr;
    QCheckBox* chkIncome = nullptr;
    TMvDBCurrencyEdit* dbedtIncTotal = nullptr;
    TMvDBCurrencyEdit* dbedtIncPH = nullptr;
    QWidget* pnlYieldType = nullptr;
    TMvDBGrid* grdYieldType = nullptr;
    QLineEdit* dbedtProduceName = nullptr;
    TMvDBLookupCombo* cmbHarvestUnit = nullptr;
    QCheckBox* chkPrimary = nullptr;

    TDbTable tblTrvActivityTypes;
    TDbTable tblTrvActivities;
    TDbTable tblActivities;
    TMvDataSource dsActivities;
    TDbTable ltActivityTypes;
    TMvDataSource dsltActivityTypes;
    TDbTable tblMachineCosts;
    TMvDataSource dsMachineryCost;
    TDbTable tblLabourCosts;
    TMvDataSource dsLabourCosts;
    TDbTable ltMachines;
    TMvDataSource dsltMachines;
    TDbTable tblMeasUnit;
    TMvDataSource dsMeasUnit;
    TDbTable tblYieldType;
    TMvDataSource dsYieldType;

protected:
    void NewRecord() override;
    void EditRecord() override;
    bool DeleteRecord() override;
    void PrintList() override;
    void RefreshData() override {}
    bool ValidateRecord() override;
    bool SaveRecord() override;
    void CancelRecord() override;
    void SetReadOnly(bool aReadOnly) override;
    bool HasRecords() override;
    void actEditExecute(bool aByUser) override;
    void actPrintExecute() override;

private:
    void BuildList();
    void BuildDetails();
    void LoadActivityTree();
    // Makes the node current and shows what it stands for.
    void SelectNode(TMvTreeNode* aNode);
    QString UnitDescription(const QVariant& aUnitID) const;
    QString ActiveFilterText() const;
    void ApplyActiveFilter();
    void RestoreTreeSelection();
    void SelectCurrentActivityNode();
    void tvActivityChange(TMvTreeNode* aNode);
    void SetActivityDetailsEnabled(bool aEnabled);
    void ClearActivityEditors();
    bool ActivityNameExists();
    void DeleteActivityDetails(int32_t aActivityID);
    int CountPrimaryYieldTypes();
    void UpdateIncZuzEditorsFromTicks(bool aExpense, bool aIncome);
    void UpdateIncZuzEditorStates();
    void IncZuzEditorChanged(TMvDBCurrencyEdit* aChanged, TMvDBCurrencyEdit* aOther);
    void ShowTypeDetails(int32_t aActivityTypeID);
    // The templates and yield types keep to the activity.
    void LinkDetails();
    int32_t ActivityTypeID() const;
    void StartTransaction();
    int RunDialog(QDialog& aDialog);

    bool fActivityChanged = false;
    QString fTypesFilterStr;
    int LastSelectedNodeIndex = -1;
    int32_t CurrentActivityID = 0;
    bool NewActivityStarted = false;
    bool fDetailsEnabled = false;
    bool fLoadingTree = false;
    QHash<int32_t, QString> fUnitDescriptions;
    int32_t fHourUnitID = 0;
    std::unique_ptr<TDbTransaction> fTransaction;
    TDialogRunner fDialogRunner;
};
