#pragma once

// Where the access keys and permission requests are kept, and the names they are given and
// accepted under. A name read from inside a mailed file never chooses a path: only a bare name of
// the expected form is filed, below the folder it belongs in.

#include <QDateTime>
#include <QString>

namespace QvWarehouseKeys {

// The access-key folder "TOKENS" of the program's data folder and the folders below it.
QString TokensDir();
QString RequestsDir();
QString ProcessedDir();
QString SentDir();
QString GrantedDir();
QString TokTempDir();
// "QVREQUESTS" and "QVPERMISSIONS" of the program's data folder: the user's own copies.
QString RequestCopiesDir();
QString PermissionCopiesDir();

// The keys' folder, made when missing for its owner alone: the keys hold the warehouse's
// logins. Its name stays as the family's other programs read it.
bool EnsureTokensFolder();
// Creates the folder with its parents when missing (the keys' folder as above when it lies
// there); false when it is not there afterwards.
bool EnsureFolder(const QString& aPath);
// Deletes the plain files of the folder, leaving its folders.
void DeleteFilesIn(const QString& aPath);

// "REQ" followed by letters and digits (of the code page's letters too), ending ".TOK".
bool IsRequestFileName(const QString& aName);
// Letters and digits ending ".TOK": an access key's name.
bool IsKeyFileName(const QString& aName);

// The name part made of a person's name: its letters and digits only.
QString RequesterFolderName(const QString& aName);
// "REQ" + owner id + yyyymmddhhnn + the first 10 letters and digits of the owner's name + ".TOK".
QString RequestFileName(const QString& aOwnerID, const QDateTime& aNow, const QString& aToName);
// Owner id + book id + yyyymmddhhnnss + the letter of the key's place (A to Z, again) + ".TOK".
QString GrantedKeyFileName(const QString& aOwnerID, const QString& aBookID, const QDateTime& aNow,
                           int aIndex);
// The set's folder with its suffix raised by one, 99 followed by 01: "BOOKNAME07" gives
// "BOOKNAME08".
QString RevokedFolderName(const QString& aFolder);

} // namespace QvWarehouseKeys

namespace QvWarehouseKeys {

// Copies an enciphered file as it is to the folder under the name, in place of a file of that
// name; false when it cannot.
bool CopyKeyFile(const QString& aSource, const QString& aFolder, const QString& aName);

// The owner id the imported keys were last checked against ("Validation" of the warehouse
// settings file).
QString ReadValidation();
void WriteValidation(const QString& aOwnerID);

} // namespace QvWarehouseKeys
