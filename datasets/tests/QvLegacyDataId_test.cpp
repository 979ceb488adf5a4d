#include "datasets/Qv.LegacyDataId.h"

#include "core/base/PExceptX.h"
#include "core/options/MvLocaleP.h"
#include "datasets/Qv.DataIdent.h"
#include "datasets/tests/DatasetsTestSupport.h"
#include "testing/QvTest.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// A full identity record as an older generation wrote it.
TLegacyRecord FullRecord(int aSize = 512)
{
    TLegacyRecord r(aSize);
    r.Set(0, QStringLiteral("5.03.012"))
        .Set(10, QStringLiteral("Müller Pastoral Co  "))
        .Set(51, QStringLiteral("Hillside"))
        .Set(92, QStringLiteral("004085616"))
        .Set(108, QStringLiteral("51824753556"))
        .Set(124, QStringLiteral("  12 Station Rd, Walgett  "))
        .Set(225, QStringLiteral("01"))
        .Set(228, QStringLiteral("x#Qz"))
        .Set(236, QStringLiteral("999"))
        .Set(249, QStringLiteral("02 6828 1234"))
        .Set(270, QStringLiteral("02 6828 9999"))
        .Set(291, QStringLiteral("office@example.com"))
        .Set(332, QStringLiteral("www.example.com"))
        .Set(373, QStringLiteral("61"))
        .Set(376, QStringLiteral("OWN1"))
        .Set(385, QStringLiteral("BOOK7"))
        .Set(413, QStringLiteral("31/12/99"))
        .Set(463, QStringLiteral("5"));
    return r;
}

QString WriteIdFile(const QByteArray& aBytes, const QString& aName = LegacyIdFileName)
{
    QString path = QvTest::TempPath(QStringLiteral("data/") + aName);
    QvTest::WriteFile(path, aBytes);
    return path;
}

class LegacyIdTest : public ::testing::Test
{
protected:
    void SetUp() override { TMvLocale::SetUserDefaultLocaleName(QStringLiteral("en-GB")); }
    void TearDown() override { TMvLocale::SetUserDefaultLocaleName(QString()); }
};

} // namespace

TEST_F(LegacyIdTest, FullRecordIsReadFieldByField)
{
    QvOs::SetAnsiCodePage(QStringLiteral("windows-1252"));
    TDataIdentification id;
    id.SetMobile(QStringLiteral("0400 000 000"));
    bool crcOk = false;
    id.LoadFromLegacyDataIdFile(WriteIdFile(FullRecord().Bytes()), crcOk);

    EXPECT_TRUE(crcOk);
    EXPECT_EQ(id.CreateVersion()->ToString(4), QStringLiteral("5.03.012"));
    EXPECT_EQ(id.DataName1(), QStringLiteral("Müller Pastoral Co"));
    EXPECT_EQ(id.DataName2(), QStringLiteral("Hillside"));
    EXPECT_EQ(id.ACNNumber(), QStringLiteral("004085616"));
    EXPECT_EQ(id.TaxNumber(), QStringLiteral("51824753556"));
    EXPECT_EQ(id.Address(), QStringLiteral("12 Station Rd, Walgett"));
    EXPECT_EQ(id.BusinessPeriod(), apJanDec);
    EXPECT_EQ(id.RawPassword(), QStringLiteral("x#Qz"));
    EXPECT_EQ(id.Phone(), QStringLiteral("02 6828 1234"));
    EXPECT_EQ(id.Fax(), QStringLiteral("02 6828 9999"));
    EXPECT_EQ(id.Email(), QStringLiteral("office@example.com"));
    EXPECT_EQ(id.Web(), QStringLiteral("www.example.com"));
    EXPECT_EQ(id.CountrySelected(), QStringLiteral("61"));
    EXPECT_EQ(id.CountryLocale(), QStringLiteral("en-AU"));
    EXPECT_EQ(id.CountryCode(), 61);
    EXPECT_EQ(id.OwnerID(), QStringLiteral("OWN1"));
    EXPECT_EQ(id.BookID(), QStringLiteral("BOOK7"));
    EXPECT_EQ(id.ArchiveDate(), QDate(1999, 12, 31));
    EXPECT_TRUE(id.IsArchiveDataSet());
    EXPECT_EQ(id.PasswordedModules(), 5);
    // Not in the file: kept as it was.
    EXPECT_EQ(id.Mobile(), QStringLiteral("0400 000 000"));
}

