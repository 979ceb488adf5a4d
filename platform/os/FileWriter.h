#pragma once

// Writing the files the program makes from its own data (transfer and error files, archives,
// files extracted from them). Qt's own buffer takes a write that stops part-way, as a full disk
// or the file-size limit stops it, for an error without a reason ("Unknown error"). A file
// opened with WriterOpenMode keeps no such buffer, and WriteFully takes a short write up again,
// so that the write that fails gives the system's reason ("No space left on device").

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace QvOs {

// The mode to open such a file with: aMode and no buffer of Qt's.
inline QIODevice::OpenMode WriterOpenMode(QIODevice::OpenMode aMode)
{
    return aMode | QIODevice::Unbuffered;
}

// Writes the whole of the data to the file; false with the system's reason in aReason when a
// part of it cannot be written.
bool WriteFully(QFileDevice& aFile, const char* aData, qint64 aSize, QString& aReason);
inline bool WriteFully(QFileDevice& aFile, const QByteArray& aData, QString& aReason)
{
    return WriteFully(aFile, aData.constData(), aData.size(), aReason);
}

} // namespace QvOs
