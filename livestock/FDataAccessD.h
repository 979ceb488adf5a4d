#pragma once

// The livestock module's shared data module: a cursor for every livestock table the livestock
// forms edit (opened on first use), and the rules those forms consult before they save or
// delete: history and event order, devices, properties and paddocks with their withholding
// periods, the fleece and test lookups, and the ledger's physical records that births, deaths
// and class changes of mapped classes keep in step. Every read and write runs on the module's
// one database, so a form's transaction holds the ledger's records too.

#include "accounting/PPhysicalD.h"
#include "accounting/PUnitsP.h"
#include "accounting/shared/PPropertyP.h"
#include "core/base/RtlExcept.h"
#include "core/signals/PSignalX.h"
#include "livestock/FAnimalRegisterStandIn.h"
#include "livestock/FTypesX.h"
#include "platform/db/QvDb.h"

#include <QHash>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class TNewSignalClient;
class TUpdateAnimals;

// A refusal the user has already been told about (or chose): it ends the caller's operation
// without a message of its own.
class EAbort : public ERtlException
{
public:
    using ERtlException::ERtlException;
};

// Bit n for TPropertyOwnership n.
using TPropertyOwnershipSet = uint8_t;
constexpr TPropertyOwnershipSet PropertyOwnership(TPropertyOwnership aValue)
{
    return TPropertyOwnershipSet(1u << unsigned(aValue));
}
enum TLocationVisibilityOption { lvoClosedLocations = 0 };
// Bit n for TLocationVisibilityOption n.
using TLocationVisibilityOptions = uint8_t;

// One physical record of the ledger.
struct TPhysicalTransactionDetails
{
    int16_t AccountID = 0;
    int16_t SubAccountID = 0;
    int16_t TransNum = 0;
};

// Told of each physical record a deletion rewrote (saEdit) or deleted (saDelete).
using TTransactionCallback = std::function<void(int16_t aAccountID, int16_t aSubAccountID,
                                                int16_t aTransNum, TSignalAction aSignalAction)>;

class TdmQvFarmsData
{
public:
    // On the open dataset's database (IDatabaseProvider) when none is given; borrowed.
    explicit TdmQvFarmsData(TDbDatabase* aDatabase = nullptr);
    ~TdmQvFarmsData();
    TdmQvFarmsData(const TdmQvFarmsData&) = delete;
    TdmQvFarmsData& operator=(const TdmQvFarmsData&) = delete;

    TDbDatabase& Database() const { return *fQvFarmsDatabase; }
    // A component by its name ("tblAnimal", "ltFleeceQuality", ...), made on first use; raises
    // EDbError for a name the module has none of.
    TDbTable& Component(const QString& aName);
    // The first component on the table, ignoring case; null when none.
    TDbTable* GetTable(const QString& aTableName);
    TPhysical_D& DBPhysical() { return *fDBPhysical; }
    TAnimalRegisterStandIn& Register() { return *fRegister; }

    // Devices and animals.
    bool DeviceExists(QString& aNLISID, QString& aRFID, QString& aMgtTag, bool IgnoreMgtTag,
                      TDeviceStatus& aDeviceStatus, TMatchedIDTypeSet& aMatchedIDSet,
                      int32_t& aDeviceID, bool ReturnDBDeviceInfo);
    static QString DeviceExistsMsg(const QString& aNLISID, const QString& aRFID,
                                   const QString& aMgtTag, TMatchedIDTypeSet aMatchedIDSet);
    void ClearAnimalDevice(int32_t aDeviceID);
    void SetAnimalDeviceStatus(int32_t aAnimalID, int32_t aStatus);
    int32_t GetAnimalID(const QString& aNLISId, const QString& aRFID, const QString& aTagNo);
    TAnimalRecordType AnimalRecordType(int32_t aAnimalID);

