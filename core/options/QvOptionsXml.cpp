/*
 * Keeps options as a small XML tree in one file that several programs may share. The file is read
 * on first use; a write changes the tree in memory and queues the change, then Flush has Save run
 * on the main thread. Save does not write the tree as it stands: it reads the file again under a
 * lock file, replays the queued changes on it, replaces the file and takes the merged tree as its
 * own. FLock guards the tree and the queue, and is taken again by nested calls such as Save,
 * Document and FileName, so it must be recursive.
 */
#include "core/options/QvOptionsXml.h"

#include "core/log/Qv.Log.h"
#include "core/options/MvIniFile.h"
#include "platform/os/KnownFolders.h"
#include "platform/os/RegularFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>
#include <QXmlStreamReader>

namespace {

// The tree runs root, Dataset block, section element, Option. A block's Id is "all" or the
// dataset's GUID, and the section's name is itself the element name.
const QString RootName = QStringLiteral("QuorvelOptions");
const QString DatasetName = QStringLiteral("Dataset");
const QString OptionName = QStringLiteral("Option");
const QString AllId = QStringLiteral("all");

// Looks at direct children only and compares the value with case; the first match wins and a null
// element means none.
QDomElement ChildWithAttribute(const QDomNode& parent, const QString& tag, const QString& attr,
                               const QString& value)
{
    for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
        if (e.attribute(attr) == value)
            return e;
    return QDomElement();
}

QString ElementText(const QDomElement& e)
{
    return e.text();
}

void SetElementText(QDomDocument& doc, QDomElement& e, const QString& value)
{
    // Old children go first, or the new text would be added to the old one. An empty value leaves
    // the element without children, which reads back as an empty text.
    while (!e.firstChild().isNull())
        e.removeChild(e.firstChild());
    if (value.isEmpty())
        return;
    // The parser drops a text of blanks alone as layout; a character-data section it keeps.
    if (value.trimmed().isEmpty())
        e.appendChild(doc.createCDATASection(value));
    else
        e.appendChild(doc.createTextNode(value));
}

// XML cannot hold most control characters, not even as references: one of them would make the
// whole file unreadable, so each becomes a blank.
QString XmlText(const QString& text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        // A proper surrogate pair is one valid character, so both halves are stepped over. A lone
        // half falls through and becomes a blank, as does a control character: "A", 0x01, "B"
        // becomes "A B", with the length unchanged.
        if (c.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || c.isSurrogate() ||
            u == 0xFFFE || u == 0xFFFF)
            result[i] = u' ';
    }
    return result;
}

// Without an application object there is no event loop to hand work to, so the calling thread
// counts as the main one.
bool IsMainThread()
{
    return !QCoreApplication::instance() ||
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// One streaming pass, before any tree is built: well-formed and nested no deeper than a
// settings file is.
bool WithinBounds(const QByteArray& data)
{
    QXmlStreamReader reader(data);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > MaxSettingsNesting)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    // The reader also stops on an error, and a file cut off in the middle is one, so reaching the
    // end is not enough.
    return !reader.hasError();
}

// Reads a document from the file; false when the file is missing or unreadable.
bool LoadDocument(const QString& fileName, QDomDocument& doc, bool& unreadable)
{
    // Tells apart the two reasons for returning false: it stays false for a missing file, which is
    // normal, and becomes true for one that exists but cannot be used.
    unreadable = false;
    if (!QFileInfo::exists(fileName))
        return false;
    QString error;
    const QByteArray data =
        QvOs::ReadRegularFile(fileName, QvOs::MaxSettingsFileSize, error).value_or(QByteArray());
    // A file of another layout is no options file either: it is kept aside like a damaged one
    // rather than written over.
    if (data.isEmpty() || !WithinBounds(data) || !doc.setContent(data) ||
        doc.documentElement().tagName() != RootName) {
        unreadable = true;
        // A file with another root has already filled the document by now, so it is emptied for
        // the caller to start afresh.
        doc = QDomDocument();
        return false;
    }
    return true;
}

// How long a save waits for another program's save of the same file.
constexpr int SaveLockWaitMs = 10000;

