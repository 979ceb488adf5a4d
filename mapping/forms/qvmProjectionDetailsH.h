#pragma once

// "Projection Details": the user chooses the coordinate system of a map project or a layer. The
// "Common" page offers the systems farm maps use most (four projected families, with their
// zones, and two geographic systems); the "World" page every projected and geographic system
// PROJ knows, chosen by EPSG code. Options decide whether the form offers geographic systems, a
// lat/long format, OK and Cancel, and a panel that reprojects the map's vector layers into the
// chosen system.

#include "platform/gis/GisCS.h"
#include "ui/forms/MvPnlFrm.h"

#include <QList>
#include <QStringList>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TfrmProgress;
class TGIS_LayerVector;
class TGIS_Viewer;
class TMvValidation;
class TNewSignalClient;

enum TProjectionFormOption : int {
    pfoReprojectionPanel = 0,
    pfoGeographicCs = 1,
    pfoLatLongFormat = 2,
    pfoOkCancel = 3,
    pfoNoDefaults = 4,
};
// The options as a set: bit n for option n.
using TProjectionFormOptions = unsigned int;
constexpr TProjectionFormOptions ProjectionFormOption(TProjectionFormOption aOption)
{
    return 1U << aOption;
}

// The lat/long display format of the map module: an index into the form's format list.
int MapLatLonDisplayFormat();
void SetMapLatLonDisplayFormat(int aIndex);

// How the map's vector layers are brought into one coordinate system: the layer reprojection
// of the map projects unless the form's host hands it another.
class IVectorLayerReprojection
{
public:
    virtual ~IVectorLayerReprojection() = default;
    // The viewer's vector layers whose system differs from aCS.
    virtual QList<TGIS_LayerVector*>
    FindLayersWithDifferentCS(TGIS_Viewer& aViewer, const TGIS_CSCoordinateSystemPtr& aCS) = 0;
    // False when a layer failed; its lines are in aErrors.
    virtual bool ReprojectAllVectorLayers(TGIS_Viewer& aViewer,
                                          const TGIS_CSCoordinateSystemPtr& aCS,
                                          QStringList& aErrors, TfrmProgress* aProgress) = 0;
};
using IVectorLayerReprojectionPtr = std::shared_ptr<IVectorLayerReprojection>;

// The map projects' own layer reprojection: every vector layer that is not a label layer is
// written again in the viewer's coordinate system, with its label layer and attachments.
class TQuorvelVectorLayerReprojection : public IVectorLayerReprojection
{
public:
    QList<TGIS_LayerVector*>
    FindLayersWithDifferentCS(TGIS_Viewer& aViewer, const TGIS_CSCoordinateSystemPtr& aCS) override;
    bool ReprojectAllVectorLayers(TGIS_Viewer& aViewer, const TGIS_CSCoordinateSystemPtr& aCS,
                                  QStringList& aErrors, TfrmProgress* aProgress) override;
};

// Fills a list with PROJ's systems of one kind and selects them by EPSG code.
class TGIS_CSAbstractListHelper
{
public:
    TGIS_CSAbstractListHelper(QComboBox* aList, const QList<TGIS_CSInfo>& aSystems);
    // False, the selection unchanged, for a code the list does not hold.
    bool SelectByEPSG(int aEpsg);
    // Null when nothing is selected.
    TGIS_CSCoordinateSystemPtr SelectedCS() const;

private:
    QComboBox* fList;
};

class TfrmProjectionDetails : public TfrmPanelClient
{
    Q_OBJECT
public:
    TfrmProjectionDetails(QWidget* aOwner, TGIS_Viewer* aViewer,
                          TProjectionFormOptions aViewOptions,
                          TGIS_CSCoordinateSystemPtr aCS = nullptr);
    ~TfrmProjectionDetails() override;

    void SetInitialCoordinateSystem(const TGIS_CSCoordinateSystemPtr& aCS);
    TGIS_CSCoordinateSystemPtr CoordinateSystem();
    void SetCoordinateSystem(const TGIS_CSCoordinateSystemPtr& aCS);
    int CoordinateSystemEPSG();
    bool CoordinateSystemChanged();
    int LatLonFormat() const;
    int Zone() const;
    TGIS_Viewer* Viewer() const { return fViewer; }
    bool IsProjectedCsSelected() const;
    bool HasReprojectionPanel() const { return Has(pfoReprojectionPanel); }
    bool HasGeographicCS() const { return Has(pfoGeographicCs); }
    bool HasLatLongFormat() const { return Has(pfoLatLongFormat); }
    bool HasOkCancelButtons() const { return Has(pfoOkCancel); }
    void SetLayerReprojection(IVectorLayerReprojectionPtr aValue);

    bool ValidateZone();
    bool ValidateZoneAndShowError();
    void UpdateReprojectControls();

    void done(int r) override;

protected:
    void FormBaseShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TCsKind { Projected, Geographic };
    bool Has(TProjectionFormOption aOption) const
    {
        return (fViewOptions & ProjectionFormOption(aOption)) != 0;
    }
    void CreateControls();
    void ShowCoordinateSystem(const TGIS_CSCoordinateSystemPtr& aCS, bool aChangePage = true);
    void SetRadioButtons(TCsKind aKind);
    void CommonRadioClicked();
    void WorldRadioClicked();
    void EnableCommonControls();
    void CommonProjectionChanged();
    void ZoneChanged();
    void MarkZone(bool aValid);
    void PageChanged(int aIndex);
    int CommonProjection() const;
    TGIS_CSCoordinateSystemPtr CommonChoice();
    TGIS_CSCoordinateSystemPtr WorldChoice();
    void ReprojectVectorLayers();
    void ShowZoneLocator();

    TGIS_Viewer* fViewer;
    TGIS_CSCoordinateSystemPtr fInitialCS;
    TProjectionFormOptions fViewOptions;
    std::unique_ptr<TGIS_CSAbstractListHelper> fCSListHelper;
    std::unique_ptr<TGIS_CSAbstractListHelper> fGCSListHelper;
    IVectorLayerReprojectionPtr fReprojection;
    // Set while the chosen system is being worked out, which moves the world lists.
    bool fCalculatingCS = false;
    bool fHandlersAttached = false;
    TMvValidation* fValidation;

public:
    QFrame* pnlLatLongFormat;
    QComboBox* cmbLatLonFormat;
    QPushButton* btnDebugCS_XX;
    QFrame* pnlReprojection;
    QPushButton* btnReprojectVectorLayers;
    QLabel* lblReprojectVectorLayersDecription;
    QTabWidget* pgCoordSys;
    QWidget* tabCommon;
    QRadioButton* rbCommonProjectedCs;
    QRadioButton* rbCommonGeographicCs;
    QLabel* lblProjection;
    QComboBox* cmbCommonProjectedCS;
    QLabel* lblZone;
    QSpinBox* spnZone;
    QPushButton* btnWhichZone;
    QLabel* lblGCS;
    QComboBox* cmbCommonGeographicCs;
    QWidget* tabWorld;
    QRadioButton* rbWorldProjectedCs;
    QRadioButton* rbWorldGeographicCs;
    QComboBox* cmbProjectedCS;
    QComboBox* cmbGeographicCS;
    QFrame* pnlButtons;
    QPushButton* btnCancel;
    QPushButton* btnOk;
    TNewSignalClient* sigProjectionDetails;
};
