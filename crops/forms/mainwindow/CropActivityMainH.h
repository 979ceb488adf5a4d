#pragma once

// The cropping main window: the location, season and date trees on the left with the property
// filter and the location and season check boxes, and on the right the heading and the centre
// panel that shows the activity history, the to-do list, the crop plan or one activity form.
// The window builds its trees itself, follows their clicks, ticks and selections, ticks the
// paddocks of an activity, and brings the default form and the remembered tree back when an
// activity form closes. It lives in the host's panel; while it exists it is the crop main
// window the tree rules consult.

#include "core/options/QvOptionsIntf.h"
#include "crops/forms/CropActivityMainI.h"
#include "crops/forms/CropCentreFormI.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "platform/db/DbTable.h"
#include "ui/forms/MvPnlFrm.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <memory>

class ICropActivityHistoryList;
class IQvOptions;
class IUacPermission;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QSplitter;
class TcsFormPanel;
class TdmCropActivity;
class TdmCropUtils;
class TFrmCropsMain;
class TNewSignalClient;
class TfrmProgress;

// A condition of SQL text with "?" marks and the values they bind, in order.
struct TCropSqlCondition
{
    QString Sql;
    QVariantList Values;
};

// A date-time bound in a condition, in the form the engine stores it.
QVariant CropBoundDateTime(const TDbDatabase& aDb, const QDateTime& aValue);

