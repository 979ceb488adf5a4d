#pragma once

// The back end of the file-based option types: one XML options file, read once, changed in
// memory and written back on the main thread whenever a write changed it. Other programs of the
// family, and other instances of this one, write the same file: a save takes the file's lock,
// reads it again and writes it with this store's changes over what the others wrote.
//
//   <QuorvelOptions><Dataset Id="all"><Suite><Option name="LogLevel">plInfo</Option>...

#include "core/options/QvOptionsIntf.h"

#include <QDomDocument>
#include <QRecursiveMutex>
#include <QUuid>
#include <optional>
#include <vector>

class TQvOptionsXmlService : public IOptionsXmlSvc,
                             public std::enable_shared_from_this<TQvOptionsXmlService>
{
public:
    // With a dataset identity the store keeps that dataset's options in "QvDataOptions.xml";
    // without one it is a plain store over "QvOptions.xml". The file is not touched here.
    explicit TQvOptionsXmlService(std::optional<QUuid> aDatasetId = std::nullopt);
    // Saves a changed document on the main thread and waits for it.
    ~TQvOptionsXmlService() override;

    QString Get(const QString& aSection, const QString& aName, const QString& aDefaultValue,
                bool aDatasetSpecific) override;
    bool Write(const QString& aSection, const QString& aName, const QString& aValue,
               bool aDatasetSpecific) override;
    QString GetPath() const override;
    void SetPath(const QString& aPath) override;
    bool SectionExists(const QString& aSection) override;
    bool ValueExists(const QString& aSection, const QString& aName) override;
    bool RemoveSection(const QString& aSection) override;

    // Saves at once on the main thread; from another thread the save is queued to it.
    void Flush();
    QString FileName() const;

private:
    // A change made in memory and not yet saved: a value written, or a section removed.
    struct TChange
    {
        QString BlockId;
        QString Section;
        QString Name;
        QString Value;
        bool RemovesSection = false;
    };

    QString BlockId(bool datasetSpecific) const;
    QDomDocument& Document();
    void WriteValue(const QString& blockId, const QString& section, const QString& name,
                    const QString& value);
    void Save();
    // The document to write: the file as it is on disk now with this store's changes over it,
    // or the document held here when the disk holds none that can be read.
    QDomDocument MergedWithDisk(const QString& fileName);
    void KeepUnreadableFileAside();

    mutable QRecursiveMutex FLock;
    QString fPath;
    std::optional<QDomDocument> fXml;
    std::vector<TChange> FUnsaved;
    QUuid fIdProviderGUID;
    bool fDataSpecific = false;
    bool fDirty = false;
    bool fSaving = false;
    // The file on disk could not be read; it is kept aside before the first save replaces it.
    bool FUnreadable = false;
};
