/*
 * Keeps a project's settings as an ordered list of sections with raw text lines, and reads and
 * writes them as INI text or as XML. TGIS_Config::Open chooses the format by the file's suffix and
 * has Deserialize fill FDocument; the read and write methods work on that document, and SaveAs
 * passes Serialize's bytes to GisWriteFileSafely. Both formats share the line model, so comments
 * and lines without "=" survive loading and saving. Section names and keys ignore case, and the
 * first match counts.
 */
#include "platform/gis/GisConfig.h"

#include "platform/gis/GisTypes.h"
#include "platform/os/AnsiCodePage.h"
#include "platform/os/RegularFile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// The XML project's layout, written down once here (pinned by the golden files of the tests):
//   <MapProject format="1">
//     <Section name="TatukGIS">
//       <Line key="CS.EPSG" value="28355"/>      a name=value line
//       <Line text="; a comment"/>               any other line
//     </Section>
//   </MapProject>
namespace {
const QString XmlRoot = QStringLiteral("MapProject");
// Written into the root's format attribute; Deserialize recognises a project by the root element's
// name alone.
const QString XmlFormat = QStringLiteral("1");
} // namespace

// Cuts at the first "=", so a value may contain more of them: " Name = a=b" gives the name "Name"
// and the value " a=b", with its blank kept. Without "=" it returns false and leaves name and
// value untouched.
bool GisSplitIniLine(const QString& line, QString& name, QString& value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    name = line.left(eq).trimmed();
    value = line.mid(eq + 1);
    return true;
}

// Looked up for every parameter a layer is drawn or mapped with: the lines are read in place.
// A line holds the key when its name (the text before the first "=", without blanks around it)
// is the key; a key is compared from the line's start, so most lines fail at their first letters.
int TGIS_IniSection::IndexOfKey(const QString& key) const
{
    // A name ends at the first "=", so no line can hold such a key.
    if (key.contains(u'='))
        return -1;
    const bool plainKey = key.isEmpty() || (!key.front().isSpace() && !key.back().isSpace());
    for (int i = 0; i < Lines.size(); ++i) {
        const QStringView line(Lines[i]);
        if (!plainKey) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq >= 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
                return i;
            continue;
        }
        qsizetype at = 0;
        while (at < line.size() && line[at].isSpace())
            ++at;
        if (!line.sliced(at).startsWith(key, Qt::CaseInsensitive))
            continue;
        at += key.size();
        // After the key only blanks may stand before the "=". With the key "Name", "  Name =x" is
        // found, while "Name2=x" stops at the "2" and is passed over.
        while (at < line.size() && line[at] != u'=' && line[at].isSpace())
            ++at;
        if (at < line.size() && line[at] == u'=')
            return i;
    }
    return -1;
}

// The default is for a missing key alone: a line "Path=" gives an empty text. The value comes back
// with its blanks.
QString TGIS_IniSection::Value(const QString& key, const QString& defaultValue) const
{
    const int i = IndexOfKey(key);
    if (i < 0)
        return defaultValue;
    return Lines[i].mid(Lines[i].indexOf(u'=') + 1);
}

// A line that exists is replaced where it stands, so the order of the section is kept; the key
// takes the caller's spelling and loses any blanks around it. A new key goes to the end.
void TGIS_IniSection::SetValue(const QString& key, const QString& value)
{
    const int i = IndexOfKey(key);
    const QString line = key + u'=' + value;
    if (i < 0)
        Lines.append(line);
    else
        Lines[i] = line;
}

// Takes out the first line with the key; a later line with the same key stays and is then the one
// that Value finds.
void TGIS_IniSection::RemoveKey(const QString& key)
{
    const int i = IndexOfKey(key);
    if (i >= 0)
        Lines.removeAt(i);
}

TGIS_IniDocument TGIS_IniDocument::Parse(const QString& text)
{
    TGIS_IniDocument doc;
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = normalised.split(u'\n');
    int count = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& raw = lines[i];
        // Text ending in a line break splits into one empty piece too many: "a" and a break give
        // "a" and "". Keeping that piece would add a blank line at every load and save.
        if (i == lines.size() - 1 && raw.isEmpty())
            break;
        // Section headers and blank lines count as lines too.
        if (++count > GisMaxConfigSections * 10)
            throw EGIS_Exception(QStringLiteral("too many lines"), GIS_ERR_FILE_BAD,
                                 QStringLiteral("CONFIG_LINES"));
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            if (doc.FSections.size() >= GisMaxConfigSections)
                throw EGIS_Exception(QStringLiteral("too many sections"), GIS_ERR_FILE_BAD,
                                     QStringLiteral("CONFIG_SECTIONS"));
            doc.FSections.append({trimmed.mid(1, trimmed.size() - 2), {}});
            continue;
        }
        // Lines before the first header go into a section with an empty name, which ToText writes
        // without a header.
        if (doc.FSections.isEmpty())
            doc.FSections.append({QString(), {}});
        // The raw line is stored, not the trimmed one, so indentation is kept.
        doc.FSections.last().Lines.append(raw);
    }
    return doc;
}

