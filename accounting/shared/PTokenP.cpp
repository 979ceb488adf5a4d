#include "accounting/shared/PTokenP.h"

#include "core/log/Qv.RuntimeErrors.h"
#include "platform/os/AnsiCodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString SystemError(int aError)
{
    return QString::fromLocal8Bit(std::strerror(aError));
}

[[noreturn]] void RaiseOpen(const QString& aPath, const QString& aWhy)
{
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(aPath, aWhy));
}

[[noreturn]] void RaiseCreate(const QString& aPath, const QString& aWhy)
{
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(aPath, aWhy));
}

// Opens the file and takes its exclusive lock without waiting; -1 with errno set otherwise.
int OpenHeld(const QString& aPath, int aFlags)
{
    const int handle = ::open(QFile::encodeName(aPath).constData(), aFlags | O_CLOEXEC);
    if (handle < 0)
        return -1;
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(handle);
        errno = error;
        return -1;
    }
    return handle;
}

QString HeldOrError(int aError)
{
    return aError == EWOULDBLOCK ? QStringLiteral("The file is in use by another process.")
                                 : SystemError(aError);
}

} // namespace

TToken::TToken()
{
    std::memset(&fData, 0, sizeof(fData));
}

void TToken::Reset()
{
    const char gap = fData.Gap;
    const int32_t version = fData.Version;
    std::memset(&fData, 0, sizeof(fData));
    fData.Gap = gap;
    fData.Version = version;
}

void TToken::LoadFromFile(const QString& aPath)
{
    TToken_D::CreateForRead(*this, aPath)->LoadFromFile();
}

void TToken::SaveToFile(const QString& aPath) const
{
    TToken_D::CreateForWriteExclusive(*this, aPath)->SaveToFile();
}

void TToken::LoadFromBytes(const QByteArray& aBytes)
{
    const qsizetype count = std::min<qsizetype>(aBytes.size(), GetDataSize());
    std::memcpy(&fData, aBytes.constData(), size_t(count));
}

QByteArray TToken::SaveToBytes() const
{
    return QByteArray(reinterpret_cast<const char*>(&fData), GetDataSize());
}

template <size_t N> QString TToken::Get(const char (&aField)[N])
{
    const size_t length = strnlen(aField, N);
    return QvOs::DecodeAnsi(QByteArray(aField, qsizetype(length)));
}

template <size_t N>
void TToken::Put(char (&aField)[N], const QString& aValue, const char* aFieldName)
{
    const QByteArray bytes = QvOs::EncodeAnsi(aValue);
    if (size_t(bytes.size()) > N)
        throw ETokenValueTooLong(QStringLiteral("The value of %1 is longer than its %2 characters")
                                     .arg(QLatin1String(aFieldName))
                                     .arg(N));
    std::memcpy(aField, bytes.constData(), size_t(bytes.size()));
    if (size_t(bytes.size()) < N)
        aField[bytes.size()] = '\0';
}

