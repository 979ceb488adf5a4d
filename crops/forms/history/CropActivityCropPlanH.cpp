#include "crops/forms/history/CropActivityCropPlanH.h"

#include "core/base/MvExcept.h"
#include "core/options/QvLocaleFormatHelper.h"
#include "core/signals/mvSignalClient.h"
#include "crops/forms/history/CropActivityCropPlanP.h"
#include "crops/forms/history/CropActivityHistoryH.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/mainwindow/CropActivityHistoryListP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/forms/setup/CropEditGridH.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "ui/controls/MvDataSource.h"
#include "ui/forms/MvMsgBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kIsSelected = QStringLiteral("IsSelected");

TFrmCropActivityMain& MainWindow()
{
    if (!FrmCropActivityMain)
        throw EMvException(QStringLiteral("The crop plan needs the crop main window"));
    return *FrmCropActivityMain;
}

TMvMemTable& GridTable(TFrmCropActivityMain& aMain)
{
    auto* list = dynamic_cast<TCropActivityHistoryList*>(aMain.HistoryList());
    if (!list)
        throw EMvException(QStringLiteral("The crop plan needs the activity list"));
    return list->mtActHistGrid;
}

int32_t SelectedID(const QComboBox& aCombo)
{
    return aCombo.currentIndex() < 0 ? 0 : aCombo.currentData().toInt();
}

} // namespace

void RegisterCropPlanForm()
{
    RegisterCropFormClass(CropPlanFormClass,
                          [](QWidget* aOwner) { return new TfrmCropActivityCropPlan(aOwner); });
}

TfrmCropActivityCropPlan::TfrmCropActivityCropPlan(QWidget* aOwner)
    : QWidget(aOwner)
    , fMain(MainWindow())
    , fPlan(std::make_unique<TCropPlanP>(fMain.Store(), GridTable(fMain)))
    , fGridSource(std::make_unique<TMvDataSource>())
{
    setObjectName(QStringLiteral("frmCropActivityCropPlan"));
    setWindowTitle(QStringLiteral("Crop Plan"));
    fGridSource->SetDataSet(&GridTable(fMain));
    CreateControls();
    fPlan->LoadSeasonList();
    comboPaddock->setEnabled(false);
    fPlan->CreatePlaceholderActivity(*fMain.LocationTree());
}

TfrmCropActivityCropPlan::~TfrmCropActivityCropPlan()
{
    sigCropPlan.reset();
    grdActHist->SetDataSource(nullptr);
}

