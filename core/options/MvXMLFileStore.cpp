#include "core/options/MvXMLFileStore.h"

#include "core/log/Qv.Log.h"
#include "core/options/MvIniFile.h"

#include "core/base/MvString.h"
#include "core/base/RtlExcept.h"
#include "platform/os/KnownFolders.h"
#include "platform/os/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

struct TMvXMLFileStore::TElement
{
    QString Name;
    QString Value;
    // Written with a value attribute: set by a non-empty value, kept when it is emptied later.
    bool IsValue = false;
    TElement* Parent = nullptr;
    std::vector<std::unique_ptr<TElement>> Children;

    TElement* AddChild(const QString& name)
    {
        auto child = std::make_unique<TElement>();
        child->Name = name;
        child->Parent = this;
        Children.push_back(std::move(child));
        return Children.back().get();
    }
};

namespace {

// The store writes UTF-8, and says so.
const QString Declaration = QStringLiteral("<?xml version='1.0' encoding='UTF-8' ?>");
const QStringList NewFileLines = {Declaration,
                                  QStringLiteral("<!-- Orpheus TO32XMLStore Data File -->"),
                                  QStringLiteral("<FORMS>"), QStringLiteral("</FORMS>")};

using TElement = TMvXMLFileStore::TElement;

QString MapName(const QString& name)
{
    return ReplaceNonAlphaNumeric(name, u'_');
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The element itself or the first of its descendants with the name, in file order.
TElement* Find(TElement* from, const QString& name)
{
    if (SameName(from->Name, name))
        return from;
    for (const auto& child : from->Children)
        if (TElement* found = Find(child.get(), name))
            return found;
    return nullptr;
}

void ListNames(const TElement* element, QStringList& list)
{
    for (const auto& child : element->Children) {
        list.append(child->Name);
        ListNames(child.get(), list);
    }
}

QString ElementName(const QString& line)
{
    QString text = line.trimmed();
    if (text.startsWith(u'<'))
        text.remove(0, 1);
    if (text.endsWith(u'>'))
        text.chop(1);
    text.remove(u'/');
    const qsizetype blank = text.indexOf(u' ');
    return blank < 0 ? text : text.left(blank);
}

QString ElementValue(const QString& line)
{
    QChar quote = u'"';
    if (!line.contains(quote))
        quote = u'\'';
    const qsizetype first = line.indexOf(quote);
    const qsizetype last = line.lastIndexOf(quote);
    if (first < 0 || first == last)
        throw EMvXMLFileStoreError(
            QStringLiteral("Value without closing quote in line \"%1\"").arg(line));
    return line.mid(first + 1, last - first - 1);
}

// XML holds no control character but the tab, nor half of a surrogate pair, and a line break
// would end the value's line. These are written as character references ("&#x0;"), which read
// back as the character. Every other character, "&" included, is written as it is, as older
// files hold it; only an "&" that would read as such a reference is written as one itself.
bool IsReferenced(char16_t c)
{
    return (c < 0x20 && c != u'\t') || QChar::isSurrogate(c) || c == u'&';
}

// The character of the reference that starts at the position, when it is one written for it.
std::optional<char16_t> ReferenceAt(QStringView text, qsizetype at, qsizetype& length)
{
    if (!text.sliced(at).startsWith(u"&#x"))
        return std::nullopt;
    uint code = 0;
    for (qsizetype i = at + 3; i < text.size() && i <= at + 7; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u';' && i > at + 3) {
            if (!IsReferenced(char16_t(code)))
                return std::nullopt;
            length = i - at + 1;
            return char16_t(code);
        }
        const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                                   : -1;
        if (digit < 0)
            return std::nullopt;
        code = code * 16 + uint(digit);
    }
    return std::nullopt;
}

QString EncodeValue(const QString& value)
{
    QString text;
    text.reserve(value.size());
    qsizetype length = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            text += c;
            text += value.at(++i);
        } else if (c == u'&' ? bool(ReferenceAt(value, i, length)) : IsReferenced(c.unicode())) {
            text += QStringLiteral("&#x") + QString::number(c.unicode(), 16).toUpper() + u';';
        } else {
            text += c;
        }
    }
    return text;
}

