#pragma once

// Reading files that come from outside the program: identity files found in data folders,
// settings, ini and option files, transfer files the user names. Such a path may name anything:
// a named pipe blocks its reader until some writer appears, a device such as /dev/zero never
// ends, a folder is no file. Only a regular file is read (a link is followed, so a link to one is
// fine); anything else is refused without being opened for a blocking read, and no file is read
// past the size its format can reach.

#include <QByteArray>
#include <QFile>
#include <QLockFile>
#include <QString>

#include <memory>
#include <optional>

namespace QvOs {

// Settings, ini and option files: far larger than any the program or its older generations
// write, small enough to read whole. A larger one is damage, or a trap.
inline constexpr qint64 MaxSettingsFileSize = qint64(16) * 1024 * 1024;

// Transfer files and their error files: a line per transaction and dissection, so millions of
// books' lines fit, while the file can still be read at once to be shown or copied.
inline constexpr qint64 MaxTransferFileSize = qint64(1024) * 1024 * 1024;

// The file opened read-only, or null with the reason in `error` (a sentence without the path):
// the file is missing or unreadable, is no regular file, or holds more than `maxSize` bytes.
std::unique_ptr<QFile> OpenRegularFile(const QString& path, qint64 maxSize, QString& error);

// The whole file, refused as OpenRegularFile refuses it, and also when it grows past `maxSize`
// while it is read.
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxSize, QString& error);

// Renames a damaged settings file to "<name>.<UTC time>.unreadable" beside it, so that a new
// one can take its place and the old one stays for whoever wants to look into it; the new name,
// or empty with the reason in `error`.
QString KeepFileAside(const QString& path, QString& error);

// Takes the lock file that guards a settings file other program instances change too, within
// waitMs; false when another instance still holds it then, or the lock cannot be made.
bool LockWithin(QLockFile& lock, int waitMs);

} // namespace QvOs