class TFrmCropActivityMain : public TfrmPanelClient,
                             public ICropActivityMain,
                             public IQvOptionsObject
{
    Q_OBJECT
public:
    // On the store's database; the permission answers which properties the user may see (the
    // container's when none is given).
    TFrmCropActivityMain(TFrmCropsMain& aHost, TdmCropActivity& aStore,
                         std::shared_ptr<IUacPermission> aPermission = nullptr);
    ~TFrmCropActivityMain() override;

    // --- the trees ----------------------------------------------------------------------------
    // A null tree means the window's own; aFiltered restricts the tree to the chosen property.
    void PopulatePropertyFilter();
    void PopulateTree(TMvTreeView* aTreeview, bool aFiltered, bool aToDoTreeView);
    void PopulateSeasonTreeView(TMvTreeView* aTreeview, bool aFiltered);
    void PopulateDateTreeView(TMvTreeView* aTreeview, bool aFiltered);
    // The season check boxes applied to a close date (null: the season is open).
    bool SeasonPassesCloseFilter(const QVariant& aCloseDate) const;
    // The visible tree: location, else date, else season; null when none is shown.
    TMvTreeView* GetCurrentTreeView() const;
    // The ticked (or selected) paddocks an activity is done on; a paddock with an open
    // sub-paddock stands back for its sub-paddocks. No list for an empty location tree.
    TCropTickedNodeListPtr GetPaddocksToDoThisActivityOn(bool aGetTicked, bool aIsPropertyRequired);
    // Brings the location tree forward, remembering the tree it replaces.
    void ShowLocationTreeView(int aNodeText, bool aTickPaddocksForSeason);
    void TickTreeviewPaddocksForSelectedSeason();
    // The location tree shows exactly the activity's paddocks ticked.
    void TickNodesForActivity(int32_t aActHistID);
    // Marks the activity's paddocks with the tractor; below 1 clears every mark.
    void TractoriseNodes(int32_t aActHistID);
    void TickTractorNodes();
    void ShowAndTickTractors();
    void TickAllLocations(bool aTicked);
    // The selected seasons on the two season columns given, each PropertyID and season bound.
    TCropSqlCondition BuildSeasonWhereClause(const QString& aFirstColumn,
                                             const QString& aSecondColumn) const;
    // Rewrites the listed location nodes' texts from their paddocks.
    void RefreshNodeCaptions(const TCropTickedNodeList& aNodesList);
    void SelectPreviousNode();

    // --- navigation ---------------------------------------------------------------------------
    // The form to show in the host in place of this window when the current activity form
    // closes; used once.
    void SetNextForm(QWidget* aForm, const QString& aFormClass);
    // The default form back in the centre panel and the remembered tree back on the left.
    void ShowDefaultActivityForm(bool aClosingOrCancelingActivity, int32_t aFocusedActivityID);
    // The centre panel is empty or holds neither an activity form nor the crop plan.
    bool IsNavigationAllowed() const;
    // The history form (or a form built on it) is in the centre panel.
    bool HistoryFormInCentre() const;
    ICropCentreForm* CentreFormIntf() const;
    // The class name of the form in the centre panel; empty when there is none.
    QString CentreFormClass() const { return fCentreFormClass; }
    void SetCentreFormClass(const QString& aFormClass) { fCentreFormClass = aFormClass; }
    void SaveSettings();

    // --- the activity list --------------------------------------------------------------------
    void SetHistoryList(std::unique_ptr<ICropActivityHistoryList> aList);
    ICropActivityHistoryList* HistoryList() const { return fHistoryList.get(); }
    void DoActivityHistoryByLocation() override;
    void RefreshActivityHistoryBySeason();
    void RefreshActivityHistoryByDate();
    void UpdateActivitySummaryTotals();

    // --- ICropActivityMain --------------------------------------------------------------------
    TMvTreeView* LocationTree() override { return fctvSelection; }
    TMvTreeView* SeasonTree() override { return tvSeason; }
    TMvTreeView* DateTree() override { return tvDate; }
    TCropCentreForm CentreForm() override;
    bool OpenSeasonChanged() override;
    ICropTreeActivity* TreeActivity() override;

    std::vector<TOptionDescriptor> OptionDescriptors() override;

    // --- state --------------------------------------------------------------------------------
    TdmCropActivity& Store() const { return fStore; }
    TcsFormPanel* CentrePanel() const { return fpnlCentre; }
    TcsFormPanel* BottomPanel() const { return fpnlBottom; }
    QLabel* Heading() const { return pnlActivityHeading; }
    TActiveLocationStatus ActiveLocationStatus() const { return fActiveLocationStatus; }
    void UpdateActiveLocationStatus();
    const QStringList& ActHistFilter_PaddockIDs() const { return fActHistFilter_PaddockIDs; }
    const QStringList& ActHistFilter_SeasonIDs() const { return fActHistFilter_SeasonIDs; }
    // The chosen days of the date tree as a condition on AH with its values; empty for none.
    const QString& DateWhereClause() const { return fDateWhereClause; }
    const QVariantList& DateWhereValues() const { return fDateWhereValues; }
    void SetNextFpnlCentreForm(TCropDefaultForm aValue) { fCropDefaultForm = aValue; }
    TCropDefaultForm NextFpnlCentreForm() const { return fCropDefaultForm; }
    double SelectedCropArea() const { return fSelectedCropArea; }
    double SelectedCropAreaProjected() const { return fSelectedCropAreaProjected; }
    void SetSelectedCropAreas(double aCropArea, double aProjectedCropArea)
    {
        fSelectedCropArea = aCropArea;
        fSelectedCropAreaProjected = aProjectedCropArea;
    }
    // The season check boxes: "Current Seasons" and "Closed Seasons".
    bool CurrentSeasonsChecked() const;
    bool ClosedSeasonsChecked() const;
    int32_t ActHistIDEdited() const { return fActHistIDEdited; }
    void SetActHistIDEdited(int32_t aValue) { fActHistIDEdited = aValue; }
    bool ShowProductsInHistory() const { return fShowProductsInHistory; }
    void SetShowProductsInHistory(bool aValue) { fShowProductsInHistory = aValue; }
    bool IsRefreshShowProductsNeeded() const { return fIsRefreshShowProductsNeeded; }
    void SetIsRefreshShowProductsNeeded(bool aValue) { fIsRefreshShowProductsNeeded = aValue; }
    bool InactiveLocationTicked() const { return fInactiveLocationTicked; }
    int TreeviewBeforeActivity() const { return fTreeviewBeforeActivity; }

    // The location captions: 0 the name, 1 with the seasons, 2 with the arable area, 3 with the
    // total area.
    static int NodeTextMode;

protected:
    void showEvent(QShowEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    // The centre form has no window of its own: it learns of a new DPI from this one.
    void FormBaseAfterMonitorDpiChanged(int aOldDPI, int aNewDPI) override;

private:
    void CreateControls();
    void CreateMenus();
    void OpenTables();
    void RestoreSplitterPosition();

    void comboTreeviewCloseUp();
    void CmbPropFilterChange();
    void AfterTreeSwitch();
    void Event_ActiveLocationsCheckboxClick();
    void Event_SeasonsCheckboxClick();
    void fpnlCentreAfterFormChanged();
    void fctvSelectionToggleCheckbox(TMvTreeView& aTree, TMvTreeNode& aNode);
    void TreeMouseDown(TMvTreeView& aTree, TMvTreeNode* aNode, QMouseEvent& aEvent);
    void TreeClick(TMvTreeView& aTree);
    // A change of a tree's current node: refused while the centre panel holds a form other
    // than the history.
    bool TreeChangeAllowed() const;
    void tvDateClick();
    void ShowTree(TMvTreeView* aTree);

    // The chosen property of the filter; 0 for "Show All".
    int32_t SelectedPropertyID() const;
    void RestrictToSelectedProperty();
    void AddPaddockNodes(TMvTreeNode& aProperty, TdmCropUtils& aUtils, const QDate& aToday);
    void AddSubPaddockNodes(TMvTreeNode& aPaddock, TdmCropUtils& aUtils, const QDate& aToday);
    TMvTreeNode* AddLocationNode(TDbTable& aRow, TMvTreeView& aTree, TCropNavTreeNodeType aNodeType,
                                 TdmCropUtils& aUtils, TMvTreeNode& aParent, const QDate& aToday);
    // The paddock's seasons as its caption shows them; aBoth adds the second season.
    QString SeasonText(TdmCropUtils& aUtils, int32_t aSeason1ID, int32_t aSeason2ID, bool aBoth);
    // A location of the filter column that has a closed row by today.
    bool HasClosedLocation(const QString& aField, int32_t aID, const QDate& aToday);
    bool SeasonHasShownPaddock(int32_t aSeasonID);
    void ClearPropertyFilter();

    TFrmCropsMain& fHost;
    TdmCropActivity& fStore;
    std::shared_ptr<IUacPermission> fPermission;
    std::shared_ptr<IQvOptions> fQvOptions;
    std::unique_ptr<TNewSignalClient> sigActivityMain;
    std::unique_ptr<ICropActivityHistoryList> fHistoryList;
    std::unique_ptr<TfrmProgress> fProgress;

    // --- controls -----------------------------------------------------------------------------
    QSplitter* splActivityMain = nullptr;
    QFrame* pnlLeft = nullptr;
    QLabel* pnlSelectionPanel = nullptr;
    QFrame* pnlSelectProperty = nullptr;
    QComboBox* CmbPropFilter = nullptr;
    QComboBox* comboTreeview = nullptr;
    TMvTreeView* fctvSelection = nullptr;
    TMvTreeView* tvSeason = nullptr;
    TMvTreeView* tvDate = nullptr;
    QFrame* pnlActiveLocationsFilter = nullptr;
    QCheckBox* chkActiveLocations = nullptr;
    QCheckBox* chkClosedLocations = nullptr;
    QFrame* pnlActiveSeasonsFilter = nullptr;
    QCheckBox* chkCurrentSeasons = nullptr;
    QCheckBox* chkClosedSeasons = nullptr;
    QFrame* pnlRight = nullptr;
    TcsFormPanel* fpnlTop = nullptr;
    QLabel* pnlActivityHeading = nullptr;
    TcsFormPanel* fpnlCentre = nullptr;
    TcsFormPanel* fpnlBottom = nullptr;
    QMenu* pmnuNavTree = nullptr;
    QMenu* PmuNavTree3 = nullptr;
    QMenu* pmuNavTree2 = nullptr;
    QList<QAction*> fCaptionItems;

    // --- tables -------------------------------------------------------------------------------
    TDbTable tblProperty;
    TDbTable tblPaddock;
    TDbTable tblsubpaddock;
    TDbTable ltPaddock;
    TDbTable ltSeasons;
    TDbTable tblActivityHistory;
    TDbTable tblPadActHist;
    TDbTable tblCropSeasonPaddock;
    TDbTable qryClosed;

    // --- state --------------------------------------------------------------------------------
    QStringList fActHistFilter_PaddockIDs;
    QStringList fActHistFilter_SeasonIDs;
    QString fDateWhereClause;
    QVariantList fDateWhereValues;
    double fSelectedCropArea = 0;
    double fSelectedCropAreaProjected = 0;
    TActiveLocationStatus fActiveLocationStatus = alsNoLocations;
    int fTreeviewBeforeActivity = 1;
    QPointer<QWidget> fNextForm;
    QString fNextFormClass;
    QString fCentreFormClass;
    TCropDefaultForm fCropDefaultForm = cdfActivityHistory;
    bool fInactiveLocationTicked = false;
    int32_t fActHistIDEdited = 0;
    bool fShowProductsInHistory = true;
    bool fIsRefreshShowProductsNeeded = false;
    // The last fill's answers of SeasonHasShownPaddock, by season.
    QHash<int32_t, bool> fShownSeasons;
};

// The window while it exists; null otherwise.
extern TFrmCropActivityMain* FrmCropActivityMain;
