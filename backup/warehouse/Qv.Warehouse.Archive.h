#pragma once

// The form in which a backup travels to and lies in the warehouse: the backup archive enciphered
// whole with AES-256-GCM under a key drawn by PBKDF2-HMAC-SHA256 from the archive password and a
// random salt. The file starts with a header: "QVWH", a version byte, the salt (16 bytes), the
// iteration count (32-bit big-endian) and the nonce (12 bytes); the tag (16 bytes) ends it.

#include <QString>

// The password of an owner's archives: the installation's archive key text and the owner id.
QString WarehouseArchivePassword(const QString& aArchiveKey, const QString& aOwnerId);

// Enciphers aPlainFile into aCipherFile (written beside it and renamed when whole).
bool EncipherWarehouseArchive(const QString& aPlainFile, const QString& aCipherFile,
                              const QString& aPassword);
// Deciphers into aPlainFile; false, and no output left, when the file is not one of ours, the
// password is wrong or any byte was changed.
bool DecipherWarehouseArchive(const QString& aCipherFile, const QString& aPlainFile,
                              const QString& aPassword);
