#include "backup/warehouse/forms/PTokRequestH.h"
#include "backup/warehouse/forms/tests/WarehouseMailTestSupport.h"
#include "backup/warehouse/tests/WarehouseKeysTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "backup/warehouse/Qv.Warehouse.KeyFolders.h"
#include "datasets/Qv.DataIdent.h"
#include "testing/QvTest.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class WarehouseRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        Identity.SetNames(QStringLiteral("Hillview Pastoral"), QString());
        Identity.SetEmail(QStringLiteral("office@hillview.example"));
        Form =
            std::make_unique<TfrmRequestPermissions>(nullptr, &Identity, nullptr, TestKeyFiles());
        Form->OwnerId = [] { return QStringLiteral("AB12CD34"); };
        Form->Now = [] { return QDateTime(QDate(2025, 12, 19), QTime(10, 15, 42)); };
        Form->ChooseFolder = [this](QWidget*, const QString&, const QString&) { return Chosen; };
        Form->show();
    }

    void Fill(const QString& aComment)
    {
        Edit("edtToName")->setText(QStringLiteral("Jo Smith & Sons"));
        Edit("edtToEmail")->setText(QStringLiteral("jo@ Smith.EXAMPLE"));
        Edit("edtToCompany")->setText(QStringLiteral("Smith Farms"));
        Edit("edtRequesterName")->setText(QStringLiteral("Anne Brown"));
        Form->findChild<QPlainTextEdit*>("memComment")->setPlainText(aComment);
    }

    QLineEdit* Edit(const char* aName) { return Form->findChild<QLineEdit*>(aName); }

    TDataIdentification Identity;
    std::unique_ptr<TfrmRequestPermissions> Form;
    QString Chosen = QvTest::TempPath(QStringLiteral("chosen/x")).chopped(2);
};

TEST_F(WarehouseRequestTest, ASavedRequestLeavesThreeEncipheredCopies)
{
    EXPECT_EQ(Edit("edtRequesterCompany")->text(), "Hillview Pastoral");
    EXPECT_EQ(Edit("edtRequesterEmail")->text(), "office@hillview.example");
    Fill(QStringLiteral("Audit of the 2025 books\nsecond line"));
    Edit("edtRequesterEmail")->setText(QStringLiteral("anne@hillview.example"));
    TBoxAnswerer answerer;
    Form->btnSaveClick();

    const QString name = QStringLiteral("REQAB12CD34202512191015JoSmithSon.TOK");
    const QString path = QDir(Chosen).filePath(name);
    ASSERT_EQ(answerer.Shown.size(), 1u);
    EXPECT_EQ(answerer.Last().Text, "Your request has been saved to \r\n" + path);
    for (const QString& copy : {path, QDir(QvWarehouseKeys::SentDir()).filePath(name),
                                QDir(QvWarehouseKeys::RequestCopiesDir()).filePath(name)}) {
        const TRequestLines lines = TestKeyFiles().ReadRequest(copy);
        EXPECT_EQ(TAccessKeyFiles::RequestValue(lines, "Filename"), name);
        EXPECT_EQ(TAccessKeyFiles::RequestValue(lines, "RequesterOwnerID"), "AB12CD34");
        EXPECT_EQ(TAccessKeyFiles::RequestValue(lines, "OwnerEmail"), "jo@smith.example");
        EXPECT_EQ(TAccessKeyFiles::RequestValue(lines, "Comment2"), "second line");
        EXPECT_EQ(QvTest::FileMode(copy) & 0777, 0600u);
    }
    // Nothing of the request lies anywhere in the clear, not even for a moment's ".tmp".
    EXPECT_EQ(FilesHolding(QvTest::TempDir(), "Audit of the"), QStringList());
    EXPECT_EQ(FilesHolding(QvTest::TempDir(), "Anne Brown"), QStringList());
    // The next request goes to someone else, from the same user: their own details stay.
    for (const char* cleared : {"edtToName", "edtToEmail", "edtToCompany"})
        EXPECT_EQ(Edit(cleared)->text(), QString()) << cleared;
    EXPECT_EQ(Form->findChild<QPlainTextEdit*>("memComment")->toPlainText(), QString());
    EXPECT_EQ(Edit("edtRequesterName")->text(), "Anne Brown");
    EXPECT_EQ(Edit("edtRequesterEmail")->text(), "anne@hillview.example");
    EXPECT_EQ(Edit("edtRequesterCompany")->text(), "Hillview Pastoral");
}

