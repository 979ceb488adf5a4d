#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/MvTemplateDataset.h"
#include "database/schema/tests/SchemaTestRows.h"
#include "database/schema/tests/SchemaTestSupport.h"

#include "platform/os/KnownFolders.h"

#include <QDir>
#include <QFile>

using namespace SchemaTest;

namespace {

QString TemplateFolder()
{
    QString folder = QvTest::TempPath(QStringLiteral("Template"));
    QDir().mkpath(folder);
    return folder;
}

void BuildTemplate(const QString& file)
{
    TMvTemplateDataset::Build(QStringLiteral(QV_SCHEMA_SEEDS), QStringLiteral(QV_SCHEMA_KEYS),
                              file);
}

// The rows of one pre-populated table, copied from the template through the schema build.
qint64 CopiedMoveTypes(const QString& templateFolder)
{
    SetSchemaTemplateDir(templateFolder);
    auto db = OpenEmbedded();
    CopyTemplateTable(QStringLiteral("MoveType"), *db, nullptr, nullptr);
    SetSchemaTemplateDir(QString());
    return Count(*db, QStringLiteral("MoveType"));
}

class TEnvironmentGuard
{
public:
    TEnvironmentGuard(const char* name, const QByteArray& value)
        : FName(name)
        , FOld(qgetenv(name))
        , FWasSet(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~TEnvironmentGuard()
    {
        if (FWasSet)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    const char* FName;
    QByteArray FOld;
    bool FWasSet;
};

} // namespace

TEST(MvTemplateDataset, BuildReplacesTheTemplateWorkingInTheUsersOwnTemporaryFolder)
{
    const QString folder = TemplateFolder();
    const QString file = QDir(folder).filePath(TemplateDatasetFileName);
    QvTest::WriteFile(file, "an earlier template");
    // Staged by a build that was cut short while it wrote.
    QvTest::WriteFile(file + ".new", QByteArray("SQLite format 3\0", 16));
    {
        // The shared temporary folder is not used: pointed at a file, the build does not notice.
        const QString notAFolder = QvTest::TempPath(QStringLiteral("not-a-folder"));
        QvTest::WriteFile(notAFolder, "x");
        TEnvironmentGuard tmp("TMPDIR", QFile::encodeName(notAFolder));
        BuildTemplate(file);
    }
    EXPECT_FALSE(QFile::exists(file + ".new"));
    EXPECT_EQ(CopiedMoveTypes(folder), 32);
    // The work folder is gone with the build.
    EXPECT_TRUE(
        QDir(QvOs::TempDir()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST(MvTemplateDataset, AWholeStagedTemplateIsTakenUpAndACutShortOneIsNot)
{
    const QString folder = TemplateFolder();
    const QString file = QDir(folder).filePath(TemplateDatasetFileName);
    BuildTemplate(file);
    const QByteArray whole = QvTest::ReadFile(file);

    // Cut short between staging and replacing, with the template already gone.
    ASSERT_TRUE(QFile::rename(file, file + ".new"));
    EXPECT_EQ(CopiedMoveTypes(folder), 32);
    EXPECT_TRUE(QvTest::ReadFile(file) == whole);
    EXPECT_FALSE(QFile::exists(file + ".new"));

    // A staged copy cut short while it was written never replaces a whole template.
    QvTest::WriteFile(file + ".new", whole.left(whole.size() / 2));
    EXPECT_EQ(CopiedMoveTypes(folder), 32);
    EXPECT_TRUE(QvTest::ReadFile(file) == whole);
    EXPECT_TRUE(QFile::exists(file + ".new"));
}
