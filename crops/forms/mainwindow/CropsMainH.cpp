#include "crops/forms/mainwindow/CropsMainH.h"

#include "crops/forms/CropTreeRulesP.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropHostAccessP.h"
#include "crops/forms/setup/CropActivityMonitoringSetupH.h"
#include "crops/forms/setup/CropActivityRecommendationSetupH.h"
#include "crops/forms/setup/CropActivityTestSetupH.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/MvMsgBox.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

TFrmCropsMain* FrmCropsMain = nullptr;

namespace {

const QString RecommendationFormClass = QStringLiteral("TFrmCropActivityRecommendation");

bool TakesRecommendation(int16_t aActivityTypeID)
{
    switch (aActivityTypeID) {
    case CropActivityType::Planting:
    case CropActivityType::Spraying:
    case CropActivityType::Cultivating:
    case CropActivityType::Fertilising:
    case CropActivityType::Other:
        return true;
    default:
        return false;
    }
}

// The centre form of the panel, when it is one.
ICropCentreForm* CentreFormOf(const TcsFormPanel& aPanel)
{
    return dynamic_cast<ICropCentreForm*>(aPanel.Form());
}

// Shows a set-up form of the container modally and lets it go, however it ends.
template <class TForm> void ShowSetupDialog()
{
    std::shared_ptr<TForm> form;
    const struct TRelease
    {
        std::shared_ptr<TForm>& Form;
        ~TRelease()
        {
            Form.reset();
            QApplication::processEvents();
        }
    } release{form};
    form = GlobalContainer().Resolve<TForm>();
    form->exec();
}

} // namespace

TFrmCropsMain::TFrmCropsMain(TDbDatabase* aDatabase, std::shared_ptr<IUacPermission> aPermission,
                             QWidget* aParent)
    : TfrmPanelClient(aParent)
    , fStore(std::make_unique<TdmCropActivity>(aDatabase))
{
    setObjectName(QStringLiteral("FrmCropsMain"));
    if (!aPermission)
        aPermission = CropPermission();
    fHostReadOnly = CropHostReadOnly(*aPermission);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    fFormbasePanel = new TcsFormPanel(this);
    fFormbasePanel->setObjectName(QStringLiteral("FormbasePanel"));
    layout->addWidget(fFormbasePanel, 1);
    for (const char* caption : {"Activity History", "To Do List", "Crop Plan", "Tests Setup"}) {
        auto* action = new QAction(QLatin1String(caption), this);
        addAction(action);
        fNavigationActions << action;
    }
    connect(fNavigationActions.at(0), &QAction::triggered, this, [this] {
        fActivityMain->SetNextFpnlCentreForm(cdfActivityHistory);
        fActivityMain->ShowDefaultActivityForm(false, 0);
    });
    connect(fNavigationActions.at(1), &QAction::triggered, this,
            [this] { ShowCropActivityForm(85, 0, 0); });
    connect(fNavigationActions.at(2), &QAction::triggered, this,
            [this] { ShowCropActivityForm(55, 0, 0); });
    connect(fNavigationActions.at(3), &QAction::triggered, this, [this] { ShowTestSetupDialog(); });

    fActivityMain = new TFrmCropActivityMain(*this, *fStore, aPermission);
    ShowFormInHost(fActivityMain);
    FrmCropsMain = this;
}

TFrmCropsMain::~TFrmCropsMain()
{
    if (FrmCropsMain == this)
        FrmCropsMain = nullptr;
    // The forms go before the store they show.
    for (const QPointer<QWidget>& form : std::as_const(fInstances))
        delete form.data();
    delete fActivityMain.data();
}

void TFrmCropsMain::showEvent(QShowEvent* aEvent)
{
    TfrmPanelClient::showEvent(aEvent);
    if (fFirstShown || !fActivityMain)
        return;
    fFirstShown = true;
    // The window built its tree before the location check boxes were read.
    fActivityMain->UpdateActiveLocationStatus();
    fActivityMain->PopulateTree(nullptr, true, false);
    fActivityMain->ShowDefaultActivityForm(false, 0);
}

TFrmCropActivityMain& TFrmCropsMain::ActivityMain() const
{
    return *fActivityMain;
}

void TFrmCropsMain::ShowTestSetupDialog()
{
    ShowSetupDialog<TfrmCropActivityTestSetup>();
}