void TfrmCropActivityCropPlan::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    pnlCropPlanSelectors = new QFrame(this);
    pnlCropPlanSelectors->setObjectName(QStringLiteral("pnlCropPlanSelectors"));
    pnlCropPlanSelectors->setAutoFillBackground(true);
    QPalette palette = pnlCropPlanSelectors->palette();
    palette.setColor(QPalette::Window, QColor(0xFA, 0xFA, 0xFA));
    pnlCropPlanSelectors->setPalette(palette);
    auto* selectors = new QHBoxLayout(pnlCropPlanSelectors);
    selectors->addWidget(new QLabel(QStringLiteral("Season"), pnlCropPlanSelectors));
    comboSeason = new QComboBox(pnlCropPlanSelectors);
    comboSeason->setObjectName(QStringLiteral("comboSeason"));
    comboSeason->setMinimumContentsLength(30);
    selectors->addWidget(comboSeason);
    selectors->addWidget(new QLabel(QStringLiteral("Paddock"), pnlCropPlanSelectors));
    comboPaddock = new QComboBox(pnlCropPlanSelectors);
    comboPaddock->setObjectName(QStringLiteral("comboPaddock"));
    comboPaddock->setMinimumContentsLength(20);
    selectors->addWidget(comboPaddock);
    selectors->addStretch();
    layout->addWidget(pnlCropPlanSelectors);

    grdActHist = new TCropEditGrid(this);
    grdActHist->setObjectName(QStringLiteral("grdActHist"));
    TQvLocaleFormatHelpers helpers;
    helpers.SetFormatSettings(fGridSource->FormatSettings());
    grdActHist->SetColumns({QStringLiteral("IsSelected\t3\t\tF"),
                            QStringLiteral("ActivityDate\t10\tDate\tT"),
                            QStringLiteral("Activity\t30\tActivity\tT"),
                            QStringLiteral("SumActivityAreaInHectares\t10\tArea (ha)\tT"),
                            QStringLiteral("ActivityCostPerHectare\t10\t%1\tT")
                                .arg(helpers.CurrencyText(QStringLiteral("Exp / ha"))),
                            QStringLiteral("CostForArea\t10\t%1\tT")
                                .arg(helpers.CurrencyText(QStringLiteral("Exp Total"))),
                            QStringLiteral("ActivityIncomePerHectare\t10\t%1\tT")
                                .arg(helpers.CurrencyText(QStringLiteral("Inc / ha"))),
                            QStringLiteral("IncomeForArea\t10\t%1\tT")
                                .arg(helpers.CurrencyText(QStringLiteral("Inc Total")))});
    grdActHist->SetCheckFields({kIsSelected});
    grdActHist->SetDataSource(fGridSource.get());
    grdActHist->SetEditable(false);
    layout->addWidget(grdActHist, 1);

    pmuTick = new QMenu(this);
    pmuTick->setObjectName(QStringLiteral("pmuTick"));
    actTickAll = pmuTick->addAction(QStringLiteral("Tick All"));
    actUntickAll = pmuTick->addAction(QStringLiteral("Untick All"));
    grdActHist->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdActHist, &QWidget::customContextMenuRequested, this, [this](const QPoint& aAt) {
        pmuTick->popup(grdActHist->viewport()->mapToGlobal(aAt));
    });
    connect(actTickAll, &QAction::triggered, this, [this] { SetAllPlanTicks(true); });
    connect(actUntickAll, &QAction::triggered, this, [this] { SetAllPlanTicks(false); });

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnCancel = new QPushButton(QStringLiteral("&Close"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnSave = new QPushButton(QStringLiteral("&Save"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnSave);
    layout->addLayout(bottom);

    connect(comboSeason, &QComboBox::activated, this, [this] { SeasonSelected(); });
    connect(comboPaddock, &QComboBox::activated, this, [this] { PaddockSelected(); });
    connect(grdActHist, &QAbstractItemView::clicked, this, [this] { CheckDestination(); });
    connect(grdActHist, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& aIndex) { OpenActivity(aIndex.row()); });
    connect(fGridSource.get(), &TMvDataSource::FieldChanged, this,
            [this](const QString& aField) { TickChanged(aField); });
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { CloseClick(); });
}

void TfrmCropActivityCropPlan::InitActivity(int32_t, int32_t)
{
    LoadCropPlanGrid();
}

void TfrmCropActivityCropPlan::showEvent(QShowEvent* aEvent)
{
    QWidget::showEvent(aEvent);
    if (fShown)
        return;
    fShown = true;
    sigCropPlan = std::make_unique<TNewSignalClient>();
    sigCropPlan->SetOnSignalChange([this](TNewSignalClient*, const QString&, const QString&,
                                          int32_t, const TObjectPtr&) { UpdateDestination(); });
    // A first paddock, the last one unticked, and every other tick the controller handled.
    for (const char* key : {"fCFirstPaddockTicked", "cLPU", "cCTB"})
        sigCropPlan->RegisterKey(QLatin1String(key));
    UpdateDestination();
}

void TfrmCropActivityCropPlan::closeEvent(QCloseEvent* aEvent)
{
    fPlan->RemovePlaceholderActivity();
    TCloseAction action = caFree;
    if (fOnClose)
        fOnClose(this, action);
    aEvent->accept();
    if (action == caFree)
        deleteLater();
}

// --- the destination ---------------------------------------------------------------------------

bool TfrmCropActivityCropPlan::UpdateDestination()
{
    const TActivityHistoryController& controller = fMain.Store().Controller();
    const int32_t season = controller.SeasonsSet() ? controller.SeasonBlock().SeasonID : 0;
    const int32_t cropType = season < 1 ? 0 : fPlan->GetCropTypeForSeason(season);
    const int32_t oldCropType = fDestinationCropTypeID;
    const bool oldValid = fValid;
    fDestinationCropTypeID = cropType;
    fValid = cropType > 0;
    if (grdActHist->Editable() != fValid)
        grdActHist->SetEditable(fValid);
    if (!fValid) {
        fDestinationCropTypeID = 0;
        SetAllPlanTicks(false);
    }
    comboSeason->setEnabled(fValid);
    comboPaddock->setEnabled(fValid && comboSeason->count() > 0);
    if (!comboPaddock->isEnabled())
        comboPaddock->setCurrentIndex(-1);
    actTickAll->setEnabled(fValid);
    actUntickAll->setEnabled(fValid);
    if (fValid != oldValid || fDestinationCropTypeID != oldCropType) {
        FilterSeasonsByCropType(fDestinationCropTypeID);
        SeasonSelected();
    }
    return fValid;
}

