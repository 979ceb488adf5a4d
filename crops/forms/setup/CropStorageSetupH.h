#pragma once

// "Storage Setup": the places a farm keeps bought inputs, produce and water, and the delivery
// records under which a client's produce or fleece is delivered, one page per kind. A water
// storage carries its pumps and meters, its water licences and the level-to-volume table the
// water storage details edit. A storage with history, or a delivery storage with deliveries,
// cannot be deleted; a water storage takes its meters, licences and levels with it.

#include "crops/forms/setup/CropSetupBaseH.h"

#include "core/base/QvModules.h"
#include "platform/db/DbTable.h"

#include <functional>
#include <memory>

class IQvActiveModuleProvider;
class QCheckBox;
class QDialog;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QTabWidget;
class TDbTransaction;
class TMvTreeNode;
class TMvTreeView;

// The kinds of storage, as "Strg".StorageTypeID holds them.
inline constexpr int32_t InventoryStorageType = 1;
inline constexpr int32_t ProduceStorageType = 2;
inline constexpr int32_t WaterStorageType = 3;
inline constexpr int32_t DeliveryStorageType = 4;

// The set-up's pages, in tab order.
enum TStoragePage { spInventory = 0, spProduce = 1, spDelivery = 2, spWater = 3 };

class TfrmCropStorageSetup : public TfrmCropSetupBase
{
    Q_OBJECT
public:
    TfrmCropStorageSetup(QWidget* aOwner,
                         const std::shared_ptr<IQvActiveModuleProvider>& aActiveModule,
                         const std::shared_ptr<IUacPermission>& aPermission,
                         TMainDatabaseFactory aSetupDatabase);
    ~TfrmCropStorageSetup() override;

    // The dialogs the form opens, as it shows them; a test answers them without a modal loop.
    using TModalRunner = std::function<int(QDialog& aDialog)>;
    void SetModalRunner(TModalRunner aRunner) { fModalRunner = std::move(aRunner); }

    TQuorvelModules SourceModule() const { return fSourceModule; }
    bool CroppingLoaded() const { return fCroppingLoaded; }
    // The page shown; the caller may choose one before showing the form.
    void SetPage(TStoragePage aPage);
    TStoragePage Page() const;
    // True while no storage is selected: the details show nothing.
    bool StorageDetailsDetached() const { return fDetached; }
    int32_t CurrentStorageID() const;
    // The quantity the storage's history holds, in the unit given.
    double CurrentStorageQuantity(int32_t aStorageID, int32_t aUnitID);

    void pcMainChange();
    void RefreshStorageTrees();
    void btnCapacityClick();
    void btnPumpsClick();
    void btnMeters_NewClick();
    void btnMeters_DeleteClick();
    void btnLicence_NewClick();
    void btnLicence_DeleteClick();
    void btnOpenWaterLicenceSetupClick();
    void btnOpenClientsClick();
    void btnOpenDeliveryLocationsClick();
    void btnOpenDeliveryGroupClick();

    QComboBox* CmbPropFilter = nullptr;
    QComboBox* cmbClientFilter = nullptr;
    QLabel* stxtStorageHeading = nullptr;
    TMvTreeView* tvStorage = nullptr;
    TMvTreeView* tvDelivery = nullptr;
    QTabWidget* pcMain = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* tabDelivery = nullptr;
    QWidget* TabSheet3 = nullptr;

    QComboBox* cmbInvProperty = nullptr;
    QLineEdit* dbedtInvStorageName = nullptr;
    QPlainTextEdit* memInvStorageNotes = nullptr;

    QComboBox* cmbProdProperty = nullptr;
    QLineEdit* dbedtprodStorageName = nullptr;
    QLineEdit* dbedtCapacity = nullptr;
    QComboBox* ComboProdCapacity = nullptr;
    QPlainTextEdit* memStorageNotes = nullptr;

    QComboBox* cmbName = nullptr;
    QPushButton* btnOpenClients = nullptr;
    QComboBox* cmbLocation = nullptr;
    QPushButton* btnOpenDeliveryLocations = nullptr;
    QComboBox* cmbDeliveryGroup = nullptr;
    QPushButton* btnOpenDeliveryGroup = nullptr;
    QWidget* pnlCropType = nullptr;
    QComboBox* cmbCropType = nullptr;
    QPlainTextEdit* memDeliveryNotes = nullptr;