// With create set, missing levels are built from the root down. Without it the tree stays
// untouched and a null element is returned, which is what the reading methods rely on.
QDomElement FindSection(QDomDocument& doc, const QString& blockId, const QString& section,
                        bool create)
{
    QDomElement root = doc.documentElement();
    if (root.isNull() || root.tagName() != RootName) {
        if (!create)
            return QDomElement();
        if (!root.isNull())
            doc.removeChild(root);
        root = doc.createElement(RootName);
        doc.appendChild(root);
    }
    QDomElement block = ChildWithAttribute(root, DatasetName, QStringLiteral("Id"), blockId);
    if (block.isNull()) {
        if (!create)
            return QDomElement();
        block = doc.createElement(DatasetName);
        block.setAttribute(QStringLiteral("Id"), blockId);
        root.appendChild(block);
    }
    QDomElement sectionElement = block.firstChildElement(section);
    if (sectionElement.isNull() && create) {
        sectionElement = doc.createElement(section);
        block.appendChild(sectionElement);
    }
    return sectionElement;
}

QDomElement FindOption(QDomDocument& doc, const QString& blockId, const QString& section,
                       const QString& name, bool create)
{
    QDomElement sectionElement = FindSection(doc, blockId, section, create);
    if (sectionElement.isNull())
        return QDomElement();
    // The name is changed the same way for reading and writing, so an option stored under a
    // cleaned name is found again by its original one.
    const QString key = XmlText(name);
    QDomElement option =
        ChildWithAttribute(sectionElement, OptionName, QStringLiteral("name"), key);
    if (option.isNull() && create) {
        option = doc.createElement(OptionName);
        option.setAttribute(QStringLiteral("name"), key);
        sectionElement.appendChild(option);
    }
    return option;
}

// Sets the option's text; true when it changed.
bool SetOption(QDomDocument& doc, const QString& blockId, const QString& section,
               const QString& name, const QString& text)
{
    // The option is created when missing. The text must already have been through XmlText, or the
    // comparison would see a change where the stored text is the same.
    QDomElement option = FindOption(doc, blockId, section, name, true);
    if (ElementText(option) == text)
        return false;
    SetElementText(doc, option, text);
    return true;
}

// The update notes another program writes: its value on disk wins over this store's.
bool IsUpdateNote(const QString& blockId, const QString& section, const QString& name)
{
    return blockId == AllId && section == QStringLiteral("Updates") &&
           (name == QStringLiteral("UpdateVersion") || name == QStringLiteral("UpdateFilename"));
}

} // namespace

// Having an id decides both the file name and the block that SectionExists, ValueExists and
// RemoveSection look in.
TQvOptionsXmlService::TQvOptionsXmlService(std::optional<QUuid> aDatasetId)
    : fIdProviderGUID(aDatasetId.value_or(QUuid()))
    , fDataSpecific(aDatasetId.has_value())
{}

TQvOptionsXmlService::~TQvOptionsXmlService()
{
    // The exception is caught inside the function, so none leaves the destructor or reaches the
    // main thread's event loop.
    auto save = [this] {
        try {
            Save();
        } catch (const std::exception& e) {
            TQvSystemLog::WriteLog(QStringLiteral("Options file \"%1\" could not be saved: %2")
                                       .arg(FileName(), QString::fromUtf8(e.what())),
                                   plError);
        }
    };
    if (IsMainThread() || !QCoreApplication::instance())
        save();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), save, Qt::BlockingQueuedConnection);
}

QString TQvOptionsXmlService::FileName() const
{
    QMutexLocker lock(&FLock);
    const QString file =
        fDataSpecific ? QStringLiteral("QvDataOptions.xml") : QStringLiteral("QvOptions.xml");
    // The folders arrive with or without a closing slash: "/a" and "/a/" both give
    // "/a/QvOptions.xml".
    return fPath.endsWith(u'/') ? fPath + file : fPath + u'/' + file;
}

QString TQvOptionsXmlService::GetPath() const
{
    QMutexLocker lock(&FLock);
    return fPath;
}

