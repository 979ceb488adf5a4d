/*
 * Opens map files through GDAL and refuses damaged or non-local ones before GDAL sees them. Vector
 * and raster opening both end in OpenWith, which sets GDAL up, checks the path and turns a null
 * dataset into an exception. For a shapefile, GisOpenVector first runs GisCheckShapefileSet, whose
 * checks build on one another: the file headers, then the record counts, then every record.
 * Sibling finds the parts of a set in whatever letter case the folder has them, and all the
 * shapefile functions go through it. The only state shared between calls is GDAL's own
 * process-wide setup.
 */
#include "platform/gis/GisInput.h"

#include "core/log/Qv.Log.h"
#include "platform/gis/GisTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>
#include <proj.h>

#include <array>
#include <cstdlib>
#include <mutex>

namespace {

// GDALOpenEx tries only the drivers named here, and the null entry ends the list. A new file kind
// needs its driver added before it can be opened.
const char* const VectorDrivers[] = {"ESRI Shapefile", nullptr};
const char* const RasterDrivers[] = {"GTiff", "AIG", "AAIGrid", "PNG",
                                     "JPEG",  "BMP", "GIF",     nullptr};

void ShutDownGdal()
{
    // GDAL goes first because it holds PROJ objects of its own, which must be released before PROJ
    // frees its state.
    GDALDestroy();
    proj_cleanup();
}

// Callers check the length beforehand, as nothing is tested here. The cast through quint8 matters
// where char is signed: a byte of 0x80 or more would otherwise spread its sign over the higher
// bits.
quint32 LittleEndian32(const QByteArray& bytes, int at)
{
    return quint32(quint8(bytes[at])) | (quint32(quint8(bytes[at + 1])) << 8) |
           (quint32(quint8(bytes[at + 2])) << 16) | (quint32(quint8(bytes[at + 3])) << 24);
}

// Shapefile headers mix both byte orders: file code, lengths and record numbers are big-endian,
// shape types and counts little-endian. The bytes 00 00 27 0A give 9994 here.
quint32 BigEndian32(const QByteArray& bytes, int at)
{
    return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16) |
           (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
}

// A file shorter than the size asked for gives fewer bytes without an error, so each caller tests
// the size of the result before indexing into it.
QByteArray ReadHead(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        GisRaiseFileError(path, file.errorString(), GIS_ERR_FILE_OPEN, QStringLiteral("SHP_HEAD"));
    return file.read(size);
}

// The extension in the letter case of the main file's own: all upper, all lower, or letter by
// letter for a mixed one (".Shp" gives ".Shx").
QString ExtensionInCaseOf(const QString& extension, const QString& suffix)
{
    if (suffix.isEmpty())
        return extension;
    if (suffix == suffix.toUpper())
        return extension.toUpper();
    if (suffix == suffix.toLower())
        return extension.toLower();
    // Position i + 1 steps over the extension's dot. With the suffix "Shp" the extension ".dbf"
    // becomes ".Dbf"; letters beyond the suffix's length stay lower case, so ".shp.xml" becomes
    // ".Shp.xml".
    QString cased = extension.toLower();
    for (qsizetype i = 0; i < suffix.size() && i + 1 < cased.size(); ++i) {
        if (suffix[i].isUpper())
            cased[i + 1] = cased[i + 1].toUpper();
    }
    return cased;
}

// Returns a path even when the folder holds no such part, so callers must test that the file
// exists.
QString Sibling(const QString& shpPath, const QString& extension)
{
    const QFileInfo info(shpPath);
    // Only the last extension is cut off, together with its dot: "north.2.shp" gives the stem
    // "north.2".
    const QString stem = info.fileName().left(info.fileName().size() - info.suffix().size() - 1);
    // The parts of a set may be in either case beside one another (PADDOCKS.SHP, paddocks.dbf).
    // Where a folder holds the part in more than one case (two sets of one stem), the part in the
    // main file's case belongs to it.
    const QDir dir = info.dir();
    const QString ownCase = stem + ExtensionInCaseOf(extension, info.suffix());
    QString found;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // An exact match ends the search at once, even when a part in another case was listed
        // earlier and already stands in found.
        if (name == ownCase)
            return dir.filePath(name);
        // The length test keeps out names with something between stem and extension: for the stem
        // "roads", "roads.old.dbf" starts and ends rightly but is too long.
        if (found.isEmpty() && name.size() == stem.size() + extension.size() &&
            name.startsWith(stem) // the stem literally, as the file system has it
            && name.endsWith(extension, Qt::CaseInsensitive))
            found = name;
    }
    return dir.filePath(found.isEmpty() ? stem + extension : found);
}

