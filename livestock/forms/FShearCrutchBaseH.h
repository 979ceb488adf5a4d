#pragma once

// The shearing and crutching activity: its totals (head, contractor, cost, labour, sale number,
// fleece figures and other expenses) divided among the animals or mobs when it is saved, and its
// wool deliveries held in the delivery grid of the fleece details.

#include "livestock/forms/FActivityBaseH.h"

#include <QSet>

class QGroupBox;
class TfrmFDeliveryGridForm;
class QLineEdit;
class QPushButton;
class TMvCurrencyEdit;
class TMvDBLookupCombo;

class TfrmShearCrutchBase : public TfrmActivityBase
{
    Q_OBJECT
public:
    explicit TfrmShearCrutchBase(TMainDatabaseFactory aDatabase,
                                 TActivityFormType aFormType = aftIndivAnimals,
                                 QWidget* parent = nullptr);
    ~TfrmShearCrutchBase() override;

    void NewEvent() override;
    void EditEvent(int32_t aEventID, int32_t aAnimalID) override;
    void BrowseEvent(int32_t aEventID, int32_t aAnimalID) override;

    // Set by the delivery grid when it opens the form for one of its deliveries.
    void SetLaunchedFromInventory(int32_t aDeliveryID, const QString& aFilter, int32_t aStorageID,
                                  int32_t aLocationID, int32_t aClientID);
    bool LaunchedFromInventory() const { return fLaunchedFromInventory; }
    // The event the last save split off, and its animal; -1 when none.
    int32_t NewEventID() const { return FNewEventID; }
    int32_t NewEventAnimalID() const { return FNewEventAnimalID; }
    const TActivityAnimalGrid& AnimalGrid() const { return mtblAnimalGrid; }
    TActivityAnimalGrid& AnimalGrid() { return mtblAnimalGrid; }
    TfrmFDeliveryGridForm* DeliveryForm() const { return fFrmEventDelivery.get(); }

    QComboBox* cmbActivityType = nullptr;
    QLineEdit* edtNumHead = nullptr;
    QPushButton* btnMobDetails = nullptr;
    QCheckBox* chkContractor = nullptr;
    TMvDBLookupCombo* cmbContractor = nullptr;
    QPushButton* btnContractor = nullptr;
    TMvCurrencyEdit* edtCost = nullptr;
    TMvCurrencyEdit* edtLabour = nullptr;
    QLineEdit* edtSaleNum = nullptr;
    QGroupBox* grpFleece = nullptr;
    QLineEdit* edtBales = nullptr;
    QLineEdit* edtNet = nullptr;
    QLabel* lblNetUnit = nullptr;
    QLineEdit* edtClean = nullptr;
    QLabel* lblCleanUnit = nullptr;
    TMvCurrencyEdit* edtTotal = nullptr;
    TMvCurrencyEdit* edtAvgPerBale = nullptr;
    QLineEdit* edtAvgCPerUnit = nullptr;
    QLabel* lblAvgCPerUnit = nullptr;
    QPushButton* btnFleeceDetails = nullptr;
    QCheckBox* chkAutocalcPrices = nullptr;
    QGroupBox* grpOtherExpenses = nullptr;
    TMvCurrencyEdit* edtConsumables = nullptr;
    TMvCurrencyEdit* edtFees = nullptr;
    TMvCurrencyEdit* edtLevies = nullptr;
    TMvCurrencyEdit* edtOther = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool ValidateActivity() override;
    void ResetActivityFields() override;
    void DeleteActivityDetails(int32_t aEventID, int32_t aAnimalID) override;
    TUpdateType GetSaveUpdateType() override;
    bool SaveActivityDetails(TUpdateAnimals& aChanges) override;
    void AfterSaveAttempt() override;
    void actSaveExecute() override;
    void actCancelExecute() override;
    void actCloseExecute() override;
    void sigActivityBaseSignalChange(const QString& aKey, const QString& aInfo,
                                     int32_t aValue) override;

private:
    // The fleece inputs whose change may reverse the fleece details.
    enum class TFleeceInput { Bales, Net, Clean, Total, PerBale, CPerUnit };

    void BuildControls();
    void LoadActivity(int32_t aEventID, int32_t aAnimalID, bool aEdit);
    void ShowActivityTotals(int32_t aEventID, int32_t aAnimalID);
    void chkApplyToAllClick();
    void chkContractorClick();
    void btnContractorClick();
    void btnMobDetailsClick();
    void btnFleeceDetailsClick();
    void chkAutocalcPricesClick();
    // A key typed into a fleece input: the question whether to reverse the fleece details.
    void FleeceInputChanged(TFleeceInput aInput);
    // The change entered (Enter or leaving the input).
    void FleeceInputEntered(TFleeceInput aInput);
    void Recalculate(TFleeceInput aInput);
    void FreeDeliveryForm();
    void ReopenInventory();
    // Creates the delivery form for the event when there is none; loaded at once when the save
    // writes the deliveries without showing it.
    void EnsureDeliveryForm(int32_t aEventID, double aScale, bool aEditing, bool aLoad);
    // Writes the delivery form's rows for the target event; with aScale below 1 (and no
    // writing), multiplies the target event's stored deliveries and quality values instead.
    void SaveFleeceDeliveries(int32_t aTargetEvent, int32_t aSourceEvent, bool aEdit, double aScale,
                              bool aWriting);
    void ScaleStoredDeliveries(int32_t aEventID, double aScale);
    void DeleteEventDeliveries(int32_t aEventID);
    void RefreshNumHead(int aDelta);
    void AddGridAnimal(int32_t aAnimalID, int& aDelta);

    static double Number(const QLineEdit* aEdit);
    static void SetNumber(QLineEdit* aEdit, double aValue, int aDecimals = 0);
    QLineEdit* FleeceEdit(TFleeceInput aInput) const;
    double FleeceValue(TFleeceInput aInput) const;
    void SetFleeceValue(TFleeceInput aInput, double aValue);

    TActivityAnimalGrid mtblAnimalGrid;
    QSet<TFleeceInput> fFleeceEdited;
    TMvDataSource* dsShearCrutchEvents = nullptr;
    TMvDataSource* dsClient = nullptr;
    double LastRecordedValue = 0;
    bool fReentrancy = false;
    bool fSettingFigures = false;
    bool AutoCalcWasUnchecked = false;
    bool fLaunchedFromInventory = false;
    int32_t FNewEventID = -1;
    int32_t FNewEventAnimalID = -1;
    std::unique_ptr<TfrmFDeliveryGridForm> fFrmEventDelivery;
    int32_t fLaunchedFromInventoryDeliveryID = 0;
    QString fCurrentInventoryFilter;
    int32_t fCurrentSelectedStorage = 0;
    int32_t fCurrentSelectedClient = 0;
    int32_t fCurrentSelectedLocation = 0;
};