void TQvOptionsXmlService::SetPath(const QString& aPath)
{
    QMutexLocker lock(&FLock);
    // Folder names that differ only in case are different folders on this file system.
    if (fPath == aPath)
        return;
    fPath = aPath;
    // The tree, the queue and the unreadable mark all describe the file in the old folder. The
    // next access loads the file from the new one.
    fXml.reset();
    FUnsaved.clear();
    FUnreadable = false;
}

QString TQvOptionsXmlService::BlockId(bool datasetSpecific) const
{
    // Ids are compared with case, so the GUID is put in one fixed form, braces and capitals.
    return datasetSpecific ? fIdProviderGUID.toString(QUuid::WithBraces).toUpper() : AllId;
}

// Loads the file once and keeps the tree until the path changes or a save replaces it. A missing
// or unreadable file gives an empty document. The caller must hold FLock for as long as it uses
// the reference.
QDomDocument& TQvOptionsXmlService::Document()
{
    if (!fXml) {
        fXml.emplace();
        LoadDocument(FileName(), *fXml, FUnreadable);
        if (FUnreadable)
            TQvSystemLog::WriteLog(QStringLiteral("Options file \"%1\" could not be read; it is "
                                                  "kept aside when the options are next saved")
                                       .arg(FileName()),
                                   plWarn);
    }
    return *fXml;
}

QString TQvOptionsXmlService::Get(const QString& aSection, const QString& aName,
                                  const QString& aDefaultValue, bool aDatasetSpecific)
{
    QMutexLocker lock(&FLock);
    const QDomElement option =
        FindOption(Document(), BlockId(aDatasetSpecific), aSection, aName, false);
    return option.isNull() ? aDefaultValue : ElementText(option);
}

void TQvOptionsXmlService::WriteValue(const QString& blockId, const QString& section,
                                      const QString& name, const QString& value)
{
    // The section becomes an element name; anything else would make the file unreadable.
    static const QRegularExpression validName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
    // The check stands before any change to the tree: "DataSelect" passes, "2nd Page" raises.
    if (!validName.match(section).hasMatch())
        throw EQvException(
            QStringLiteral("\"%1\" cannot be the name of an option section").arg(section));
    const QString text = XmlText(value);
    // Writing the text an option already has queues nothing, so it cannot later override another
    // program's newer value.
    if (SetOption(Document(), blockId, section, name, text)) {
        fDirty = true;
        FUnsaved.push_back(TChange{blockId, section, name, text});
    }
}

bool TQvOptionsXmlService::Write(const QString& aSection, const QString& aName,
                                 const QString& aValue, bool aDatasetSpecific)
{
    {
        QMutexLocker lock(&FLock);
        WriteValue(BlockId(aDatasetSpecific), aSection, aName, aValue);
        // Other threads wait at FLock during a save, so only the saving thread itself can find
        // this set. Returning here keeps it from starting a save inside a save.
        if (fSaving)
            return true;
    }
    Flush();
    return true;
}

// Looks in the dataset's block for a store built with an id and in "all" otherwise, while Get and
// Write go by their argument.
bool TQvOptionsXmlService::SectionExists(const QString& aSection)
{
    QMutexLocker lock(&FLock);
    return !FindSection(Document(), BlockId(fDataSpecific), aSection, false).isNull();
}

bool TQvOptionsXmlService::ValueExists(const QString& aSection, const QString& aName)
{
    QMutexLocker lock(&FLock);
    return !FindOption(Document(), BlockId(fDataSpecific), aSection, aName, false).isNull();
}

bool TQvOptionsXmlService::RemoveSection(const QString& aSection)
{
    {
        QMutexLocker lock(&FLock);
        QDomElement section = FindSection(Document(), BlockId(fDataSpecific), aSection, false);
        if (section.isNull())
            return false;
        section.parentNode().removeChild(section);
        fDirty = true;
        // The removal is queued as well as done in memory, or the merge would bring the section
        // back from disk.
        FUnsaved.push_back(TChange{BlockId(fDataSpecific), aSection, QString(), QString(), true});
        if (fSaving)
            return true;
    }
    Flush();
    return true;
}