// Serves the .shp and the .shx alike, since both begin with the same 100-byte header; what only
// names the file in the message.
void CheckMainFile(const QString& path, const char* what)
{
    const QByteArray head = ReadHead(path, 100);
    if (head.size() < 100 || BigEndian32(head, 0) != 9994)
        GisRaiseFileError(path,
                          QStringLiteral("the %1 is not a shapefile").arg(QLatin1String(what)),
                          GIS_ERR_FILE_BAD, QStringLiteral("SHP_MAGIC"));
    // The header gives the length in 16-bit words, so 50 means 100 bytes. Widening before doubling
    // keeps a large claim from wrapping round. A file longer than its claim passes.
    const qint64 claimed = qint64(BigEndian32(head, 24)) * 2;
    if (claimed > QFileInfo(path).size())
        GisRaiseFileError(path, QStringLiteral("the %1 is truncated").arg(QLatin1String(what)),
                          GIS_ERR_FILE_BAD, QStringLiteral("SHP_TRUNCATED"));
}

// The smallest record of a shape type that holds parts and points: its fixed part, the parts
// and the points, and for the Z types their Z range and values. 0 for a type without them.
qint64 MinimumRecordLength(quint32 type, qint64 parts, qint64 points)
{
    // The fixed 44 bytes are the type (4), the bounding box (32) and the two counts (4 each); each
    // part adds a 4-byte start index and each point 16 bytes. A polygon of 1 part and 5 points
    // needs 44 + 4 + 80 = 128 bytes, and as polygon Z 16 + 40 more, 184. M values are optional in
    // the format, so they are not counted.
    switch (type) {
    case 3:  // polyline
    case 5:  // polygon
    case 23: // polyline M
    case 25: // polygon M
        return 44 + 4 * parts + 16 * points;
    case 13: // polyline Z
    case 15: // polygon Z
        return 44 + 4 * parts + 16 * points + 16 + 8 * points;
    // Multipatch parts take 8 bytes, a start index and a part type.
    case 31: // multipatch
        return 44 + 8 * parts + 16 * points + 16 + 8 * points;
    // Multipoints have no parts count, which makes the fixed part 4 bytes shorter.
    case 8:  // multipoint
    case 28: // multipoint M
        return 40 + 16 * points;
    case 18: // multipoint Z
        return 40 + 16 * points + 16 + 8 * points;
    default:
        return 0;
    }
}