#define QV_TOKEN_FIELD(Name)                                                                       \
    QString TToken::Name() const                                                                   \
    {                                                                                              \
        return Get(fData.di##Name);                                                                \
    }                                                                                              \
    void TToken::Set##Name(const QString& aValue)                                                  \
    {                                                                                              \
        Put(fData.di##Name, aValue, #Name);                                                        \
    }

QV_TOKEN_FIELD(LongFilename)
QV_TOKEN_FIELD(OwnerID)
QV_TOKEN_FIELD(LoginID)
QV_TOKEN_FIELD(LoginPass)
QV_TOKEN_FIELD(GuestID)
QV_TOKEN_FIELD(GuestPass)
QV_TOKEN_FIELD(HostIP)
QV_TOKEN_FIELD(BackupHostIP)
QV_TOKEN_FIELD(HostAddr)
QV_TOKEN_FIELD(BackupHostAddr)
QV_TOKEN_FIELD(BookDesc)
QV_TOKEN_FIELD(Filter)
QV_TOKEN_FIELD(ReceiptNo)
QV_TOKEN_FIELD(UserType)
QV_TOKEN_FIELD(AllowBackup)
QV_TOKEN_FIELD(BookSuffix)

#undef QV_TOKEN_FIELD

QString TToken::TokenType() const
{
    return Get(fData.diTokenType);
}

void TToken::SetTokenType(const QString& aValue)
{
    Put(fData.diTokenType, aValue, "TokenType");
}

QString TToken::TokenVersion() const
{
    return Get(fData.diTokenVer);
}

void TToken::SetTokenVersion(const QString& aValue)
{
    Put(fData.diTokenVer, aValue, "TokenVersion");
}

QString TToken::OldOwnerID(int aIndex) const
{
    switch (aIndex) {
    case 1:
        return Get(fData.diOldOwnerID1);
    case 2:
        return Get(fData.diOldOwnerID2);
    case 3:
        return Get(fData.diOldOwnerID3);
    case 4:
        return Get(fData.diOldOwnerID4);
    case 5:
        return Get(fData.diOldOwnerID5);
    case 6:
        return Get(fData.diOldOwnerID6);
    default:
        return QString();
    }
}

void TToken::SetOldOwnerID(int aIndex, const QString& aValue)
{
    switch (aIndex) {
    case 1:
        Put(fData.diOldOwnerID1, aValue, "OldOwnerID1");
        break;
    case 2:
        Put(fData.diOldOwnerID2, aValue, "OldOwnerID2");
        break;
    case 3:
        Put(fData.diOldOwnerID3, aValue, "OldOwnerID3");
        break;
    case 4:
        Put(fData.diOldOwnerID4, aValue, "OldOwnerID4");
        break;
    case 5:
        Put(fData.diOldOwnerID5, aValue, "OldOwnerID5");
        break;
    case 6:
        Put(fData.diOldOwnerID6, aValue, "OldOwnerID6");
        break;
    default:
        break;
    }
}

// TToken_D

TToken_D::TToken_D(const TToken& aToken, TTokenData* aTarget, const QString& aPath, int aHandle)
    : fToken(aToken)
    , fTarget(aTarget)
    , fPath(aPath)
    , fHandle(aHandle)
{}

TToken_D::~TToken_D()
{
    if (fHandle >= 0)
        ::close(fHandle);
}

std::unique_ptr<TToken_D> TToken_D::CreateForRead(TToken& aToken, const QString& aPath)
{
    const int handle = OpenHeld(aPath, O_RDONLY);
    if (handle < 0)
        RaiseOpen(aPath, HeldOrError(errno));
    return std::unique_ptr<TToken_D>(new TToken_D(aToken, &aToken.fData, aPath, handle));
}

std::unique_ptr<TToken_D> TToken_D::CreateForWriteExclusive(const TToken& aToken,
                                                            const QString& aPath)
{
    int handle = OpenHeld(aPath, O_RDONLY);
    if (handle < 0 && errno != ENOENT)
        RaiseCreate(aPath, HeldOrError(errno));
    return std::unique_ptr<TToken_D>(new TToken_D(aToken, nullptr, aPath, handle));
}

void TToken_D::LoadFromFile()
{
    if (!fTarget)
        return;
    // The record is filled only once the bytes are in, so that a failed read changes nothing.
    char buffer[sizeof(TTokenData)];
    qsizetype total = 0;
    while (total < fDataSize) {
        const ssize_t got = ::pread(fHandle, buffer + total, size_t(fDataSize - total), total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            RaiseOpen(fPath, SystemError(errno));
        if (got == 0)
            break;
        total += got;
    }
    std::memcpy(fTarget, buffer, size_t(total));
}

void TToken_D::SaveToFile()
{
    QSaveFile file(fPath);
    if (!file.open(QIODevice::WriteOnly))
        RaiseCreate(fPath, file.errorString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const char* bytes = reinterpret_cast<const char*>(&fToken.fData);
    if (file.write(bytes, fDataSize) != fDataSize || !file.commit())
        RaiseCreate(fPath, file.errorString());
}
