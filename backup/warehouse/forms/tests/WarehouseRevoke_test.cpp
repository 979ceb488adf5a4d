#include "backup/warehouse/forms/PTokRevokeH.h"
#include "backup/warehouse/tests/WarehouseKeysTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "backup/warehouse/Qv.Warehouse.AccessKeys.h"
#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "backup/warehouse/Qv.Warehouse.KeyFolders.h"
#include "testing/QvTest.h"

#include <QListWidget>

namespace {

const QString Owner = QStringLiteral("AB12CD34");

TEST(WarehouseRevokeNames, TheSuffixIsRaisedByOneAndNinetyNineBecomesOne)
{
    const std::pair<const char*, const char*> cases[] = {{"HILLVIEW07", "HILLVIEW08"},
                                                         {"HILLVIEW99", "HILLVIEW01"},
                                                         {"HILLVIEW00", "HILLVIEW01"},
                                                         {"RIVERBND09", "RIVERBND10"}};
    for (const auto& [folder, renamed] : cases)
        EXPECT_EQ(QvWarehouseKeys::RevokedFolderName(QLatin1String(folder)), renamed) << folder;
}

class TRenamingStore : public IWarehouseBookStore
{
public:
    QList<TWarehouseBookSet> Sets{{"HILLVIEW99", "Hillview & Sons"},
                                  {"RIVERBND07", UnknownBookDescription()}};
    QStringList* Renamed = nullptr;
    bool Connect(const QString&, const QString&, QString&) override { return true; }
    QList<TWarehouseBookSet> ListSets() override { return Sets; }
    QStringList ListFiles(const QString&) override { return {}; }
    bool RenameFolder(const QString& aFrom, const QString& aTo) override
    {
        *Renamed << aFrom + " -> " + aTo;
        return true;
    }
    void Quit() override {}
};

class WarehouseRevokeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        SetWarehouseKeyReader([](const QString& aFile) -> std::optional<TTokenRec> {
            return TokenToRec(TestKeyFiles().ReadToken(aFile));
        });
        TTestKey master;
        master.Type = QStringLiteral("MASTER");
        master.OwnerID = Owner;
        WriteTestKey(QvWarehouseKeys::TokensDir(), Owner + "250101101500.TOK", master);
        Form = std::make_unique<TfrmRevokePermissions>(nullptr, nullptr, [this] {
            auto store = std::make_unique<TRenamingStore>();
            store->Renamed = &Renamed;
            return store;
        });
        Form->OwnerId = [] { return Owner; };
        Form->show();
        List = Form->findChild<QListWidget*>("lboxFTPFolders");
    }

    QStringList Renamed;
    std::unique_ptr<TfrmRevokePermissions> Form;
    QListWidget* List = nullptr;
};

TEST_F(WarehouseRevokeTest, RevokingRenamesTheSetsFolderAfterTheQuestion)
{
    ASSERT_EQ(List->count(), 2);
    EXPECT_EQ(List->item(1)->text(), "< unknown description >");
    {
        TBoxAnswerer answerer;
        Form->btnRevokeClick();
        EXPECT_EQ(answerer.Last().Text,
                  "Select the set of books you wish to revoke \r\npermissions "
                  "for from the list provided. ");
    }
    List->setCurrentRow(0);
    {
        // Answering No changes nothing.
        TBoxAnswerer answerer;
        answerer.Answers = {"btnNo"};
        Form->btnRevokeClick();
        EXPECT_EQ(Renamed, QStringList());
        EXPECT_EQ(List->count(), 2);
    }
    TBoxAnswerer answerer;
    answerer.Answers = {"btnYes"};
    Form->btnRevokeClick();
    EXPECT_EQ(Renamed, QStringList({"HILLVIEW99 -> HILLVIEW01"}));
    EXPECT_EQ(answerer.Last().Text,
              "Permissions have been revoked for Hillview && Sons.\r\nYou will need to re-issue "
              "access keys to the third parties\r\nyou wish to have access to this data.");
    EXPECT_EQ(List->count(), 1);
}

} // namespace