// Every record the index names lies whole in the main file, is of the file's shape type (or
// empty), and holds the parts and points it claims: GDAL reads a record that fails any of these
// as an empty or a wrong shape, without an error. A record whose own number or length differs
// from its place and its index entry is read whole all the same, by its index entry: that is
// written to the log as a warning, once for the file.
void CheckShapeRecords(const QString& shpPath, const QString& shxPath, qint64 count)
{
    QFile shp(shpPath);
    QFile shx(shxPath);
    if (!shp.open(QIODevice::ReadOnly) || !shx.open(QIODevice::ReadOnly))
        GisRaiseFileError(shpPath, shp.errorString(), GIS_ERR_FILE_OPEN,
                          QStringLiteral("SHP_HEAD"));
    // CheckMainFile has already found 100 bytes here, so reading the type at byte 32 stays in
    // range.
    const QByteArray head = shp.read(100);
    const quint32 fileType = LittleEndian32(head, 32);
    const qint64 size = shp.size();
    if (!shx.seek(100))
        GisRaiseFileError(shxPath, shx.errorString(), GIS_ERR_FILE_OPEN,
                          QStringLiteral("SHX_READ"));
    // The index is read in one piece. The caller has matched count to a record count of at most
    // GisMaxShapes, so this is at most 400,000,000 bytes and the int positions below cannot
    // overflow.
    const QByteArray index = shx.read(count * 8);
    if (index.size() != count * 8)
        GisRaiseFileError(shxPath, QStringLiteral("the shape index is truncated"), GIS_ERR_FILE_BAD,
                          QStringLiteral("SHX_TRUNCATED"));
    // Raises, so the code after each call may rely on the condition just tested. Records are
    // counted from 1 in the messages, as in the file.
    auto damaged = [&](qint64 record, const QString& cause) {
        GisRaiseFileError(shpPath, QStringLiteral("shape %1 is damaged: %2").arg(record).arg(cause),
                          GIS_ERR_FILE_BAD, QStringLiteral("SHP_RECORD"));
    };
    qint64 misnumbered = 0;
    QString firstMisnumbered;
    qint64 mislengthed = 0;
    QString firstMislengthed;
    for (qint64 i = 0; i < count; ++i) {
        // Offsets and lengths in the index are in 16-bit words too: an offset of 50 is byte 100,
        // right behind the header.
        const qint64 offset = qint64(BigEndian32(index, int(i * 8))) * 2;
        const qint64 length = qint64(BigEndian32(index, int(i * 8 + 4))) * 2;
        // The length leaves out the record's own 8-byte header, hence the 8 added: a record at 100
        // of length 128 needs a file of at least 236 bytes. Four bytes is the least, for the shape
        // type alone.
        if (offset < 100 || length < 4 || offset + 8 + length > size)
            damaged(i + 1, QStringLiteral("the index places it outside the main file"));
        if (!shp.seek(offset))
            damaged(i + 1, shp.errorString());
        // The record header and the 44 bytes holding type, box and counts are enough for the
        // checks; the points themselves are not read, which keeps the pass short on large files.
        const QByteArray record = shp.read(std::min<qint64>(length + 8, 8 + 44));
        if (record.size() < 12)
            damaged(i + 1, QStringLiteral("the record is cut short"));
        // A wrong number is only counted, and the first one kept as the example, so a file with
        // thousands of them gives one log line.
        if (const quint32 number = BigEndian32(record, 0); number != quint32(i + 1)) {
            if (misnumbered++ == 0)
                firstMisnumbered = QStringLiteral("shape %1 is numbered %2").arg(i + 1).arg(number);
        }
        if (const qint64 own = qint64(BigEndian32(record, 4)) * 2; own != length) {
            if (mislengthed++ == 0)
                firstMislengthed = QStringLiteral("shape %1: %2 bytes, its index entry %3")
                                       .arg(i + 1)
                                       .arg(own)
                                       .arg(length);
        }
        const quint32 type = LittleEndian32(record, 8);
        // An empty shape may stand in a file of any type, so it is let through before the types
        // are compared.
        if (type == 0)
            continue;
        if (type != fileType)
            damaged(i + 1, QStringLiteral("the record is of shape type %1 in a file of type %2")
                               .arg(type)
                               .arg(fileType));
        qint64 parts = 0;
        qint64 points = 0;
        // A multipoint's point count follows the box directly, where the other types have their
        // parts count. The size is tested first because a short record may end before it.
        if (type == 8 || type == 18 || type == 28) {
            if (record.size() < 8 + 40)
                damaged(i + 1, QStringLiteral("the record is cut short"));
            points = LittleEndian32(record, 8 + 36);
        } else if (MinimumRecordLength(type, 0, 0) > 0) {
            if (record.size() < 8 + 44)
                damaged(i + 1, QStringLiteral("the record is cut short"));
            parts = LittleEndian32(record, 8 + 36);
            points = LittleEndian32(record, 8 + 40);
            // Every part needs a point of its own, so 3 parts of 2 points are refused, as are
            // points without a part. No parts and no points passes.
            if (parts > points || (points > 0 && parts == 0))
                damaged(i + 1,
                        QStringLiteral("it claims %1 parts of %2 points").arg(parts).arg(points));
        }
        // A polygon claiming 1 part and 10 points needs 208 bytes and is refused in a record of
        // 128. Longer records pass, which leaves room for M values.
        if (MinimumRecordLength(type, parts, points) > length)
            damaged(i + 1, QStringLiteral("it claims %1 points, more than its %2 bytes hold")
                               .arg(points)
                               .arg(length));
    }
    // Reached only when no record raised, so the warnings concern files that are going to be read.
    if (misnumbered > 0)
        TQvSystemLog::WriteLog(
            QStringLiteral("%1: %2 of its shapes carry another number than their place in the "
                           "index (%3); they are read by their place")
                .arg(shpPath)
                .arg(misnumbered)
                .arg(firstMisnumbered),
            plWarn);
    if (mislengthed > 0)
        TQvSystemLog::WriteLog(
            QStringLiteral("%1: %2 of its shapes give their records another length than their "
                           "index entries (%3); they are read by their index entries")
                .arg(shpPath)
                .arg(mislengthed)
                .arg(firstMislengthed),
            plWarn);
}

} // namespace

