#pragma once

// The base of every livestock activity form: one activity (an Events row and one row per animal
// or mob in the activity's detail table) at a time, hosted in a panel of the livestock main
// window, which tells it what to show, new, edit, delete or remove and answers its questions.
// The base owns the life cycle (new or edit to save, clear, cancel or delete), the date and day
// fraction, the checks every activity type shares, the transaction of a save or a delete and
// the signals sent after a change; derived forms fill the hooks.

#include "core/base/MvDateTime.h"
#include "core/signals/mvUncounted.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "livestock/FTypesX.h"
#include "livestock/FUpdateAnimalsP.h"
#include "ui/forms/MvPnlFrm.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ILivestockMain;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;
class TActivityDataModule;
class TDbDatabase;
class TAnimal;
class TDbTable;
class TMvDataSource;
class TMvDateTimePicker;
class TMvScrollBox;
class TMvValidation;
class TNewSignalClient;
class TTransactionEditedSignalObjectSet;
class TdmQvFarmsData;

// What "fRAG" and "fFDC" carry: the animals an activity changed.
class TUpdateAnimalsSignal : public TUncountedInterfacedObject
{
public:
    QV_CLASS_NAME(TUpdateAnimalsSignal)
    explicit TUpdateAnimalsSignal(TUpdateType aUpdateType)
        : Animals(aUpdateType)
    {}
    TUpdateAnimals Animals;
};

// What "fRAH" carries: one activity to load into the activity history again.
class TLoadHistorySignal : public TUncountedInterfacedObject
{
public:
    QV_CLASS_NAME(TLoadHistorySignal)
    TLoadHistoryRec Rec;
};

// One row of an activity's animal grid; the grid is kept in AnimalID order, one row per animal.
struct TActivityAnimalRow
{
    int32_t AnimalID = 0;
    QString NLISID;
    QString RFID;
    QString MgtTag;
    // The mob's head count, -1 for an individual animal.
    int32_t MobCount = -1;
    QString Description;
    // Head taken from the mob by this activity, and its copy while the mob details are open.
    int32_t NewMobCount = 0;
    int32_t OldMobCount = 0;
};

class TActivityAnimalGrid
{
public:
    const std::vector<TActivityAnimalRow>& Rows() const { return fRows; }
    std::vector<TActivityAnimalRow>& Rows() { return fRows; }
    int Count() const { return int(fRows.size()); }
    bool IsEmpty() const { return fRows.empty(); }
    // Null when the animal has no row.
    TActivityAnimalRow* Find(int32_t aAnimalID);
    // The animal's row, inserted in its place when missing.
    TActivityAnimalRow& Edit(int32_t aAnimalID);
    void Remove(int32_t aAnimalID);
    void Clear() { fRows.clear(); }

private:
    std::vector<TActivityAnimalRow> fRows;
};

class TfrmActivityBase : public TfrmPanelClient
{
    Q_OBJECT
public:
    explicit TfrmActivityBase(TMainDatabaseFactory aDatabase, QWidget* parent = nullptr);
    ~TfrmActivityBase() override;

    // In adsNew the main window's ticked animals (but for a feed demand), else the event's.
    QList<int32_t> SelectedAnimals();
    TActivityDataState ActivityDataState() const { return fActivityDataState; }
    virtual void SetActivityDataState(TActivityDataState aValue);
    TMvDataSource* EventsDataSource() const { return fEventsDataSource; }
    TMvDataSource* DetailsDataSource() const { return fDetailsDataSource; }
    int32_t CurrentEventID() const { return fCurrentEventID; }
    int32_t CurrentAnimalID() const { return fCurrentAnimalID; }
    bool ApplyToAll() const;
    TActivityFormType ActivityFormType() const { return fActivityFormType; }
    void SetActivityFormType(TActivityFormType aValue) { fActivityFormType = aValue; }
    QString CurrentEventDetails() const { return fCurrentEventDetails; }
    int ActivePageIndex() const;
    // An index out of range selects the first page.
    void SetActivePageIndex(int aIndex);
    int NumPages() const;
    TDateTime PrevDate() const { return fPrevDate; }
    bool MobCountDefaultAll() { return GetMobCountDefaultAll(); }
    // The day of the event's date plus the chosen day fraction.
    TDateTime EventDate() const;
    double DayFraction() const;
    TActivityType ActivityType() const { return fActivityType; }
    void SetActivityType(TActivityType aValue);
    std::function<void(QObject* sender)> OnActivityDateChange;
    bool ValidationSucceeded() const { return fIsValid; }
    bool FoundInactiveAnimals() const { return FFoundInactiveAnimals; }

