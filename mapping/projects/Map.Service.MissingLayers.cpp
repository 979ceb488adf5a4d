/*
 * Collects the layers that failed to open and merges them back into the project file. Layers come
 * in either by parsing the quoted paths of an error message and looking up their sections, or one
 * at a time by name from an open configuration. Both ways append to the same list, tied to one
 * project path, which Reset empties. The rewrite then puts the recorded layers first and renumbers
 * the project's own layers behind them.
 */
#include "mapping/projects/Map.Service.MissingLayers.h"

#include "core/base/MvExcept.h"
#include "mapping/layers/Map.Utils.h"
#include "platform/gis/GisConfig.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>

namespace {

const QString ProjectSection = QStringLiteral("TatukGIS");
const QString LayerSectionPrefix = QStringLiteral("TatukGIS Layer");
const QString CrLf = QStringLiteral("\r\n");

// For "TatukGIS Layer12.3" the groups give layer 12 and sub-layer 3; for "TatukGIS Layer12" the
// sub-layer group stays empty. The pattern is built once and shared by all calls.
const QRegularExpression& LayerSectionPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(
            "TatukGIS "
            "Layer(?<WholeLayerNumber>(?<LayerNumber>\\d+)(\\.)?(?<SubLayerNumber>\\d+)?)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The layer number of a layer or sub-layer section; empty for any other section.
QString LayerNumberOf(const QString& aSectionName)
{
    const QRegularExpressionMatch match = LayerSectionPattern().match(aSectionName);
    return match.hasMatch() ? match.captured(QStringLiteral("LayerNumber")) : QString();
}

// The layer a stored path names: its file name without folder (either separator) and without
// its last extension.
QString LayerNameOfPath(const QString& aPath)
{
    const QString file = aPath.mid(std::max(aPath.lastIndexOf(u'\\'), aPath.lastIndexOf(u'/')) + 1);
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot >= 0 ? file.left(dot) : file;
}

// The split serves only as a test: the line is kept in its raw form, and lines that are not
// name=value are dropped.
QStringList ValueLines(const TGIS_IniSection& aSection)
{
    QStringList lines;
    QString name;
    QString value;
    for (const QString& line : aSection.Lines)
        if (GisSplitIniLine(line, name, value))
            lines << line;
    return lines;
}

std::unique_ptr<TMissingLayer> LayerFromSection(const TGIS_IniSection& aSection,
                                                const QString& aName, const QString& aNumber)
{
    auto layer = std::make_unique<TMissingLayer>(aName, aNumber);
    layer->SectionValues() = ValueLines(aSection);
    return layer;
}

// The path line of a recorded layer, if it has one.
bool PathOf(const TMissingLayer& aLayer, QString& aPath)
{
    QString name;
    // Each line that splits overwrites aPath, so it holds the path only when the result is true.
    for (const QString& line : aLayer.SectionValues())
        if (GisSplitIniLine(line, name, aPath) &&
            name.trimmed().compare(u"Path", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Only the name and the path go into the new section, not the other recorded values. A layer
// without a path line gets no section at all.
void WriteLayerSection(TGIS_IniDocument& aTarget, const QString& aSectionName,
                       const TMissingLayer& aLayer)
{
    QString path;
    if (!PathOf(aLayer, path))
        return;
    TGIS_IniSection& section = aTarget.EnsureSection(aSectionName);
    section.SetValue(QStringLiteral("Name"), aLayer.LayerName());
    section.SetValue(QStringLiteral("Path"), path);
}

void RemoveExisting(const QString& aPath)
{
    std::error_code error;
    // Removing a file that does not exist is no error here, so only a real failure to delete
    // raises.
    std::filesystem::remove(QFile::encodeName(aPath).toStdString(), error);
    if (error)
        throw EMvException(QStringLiteral("TMissingLayerService: could not delete %1: %2")
                               .arg(aPath, QString::fromStdString(error.message())));
}

} // namespace

void TMissingLayer::AddSubLayer(std::unique_ptr<TMissingLayer> aLayer)
{
    fSubLayers.push_back(std::move(aLayer));
}

const TMissingLayer& TMissingLayer::GetSubLayer(int aIdx) const
{
    // The bounds-checked access throws std::out_of_range for a bad index.
    return *fSubLayers.at(aIdx);
}

QString TMissingLayer::ToString() const
{
    QString text =
        QStringLiteral("Name: %1  OriginalLayerNumber: %2").arg(fLayerName, fOriginalLayerNumber);
    if (fSubLayers.empty())
        return text;
    text += CrLf;
    // Sub-layers are counted from 1 in the text, though their index starts at 0.
    for (int i = 0; i < SubLayerCount(); ++i)
        text +=
            QStringLiteral("  Sublayer %1: %2").arg(i + 1).arg(fSubLayers[i]->ToString()) + CrLf;
    return text;
}

TMissingLayerService::TMissingLayerService(TLogMessageProcedure aLog)
    : fLog(std::move(aLog))
{}

void TMissingLayerService::Log(const QString& aMessage) const
{
    if (fLog)
        fLog(aMessage);
}

// Needed before recording single layers of another project, since RecordMissingLayer raises when
// the path changes.
void TMissingLayerService::Reset()
{
    fMissingLayers.clear();
    fStatus = mlsUnknown;
    fProjectFilePath.clear();
}

TMissingLayerStatus
TMissingLayerService::RecordMissingLayers(const QString& aProjectFilePath,
                                          const QString& aOpenProjectErrorMessage,
                                          const TConfirmKeepLayerFunction& aConfirmKeepLayer)
{
    fStatus = mlsUnknown;
    fProjectFilePath = aProjectFilePath;
    QStringList quoted;
    if (!ExtractDelimitedStrings(aOpenProjectErrorMessage, u'"', quoted)) {
        Log(QStringLiteral("TMissingLayerService: problem encountered parsing missing layer error "
                           "message: %1")
                .arg(aOpenProjectErrorMessage));
        fStatus = mlsMessageParseError;
        return fStatus;
    }
    QStringList names;
    for (const QString& part : quoted) {
        // Each part still carries its quotes, which are cut off first: "C:\maps\roads.shp" in
        // quotes becomes roads. Without a confirm function every name is kept.
        const QString name = LayerNameOfPath(part.mid(1, part.size() - 2));
        if (!aConfirmKeepLayer || aConfirmKeepLayer(name))
            names << name;
    }
    if (names.isEmpty()) {
        fStatus = mlsNoneWanted;
        return fStatus;
    }
    ReadMissingLayerSections(names);
    fStatus = mlsRecoverable;
    return fStatus;
}

// Walks the sections in file order and takes those whose Name value is wanted. The name list is a
// private copy that is used up: a found name is removed, so a name listed twice can match two
// sections.
void TMissingLayerService::ReadMissingLayerSections(QStringList aNames)
{
    const std::unique_ptr<TGIS_Config> project = TGIS_Config::Open(fProjectFilePath);
    // Points into an object owned by a unique_ptr, so it stays valid when the vector grows.
    TMissingLayer* current = nullptr;
    for (const TGIS_IniSection& section : project->Document().Sections()) {
        if (!section.HasKey(QStringLiteral("Name")))
            continue;
        const QString name = section.Value(QStringLiteral("Name"));
        const QString number = LayerNumberOf(section.Name);
        if (current) {
            // Sections that follow a recorded layer and share its number are its sub-layers: after
            // "TatukGIS Layer3", "TatukGIS Layer3.1" also yields 3 and is attached.
            if (!number.isEmpty() && number == current->OriginalLayerNumber()) {
                current->AddSubLayer(LayerFromSection(section, name, number));
                continue;
            }
            // Another number ends the run, and the same section goes on to be matched as a layer
            // in its own right.
            current = nullptr;
        }
        if (number.isEmpty())
            continue;
        for (qsizetype i = 0; i < aNames.size(); ++i) {
            if (aNames[i].compare(name, Qt::CaseInsensitive) != 0)
                continue;
            fMissingLayers.push_back(LayerFromSection(section, name, number));
            current = fMissingLayers.back().get();
            aNames.removeAt(i);
            break;
        }
    }
}

TMissingLayerStatus TMissingLayerService::RecordMissingLayer(const QString& aProjectFilePath,
                                                             const TGIS_Config& aProjectFile,
                                                             const QString& aLayerName)
{
    // The first call fixes the project path; later calls must name the same file, letter case
    // aside, because all recorded layers are written back to one project.
    if (fProjectFilePath.isEmpty())
        fProjectFilePath = aProjectFilePath;
    else if (fProjectFilePath.compare(aProjectFilePath, Qt::CaseInsensitive) != 0)
        throw EMvException(
            QStringLiteral("TMissingLayerService: project name = %1, RecordMissingLayer(%2)")
                .arg(fProjectFilePath, aProjectFilePath));
    for (int i = 0; i < aProjectFile.PrjLayersCount(); ++i) {
        if (aProjectFile.PrjLayerName(i).compare(aLayerName, Qt::CaseInsensitive) != 0)
            continue;
        // The record has no original number and no sub-layers; its single path line is what
        // WriteLayerSection needs later.
        auto layer = std::make_unique<TMissingLayer>(aLayerName, QString());
        layer->SectionValues() << QStringLiteral("Path=") + aProjectFile.PrjLayerPath(i);
        fMissingLayers.push_back(std::move(layer));
        fStatus = mlsRecoverable;
        return fStatus;
    }
    Log(QStringLiteral("TMissingLayerService.RecordMissingLayer(%1): could not find layer \"%2\"")
            .arg(fProjectFilePath, aLayerName));
    // Only the return value reports the failure. fStatus keeps its earlier value, so layers
    // already recorded can still be recovered.
    return mlsLayerNotFound;
}

QString TMissingLayerService::GetMissingLayers() const
{
    QString text;
    for (const auto& layer : fMissingLayers)
        text += layer->ToString() + CrLf;
    return text;
}

// Builds the new document in the order preamble, project settings, missing layers, remaining
// sections, then swaps it in for the project file. The recorded layers are kept afterwards, so a
// second call without Reset inserts them again.
void TMissingLayerService::AddMissingLayersToProjectFile()
{
    const std::unique_ptr<TGIS_Config> project = TGIS_Config::Open(fProjectFilePath);
    // The temporary file lies beside the project file, which keeps the later rename within one
    // file system.
    const QString targetPath = fProjectFilePath + QStringLiteral(".TEMP.ini");
    RemoveExisting(targetPath);

    TGIS_IniDocument target;
    const TGIS_IniDocument& source = project->Document();
    // Lines before the first section stay before it.
    if (const TGIS_IniSection* preamble = source.Section(QString()))
        target.Sections() << *preamble;
    if (const TGIS_IniSection* settings = source.Section(ProjectSection))
        target.EnsureSection(ProjectSection).Lines = settings->Lines;

    // Runs on through both loops, so layer numbers are not reused: with two missing layers, the
    // project's old layer 1 becomes layer 3.
    int counter = 0;
    for (const auto& layer : fMissingLayers) {
        ++counter;
        const QString name = LayerSectionPrefix + QString::number(counter);
        WriteLayerSection(target, name, *layer);
        // Sub-layers of the first missing layer become "TatukGIS Layer1.0", "TatukGIS Layer1.1"
        // and so on.
        for (int i = 0; i < layer->SubLayerCount(); ++i)
            WriteLayerSection(target, name + u'.' + QString::number(i), layer->GetSubLayer(i));
    }

    for (const TGIS_IniSection& section : source.Sections()) {
        // The preamble and the project settings are already at the top of the target.
        if (section.Name.isEmpty() ||
            section.Name.compare(ProjectSection, Qt::CaseInsensitive) == 0)
            continue;
        QString name = section.Name;
        if (name.left(LayerSectionPrefix.size()).compare(LayerSectionPrefix, Qt::CaseInsensitive) ==
            0) {
            // Only the five characters after the prefix are searched for the dot, so one further
            // on does not make a sub-layer: "TatukGIS Layer1 Road v2.0" gives "1 Roa" and is
            // handled as an object section.
            const QString number = name.mid(LayerSectionPrefix.size(), 5);
            const qsizetype firstSpace = name.indexOf(u' ');
            if (number.contains(u'.')) {
                // A sub-layer takes the number of the layer section before it and keeps its own
                // suffix: when the old layer 1 has become 3, "TatukGIS Layer1.2" becomes "TatukGIS
                // Layer3.2". This relies on sub-layers following their layer in the file.
                name = LayerSectionPrefix + QString::number(counter) +
                       name.mid(name.indexOf(u'.', LayerSectionPrefix.size()));
            } else if (name.indexOf(u' ', firstSpace + 1) >= 0) {
                Log(QStringLiteral("Mapping project %1: found & deleted object section [%2] from "
                                   "project file (no layer INI file?)")
                        .arg(fProjectFilePath, section.Name));
                continue;
            } else {
                name = LayerSectionPrefix + QString::number(++counter);
            }
        }
        // The source section is const, so a copy is renamed; its lines go over unchanged.
        TGIS_IniSection copy = section;
        copy.Name = name;
        target.Sections() << copy;
    }

    // Written in the project file's own encoding.
    project->Document() = target;
    project->SaveAs(targetPath);

    // The old file is kept aside until the new one has replaced it; the replacement is a single
    // rename, so the project file is either the old one or the complete new one.
    const QString backupPath = fProjectFilePath + QStringLiteral(".BAK");
    try {
        // QFile::copy refuses to overwrite, so a backup left by an earlier run must go first.
        RemoveExisting(backupPath);
        if (!QFile::copy(fProjectFilePath, backupPath))
            throw EMvException(QStringLiteral("TMissingLayerService: could not copy %1 to %2")
                                   .arg(fProjectFilePath, backupPath));
        std::error_code error;
        // This rename replaces an existing target, which QFile::rename would refuse to do.
        std::filesystem::rename(QFile::encodeName(targetPath).toStdString(),
                                QFile::encodeName(fProjectFilePath).toStdString(), error);
        if (error)
            throw EMvException(QStringLiteral("TMissingLayerService: could not replace %1: %2")
                                   .arg(fProjectFilePath, QString::fromStdString(error.message())));
    } catch (...) {
        // QFile::remove reports failure by its result and does not throw, so the first error is
        // the one passed on.
        QFile::remove(targetPath);
        throw;
    }
    RemoveExisting(backupPath);
}