// Can be called from any thread and as often as wanted; later calls do nothing. Whether the
// application object exists at the first call decides how the teardown is registered.
void GisEnsureGdal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
        CPLSetConfigOption("CPL_VSIL_CURL_ALLOWED_EXTENSIONS", "none");
        CPLSetConfigOption("GDAL_HTTP_MAX_RETRY", "0");
        // GDAL is not to rebuild a missing .shx by itself, which would write beside the user's
        // file; GisCheckShapefileSet reports the missing index instead.
        CPLSetConfigOption("SHAPE_RESTORE_SHX", "NO");
        // The quiet handler only stops the printing. GDAL still stores the last message, which
        // GisLastGdalError reads.
        CPLSetErrorHandler(CPLQuietErrorHandler);
        GDALAllRegister();
        // GDAL keeps per-thread state that the C run time frees before atexit handlers run, so
        // it is torn down with the application object where there is one.
        if (QCoreApplication::instance())
            qAddPostRoutine(ShutDownGdal);
        else
            std::atexit(ShutDownGdal);
    });
}

void GisCheckLocalPath(const QString& path)
{
    const QString p = path.trimmed();
    // At least two characters must stand before the colon, so a drive letter as in "C:/maps"
    // passes while "http:" or "PG:" is refused.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    // GDAL reads "/vsi…" paths from archives, memory or the network, and a scheme as a URL.
    if (p.isEmpty() || p.startsWith(QLatin1String("/vsi"), Qt::CaseInsensitive) ||
        p.contains(QLatin1String("://")) || scheme.match(p).hasMatch())
        GisRaiseFileError(path, QStringLiteral("only local files are opened"), GIS_ERR_FILE_BAD,
                          QStringLiteral("PATH_NOT_LOCAL"));
}

void GisCheckLocalFile(const QString& path)
{
    // The path is judged by its text before the file system is asked about it.
    GisCheckLocalPath(path);
    const QFileInfo info(path);
    if (!info.exists())
        GisRaiseFileError(path, QStringLiteral("the file does not exist"), GIS_ERR_FILE_OPEN,
                          QStringLiteral("FILE_MISSING"));
    // QFileInfo follows symbolic links, so a link to a regular file passes and a folder does not.
    if (!info.isFile())
        GisRaiseFileError(path, QStringLiteral("not a regular file"), GIS_ERR_FILE_BAD,
                          QStringLiteral("FILE_NOT_REGULAR"));
}

void TGisDatasetCloser::operator()(void* dataset) const
{
    if (dataset)
        GDALClose(dataset);
}

// GDAL keeps the message until the next error or reset. CPLErrorReset must therefore come before
// the call in question, as in OpenWith, or an older failure may be reported.
QString GisLastGdalError(const QString& fallback)
{
    const QString message = QString::fromUtf8(CPLGetLastErrorMsg()).trimmed();
    return message.isEmpty() ? fallback : message;
}

// The one way into GDALOpenEx for both kinds of file. The reference goes into the exception to
// tell which kind of opening failed.
static TGisDataset OpenWith(const QString& path, unsigned flags, const char* const* drivers,
                            const QString& reference, const char* const* options = nullptr)
{
    GisEnsureGdal();
    GisCheckLocalFile(path);
    CPLErrorReset();
    // Held in a variable because GDALOpenEx takes a bare pointer, which must stay valid for the
    // whole call.
    const QByteArray native = QFile::encodeName(path);
    TGisDataset dataset(
        GDALOpenEx(native.constData(), flags | GDAL_OF_READONLY, drivers, options, nullptr));
    if (!dataset)
        GisRaiseFileError(path,
                          GisLastGdalError(QStringLiteral("not a file of a kind the kit reads")),
                          GIS_ERR_FILE_BAD, reference);
    return dataset;
}

QString GisShapefilePart(const QString& shpPath, const QString& extension)
{
    return Sibling(shpPath, extension);
}

namespace {

// Whether GDAL finds the file under the name it builds: the stem with the extension in lower
// case, else in upper case; so an upper-case part beside a lower-case one of the same stem is
// passed over.
bool GdalFindsPart(const QString& file)
{
    const QFileInfo info(file);
    const QString suffix = info.suffix();
    if (suffix == suffix.toLower())
        return true;
    // "roads.DBF" is found unless "roads.dbf" exists as well, since the lower-case name is tried
    // first. A mixed suffix such as "Dbf" is neither case and gives false.
    return suffix == suffix.toUpper() && !QFileInfo::exists(info.dir().filePath(
                                             info.completeBaseName() + u'.' + suffix.toLower()));
}

} // namespace

