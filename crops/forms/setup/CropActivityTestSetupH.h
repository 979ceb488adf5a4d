#pragma once

// "Tests Setup": the test templates (activities of the type Tests) with their cost and their
// measurements, each taken from the master test list with its unit and acceptable limits, and
// the master list itself. A test used in the activity history cannot be deleted; a test's
// measurements go with it.

#include "crops/forms/setup/CropSetupBaseH.h"

#include "platform/db/DbTable.h"

#include <functional>
#include <memory>

class QDialog;
class QGroupBox;
class QLineEdit;
class QToolButton;
class TDbTransaction;
class TMvDBCurrencyEdit;
class TMvDBGrid;

// The activity type of the tests.
inline constexpr int TestsActivityTypeID = 50;

class TfrmCropActivityTestSetup : public TfrmCropSetupBase
{
    Q_OBJECT
public:
    TfrmCropActivityTestSetup(QWidget* aOwner, const std::shared_ptr<IUacPermission>& aPermission,
                              TMainDatabaseFactory aSetupDatabase);
    ~TfrmCropActivityTestSetup() override;

    // The master-list dialog as the form runs it; a test answers it without a modal loop.
    using TDialogRunner = std::function<int(QDialog& aDialog)>;
    void SetDialogRunner(TDialogRunner aRunner) { fDialogRunner = std::move(aRunner); }

    void btnAddToTestClick();
    void btnTestListDeleteClick();
    void btnMasterListInsertClick();
    void dbgrdMasterListDblClick();
    void btnMasterListDeleteClick();
    // A test being inserted is posted and opened again for editing.
    void SaveParentRecord();

    QLabel* txtTestTreeHeading = nullptr;
    TMvDBGrid* dbtvSelected = nullptr;
    QWidget* pnlRightExceptToolbar = nullptr;
    QWidget* pnlTestName = nullptr;
    QLineEdit* edtName = nullptr;
    TMvDBCurrencyEdit* edtCost = nullptr;
    QGroupBox* grpTestList = nullptr;
    QPushButton* btnTestListDelete = nullptr;
    TMvDBGrid* dbgrdTestList = nullptr;
    QToolButton* btnAddToTest = nullptr;
    QToolButton* btnAddToMaster = nullptr;
    QGroupBox* grpMasterList = nullptr;
    QPushButton* btnMasterListInsert = nullptr;
    QPushButton* btnMasterListDelete = nullptr;
    TMvDBGrid* dbgrdMasterList = nullptr;

    TDbTable tblActivities;
    TMvDataSource dsActivities;
    TDbTable tblTestList;
    TMvDataSource dsTestList;
    TDbTable tblMasterList;
    TMvDataSource dsMasterList;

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
    void actPrintExecute() override;

private:
    void BuildDetails();
    void ShowTest();
    // The measurement list keeps to the selected test.
    void LinkTestList();
    int32_t CurrentActivityID() const;
    bool TestListHas(int32_t aTestMasterListID);
    void EditMasterEntry(bool aNew);
    void DataSourceStateChange();
    void StartTransaction();

    std::unique_ptr<TDbTransaction> fTransaction;
    TDialogRunner fDialogRunner;
    bool fMasterDoubleClickBound = false;
};
