#include "backup/warehouse/forms/PTokImportH.h"
#include "backup/warehouse/tests/WarehouseKeysTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "backup/warehouse/Qv.Warehouse.KeyFolders.h"
#include "core/signals/mvSignalClient.h"
#include "testing/QvTest.h"

#include <QDirIterator>
#include <QRadioButton>

namespace {

const QString Owner = QStringLiteral("AB12CD34");

class WarehouseImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        Form = std::make_unique<TfrmTokImport>(nullptr, nullptr, TestKeyFiles());
        Form->OwnerId = [] { return Owner; };
        Form->ChooseFolder = [this](QWidget*, const QString&, const QString&) { return Disk; };
        Form->show();
    }

    // Imports what lies in the chosen folder; the boxes shown, in order.
    QStringList Import()
    {
        TBoxAnswerer answerer;
        Form->btnStartClick();
        QStringList shown;
        for (const TShownBox& box : answerer.Shown)
            shown << box.Text;
        return shown;
    }

    static QStringList Filed(const QString& aFolder)
    {
        return QDir(aFolder).entryList(QDir::Files, QDir::Name);
    }

    // A request as the request form writes it, under the file name it travels with.
    void WriteRequest(const QString& aDiskName, const QString& aInnerName)
    {
        TestKeyFiles().WriteRequest(QDir(Disk).filePath(aDiskName),
                                    {{"Filename", aInnerName}, {"RequesterName", "Anne"}});
    }

    QString Disk = QvTest::TempPath(QStringLiteral("disk/x")).chopped(2);
    std::unique_ptr<TfrmTokImport> Form;
};

TEST_F(WarehouseImportTest, KeysAndRequestsAreFiledWhereTheyBelong)
{
    TTestKey granted;
    granted.OwnerID = QStringLiteral("EF56GH78");
    const QString grantedName = QStringLiteral("EF56GH78BOOK01251202101500A.TOK");
    WriteTestKey(Disk, QStringLiteral("attachment1.TOK"), granted);
    // The file on disk carries its real name inside.
    TToken renamed = TestKeyFiles().ReadToken(QDir(Disk).filePath("attachment1.TOK"));
    renamed.SetLongFilename(grantedName);
    TestKeyFiles().WriteToken(QDir(Disk).filePath("attachment1.TOK"), renamed);
    TTestKey stranger;
    stranger.Type = QStringLiteral("MASTER");
    stranger.OwnerID = QStringLiteral("ZZ99ZZ99");
    WriteTestKey(Disk, QStringLiteral("ZZ99ZZ992501011015AAAAAA.TOK"), stranger);
    WriteRequest(QStringLiteral("REQ1.TOK"),
                 QStringLiteral("REQXY12XY12202512191015AnneBrown.TOK"));
    WriteRequest(QStringLiteral("REQ2.TOK"), QStringLiteral("REQXY12XY12202512181015Answered.TOK"));
    QvWarehouseKeys::EnsureFolder(QvWarehouseKeys::ProcessedDir());
    QvTest::WriteFile(
        QDir(QvWarehouseKeys::ProcessedDir()).filePath("REQXY12XY12202512181015Answered.TOK"),
        "answered");

    const QStringList shown = Import();
    EXPECT_EQ(shown.last(), "Import completed.\rFound 1 new requests and 1 new access keys.");
    EXPECT_EQ(Filed(QvWarehouseKeys::TokensDir()),
              QStringList({grantedName, "ZZ99ZZ992501011015AAAAAA.BAD"}));
    EXPECT_EQ(Filed(QvWarehouseKeys::RequestsDir()),
              QStringList({"REQXY12XY12202512191015AnneBrown.TOK"}));
    EXPECT_EQ(TestKeyFiles()
                  .ReadToken(QDir(QvWarehouseKeys::TokensDir()).filePath(grantedName))
                  .OwnerID(),
              "EF56GH78");
    EXPECT_EQ(Filed(QvWarehouseKeys::TokTempDir()), QStringList());
}

// A file names the name it is filed under; a name that could lead out of its folder is refused.
TEST_F(WarehouseImportTest, AMailedFileNamingAPathIsRefusedAndNothingIsWrittenOutside)
{
    TTestKey key;
    WriteTestKey(Disk, QStringLiteral("x.TOK"), key);
    TToken token = TestKeyFiles().ReadToken(QDir(Disk).filePath("x.TOK"));
    token.SetLongFilename(QStringLiteral("../../x.TOK"));
    TestKeyFiles().WriteToken(QDir(Disk).filePath("x.TOK"), token);
    WriteRequest(QStringLiteral("REQ1.TOK"), QStringLiteral("../REQ../../evil.TOK"));
    WriteRequest(QStringLiteral("REQ2.TOK"), QStringLiteral("REQ/tmp/x.TOK"));

    const QStringList shown = Import();
    const QString refused = "Unable to read access key. The key may be corrupt or \rit may be an "
                            "incorrect version.";
    EXPECT_EQ(shown.count(refused), 3) << shown.join('\n').toStdString();
    EXPECT_EQ(shown.last(), "Import completed.\rFound 0 new requests and 0 new access keys.");
    QStringList outside;
    QDirIterator it(QvTest::TempDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.startsWith(Disk + "/") && !path.startsWith(QvWarehouseKeys::TokensDir() + "/"))
            outside << path;
    }
    EXPECT_EQ(outside, QStringList());
    EXPECT_EQ(Filed(QvWarehouseKeys::TokensDir()), QStringList());
    EXPECT_EQ(Filed(QvWarehouseKeys::RequestsDir()), QStringList());
}