void TfrmCropActivityCropPlan::CheckDestination()
{
    if (!UpdateDestination())
        ShowMsg(QStringLiteral("Please tick at least one paddock with an active season before "
                               "ticking planned activities"));
}

// --- the source --------------------------------------------------------------------------------

void TfrmCropActivityCropPlan::FilterSeasonsByCropType(int32_t aCropTypeID)
{
    const std::vector<TCropPlanSeason> seasons = fPlan->SeasonsOfCropType(aCropTypeID);
    const QSignalBlocker blocker(comboSeason);
    comboSeason->clear();
    for (const TCropPlanSeason& season : seasons)
        comboSeason->addItem(season.SeasonDescription, season.SeasonID);
    if (seasons.empty()) {
        comboSeason->setCurrentIndex(-1);
        fFilterSeasonID = 0;
        fFilterPaddockID = 0;
        comboPaddock->clear();
        comboPaddock->setEnabled(false);
        return;
    }
    comboSeason->setCurrentIndex(comboSeason->findData(TCropPlanP::DefaultSeason(seasons)));
}

void TfrmCropActivityCropPlan::SeasonSelected()
{
    const int32_t season = SelectedID(*comboSeason);
    if (season == fFilterSeasonID)
        return;
    fFilterSeasonID = season;
    LoadPaddockList();
    comboPaddock->setEnabled(fFilterSeasonID > 0);
    LoadCropPlanGrid();
}

void TfrmCropActivityCropPlan::PaddockSelected()
{
    const int32_t paddock = SelectedID(*comboPaddock);
    if (paddock == fFilterPaddockID)
        return;
    fFilterPaddockID = paddock;
    LoadCropPlanGrid();
}

void TfrmCropActivityCropPlan::LoadPaddockList()
{
    const QSignalBlocker blocker(comboPaddock);
    comboPaddock->clear();
    for (const TCropPlanPaddock& paddock : fPlan->LoadPaddockList(fFilterSeasonID))
        comboPaddock->addItem(paddock.PaddockName, paddock.PaddockID);
    // The first paddock after "Show All".
    comboPaddock->setCurrentIndex(std::min(1, comboPaddock->count() - 1));
    fFilterPaddockID = SelectedID(*comboPaddock);
}

void TfrmCropActivityCropPlan::LoadCropPlanGrid()
{
    fPlan->LoadCropPlanGrid(fFilterSeasonID, fFilterPaddockID);
    fGridSource->DataSetChanged();
}

void TfrmCropActivityCropPlan::SetAllPlanTicks(bool aValue)
{
    fTicking = true;
    const struct TDone
    {
        bool& Ticking;
        ~TDone() { Ticking = false; }
    } done{fTicking};
    fPlan->SetAllPlanTicks(aValue);
    fGridSource->DataSetChanged();
}

void TfrmCropActivityCropPlan::TickChanged(const QString& aField)
{
    if (fTicking || aField.compare(kIsSelected, Qt::CaseInsensitive) != 0)
        return;
    // A tick is posted at once.
    if (fGridSource->Editing())
        fGridSource->Post();
    CheckDestination();
}

void TfrmCropActivityCropPlan::OpenActivity(int aRow)
{
    if (!FrmCropsMain) {
        ShowMsg(QStringLiteral("Cannot display activity. Please restart Cropping."));
        return;
    }
    OpenCropHistoryActivity(
        fMain, grdActHist->Model()->RecordOf(aRow)(QStringLiteral("ActivityHistoryID")).toInt(),
        cdfActivityHistory);
}

// --- saving ------------------------------------------------------------------------------------

void TfrmCropActivityCropPlan::SaveClick()
{
    const TCropTickedNodeListPtr paddocks = fMain.GetPaddocksToDoThisActivityOn(true, false);
    if (!fPlan->Save(paddocks ? *paddocks : TCropTickedNodeList{}))
        return;
    fMain.ShowDefaultActivityForm(false, 0);
}

void TfrmCropActivityCropPlan::CloseClick()
{
    fPlan->RemovePlaceholderActivity();
    fMain.ShowDefaultActivityForm(false, 0);
}