void TFrmCropsMain::ShowMonitoringSetupDialog()
{
    ShowSetupDialog<TfrmCropActivityMonitoringSetup>();
}

void TFrmCropsMain::ShowRecommendationSetupDialog()
{
    ShowSetupDialog<TFrmCropActivityRecommendationSetup>();
}

QWidget* TFrmCropsMain::FormInstance(const QString& aFormClass) const
{
    return fInstances.value(aFormClass).data();
}

void TFrmCropsMain::ShowCropActivityForm(int16_t aActivityTypeID, int32_t aActivityHistoryID,
                                         int32_t aSeasonID)
{
    TFrmCropActivityMain& main = *fActivityMain;
    if (TMvTreeView* tree = main.GetCurrentTreeView(); tree && tree->Count() > 0) {
        fSelectedNodes.clear();
        for (TMvTreeNode* node = tree->First(); node; node = tree->Next(node))
            if (node->MultiSelected)
                fSelectedNodes << node;
    }
    const bool fromRecommendation = main.CentreFormClass() == RecommendationFormClass;
    TMvTreeView& locations = *main.LocationTree();
    if (aActivityHistoryID == 0 && aSeasonID == 0 && !locations.isVisibleTo(&main)) {
        for (TMvTreeNode* node = locations.First(); node; node = locations.Next(node))
            node->MultiSelected = false;
        main.TickAllLocations(false);
        main.ShowLocationTreeView(2, true);
    }
    fChainedActivity = fActivityMenuUsed;
    fActivityMenuUsed = false;
    const TBusyScope busy;

    if ((aActivityTypeID == CropActivityType::Harvesting || aActivityTypeID == -4) &&
        aActivityHistoryID == 0) {
        TCropTickedNodeListPtr ticked = main.GetPaddocksToDoThisActivityOn(true, false);
        if (!ticked || ticked->empty()) {
            ShowMsg(QStringLiteral("Please tick paddocks before harvesting"));
            return;
        }
    }
    const TCropActivityFormEntry* entry = CropActivityFormEntry(aActivityTypeID);
    if (!entry || !CropFormClass(entry->FormClass))
        return;
    if (!ShowFormInCentrePanel(FormInstance(entry->FormClass), entry->FormClass,
                               *main.CentrePanel()))
        return;
    main.Heading()->setText(entry->Heading);
    ICropCentreForm* form = CentreFormOf(*main.CentrePanel());
    if (!form)
        return;
    if (entry->ReadOnlyApplied && fHostReadOnly)
        form->SetIsReadOnly(true);
    if (entry->InitWithActivity)
        form->InitActivity(aActivityHistoryID, aSeasonID);
    else
        form->InitActivity(0, 0);
    if (TakesRecommendation(aActivityTypeID) && fromRecommendation)
        ApplyPreviousRecommendation(aActivityTypeID);
    if (form->FormClass() == TCropCentreFormClass::cfcActivity) {
        QWidget* widget = main.CentrePanel()->Form();
        if (widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus)
            widget->setFocus();
    }
}

