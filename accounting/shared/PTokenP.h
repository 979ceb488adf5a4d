#pragma once

// The fixed-layout record of an access-key file (".TOK"): what a key grants, to whom and on
// which warehouse host. The record is kept byte for byte as other programs of the family read
// it. Key files lie on disk enciphered only: the warehouse deciphers their bytes in memory and
// loads the record from them, and saves the record to bytes that it enciphers before writing.

#include "core/base/MvExcept.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

// A value that does not fit its field; the record and any file stay as they were.
QV_DECLARE_EXCEPTION(ETokenValueTooLong, EMvException);

// The record as it lies in memory: 1,031 bytes, of which a file holds the first 1,028. The gap
// byte is spelt out, so packing changes no offset; it only keeps the size at 1,031.
#pragma pack(push, 1)
struct TTokenData
{
    char diTokenType[7];
    char diTokenVer[4];
    char Gap;
    int32_t Version; // little-endian, never interpreted
    char diLongFilename[48];
    char diOwnerID[16];
    char diOldOwnerID1[16];
    char diOldOwnerID2[16];
    char diOldOwnerID3[16];
    char diOldOwnerID4[16];
    char diOldOwnerID5[16];
    char diOldOwnerID6[16];
    char diLoginID[16];
    char diLoginPass[16];
    char diGuestID[16];
    char diGuestPass[16];
    char diHostIP[16];
    char diBackupHostIP[16];
    char diHostAddr[40];
    char diBackupHostAddr[40];
    char diBookDesc[40];
    char diFilter[80];
    char diReceiptNo[16];
    char diUserType[22];
    char diAllowBackup[6];
    char diBookSuffix[4];
    char diSpare[511];
};
#pragma pack(pop)
static_assert(offsetof(TTokenData, Version) == 12 && offsetof(TTokenData, diSpare) == 520,
              "the token record keeps its stored offsets");
static_assert(sizeof(TTokenData) == 1031, "the token record keeps its stored layout");

// The unpacked form the key forms keep, one text per field.
struct TTokenRec
{
    QString TokenType;
    QString TokenVersion;
    QString LongFilename;
    QString OwnerID;
    QString OldOwnerID1;
    QString OldOwnerID2;
    QString OldOwnerID3;
    QString OldOwnerID4;
    QString OldOwnerID5;
    QString OldOwnerID6;
    QString HostAddr;
    QString HostIP;
    QString BackupHostAddr;
    QString BackupHostIP;
    QString LoginID;
    QString LoginPass;
    QString GuestID;
    QString GuestPass;
    QString Filter;
    QString AllowBackup;
    QString ReceiptNo;
    QString BookSuffix;
    QString UserType;
    QString BookID;
    QString BookDesc;
};
using TTokenArray = QList<TTokenRec>;

class TToken
{
public:
    TToken();

    // Zeros every character field, the spare area included; the version and the gap stay.
    void Reset();
    // Raises EFOpenError, and leaves the record as it was, when the file cannot be opened or
    // another program holds it. A shorter file fills the start of the record only.
    void LoadFromFile(const QString& aPath);
    // Writes the file whole (exactly GetDataSize bytes, readable by its owner only) or not at
    // all; raises EFCreateError when it cannot, or while another program holds the file.
    void SaveToFile(const QString& aPath) const;
    static int GetDataSize() { return 1028; }
    // The record from the first GetDataSize bytes; fewer fill the start of the record only, and
    // bytes past them (a cipher's padding) are not read.
    void LoadFromBytes(const QByteArray& aBytes);
    // Exactly GetDataSize bytes, as SaveToFile writes them.
    QByteArray SaveToBytes() const;

    const TTokenData& Data() const { return fData; }