    // Properties and paddocks.
    void SetPropertyModulesMask(int32_t modulesMask);
    void ClearPropertyModulesMask();
    int32_t ModulesMask() const { return fModulesBitMask; }
    // The record filter of the property lists while a modules mask is set.
    bool tblPropertyFilterRecord(TDbTable& aDataSet) const;
    void LoadProperties(QComboBox* aCombo, TPropertyOwnershipSet aOwnership,
                        TLocationVisibilityOptions aOptions);
    void LoadPropertiesForModules(QComboBox* aCombo, TPropertyOwnershipSet aOwnership,
                                  int32_t aModulesMask, TLocationVisibilityOptions aOptions);
    static int GetIndexFromProperty(const QComboBox* aComboBox, int32_t aPropertyID);
    bool PropertyVisibleInLivestock(int32_t aPropertyID);
    // Record filters of the activity lists, on the row's PaddockID, and its AnimalID and
    // AnimalType.
    bool EventFilterAnimalsOnVisibleProperty(int32_t aPaddockID);
    bool EventFilterMobsOnVisibleProperty(int32_t aAnimalID, int32_t aAnimalType);
    QString GetPropertyCaption(int32_t aPropertyID);
    int32_t GetPropertyIDForPaddockID(int32_t aPaddockID);
    bool OKToDeleteLivestockSubPaddock(int32_t aSubPaddockID);
    bool OKToDeleteLivestockPaddock(int32_t aPaddockID);
    bool PaddockInsideWHP(int32_t aPaddockID, TDateTime aMoveStockInDate);

    // Lookups.
    QString FilterBreed(int32_t aAnimalTypeID);

    // Calculated fields.
    static QString DeviceStatusAsStr(const QVariant& aStatus);
    static QString ProductRateAsStr(double aDefaultRate);
    static QString PaddockTotalAreaAsStr(double aTotalArea);
    static QString ClassMobStatusAsStr(const QVariant& aMobStatus);
    static QString ClassStatusAsStr(const QVariant& aClassStatus);
    static QString AnimalStatusStr(const QVariant& aStatus);

    // History and emptiness.
    bool AnimalHasHistory(int32_t aAnimalID);
    bool AnimalHasHistoryExcept(int32_t aAnimalID, int32_t aEventID, TDateTime aDate);
    bool ClassEmptyOrHasNoHistory(int32_t aClassID);
    bool AnimalTypeEmptyOrHasNoHistory(int32_t aAnimalTypeID);
    bool AnimalClassIsEmpty(int32_t aClassID);
    bool AnimalHasChangeHistory(const std::vector<TChangesType>& aChangeTypes, int32_t aAnimalID);
    bool PaddockHasHistory(int32_t aPaddockID);
    bool GeneralEventTypeHasHistory(int32_t aGeneralEventTypeID);
    bool TestTypeHasHistory(int32_t aTestID);
    void FindClassesForType(int32_t aAnimalTypeID, TDbQuery& aQuery);
    bool ExistAnimalProgenyLinks(int32_t aAnimalId, TUpdateAnimals* aUpdateModifiedAnimals,
                                 bool& aWasAsked, bool& aRemoveAll);
    void ClearAnimalProgenyLinks(int32_t aAnimalId);

    // Event order.
    bool IsMostRecentChange(TChangesType aChangeType, TDateTime aEventDate, int32_t aEventID,
                            int32_t aAnimalID, bool NewRecord);
    bool ChangeWithinRange(TChangesType aChangeType, TDateTime aEventDate, TDateTime aEventPrevDate,
                           int32_t aEventID);
    bool IsMostRecentGeneralTrans(TGeneralTransactionType aTranType, TDateTime aEventDate,
                                  int32_t aEventID, int32_t aAnimalID, bool AllTrans);
    bool IsMostRecentStockTrans(TStockTransType aStockTransType, TDateTime aEventDate,
                                int32_t aEventID, int32_t aAnimalID);
    bool IsMostRecentLifeEvent(TLifeEventType aLifeEventType, TDateTime aEventDate,
                               int32_t aEventID, int32_t aAnimalID);
    // aCriteria: a further condition on the detail table D, written by the calling code.
    int CountLaterEvents(const QString& aEventsDetailTableName, int32_t aAnimalID,
                         TDateTime aEventDate, int32_t aIgnoreEventID, const QString& aCriteria);
    bool EventWillMoveBeyondOthers(const QString& aEventsDetailTableName, int32_t aAnimalID,
                                   int32_t aEventID, TDateTime aCurrentEventDate,
                                   TDateTime aNewEventDate, const QString& aCriteria);

