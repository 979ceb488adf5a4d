#pragma once

// The layers a map project could no longer open: recorded with their sections of the project
// file, reported as text, and written back into the project file so that they appear again.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TGIS_Config;

enum TMissingLayerStatus {
    mlsUnknown = 0,
    mlsRecoverable = 1,
    mlsMessageParseError = 2,
    mlsNoneWanted = 3,
    mlsLayerNotFound = 4,
    mlsProjectConfigProblem = 5,
    mlsNoProjectLayers = 6,
    mlsUnknownError = 7,
};

using TConfirmKeepLayerFunction = std::function<bool(const QString& aLayerName)>;
using TLogMessageProcedure = std::function<void(const QString& aMessage)>;

class TMissingLayer
{
public:
    TMissingLayer(const QString& aLayerName, const QString& aOriginalLayerNumber)
        : fLayerName(aLayerName)
        , fOriginalLayerNumber(aOriginalLayerNumber)
    {}

    const QString& LayerName() const { return fLayerName; }
    const QString& OriginalLayerNumber() const { return fOriginalLayerNumber; }
    // The name=value lines of the layer's project-file section.
    QStringList& SectionValues() { return fSectionValues; }
    const QStringList& SectionValues() const { return fSectionValues; }

    void AddSubLayer(std::unique_ptr<TMissingLayer> aLayer);
    // aIdx must be below SubLayerCount.
    const TMissingLayer& GetSubLayer(int aIdx) const;
    int SubLayerCount() const { return int(fSubLayers.size()); }
    QString ToString() const;

private:
    QString fLayerName;
    QStringList fSectionValues;
    QString fOriginalLayerNumber;
    std::vector<std::unique_ptr<TMissingLayer>> fSubLayers;
};

class TMissingLayerService
{
public:
    explicit TMissingLayerService(TLogMessageProcedure aLog = {});

    void Reset();
    TMissingLayerStatus RecordMissingLayers(const QString& aProjectFilePath,
                                            const QString& aOpenProjectErrorMessage,
                                            const TConfirmKeepLayerFunction& aConfirmKeepLayer);
    TMissingLayerStatus RecordMissingLayer(const QString& aProjectFilePath,
                                           const TGIS_Config& aProjectFile,
                                           const QString& aLayerName);
    QString GetMissingLayers() const;
    TMissingLayerStatus GetStatus() const { return fStatus; }
    bool CanRecoverMissingLayers() const { return fStatus == mlsRecoverable; }
    int MissingLayerCount() const { return int(fMissingLayers.size()); }
    const TMissingLayer& MissingLayer(int aIdx) const { return *fMissingLayers.at(aIdx); }
    // Rewrites the project file with the missing layers first. The project file is replaced
    // only by the complete new file, in one rename; any failure raises with it unchanged.
    void AddMissingLayersToProjectFile();

private:
    void Log(const QString& aMessage) const;
    void ReadMissingLayerSections(QStringList aNames);

    QString fProjectFilePath;
    TMissingLayerStatus fStatus = mlsUnknown;
    TLogMessageProcedure fLog;
    std::vector<std::unique_ptr<TMissingLayer>> fMissingLayers;
};