QString DecodeValue(const QString& text)
{
    QString value;
    value.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = 0;
        if (const std::optional<char16_t> c = ReferenceAt(text, i, length)) {
            value += QChar(*c);
            i += length - 1;
        } else {
            value += text.at(i);
        }
    }
    return value;
}

void WriteElement(const TElement* element, int level, QStringList& lines)
{
    const QString indent(qsizetype(level) * 2, u' ');
    if (element->IsValue && element->Children.empty()) {
        lines.append(indent + u'<' + element->Name + QStringLiteral(" value=\"") +
                     EncodeValue(element->Value) + QStringLiteral("\"/>"));
        return;
    }
    lines.append(indent + u'<' + element->Name + u'>');
    for (const auto& child : element->Children)
        WriteElement(child.get(), level + 1, lines);
    lines.append(indent + QStringLiteral("</") + element->Name + u'>');
}

} // namespace

TMvXMLFileStore::TMvXMLFileStore() = default;

TMvXMLFileStore::TMvXMLFileStore(const QString& mainSection, const QString& fullPath,
                                 TDamagedFile onDamaged)
    : FOnDamaged(onDamaged)
{
    SetXMLFileName(fullPath);
    FMainSection = mainSection;
    Open();
}

TMvXMLFileStore::~TMvXMLFileStore()
{
    if (FOpenCount > 0) {
        FOpenCount = 1;
        try {
            Close();
        } catch (const std::exception& e) {
            TQvSystemLog::WriteLog(QStringLiteral("Settings file \"%1\" could not be written: %2")
                                       .arg(FFileName, QString::fromUtf8(e.what())),
                                   plError);
        }
    }
}

void TMvXMLFileStore::SetXMLFileName(const QString& path)
{
    FFileName = path.contains(u'.') ? path : path + QStringLiteral(".XML");
}

void TMvXMLFileStore::Open()
{
    if (FOpenCount == 0)
        Read();
    ++FOpenCount;
}

void TMvXMLFileStore::Close()
{
    if (FOpenCount == 0)
        return;
    if (--FOpenCount > 0)
        return;
    const bool changed = FChanged;
    if (changed)
        Write();
    FRoot.reset();
    FLinesBefore.clear();
    FLinesAfter.clear();
    FChanged = false;
}

void TMvXMLFileStore::RequireOpen() const
{
    if (!FRoot)
        throw EMvXMLFileStoreError(
            QStringLiteral("Settings file \"%1\" is not open").arg(FFileName));
}

void TMvXMLFileStore::Read()
{
    QStringList lines;
    FChanged = false;
    if (QFileInfo::exists(FFileName)) {
        QString error;
        const std::optional<QByteArray> data =
            QvOs::ReadRegularFile(FFileName, QvOs::MaxSettingsFileSize, error);
        if (!data)
            throw EMvXMLFileStoreError(
                QStringLiteral("Cannot open settings file \"%1\": %2").arg(FFileName, error));
        QString text = DecodeSettingsText(*data);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        if (text.endsWith(u'\n'))
            text.chop(1);
        if (!text.isEmpty())
            lines = text.split(u'\n');
    }
    try {
        Parse(lines);
    } catch (const EMvXMLFileStoreError& e) {
        if (FOnDamaged != TDamagedFile::KeepAside || lines.isEmpty())
            throw;
        QString error;
        const QString aside = QvOs::KeepFileAside(FFileName, error);
        if (aside.isEmpty())
            throw;
        TQvSystemLog::WriteLog(
            QStringLiteral("Damaged settings file \"%1\" kept aside as \"%2\": %3")
                .arg(FFileName, aside, e.Message()),
            plWarn);
        Parse(QStringList());
    }
}

