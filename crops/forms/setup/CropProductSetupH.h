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
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TApvmaProductConstituentGridDatasource;
class TDbTransaction;
class TMvCurrencyEdit;
class TMvDBGrid;
class TmvcxGrid;
class TmvcxModelDataSource;
class TmvcxTableView;

// The livestock set-up's access item, which also grants editing products.
inline constexpr int LivestockSetupAccessItem = 5;

// The product types the form lays itself out by; the others are crop products with
// withholding periods per crop.
inline constexpr int32_t SupplementProductType = 2;
inline constexpr int32_t FertiliserProductType = 30;
inline constexpr int32_t ConstituentProductType = 50;
inline constexpr int32_t FeedmixProductType = 70;
inline constexpr int32_t SeedProductType = 90;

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

    // The dialogs the form opens (the register search, the withholding dates question) as it
    // shows them; a test answers them without a modal loop.
    using TModalRunner = std::function<int(QDialog& aDialog)>;
    void SetModalRunner(TModalRunner aRunner) { fModalRunner = std::move(aRunner); }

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
    QWidget* pnlProdType = nullptr;
    QLineEdit* dbedtProductName = nullptr;
    QComboBox* cmbProdType = nullptr;
    QComboBox* cmbStatus = nullptr;
    QLabel* btnApvma = nullptr;
    QWidget* pnlSeedGroup = nullptr;
    QComboBox* cmbCropType = nullptr;
    QComboBox* cmbVariety = nullptr;
    QWidget* pnlRates = nullptr;
    QComboBox* cmbPurUnit = nullptr;
    QLineEdit* dbedtDefaultRate = nullptr;
    QComboBox* cmbDefRateUnit = nullptr;
    QComboBox* cmbDefRatePerUnit = nullptr;
    TMvCurrencyEdit* dbedtRateCost = nullptr;
    QLabel* lblRateUnitCost = nullptr;
    QWidget* pnlESIWHP = nullptr;
    QLineEdit* dbnumWHP = nullptr;
    QLineEdit* dbnumESI = nullptr;
    QWidget* pnlGrid = nullptr;
    QTabWidget* pgctrlProduct = nullptr;
    QWidget* tabCropping = nullptr;
    QPushButton* btnCropping_New = nullptr;
    QPushButton* btnCropping_Delete = nullptr;
    // Crop type (a drop-down in each row), re-entry, plant-back and harvest withholding days.
    QTableWidget* dbgrdCropping = nullptr;
    QWidget* TabSheetFeedmix = nullptr;
    QPushButton* btnFeedmix_New = nullptr;
    QPushButton* btnFeedmix_Delete = nullptr;
    QPushButton* btnLaunchTests = nullptr;
    // The nutrient or constituent (a drop-down in each row), the quantity and, for a feed mix,
    // the constituent's unit (a drop-down).
    QTableWidget* dbgrdFeedmix = nullptr;
    QWidget* pnlFeedmixSummary = nullptr;
    QLineEdit* dbFeedmixQty = nullptr;
    QComboBox* dblupFeedmixUnit = nullptr;
    QLabel* lblLinkedApvmaName = nullptr;
    QLabel* lblLinkedApvmaProductType = nullptr;
    QLabel* lblLinkedApvmaManufacturer = nullptr;
    QLabel* lblLinkedApvmaPoisonSchedule = nullptr;
    TmvcxGrid* grdConstituents = nullptr;
    TmvcxTableView* viewConstituents = nullptr;
    QPlainTextEdit* ProductNotes = nullptr;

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
    void SetReadOnly(bool aReadOnly) override;
    // Another user's changes reach the list only on a server: Refresh is offered there.
    void FormBaseShow() override;
    void ShowHelp() override;

private:
    struct TChoice
    {
        int32_t ID = 0;
        QString Name;
        // A unit's measurement type; a crop type's planting unit.
        int32_t Extra = 0;
    };
    using TChoices = QList<TChoice>;

    void BuildDetails();
    QWidget* BuildProductType();
    QWidget* BuildSeedGroup();
    QWidget* BuildRates();
    QWidget* BuildESIWHP();
    QWidget* BuildGrids();
    void FillTypeFilter();
    void LimitProductTypes();
    void ApplyProductFilter();
    void LoadChoices();
    void LoadConstituents();
    void ShowRecord();
    void ShowProductFields();
    void ShowDetailRows(int32_t aProductID);
    void ShowTypePanels();
    void SetupFeedmixGrid(int32_t aType);
    void SetRatePerUnitForType(int32_t aType);
    void FilterVarieties(const QVariant& aCurrent);
    void ProductTypeChosen();
    void PurchaseUnitChanged();
    void ConstituentChosen(int aRow);
    int AddCroppingRow(const QVariant& aCropTypeID = {}, const QVariantList& aDays = {});
    int AddFeedmixRow(const QVariant& aItemID = {}, const QVariant& aQty = {},
                      const QVariant& aUnitID = {});
    void DeleteGridRow(QTableWidget* aGrid);
    // A change by the user puts the product into edit.
    void Touch();
    int32_t ShownType() const;
    int32_t UnitType(const QVariant& aUnitID) const;
    bool CheckConstituentUnits(QStringList& aMessages) const;
    bool CheckDetailRows();
    void WriteProductFields();
    void WriteDetailRows(int32_t aProductID);
    bool RecordStillExists(int32_t aProductID);
    void AskForWithholdingDates(int32_t aProductID);
    TApvmaLinkProduct LinkProduct();
    void UpdateApvmaLinkLabel();
    void ShowApvmaDetails();
    void ApvmaLinkClicked();
    void CreateNewProductFromApvma();
    void LinkExistingProductToApvma();
    int RunModal(QDialog& aDialog);
    void LoadNutrients();
    void btnLaunchTestsClick();
    void WriteFields(const TApvmaProductFill& aFill);
    void StartTransaction();
    void EndTransaction();

    TCropProductSetupServices fServices;
    TCropProductApvmaLink fLink;
    std::unique_ptr<TDbTransaction> fTransaction;
    TModalRunner fModalRunner;
    std::unique_ptr<TApvmaProductConstituentGridDatasource> fConstituentGridDataSource;
    TmvcxModelDataSource* fConstituentsSource = nullptr;
    TChoices fUnits;
    TChoices fCropTypes;
    TChoices fNutrients;
    TChoices fConstituents;
    int32_t fPrevProductType = 0;
    int32_t fPrevPurchaseUnitID = 0;
    int32_t fPrevRateUnitID = 0;
    // WHP or ESI typed while an existing product was edited.
    bool fThrowESIWHPMessage = false;
    bool fDontShowAgain = false;
    // The controls are being filled from the record, not changed by the user.
    bool fShowing = false;
    // The record's notices leave the controls as the user left them: during a save, and while
    // the user's first change puts the product into edit.
    bool fKeepControls = false;
};