TGisDataset GisOpenVector(const QString& path, bool rawTexts, std::shared_ptr<void>* keep)
{
    // Comes before everything else, so the .shx and .dbf are known to exist and their counts to
    // agree.
    GisCheckShapefileSet(path);
    const char* const rawOptions[] = {"ENCODING=", nullptr};
    const char* const* options = rawTexts ? rawOptions : nullptr;
    static const QStringList gdalParts{QStringLiteral(".shx"), QStringLiteral(".dbf"),
                                       QStringLiteral(".cpg")};
    // One part that GDAL would miss or mistake is enough to send the whole set through links. An
    // absent part does not count, as the .cpg is optional.
    bool linked = !GdalFindsPart(path);
    for (const QString& extension : gdalParts) {
        const QString part = Sibling(path, extension);
        linked = linked || (QFileInfo::exists(part) && !GdalFindsPart(part));
    }
    if (!linked)
        return OpenWith(path, GDAL_OF_VECTOR, VectorDrivers, QStringLiteral("SHP_OPEN"), options);
    // The folder and its links are deleted with the last copy of this pointer.
    auto links = std::make_shared<QTemporaryDir>();
    if (!links->isValid())
        GisRaiseFileError(path, QStringLiteral("no temporary folder to read the set through"),
                          GIS_ERR_FILE_OPEN, QStringLiteral("SHP_LINKS"));
    // The links keep the original stem, from which GDAL takes the layer name, and get the
    // lower-case extensions it looks for.
    const QString stem = links->filePath(QFileInfo(path).completeBaseName());
    // The target must be absolute: a relative one would be resolved from the temporary folder.
    QFile::link(QFileInfo(path).absoluteFilePath(), stem + QStringLiteral(".shp"));
    for (const QString& extension : gdalParts) {
        const QString part = Sibling(path, extension);
        if (QFileInfo::exists(part))
            QFile::link(QFileInfo(part).absoluteFilePath(), stem + extension);
    }
    TGisDataset dataset = OpenWith(stem + QStringLiteral(".shp"), GDAL_OF_VECTOR, VectorDrivers,
                                   QStringLiteral("SHP_OPEN"), options);
    // The caller should hold this handle for as long as the dataset is in use. When no links were
    // needed, keep is left as it was.
    if (keep)
        *keep = links;
    return dataset;
}

