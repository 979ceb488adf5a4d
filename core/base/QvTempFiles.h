#pragma once

// Temporary file names for mail messages, attachments and restores, and the screen's colour
// count.

#include <QString>
#include <QTime>

#include <cstdint>

// The user's temporary folder with a trailing "/" (at most 180 characters), created if missing.
QString GetTempDirectory();
// The temporary folder followed by the prefix and the time as "%s%2d%2d%2d%2d.tmp" (hour,
// minute, second, millisecond). The file is created empty and for this user only, so that no
// one else can take or foresee it; when the name is taken, the next millisecond's is tried.
// Raises EMvException when no name can be created.
QString MakeTimedTempFileName(const QString& Prefix);
QString MakeTimedTempFileName(const QString& Prefix, const QTime& Time);

// 2 to the power of bits per pixel times colour planes; 2147483647 from 31 up.
int32_t GetScreenColourCount();
