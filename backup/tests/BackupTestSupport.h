#pragma once

// Folders of files, archives damaged on purpose, and the ordinary tools that read archives.

#include "backup/Qv.Backup.Archive.h"
#include "testing/QvTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>
#include <utility>

namespace BackupTest {

inline void WriteFiles(const QString& aFolder, const QList<std::pair<QString, QByteArray>>& aFiles)
{
    for (const auto& [name, bytes] : aFiles)
        QvTest::WriteFile(QDir(aFolder).filePath(name), bytes);
}

// Every file below a folder with its bytes.
inline QMap<QString, QByteArray> FolderFiles(const QString& aFolder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(aFolder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(aFolder).relativeFilePath(path), QvTest::ReadFile(path));
    }
    return files;
}

// Every file below a folder as "path=content" lines in order, for folders of text files.
inline QStringList FolderTree(const QString& aFolder)
{
    QStringList lines;
    const QMap<QString, QByteArray> files = FolderFiles(aFolder);
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        lines << it.key() + "=" + QString::fromUtf8(it.value());
    lines.sort();
    return lines;
}

inline QStringList EntryNames(const QList<TQvArchiveEntry>& aEntries)
{
    QStringList names;
    for (const TQvArchiveEntry& e : aEntries)
        names << e.Path;
    names.sort();
    return names;
}

// Runs a tool to its end; its standard output, or a failure of the test when it did not succeed.
inline QString RunTool(const QString& aProgram, const QStringList& aArguments)
{
    QProcess process;
    process.start(aProgram, aArguments);
    const bool finished = process.waitForFinished(120000);
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << aProgram.toStdString() << " " << aArguments.join(' ').toStdString() << ": "
        << out.toStdString() << process.readAllStandardError().toStdString();
    return out;
}

// Spoils a few bytes of an entry's stored data.
inline void DamageEntry(const QString& aArchive, const QString& aEntry)
{
    QByteArray bytes = QvTest::ReadFile(aArchive);
    const QByteArray name = aEntry.toUtf8();
    qsizetype at = 0;
    while ((at = bytes.indexOf("PK\x03\x04", at)) >= 0) {
        const auto nameLength = quint16(quint8(bytes[at + 26]) | (quint8(bytes[at + 27]) << 8));
        const auto extraLength = quint16(quint8(bytes[at + 28]) | (quint8(bytes[at + 29]) << 8));
        if (bytes.mid(at + 30, nameLength) == name) {
            const qsizetype data = at + 30 + nameLength + extraLength;
            for (int i = 12; i < 20; ++i)
                bytes[data + i] = char(bytes[data + i] ^ 0x5A);
            QvTest::WriteFile(aArchive, bytes);
            return;
        }
        at += 4;
    }
    ADD_FAILURE() << "no entry " << aEntry.toStdString();
}

} // namespace BackupTest