void TMvXMLFileStore::Parse(const QStringList& fileLines)
{
    QStringList lines = fileLines;
    qsizetype open = -1;
    for (qsizetype i = 0; i < lines.size() && open < 0; ++i)
        if (lines.at(i).toUpper().contains(QStringLiteral("<FORMS>")))
            open = i;
    if (open < 0) {
        lines = NewFileLines + lines;
        open = 2;
        FChanged = true;
    }
    qsizetype close = -1;
    for (qsizetype i = lines.size() - 1; i > open && close < 0; --i)
        if (lines.at(i).toUpper().contains(QStringLiteral("</FORMS>")))
            close = i;
    if (close < 0)
        throw EMvXMLFileStoreError(
            QStringLiteral("Settings file \"%1\" has no closing FORMS line").arg(FFileName));

    auto root = std::make_unique<TElement>();
    root->Name = QStringLiteral("FORMS");
    TElement* current = root.get();
    int depth = 0;
    for (qsizetype i = open + 1; i < close; ++i) {
        const QString& line = lines.at(i);
        if (line.trimmed().isEmpty())
            continue;
        if (line.contains(QStringLiteral("value=")) || line.contains(QStringLiteral("value ="))) {
            TElement* element = current->AddChild(ElementName(line));
            element->Value = DecodeValue(ElementValue(line));
            element->IsValue = true;
        } else if (line.contains(QStringLiteral("</"))) {
            if (current == root.get())
                throw EMvXMLFileStoreError(
                    QStringLiteral("Settings file \"%1\" closes an element it never opened")
                        .arg(FFileName));
            current = current->Parent;
            --depth;
        } else {
            if (++depth > MaxSettingsNesting)
                throw EMvXMLFileStoreError(
                    QStringLiteral("Settings file \"%1\" nests its elements too deeply")
                        .arg(FFileName));
            current = current->AddChild(ElementName(line));
        }
    }
    if (current != root.get())
        throw EMvXMLFileStoreError(QStringLiteral("Settings file \"%1\" leaves element \"%2\" open")
                                       .arg(FFileName, current->Name));
    FLinesBefore = lines.mid(0, open);
    FLinesAfter = lines.mid(close + 1);
    FRoot = std::move(root);
}

void TMvXMLFileStore::Write()
{
    QStringList lines = FLinesBefore;
    for (QString& line : lines)
        if (line.trimmed().startsWith(QStringLiteral("<?xml")))
            line = Declaration;
    WriteElement(FRoot.get(), 0, lines);
    // The root is FORMS itself, written without indent.
    lines += FLinesAfter;
    const QFileInfo info(FFileName);
    QvOs::MakePrivatePath(info.absolutePath());
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EMvXMLFileStoreError(QStringLiteral("Cannot write settings file \"%1\": %2")
                                       .arg(FFileName, file.errorString()));
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    if (!file.commit())
        throw EMvXMLFileStoreError(QStringLiteral("Cannot write settings file \"%1\": %2")
                                       .arg(FFileName, file.errorString()));
}

TMvXMLFileStore::TPath TMvXMLFileStore::MapPath(const QString& section, const QString& name) const
{
    const QString mappedSection = MapName(section);
    const QString mappedName = MapName(name);
    TPath path;
    path.Parent = IsBlank(FMainSection) ? mappedSection : FMainSection;
    if (!IsBlank(mappedSection) || IsBlank(mappedName))
        path.Parts.append(mappedSection);
    if (!IsBlank(mappedName))
        path.Parts.append(mappedName);
    return path;
}

TElement* TMvXMLFileStore::FindPath(const TPath& path) const
{
    TElement* element = IsBlank(path.Parent) ? FRoot.get() : Find(FRoot.get(), path.Parent);
    for (qsizetype i = 0; element && i < path.Parts.size(); ++i)
        element = Find(element, path.Parts.at(i));
    return element;
}

QString TMvXMLFileStore::ReadString(const QString& section, const QString& name,
                                    const QString& defaultValue)
{
    RequireOpen();
    const TElement* element = FindPath(MapPath(section, name));
    return element ? element->Value : defaultValue;
}