bool TFrmCropsMain::ShowFormInCentrePanel(QWidget* aForm, const QString& aFormClass,
                                          TcsFormPanel& aPanel)
{
    fSwappingForms = true;
    const struct TSwapEnd
    {
        bool& Swapping;
        ~TSwapEnd() { Swapping = false; }
    } swapEnd{fSwappingForms};
    // The swap shows once, when it is done: the window paints from the event loop, which none
    // of the steps below runs (the closing form's own questions come first). Turning the
    // window's updates off and on again would repaint all of it, trees and all.
    QWidget* form = aForm;
    QWidget* current = aPanel.Form();
    // An activity form asked for again is closed like any other (it saves or rolls back on the
    // way) and a new one of its class takes its place.
    const ICropCentreForm* currentForm = dynamic_cast<ICropCentreForm*>(current);
    if (current == form && currentForm &&
        currentForm->FormClass() == TCropCentreFormClass::cfcActivity)
        form = nullptr;
    if (current && current != form) {
        // The history waits, hidden, for the way back from the form that takes its place: an
        // activity form closing brings it back as it was. Asked for anew, it is made anew.
        if (aFormClass != CropActivityHistoryFormClass &&
            current == FormInstance(CropActivityHistoryFormClass)) {
            if (ICropCentreForm* history = dynamic_cast<ICropCentreForm*>(current))
                history->SaveSettings();
        } else if (!current->close()) {
            return false;
        }
        aPanel.SetForm(nullptr);
        fActivityMain->SetCentreFormClass(QString());
    }
    TFrmCropActivityMain& main = *fActivityMain;
    main.Heading()->show();
    aPanel.hide();
    main.BottomPanel()->hide();
    if (!form) {
        const TCropFormFactory create = CropFormClass(aFormClass);
        if (!create)
            return false;
        // Made in the panel that shows it: moving a whole form there restyles all it holds.
        form = create(&aPanel);
        fInstances.insert(aFormClass, form);
    }
    const ICropCentreForm* centre = dynamic_cast<ICropCentreForm*>(form);
    EnableHostNavigation(!centre || (centre->FormClass() != TCropCentreFormClass::cfcActivity &&
                                     centre->FormClass() != TCropCentreFormClass::cfcCropPlan));
    if (CropFormFillsPanel(aFormClass)) {
        aPanel.setMinimumHeight(0);
        aPanel.setMaximumHeight(QWIDGETSIZE_MAX);
        aPanel.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else {
        aPanel.setFixedHeight(form->height());
        aPanel.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    main.SetCentreFormClass(aFormClass);
    aPanel.SetForm(form);
    HookActivityFormClose(aPanel);
    aPanel.show();
    if (form->font() != font())
        form->setFont(font());
    if (auto* centreForm = dynamic_cast<ICropCentreForm*>(form))
        centreForm->Activate(this);
    return true;
}

void TFrmCropsMain::HookActivityFormClose(TcsFormPanel& aPanel)
{
    ICropCentreForm* form = CentreFormOf(aPanel);
    if (!form)
        return;
    // A form shown again is hooked already: its own handler stays the one kept.
    QWidget* widget = aPanel.Form();
    if (widget->property("CropCloseHooked").toBool())
        return;
    widget->setProperty("CropCloseHooked", true);
    fSavedFormClose = form->OnClose();
    auto saved = fSavedFormClose;
    form->SetOnClose([this, saved](QWidget* aSender, TCloseAction& aAction) {
        if (saved)
            saved(aSender, aAction);
        ActivityFormClose(aSender, aAction);
    });
}

void TFrmCropsMain::ActivityFormClose(QWidget* aSender, TCloseAction& aAction)
{
    aAction = caFree;
    // The form goes: the next swap makes a new one.
    for (auto it = fInstances.begin(); it != fInstances.end();)
        it = it.value() == aSender ? fInstances.erase(it) : std::next(it);
    // The window itself is shown again only where a form of the host took its place: showing
    // it anew would lay out and restyle the whole window for nothing.
    if (fFormbasePanel->Form() != fActivityMain) {
        fFormbasePanel->SetForm(nullptr);
        ShowFormInHost(fActivityMain);
    }
    if (fSwappingForms)
        return;
    TcsFormPanel& centre = *fActivityMain->CentrePanel();
    centre.SetForm(nullptr);
    fActivityMain->SetCentreFormClass(QString());
    try {
        fActivityMain->ShowDefaultActivityForm(false, 0);
    } catch (...) {
        // The panel stays empty; the user opens a form again from the host.
        centre.SetForm(nullptr);
        fActivityMain->SetCentreFormClass(QString());
    }
}

void TFrmCropsMain::ShowFormInHost(QWidget* aForm)
{
    QWidget* form = aForm ? aForm : new QWidget(this);
    if (fActivityMain && fActivityMain->HistoryFormInCentre())
        fActivityMain->CentreFormIntf()->SaveSettings();
    fFormbasePanel->SetForm(form);
}

void TFrmCropsMain::EnableHostNavigation(bool aEnabled)
{
    for (QAction* action : std::as_const(fNavigationActions))
        action->setEnabled(aEnabled);
}

void TFrmCropsMain::ApplyPreviousRecommendation(int16_t aActivityTypeID)
{
    TMvMemTable& activity = fStore->tblActivityHistory;
    if (activity.State() != TDbDataSetState::dsInsert || !TakesRecommendation(aActivityTypeID) ||
        aActivityTypeID == CropActivityType::Fertilising)
        return;
    TMvTable& previous = fStore->tblActivityActPrevPrevious;
    fStore->SyncDetailLinks();
    previous.First();
    if (previous.Eof())
        return;
    fStore->Controller().CopyRecommendationToActivity(
        previous.FieldValue(QStringLiteral("PreviousActHistID")).toInt());
}
