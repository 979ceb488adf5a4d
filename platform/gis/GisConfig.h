#pragma once

// The kit's configuration files: projects (".ttkgp" ini-style, ".ttkproject" XML), layer
// settings (".shp.ini") and style files (".ttkstyle"). All are read into one order-keeping
// document of sections and lines, so that every section and key the kit does not know is
// written back as it was read.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// One section: its name and its lines in file order. A line is "name=value", or any other text
// (a comment, a blank) kept as it stands.
struct TGIS_IniSection
{
    QString Name;
    QStringList Lines;

    // The index of the line holding the key (compared without regard to case), or -1.
    int IndexOfKey(const QString& key) const;
    bool HasKey(const QString& key) const { return IndexOfKey(key) >= 0; }
    QString Value(const QString& key, const QString& defaultValue = {}) const;
    void SetValue(const QString& key, const QString& value);
    void RemoveKey(const QString& key);
};

// Splits "name=value" at the first equals sign; false for a line without one.
bool GisSplitIniLine(const QString& line, QString& name, QString& value);

class TGIS_IniDocument
{
public:
    // Lines before the first section are kept under a section with an empty name.
    static TGIS_IniDocument Parse(const QString& text);
    QString ToText() const;

    QList<TGIS_IniSection>& Sections() { return FSections; }
    const QList<TGIS_IniSection>& Sections() const { return FSections; }
    QStringList SectionNames() const;
    // Compared without regard to case.
    TGIS_IniSection* Section(const QString& name);
    const TGIS_IniSection* Section(const QString& name) const;
    TGIS_IniSection& EnsureSection(const QString& name);
    void EraseSection(const QString& name);

private:
    QList<TGIS_IniSection> FSections;
};

// Largest configuration file the kit reads; anything larger is damage.
inline constexpr qint64 GisMaxConfigFileSize = qint64(16) * 1024 * 1024;
// Most sections or lines one configuration file may hold.
inline constexpr int GisMaxConfigSections = 100000;

class TGIS_Config
{
public:
    virtual ~TGIS_Config() = default;
    TGIS_Config(const TGIS_Config&) = delete;
    TGIS_Config& operator=(const TGIS_Config&) = delete;

    // The configuration of the file: XML for ".ttkproject", ini-style for every other name. A
    // file that is not there gives an empty configuration; one that cannot be read raises
    // EGIS_Exception naming the file.
    static std::unique_ptr<TGIS_Config> Open(const QString& path);

    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& path) { FFileName = path; }

    TGIS_IniDocument& Document() { return FDocument; }
    const TGIS_IniDocument& Document() const { return FDocument; }

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    void ClearAll() { FDocument = TGIS_IniDocument(); }

    // The layers a project file lists ("TatukGIS Layer<n>" sections, sub-layers not counted),
    // in file order, with their "Name" and their "Path" as stored.
    int PrjLayersCount() const;
    QString PrjLayerName(int index) const;
    QString PrjLayerPath(int index) const;

    // Writes the whole file through a temporary file renamed over it; raises on failure and
    // leaves the old file as it was.
    void Save() const { SaveAs(FFileName); }
    void SaveAs(const QString& path) const;

    virtual QByteArray Serialize() const = 0;

protected:
    TGIS_Config() = default;
    virtual void Deserialize(const QByteArray& bytes) = 0;

    TGIS_IniDocument FDocument;
    QString FFileName;
};

class TGIS_ConfigIni : public TGIS_Config
{
public:
    TGIS_ConfigIni() = default;
    QByteArray Serialize() const override;

protected:
    void Deserialize(const QByteArray& bytes) override;

private:
    // A file read in the ANSI code page is written back in it; UTF-8 files stay UTF-8.
    bool FAnsi = false;
    bool FBom = false;
};

// The XML project: the same sections and lines, one element each.
class TGIS_ConfigXml : public TGIS_Config
{
public:
    TGIS_ConfigXml() = default;
    QByteArray Serialize() const override;

protected:
    void Deserialize(const QByteArray& bytes) override;
};

// Writes bytes to a file through QSaveFile; raises EGIS_Exception naming the file on failure.
void GisWriteFileSafely(const QString& path, const QByteArray& bytes);
