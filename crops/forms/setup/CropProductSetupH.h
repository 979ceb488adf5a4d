#pragma once

// "Product Setup": the farm's purchased inputs with their type and status, and their link to
// the national chemical register. A product in use cannot be deleted, nor one that a
// recommendation or a feed mix still names.

#include "crops/forms/setup/CropSetupBaseH.h"
#include "crops/setup/CropProductApvmaLinkP.h"

#include "platform/db/DbTable.h"

class IQvActiveModuleProvider;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class TDbTransaction;
class TMvDBGrid;

// The livestock set-up's access item, which also grants editing products.
inline constexpr int LivestockSetupAccessItem = 5;

struct TCropProductSetupServices
{
    std::shared_ptr<IUacPermission> Permission;
    std::shared_ptr<IQvActiveModuleProvider> ActiveModule;
    TMainDatabaseFactory SetupDatabase;
    std::shared_ptr<IApvmaService> ApvmaService;
    // None: no register link is offered.
    std::shared_ptr<IApvmaApi> ApvmaApi;
    std::shared_ptr<TApvmaUnitsService> ApvmaUnits;
};

class TfrmCropProductSetup : public TfrmCropSetupBase
{
    Q_OBJECT
public:
    TfrmCropProductSetup(QWidget* aOwner, const TCropProductSetupServices& aServices);
    ~TfrmCropProductSetup() override;

    // The register search as the form opens it; a test answers it without a modal loop.
    using TSearchRunner = std::function<int(QDialog& aDialog)>;
    void SetSearchRunner(TSearchRunner aRunner) { fSearchRunner = std::move(aRunner); }

    QLineEdit* edtProdSearch = nullptr;
    QComboBox* CmbTypeFilter = nullptr;
    QLabel* stxtProductTreeHeading = nullptr;
    TMvDBGrid* dbgrdProducts = nullptr;
    QCheckBox* chkInactive = nullptr;
    QCheckBox* chkActive = nullptr;
    QTabWidget* pcProducts = nullptr;
    QWidget* tabDetails = nullptr;
    QWidget* tabApvma = nullptr;
    QWidget* tsNotes = nullptr;
    QLineEdit* dbedtProductName = nullptr;
    QComboBox* cmbProdType = nullptr;
    QLabel* btnApvma = nullptr;
    QLabel* lblLinkedApvmaName = nullptr;
    QLabel* lblLinkedApvmaProductType = nullptr;
    QLabel* lblLinkedApvmaManufacturer = nullptr;
    QLabel* lblLinkedApvmaPoisonSchedule = nullptr;

    TDbTable tblProducts;
    TMvDataSource dsProducts;

protected:
    void NewRecord() override;
    void EditRecord() override;
    bool DeleteRecord() override;
    void PrintList() override;
    void RefreshData() override;
    bool ValidateRecord() override;
    bool SaveRecord() override;
    void CancelRecord() override;
    void actPrintExecute() override;

private:
    void BuildDetails();
    void FillTypeFilter();
    void ApplyProductFilter();
    void ShowRecord();
    TApvmaLinkProduct LinkProduct();
    void UpdateApvmaLinkLabel();
    void ShowApvmaDetails();
    void ApvmaLinkClicked();
    void CreateNewProductFromApvma();
    void LinkExistingProductToApvma();
    int RunSearch(QDialog& aDialog);
    void WriteFields(const TApvmaProductFill& aFill);
    void StartTransaction();
    void EndTransaction();

    TCropProductSetupServices fServices;
    TCropProductApvmaLink fLink;
    std::unique_ptr<TDbTransaction> fTransaction;
    TSearchRunner fSearchRunner;
};