    QComboBox* cmbWaterProperty = nullptr;
    QLineEdit* dbedtWaterStorageName = nullptr;
    QComboBox* cmbVolUnit = nullptr;
    QComboBox* cmbWaterStorageType = nullptr;
    QPushButton* btnCapacity = nullptr;
    QCheckBox* chkMgdByAllocation = nullptr;
    QTabWidget* pcWaterDetails = nullptr;
    QWidget* tabPumps = nullptr;
    QWidget* tabWaterLicences = nullptr;
    // Pump (a drop-down of the machines in each row), meter name and meter number.
    QTableWidget* dbgrdMeters = nullptr;
    QPushButton* btnPumps = nullptr;
    QPushButton* btnMeters_New = nullptr;
    QPushButton* btnMeters_Delete = nullptr;
    // The water licence, a drop-down of the active licences in each row.
    QTableWidget* dbgrdWaterLicence = nullptr;
    QPushButton* btnOpenWaterLicenceSetup = nullptr;
    QPushButton* btnLicence_New = nullptr;
    QPushButton* btnLicence_Delete = nullptr;
    QPlainTextEdit* memWaterStorageNotes = nullptr;

    // The storage row being edited and the water storage's level-to-volume rows, which the
    // water storage details edit inside this form's transaction.
    TDbTable tblStorage;
    TMvDataSource dsStorage;
    TDbTable tblVolDetails;
    TMvDataSource dsVolDetails;

protected:
    void NewRecord() override;
    void EditRecord() override;
    bool DeleteRecord() override;
    void PrintList() override {}
    void RefreshData() override;
    bool ValidateRecord() override;
    bool SaveRecord() override;
    void CancelRecord() override;
    void SetReadOnly(bool aReadOnly) override;
    void actEditExecute(bool aByUser) override;
    void actDeleteExecute() override;
    void actPrintExecute() override;
    void actHelpExecute() override;
    void FormBaseShow() override;

private:
    struct TChoice
    {
        QVariant ID;
        QString Name;
    };
    using TChoices = QList<TChoice>;

    void BuildLeft();
    QWidget* BuildInventoryPage();
    QWidget* BuildProducePage();
    QWidget* BuildDeliveryPage();
    QWidget* BuildWaterPage();
    void SetSourceModule(TQuorvelModules aModule);
    void ApplyDeliveryTabPermission();
    void LoadChoices();
    void LoadPropertyFilter();
    void FillPropertyCombos();
    void LoadClientFilter();
    void PopulatePropertyStorageTree();
    void PopulateDeliveryTree();
    void SelectCurrentStorageNode();
    void DetachStorageDetails(bool aDetach);
    void tvStorageChange(TMvTreeNode* aNode);
    void tvDeliveryChange(TMvTreeNode* aNode);
    bool LocateStorage(int32_t aStorageID);
    bool PropertyExists(const QVariant& aPropertyID);
    void ShowStorage();
    void ShowDetailRows(int32_t aStorageID);
    void WriteStorageFields();
    void WriteDetailRows(int32_t aStorageID);
    bool StorageNameExists(const QLineEdit* aEdit);
    bool DeliveryGroupExists();
    bool StorageHasNoDeliveries(int32_t aStorageID);
    bool HasHistory(int32_t aStorageType, int32_t aStorageID);
    bool CapacityBelowCurrentQuantity(int32_t aStorageID, int32_t aUnitID);
    bool CheckMeters();
    bool CheckLicences();
    void FollowWaterStorageType();
    void DisableCapacityUnitWhenHeld();
    int AddMeterRow(const QVariant& aMachineID = {}, const QString& aName = {},
                    const QString& aNumber = {});
    int AddLicenceRow(const QVariant& aLicenceID = {});
    void FocusCell(QTableWidget* aGrid, int aRow, int aColumn);
    // A change by the user puts the storage into edit.
    void Touch();
    void StartTransaction();
    // The machines and licences the grids offer, after a dialog changed them; rows keep their
    // choice.
    void RefreshGridChoices();
    void OpenWaterStorageDetails();
    void OpenMachinerySetup();
    // True when the licences changed.
    bool OpenWaterLicenceSetup();
    void OpenDeliveryLocations();
    void OpenDeliveryGroups(int32_t aHomeModule);
    int RunModal(QDialog& aDialog);
    // The connection the dialogs that change the lookups work on.
    TMainDatabaseFactory LookupDatabase();
    int32_t PageStorageType() const;
    QComboBox* PagePropertyCombo() const;
    QLineEdit* PageNameEdit() const;
    QPlainTextEdit* PageNotes() const;

    std::shared_ptr<IQvActiveModuleProvider> fActiveModule;
    std::shared_ptr<IUacPermission> fPermission;
    std::unique_ptr<TDbTransaction> fTransaction;
    TModalRunner fModalRunner;
    TQuorvelModules fSourceModule = TQuorvelModules::qmNoModule;
    QString fUacPropertyFilter;
    bool fCroppingLoaded = false;
    bool fDetached = true;
    int fShownPage = 0;
    // The controls are being filled from the record, not changed by the user.
    bool fShowing = false;
    TChoices fProperties;
    TChoices fMachines;
    TChoices fLicences;
};

// The storage set-up while one is open, so that cooperating forms share it; the form clears it
// when it goes.
TfrmCropStorageSetup*& frmCropStorageSetup();