    virtual void NewEvent();
    virtual void EditEvent(int32_t aEventID, int32_t aAnimalID);
    virtual void BrowseEvent(int32_t aEventID, int32_t aAnimalID);
    virtual void DeleteEvent(int32_t aEventID, int32_t aAnimalID);
    virtual void RemoveEvent(int32_t aEventID, int32_t aAnimalID);
    virtual bool AllowPrint() { return false; }

    void SuspendActions();
    void RestoreActions();

    // The starting date of every new activity: the date of the last activity this process
    // inserted, 0 before the first.
    static TDateTime LastActivityDate();
    static void SetLastActivityDate(TDateTime aValue);
    // The first day-fraction item for the fraction (see the selection rule in the source).
    void SelectDayFraction(double aFraction);
    // The content's minimum height: the design's, less the toolbar and apply-to-all panels while
    // they are hidden, never below 100 (scaled).
    int MinScrollHeight() const;

    TMvScrollBox* sclForm = nullptr;
    QFrame* pnlResize = nullptr;
    QFrame* pnlToolbar = nullptr;
    QToolBar* tbarMain = nullptr;
    QAction* actSave = nullptr;
    QAction* actCancel = nullptr;
    QAction* actClose = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnCancel = nullptr;
    QToolButton* btnClose = nullptr;
    QFrame* pnlActivityDesc = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* db_lblEventID = nullptr;
    QFrame* pnlApplyToAll = nullptr;
    QCheckBox* chkApplyToAll = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tabDetails = nullptr;
    QFrame* pnlDate = nullptr;
    QFrame* pnlDateSelector = nullptr;
    QLabel* lblDate = nullptr;
    TMvDateTimePicker* db_dtpActivityDate = nullptr;
    QFrame* pnlDayFraction = nullptr;
    QLabel* lblDayFraction = nullptr;
    QComboBox* cmbDayFraction = nullptr;
    QFrame* pnlMain = nullptr;
    QWidget* tabNotes = nullptr;
    QPlainTextEdit* db_memoNotes = nullptr;
    TNewSignalClient* sigActivityBase = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Enter moves to the next input, but in the notes and in a lookup's drop-down.
    void keyPressEvent(QKeyEvent* event) override;

    virtual void AdjustLayout();
    virtual bool ValidateActivity();
    virtual void ResetActivityFields();
    virtual void BeforeDeleteActivity(int32_t /*aEventID*/, int32_t /*aAnimalID*/) {}
    // Runs inside the delete's transaction.
    virtual void DeleteActivityDetails(int32_t /*aEventID*/, int32_t /*aAnimalID*/) {}
    // Runs after the delete's commit.
    virtual void AfterDeleteActivity(int32_t /*aEventID*/, int32_t /*aAnimalID*/) {}
    virtual void ActivityEventDeleted(int32_t /*aEventID*/) {}
    // 0: the event's animals; 1: its births; 2: its born animals. In numeric order.
    virtual QList<int32_t> GetEventAnimals(int aMode);
    // Derived forms call it on every key press in an input.
    virtual void BeginActivityEdit();
    virtual bool ValidateAnimalSelection();
    static int SumMobCount(const TActivityAnimalGrid& aGrid);
    virtual void HookSelectAllOnMouseUp(QWidget* aControl);
    virtual bool GetMobCountDefaultAll() { return false; }
    virtual QList<int32_t> GetActivityAnimals();
    virtual void ClearImportedAnimals() { fImportedAnimals.clear(); }
    virtual void AddAnimalToGrid(int32_t aAnimalID, TActivityAnimalGrid& aGrid);
    virtual void AddAnimalsToGrid(const QList<int32_t>& aAnimals,
                                  const QList<int32_t>& aAlreadyShown, TActivityAnimalGrid& aGrid);
    virtual void FinishActivityEdit();
    virtual TUpdateType GetSaveUpdateType();
    virtual bool SaveActivityDetails(TUpdateAnimals& aChanges);
    virtual void AfterActivitySaved() {}
    // Runs at the end of every save attempt, also after an exception.
    virtual void AfterSaveAttempt() {}
    virtual void SaveActivityEvent();
    // Previews the movement document of the activity for its current animal, else its first.
    virtual void PrintActivity();

