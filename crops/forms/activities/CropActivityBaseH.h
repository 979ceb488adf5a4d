#pragma once

// The form every crop activity is edited in, hosted in the crop main window's centre panel:
// the toolbar with Save, Cancel, Delete and Close, the Previous Activity / Activity Created
// navigation and the Action menu, and the save, cancel and delete sequences with their checks
// and messages. A descendant plugs in its own set-up, checks and details through the virtual
// operations below; the activity itself lives in the activity store's memory tables, and a save
// writes the store's changes, the split of unticked paddocks and the contractor link in one
// database transaction.

#include "crops/forms/CropCentreFormI.h"
#include "crops/model/CropActivityOpenFormI.h"
#include "crops/model/CropTypesX.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "ui/forms/MvPnlFrm.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class IDbDataSet;
class TActivityHistoryController;
class TdmCropActivity;
class TFrmCropActivityMain;
class TFrmCropsMain;
class TMvValidation;
class TQvLocaleFormatController;

// A named list of images of one size; a two-state glyph strip holds each glyph's normal image
// followed by its disabled one.
class TCropImageList : public QObject
{
    Q_OBJECT
public:
    TCropImageList(QObject* aOwner, const QString& aName, int aImageSize);

    int ImageSize() const { return fImageSize; }
    void Add(const QString& aImageName, const QIcon& aImage);
    int Count() const { return int(fImages.size()); }
    QString ImageName(int aIndex) const { return fNames.value(aIndex); }
    QIcon Image(int aIndex) const { return fImages.value(aIndex); }
    // The glyph of a two-state strip: its normal image with its disabled one as the disabled
    // mode; a null icon past the end.
    QIcon Glyph(int aGlyphIndex) const;

private:
    int fImageSize;
    QStringList fNames;
    QList<QIcon> fImages;
};

class TfrmCropActivityBase : public TfrmPanelClient,
                             public ICropCentreForm,
                             public ICropActivityOpenForm
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* aSender)>;

    // The host's store and main window; aHost null means the host window of the process.
    explicit TfrmCropActivityBase(QWidget* aOwner, TFrmCropsMain* aHost = nullptr);
    ~TfrmCropActivityBase() override;

    // The form's names of the two-state glyph strips (20 and 16 pixels) that ScaleLayout looks
    // for; every concrete activity form owns one of each under these names.
    static const QString GlyphStrip20Name;
    static const QString GlyphStrip16Name;
    static constexpr int HelpContext = 14040;

    // --- ICropCentreForm ---------------------------------------------------------------------
    TCropCentreFormClass FormClass() const override { return TCropCentreFormClass::cfcActivity; }
    TCropCentreForm CentreForm() const override { return ccfOther; }
    ICropActivityOpenForm* OpenForm() override { return this; }
    // A zero history id and a zero season open a new activity; anything else the activity of
    // the history id.
    void InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID) override;
    bool IsReadOnly() const override { return fIsReadOnly; }
    void SetIsReadOnly(bool aValue) override;
    bool CancelingActivity() const override { return fCancelingActivity; }
    QWidget* ActionButton() override;
    QWidget* NextButton() override;
    TCloseEvent OnClose() const override { return fOnClose; }
    void SetOnClose(TCloseEvent aHandler) override { fOnClose = std::move(aHandler); }
    void Activate(QWidget* aSender) override;
    void SaveSettings() override {}
    void ForceHistoryGridExpandState() override {}
    void SetGrossMarginVisible(bool) override {}

    // --- ICropActivityOpenForm: the open season form answers otherwise ---------------------
    bool IsOpenSeasonForm() const override { return false; }
    TCropActivityDataState DataState() const override { return fActivityState; }
    bool SeasonChanged() const override { return false; }
    void ShowSeasonsSplit(int32_t) override {}
    // The season change a save of the open season form hands on to the activities of its
    // paddocks.
    virtual int32_t OriginalSeasonID() const { return 0; }
    virtual int32_t NewSeasonID() const { return 0; }
    virtual std::vector<TCropTickedNode> SavePaddocks() const { return {}; }

    // --- properties ---------------------------------------------------------------------------
    TCropActivityDataState ActivityState() const { return fActivityState; }
    void SetCancelingActivity(bool aValue) { fCancelingActivity = aValue; }
    bool DeletingActivity() const { return fDeletingActivity; }
    bool AutoCalcGrowthStages() const { return fAutoCalcGrowthStages; }
    void SetAutoCalcGrowthStages(bool aValue) { fAutoCalcGrowthStages = aValue; }
    bool BtnPreviousOrNextClicked() const { return fBtnPreviousOrNextClicked; }
    // Run after the activity's rows were deleted.
    const TNotifyEvent& OnAfterDeleteActivity() const { return fOnAfterDeleteActivity; }
    void SetOnAfterDeleteActivity(TNotifyEvent aHandler)
    {
        fOnAfterDeleteActivity = std::move(aHandler);
    }
    TMvValidation& Validation() const { return *fValidation; }

    TFrmCropsMain& Host() const { return fHost; }
    TFrmCropActivityMain& Main() const;
    TdmCropActivity& Store() const;
    TActivityHistoryController& Controller() const;

    // --- the form's sequences -----------------------------------------------------------------
    // Ends the memory transaction of the activity: the database rolled back when it is in a
    // transaction, then the memory tables.
    void RollbackAHDbCropActivityTrans();
    // The Activity Name and paddock checks, and for a new activity the open seasons; passes
    // when the main window gives no paddock list.
    bool CheckActivityAndPaddocks();
    // The save of the Save buttons and of leaving through navigation; false when a check or
    // the database write stopped it.
    bool SaveActivity();
    // The Delete action.
    void DeleteActivity();
    // The Close action.
    void CloseActivity();
    // The close query the main window runs when it replaces or closes the form.
    bool FormCloseQuery();
    // OnChange of the descendants' cost edits.
    void CostEditChange(QObject* aSender);
    void UpdateActions();
    // Every visible grid of the form fitted to its width.
    void FitGrids();

    // --- controls -----------------------------------------------------------------------------
    QFrame* pnlToolbar = nullptr;
    QToolBar* tbSetup = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnCancel = nullptr;
    QToolButton* ToolbtnDelete = nullptr;
    QToolButton* ToolbtnPrint = nullptr;
    QToolButton* ToolbtnClose = nullptr;
    QToolButton* btnDummy = nullptr;
    QFrame* pnlOtherButtons = nullptr;
    QPushButton* btnPrevious = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnAction = nullptr;
    QLabel* lnkHelp = nullptr;
    QAction* actDelete = nullptr;
    QAction* actPrint = nullptr;
    QAction* actHelp = nullptr;
    QAction* actExit = nullptr;
    QMenu* mnu_Activities = nullptr;
    QLabel* lblComboActivityErrorMarker = nullptr;
    TCropImageList* ilToolbar = nullptr;
    TCropImageList* ilToolbarDisabled = nullptr;
    // Where a descendant puts its controls, below the toolbar.
    QWidget* pnlClient = nullptr;

    // --- the descendants' part, in slot order -------------------------------------------------
    // The form's first image list of the name, ignoring case (the first at all for an empty
    // name); null while the form is not visible.
    virtual TCropImageList* FindImageList(const QString& aName);
    virtual void ScaleLayout();
    virtual void CancelActivity();
    virtual void NewActivity() = 0;
    virtual void LoadActivity(int32_t aActivityHistoryID, int32_t aSeasonID) = 0;
    // The descendant's part of a delete; runs inside the delete's database transaction.
    virtual bool DeleteItem() = 0;
    virtual void ShowHelp();
    virtual bool ValidateActivity() = 0;
    // The descendant's part of a save, before the store writes.
    virtual bool SaveActivityDetails() = 0;
    virtual void CancelActivityDetails();
    virtual bool CheckOpenSeasons(const TCropTickedNodeList& aTicked);
    virtual void AfterSplitActivity(int32_t aSourceActivityID, int32_t aNewActivityID,
                                    double aAreaBefore, double aKeptArea);
    // (13: SetIsReadOnly, above.)
    // Enables the other buttons; when disabling, the controls named like one of aKeep stay
    // enabled, and so does the help link.
    virtual void EnableOtherButtons(bool aEnabled, const QList<QWidget*>& aKeep);
    virtual void AfterSaveActivity();
    // Runs inside the save's database transaction.
    virtual void SaveContractorLink(int32_t aActivityHistoryID);
    virtual bool OKToDeleteActivity();