TEST_F(WarehouseRequestTest, TheFieldsAreCheckedBeforeAnythingIsWritten)
{
    struct TCase
    {
        const char* Field;
        QString Value;
        QString Comment;
        QString Shown;
    };
    const TCase cases[] = {
        {"edtToCompany", QString(), "why", "Please complete all fields"},
        {"edtToEmail", "jo.example", "why", "The email address you entered may not be valid"},
        {"edtToName", "Jo", "  ", "You must complete all fields"},
    };
    for (const TCase& c : cases) {
        Fill(c.Comment);
        Edit(c.Field)->setText(c.Value);
        TBoxAnswerer answerer;
        Form->btnSaveClick();
        ASSERT_EQ(answerer.Shown.size(), 1u) << c.Field;
        EXPECT_EQ(answerer.Last().Title.isEmpty() ? answerer.Last().Text : answerer.Last().Title,
                  c.Shown);
        EXPECT_TRUE(QDir(Chosen).isEmpty()) << c.Field;
        EXPECT_EQ(Edit("edtToName")->text().isEmpty(), false);
    }
    // The address is stored as normalised before it is checked.
    Fill(QStringLiteral("why"));
    TBoxAnswerer answerer;
    Form->btnSaveClick();
    EXPECT_EQ(QDir(Chosen).entryList(QDir::Files).size(), 1);
}

TEST_F(WarehouseRequestTest, WithoutAMailMethodTheRequestIsNotMailed)
{
    Fill(QStringLiteral("why"));
    TBoxAnswerer answerer;
    Form->btnEmailClick();
    ASSERT_EQ(answerer.Shown.size(), 1u);
    EXPECT_TRUE(answerer.Last().Text.startsWith(
        "No email method has been selected for Quorvel on this computer."));
    EXPECT_EQ(QDir(QvWarehouseKeys::SentDir()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(Edit("edtToName")->text(), "Jo Smith & Sons");
}

TEST_F(WarehouseRequestTest, AMailedRequestIsAttachedFromTheSentRequests)
{
    Fill(QStringLiteral("Audit of the 2025 books"));
    TKeptEmailScope mail;
    TBoxAnswerer answerer;
    Form->btnEmailClick();
    const QString name = QStringLiteral("REQAB12CD34202512191015JoSmithSon.TOK");
    EXPECT_EQ(mail.Email->Attachments,
              QStringList({QDir(QvWarehouseKeys::SentDir()).filePath(name)}));
    EXPECT_EQ(mail.Email->Subject, "Quorvel Warehouse - Requesting Permissions");
    EXPECT_EQ(mail.Email->To, "jo@smith.example");
    EXPECT_EQ(mail.Email->Body, QStringList({"Audit of the 2025 books"}));
    ASSERT_EQ(answerer.Shown.size(), 1u);
    EXPECT_EQ(answerer.Last().Text,
              "Your request to Jo Smith & Sons (jo@smith.example) \r\nhas been attached to an "
              "email and sent to your default email program,\r\nwhich will handle the actual "
              "sending of the email.");
    EXPECT_TRUE(QFileInfo::exists(QDir(QvWarehouseKeys::RequestCopiesDir()).filePath(name)));
    EXPECT_EQ(FilesHolding(QvTest::TempDir(), "Audit of the"), QStringList());
}

} // namespace