bool GisShapefileNamesEncoding(const QString& shpPath)
{
    QFile cpg(Sibling(shpPath, QStringLiteral(".cpg")));
    // A .cpg that is empty or blank names nothing, so the question passes on to the attribute
    // table.
    if (cpg.open(QIODevice::ReadOnly) && !cpg.read(256).trimmed().isEmpty())
        return true;
    QFile dbf(Sibling(shpPath, QStringLiteral(".dbf")));
    if (!dbf.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = dbf.read(32);
    // Byte 29 of the table header is the language id, and 0 means none is given. A table that
    // cannot be opened or is too short also gives false, without raising.
    return head.size() == 32 && head[29] != 0;
}

TGisDataset GisOpenRaster(const QString& path)
{
    TGisDataset dataset =
        OpenWith(path, GDAL_OF_RASTER, RasterDrivers, QStringLiteral("RASTER_OPEN"));
    // Widened before multiplying: 100,000 by 100,000 cells would overflow an int. A raster of
    // 65,536 by 32,768 is exactly the limit and still passes.
    const qint64 cells =
        qint64(GDALGetRasterXSize(dataset.get())) * GDALGetRasterYSize(dataset.get());
    if (cells <= 0 || cells > GisMaxRasterCells || GDALGetRasterCount(dataset.get()) < 1)
        GisRaiseFileError(path, QStringLiteral("the raster size is out of range"), GIS_ERR_FILE_BAD,
                          QStringLiteral("RASTER_SIZE"));
    return dataset;
}

// Each step relies on the ones before it, so the order matters: the record check at the end trusts
// the header sizes and the count settled above it. The first failure raises and ends the checks.
void GisCheckShapefileSet(const QString& shpPath)
{
    GisCheckLocalFile(shpPath);
    CheckMainFile(shpPath, "main file");
    const QString shx = Sibling(shpPath, QStringLiteral(".shx"));
    const QString dbf = Sibling(shpPath, QStringLiteral(".dbf"));
    if (!QFileInfo(shx).isFile())
        GisRaiseFileError(shpPath, QStringLiteral("the shape index (.shx) is missing"),
                          GIS_ERR_FILE_BAD, QStringLiteral("SHX_MISSING"));
    CheckMainFile(shx, "shape index");
    if (!QFileInfo(dbf).isFile())
        GisRaiseFileError(shpPath, QStringLiteral("the attribute table (.dbf) is missing"),
                          GIS_ERR_FILE_BAD, QStringLiteral("DBF_MISSING"));
    const QByteArray head = ReadHead(dbf, 32);
    if (head.size() < 32)
        GisRaiseFileError(dbf, QStringLiteral("the attribute table is truncated"), GIS_ERR_FILE_BAD,
                          QStringLiteral("DBF_TRUNCATED"));
    // The table header holds the record count in bytes 4 to 7, its own size in bytes 8 and 9 and
    // the record size in bytes 10 and 11, all little-endian.
    const qint64 records = LittleEndian32(head, 4);
    const qint64 headerSize = quint8(head[8]) | (quint8(head[9]) << 8);
    const qint64 recordSize = quint8(head[10]) | (quint8(head[11]) << 8);
    const qint64 size = QFileInfo(dbf).size();
    // The smallest header is 32 fixed bytes and a terminator, 33. With a header of 129 bytes, 100
    // records of 40 bytes need 4,129; a larger file passes, as an end mark may follow the records.
    if (headerSize < 33 || recordSize < 1 || records > GisMaxShapes ||
        headerSize + records * recordSize > size)
        GisRaiseFileError(
            dbf,
            QStringLiteral("the attribute table claims %1 records, more than it holds")
                .arg(records),
            GIS_ERR_FILE_BAD, QStringLiteral("DBF_COUNT"));
    // Each field has a 32-byte descriptor: a header of 129 bytes holds (129 - 33) / 32 = 3 fields.
    const qint64 fields = (headerSize - 33) / 32;
    if (fields > GisMaxFields)
        GisRaiseFileError(dbf, QStringLiteral("the attribute table has too many fields"),
                          GIS_ERR_FILE_BAD, QStringLiteral("DBF_FIELDS"));
    // Each shape has an 8-byte index entry after the 100-byte header.
    const qint64 indexed = (QFileInfo(shx).size() - 100) / 8;
    // Shapes and table rows are paired by position, so the counts must be equal: 100 records need
    // a .shx of 900 bytes.
    if (indexed != records)
        GisRaiseFileError(shpPath,
                          QStringLiteral("the shape index holds %1 shapes, the attribute table %2")
                              .arg(indexed)
                              .arg(records),
                          GIS_ERR_FILE_BAD, QStringLiteral("SHX_COUNT"));
    CheckShapeRecords(shpPath, shx, indexed);
}

// The double extensions are added to the bare stem like the others, giving "roads.shp.ini" for
// "roads.shp".
QStringList GisShapefileSetExtensions()
{
    return {QStringLiteral(".shp"),          QStringLiteral(".shx"),    QStringLiteral(".dbf"),
            QStringLiteral(".prj"),          QStringLiteral(".cpg"),    QStringLiteral(".sbn"),
            QStringLiteral(".sbx"),          QStringLiteral(".qix"),    QStringLiteral(".shp.xml"),
            QStringLiteral(".shp.ttkstyle"), QStringLiteral(".shp.ini")};
}

// The main file is in the result too when it exists, and the order is that of
// GisShapefileSetExtensions.
QStringList GisShapefileSetFiles(const QString& shpPath)
{
    QStringList files;
    for (const QString& extension : GisShapefileSetExtensions()) {
        const QString file = Sibling(shpPath, extension);
        if (QFileInfo(file).isFile())
            files.append(file);
    }
    return files;
}

QList<int> GisShapefileLogicalFields(const QString& shpPath)
{
    QList<int> logical;
    QFile dbf(Sibling(shpPath, QStringLiteral(".dbf")));
    if (!dbf.open(QIODevice::ReadOnly))
        return logical;
    // Enough for the fixed header, GisMaxFields descriptors and the terminator; a smaller table
    // gives fewer bytes, and the loop stops at the last whole descriptor.
    const QByteArray head = dbf.read(32 + qint64(32) * GisMaxFields + 1);
    for (int i = 0; 32 + 32 * i + 32 <= head.size() && head[32 + 32 * i] != 0x0D; ++i) {
        // The type letter is byte 11 of a descriptor. The second field's descriptor starts at 64,
        // so its letter is at 75 and the index recorded is 1.
        if (head[32 + 32 * i + 11] == 'L')
            logical.append(i);
    }
    return logical;
}
