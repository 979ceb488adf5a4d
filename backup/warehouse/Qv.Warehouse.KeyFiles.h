#pragma once

// The warehouse's access-key and permission-request files (".TOK"). They carry FTP logins and
// passwords, so they lie on disk enciphered only (Blowfish, electronic-codebook blocks, under the
// installation's access-key file key): a file is deciphered into memory to be read, never
// rewritten for it, and a new file is enciphered in memory and written once, through a temporary
// file that takes its name only when whole, readable by its owner alone.

#include "accounting/shared/PTokenP.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The key and value lines of a request, in their order.
using TRequestLines = QList<QPair<QString, QString>>;

class TAccessKeyFiles
{
public:
    explicit TAccessKeyFiles(const QString& aFileKey);
    static TAccessKeyFiles FromKeysFile(const QString& aKeysFile);

    // Raises EFOpenError when the file cannot be read; the file stays as it was.
    QByteArray ReadDeciphered(const QString& aPath) const;
    // Raises EFCreateError, an existing file kept, when the file cannot be written whole.
    void WriteEnciphered(const QString& aPath, const QByteArray& aPlain) const;

    TToken ReadToken(const QString& aPath) const;
    void WriteToken(const QString& aPath, const TToken& aToken) const;

    // One "key=value" line each, in the code page of files other programs read.
    TRequestLines ReadRequest(const QString& aPath) const;
    void WriteRequest(const QString& aPath, const TRequestLines& aLines) const;
    // The value of the first line of that key; empty when none.
    static QString RequestValue(const TRequestLines& aLines, const QString& aKey);

private:
    QString fFileKey;
};