QString TGIS_IniDocument::ToText() const
{
    QString out;
    for (const TGIS_IniSection& section : FSections) {
        // A nameless section needs no header when it comes first. Further down it is written as
        // "[]", or its lines would join the section before it.
        if (!section.Name.isEmpty() || &section != &FSections.first())
            out += u'[' + section.Name + QLatin1String("]\r\n");
        for (const QString& line : section.Lines)
            out += line + QLatin1String("\r\n");
    }
    return out;
}

QStringList TGIS_IniDocument::SectionNames() const
{
    QStringList names;
    for (const TGIS_IniSection& section : FSections)
        names.append(section.Name);
    return names;
}

// The pointer leads into FSections, so do not keep it across a call that adds or erases a section.
TGIS_IniSection* TGIS_IniDocument::Section(const QString& name)
{
    for (TGIS_IniSection& section : FSections) {
        if (section.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    }
    return nullptr;
}

const TGIS_IniSection* TGIS_IniDocument::Section(const QString& name) const
{
    // The cast selects the other overload; without it this method would call itself without end.
    return const_cast<TGIS_IniDocument*>(this)->Section(
        name); // NOLINT(cppcoreguidelines-pro-type-const-cast)
}

// A new section goes to the end of the document. The reference is good until the next section is
// added or erased.
TGIS_IniSection& TGIS_IniDocument::EnsureSection(const QString& name)
{
    if (TGIS_IniSection* found = Section(name))
        return *found;
    FSections.append({name, {}});
    return FSections.last();
}

void TGIS_IniDocument::EraseSection(const QString& name)
{
    for (int i = 0; i < FSections.size(); ++i) {
        if (FSections[i].Name.compare(name, Qt::CaseInsensitive) == 0) {
            FSections.removeAt(i);
            return;
        }
    }
}

std::unique_ptr<TGIS_Config> TGIS_Config::Open(const QString& path)
{
    std::unique_ptr<TGIS_Config> config;
    if (QFileInfo(path).suffix().compare(QLatin1String("ttkproject"), Qt::CaseInsensitive) == 0)
        config = std::make_unique<TGIS_ConfigXml>();
    else
        config = std::make_unique<TGIS_ConfigIni>();
    config->FFileName = path;
    // A path that does not exist yet is no error: the caller gets an empty configuration that
    // carries the name.
    if (!QFileInfo::exists(path))
        return config;
    QString error;
    const std::optional<QByteArray> bytes =
        QvOs::ReadRegularFile(path, GisMaxConfigFileSize, error);
    // The code below reads *bytes, so it relies on this call to throw.
    if (!bytes)
        GisRaiseFileError(path, error, GIS_ERR_FILE_OPEN, QStringLiteral("CONFIG_READ"));
    try {
        config->Deserialize(*bytes);
    } catch (const EGIS_Exception& e) {
        // The parser does not know the file, so its error is raised again with the path, keeping
        // number and reference.
        GisRaiseFileError(path, e.Message(), e.Number(), e.Reference());
    }
    return config;
}

QString TGIS_Config::ReadString(const QString& section, const QString& key,
                                const QString& defaultValue) const
{
    const TGIS_IniSection* s = FDocument.Section(section);
    return s ? s->Value(key, defaultValue) : defaultValue;
}

// Blanks around the number are allowed; text that is not a whole number, such as "12.5", gives the
// default.
int TGIS_Config::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    const int value = ReadString(section, key).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

void TGIS_Config::WriteString(const QString& section, const QString& key, const QString& value)
{
    FDocument.EnsureSection(section).SetValue(key, value);
}

// Collects the layer sections in the order of the document, not of their numbers: with "TatukGIS
// Layer10" written before "TatukGIS Layer2", index 0 is Layer10. The pointers lead into the
// document and hold until its sections change.
static QList<const TGIS_IniSection*> ProjectLayerSections(const TGIS_IniDocument& document)
{
    static const QRegularExpression pattern(QStringLiteral("^TatukGIS Layer\\d+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<const TGIS_IniSection*> sections;
    for (const TGIS_IniSection& section : document.Sections()) {
        if (pattern.match(section.Name).hasMatch())
            sections.append(&section);
    }
    return sections;
}

int TGIS_Config::PrjLayersCount() const
{
    return int(ProjectLayerSections(FDocument).size());
}

// The index must lie between 0 and PrjLayersCount() - 1, since the section's pointer is used
// without a check; the same goes for PrjLayerPath.
QString TGIS_Config::PrjLayerName(int index) const
{
    return ProjectLayerSections(FDocument).value(index)->Value(QStringLiteral("Name"));
}

QString TGIS_Config::PrjLayerPath(int index) const
{
    return ProjectLayerSections(FDocument).value(index)->Value(QStringLiteral("Path"));
}

// The format is that of the object, whatever suffix the new path has, and FFileName stays as it
// was.
void TGIS_Config::SaveAs(const QString& path) const
{
    GisWriteFileSafely(path, Serialize());
}

void TGIS_ConfigIni::Deserialize(const QByteArray& bytes)
{
    // This also refuses UTF-16 text, where plain Latin letters carry a zero byte.
    if (bytes.contains('\0'))
        throw EGIS_Exception(QStringLiteral("not a text file"), GIS_ERR_FILE_BAD,
                             QStringLiteral("CONFIG_BINARY"));
    QByteArray body = bytes;
    FBom = body.startsWith("\xEF\xBB\xBF");
    if (FBom)
        body = body.mid(3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(body);
    // One invalid sequence makes the whole file count as ANSI: a lone byte E9 followed by a plain
    // letter is not UTF-8. Pure ASCII passes as UTF-8. FAnsi and FBom are kept so that Serialize
    // writes the encoding that was read.
    FAnsi = utf8.hasError();
    if (FAnsi)
        text = QvOs::DecodeAnsi(body);
    FDocument = TGIS_IniDocument::Parse(text);
}

QByteArray TGIS_ConfigIni::Serialize() const
{
    const QString text = FDocument.ToText();
    if (FAnsi)
        return QvOs::EncodeAnsi(text);
    return (FBom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

// Rebuilds the INI lines from the elements, so that the rest of the code need not know the format.
// Depth is not tracked: a Line belongs to the last Section started, a Line before any Section is
// skipped, and unknown elements are ignored but counted.
void TGIS_ConfigXml::Deserialize(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    TGIS_IniDocument doc;
    bool rootSeen = false;
    int count = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (++count > GisMaxConfigSections * 10)
            throw EGIS_Exception(QStringLiteral("too many elements"), GIS_ERR_FILE_BAD,
                                 QStringLiteral("CONFIG_LINES"));
        const auto name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (!rootSeen) {
            if (name != XmlRoot)
                throw EGIS_Exception(QStringLiteral("not a map project"), GIS_ERR_FILE_BAD,
                                     QStringLiteral("CONFIG_XML_ROOT"));
            rootSeen = true;
        } else if (name == QLatin1String("Section")) {
            doc.Sections().append({attributes.value(QLatin1String("name")).toString(), {}});
        } else if (name == QLatin1String("Line") && !doc.Sections().isEmpty()) {
            if (attributes.hasAttribute(QLatin1String("key")))
                doc.Sections().last().Lines.append(
                    attributes.value(QLatin1String("key")).toString() + u'=' +
                    attributes.value(QLatin1String("value")).toString());
            else
                doc.Sections().last().Lines.append(
                    attributes.value(QLatin1String("text")).toString());
        }
    }
    // The loop also ends at a syntax error, so broken or cut-off XML shows up here. FDocument is
    // set after this check and keeps its old content when loading fails.
    if (xml.hasError() || !rootSeen)
        throw EGIS_Exception(xml.hasError() ? xml.errorString()
                                            : QStringLiteral("not a map project"),
                             GIS_ERR_FILE_BAD, QStringLiteral("CONFIG_XML"));
    FDocument = doc;
}

QByteArray TGIS_ConfigXml::Serialize() const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(XmlRoot);
    xml.writeAttribute(QStringLiteral("format"), XmlFormat);
    for (const TGIS_IniSection& section : FDocument.Sections()) {
        xml.writeStartElement(QStringLiteral("Section"));
        xml.writeAttribute(QStringLiteral("name"), section.Name);
        for (const QString& line : section.Lines) {
            xml.writeEmptyElement(QStringLiteral("Line"));
            QString key;
            QString value;
            // A comment with "=" in it is split as well: "; a=b" becomes the key "; a" and the
            // value "b", which Deserialize joins to the same line again. Blanks around a name are
            // lost.
            if (GisSplitIniLine(line, key, value)) {
                xml.writeAttribute(QStringLiteral("key"), key);
                xml.writeAttribute(QStringLiteral("value"), value);
            } else {
                xml.writeAttribute(QStringLiteral("text"), line);
            }
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

// QSaveFile writes to a temporary file and replaces the target in commit, which is reached only
// after all bytes were written. On a failure before that, the old file stays as it was.
void GisWriteFileSafely(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        GisRaiseFileError(path, file.errorString(), GIS_ERR_FILE_WRITE,
                          QStringLiteral("FILE_WRITE"));
}