    // The ledger's physical records.
    TAccountType AccountType(int32_t AccountID);
    bool ClassMappedToQvSubAcct(int32_t aClassID, int16_t& QvPhysicalSubAcct);
    bool CreateQvPhysicalRecord(int32_t aClassID, const QString& aClassName, int32_t aEventID,
                                TDateTime aEventDate, TActivityType aActivityType, int32_t aQty,
                                TPhysicalTransactionDetails& aTransactionDetails, bool aIsRation,
                                double aRationVal);
    bool CreateQvPhysicalTransfer(int32_t aFromClassID, int32_t aToClassID,
                                  const QString& aFromClassName, const QString& aToClassName,
                                  int32_t aEventID, TDateTime aEventDate, int32_t aQty,
                                  TPhysicalTransactionDetails& aFromTransactionDetails,
                                  TPhysicalTransactionDetails& aToTransactionDetails);
    bool UpdateDeathBirthQvLink(int32_t aEventID, int32_t aAnimalID, TDateTime aEventDate,
                                bool IsMob, TActivityType aActivityType, const QString& aClassName,
                                bool aShowConfirm, TPhysicalTransactionDetails& aTransactionDetails,
                                int32_t aQuantity);
    // Raises EAbort when the user refuses.
    void DeleteDeathBirthQvLink(int32_t aEventID, int32_t aAnimalID, bool aShowConfirm,
                                const TTransactionCallback& aTransactionCallback);
    // Raises EAbort when the user refuses.
    void DeleteShiftQvLink(int32_t aQvAcctID, int32_t aQvSubAcctID, int32_t aQvTransNum,
                           int32_t aQvQty, bool& ShowConfirmMsg,
                           const TTransactionCallback& aTransactionCallback);
    double CalcAgistmentCost(int32_t aAnimalID, TDateTime aAgistStartDate, double aAgistRateCost,
                             int32_t aAgistRateTime, int32_t aAgistQty, bool QtyIsNull,
                             int32_t aPaddockID);
    void UpdateLifeEventsQtyByDelta(int32_t aEventID, int32_t aQtyDelta);
    void DeleteLifeEventsQtyRecord(int32_t aEventID);

private:
    QSqlQuery Run(const QString& aSql, const QVariantList& aValues = {});
    bool HasRow(const QString& aSql, const QVariantList& aValues);
    // A date-time bound in a statement, cut to the minute.
    static QVariant Minute(TDateTime aDate);
    void InstallHandlers(const QString& aComponent, TDbTable& aTable);
    // The fleece lookups' rule before a post: aText, aID the text and id fields (the text field
    // names the lookup in its messages), aWhat the plural of the messages.
    void CheckFleeceLookupPost(TDbTable& aTable, const QString& aLookup, const QString& aText,
                               const QString& aID, const QString& aWhat);
    void CheckFleeceLookupDelete(TDbTable& aTable, const QString& aID, const QString& aWhat);
    bool QualityUDefUses(const QString& aID, const QVariant& aValue);
    void ReopenFleeceForEdit();
    int32_t ClassSubAccount(int32_t aClassID);
    // The sub-account's name, its account into the details; empty when there is none.
    QString LookUpSubAccount(int16_t aSubAccountID, TPhysicalTransactionDetails& aDetails);
    bool MostRecentOf(const QString& aDetailTable, const QString& aCondition,
                      const QVariantList& aConditionValues, TDateTime aEventDate, int32_t aEventID,
                      int32_t aAnimalID, bool NewRecord);
    // No event of the detail table (of the type, when a type field is named) for the animal
    // on or after the date has a higher id than the event.
    bool NoLaterEventOf(const QString& aDetailTable, const QString& aTypeField,
                        const QVariant& aType, TDateTime aEventDate, int32_t aEventID,
                        int32_t aAnimalID);
    bool PaddockFree(int32_t aPaddockID);
    bool OnePaddockInsideWHP(int32_t aPaddockID, TDateTime aMoveStockInDate);
    std::vector<int32_t> ChildPaddocks(int32_t aPaddockID);
    // Asks once whether to go on with deleting linked physical records; No raises EAbort.
    void ConfirmPhysicalDelete();
    void WritePhysical(int16_t aAccountID, int16_t aSubAccountID, TDateTime aDate, double aQty,
                       const QString& aMoveCode, const QString& aClassName, int32_t aEventID,
                       double aAmount);
    void ReducePhysical(double aQty, double aRationValuation, bool aWhole,
                        const TTransactionCallback& aCallback);

    int32_t fModulesBitMask = 0x7FFFFFFF;
    bool fPropertyRecordFilter = false;
    TDbDatabase* fQvFarmsDatabase = nullptr;
    QHash<QString, std::shared_ptr<TDbTable>> fComponents;
    std::unique_ptr<TPhysical_D> fDBPhysical;
    std::unique_ptr<TMeasurementUnits> fMeasUnits;
    std::unique_ptr<TAnimalRegisterStandIn> fRegister;
    std::unique_ptr<TNewSignalClient> sigDataAccess;
};

// Frees what each item of the combo box carries, then clears its items.
void ClearComboObjects(QComboBox* aCombo);