    virtual void actSaveExecute();
    virtual void actCancelExecute();
    virtual void actCloseExecute();
    virtual void sigActivityBaseSignalChange(const QString& /*aKey*/, const QString& /*aInfo*/,
                                             int32_t /*aValue*/)
    {}

    void CloseActivity(bool aRefresh);
    void SetEventDate(TDateTime aDate);
    void db_dtpActivityDateChange(bool aFractionChanged);
    // The date and notes controls show the current Events row.
    void ShowEventRecord();
    // The form's shared lookups and the main window.
    ILivestockMain& LivestockMain();
    bool ReadOnly();
    TDbDatabase& Database() const { return *fDatabase; }
    const TMainDatabaseFactory& DatabaseFactory() const { return fDatabaseFactory; }
    TActivityDataModule& ActivityDataModule() const { return *fActivityDataModule; }
    TdmQvFarmsData& DataAccess() const { return *fDataAccess; }
    TDbTable& Events() const;
    // Positions Events, opened when closed, on the event; false when it is not there.
    bool LocateEvent(int32_t aEventID);
    // The source of the activity's detail rows and the table under it.
    void SetDetailsDataSource(TMvDataSource* aValue, TDbTable* aTable)
    {
        fDetailsDataSource = aValue;
        fDetailsTable = aTable;
    }
    void SendUpdateAnimals(const QString& aKey, TUpdateType aType, const TUpdateAnimals& aAnimals);
    void SendLoadHistory();
    // After a roll-back the cursors show the stored rows again and nothing collected is sent.
    void RollBackCursors();
    void ShowException(const std::exception& aError);
    // Whether the activity types that show the day fraction do so in this dataset.
    virtual bool IsDayFractionOptionOn();
    // Puts the event's changes of date on its animals' create dates.
    void UpdateAnimalStartDates(int32_t aEventID, TDateTime aDate);
    void ApplyActivityDateToCreateDates();
    // 0 cancel, 1 fine, 2 fine and move the create dates.
    int CheckCreateDates();
    bool CheckInactiveAnimals(TDateTime aDate);

    TMvDataSource* fEventsDataSource = nullptr;
    TMvDataSource* fDetailsDataSource = nullptr;
    TDbTable* fDetailsTable = nullptr;
    TActivityDataState fActivityDataState = adsBrowse;
    TActivityFormType fActivityFormType = aftIndivAnimals;
    TActivityType fActivityType = atPurchase;
    int32_t fCurrentEventID = -1;
    int32_t fPrevEventID = -1;
    int32_t fCurrentAnimalID = -1;
    QString fCurrentEventDetails;
    // Imported animals' ids; not owned by the form in the original, a plain list here.
    QList<int32_t> fImportedAnimals;
    TAnimal* fFocusedAnimal = nullptr;
    std::unique_ptr<TUpdateAnimals> fAnimalDeleteUpdate;
    std::unique_ptr<TUpdateAnimals> fAnimalModifiedUpdate;
    std::vector<TLoadHistoryRec> fLoadHistoryList;
    std::unique_ptr<TTransactionEditedSignalObjectSet> fPhysicalTransactions;
    TDateTime fPrevDate;
    bool FDateChanged = false;
    bool fIsValid = true;
    bool fAnimalSelectionRequired = true;
    bool FFoundInactiveAnimals = false;
    bool fAnimalsHaveLatterCreateDate = false;
    bool fUpdateFeedDemandHistory = false;
    bool fFormIsDestroying = false;
    bool fActionsStored = false;
    bool fDateHandlerDetached = false;
    std::vector<bool> fActionsState;
    QString FMessageOnDoSaveFailure;
    int FOrigMinScrollHeight = 0;
    TMvValidation* fValidation = nullptr;

private:
    void FormCreate();
    void BuildControls();
    // Deletes the activity for every animal (-1) or for one.
    void DeleteActivity(int32_t aEventID, int32_t aAnimalID);
    void StartFreshNewActivity();
    void SendPhysicalTransactions();
    int HiddenPanelsHeight() const;
    int ApplyToAllHeight() const;
    void UpdateMinScrollHeight();

    TMainDatabaseFactory fDatabaseFactory;
    TDbDatabase* fDatabase = nullptr;
    std::unique_ptr<TActivityDataModule> fActivityDataModule;
    std::unique_ptr<TdmQvFarmsData> fDataAccess;
    std::shared_ptr<ILivestockMain> fLivestockMain;
};