// The files are examined one by one: a bad last one does not drop the good ones before it.
TEST_F(WarehouseImportTest, AKeyOfAnotherVersionIsRefusedAndTheOthersAreFiled)
{
    TTestKey good;
    WriteTestKey(Disk, QStringLiteral("A1A1A1A1BOOK01251202101500A.TOK"), good);
    TTestKey old;
    old.Version = QStringLiteral("001");
    WriteTestKey(Disk, QStringLiteral("Z9Z9Z9Z9BOOK01251202101500A.TOK"), old);

    const QStringList shown = Import();
    EXPECT_EQ(shown.first(), "Import failed. Access key is incorrect version.");
    EXPECT_EQ(shown.last(), "Import completed.\rFound 0 new requests and 1 new access keys.");
    EXPECT_EQ(Filed(QvWarehouseKeys::TokensDir()),
              QStringList({"A1A1A1A1BOOK01251202101500A.TOK"}));
}

TEST_F(WarehouseImportTest, ANewerMasterKeyPutsTheOlderOneAside)
{
    TTestKey master;
    master.Type = QStringLiteral("MASTER");
    master.OwnerID = Owner;
    const QString older = Owner + QStringLiteral("250101101500.TOK");
    const QString newer = Owner + QStringLiteral("251201101500.TOK");
    WriteTestKey(QvWarehouseKeys::TokensDir(), older, master);
    WriteTestKey(Disk, newer, master);
    EXPECT_EQ(Import().last(), "Import completed.\rFound 0 new requests and 1 new access keys.");
    EXPECT_EQ(Filed(QvWarehouseKeys::TokensDir()),
              QStringList({Owner + "250101101500.OLD", newer}));

    // The older key again is filed as old, and is nothing new.
    QDir(Disk).removeRecursively();
    WriteTestKey(Disk, older, master);
    EXPECT_EQ(Import().last(), "Import completed.\rFound 0 new requests and 0 new access keys.");
    EXPECT_EQ(Filed(QvWarehouseKeys::TokensDir()),
              QStringList({Owner + "250101101500.OLD", newer}));
}

TEST_F(WarehouseImportTest, TheFirstMasterKeyIsFiledAndRecordsTheOwnerItWasCheckedFor)
{
    TTestKey master;
    master.Type = QStringLiteral("MASTER");
    master.OwnerID = Owner.toLower();
    WriteTestKey(Disk, Owner + QStringLiteral("2501011015AAAAAA.TOK"), master);
    EXPECT_EQ(Import().last(), "Import completed.\rFound 0 new requests and 1 new access keys.");
    EXPECT_EQ(QvWarehouseKeys::ReadValidation(), Owner);
}

TEST_F(WarehouseImportTest, AFolderWithoutKeysSaysSo)
{
    QDir().mkpath(Disk);
    EXPECT_EQ(Import(), QStringList({"No requests or access keys found in " + Disk}));
}

// The mail program's inbox cannot be read here: the form says how to import the attachment,
// naming the desktop mail program or the hosted service the e-mail settings give.
TEST_F(WarehouseImportTest, ChoosingEmailExplainsAndGoesBackToDisk)
{
    Form->MailClientName = [] { return QStringLiteral("Thunderbird"); };
    const std::pair<int, const char*> cases[] = {{11, "Gmail"},   {10, "Quorvel Live"},
                                                 {14, "BigPond"}, {2, "Thunderbird"},
                                                 {12, ""},        {15, ""},
                                                 {0, ""}};
    auto* email = Form->findChild<QRadioButton*>("rbEmail");
    for (const auto& [method, name] : cases) {
        Form->EmailMethod = [method = method] { return method; };
        TBoxAnswerer answerer;
        email->click();
        ASSERT_EQ(answerer.Shown.size(), 1u) << method;
        EXPECT_EQ(answerer.Last().Text,
                  QStringLiteral("Emailing from Quorvel is configured for %1 outgoing emails "
                                 "only.\r\nImporting directly from email is therefore not "
                                 "currently available.\r\n\r\nTo import, please save the email "
                                 "attachment to disk, and import the token from disk.")
                      .arg(QLatin1String(name)))
            << method;
        EXPECT_TRUE(Form->findChild<QRadioButton*>("rbDisk")->isChecked());
        EXPECT_FALSE(email->isChecked());
    }
}

// Each request taken in is announced, with whether this installation holds its master key.
TEST_F(WarehouseImportTest, AnImportedRequestIsAnnouncedWithWhetherTheMasterKeyIsHere)
{
    QList<int> heard;
    TNewSignalClient listener;
    listener.RegisterKey(QStringLiteral("v4WGPR"));
    listener.SetOnSignalChange([&heard](TNewSignalClient*, const QString&, const QString&,
                                        int32_t aNumber, const TObjectPtr&) { heard << aNumber; });
    WriteRequest(QStringLiteral("REQ1.TOK"), QStringLiteral("REQXY12XY12202512191015Anne.TOK"));
    Import();
    EXPECT_EQ(heard, QList<int>({0}));

    TTestKey master;
    master.Type = QStringLiteral("MASTER");
    master.OwnerID = Owner;
    WriteTestKey(QvWarehouseKeys::TokensDir(), Owner + "250101101500.TOK", master);
    WriteRequest(QStringLiteral("REQ1.TOK"), QStringLiteral("REQXY12XY12202512201015Bob.TOK"));
    // A request refused for its name is not announced.
    WriteRequest(QStringLiteral("REQ2.TOK"), QStringLiteral("../REQevil.TOK"));
    Import();
    EXPECT_EQ(heard, QList<int>({0, 1}));
}

} // namespace
