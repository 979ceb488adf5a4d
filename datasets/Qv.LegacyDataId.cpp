#include "datasets/Qv.LegacyDataId.h"

#include "core/base/PExceptX.h"
#include "core/base/Qv.Version.h"
#include "core/log/Qv.Log.h"
#include "datasets/Qv.DataIdent.h"
#include "platform/os/AnsiCodePage.h"
#include "platform/os/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <limits>

namespace {

const int RecordSize = 512;
const int ShortRecordSize = 256;

// Field offsets and lengths of the record; each field is followed by one separator byte.
struct TField
{
    int Offset;
    int Length;
};
const TField FieldVersion{0, 9};
const TField FieldName1{10, 40};
const TField FieldName2{51, 40};
const TField FieldACN{92, 15};
const TField FieldTax{108, 15};
const TField FieldAddress{124, 100};
const TField FieldBusinessYear{225, 2};
const TField FieldPassword{228, 7};
const TField FieldGST{236, 12};
const TField FieldPhone{249, 20};
const TField FieldFax{270, 20};
const TField FieldEmail{291, 40};
const TField FieldWeb{332, 40};
const TField FieldCountry{373, 2};
const TField FieldOwner{376, 8};
const TField FieldBook{385, 8};
const TField FieldArchive{413, 8};
const TField FieldPasswordedModules{463, 2};

// The file's first record: whatever follows it is no part of the identity. Anything other than a
// file is refused before it is read.
QByteArray ReadRecord(const QString& aPath)
{
    QString error;
    const std::unique_ptr<QFile> file =
        QvOs::OpenRegularFile(aPath, std::numeric_limits<qint64>::max(), error);
    QByteArray data;
    if (file) {
        data = file->read(RecordSize);
        if (file->error() != QFileDevice::NoError)
            error = file->errorString();
    }
    if (!file || !error.isEmpty())
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(aPath, error));
    return data;
}

// The field's text up to its first NUL, decoded in the ANSI code page.
QString FieldText(const QByteArray& aRecord, TField aField)
{
    QByteArray bytes = aRecord.mid(aField.Offset, aField.Length);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QvOs::DecodeAnsi(bytes);
}

} // namespace

QDate LegacyArchiveDate(const QString& aText, const QString& aSource)
{
    const QString text = aText.trimmed();
    if (text.isEmpty())
        return QDate();
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2})$"));
    const auto m = form.match(text);
    QDate date;
    if (m.hasMatch()) {
        const int yy = m.captured(3).toInt();
        // The files are older than 2050; two-digit years below 50 are this century's.
        date = QDate(yy < 50 ? 2000 + yy : 1900 + yy, m.captured(2).toInt(), m.captured(1).toInt());
    }
    if (!date.isValid()) {
        TQvSystemLog::WriteLog(
            QStringLiteral("The archive date < %1 > of %2 is not a date; the dataset is not "
                           "taken for an archive")
                .arg(text, aSource),
            plWarn);
        return QDate();
    }
    return date;
}

TDataIdentification_D::TDataIdentification_D(TDataIdentification* aID, const QString& aPath)
    : ID(aID)
    , FDir(QFileInfo(aPath).absolutePath())
    , FPath(aPath)
    , FData(ReadRecord(aPath))
{}

std::unique_ptr<TDataIdentification_D>
TDataIdentification_D::CreateForRead(TDataIdentification* aID, const QString& aPath)
{
    return std::make_unique<TDataIdentification_D>(aID, aPath);
}

void TDataIdentification_D::LoadFromFile()
{
    if (FData.size() != RecordSize && FData.size() != ShortRecordSize)
        throw EInvalidDataID(QStringLiteral("Data identification file < %1 > is damaged or invalid")
                                 .arg(LegacyIdFileName));
    QByteArray record = FData;
    record.append(QByteArray(RecordSize - record.size(), '\0'));
    auto text = [&record](TField f) { return FieldText(record, f).trimmed(); };

    // Everything that can fail is read before the identity changes.
    const auto version = ParseDataVersion(FieldText(record, FieldVersion));
    const QDate archive = LegacyArchiveDate(text(FieldArchive), FPath);

    ID->SetCreateVersion(version);
    ID->SetNames(text(FieldName1), text(FieldName2));
    ID->SetACNNumber(text(FieldACN));
    ID->SetTaxNumber(text(FieldTax));
    ID->SetAddress(text(FieldAddress));
    bool ok = false;
    const int year = text(FieldBusinessYear).toInt(&ok);
    ID->SetBusinessPeriod(ok && year >= apJanDec && year <= apDecNov ? TAccountingPeriod(year)
                                                                     : apJulJun);
    ID->SetRawPassword(text(FieldPassword));
    const QString gst = text(FieldGST);
    if (ID->TaxNumber().isEmpty())
        ID->SetTaxNumber(gst);
    ID->SetPhone(text(FieldPhone));
    ID->SetFax(text(FieldFax));
    ID->SetEmail(text(FieldEmail));
    ID->SetWeb(text(FieldWeb));
    const int country = text(FieldCountry).toInt();
    ID->SetCountryCode(uint16_t(country));
    ID->SetOwnerID(text(FieldOwner));
    ID->SetBookID(text(FieldBook));
    ID->SetArchiveDate(archive);
    ID->SetPasswordedModules(FieldText(record, FieldPasswordedModules).toInt());

    ID->SetCountryLocale(LocaleForCountryCode(country, ID->diRFC4646));
    if (ID->CountryLocale().isEmpty())
        ID->SetCountryLocale(QStringLiteral("en-AU"));
    FCRC = 0;
    FCRCOK = true;
}

TQvLegacyDataId::TQvLegacyDataId()
    : fVersion(std::make_shared<TQvVersion>(0, 0, 0, 0))
{}

bool TQvLegacyDataId::Load(const QString& aLocation, const QString& aAlias)
{
    const QDir folder(QDir(aLocation).filePath(aAlias));
    QString path = folder.filePath(LegacyIdFileName);
    if (!QFileInfo::exists(path))
        path = folder.filePath(LegacyIdFileNameAlt);
    if (!QFileInfo::exists(path))
        return false;
    const QByteArray record = ReadRecord(path);
    fCompanyName = FieldText(record, FieldName1).trimmed();
    fArchiveDate = LegacyArchiveDate(FieldText(record, FieldArchive), path);
    fVersion = ParseDataVersion(FieldText(record, FieldVersion).trimmed());
    return true;
}

bool TQvLegacyDataId::Archived() const
{
    return fArchiveDate.isValid() && fArchiveDate > QDate(1899, 12, 30);
}

QString LocaleForCountryCode(int aCode, const QString& aCurrent)
{
    switch (aCode) {
    case 0:
    case 1:
        return QStringLiteral("en-US");
    case 61:
        return QStringLiteral("en-AU");
    case 64:
        return QStringLiteral("en-NZ");
    default:
        return aCurrent;
    }
}
