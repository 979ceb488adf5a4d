/*
 * Runs the form on which a user picks a coordinate system, and rewrites the map's vector layers
 * into it on request. CommonChoice turns a family and zone, or a geographic system, into an EPSG
 * code and looks it up in the World page's lists; WorldChoice reads those lists directly.
 * ShowCoordinateSystem goes the other way, from a system to the controls, and PageChanged carries
 * the choice between the pages. UpdateReprojectControls then works out the choice again to enable
 * or disable the reproject button. fInitialCS is the baseline for detecting a change, while
 * fHandlersAttached and fCalculatingCS hold handlers back.
 */
#include "mapping/forms/qvmProjectionDetailsH.h"

#include "core/signals/mvSignalClient.h"
#include "mapping/forms/qvmUtmZoneLocatorH.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/projects/qvmLayerReprojectP.h"
#include "platform/gis/GisViewer.h"
#include "ui/forms/MvMeter.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvValid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One value for the whole process, shared by all instances of the form. It indexes the format list
// that the constructor fills: 0 is degrees, minutes and seconds, 1 decimal degrees, 2 degrees with
// decimal minutes. Reordering that list changes what a kept index means.
int gLatLonDisplayFormat = 0;

const QString ZoneMessage = QStringLiteral(
    "Please set the map's zone.\r\n(Use the \"Which Zone Am I In?\" button if you are unsure\r\n"
    "which zone your project is in).");

QLabel* NewLabel(const QString& aName, const QString& aCaption, QWidget* aParent)
{
    auto* label = new QLabel(aCaption, aParent);
    label->setObjectName(aName);
    return label;
}

template <typename T> T* Named(T* aWidget, const QString& aName)
{
    aWidget->setObjectName(aName);
    return aWidget;
}

// "A full coordinate system": a projected one that EPSG names.
bool IsFullCS(const TGIS_CSCoordinateSystemPtr& aCS)
{
    // A null system, a geographic one or one without an EPSG code fails here, and the form then
    // refuses to reproject layers into it.
    return aCS && aCS->IsProjected() && aCS->EPSG() > 0;
}

// Clears a radio button that its siblings would otherwise keep checked.
void Uncheck(QRadioButton* aButton)
{
    // Qt does not let the checked button of an exclusive group be unchecked by itself, so
    // exclusivity is off for the moment of the change and must be back on before a sibling is
    // checked. The blocker hides the short state in which no button is checked.
    const QSignalBlocker blocker(aButton);
    aButton->setAutoExclusive(false);
    aButton->setChecked(false);
    aButton->setAutoExclusive(true);
}

} // namespace

int MapLatLonDisplayFormat()
{
    return gLatLonDisplayFormat;
}

void SetMapLatLonDisplayFormat(int aIndex)
{
    gLatLonDisplayFormat = aIndex;
}

// ---------------------------------------------------------------------------------------------

TGIS_CSAbstractListHelper::TGIS_CSAbstractListHelper(QComboBox* aList,
                                                     const QList<TGIS_CSInfo>& aSystems)
    : fList(aList)
{
    // QComboBox selects row 0 by itself when the first item enters an empty list. Blocked signals
    // keep that from looking like a user's choice, and the list ends with nothing selected.
    const QSignalBlocker blocker(aList);
    aList->clear();
    // The EPSG code is stored as the item's data, which SelectByEPSG searches and SelectedCS reads
    // back; the caption is for display only.
    for (const TGIS_CSInfo& system : aSystems)
        aList->addItem(QStringLiteral("%1 (EPSG %2)").arg(system.Name).arg(system.EPSG),
                       system.EPSG);
    aList->setCurrentIndex(-1);
}

bool TGIS_CSAbstractListHelper::SelectByEPSG(int aEpsg)
{
    // The earlier selection survives a code that is not found, so a caller that goes on to read
    // SelectedCS must test the result first, as CommonChoice does.
    const int index = fList->findData(aEpsg);
    if (index < 0)
        return false;
    fList->setCurrentIndex(index);
    return true;
}

TGIS_CSCoordinateSystemPtr TGIS_CSAbstractListHelper::SelectedCS() const
{
    if (fList->currentIndex() < 0)
        return nullptr;
    // The system is created from the stored code at each call. One that the factory cannot
    // identify is answered as null, so callers need a single test for "no usable choice".
    TGIS_CSCoordinateSystemPtr cs = TGIS_CSFactory::ByEPSG(fList->currentData().toInt());
    return cs && !cs->IsUnknown() ? cs : nullptr;
}

