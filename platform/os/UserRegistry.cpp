#include "platform/os/UserRegistry.h"

#include "platform/os/KnownFolders.h"
#include "platform/os/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

namespace QvOs {
namespace {

// One lock for the whole process: a change reads, alters and rewrites the file.
QMutex& StoreLock()
{
    static QMutex lock;
    return lock;
}

// How long a change waits for another program instance's change of the same store.
constexpr int ChangeLockWaitMs = 10000;

struct TEntry
{
    QString Name;
    QVariant Value;
};

struct TKey
{
    QString Path;
    QList<TEntry> Values;
};

// "\a\\b\" and "a\b" name the same key.
QString NormaliseKey(const QString& key)
{
    const QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsBelow(const QString& path, const QString& key)
{
    if (key.isEmpty())
        return !path.isEmpty();
    return path.size() > key.size() && path.at(key.size()) == QLatin1Char('\\') &&
           SameName(path.left(key.size()), key);
}

// Characters that would end a line, a section name or an entry name are percent-encoded.
QString Escape(const QString& text, const QString& special)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
            special.contains(c)) {
            result +=
                QLatin1Char('%') + QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            result += c;
        }
    }
    return result;
}

QString Unescape(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('%') && i + 4 < text.size()) {
            bool ok = false;
            const ushort code = text.mid(i + 1, 4).toUShort(&ok, 16);
            if (ok) {
                result += QChar(code);
                i += 4;
                continue;
            }
        }
        result += text.at(i);
    }
    return result;
}

const QString KeySpecial = QStringLiteral("[]");
const QString NameSpecial = QStringLiteral("=[];");

QString EncodeValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("B:1") : QStringLiteral("B:0");
    case QMetaType::LongLong:
        return QStringLiteral("I:") + QString::number(value.toLongLong());
    case QMetaType::QByteArray:
        return QStringLiteral("X:") + QString::fromLatin1(value.toByteArray().toHex());
    default:
        return QStringLiteral("S:") + Escape(value.toString(), QString());
    }
}

std::optional<QVariant> DecodeValue(const QString& text)
{
    if (text.size() < 2 || text.at(1) != QLatin1Char(':'))
        return std::nullopt;
    const QString body = text.mid(2);
    switch (text.at(0).unicode()) {
    case 'S':
        return QVariant(Unescape(body));
    case 'I': {
        bool ok = false;
        const qlonglong number = body.toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(number)) : std::nullopt;
    }
    case 'B':
        return QVariant(body == QLatin1String("1"));
    case 'X':
        return QVariant(QByteArray::fromHex(body.toLatin1()));
    default:
        return std::nullopt;
    }
}

class TStore
{
public:
    explicit TStore(const QString& filePath)
        : FFilePath(filePath)
    {
        Load();
    }

    QList<TKey> Keys;

    TKey* FindKey(const QString& path)
    {
        for (TKey& key : Keys) {
            if (SameName(key.Path, path))
                return &key;
        }
        return nullptr;
    }

    TKey& ObtainKey(const QString& path)
    {
        if (TKey* key = FindKey(path))
            return *key;
        Keys.append(TKey{path, {}});
        return Keys.last();
    }

    bool KeyExists(const QString& path) const
    {
        if (path.isEmpty())
            return true;
        for (const TKey& key : Keys) {
            if (SameName(key.Path, path) || IsBelow(key.Path, path))
                return true;
        }
        return false;
    }

    const TEntry* FindValue(const QString& path, const QString& name)
    {
        TKey* key = FindKey(path);
        if (!key)
            return nullptr;
        for (const TEntry& entry : key->Values) {
            if (SameName(entry.Name, name))
                return &entry;
        }
        return nullptr;
    }

