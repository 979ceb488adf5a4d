#pragma once

// The per-user key-value store that stands where the program once used the registry under the
// current user. Keys are kept as the callers name them ("Software\Mor-Vane\..."), compared
// without regard to case as the registry did, and hold typed values. Everything lives in one
// INI-style file in the configuration folder; every operation reads the file afresh, and every
// change is written back whole through a save file, so a crash never leaves half a store.
// Program instances that change the store at once take their turns, so none loses another's
// values. The store and its folder are readable by the user alone.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace QvOs {

enum class TRegDataType { None, String, Integer, Boolean, Binary };

class TUserRegistry
{
public:
    // An empty file path means the store of the current user (found anew on every call).
    explicit TUserRegistry(const QString& filePath = QString());

    static QString DefaultFilePath();
    QString FilePath() const;

    bool KeyExists(const QString& key) const;
    bool ValueExists(const QString& key, const QString& name) const;
    TRegDataType GetDataType(const QString& key, const QString& name) const;
    // Direct sub-keys and the value names of a key, in the order they were first written.
    QStringList GetKeyNames(const QString& key) const;
    QStringList GetValueNames(const QString& key) const;

    // The stored value (QString, qint64, bool or QByteArray), or none.
    std::optional<QVariant> ReadValue(const QString& key, const QString& name) const;
    // A value of another type is converted where that is plain (an integer written as text,
    // a Boolean as an integer); otherwise, and when the value is missing, the default.
    QString ReadString(const QString& key, const QString& name,
                       const QString& defaultValue = QString()) const;
    int64_t ReadInteger(const QString& key, const QString& name, int64_t defaultValue = 0) const;
    bool ReadBool(const QString& key, const QString& name, bool defaultValue = false) const;
    QByteArray ReadBinary(const QString& key, const QString& name) const;

    // The writers create the key when needed; false when the store could not be saved.
    bool CreateKey(const QString& key);
    bool WriteString(const QString& key, const QString& name, const QString& value);
    bool WriteInteger(const QString& key, const QString& name, int64_t value);
    bool WriteBool(const QString& key, const QString& name, bool value);
    bool WriteBinary(const QString& key, const QString& name, const QByteArray& value);
    // False when there was nothing to delete or the store could not be saved.
    bool DeleteValue(const QString& key, const QString& name);
    // Deletes the key with all its sub-keys and values.
    bool DeleteKey(const QString& key);

private:
    bool Write(const QString& key, const QString& name, const QVariant& value);

    QString FFilePath;
};

} // namespace QvOs
