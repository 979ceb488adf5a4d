#pragma once

// The cropping module's host window: its panel shows the crop main window (or, for a while,
// a form another window asked for), and it opens activity forms in the main window's centre
// panel by activity type, swapping them in and bringing the default form back when one closes.
// Its read-only mode and whether the date tree may be chosen reach every form it opens.

#include "crops/forms/CropCentreFormI.h"
#include "ui/forms/MvPnlFrm.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class IUacPermission;
class QAction;
class QWidget;
class TcsFormPanel;
class TdmCropActivity;
class TDbDatabase;
class TFrmCropActivityMain;
class TMvTreeNode;

class TFrmCropsMain : public TfrmPanelClient
{
    Q_OBJECT
public:
    // The activity store on the database, and the main window in the panel; the user who fails
    // access item 10 opens activities read-only.
    explicit TFrmCropsMain(TDbDatabase* aDatabase = nullptr,
                           std::shared_ptr<IUacPermission> aPermission = nullptr,
                           QWidget* aParent = nullptr);
    ~TFrmCropsMain() override;

    TFrmCropActivityMain& ActivityMain() const;
    TdmCropActivity& Store() const { return *fStore; }
    TcsFormPanel* FormbasePanel() const { return fFormbasePanel; }

    // --- opening activities -------------------------------------------------------------------
    void ShowCropActivityForm(int16_t aActivityTypeID, int32_t aActivityHistoryID,
                              int32_t aSeasonID);
    // Swaps the form (a new one of the class when null) into the panel; false when the current
    // form refused to close.
    bool ShowFormInCentrePanel(QWidget* aForm, const QString& aFormClass, TcsFormPanel& aPanel);
    // Puts the form (a new empty one when null) into the host's own panel.
    void ShowFormInHost(QWidget* aForm);
    void ActivityFormClose(QWidget* aSender, TCloseAction& aAction);
    void HookActivityFormClose(TcsFormPanel& aPanel);
    void EnableHostNavigation(bool aEnabled);
    void ApplyPreviousRecommendation(int16_t aActivityTypeID);
    // The tests, monitoring and recommendation set-ups, modally.
    void ShowTestSetupDialog();
    void ShowMonitoringSetupDialog();
    void ShowRecommendationSetupDialog();

    void ShowOpenSeasonForm() { ShowCropActivityForm(1, 0, 0); }
    void ShowCloseSeasonForm() { ShowCropActivityForm(2, 0, 0); }
    void ShowGeneralForm() { ShowCropActivityForm(3, 0, 0); }
    void ShowHarvestingForm() { ShowCropActivityForm(10, 0, 0); }
    void ShowPlantingForm() { ShowCropActivityForm(15, 0, 0); }
    void ShowSprayingForm() { ShowCropActivityForm(20, 0, 0); }
    void ShowCultivatingForm() { ShowCropActivityForm(25, 0, 0); }
    void ShowFertilisingForm() { ShowCropActivityForm(26, 0, 0); }
    void ShowIrrigationForm() { ShowCropActivityForm(30, 0, 0); }
    void ShowTestsForm() { ShowCropActivityForm(50, 0, 0); }
    void ShowCropPlanForm() { ShowCropActivityForm(55, 0, 0); }
    void ShowMonitoringForm() { ShowCropActivityForm(65, 0, 0); }
    void ShowRecommendationForm() { ShowCropActivityForm(75, 0, 0); }
    void ShowOtherForm() { ShowCropActivityForm(99, 0, 0); }

    // The live form of the class, when one exists.
    QWidget* FormInstance(const QString& aFormClass) const;

    // --- state --------------------------------------------------------------------------------
    bool ActivityMenuUsed() const { return fActivityMenuUsed; }
    void SetActivityMenuUsed(bool aValue) { fActivityMenuUsed = aValue; }
    bool ChainedActivity() const { return fChainedActivity; }
    void SetChainedActivity(bool aValue) { fChainedActivity = aValue; }
    bool HostReadOnly() const { return fHostReadOnly; }
    void SetHostReadOnly(bool aValue) { fHostReadOnly = aValue; }
    bool DateTreeAllowed() const { return fDateTreeAllowed; }
    void SetDateTreeAllowed(bool aValue) { fDateTreeAllowed = aValue; }
    bool SwappingForms() const { return fSwappingForms; }
    // The nodes selected in the main window's tree when the last activity form opened.
    QList<TMvTreeNode*>& SelectedNodes() { return fSelectedNodes; }
    // The host's navigation: the history, the to-do list, the crop plan and the tests set-up;
    // disabled while an activity form or the crop plan is open.
    const QList<QAction*>& NavigationActions() const { return fNavigationActions; }

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    std::unique_ptr<TdmCropActivity> fStore;
    TcsFormPanel* fFormbasePanel = nullptr;
    QPointer<TFrmCropActivityMain> fActivityMain;
    QList<QAction*> fNavigationActions;
    QHash<QString, QPointer<QWidget>> fInstances;
    ICropCentreForm::TCloseEvent fSavedFormClose;
    QList<TMvTreeNode*> fSelectedNodes;
    bool fActivityMenuUsed = false;
    bool fChainedActivity = false;
    bool fHostReadOnly = false;
    bool fDateTreeAllowed = true;
    bool fSwappingForms = false;
    bool fFirstShown = false;
};

// The host while it exists; null otherwise.
extern TFrmCropsMain* FrmCropsMain;
