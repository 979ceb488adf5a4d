#pragma once

// An ini-style settings store kept in an XML-like text file: one element a line, sections and
// names as elements below "FORMS", values in a "value" attribute. Stored files carry this
// layout, so it is kept exactly, down to the header lines and the two-blank indent.

#include "core/base/MvExcept.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// A damaged file: element lines that do not close at the end of the block, a value without its
// closing quote.
QV_DECLARE_EXCEPTION(EMvXMLFileStoreError, EMvException);

class TMvXMLFileStore
{
public:
    // Called with each section of an ini file, which it may rename; false skips the section.
    using TOnSection = std::function<bool(QString& section)>;

    // What opening a damaged file does: raise EMvXMLFileStoreError, or keep the file aside
    // (renamed, with a line in the system log) and start a new one in its place, for settings
    // that are only remembered choices.
    enum class TDamagedFile { Raise, KeepAside };

    // An empty store without a file name, not opened.
    TMvXMLFileStore();
    // Sets the path and the main section and opens the store (the file is read now).
    TMvXMLFileStore(const QString& mainSection, const QString& fullPath,
                    TDamagedFile onDamaged = TDamagedFile::Raise);
    // Closes once (writing the file when anything changed).
    ~TMvXMLFileStore();
    TMvXMLFileStore(const TMvXMLFileStore&) = delete;
    TMvXMLFileStore& operator=(const TMvXMLFileStore&) = delete;

    QString XMLFileName() const { return FFileName; }
    // A path that holds no "." at all gets ".XML" appended.
    void SetXMLFileName(const QString& path);
    QString MainSection() const { return FMainSection; }
    void SetMainSection(const QString& value) { FMainSection = value; }

    // Reference-counted: the first Open reads the file, the last Close writes it when changed.
    void Open();
    void Close();

    QString ReadString(const QString& section, const QString& name, const QString& defaultValue);
    // Any text reads back as written: what a line of XML cannot hold is stored as a reference.
    void WriteString(const QString& section, const QString& name, const QString& value);
    bool ReadBool(const QString& section, const QString& name, bool defaultValue);
    void WriteBool(const QString& section, const QString& name, bool value);
    // Raises EConvertError when the stored text is not an integer.
    int ReadIntegerDef(const QString& section, const QString& name, int defaultValue);
    void WriteInteger(const QString& section, const QString& name, int value);
    QDateTime ReadDate(const QString& section, const QString& name, const QDateTime& defaultValue);
    // The date only, as "yyyy-mm-dd".
    void WriteDate(const QString& section, const QString& name, const QDateTime& value);
    void ReadSection(const QString& section, QStringList& list);
    void ReadSectionValues(const QString& section, QStringList& list);
    bool SectionExists(const QString& section);
    bool ValueExists(const QString& section, const QString& name);
    void EraseSection(const QString& section);
    void LoadFromIni(const QString& iniPath, const TOnSection& onSection);

    // One element of the file, defined with the store.
    struct TElement;

private:
    struct TPath
    {
        QString Parent;
        QStringList Parts;
    };

    TPath MapPath(const QString& section, const QString& name) const;
    TElement* FindPath(const TPath& path) const;
    void Read();
    void Parse(const QStringList& lines);
    void Write();
    void RequireOpen() const;

    QString FFileName;
    QString FMainSection;
    int FOpenCount = 0;
    TDamagedFile FOnDamaged = TDamagedFile::Raise;
    bool FChanged = false;
    QStringList FLinesBefore;
    QStringList FLinesAfter;
    std::unique_ptr<TElement> FRoot;
};
