/*
 * Writes a zip archive with Store, Deflate or Bzip2 entries and Zip64 records where sizes need
 * them. The calls run Begin, AddFile for each file, then Finish, or Abandon to drop the archive.
 * Each entry is appended through Put, which keeps fOffset at the archive's length, and its details
 * gather in fEntries, from which Finish writes the central directory and the end records. Small
 * files are packed in memory; larger ones are streamed in pieces, with the checksum and sizes
 * written into the header afterwards.
 */
#include "backup/Qv.Backup.ZipWriter.h"

#include "platform/os/FileWriter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <bzlib.h>
#include <zlib.h>

namespace {

constexpr quint32 LocalSignature = 0x04034b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 Zip64EndSignature = 0x06064b50;
constexpr quint32 Zip64LocatorSignature = 0x07064b50;
constexpr quint16 Utf8Names = 0x0800;
constexpr quint16 Zip64Extra = 0x0001;
// Besides being limits, Max32 and Max16 are the markers that send a reader to the Zip64 records
// for the real value.
constexpr quint32 Max32 = 0xFFFFFFFFU;
constexpr quint16 Max16 = 0xFFFF;
// An entry this large might outgrow 32 bits once compressed (neither method expands data by more
// than a few per cent), so its local header carries Zip64 sizes from the start.
constexpr quint64 Zip64EntryFrom = 0xF0000000ULL;
// Where sizes and offsets take their Zip64 form: 32 bits full, or lower for tests.
quint64 Zip64Limit = Max32;
// Compared with the size before compression. 0xF0000000 leaves 268435455 bytes, over 6 per cent,
// for growth below the 32-bit limit.
quint64 Zip64EntryLimit = Zip64EntryFrom;
constexpr qint64 ChunkBytes = 256LL * 1024;
constexpr qint64 SmallFileBytes = 1024LL * 1024;
// Made by a Unix system: the external attributes carry the file's mode.
constexpr quint16 MadeBy = (3 << 8) | 63;
constexpr quint32 RegularFileMode = 0100644;

// Builds a record field by field in the byte order zip asks for: U16(0x0102) appends 02 01, and
// the wider ones put their low half first.
class TBytes
{
public:
    TBytes& U16(quint16 v)
    {
        fData.append(char(v & 0xFF)).append(char(v >> 8));
        return *this;
    }
    TBytes& U32(quint32 v) { return U16(quint16(v & 0xFFFF)).U16(quint16(v >> 16)); }
    TBytes& U64(quint64 v) { return U32(quint32(v & Max32)).U32(quint32(v >> 32)); }
    TBytes& Raw(const QByteArray& aBytes)
    {
        fData.append(aBytes);
        return *this;
    }
    const QByteArray& Data() const { return fData; }

private:
    QByteArray fData;
};

quint16 MethodCode(TQvArchiveMethod aMethod)
{
    switch (aMethod) {
    case TQvArchiveMethod::Store:
        return 0;
    case TQvArchiveMethod::Deflate:
        return 8;
    case TQvArchiveMethod::Bzip2:
        return 12;
    }
    return 0;
}

// The number is ten times the zip version that brought in the feature, and the highest need wins:
// Deflate with Zip64 gives 45 and not 20, Bzip2 stays at 46.
quint16 VersionNeeded(TQvArchiveMethod aMethod, bool aZip64)
{
    const quint16 method = aMethod == TQvArchiveMethod::Bzip2     ? 46
                           : aMethod == TQvArchiveMethod::Deflate ? 20
                                                                  : 10;
    return aZip64 ? std::max<quint16>(method, 45) : method;
}

// The level both compressors take: zlib's level and bzip2's block size in units of 100 kB.
int CompressorLevel(TQvCompressionLevel aLevel)
{
    switch (aLevel) {
    case TQvCompressionLevel::Max:
        return 9;
    case TQvCompressionLevel::Normal:
        return 6;
    default:
        return 1;
    }
}

// The deflate level as the general-purpose flag bits 1 and 2 record it.
quint16 DeflateFlags(TQvCompressionLevel aLevel)
{
    switch (aLevel) {
    case TQvCompressionLevel::Max:
        return 0x2;
    case TQvCompressionLevel::Fastest:
        return 0x6;
    default:
        return 0;
    }
}

void DosTime(const QDateTime& aTime, quint16& aDosTime, quint16& aDosDate)
{
    QDateTime time = aTime.isValid() ? aTime.toLocalTime() : QDateTime::currentDateTime();
    // The date field counts years from 1980 and cannot hold an earlier one.
    if (time.date().year() < 1980)
        time = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    const QDate d = time.date();
    const QTime t = time.time();
    // 13 May 2024 gives (44 << 9) | (5 << 5) | 13 = 22701. Seconds are kept halved, so 14:30:15
    // gives 29639 and reads back as 14:30:14.
    aDosDate = quint16(((d.year() - 1980) << 9) | (d.month() << 5) | d.day());
    aDosTime = quint16((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
}

// One entry's compressor: raw bytes in, the method's stream out.
class TCompressor
{
public:
    TCompressor(TQvArchiveMethod aMethod, TQvCompressionLevel aLevel)
        : fMethod(aMethod)
    {
        // Negative window bits make zlib write bare deflate data, without its own header and
        // checksum, as a zip entry needs.
        if (fMethod == TQvArchiveMethod::Deflate)
            fOk = deflateInit2(&fZ, CompressorLevel(aLevel), Z_DEFLATED, -MAX_WBITS, 8,
                               Z_DEFAULT_STRATEGY) == Z_OK;
        else if (fMethod == TQvArchiveMethod::Bzip2)
            fOk = BZ2_bzCompressInit(&fBz, CompressorLevel(aLevel), 0, 0) == BZ_OK;
    }
    ~TCompressor()
    {
        if (fMethod == TQvArchiveMethod::Deflate)
            deflateEnd(&fZ);
        else if (fMethod == TQvArchiveMethod::Bzip2)
            BZ2_bzCompressEnd(&fBz);
    }
    TCompressor(const TCompressor&) = delete;
    TCompressor& operator=(const TCompressor&) = delete;

    bool Ok() const { return fOk; }

    // Compresses aInput (the last piece when aFinish) and appends the output to aOutput.
    bool Run(const QByteArray& aInput, bool aFinish, QByteArray& aOutput)
    {
        if (fMethod == TQvArchiveMethod::Store) {
            aOutput.append(aInput);
            return true;
        }
        char* buffer = fBuffer.data();
        const auto bufferSize = size_t(fBuffer.size());
        if (fMethod == TQvArchiveMethod::Deflate) {
            fZ.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(aInput.constData()));
            fZ.avail_in = uInt(aInput.size());
            int r = Z_OK;
            // A full buffer may mean more output is waiting, so the loop goes on until some room
            // is left. When finishing it also runs until Z_STREAM_END.
            do {
                fZ.next_out = reinterpret_cast<Bytef*>(buffer);
                fZ.avail_out = uInt(bufferSize);
                r = deflate(&fZ, aFinish ? Z_FINISH : Z_NO_FLUSH);
                // Z_BUF_ERROR is no failure: it only says that nothing was left to do, as after
                // output that filled the buffer exactly.
                if (r == Z_STREAM_ERROR)
                    return false;
                aOutput.append(buffer, qsizetype(bufferSize - fZ.avail_out));
            } while (fZ.avail_out == 0 || (aFinish && r != Z_STREAM_END));
            return true;
        }
        fBz.next_in = const_cast<char*>(aInput.constData());
        fBz.avail_in = unsigned(aInput.size());
        int r = BZ_OK;
        // BZ_RUN can stop with input still unread, so the loop also watches avail_in. Negative
        // results are errors, the positive ones report progress.
        do {
            fBz.next_out = buffer;
            fBz.avail_out = unsigned(bufferSize);
            r = BZ2_bzCompress(&fBz, aFinish ? BZ_FINISH : BZ_RUN);
            if (r < 0)
                return false;
            aOutput.append(buffer, qsizetype(bufferSize - fBz.avail_out));
        } while (fBz.avail_out == 0 || (aFinish && r != BZ_STREAM_END) ||
                 (!aFinish && fBz.avail_in > 0));
        return true;
    }

private:
    TQvArchiveMethod fMethod;
    z_stream fZ = {};
    bz_stream fBz = {};
    bool fOk = true;
    QByteArray fBuffer = QByteArray(ChunkBytes, Qt::Uninitialized);
};

} // namespace

// Both limits are shared by all writers of the process until 0 sets them back. With 100, a file of
// 150 bytes takes the streamed path with Zip64 sizes.
void TQvZipWriter::SetZip64LimitForTests(quint64 aBytes)
{
    Zip64Limit = aBytes ? aBytes : Max32;
    Zip64EntryLimit = aBytes ? aBytes : Zip64EntryFrom;
}

TQvZipWriter::TQvZipWriter(const QString& aFileName, const QString& aComment)
    : fFile(aFileName)
    , fComment(aComment.toUtf8())
{
    // The end record holds at most 65535 bytes of comment: cut at a character's start.
    if (fComment.size() > Max16) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character. If the byte at 65535 is one, the
        // cut moves back to that character's first byte and drops it whole.
        qsizetype cut = Max16;
        while (cut > 0 && (quint8(fComment.at(cut)) & 0xC0) == 0x80)
            --cut;
        fComment.truncate(cut);
    }
}