    bool Save() const
    {
        QString text;
        for (const TKey& key : Keys) {
            text += QLatin1Char('[') + Escape(key.Path, KeySpecial) + QStringLiteral("]\n");
            for (const TEntry& entry : key.Values)
                text += Escape(entry.Name, NameSpecial) + QLatin1Char('=') +
                        EncodeValue(entry.Value) + QLatin1Char('\n');
            text += QLatin1Char('\n');
        }
        QSaveFile file(FFilePath);
        // The store may hold secrets of the user: no one else reads it, also when an older
        // version left it readable to others.
        if (!file.open(QIODevice::WriteOnly) ||
            !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            return false;
        file.write(text.toUtf8());
        return file.commit();
    }

private:
    void Load()
    {
        QString error;
        const std::optional<QByteArray> data =
            ReadRegularFile(FFilePath, MaxSettingsFileSize, error);
        if (!data)
            return;
        const QStringList lines = QString::fromUtf8(*data).split(QLatin1Char('\n'));
        TKey* current = nullptr;
        for (const QString& line : lines) {
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
                continue;
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                current = &ObtainKey(NormaliseKey(Unescape(line.mid(1, line.size() - 2))));
                continue;
            }
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (!current || equals < 0)
                continue;
            const std::optional<QVariant> value = DecodeValue(line.mid(equals + 1));
            if (value)
                current->Values.append(TEntry{Unescape(line.left(equals)), *value});
        }
    }

    QString FFilePath;
};

// Runs a load-change-save of the store. Other program instances change the same file, so the
// whole of it holds a lock file beside the store as well as the lock of this process; a lock
// left by an instance that died is taken over. The change saves the store itself and gives the
// result; false too when the lock could not be had in time.
template <typename TChange> bool ChangeStore(const QString& filePath, TChange change)
{
    QMutexLocker lock(&StoreLock());
    if (!MakePrivatePath(QFileInfo(filePath).absolutePath()))
        return false;
    QLockFile fileLock(filePath + QStringLiteral(".lock"));
    if (!LockWithin(fileLock, ChangeLockWaitMs))
        return false;
    TStore store(filePath);
    return change(store);
}

} // namespace

TUserRegistry::TUserRegistry(const QString& filePath)
    : FFilePath(filePath)
{}

QString TUserRegistry::DefaultFilePath()
{
    return ConfigDir() + QStringLiteral("/Mor-Vane/UserRegistry.ini");
}

QString TUserRegistry::FilePath() const
{
    return FFilePath.isEmpty() ? DefaultFilePath() : FFilePath;
}

bool TUserRegistry::KeyExists(const QString& key) const
{
    QMutexLocker lock(&StoreLock());
    return TStore(FilePath()).KeyExists(NormaliseKey(key));
}

bool TUserRegistry::ValueExists(const QString& key, const QString& name) const
{
    return ReadValue(key, name).has_value();
}

TRegDataType TUserRegistry::GetDataType(const QString& key, const QString& name) const
{
    const std::optional<QVariant> value = ReadValue(key, name);
    if (!value)
        return TRegDataType::None;
    switch (value->typeId()) {
    case QMetaType::Bool:
        return TRegDataType::Boolean;
    case QMetaType::LongLong:
        return TRegDataType::Integer;
    case QMetaType::QByteArray:
        return TRegDataType::Binary;
    default:
        return TRegDataType::String;
    }
}

