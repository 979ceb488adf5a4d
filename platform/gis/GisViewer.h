#pragma once

// The kit's viewer: a plain object holding a map project's layers, its coordinate system and
// what it shows. It draws into an image; there is no map window in this program.

#include "platform/gis/GisCS.h"
#include "platform/gis/GisConfig.h"
#include "platform/gis/GisLayer.h"

#include <QImage>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

// The kit's process-wide settings ("TGIS_Viewer.UpgradeProject" …), as texts.
QString GisSetting(const QString& key);
void GisSetSetting(const QString& key, const QString& value);

// The full local path of a path a project stores: "\" separates as "/" does, a relative path is
// taken from the project's folder, and a drive-letter path is looked for under the map folder
// after its "QvMapData" part (empty when it has none or no map folder is given).
QString GisResolveStoredPath(const QString& stored, const QString& projectFolder,
                             const QString& mapDataFolder);

class TGIS_Viewer
{
public:
    TGIS_Viewer();
    ~TGIS_Viewer();
    TGIS_Viewer(const TGIS_Viewer&) = delete;
    TGIS_Viewer& operator=(const TGIS_Viewer&) = delete;

    // The dataset's map folder ("…/QvMapData"): a stored drive-letter path is looked for under it.
    const QString& MapDataFolder() const { return FMapDataFolder; }
    void SetMapDataFolder(const QString& folder) { FMapDataFolder = folder; }

    // Opens a project. Strict: any layer that cannot be opened raises and leaves the viewer
    // closed. Not strict: every layer that opens is opened; a layer whose file is there but
    // cannot be read (damaged, or a path the kit refuses) stays in the project as an opaque
    // layer, as it was read, and is listed in DamagedLayers; then the missing layers raise
    // "The following layers could not be opened: " with their stored paths in double quotes,
    // and the project stays open without them. Layers of kinds the kit does not open stay as
    // opaque layers.
    void Open(const QString& path, bool strict = true);
    // The layers of the open project that could not be read: stored path and the kit's error.
    const QList<QPair<QString, QString>>& DamagedLayers() const { return FDamagedLayers; }
    void Close();
    bool IsEmpty() const { return FLayers.empty(); }
    const QString& ProjectName() const { return FProjectName; }
    TGIS_Config* ProjectFile() const { return FProject.get(); }

    // Writes the project file (".ttkproject" beside a ".ttkgp" when "TGIS_Viewer.UpgradeProject"
    // is "YES", the old one renamed with ".old" appended).
    void SaveProject();
    void SaveProjectAs(const QString& path);
    // The project, every layer's data that changed and every layer's configuration file.
    void SaveAll();
    void SaveData();

    // Layers in z-order: the first is drawn last, on top.
    int Items_Count() const { return int(FLayers.size()); }
    TGIS_Layer* Items(int index) const { return FLayers.at(index).get(); }
    QList<TGIS_Layer*> Layers() const;
    // Compared without regard to case; null when there is none.
    TGIS_Layer* Get(const QString& name) const;
    // At the end, or at the index when one is given.
    void Add(std::unique_ptr<TGIS_Layer> layer, int index = -1);
    void Delete(const QString& name);
    // Takes the layer out of the viewer without destroying it; null when there is none.
    std::unique_ptr<TGIS_Layer> Take(const QString& name);
    // The layer's index, or -1.
    int IndexOf(const TGIS_Layer* layer) const;

    TGIS_CSCoordinateSystemPtr CS() const { return FCS; }
    void SetCS(const TGIS_CSCoordinateSystemPtr& cs) { FCS = cs ? cs : TGIS_CSFactory::Unknown(); }

    // The union of the layers' projected extents; empty for a viewer without layers.
    TGIS_Extent Extent() const;
    TGIS_Extent VisibleExtent() const { return FVisibleExtent; }
    void SetVisibleExtent(const TGIS_Extent& extent);
    TGIS_Extent RestrictedExtent() const { return FRestrictedExtent; }
    void SetRestrictedExtent(const TGIS_Extent& extent) { FRestrictedExtent = extent; }
    void FullExtent();
    // Pixels per map unit over the viewport; the scale is its ratio at 96 dots per inch.
    double Zoom() const { return FZoom; }
    void SetZoom(double zoom) { FZoom = zoom; }
    double Scale() const;
    QSize ViewportSize() const { return FViewport; }
    void SetViewportSize(QSize size) { FViewport = size; }

    // Whether the map is drawn layer by layer as each is ready (kept for the layers' settings).
    bool IncrementalPaint() const { return FIncrementalPaint; }
    void SetIncrementalPaint(bool value) { FIncrementalPaint = value; }

    // How selected shapes are drawn: outlined only, or filled; the outline's width, or the
    // fill's share in percent.
    bool SelectionOutlineOnly() const { return FSelectionOutlineOnly; }
    void SetSelectionOutlineOnly(bool value) { FSelectionOutlineOnly = value; }
    int SelectionWidth() const { return FSelectionWidth; }
    void SetSelectionWidth(int value) { FSelectionWidth = value; }

    void Lock() { ++FLockCount; }
    void Unlock() { FLockCount = std::max(0, FLockCount - 1); }
    bool IsLocked() const { return FLockCount > 0; }

    // Draws every active layer that can be drawn, in z-order, into the image.
    void Draw(QImage& image);

private:
    void Reset();
    std::unique_ptr<TGIS_Layer> CreateLayerFromSection(const TGIS_IniSection& section,
                                                       QStringList& missing, QStringList& failed,
                                                       bool strict);
    QString ResolvePath(const QString& stored) const;
    QString StoredPath(const TGIS_Layer& layer) const;
    void WriteProjectDocument();

    std::vector<std::unique_ptr<TGIS_Layer>> FLayers;
    QList<QPair<QString, QString>> FDamagedLayers;
    std::unique_ptr<TGIS_Config> FProject;
    QString FProjectName;
    QString FMapDataFolder;
    TGIS_CSCoordinateSystemPtr FCS;
    TGIS_Extent FVisibleExtent;
    TGIS_Extent FRestrictedExtent;
    double FZoom = 1;
    QSize FViewport{800, 600};
    int FLockCount = 0;
    bool FIncrementalPaint = true;
    bool FSelectionOutlineOnly = false;
    int FSelectionWidth = 100;
};

// Keeps the viewer locked while it lives, also when a step fails; nothing for no viewer.
class TGIS_ViewerLock
{
public:
    explicit TGIS_ViewerLock(TGIS_Viewer* viewer)
        : FViewer(viewer)
    {
        if (FViewer)
            FViewer->Lock();
    }
    ~TGIS_ViewerLock()
    {
        if (FViewer)
            FViewer->Unlock();
    }
    TGIS_ViewerLock(const TGIS_ViewerLock&) = delete;
    TGIS_ViewerLock& operator=(const TGIS_ViewerLock&) = delete;

private:
    TGIS_Viewer* FViewer;
};