TEST_F(LegacyIdTest, ShortRecordReadsEverythingFromByte256AsEmpty)
{
    TDataIdentification id;
    bool crcOk = false;
    id.LoadFromLegacyDataIdFile(WriteIdFile(FullRecord(256).Bytes()), crcOk);
    EXPECT_EQ(id.DataName1(), QStringLiteral("Müller Pastoral Co"));
    EXPECT_EQ(id.Phone(), QStringLiteral("02 6828")); // the field starts at byte 249
    EXPECT_TRUE(id.Fax().isEmpty());
    EXPECT_TRUE(id.OwnerID().isEmpty());
    EXPECT_FALSE(id.ArchiveDate().isValid());
    EXPECT_EQ(id.CountrySelected(), QStringLiteral("00"));
    EXPECT_EQ(id.CountryLocale(), QStringLiteral("en-US"));
    EXPECT_EQ(id.PasswordedModules(), 0);
}

TEST_F(LegacyIdTest, DamagedFileIsRejectedAndTheIdentityKept)
{
    TDataIdentification id;
    id.SetNames(QStringLiteral("Before"), QString());
    id.SetCountryLocale(QStringLiteral("en-NZ"));
    const QString path = WriteIdFile(QByteArray(300, ' '));
    bool crcOk = false;
    try {
        id.LoadFromLegacyDataIdFile(path, crcOk);
        FAIL() << "a 300-byte file was taken";
    } catch (const EInvalidDataID& e) {
        EXPECT_EQ(
            e.Message(),
            QStringLiteral("Data identification file < %1 > is damaged or invalid").arg(path));
    }
    EXPECT_EQ(id.DataName1(), QStringLiteral("Before"));
    EXPECT_EQ(id.CountryLocale(), QStringLiteral("en-NZ"));

    EXPECT_THROW(id.LoadFromLegacyDataIdFile(QvTest::TempPath("none/Id.qvn"), crcOk), EFOpenError);
}

TEST_F(LegacyIdTest, ALargerFileIsReadByItsFirstRecord)
{
    // What follows the record (here a second record's start) is no part of the identity.
    QByteArray bytes = FullRecord().Bytes();
    bytes += TLegacyRecord(88).Set(0, QStringLiteral("9.99.999")).Bytes();
    const QString path = WriteIdFile(bytes);

    TDataIdentification id;
    bool crcOk = false;
    id.LoadFromLegacyDataIdFile(path, crcOk);
    EXPECT_EQ(id.CreateVersion()->ToString(4), QStringLiteral("5.03.012"));
    EXPECT_EQ(id.BookID(), QStringLiteral("BOOK7"));
    EXPECT_EQ(id.PasswordedModules(), 5);

    TQvLegacyDataId reader;
    ASSERT_TRUE(reader.Load(QvTest::TempDir(), QStringLiteral("data")));
    EXPECT_EQ(reader.CompanyName(), QStringLiteral("Müller Pastoral Co"));
    EXPECT_TRUE(reader.Archived());
}

