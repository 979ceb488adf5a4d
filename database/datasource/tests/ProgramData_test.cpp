#include "core/base/MvExcept.h"
#include "core/base/MvWin32.h"
#include "database/datasource/Qv.DataSource.ProgramData.h"
#include "database/datasource/Qv.DataSource.SqlProviders.h"
#include "testing/QvTest.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// A stand-in cipher: every byte inverted.
QByteArray Flip(const QByteArray& data)
{
    QByteArray out = data;
    for (char& c : out)
        c = char(~c);
    return out;
}

class ProgramDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fFolders.VersionDir = QvTest::TempPath("data/11.0.0.0");
        fFolders.MajorVersionDir = QvTest::TempPath("data/11") + "/";
        QDir().mkpath(fFolders.VersionDir);
        QDir().mkpath(fFolders.MajorVersionDir);
    }

    void Write(const QString& folder, const QString& name, const QByteArray& plain)
    {
        QvTest::WriteFile(QDir(folder).filePath(name), Flip(plain));
    }

    std::shared_ptr<TQvProgramDataStreamReader> Reader()
    {
        return std::make_shared<TQvProgramDataStreamReader>(fFolders, [this](QIODevice& d) {
            ++fDecrypts;
            const QByteArray data = d.readAll();
            if (data.startsWith(char(~'!')))
                throw EMvException("damaged");
            return Flip(data);
        });
    }

    TQvProgramDataFolders fFolders;
    int fDecrypts = 0;
};

} // namespace

TEST_F(ProgramDataTest, KindsResolveToTheirFolders)
{
    auto reader = Reader();
    EXPECT_EQ(reader->FilePath(TQvProgramDataType::pdtSqlRoutines),
              QDir(fFolders.VersionDir).filePath("sr.qvs"));
    EXPECT_EQ(reader->FilePath(TQvProgramDataType::pdtSqlViews),
              QDir(fFolders.VersionDir).filePath("sv.qvs"));
    EXPECT_EQ(reader->FilePath(TQvProgramDataType::pdtMeasUnit),
              QDir(fFolders.MajorVersionDir).filePath("mu.qvs"));
    EXPECT_EQ(reader->FilePath(TQvProgramDataType::pdtEFTIni),
              QDir(fFolders.MajorVersionDir).filePath("QvwEFT.ini"));
    QString path;
    EXPECT_FALSE(reader->Open(TQvProgramDataType::pdtNone, path));
    EXPECT_EQ(path, "Unknown");
    EXPECT_FALSE(reader->Open(TQvProgramDataType::pdtFuelTax));
}

TEST_F(ProgramDataTest, ReadsDecipheredTextAndSwitchesFiles)
{
    auto reader = Reader();
    EXPECT_EQ(reader->ReadLine(), "");
    EXPECT_TRUE(reader->EndOfStream());

    Write(fFolders.MajorVersionDir, "mu.qvs", "\xEF\xBB\xBFkg;Kilogram\r\nt;Tonne \xC3\xA9\n");
    Write(fFolders.MajorVersionDir, "cp.json", "{\"a\":1}");
    ASSERT_TRUE(reader->Open(TQvProgramDataType::pdtMeasUnit));
    EXPECT_FALSE(reader->EndOfStream());
    EXPECT_EQ(reader->ReadLine(), "kg;Kilogram");
    EXPECT_EQ(reader->ReadToEnd(), QString::fromUtf8("t;Tonne \xC3\xA9\n"));
    EXPECT_TRUE(reader->EndOfStream());

    ASSERT_TRUE(reader->Open(TQvProgramDataType::pdtMeasUnit));
    ASSERT_TRUE(reader->Open(TQvProgramDataType::pdtColourPairs));
    EXPECT_EQ(reader->ReadToEnd(), "{\"a\":1}");

    // A missing file closes what was open before.
    ASSERT_TRUE(reader->Open(TQvProgramDataType::pdtMeasUnit));
    EXPECT_FALSE(reader->Open(TQvProgramDataType::pdtIcons));
    EXPECT_TRUE(reader->EndOfStream());
    EXPECT_EQ(reader->ReadToEnd(), "");
}

TEST_F(ProgramDataTest, DamagedFileRaisesAndLeavesNothingOpen)
{
    auto reader = Reader();
    Write(fFolders.MajorVersionDir, "ft.qvs", "!broken");
    EXPECT_THROW(reader->Open(TQvProgramDataType::pdtFuelTax), EMvException);
    EXPECT_TRUE(reader->EndOfStream());
}

TEST_F(ProgramDataTest, SqlProviderTerminatesRoutinesOnceOnly)
{
    Write(fFolders.VersionDir, "sr.qvs", "  CREATE FUNCTION a() RETURNS INT AS 1  \r\n");
    Write(fFolders.VersionDir, "st.qvs", "CREATE TRIGGER t \n");
    TQvSqlProgramData provider(Reader());
    ASSERT_EQ(provider.GetRoutines().size(), 1);
    EXPECT_EQ(provider.GetRoutines().front(), "CREATE FUNCTION a() RETURNS INT AS 1;");
    // Triggers are handed on as read.
    EXPECT_EQ(provider.GetTriggers(), QStringList{"CREATE TRIGGER t \n"});
    EXPECT_EQ(fDecrypts, 2);
    provider.Routines();
    provider.Triggers();
    EXPECT_EQ(fDecrypts, 2);

    // Missing scripts give one empty entry; a routine script still gets its terminator.
    EXPECT_EQ(provider.GetViews(), QStringList{""});
    QDir(fFolders.VersionDir).remove("sr.qvs");
    TQvSqlProgramData empty(Reader());
    EXPECT_EQ(empty.GetRoutines(), QStringList{";"});
}

TEST_F(ProgramDataTest, TerminatedRoutineKeepsItsSemicolon)
{
    Write(fFolders.VersionDir, "sr.qvs", "DROP ROUTINE x;\n\n");
    TQvSqlProgramData provider(Reader());
    EXPECT_EQ(provider.GetRoutines(), QStringList{"DROP ROUTINE x;"});
}

TEST(TQvProgramDataFolders, ProgramFoldersAreTheProgramDataFolders)
{
    const auto folders = TQvProgramDataFolders::Program();
    EXPECT_EQ(folders.VersionDir, TMvWinPath::GetProgramDataVersionDir());
    EXPECT_EQ(folders.MajorVersionDir, TMvWinPath::GetProgramDataMajorVersionDir());
    EXPECT_FALSE(folders.VersionDir.isEmpty());
}