bool TQvZipWriter::Begin()
{
    // Without the fallback QSaveFile fails to open where it cannot create its temporary file,
    // instead of writing over the target directly.
    fFile.setDirectWriteFallback(false);
    if (!fFile.open(QvOs::WriterOpenMode(QIODevice::WriteOnly))) {
        fError = QStringLiteral("Cannot create %1: %2").arg(fFile.fileName(), fFile.errorString());
        return false;
    }
    return true;
}

bool TQvZipWriter::Put(const QByteArray& aBytes)
{
    if (!PutAt(-1, aBytes))
        return false;
    fOffset += quint64(aBytes.size());
    return true;
}

// A negative offset writes at the current position. fOffset is left alone, so going back to fill
// in a header does not count as growth.
bool TQvZipWriter::PutAt(qint64 aOffset, const QByteArray& aBytes)
{
    QString reason;
    if (aOffset >= 0 && !fFile.seek(aOffset))
        reason = fFile.errorString();
    else if (QvOs::WriteFully(fFile, aBytes, reason))
        return true;
    fError = QStringLiteral("Cannot write %1: %2").arg(fFile.fileName(), reason);
    return false;
}

TQvZipWriter::TResult TQvZipWriter::AddFile(const QString& aEntryName, const QString& aFilePath,
                                            TQvArchiveMethod aMethod, TQvCompressionLevel aLevel,
                                            const std::function<bool(qint64)>& aProgress)
{
    QFile source(aFilePath);
    if (!source.open(QIODevice::ReadOnly)) {
        fError = QStringLiteral("Cannot open %1: %2").arg(aFilePath, source.errorString());
        return ReadFailed;
    }
    const QFileInfo info(aFilePath);
    TCentralEntry entry;
    entry.Name = aEntryName.toUtf8();
    entry.Method = MethodCode(aMethod);
    entry.Flags = Utf8Names | (aMethod == TQvArchiveMethod::Deflate ? DeflateFlags(aLevel) : 0);
    entry.Offset = fOffset;
    entry.Mode = RegularFileMode;
    DosTime(info.lastModified(), entry.Time, entry.Date);
    // Decided before reading, because the header must have room for the Zip64 sizes before any
    // data follows it.
    const bool zip64 = quint64(info.size()) >= Zip64EntryLimit;
    entry.Version = VersionNeeded(aMethod, zip64);

    // A small file is compressed in memory first, so that its header is written once, complete.
    if (info.size() <= SmallFileBytes && quint64(info.size()) < Zip64EntryLimit)
        return AddSmallFile(entry, source, aMethod, aLevel, aProgress);

    // CRC and sizes are not known yet and are filled in after the data. The extra field's 20 bytes
    // are 2 for the tag, 2 for its length and 8 for each size.
    TBytes local;
    local.U32(LocalSignature)
        .U16(entry.Version)
        .U16(entry.Flags)
        .U16(entry.Method)
        .U16(entry.Time)
        .U16(entry.Date)
        .U32(0)
        .U32(zip64 ? Max32 : 0)
        .U32(zip64 ? Max32 : 0)
        .U16(quint16(entry.Name.size()))
        .U16(zip64 ? 20 : 0)
        .Raw(entry.Name);
    if (zip64)
        local.U16(Zip64Extra).U16(16).U64(0).U64(0);
    if (!Put(local.Data()))
        return WriteFailed;

    TCompressor compressor(aMethod, aLevel);
    if (!compressor.Ok()) {
        fError = QStringLiteral("Cannot start compressing %1").arg(aEntryName);
        return WriteFailed;
    }
    uLong crc = crc32(0, nullptr, 0);
    quint64 read = 0;
    quint64 written = 0;
    QByteArray output;
    // An empty read without an error is the end of the file and makes one last Run that flushes
    // the compressor: 600 KiB takes pieces of 256, 256 and 88 KiB and then an empty one.
    while (true) {
        const QByteArray chunk = source.read(ChunkBytes);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            fError = QStringLiteral("Cannot read %1: %2").arg(aFilePath, source.errorString());
            return ReadFailed;
        }
        const bool last = chunk.isEmpty();
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()));
        read += quint64(chunk.size());
        output.clear();
        if (!compressor.Run(chunk, last, output)) {
            fError = QStringLiteral("Cannot compress %1").arg(aEntryName);
            return WriteFailed;
        }
        if (!Put(output))
            return WriteFailed;
        written += quint64(output.size());
        if (aProgress && !aProgress(qint64(read)))
            return Cancelled;
        if (last)
            break;
    }
    // A header without the Zip64 field has no place for sizes this large, as when the file grew
    // after its size was taken.
    if (!zip64 && (read >= Zip64Limit || written >= Zip64Limit)) {
        fError = QStringLiteral("%1 grew past 4 GiB while it was read").arg(aFilePath);
        return ReadFailed;
    }
    entry.Crc = quint32(crc);
    entry.Size = read;
    entry.Compressed = written;

    TBytes sizes;
    sizes.U32(entry.Crc);
    if (zip64)
        sizes.U32(Max32).U32(Max32);
    else
        sizes.U32(quint32(written)).U32(quint32(read));
    const qint64 end = fFile.pos();
    // The CRC lies 14 bytes into the local header, after the signature and five 16-bit fields; the
    // compressed and the raw size follow it.
    if (!PutAt(qint64(entry.Offset) + 14, sizes.Data()))
        return WriteFailed;
    // The sizes start after the 30 fixed bytes, the name and 4 bytes of tag and length, so 39
    // bytes in for "a.txt". Here the raw size comes first, unlike in the header.
    if (zip64) {
        TBytes extra;
        extra.U64(read).U64(written);
        if (!PutAt(qint64(entry.Offset) + 30 + entry.Name.size() + 4, extra.Data()))
            return WriteFailed;
    }
    // Put writes at the current position, so the next entry would otherwise land on top of this
    // one's data.
    if (!fFile.seek(end)) {
        fError = QStringLiteral("Cannot write %1: %2").arg(fFile.fileName(), fFile.errorString());
        return WriteFailed;
    }
    // Only a complete entry is listed; one that stops part-way leaves its bytes in the file but no
    // directory record.
    fEntries.push_back(std::move(entry));
    return Ok;
}

