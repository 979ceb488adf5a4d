/*
 * Turns a project file into live layers and back, and draws those layers into an image. Opening
 * builds one layer per section, and each layer keeps a copy of the section it came from. Saving
 * merges the layers' present state with those copies into the document held by FProject, and then
 * writes that document to disk. FProjectName ties both directions together: relative layer paths
 * are resolved and stored against its folder, so it has to be set before either begins. The
 * process-wide settings live apart from any viewer, behind a mutex.
 */
#include "platform/gis/GisViewer.h"

#include "platform/gis/GisInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>

// The project file, in either layout (ini-style ".ttkgp", XML ".ttkproject"):
//   [TatukGIS]            the project: "CS.EPSG", "Projection.*" of legacy projects, and any
//                         other key, kept as read
//   [TatukGIS Layer<n>]   one layer, numbered from 1 in z-order: "Name", "Path" (stored with
//                         "\" between folders, relative to the project file's folder), "Type"
//                         for the web kinds (WEBTILES, WMS, WFS, WMTS, WCS), then the layer's
//                         settings lines (GisLayer.cpp) unless it has a configuration file of
//                         its own
//   [TatukGIS Layer<n>.<m>] a sub-layer of layer n, numbered from 1
// Any other section is written back as read, after the project section.
namespace {

const QString ProjectSection = QStringLiteral("TatukGIS");
const QString UpgradeSetting = QStringLiteral("TGIS_Viewer.UpgradeProject");
constexpr int MaxLayers = 10000;

const QRegularExpression& LayerSectionPattern()
{
    // "TatukGIS Layer3.2" captures "3" and "2"; "TatukGIS Layer3" leaves the second capture empty,
    // which is how Open tells a layer from a sub-layer.
    static const QRegularExpression pattern(QStringLiteral("^TatukGIS Layer(\\d+)(?:\\.(\\d+))?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Lock guards Values; both accessors hold it for the whole lookup or insertion.
struct TSettings
{
    QMutex Lock;
    QHash<QString, QString> Values;
};

TSettings& Settings()
{
    // Built at the first call, so the settings can be used whatever the order in which other
    // static objects are initialised.
    static TSettings settings;
    return settings;
}

// Layers of these kinds are treated apart in three places: their path is neither resolved nor
// looked for on disk, it is stored back as text, and Draw passes them over. A new web kind has to
// be added here to get the same treatment.
bool IsWebKind(TGIS_LayerKind kind)
{
    return kind == TGIS_LayerKind::WebTiles || kind == TGIS_LayerKind::WMS ||
           kind == TGIS_LayerKind::WFS || kind == TGIS_LayerKind::WMTS ||
           kind == TGIS_LayerKind::WCS;
}

// The configuration file the kit takes for a layer file: its style file, else its legacy
// settings file.
QString LayerConfigFile(const QString& path)
{
    // The suffix is added to the full file name: "roads.shp" looks for "roads.shp.ttkstyle", then
    // "roads.shp.ini".
    for (const QString& suffix : {QStringLiteral(".ttkstyle"), QStringLiteral(".ini")}) {
        if (QFileInfo(path + suffix).isFile())
            return path + suffix;
    }
    return {};
}

// The path when nothing is there, else the first of path.1, path.2 … that is free.
QString FreeFileName(const QString& path)
{
    QString name = path;
    // exists() follows links and is false for a dangling one, so links are tested separately to
    // keep their names from being taken as free.
    for (int n = 1; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = path + QStringLiteral(".%1").arg(n);
    return name;
}

} // namespace

QString GisSetting(const QString& key)
{
    QMutexLocker lock(&Settings().Lock);
    // Keys are upper-cased here and in GisSetSetting, so case does not matter. A key that was
    // never set gives an empty text.
    return Settings().Values.value(key.toUpper());
}

void GisSetSetting(const QString& key, const QString& value)
{
    QMutexLocker lock(&Settings().Lock);
    Settings().Values.insert(key.toUpper(), value);
}

TGIS_Viewer::TGIS_Viewer()
{
    Reset();
}

TGIS_Viewer::~TGIS_Viewer() = default;

// Destroys the layers, so pointers handed out by Layers, Get or Items are invalid afterwards. FCS
// becomes the unknown system and not null, since WriteProjectDocument dereferences it unchecked.
// The map data folder, viewport, lock count and selection settings survive.
void TGIS_Viewer::Reset()
{
    FLayers.clear();
    FDamagedLayers.clear();
    FProject.reset();
    FProjectName.clear();
    FCS = TGIS_CSFactory::Unknown();
    FVisibleExtent = GisNoWorld();
    FRestrictedExtent = GisWholeWorld();
    FZoom = 1;
}

void TGIS_Viewer::Close()
{
    Reset();
}

QList<TGIS_Layer*> TGIS_Viewer::Layers() const
{
    // The viewer keeps ownership; the pointers last only as long as their layers stay in it.
    QList<TGIS_Layer*> list;
    for (const auto& layer : FLayers)
        list.append(layer.get());
    return list;
}

TGIS_Layer* TGIS_Viewer::Get(const QString& name) const
{
    for (const auto& layer : FLayers) {
        if (layer->Name().compare(name, Qt::CaseInsensitive) == 0)
            return layer.get();
    }
    return nullptr;
}

void TGIS_Viewer::Add(std::unique_ptr<TGIS_Layer> layer, int index)
{
    // Names have to be unique without regard to case because Get, Delete and Take find a layer by
    // name alone. On a clash the passed layer is destroyed with the parameter.
    if (Get(layer->Name()))
        throw EGIS_Exception(
            QStringLiteral("A layer named %1 is in the map already").arg(layer->Name()),
            GIS_ERR_ARGUMENT, QStringLiteral("VIEWER_ADD"));
    layer->FViewer = this;
    for (TGIS_Layer* sub : layer->SubLayers())
        sub->FViewer = this;
    // A negative index, or one at or past the end, appends.
    if (index < 0 || index >= int(FLayers.size()))
        FLayers.push_back(std::move(layer));
    else
        FLayers.insert(FLayers.begin() + index, std::move(layer));
}

void TGIS_Viewer::Delete(const QString& name)
{
    std::erase_if(FLayers, [&](const auto& layer) {
        return layer->Name().compare(name, Qt::CaseInsensitive) == 0;
    });
}

std::unique_ptr<TGIS_Layer> TGIS_Viewer::Take(const QString& name)
{
    for (auto it = FLayers.begin(); it != FLayers.end(); ++it) {
        if ((*it)->Name().compare(name, Qt::CaseInsensitive) == 0) {
            // The layer is moved out before the erase, which would otherwise destroy it.
            std::unique_ptr<TGIS_Layer> layer = std::move(*it);
            FLayers.erase(it);
            return layer;
        }
    }
    return nullptr;
}

int TGIS_Viewer::IndexOf(const TGIS_Layer* layer) const
{
    // Compares addresses among the top-level layers only, so null and sub-layers give -1.
    for (size_t i = 0; i < FLayers.size(); ++i) {
        if (FLayers[i].get() == layer)
            return int(i);
    }
    return -1;
}

QString GisResolveStoredPath(const QString& stored, const QString& projectFolder,
                             const QString& mapDataFolder)
{
    QString path = stored.trimmed();
    path.replace(u'\\', u'/');
    // Drive letters are tested before isAbsolutePath, which on Windows would accept such a path
    // and return it unmapped.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
    if (drive.match(path).hasMatch()) {
        const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
        for (int i = 0; i < parts.size(); ++i) {
            // The first matching part wins. With the map folder "/data/QvMapData",
            // "D:\Work\QvMapData\Roads\a.shp" splits into five parts, matches at i = 2 and gives
            // "/data/QvMapData/Roads/a.shp".
            if (parts[i].compare(QLatin1String("QvMapData"), Qt::CaseInsensitive) == 0 &&
                !mapDataFolder.isEmpty())
                return QDir::cleanPath(mapDataFolder + u'/' + parts.mid(i + 1).join(u'/'));
        }
        return {};
    }
    if (QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    // cleanPath also folds "..": "..\Maps\a.shp" in a project under "/p/city" gives
    // "/p/Maps/a.shp".
    return QDir::cleanPath(projectFolder + u'/' + path);
}

QString TGIS_Viewer::ResolvePath(const QString& stored) const
{
    return GisResolveStoredPath(stored, QFileInfo(FProjectName).absolutePath(), FMapDataFolder);
}

QString TGIS_Viewer::StoredPath(const TGIS_Layer& layer) const
{
    QString stored = layer.ProjectSection().Value(QStringLiteral("Path"));
    if (IsWebKind(layer.Kind()) || layer.Kind() == TGIS_LayerKind::Opaque)
        return stored.isEmpty() ? layer.Path() : stored;
    // The text as read is kept while it still leads to the layer's file, so a save does not
    // rewrite a drive-letter path into a local one.
    if (!stored.isEmpty() && ResolvePath(stored) == QDir::cleanPath(layer.Path()))
        return stored;
    const QDir folder(QFileInfo(FProjectName).absolutePath());
    const QString relative = folder.relativeFilePath(layer.Path());
    // Only files under the project's folder are stored relative: with the project in "/p",
    // "/p/Layers/a.shp" becomes "Layers\a.shp". A file outside it, or on another Windows drive,
    // keeps its full path.
    if (relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative))
        return layer.Path();
    return QString(relative).replace(u'/', u'\\');
}

// Returns null in one case only: not strict, and the layer's file is missing. Its stored path is
// then in the missing list. Unknown kinds and unreadable files come back as opaque layers instead,
// and in strict mode a missing or unreadable file raises.
std::unique_ptr<TGIS_Layer> TGIS_Viewer::CreateLayerFromSection(const TGIS_IniSection& section,
                                                                QStringList& missing,
                                                                QStringList& failed, bool strict)
{
    const QString stored = section.Value(QStringLiteral("Path"));
    const QString type = section.Value(QStringLiteral("Type"));
    std::unique_ptr<TGIS_Layer> layer = GisCreateLayer(stored, type);
    // A layer whose file is there but cannot be read stays in the project as it was read,
    // never opened and never written.
    auto keepDamaged = [&](const EGIS_Exception& e) {
        failed.append(stored);
        FDamagedLayers.append({stored, e.Message()});
        auto kept = std::make_unique<TGIS_LayerOpaque>();
        kept->SetPath(stored);
        return kept;
    };
    if (!layer) {
        layer = std::make_unique<TGIS_LayerOpaque>();
        layer->SetPath(stored);
    } else if (IsWebKind(layer->Kind())) {
        layer->SetPath(stored);
    } else {
        try {
            // Checked before the disk is asked about the path at all.
            GisCheckLocalPath(stored);
        } catch (const EGIS_Exception& e) {
            if (strict)
                throw;
            layer = keepDamaged(e);
        }
        // The kind is tested again from here on because the catch above may have swapped in an
        // opaque layer. That one has no path to resolve, must not count as missing and is not
        // opened.
        const QString path =
            layer->Kind() == TGIS_LayerKind::Opaque ? QString() : ResolvePath(stored);
        // The resolved path is empty for a drive-letter path that cannot be mapped to the map
        // folder; it counts as missing too.
        if (layer->Kind() != TGIS_LayerKind::Opaque &&
            (path.isEmpty() || !QFileInfo::exists(path))) {
            if (strict)
                throw EGIS_Exception(
                    QStringLiteral("The following layers could not be opened: \"%1\"").arg(stored),
                    GIS_ERR_LAYERS_MISSING, QStringLiteral("VIEWER_OPEN"));
            missing.append(stored);
            return nullptr;
        }
        if (layer->Kind() != TGIS_LayerKind::Opaque) {
            layer->SetPath(path);
            try {
                layer->Open();
            } catch (const EGIS_Exception& e) {
                if (strict)
                    throw;
                layer = keepDamaged(e);
            }
        }
    }
    // Set after Open, so the project's name wins; without a "Name" key the layer keeps the one it
    // has.
    layer->SetName(section.Value(QStringLiteral("Name"), layer->Name()));
    // StoredPath and WriteProjectDocument work from this copy when the project is saved.
    layer->ProjectSection() = section;
    if (layer->Kind() != TGIS_LayerKind::Opaque) {
        layer->ReadSettingsLines(section.Lines);
        if (!IsWebKind(layer->Kind())) {
            // A name found here also decides the saving: with a configuration file set,
            // WriteProjectDocument leaves the settings out of the project section.
            layer->SetConfigName(LayerConfigFile(layer->Path()));
            layer->LoadConfig();
        }
    }
    return layer;
}

void TGIS_Viewer::Open(const QString& path, bool strict)
{
    GisEnsureGdal();
    // The previous project is gone before the new path is checked, so a failed open leaves the
    // viewer empty.
    Close();
    GisCheckLocalPath(path);
    if (!QFileInfo(path).isFile())
        GisRaiseFileError(path, QStringLiteral("the project file does not exist"),
                          GIS_ERR_FILE_OPEN, QStringLiteral("PROJECT_MISSING"));
    std::unique_ptr<TGIS_Config> project = TGIS_Config::Open(path);
    const TGIS_IniDocument& doc = project->Document();
    bool hasLayers = false;
    // A file without a project section is still accepted when it has at least one layer section.
    for (const TGIS_IniSection& section : doc.Sections())
        hasLayers = hasLayers || LayerSectionPattern().match(section.Name).hasMatch();
    if (!doc.Section(ProjectSection) && !hasLayers)
        GisRaiseFileError(path, QStringLiteral("not a map project"), GIS_ERR_FILE_BAD,
                          QStringLiteral("PROJECT_BAD"));
    // Has to precede the layer loop, since ResolvePath takes relative paths from this file's
    // folder.
    FProjectName = path;

    QStringList missing;
    QStringList failed;
    try {
        const int epsg = project->ReadInteger(ProjectSection, QStringLiteral("CS.EPSG"), 0);
        FCS = TGIS_CSFactory::ByEPSG(epsg);
        TGIS_Layer* current = nullptr;
        QString currentNumber;
        int count = 0;
        for (const TGIS_IniSection& section : doc.Sections()) {
            const QRegularExpressionMatch m = LayerSectionPattern().match(section.Name);
            if (!m.hasMatch())
                continue;
            // Sub-layer sections count as well, because the counter rises before the two are told
            // apart.
            if (++count > MaxLayers)
                GisRaiseFileError(path, QStringLiteral("too many layers"), GIS_ERR_FILE_BAD,
                                  QStringLiteral("PROJECT_LAYERS"));
            const bool isSub = !m.captured(2).isEmpty();
            if (isSub) {
                // A sub-layer is attached only when its number matches the last layer section and
                // that layer was created; otherwise the section is skipped.
                if (current && m.captured(1) == currentNumber) {
                    if (auto sub = CreateLayerFromSection(section, missing, failed, strict))
                        current->AddSubLayer(std::move(sub));
                }
                continue;
            }
            // Cleared before the layer is created: if layer 3 is missing, section "Layer3.1" finds
            // no parent and cannot end up under layer 2.
            current = nullptr;
            currentNumber = m.captured(1);
            std::unique_ptr<TGIS_Layer> layer =
                CreateLayerFromSection(section, missing, failed, strict);
            if (!layer)
                continue;
            // Add would raise on a repeated name. A second "Roads" in the fifth layer section is
            // renamed "Roads_5"; the number counts sub-layer sections too.
            if (Get(layer->Name()))
                layer->SetName(layer->Name() + QStringLiteral("_%1").arg(count));
            // Taken before the move. The pointer stays good because only the owning unique_ptr
            // moves, not the layer.
            current = layer.get();
            Add(std::move(layer));
        }
    } catch (...) {
        // Drops the layers already added, so no half-read project stays behind, whatever was
        // thrown.
        Reset();
        throw;
    }
    FProject = std::move(project);
    FVisibleExtent = Extent();
    // Raised outside the try block, after the project is in place, which is why the viewer stays
    // open here. Strict mode never gets this far with a missing layer, as the first one has
    // already raised.
    if (!missing.isEmpty()) {
        QStringList quoted;
        for (const QString& p : missing)
            quoted << u'"' + p + u'"';
        throw EGIS_Exception(QStringLiteral("The following layers could not be opened: ") +
                                 quoted.join(QStringLiteral(", ")),
                             GIS_ERR_LAYERS_MISSING, QStringLiteral("VIEWER_OPEN"));
    }
}

// Rebuilds the document in memory only; SaveProject does the writing. Layer sections come from
// FLayers alone, so a layer no longer in the viewer disappears from the document.
void TGIS_Viewer::WriteProjectDocument()
{
    if (!FProject)
        FProject = TGIS_Config::Open(FProjectName);
    TGIS_IniDocument& old = FProject->Document();
    // A copy, because the document it comes from is replaced at the end.
    TGIS_IniSection project = old.Section(ProjectSection) ? *old.Section(ProjectSection)
                                                          : TGIS_IniSection{ProjectSection, {}};
    project.Name = ProjectSection;
    // A project that never had the key and has no known system does not gain one.
    if (!FCS->IsUnknown() || project.HasKey(QStringLiteral("CS.EPSG")))
        project.SetValue(QStringLiteral("CS.EPSG"), QString::number(FCS->EPSG()));
    // A layer's section as read, in its order: its name, path and type rewritten in place, its
    // settings (unless it keeps them in a file of its own) where the first of them stood, and
    // every other line (comments, "Config") as it was.
    auto sectionOf = [&](const TGIS_Layer& layer, const QString& name) {
        TGIS_IniSection section{name, {}};
        // The lines go back untouched, but under the new section name, so opaque layers are
        // renumbered with the rest.
        if (layer.Kind() == TGIS_LayerKind::Opaque) {
            section.Lines = layer.ProjectSection().Lines;
            return section;
        }
        const QString type = layer.ProjectSection().Value(QStringLiteral("Type"));
        const QList<QPair<QString, QString>> own{{QStringLiteral("Name"), layer.Name()},
                                                 {QStringLiteral("Path"), StoredPath(layer)},
                                                 {QStringLiteral("Type"), type}};
        const QStringList settings =
            layer.ConfigName().isEmpty() ? layer.SettingsLines() : QStringList();
        QStringList written;
        bool settingsWritten = false;
        // Settings are written as one block, not line by line. A comment, "Name", "Color", "Path",
        // "Width" become the comment, "Name", the whole block, "Path": the block replaces "Color",
        // and the old "Width" line is dropped.
        for (const QString& line : layer.ProjectSection().Lines) {
            QString key;
            QString value;
            if (!GisSplitIniLine(line, key, value) ||
                key.compare(QLatin1String("Config"), Qt::CaseInsensitive) == 0) {
                section.Lines << line;
                continue;
            }
            const auto found = std::find_if(own.cbegin(), own.cend(), [&](const auto& item) {
                return item.first.compare(key, Qt::CaseInsensitive) == 0;
            });
            if (found != own.cend()) {
                // Of a repeated key only the first is kept. A key whose value is now empty loses
                // its line, and is still marked as written so that the step below does not bring
                // it back.
                if (!written.contains(found->first) && !found->second.isEmpty())
                    section.Lines << found->first + u'=' + found->second;
                written << found->first;
            } else if (!settingsWritten) {
                section.Lines += settings;
                settingsWritten = true;
            }
        }
        // Runs backwards because each line is prepended: Type, Path, then Name leaves Name on top.
        for (int i = int(own.size()) - 1; i >= 0; --i) {
            if (!written.contains(own[i].first) && !own[i].second.isEmpty())
                section.Lines.prepend(own[i].first + u'=' + own[i].second);
        }
        if (!settingsWritten)
            section.Lines += settings;
        return section;
    };
    QList<TGIS_IniSection> layers;
    for (size_t i = 0; i < FLayers.size(); ++i) {
        // Numbers follow the present order without gaps: after layer 2 is deleted, the former
        // layer 3 is written as 2 and its sub-layers as 2.1, 2.2 and so on.
        const QString number = QString::number(i + 1);
        layers.append(sectionOf(*FLayers[i], QStringLiteral("TatukGIS Layer") + number));
        const QList<TGIS_Layer*> subs = FLayers[i]->SubLayers();
        for (int j = 0; j < subs.size(); ++j)
            layers.append(
                sectionOf(*subs[j], QStringLiteral("TatukGIS Layer%1.%2").arg(number).arg(j + 1)));
    }
    // Every other section stays where it was: the lines before the first section first, the
    // layers where the first of them stood.
    TGIS_IniDocument doc;
    bool projectWritten = false;
    bool layersWritten = false;
    for (const TGIS_IniSection& section : old.Sections()) {
        const bool isProject = section.Name.compare(ProjectSection, Qt::CaseInsensitive) == 0;
        const bool isLayer = LayerSectionPattern().match(section.Name).hasMatch();
        // The project section goes in at the first project or layer section, so it always precedes
        // the layers. Project, "Other", Layer1, "More", Layer2 becomes project, "Other", Layer1,
        // Layer2, "More".
        if ((isProject || isLayer) && !projectWritten) {
            doc.Sections().append(project);
            projectWritten = true;
        }
        if (isLayer && !layersWritten) {
            doc.Sections() += layers;
            layersWritten = true;
        }
        if (!isProject && !isLayer)
            doc.Sections().append(section);
    }
    if (!projectWritten) {
        // A nameless first section holds the lines that stand before any header, so the project
        // goes after it.
        const bool preamble = !doc.Sections().isEmpty() && doc.Sections().first().Name.isEmpty();
        doc.Sections().insert(preamble ? 1 : 0, project);
    }
    if (!layersWritten)
        doc.Sections() += layers;
    old = doc;
}

void TGIS_Viewer::SaveProject()
{
    if (FProjectName.isEmpty())
        throw EGIS_Exception(QStringLiteral("The map has no project file"), GIS_ERR_ARGUMENT,
                             QStringLiteral("VIEWER_SAVE"));
    WriteProjectDocument();
    const QFileInfo info(FProjectName);
    if (info.suffix().compare(QLatin1String("ttkgp"), Qt::CaseInsensitive) == 0 &&
        GisSetting(UpgradeSetting).compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0) {
        const QString upgraded =
            info.dir().filePath(info.completeBaseName() + QStringLiteral(".ttkproject"));
        // A file already there under either new name is kept, under a name of its own.
        const QString earlier = QFileInfo::exists(upgraded)
                                    ? FreeFileName(upgraded + QStringLiteral(".old"))
                                    : QString();
        if (!earlier.isEmpty() && !QFile::rename(upgraded, earlier))
            GisRaiseFileError(upgraded, QStringLiteral("the file there cannot be kept aside"),
                              GIS_ERR_FILE_WRITE, QStringLiteral("PROJECT_UPGRADE"));
        TGIS_ConfigXml xml;
        // The new file is written from a copy while the old project file is still untouched, so a
        // failed write leaves that one on disk.
        xml.Document() = FProject->Document();
        xml.SetFileName(upgraded);
        try {
            xml.Save();
        } catch (const EGIS_Exception&) {
            if (!earlier.isEmpty())
                QFile::rename(earlier, upgraded);
            throw;
        }
        // QFile::rename replaces no file at the new name.
        const QString old = FreeFileName(FProjectName + QStringLiteral(".old"));
        if (!QFile::rename(FProjectName, old))
            GisRaiseFileError(FProjectName, QStringLiteral("the old project cannot be renamed"),
                              GIS_ERR_FILE_WRITE, QStringLiteral("PROJECT_UPGRADE"));
        // Opened into a local first: if this raises, FProject and FProjectName still belong
        // together. They change only as a pair.
        std::unique_ptr<TGIS_Config> reopened = TGIS_Config::Open(upgraded);
        FProject = std::move(reopened);
        FProjectName = upgraded;
        return;
    }
    FProject->SaveAs(FProjectName);
}

void TGIS_Viewer::SaveProjectAs(const QString& path)
{
    // Copied out because the next step replaces FProject, and with it the document. The copy then
    // overrides whatever was read from the new path.
    TGIS_IniDocument doc;
    if (FProject)
        doc = FProject->Document();
    FProject = TGIS_Config::Open(path);
    FProject->Document() = doc;
    // Set before saving so that StoredPath compares against the new folder; a relative path that
    // no longer leads to its file from there is rewritten.
    FProjectName = path;
    SaveProject();
}

void TGIS_Viewer::SaveData()
{
    for (const auto& layer : FLayers) {
        layer->SaveData();
        for (TGIS_Layer* sub : layer->SubLayers())
            sub->SaveData();
    }
}

void TGIS_Viewer::SaveAll()
{
    // Data first, then configuration files, the project last: if an earlier step raises, the
    // project file is not written.
    SaveData();
    for (const auto& layer : FLayers)
        layer->SaveConfig();
    SaveProject();
}

TGIS_Extent TGIS_Viewer::Extent() const
{
    // Starts from the inverted extent, so layers with an empty extent add nothing and no layers at
    // all give an empty result.
    TGIS_Extent extent = GisNoWorld();
    for (const auto& layer : FLayers)
        extent = GisMaxExtent(extent, layer->ProjectedExtent());
    return extent;
}

void TGIS_Viewer::SetVisibleExtent(const TGIS_Extent& extent)
{
    FVisibleExtent = extent;
    if (!GisIsEmptyExtent(extent) && extent.XMax > extent.XMin && extent.YMax > extent.YMin) {
        // The smaller ratio makes the extent fit both ways: 400 by 200 units in the 800 by 600
        // viewport gives min(2, 3) = 2. An empty, point or line extent keeps the former zoom, and
        // a later change of viewport size does not recompute it.
        FZoom = std::min(FViewport.width() / (extent.XMax - extent.XMin),
                         FViewport.height() / (extent.YMax - extent.YMin));
    }
}

void TGIS_Viewer::FullExtent()
{
    TGIS_Extent extent = Extent();
    if (!GisIsEmptyExtent(extent) && !GisIsEmptyExtent(FRestrictedExtent)) {
        // The two may not overlap; the result is then empty, the zoom stays, and Draw falls back
        // to the extent of all layers.
        extent = {std::max(extent.XMin, FRestrictedExtent.XMin),
                  std::max(extent.YMin, FRestrictedExtent.YMin),
                  std::min(extent.XMax, FRestrictedExtent.XMax),
                  std::min(extent.YMax, FRestrictedExtent.YMax)};
    }
    SetVisibleExtent(extent);
}

double TGIS_Viewer::Scale() const
{
    // Metres per pixel at 96 dots per inch against the metres of the ground.
    constexpr double metresPerPixel = 0.0254 / 96;
    // With metres as map units, a zoom of 1 gives about 0.000265, that is 1:3780.
    return FZoom <= 0 ? 0 : FZoom * metresPerPixel;
}

void TGIS_Viewer::Draw(QImage& image)
{
    TGIS_Extent visible = FVisibleExtent;
    if (GisIsEmptyExtent(visible))
        visible = Extent();
    if (GisIsEmptyExtent(visible) || image.isNull())
        return;
    // The lower bound keeps the divisions below from dividing by zero when the extent is a point
    // or a line.
    const double w = std::max(visible.XMax - visible.XMin, 1e-12);
    const double h = std::max(visible.YMax - visible.YMin, 1e-12);
    // Each axis is scaled on its own to fill the image, without FZoom: 100 by 50 units on 200 by
    // 200 pixels give 2 and 4, so the map stretches when the proportions differ.
    const double sx = image.width() / w;
    const double sy = image.height() / h;
    auto toScreen = [&](const TGIS_Point& p) {
        // Image rows grow downwards, so y is measured from YMax: the top edge of the extent lands
        // on row 0.
        return QPointF((p.X - visible.XMin) * sx, (visible.YMax - p.Y) * sy);
    };
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    std::vector<TGIS_Layer*> order;
    order.reserve(FLayers.size());
    for (const auto& layer : FLayers)
        order.push_back(layer.get());
    // Sorts a separate list, leaving the indices in FLayers alone. The largest ZOrder is painted
    // first and lies beneath the others; being stable, the sort keeps equal values in list order.
    std::stable_sort(order.begin(), order.end(), [](const TGIS_Layer* a, const TGIS_Layer* b) {
        return a->ZOrder() > b->ZOrder();
    });
    for (TGIS_Layer* layer : order) {
        if (layer->Active() && layer->Kind() != TGIS_LayerKind::Opaque && !IsWebKind(layer->Kind()))
            layer->Draw(painter, toScreen);
    }
}