// ---------------------------------------------------------------------------------------------

TfrmProjectionDetails::TfrmProjectionDetails(QWidget* aOwner, TGIS_Viewer* aViewer,
                                             TProjectionFormOptions aViewOptions,
                                             TGIS_CSCoordinateSystemPtr aCS)
    : TfrmPanelClient(aOwner)
    , fViewer(aViewer)
    , fInitialCS(std::move(aCS))
    , fViewOptions(aViewOptions)
{
    setObjectName(QStringLiteral("frmProjectionDetails"));
    setWindowTitle(QStringLiteral("Projection Details"));
    resize(434, 321);
    CreateControls();
    // The default, so that the button works without help from the host; SetLayerReprojection can
    // replace it afterwards.
    fReprojection = std::make_shared<TQuorvelVectorLayerReprojection>();
    for (QWidget* editor :
         {static_cast<QWidget*>(cmbCommonProjectedCS), static_cast<QWidget*>(spnZone),
          static_cast<QWidget*>(cmbCommonGeographicCs)})
        editor->setFont(editor->parentWidget()->font());
    fValidation = new TMvValidation(this);
    // The stored $0280FFFF: a pale yellow.
    fValidation->SetErrorColor(QColor(0xFF, 0xFF, 0x80));
    cmbLatLonFormat->addItems({QStringLiteral("ddd°mm'ss.ss\""), QStringLiteral("ddd.ddddd°"),
                               QStringLiteral("ddd°mm.mmm'")});
    cmbLatLonFormat->setCurrentIndex(MapLatLonDisplayFormat());
    // Entry 0 of the table is skipped, so table entry n sits in list row n - 1: entry 1 is row 0.
    // CommonProjection adds the 1 back, and the geographic table below follows the same rule.
    for (size_t i = 1; i < CommonProjections.size(); ++i)
        cmbCommonProjectedCS->addItem(QString::fromLatin1(CommonProjections.at(i).Name));
    cmbCommonProjectedCS->setCurrentIndex(-1);
    if (HasGeographicCS()) {
        for (size_t i = 1; i < CommonGeographicSystems.size(); ++i)
            cmbCommonGeographicCs->addItem(QString::fromLatin1(CommonGeographicSystems.at(i).Name));
        cmbCommonGeographicCs->setCurrentIndex(-1);
    }
    // Both helpers are made whatever the options say, and before any signal is connected, because
    // the handlers reach them through CoordinateSystem. Filling the lists ahead of the connections
    // also keeps the filling from running handlers.
    fCSListHelper = std::make_unique<TGIS_CSAbstractListHelper>(cmbProjectedCS,
                                                                TGIS_CSFactory::ProjectedList());
    fGCSListHelper = std::make_unique<TGIS_CSAbstractListHelper>(cmbGeographicCS,
                                                                 TGIS_CSFactory::GeographicList());
    connect(cmbProjectedCS, &QComboBox::currentIndexChanged, this,
            [this] { UpdateReprojectControls(); });
    connect(cmbCommonProjectedCS, &QComboBox::currentIndexChanged, this,
            [this] { CommonProjectionChanged(); });
    connect(cmbCommonGeographicCs, &QComboBox::currentIndexChanged, this,
            [this] { UpdateReprojectControls(); });
    connect(spnZone, &QSpinBox::valueChanged, this, [this] { ZoneChanged(); });
    connect(pgCoordSys, &QTabWidget::currentChanged, this,
            [this](int aIndex) { PageChanged(aIndex); });
    // Switching between two radio buttons toggles both, one off and one on. Acting only on the one
    // that becomes checked gives a single update for each switch.
    for (QRadioButton* button : {rbCommonProjectedCs, rbCommonGeographicCs})
        connect(button, &QRadioButton::toggled, this, [this](bool aChecked) {
            if (aChecked && fHandlersAttached)
                CommonRadioClicked();
        });
    for (QRadioButton* button : {rbWorldProjectedCs, rbWorldGeographicCs})
        connect(button, &QRadioButton::toggled, this, [this](bool aChecked) {
            if (aChecked && fHandlersAttached)
                WorldRadioClicked();
        });
    connect(btnReprojectVectorLayers, &QPushButton::clicked, this,
            [this] { ReprojectVectorLayers(); });
    connect(btnDebugCS_XX, &QPushButton::clicked, this,
            [this] { ShowMsg(QStringLiteral("EPSG: %1").arg(CoordinateSystemEPSG())); });
    connect(btnWhichZone, &QPushButton::clicked, this, [this] { ShowZoneLocator(); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmProjectionDetails::~TfrmProjectionDetails() = default;

void TfrmProjectionDetails::CreateControls()
{
    // Radio buttons exclude each other among the children of one parent, so each pair must keep
    // its own page as parent; otherwise a choice on one page would clear the other page. Parent
    // ownership also deletes these controls with the form.
    auto* layout = new QVBoxLayout(this);

    pgCoordSys = Named(new QTabWidget(this), QStringLiteral("pgCoordSys"));
    tabCommon = Named(new QWidget(pgCoordSys), QStringLiteral("tabCommon"));
    auto* common = new QGridLayout(tabCommon);
    rbCommonProjectedCs = Named(new QRadioButton(QStringLiteral("Projected"), tabCommon),
                                QStringLiteral("rbCommonProjectedCs"));
    rbCommonGeographicCs = Named(new QRadioButton(QStringLiteral("Geographic"), tabCommon),
                                 QStringLiteral("rbCommonGeographicCs"));
    lblProjection =
        NewLabel(QStringLiteral("lblProjection"), QStringLiteral("Projection"), tabCommon);
    cmbCommonProjectedCS = Named(new QComboBox(tabCommon), QStringLiteral("cmbCommonProjectedCS"));
    cmbCommonProjectedCS->setMaxVisibleItems(4);
    lblZone = NewLabel(QStringLiteral("lblZone"), QStringLiteral("Zone"), tabCommon);
    spnZone = Named(new QSpinBox(tabCommon), QStringLiteral("spnZone"));
    // The special text appears only at the minimum, so the range has to start at 0. It is a single
    // space because Qt takes an empty string to mean no special text. Whether a zone fits the
    // chosen family is checked separately in ValidateZone.
    spnZone->setRange(0, 60);
    // Zero is no zone: shown empty.
    spnZone->setSpecialValueText(QStringLiteral(" "));
    // The spin box contains a line edit that receives events of its own, so both are watched and
    // eventFilter tells them apart where it matters.
    spnZone->installEventFilter(this);
    spnZone->findChild<QLineEdit*>()->installEventFilter(this);
    btnWhichZone = Named(new QPushButton(QStringLiteral("Which Zone Am I In?"), tabCommon),
                         QStringLiteral("btnWhichZone"));
    lblGCS = NewLabel(QStringLiteral("lblGCS"), QStringLiteral("GCS"), tabCommon);
    cmbCommonGeographicCs =
        Named(new QComboBox(tabCommon), QStringLiteral("cmbCommonGeographicCs"));
    common->addWidget(rbCommonProjectedCs, 0, 0, 1, 3);
    common->addWidget(lblProjection, 1, 0);
    common->addWidget(cmbCommonProjectedCS, 1, 1, 1, 2);
    common->addWidget(lblZone, 2, 0);
    common->addWidget(spnZone, 2, 1);
    common->addWidget(btnWhichZone, 2, 2);
    common->addWidget(rbCommonGeographicCs, 3, 0, 1, 3);
    common->addWidget(lblGCS, 4, 0);
    common->addWidget(cmbCommonGeographicCs, 4, 1, 1, 2);
    common->setRowStretch(5, 1);
    pgCoordSys->addTab(tabCommon, QStringLiteral("Common"));

    tabWorld = Named(new QWidget(pgCoordSys), QStringLiteral("tabWorld"));
    auto* world = new QVBoxLayout(tabWorld);
    rbWorldProjectedCs = Named(new QRadioButton(QStringLiteral("Projected"), tabWorld),
                               QStringLiteral("rbWorldProjectedCs"));
    cmbProjectedCS = Named(new QComboBox(tabWorld), QStringLiteral("cmbProjectedCS"));
    rbWorldGeographicCs = Named(new QRadioButton(QStringLiteral("Geographic"), tabWorld),
                                QStringLiteral("rbWorldGeographicCs"));
    cmbGeographicCS = Named(new QComboBox(tabWorld), QStringLiteral("cmbGeographicCS"));
    world->addWidget(rbWorldProjectedCs);
    world->addWidget(cmbProjectedCS);
    world->addWidget(rbWorldGeographicCs);
    world->addWidget(cmbGeographicCS);
    world->addStretch(1);
    pgCoordSys->addTab(tabWorld, QStringLiteral("World"));
    layout->addWidget(pgCoordSys, 1);

    pnlReprojection = Named(new QFrame(this), QStringLiteral("pnlReprojection"));
    auto* reprojection = new QVBoxLayout(pnlReprojection);
    btnReprojectVectorLayers =
        Named(new QPushButton(QStringLiteral("&Reproject Vector Layers"), pnlReprojection),
              QStringLiteral("btnReprojectVectorLayers"));
    lblReprojectVectorLayersDecription = NewLabel(
        QStringLiteral("lblReprojectVectorLayersDecription"),
        QStringLiteral("Reproject all vector layers to the same coordinate system as the project."),
        pnlReprojection);
    lblReprojectVectorLayersDecription->setAlignment(Qt::AlignCenter);
    lblReprojectVectorLayersDecription->setWordWrap(true);
    reprojection->addWidget(btnReprojectVectorLayers);
    reprojection->addWidget(lblReprojectVectorLayersDecription);
    layout->addWidget(pnlReprojection);

    pnlLatLongFormat = Named(new QFrame(this), QStringLiteral("pnlLatLongFormat"));
    auto* format = new QHBoxLayout(pnlLatLongFormat);
    cmbLatLonFormat = Named(new QComboBox(pnlLatLongFormat), QStringLiteral("cmbLatLonFormat"));
    QLabel* formatLabel = NewLabel(QStringLiteral("lblLatLonFormat"),
                                   QStringLiteral("&Lat/Long Format"), pnlLatLongFormat);
    formatLabel->setBuddy(cmbLatLonFormat);
    btnDebugCS_XX = Named(new QPushButton(QStringLiteral("CS"), pnlLatLongFormat),
                          QStringLiteral("btnDebugCS_XX"));
    btnDebugCS_XX->hide();
    format->addWidget(formatLabel);
    format->addWidget(cmbLatLonFormat, 1);
    format->addWidget(btnDebugCS_XX);
    layout->addWidget(pnlLatLongFormat);

    pnlButtons = Named(new QFrame(this), QStringLiteral("pnlButtons"));
    auto* buttons = new QHBoxLayout(pnlButtons);
    btnCancel =
        Named(new QPushButton(QStringLiteral("Cancel"), pnlButtons), QStringLiteral("btnCancel"));
    btnOk = Named(new QPushButton(QStringLiteral("OK"), pnlButtons), QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addWidget(pnlButtons);

    sigProjectionDetails = new TNewSignalClient(this);
    sigProjectionDetails->setObjectName(QStringLiteral("sigProjectionDetails"));
}

namespace {

// The reprojection's progress in the form's progress window.
class TProgressWindowReport : public ILayerReprojectProgress
{
public:
    // The window is borrowed and must outlive this object. It may be null, and the calls then do
    // nothing.
    explicit TProgressWindowReport(TfrmProgress* aProgress)
        : fProgress(aProgress)
    {}
    void Start(const QString& aCaption) override
    {
        if (fProgress)
            fProgress->Execute(aCaption);
    }
    void Show(int aCount, int aTotal) override
    {
        if (fProgress)
            fProgress->ShowProgress(aCount, aTotal);
    }

private:
    TfrmProgress* fProgress;
};

} // namespace

QList<TGIS_LayerVector*>
TQuorvelVectorLayerReprojection::FindLayersWithDifferentCS(TGIS_Viewer& aViewer,
                                                           const TGIS_CSCoordinateSystemPtr& aCS)
{
    QList<TGIS_LayerVector*> layers;
    // Label layers are left out, so a map in which only label layers differ gives an empty list,
    // and the reproject button stays disabled.
    TQuorvelLayerReproject::FindLayersWithDifferentCS(
        aViewer, TLayerType::ltVector, aCS, [&layers](TGIS_Layer& aLayer) {
            if (auto* vector = dynamic_cast<TGIS_LayerVector*>(&aLayer);
                vector && !IsLabelLayerName(vector->Name()))
                layers << vector;
        });
    return layers;
}

bool TQuorvelVectorLayerReprojection::ReprojectAllVectorLayers(
    TGIS_Viewer& aViewer, const TGIS_CSCoordinateSystemPtr& aCS, QStringList& aErrors,
    TfrmProgress* aProgress)
{
    TReprojectErrors errors;
    TProgressWindowReport progress(aProgress);
    const bool reprojected =
        TQuorvelLayerReproject::ReprojectAllVectorLayers(aViewer, aCS, errors, &progress);
    // Whatever the caller had in aErrors is dropped, even on success. Only the first part of each
    // error entry is passed on, as a line of text for the message box.
    aErrors.clear();
    for (const auto& error : errors)
        aErrors << error.first;
    return reprojected;
}

void TfrmProjectionDetails::SetLayerReprojection(IVectorLayerReprojectionPtr aValue)
{
    // Ownership is shared with the host. Null is accepted and leaves the reproject button
    // disabled.
    fReprojection = std::move(aValue);
    UpdateReprojectControls();
}

void TfrmProjectionDetails::FormBaseShow()
{
    TfrmPanelClient::FormBaseShow();
    // The baseline system is loaded into the controls whenever this runs, before the options
    // decide which of them are visible.
    ShowCoordinateSystem(fInitialCS);
    pnlButtons->setVisible(HasOkCancelButtons());
    pnlButtons->setEnabled(HasOkCancelButtons());
    pnlLatLongFormat->setVisible(HasLatLongFormat());
    pnlReprojection->setVisible(HasReprojectionPanel());
    const bool geographic = HasGeographicCS();
    for (QWidget* control :
         {static_cast<QWidget*>(rbCommonGeographicCs), static_cast<QWidget*>(rbWorldGeographicCs),
          static_cast<QWidget*>(lblGCS), static_cast<QWidget*>(rbCommonProjectedCs),
          static_cast<QWidget*>(rbWorldProjectedCs), static_cast<QWidget*>(cmbCommonGeographicCs),
          static_cast<QWidget*>(cmbGeographicCS)})
        control->setVisible(geographic);
    // With only projected systems on offer the radio buttons are hidden and fHandlersAttached
    // stays false. Checking the button therefore triggers nothing, and its handler has to be
    // called directly.
    if (!geographic) {
        rbCommonProjectedCs->setChecked(true);
        CommonRadioClicked();
    } else {
        fHandlersAttached = true;
    }
    // On the first run the toggles made by ShowCoordinateSystem were ignored, so the enabled
    // states are brought up to date here.
    EnableCommonControls();
    UpdateReprojectControls();
}

void TfrmProjectionDetails::EnableCommonControls()
{
    // The enabled state has a second use: ValidateZone accepts any zone while the projection list
    // is disabled, so choosing a geographic system also lifts the zone check.
    const bool projected = rbCommonProjectedCs->isChecked();
    for (QWidget* control :
         {static_cast<QWidget*>(lblProjection), static_cast<QWidget*>(cmbCommonProjectedCS),
          static_cast<QWidget*>(lblZone), static_cast<QWidget*>(spnZone),
          static_cast<QWidget*>(btnWhichZone)})
        control->setEnabled(projected);
    const bool geographic = rbCommonGeographicCs->isChecked();
    lblGCS->setEnabled(geographic);
    cmbCommonGeographicCs->setEnabled(geographic);
}

void TfrmProjectionDetails::CommonRadioClicked()
{
    EnableCommonControls();
    UpdateReprojectControls();
}

void TfrmProjectionDetails::WorldRadioClicked()
{
    cmbProjectedCS->setEnabled(rbWorldProjectedCs->isChecked());
    cmbGeographicCS->setEnabled(!rbWorldProjectedCs->isChecked());
    UpdateReprojectControls();
}

void TfrmProjectionDetails::SetInitialCoordinateSystem(const TGIS_CSCoordinateSystemPtr& aCS)
{
    // This moves the baseline of CoordinateSystemChanged together with the display;
    // SetCoordinateSystem moves only the display.
    fInitialCS = aCS;
    ShowCoordinateSystem(aCS);
}

void TfrmProjectionDetails::SetRadioButtons(TCsKind aKind)
{
    // All four are cleared first, so that the setChecked calls below emit toggled even for a
    // button that was already checked. The handlers then refresh the enabled lists, provided
    // fHandlersAttached is set. One button on each page is checked, which keeps the pages in
    // agreement.
    for (QRadioButton* button :
         {rbCommonProjectedCs, rbCommonGeographicCs, rbWorldProjectedCs, rbWorldGeographicCs})
        Uncheck(button);
    if (aKind == TCsKind::Projected) {
        rbCommonProjectedCs->setChecked(true);
        rbWorldProjectedCs->setChecked(true);
    } else {
        rbCommonGeographicCs->setChecked(true);
        rbWorldGeographicCs->setChecked(true);
    }
}

void TfrmProjectionDetails::ShowCoordinateSystem(const TGIS_CSCoordinateSystemPtr& aCS,
                                                 bool aChangePage)
{
    if (aCS && !aCS->IsUnknown()) {
        int projection = 0;
        int zone = 0;
        int system = 0;
        // A code that matches table entry 3 with zone 55 selects list row 2 and puts 55 in the
        // spin box. The family goes first: its handler shows or hides the zone controls, and the
        // zone is then marked against the new family rather than the old one.
        if (ProjectionFromEpsg(aCS->EPSG(), projection, zone)) {
            SetRadioButtons(TCsKind::Projected);
            cmbCommonProjectedCS->setCurrentIndex(projection - 1);
            spnZone->setValue(zone);
            if (aChangePage)
                pgCoordSys->setCurrentWidget(tabCommon);
        } else if (GeographicSystemFromEpsg(aCS->EPSG(), system)) {
            SetRadioButtons(TCsKind::Geographic);
            cmbCommonGeographicCs->setCurrentIndex(system - 1);
            if (aChangePage)
                pgCoordSys->setCurrentWidget(tabCommon);
        } else {
            // The world lists show the system itself, of its own kind, so that the form answers
            // what it shows.
            const bool geographic = aCS->IsGeographic() && HasGeographicCS();
            SetRadioButtons(geographic ? TCsKind::Geographic : TCsKind::Projected);
            (geographic ? fGCSListHelper : fCSListHelper)->SelectByEPSG(aCS->EPSG());
            // The Common page is emptied, since it cannot express this system and would otherwise
            // go on showing an earlier one.
            cmbCommonProjectedCS->setCurrentIndex(-1);
            cmbCommonGeographicCs->setCurrentIndex(-1);
            spnZone->setValue(0);
            if (aChangePage)
                pgCoordSys->setCurrentWidget(tabWorld);
        }
        return;
    }
    // Null and unknown systems arrive here. With pfoNoDefaults the controls keep what they show;
    // otherwise the last common projection is put in, without a zone.
    if (Has(pfoNoDefaults))
        return;
    SetRadioButtons(TCsKind::Projected);
    // Entry n is in row n - 1, so the last entry of the table is in row size - 2: a table of 5
    // entries ends in row 3.
    cmbCommonProjectedCS->setCurrentIndex(int(CommonProjections.size()) - 2);
    spnZone->setValue(0);
    fCSListHelper->SelectByEPSG(CommonProjections.back().Base);
    cmbCommonGeographicCs->setCurrentIndex(0);
}

int TfrmProjectionDetails::CommonProjection() const
{
    // With nothing selected, row -1 becomes entry 0, so the result can index the table without a
    // further test.
    return cmbCommonProjectedCS->currentIndex() + 1;
}

void TfrmProjectionDetails::CommonProjectionChanged()
{
    const int projection = CommonProjection();
    // A family whose HighestZone is 0 has no zones. Hiding the spin box is more than cosmetic:
    // CommonChoice and ValidateZone both read its hidden state to decide whether the zone counts.
    // The number stays in the box, so it is checked again when a family with zones returns.
    const bool hasZones = CommonProjections.at(projection).HighestZone > 0;
    lblZone->setVisible(hasZones);
    spnZone->setVisible(hasZones);
    btnWhichZone->setVisible(hasZones);
    MarkZone(spnZone->isHidden() || IsValidZoneForProjection(projection, spnZone->value()));
    UpdateReprojectControls();
}

void TfrmProjectionDetails::ZoneChanged()
{
    MarkZone(ValidateZone());
    UpdateReprojectControls();
}

void TfrmProjectionDetails::MarkZone(bool aValid)
{
    // The property lets other code read the state that the red text shows. An empty style sheet
    // gives the box its normal look again.
    spnZone->setProperty("invalid", !aValid);
    spnZone->setStyleSheet(aValid ? QString() : QStringLiteral("QSpinBox { color: red; }"));
}

void TfrmProjectionDetails::PageChanged(int aIndex)
{
    if (pgCoordSys->widget(aIndex) == tabCommon) {
        // The page must not be changed from here: a system that is not a common one would send the
        // user straight back to the World page. A null World choice brings in the default, unless
        // pfoNoDefaults is set.
        ShowCoordinateSystem(WorldChoice(), false);
        return;
    }
    // CommonChoice has by now selected the system in its World list. The radio buttons still have
    // to follow, because WorldChoice reads only the list that they point to. Without a usable
    // choice the World page stays as it was.
    const TGIS_CSCoordinateSystemPtr choice = CommonChoice();
    if (!choice)
        return;
    const bool geographic = choice->IsGeographic();
    SetRadioButtons(geographic ? TCsKind::Geographic : TCsKind::Projected);
    (geographic ? fGCSListHelper : fCSListHelper)->SelectByEPSG(choice->EPSG());
}

TGIS_CSCoordinateSystemPtr TfrmProjectionDetails::CommonChoice()
{
    // Selecting in the World list below can fire its change handler, which calls
    // UpdateReprojectControls and through it this method again. The flag makes that inner update
    // return at once.
    fCalculatingCS = true;
    int code = 0;
    bool projected = false;
    if (rbCommonProjectedCs->isChecked()) {
        const TCommonProjection& projection = CommonProjections.at(CommonProjection());
        // The code is the family's base plus the zone: a base of 1000 with zone 55 would give
        // 1055. isHidden is true only for a box hidden on purpose, not for one on a page that is
        // behind, so the zone also counts when the World page has just come to the front.
        code = projection.Base + (spnZone->isHidden() ? 0 : spnZone->value());
        projected = true;
    } else if (rbCommonGeographicCs->isChecked()) {
        code = CommonGeographicSystems.at(cmbCommonGeographicCs->currentIndex() + 1).Epsg;
    }
    TGIS_CSCoordinateSystemPtr choice;
    if (code > 0) {
        TGIS_CSAbstractListHelper& helper = projected ? *fCSListHelper : *fGCSListHelper;
        // A combination that PROJ's list does not hold leaves the choice null instead of returning
        // the list's earlier selection.
        if (helper.SelectByEPSG(code))
            choice = helper.SelectedCS();
    }
    fCalculatingCS = false;
    return choice;
}

TGIS_CSCoordinateSystemPtr TfrmProjectionDetails::WorldChoice()
{
    // Where geographic systems are not offered, FormBaseShow has hidden their list, and the
    // projected list answers whatever the radio buttons say.
    if (rbWorldProjectedCs->isChecked() || cmbGeographicCS->isHidden())
        return fCSListHelper->SelectedCS();
    if (rbWorldGeographicCs->isChecked())
        return fGCSListHelper->SelectedCS();
    return nullptr;
}

TGIS_CSCoordinateSystemPtr TfrmProjectionDetails::CoordinateSystem()
{
    // This is not a plain getter: on the Common page it also moves the selection in the World
    // lists, so the methods built on it are not const.
    return pgCoordSys->currentWidget() == tabCommon ? CommonChoice() : WorldChoice();
}

void TfrmProjectionDetails::SetCoordinateSystem(const TGIS_CSCoordinateSystemPtr& aCS)
{
    // For a common system ShowCoordinateSystem fills only the Common page's lists, so the World
    // list is selected here first. fInitialCS is untouched, and a different system therefore
    // counts as a change.
    if (aCS)
        (aCS->IsGeographic() ? fGCSListHelper : fCSListHelper)->SelectByEPSG(aCS->EPSG());
    ShowCoordinateSystem(aCS);
}

int TfrmProjectionDetails::CoordinateSystemEPSG()
{
    const TGIS_CSCoordinateSystemPtr cs = CoordinateSystem();
    return cs ? cs->EPSG() : 0;
}

bool TfrmProjectionDetails::CoordinateSystemChanged()
{
    const int code = CoordinateSystemEPSG();
    // No usable choice gives code 0 and never counts as a change. With no initial system any
    // usable choice does; with 4326 as the initial system, choosing 3857 gives true and choosing
    // 4326 again gives false.
    return code > 0 && (!fInitialCS || fInitialCS->EPSG() != code);
}

int TfrmProjectionDetails::LatLonFormat() const
{
    return cmbLatLonFormat->currentIndex();
}

int TfrmProjectionDetails::Zone() const
{
    // The raw number, even when the family has no zones and the box is hidden; CommonChoice leaves
    // it out in that case.
    return spnZone->value();
}

bool TfrmProjectionDetails::IsProjectedCsSelected() const
{
    // Only the radio button is read, so this can be true while CoordinateSystem returns null.
    return pgCoordSys->currentWidget() == tabCommon ? rbCommonProjectedCs->isChecked()
                                                    : rbWorldProjectedCs->isChecked();
}

bool TfrmProjectionDetails::ValidateZone()
{
    // The zone matters only on the Common page, with projected systems enabled and a family
    // selected. In other states it counts as valid, so that it cannot block OK.
    if (pgCoordSys->currentWidget() == tabWorld || !cmbCommonProjectedCS->isEnabled() ||
        cmbCommonProjectedCS->currentIndex() < 0)
        return true;
    // Digits that were typed but not yet committed are taken in first, so the check judges what
    // the user sees. This can emit valueChanged and run ZoneChanged within the call.
    spnZone->interpretText();
    return spnZone->isHidden() || IsValidZoneForProjection(CommonProjection(), spnZone->value());
}

bool TfrmProjectionDetails::ValidateZoneAndShowError()
{
    const bool valid = ValidateZone();
    if (!valid)
        fValidation->Display(ZoneMessage, spnZone);
    return valid;
}

void TfrmProjectionDetails::done(int r)
{
    // OK and Cancel both end here. Cancel closes even with a bad zone; OK with a bad zone shows
    // the message and leaves the form open.
    if (r == QDialog::Rejected || ValidateZoneAndShowError())
        TfrmPanelClient::done(r);
}

bool TfrmProjectionDetails::eventFilter(QObject* watched, QEvent* event)
{
    // Delete clears the whole zone to 0, shown as blank. Returning true stops the line edit from
    // also deleting a single character.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        spnZone->setValue(0);
        return true;
    }
    // Only a click in the line edit selects the text, so that the next digits replace the old
    // zone. The event is still passed on.
    if (event->type() == QEvent::MouseButtonRelease && watched != spnZone)
        spnZone->selectAll();
    return TfrmPanelClient::eventFilter(watched, event);
}

void TfrmProjectionDetails::UpdateReprojectControls()
{
    // The first test breaks the loop through CommonChoice; the second saves the layer search on
    // forms without the panel.
    if (fCalculatingCS || !HasReprojectionPanel())
        return;
    bool enabled = false;
    if (const TGIS_CSCoordinateSystemPtr cs = CoordinateSystem()) {
        // The order matters: the pointers are tested before fViewer is dereferenced, and the
        // search through the layers comes last, so it runs only when all else allows reprojection.
        enabled = ValidateZone() && IsFullCS(cs) && fViewer && fReprojection &&
                  !fReprojection->FindLayersWithDifferentCS(*fViewer, cs).isEmpty();
    }
    btnReprojectVectorLayers->setEnabled(enabled);
    lblReprojectVectorLayersDecription->setEnabled(enabled);
}

void TfrmProjectionDetails::ReprojectVectorLayers()
{
    // Taken once and used for the signal, the baseline and the layers, so that all three refer to
    // the same system.
    const TGIS_CSCoordinateSystemPtr cs = CoordinateSystem();
    if (!IsFullCS(cs)) {
        ShowMsg(
            QStringLiteral("Sorry, vector layers cannot be reprojected to this coordinate system"));
        return;
    }
    if (!fViewer || !fReprojection)
        return;
    QStringList errors;
    bool reprojected = false;
    {
        TfrmProgress progress(this);
        const TBusyScope busy;
        fViewer->Lock();
        try {
            // Listeners are told of the new system before any layer is rewritten. Moving the
            // baseline here makes CoordinateSystemChanged false afterwards, so a second press does
            // not announce the same system again, even if a layer fails below.
            if (CoordinateSystemChanged()) {
                sigProjectionDetails->ChangeForKey(QStringLiteral("qvOC"),
                                                   QString::number(cs->EPSG()), 15, nullptr);
                fInitialCS = cs;
            }
            // The two signals enclose the whole batch, one before the first layer is touched and
            // one after the last, with the viewer locked throughout.
            sigProjectionDetails->ChangeForKey(QStringLiteral("qvMLCh"), QString(), 0, nullptr);
            reprojected = fReprojection->ReprojectAllVectorLayers(*fViewer, cs, errors, &progress);
            sigProjectionDetails->ChangeForKey(QStringLiteral("qvMLC"), QString(), 0, nullptr);
            progress.HideProgress();
        } catch (...) {
            // The lock has no scope object to release it, so this path must unlock as well before
            // the exception goes on to the caller.
            fViewer->Unlock();
            throw;
        }
        fViewer->Unlock();
    }
    // The message waits until the block above has ended, so the progress window, the busy state
    // and the viewer's lock are gone before the user has to answer.
    if (!reprojected) {
        QString text = QStringLiteral("There was a problem reprojecting at least one of the "
                                      "vector layers:");
        for (const QString& line : errors)
            text += QStringLiteral("\r\n") + line;
        ShowMsg(text);
    }
    // Once no layer differs from the chosen system the button goes grey; layers that still differ
    // leave it available for another attempt.
    UpdateReprojectControls();
}

void TfrmProjectionDetails::ShowZoneLocator()
{
    // The locator only shows the zones. Nothing is read back from it, and the user enters the
    // number in the spin box.
    TfrmZoneLocator locator(GetHostForm());
    locator.exec();
}