    QString TokenType() const;
    void SetTokenType(const QString& aValue);
    QString TokenVersion() const;
    void SetTokenVersion(const QString& aValue);
    QString LongFilename() const;
    void SetLongFilename(const QString& aValue);
    QString OwnerID() const;
    void SetOwnerID(const QString& aValue);
    // Index 1 to 6; any other index reads empty and writes nothing.
    QString OldOwnerID(int aIndex) const;
    void SetOldOwnerID(int aIndex, const QString& aValue);
    QString OldOwnerID1() const { return OldOwnerID(1); }
    void SetOldOwnerID1(const QString& aValue) { SetOldOwnerID(1, aValue); }
    QString OldOwnerID2() const { return OldOwnerID(2); }
    void SetOldOwnerID2(const QString& aValue) { SetOldOwnerID(2, aValue); }
    QString OldOwnerID3() const { return OldOwnerID(3); }
    void SetOldOwnerID3(const QString& aValue) { SetOldOwnerID(3, aValue); }
    QString OldOwnerID4() const { return OldOwnerID(4); }
    void SetOldOwnerID4(const QString& aValue) { SetOldOwnerID(4, aValue); }
    QString OldOwnerID5() const { return OldOwnerID(5); }
    void SetOldOwnerID5(const QString& aValue) { SetOldOwnerID(5, aValue); }
    QString OldOwnerID6() const { return OldOwnerID(6); }
    void SetOldOwnerID6(const QString& aValue) { SetOldOwnerID(6, aValue); }
    QString LoginID() const;
    void SetLoginID(const QString& aValue);
    QString LoginPass() const;
    void SetLoginPass(const QString& aValue);
    QString GuestID() const;
    void SetGuestID(const QString& aValue);
    QString GuestPass() const;
    void SetGuestPass(const QString& aValue);
    QString HostIP() const;
    void SetHostIP(const QString& aValue);
    QString BackupHostIP() const;
    void SetBackupHostIP(const QString& aValue);
    QString HostAddr() const;
    void SetHostAddr(const QString& aValue);
    QString BackupHostAddr() const;
    void SetBackupHostAddr(const QString& aValue);
    QString BookDesc() const;
    void SetBookDesc(const QString& aValue);
    QString Filter() const;
    void SetFilter(const QString& aValue);
    QString ReceiptNo() const;
    void SetReceiptNo(const QString& aValue);
    QString UserType() const;
    void SetUserType(const QString& aValue);
    QString AllowBackup() const;
    void SetAllowBackup(const QString& aValue);
    QString BookSuffix() const;
    void SetBookSuffix(const QString& aValue);

private:
    friend class TToken_D;
    template <size_t N> static QString Get(const char (&aField)[N]);
    // Raises ETokenValueTooLong naming the field when the value does not fit.
    template <size_t N>
    static void Put(char (&aField)[N], const QString& aValue, const char* aFieldName);

    TTokenData fData;
};

// The file stream of one load or save. The file is held exclusively (an flock) while the
// stream lives, so that another program's load or save of it fails.
class TToken_D
{
public:
    // Raises EFOpenError when the file cannot be opened or is held.
    static std::unique_ptr<TToken_D> CreateForRead(TToken& aToken, const QString& aPath);
    // Holds an existing file; a missing one is made by the save. Raises EFCreateError when the
    // file is held or its folder cannot be written.
    static std::unique_ptr<TToken_D> CreateForWriteExclusive(const TToken& aToken,
                                                             const QString& aPath);
    TToken_D(const TToken_D&) = delete;
    TToken_D& operator=(const TToken_D&) = delete;
    ~TToken_D();

    // Reads up to DataSize bytes into the token's record.
    void LoadFromFile();
    // Puts DataSize bytes of the record in the file's place, with the owner's access only;
    // raises EFCreateError, the old file kept, when the new one cannot be made whole.
    void SaveToFile();
    int DataSize() const { return fDataSize; }

private:
    TToken_D(const TToken& aToken, TTokenData* aTarget, const QString& aPath, int aHandle);

    const TToken& fToken;
    TTokenData* fTarget; // the record a load fills; null for a save
    QString fPath;
    int fHandle; // the held file; -1 for a save of a file that does not exist yet
    int fDataSize = TToken::GetDataSize();
};