QStringList TUserRegistry::GetKeyNames(const QString& key) const
{
    QMutexLocker lock(&StoreLock());
    const TStore store(FilePath());
    const QString path = NormaliseKey(key);
    const qsizetype skip = path.isEmpty() ? 0 : path.size() + 1;
    QStringList names;
    for (const TKey& stored : store.Keys) {
        if (!IsBelow(stored.Path, path))
            continue;
        const QString name = stored.Path.mid(skip).section(QLatin1Char('\\'), 0, 0);
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

QStringList TUserRegistry::GetValueNames(const QString& key) const
{
    QMutexLocker lock(&StoreLock());
    TStore store(FilePath());
    QStringList names;
    if (const TKey* stored = store.FindKey(NormaliseKey(key))) {
        for (const TEntry& entry : stored->Values)
            names.append(entry.Name);
    }
    return names;
}

std::optional<QVariant> TUserRegistry::ReadValue(const QString& key, const QString& name) const
{
    QMutexLocker lock(&StoreLock());
    TStore store(FilePath());
    const TEntry* entry = store.FindValue(NormaliseKey(key), name);
    if (!entry)
        return std::nullopt;
    return entry->Value;
}

QString TUserRegistry::ReadString(const QString& key, const QString& name,
                                  const QString& defaultValue) const
{
    const std::optional<QVariant> value = ReadValue(key, name);
    if (!value || value->typeId() == QMetaType::QByteArray)
        return defaultValue;
    if (value->typeId() == QMetaType::Bool)
        return value->toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value->toString();
}

int64_t TUserRegistry::ReadInteger(const QString& key, const QString& name,
                                   int64_t defaultValue) const
{
    const std::optional<QVariant> value = ReadValue(key, name);
    if (!value)
        return defaultValue;
    switch (value->typeId()) {
    case QMetaType::Bool:
        return value->toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return value->toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        const qlonglong number = value->toString().trimmed().toLongLong(&ok);
        return ok ? number : defaultValue;
    }
    default:
        return defaultValue;
    }
}

bool TUserRegistry::ReadBool(const QString& key, const QString& name, bool defaultValue) const
{
    const std::optional<QVariant> value = ReadValue(key, name);
    if (!value)
        return defaultValue;
    switch (value->typeId()) {
    case QMetaType::Bool:
        return value->toBool();
    case QMetaType::LongLong:
        return value->toLongLong() != 0;
    case QMetaType::QString: {
        const QString text = value->toString().trimmed();
        if (text == QLatin1String("1") || SameName(text, QStringLiteral("True")))
            return true;
        if (text == QLatin1String("0") || SameName(text, QStringLiteral("False")))
            return false;
        return defaultValue;
    }
    default:
        return defaultValue;
    }
}

QByteArray TUserRegistry::ReadBinary(const QString& key, const QString& name) const
{
    const std::optional<QVariant> value = ReadValue(key, name);
    if (!value || value->typeId() != QMetaType::QByteArray)
        return QByteArray();
    return value->toByteArray();
}

bool TUserRegistry::CreateKey(const QString& key)
{
    const QString path = NormaliseKey(key);
    return ChangeStore(FilePath(), [&path](TStore& store) {
        if (path.isEmpty() || store.FindKey(path))
            return true;
        store.ObtainKey(path);
        return store.Save();
    });
}

bool TUserRegistry::Write(const QString& key, const QString& name, const QVariant& value)
{
    const QString path = NormaliseKey(key);
    return ChangeStore(FilePath(), [&](TStore& store) {
        TKey& stored = store.ObtainKey(path);
        for (TEntry& entry : stored.Values) {
            if (SameName(entry.Name, name)) {
                entry.Value = value;
                return store.Save();
            }
        }
        stored.Values.append(TEntry{name, value});
        return store.Save();
    });
}

bool TUserRegistry::WriteString(const QString& key, const QString& name, const QString& value)
{
    return Write(key, name, QVariant(value));
}

bool TUserRegistry::WriteInteger(const QString& key, const QString& name, int64_t value)
{
    return Write(key, name, QVariant(qlonglong(value)));
}

bool TUserRegistry::WriteBool(const QString& key, const QString& name, bool value)
{
    return Write(key, name, QVariant(value));
}

bool TUserRegistry::WriteBinary(const QString& key, const QString& name, const QByteArray& value)
{
    return Write(key, name, QVariant(value));
}

bool TUserRegistry::DeleteValue(const QString& key, const QString& name)
{
    const QString path = NormaliseKey(key);
    return ChangeStore(FilePath(), [&](TStore& store) {
        TKey* stored = store.FindKey(path);
        if (!stored)
            return false;
        const auto removed = stored->Values.removeIf(
            [&name](const TEntry& entry) { return SameName(entry.Name, name); });
        return removed > 0 && store.Save();
    });
}

bool TUserRegistry::DeleteKey(const QString& key)
{
    const QString path = NormaliseKey(key);
    return ChangeStore(FilePath(), [&path](TStore& store) {
        if (path.isEmpty() || !store.KeyExists(path))
            return false;
        store.Keys.removeIf([&path](const TKey& stored) {
            return SameName(stored.Path, path) || IsBelow(stored.Path, path);
        });
        return store.Save();
    });
}

} // namespace QvOs