// Knows the CRC and both sizes before anything is written, so header and data go out in one Put.
// On success aEntry is moved into fEntries and is spent afterwards.
TQvZipWriter::TResult TQvZipWriter::AddSmallFile(TCentralEntry& aEntry, QFile& aSource,
                                                 TQvArchiveMethod aMethod,
                                                 TQvCompressionLevel aLevel,
                                                 const std::function<bool(qint64)>& aProgress)
{
    const QByteArray data = aSource.readAll();
    if (aSource.error() != QFileDevice::NoError) {
        fError =
            QStringLiteral("Cannot read %1: %2").arg(aSource.fileName(), aSource.errorString());
        return ReadFailed;
    }
    TCompressor compressor(aMethod, aLevel);
    QByteArray packed;
    if (!compressor.Ok() || !compressor.Run(data, true, packed)) {
        fError = QStringLiteral("Cannot compress %1").arg(QString::fromUtf8(aEntry.Name));
        return WriteFailed;
    }
    aEntry.Crc = quint32(crc32(
        crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    aEntry.Size = quint64(data.size());
    aEntry.Compressed = quint64(packed.size());
    TBytes local;
    local.U32(LocalSignature)
        .U16(aEntry.Version)
        .U16(aEntry.Flags)
        .U16(aEntry.Method)
        .U16(aEntry.Time)
        .U16(aEntry.Date)
        .U32(aEntry.Crc)
        .U32(quint32(aEntry.Compressed))
        .U32(quint32(aEntry.Size))
        .U16(quint16(aEntry.Name.size()))
        .U16(0)
        .Raw(aEntry.Name)
        .Raw(packed);
    if (!Put(local.Data()))
        return WriteFailed;
    if (aProgress && !aProgress(qint64(data.size())))
        return Cancelled;
    fEntries.push_back(std::move(aEntry));
    return Ok;
}

bool TQvZipWriter::Finish()
{
    const quint64 directoryStart = fOffset;
    for (const TCentralEntry& e : fEntries) {
        // Holds only the values too large for 32 bits, in the fixed order raw size, compressed
        // size, offset, which a reader matches with the fields that hold the marker. An offset
        // alone makes 8 bytes, 12 with tag and length.
        TBytes extra;
        if (e.Size >= Zip64Limit)
            extra.U64(e.Size);
        if (e.Compressed >= Zip64Limit)
            extra.U64(e.Compressed);
        if (e.Offset >= Zip64Limit)
            extra.U64(e.Offset);
        const bool zip64 = !extra.Data().isEmpty();
        TBytes central;
        central.U32(CentralSignature)
            .U16(MadeBy)
            .U16(zip64 ? std::max<quint16>(e.Version, 45) : e.Version)
            .U16(e.Flags)
            .U16(e.Method)
            .U16(e.Time)
            .U16(e.Date)
            .U32(e.Crc)
            .U32(e.Compressed >= Zip64Limit ? Max32 : quint32(e.Compressed))
            .U32(e.Size >= Zip64Limit ? Max32 : quint32(e.Size))
            .U16(quint16(e.Name.size()))
            .U16(zip64 ? quint16(4 + extra.Data().size()) : 0)
            .U16(0)
            .U16(0)
            .U16(0)
            .U32(e.Mode << 16)
            .U32(e.Offset >= Zip64Limit ? Max32 : quint32(e.Offset))
            .Raw(e.Name);
        if (zip64)
            central.U16(Zip64Extra).U16(quint16(extra.Data().size())).Raw(extra.Data());
        if (!Put(central.Data()))
            return false;
    }
    const quint64 directorySize = fOffset - directoryStart;
    const quint64 count = fEntries.size();
    TBytes end;
    // A count of exactly 65535 needs the Zip64 record too, since that value is the marker.
    const bool zip64End =
        count >= Max16 || directorySize >= Zip64Limit || directoryStart >= Zip64Limit;
    if (zip64End) {
        const quint64 zip64EndAt = fOffset;
        // 44 is the length of what follows in this record: two 16-bit fields, two 32-bit and four
        // 64-bit ones. The locator after it points back to its start.
        end.U32(Zip64EndSignature)
            .U64(44)
            .U16(MadeBy)
            .U16(45)
            .U32(0)
            .U32(0)
            .U64(count)
            .U64(count)
            .U64(directorySize)
            .U64(directoryStart)
            .U32(Zip64LocatorSignature)
            .U32(0)
            .U64(zip64EndAt)
            .U32(1);
    }
    // Written in both cases and last, because readers look for it from the end of the file.
    end.U32(EndSignature)
        .U16(0)
        .U16(0)
        .U16(quint16(std::min<quint64>(count, Max16)))
        .U16(quint16(std::min<quint64>(count, Max16)))
        .U32(zip64End && directorySize >= Zip64Limit ? Max32 : quint32(directorySize))
        .U32(zip64End && directoryStart >= Zip64Limit ? Max32 : quint32(directoryStart))
        .U16(quint16(fComment.size()))
        .Raw(fComment);
    if (!Put(end.Data()))
        return false;
    // Only now does the archive appear under its name; until then a file already there stays as it
    // was.
    if (!fFile.commit()) {
        fError = QStringLiteral("Cannot write %1: %2").arg(fFile.fileName(), fFile.errorString());
        return false;
    }
    return true;
}

void TQvZipWriter::Abandon()
{
    // After cancelWriting, commit discards the temporary file and leaves the target name
    // untouched.
    fFile.cancelWriting();
    fFile.commit();
}