void TQvOptionsXmlService::Flush()
{
    if (IsMainThread()) {
        Save();
        return;
    }
    // The queued call may run after the store is gone, so it holds only a weak pointer; the
    // destructor saves in that case. The store must be owned by a shared pointer for this to work.
    std::weak_ptr<TQvOptionsXmlService> weak = weak_from_this();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak] {
            if (auto self = weak.lock())
                self->Save();
        },
        Qt::QueuedConnection);
}

void TQvOptionsXmlService::KeepUnreadableFileAside()
{
    const QString fileName = FileName();
    if (!FUnreadable || !QFileInfo::exists(fileName))
        return;
    QString error;
    // The new file may be written only once the old one has been put aside; if that fails, the
    // exception stops the save and the old file stays.
    const QString aside = QvOs::KeepFileAside(fileName, error);
    if (aside.isEmpty())
        throw EQvException(
            QStringLiteral("The unreadable options file \"%1\" could not be kept aside: %2")
                .arg(fileName, error));
    TQvSystemLog::WriteLog(
        QStringLiteral("Unreadable options file \"%1\" kept aside as \"%2\"").arg(fileName, aside),
        plWarn);
    FUnreadable = false;
}

// Starts from what is on disk, so options other programs saved meanwhile survive: if they changed
// one option and this store another, both changes are in the result. When there is no usable file,
// this store's own tree is returned, which already holds its changes.
QDomDocument TQvOptionsXmlService::MergedWithDisk(const QString& fileName)
{
    QDomDocument disk;
    bool unreadable = false;
    if (!LoadDocument(fileName, disk, unreadable)) {
        // What cannot be read is kept aside, never merged into or lost.
        FUnreadable = FUnreadable || unreadable;
        return Document();
    }
    // The order of the queue matters: a section removed and then written to ends up with only the
    // options written after the removal.
    for (const TChange& change : FUnsaved) {
        if (change.RemovesSection) {
            QDomElement section = FindSection(disk, change.BlockId, change.Section, false);
            if (!section.isNull())
                section.parentNode().removeChild(section);
        } else if (!IsUpdateNote(change.BlockId, change.Section, change.Name) ||
                   FindOption(disk, change.BlockId, change.Section, change.Name, false).isNull()) {
            SetOption(disk, change.BlockId, change.Section, change.Name, change.Value);
        }
    }
    return disk;
}

void TQvOptionsXmlService::Save()
{
    QMutexLocker lock(&FLock);
    // A store that never changed anything creates no folder, lock or file.
    if (!fDirty)
        return;
    fSaving = true;
    try {
        const QString fileName = FileName();
        // The folder comes first because the lock file lies in it too.
        if (!QvOs::MakePrivatePath(fPath))
            throw EQvException(QStringLiteral("Cannot create the folder \"%1\"").arg(fPath));
        // The lock is held from before the file is read until after it is replaced. Taken later,
        // another program could save between the two steps and its options would be lost.
        QLockFile fileLock(fileName + QStringLiteral(".lock"));
        if (!QvOs::LockWithin(fileLock, SaveLockWaitMs))
            throw EQvException(
                QStringLiteral("The options file \"%1\" is being saved by another program")
                    .arg(fileName));
        QDomDocument merged = MergedWithDisk(fileName);
        // Comes after the merge, which may be the first to find the file unreadable, and before
        // the write that would replace it.
        KeepUnreadableFileAside();
        // The text goes to a temporary file that takes the real name on commit, so a failed write
        // leaves the old file whole. Errors of the write itself also show up in commit.
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            throw EQvException(QStringLiteral("Cannot write the options file \"%1\": %2")
                                   .arg(fileName, file.errorString()));
        // With -1 no line breaks or indents are added between the elements.
        file.write(merged.toByteArray(-1));
        if (!file.commit())
            throw EQvException(QStringLiteral("Cannot write the options file \"%1\": %2")
                                   .arg(fileName, file.errorString()));
        // From now on this store reads what the others wrote too.
        fXml = merged;
        FUnsaved.clear();
    } catch (...) {
        // After a failure the tree and the queue are still as they were, so a later save tries the
        // same changes again.
        fSaving = false;
        throw;
    }
    fSaving = false;
}