void TMvXMLFileStore::WriteString(const QString& section, const QString& name, const QString& value)
{
    RequireOpen();
    const TPath path = MapPath(section, name);
    TElement* element = IsBlank(path.Parent) ? FRoot.get() : Find(FRoot.get(), path.Parent);
    if (!element) {
        element = FRoot->AddChild(path.Parent);
        FChanged = true;
    }
    if (!element)
        throw EMvXMLFileStoreError(QStringLiteral("Error creating tag entry"));
    for (const QString& part : path.Parts) {
        TElement* next = Find(element, part);
        if (!next) {
            next = element->AddChild(part);
            FChanged = true;
        }
        element = next;
    }
    if (!element->Children.empty())
        return;
    if (element->Value != value) {
        element->Value = value;
        FChanged = true;
    }
    if (!value.isEmpty() && !element->IsValue) {
        element->IsValue = true;
        FChanged = true;
    }
}

bool TMvXMLFileStore::ReadBool(const QString& section, const QString& name, bool defaultValue)
{
    return ReadString(section, name, defaultValue ? QStringLiteral("1") : QStringLiteral("0")) ==
           QLatin1String("1");
}

void TMvXMLFileStore::WriteBool(const QString& section, const QString& name, bool value)
{
    WriteString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

int TMvXMLFileStore::ReadIntegerDef(const QString& section, const QString& name, int defaultValue)
{
    const QString text = ReadString(section, name, QString::number(defaultValue));
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

void TMvXMLFileStore::WriteInteger(const QString& section, const QString& name, int value)
{
    WriteString(section, name, QString::number(value));
}

QDateTime TMvXMLFileStore::ReadDate(const QString& section, const QString& name,
                                    const QDateTime& defaultValue)
{
    const QString text = ReadString(section, name, QString()).trimmed();
    if (text.isEmpty())
        return defaultValue;
    for (const char* format : {"yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm"}) {
        QDateTime value = QDateTime::fromString(text, QLatin1String(format));
        if (value.isValid())
            return value;
    }
    return defaultValue;
}

void TMvXMLFileStore::WriteDate(const QString& section, const QString& name, const QDateTime& value)
{
    WriteString(section, name, value.date().toString(QStringLiteral("yyyy-MM-dd")));
}

void TMvXMLFileStore::ReadSection(const QString& section, QStringList& list)
{
    RequireOpen();
    list.clear();
    if (const TElement* element = FindPath(MapPath(section, QString())))
        ListNames(element, list);
}

void TMvXMLFileStore::ReadSectionValues(const QString& section, QStringList& list)
{
    QStringList names;
    ReadSection(section, names);
    list.clear();
    for (const QString& name : names)
        list.append(name + u'=' + ReadString(section, name, QString()));
}

bool TMvXMLFileStore::SectionExists(const QString& section)
{
    RequireOpen();
    for (const auto& child : FRoot->Children)
        if (Find(child.get(), section))
            return true;
    return false;
}

bool TMvXMLFileStore::ValueExists(const QString& section, const QString& name)
{
    RequireOpen();
    return FindPath(MapPath(section, name)) != nullptr;
}

void TMvXMLFileStore::EraseSection(const QString& section)
{
    RequireOpen();
    TElement* element = FindPath(MapPath(section, QString()));
    if (!element || element == FRoot.get())
        return;
    auto& siblings = element->Parent->Children;
    std::erase_if(siblings, [element](const auto& child) { return child.get() == element; });
    FChanged = true;
}

void TMvXMLFileStore::LoadFromIni(const QString& iniPath, const TOnSection& onSection)
{
    RequireOpen();
    FMainSection = MapName(QFileInfo(iniPath).path());
    for (TIniSection section : ReadIniFile(iniPath)) {
        if (onSection && !onSection(section.Name))
            continue;
        for (const auto& [name, value] : section.Values)
            WriteString(section.Name, name, value);
    }
}