protected:
    // The form's locale formats, which its date pickers and money controls take.
    TQvLocaleFormatController* LocaleFormatController() const { return lfcCroppingBase.get(); }
    // The Action menu's item for a type: the host's menu flag set, then the dispatcher asked
    // for a new activity of the type.
    void OpenFollowUpActivity(int16_t aActivityTypeID);
    // A descendant that adds a "General" item binds it here.
    void mtmGeneralClick();
    // For a descendant that opens its activity without the store's memory transaction; the
    // actions follow the state.
    void SetActivityState(TCropActivityDataState aState)
    {
        fActivityState = aState;
        UpdateActions();
    }

    void showEvent(QShowEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;
    // Alt with the Close button's accelerator runs the Close action wherever the key arrives.
    void keyPressEvent(QKeyEvent* aEvent) override;
    void FormBaseAfterMonitorDpiChanged(int aOldDPI, int aNewDPI) override;
    int HelpTopic() const override { return HelpContext; }

private:
    void CreateControls();
    void CreateActivityMenu();
    void btnPreviousClick();
    void btnNextClick();
    void btnActionClick();
    // Opens the activity of the activity-link row's type for the id in aIDField.
    void OpenLinkedActivity(IDbDataSet& aLink, IDbDataSet& aActivity, const QString& aIDField);
    // The newest activity opened again for its products to be reallocated.
    void ReopenForReallocation();
    // Resets the product rows' inventory flags; true when one was reset.
    bool ResetInventoryUsageRows();
    // After a failed write: the store reloaded, the form cancelled, the message shown, with the
    // reason when another user changed a row the save was to write.
    void HandleWriteFailure(const std::exception& aFailure);

    TFrmCropsMain& fHost;
    TMvValidation* fValidation = nullptr;
    std::unique_ptr<TQvLocaleFormatController> lfcCroppingBase;
    TCloseEvent fOnClose;
    TNotifyEvent fOnAfterDeleteActivity;

    bool fIsReadOnly = false;
    bool fCancelingActivity = false;
    TCropActivityDataState fActivityState = cadsBrowse;
    bool fDeletingActivity = false;
    bool fAutoCalcGrowthStages = false;
    bool fBtnPreviousOrNextClicked = false;
    // The save of the delete split unticked paddocks off into a new activity.
    bool fSplitInSave = false;
};