TEST_F(LegacyIdTest, FieldRulesOfTheRecord)
{
    // A blank tax number takes the GST number; business year 0 means July to June; country 64
    // is New Zealand.
    TLegacyRecord r = FullRecord();
    r.Set(108, QString(15, u' ')).Set(225, QStringLiteral("0 ")).Set(373, QStringLiteral("64"));
    TDataIdentification id;
    bool crcOk = false;
    id.LoadFromLegacyDataIdFile(WriteIdFile(r.Bytes()), crcOk);
    EXPECT_EQ(id.TaxNumber(), QStringLiteral("999"));
    EXPECT_EQ(id.BusinessPeriod(), apJulJun);
    EXPECT_EQ(id.CountryLocale(), QStringLiteral("en-NZ"));

    // A code the family never used leaves the locale, and an empty one becomes "en-AU".
    r.Set(373, QStringLiteral("44"));
    TDataIdentification other;
    other.SetCountryLocale(QStringLiteral("mi-NZ"));
    other.LoadFromLegacyDataIdFile(WriteIdFile(r.Bytes()), crcOk);
    EXPECT_EQ(other.CountryLocale(), QStringLiteral("mi-NZ"));
    TMvLocale::SetUserDefaultLocaleName(QStringLiteral("en-AU"));
    TDataIdentification fresh;
    fresh.LoadFromLegacyDataIdFile(WriteIdFile(r.Bytes()), crcOk);
    EXPECT_EQ(fresh.CountryLocale(), QStringLiteral("en-AU"));
}

TEST_F(LegacyIdTest, ArchiveDateIsReadInOneFixedForm)
{
    const std::pair<const char*, QDate> cases[] = {{"31/12/99", QDate(1999, 12, 31)},
                                                   {"01/02/03", QDate(2003, 2, 1)},
                                                   {"1/2/03", QDate(2003, 2, 1)},
                                                   {"", QDate()},
                                                   {"12/31/99", QDate()},
                                                   {"31-12-99", QDate()},
                                                   {"xx/yy/zz", QDate()}};
    for (const auto& [text, date] : cases)
        EXPECT_EQ(LegacyArchiveDate(QString::fromLatin1(text), QStringLiteral("f")), date) << text;

    TLogCapture log;
    TLegacyRecord r = FullRecord();
    r.Set(413, QStringLiteral("99/99/99"));
    const QString path = WriteIdFile(r.Bytes());
    TDataIdentification id;
    bool crcOk = false;
    id.LoadFromLegacyDataIdFile(path, crcOk);
    EXPECT_FALSE(id.ArchiveDate().isValid());
    EXPECT_FALSE(id.IsArchiveDataSet());
    EXPECT_EQ(id.DataName1(), QStringLiteral("Müller Pastoral Co"));
    ASSERT_EQ(log.Lines(plWarn).size(), 1);
    EXPECT_TRUE(log.Lines(plWarn).first().contains(QStringLiteral("99/99/99")));
    EXPECT_TRUE(log.Lines(plWarn).first().contains(path));
}

TEST_F(LegacyIdTest, ListReaderTakesVersionNameAndArchiveDate)
{
    const QString name40 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
    TLegacyRecord r = FullRecord();
    r.Set(10, name40);
    WriteIdFile(r.Bytes(), LegacyIdFileNameAlt);

    TQvLegacyDataId reader;
    ASSERT_TRUE(reader.Load(QvTest::TempDir(), QStringLiteral("data")));
    EXPECT_EQ(reader.CompanyName(), name40);
    EXPECT_EQ(reader.Version()->GetMajor(), 5);
    EXPECT_EQ(reader.ArchiveDate(), QDate(1999, 12, 31));
    EXPECT_TRUE(reader.Archived());

    TLogCapture log;
    r.Set(413, QStringLiteral("damaged"));
    WriteIdFile(r.Bytes(), LegacyIdFileName); // "Id.qvn" is preferred over "Id.qvf"
    TQvLegacyDataId damaged;
    ASSERT_TRUE(damaged.Load(QvTest::TempDir(), QStringLiteral("data")));
    EXPECT_FALSE(damaged.Archived());
    EXPECT_EQ(log.Lines(plWarn).size(), 1);

    QDir().mkpath(QvTest::TempPath("empty"));
    TQvLegacyDataId none;
    EXPECT_FALSE(none.Load(QvTest::TempDir(), QStringLiteral("empty")));
}
