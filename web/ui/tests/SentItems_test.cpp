#include "database/schema/MvSchemaBuilder.h"
#include "datasets/tests/DataSelectTestSupport.h"
#include "platform/db/DbQuery.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "web/ui/Qv.UI.SMTPEmail.Log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QString AttachFailedLine =
    QStringLiteral("Cannot save sent item attachment to email log file: ");

class SentItems : public DatasetLocationTest
{
protected:
    void SetUp() override
    {
        DatasetLocationTest::SetUp();
        if (IsSkipped())
            return;
        fDb = Open(AddEmpty("Farm"));
        CreateOrUpgradeNamedTable(*fDb, QStringLiteral("EmailSent"), QString(), nullptr);
        CreateOrUpgradeNamedTable(*fDb, QStringLiteral("EmailSentAttach"), QString(), nullptr);
        fContext.Database = [this] { return fDb.get(); };
        fContext.UserID = [] { return 7; };
        fContext.Module = [] { return 8; };
        fContext.Log = [this](const QString& aLine) { fLog << aLine; };
        fContext.RetryWaitMs = 1;
    }

    static TMvEmailMsgEntry Entry(const QStringList& aFiles = {})
    {
        TMvEmailMsgEntry e;
        e.SendDate = QDateTime(QDate(2026, 5, 4), QTime(9, 30, 15), QTimeZone::utc());
        e.FromName = QStringLiteral("O'Brien's Farm");
        e.FromAddr = QStringLiteral("o'brien@farm.example");
        e.ReplyAddr = QStringLiteral("office'@farm.example");
        e.ToAddr = QStringLiteral("d'arcy@farm.example; ann@farm.example");
        e.CcAddr = QStringLiteral("o'neil@farm.example");
        e.BccAddr = QStringLiteral("bcc'@farm.example");
        e.Subject = QStringLiteral("Ann's statement");
        e.Body = QStringLiteral("It's attached.\r\n'Quoted' line");
        e.Attachments = aFiles;
        return e;
    }

    QStringList Rows(const QString& aSql)
    {
        QStringList rows;
        QSqlQuery q = fDb->Execute(aSql);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    QStringList MailRows()
    {
        return Rows(QStringLiteral("SELECT \"LogID\", \"UserID\", \"Module\", \"FromName\", "
                                   "\"FromAddr\", \"ReplyAddr\", \"ToAddress\", \"CcAddress\", "
                                   "\"BccAddress\", \"Subject\", \"Body\" FROM \"EmailSent\" "
                                   "ORDER BY \"LogID\""));
    }
    QStringList FileRows()
    {
        return Rows(QStringLiteral("SELECT \"LogID\", \"FileName\" FROM \"EmailSentAttach\" "
                                   "ORDER BY \"AttachID\""));
    }

    // The engine refuses a row whose column holds the value, as a full disk or a dropped
    // connection would refuse it.
    void Refuse(const QString& aTable, const QString& aColumn, const QString& aValue)
    {
        if (Remote()) {
            fDb->Execute(
                QStringLiteral("CREATE FUNCTION \"Refuse%1\"() RETURNS trigger AS $$ BEGIN "
                               "IF NEW.\"%2\" = '%3' THEN RAISE EXCEPTION 'refused by the "
                               "test'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                    .arg(aTable, aColumn, aValue));
            fDb->Execute(QStringLiteral("CREATE TRIGGER \"Refuse%1\" BEFORE INSERT ON \"%1\" FOR "
                                        "EACH ROW EXECUTE FUNCTION \"Refuse%1\"()")
                             .arg(aTable));
        } else {
            fDb->Execute(QStringLiteral("CREATE TRIGGER \"Refuse%1\" BEFORE INSERT ON \"%1\" WHEN "
                                        "NEW.\"%2\" = '%3' BEGIN SELECT RAISE(ABORT, 'refused by "
                                        "the test'); END")
                             .arg(aTable, aColumn, aValue));
        }
    }

    std::unique_ptr<TMvDataBase> fDb;
    TSentItemsContext fContext;
    QStringList fLog;
};
QV_ON_EACH_ENGINE(SentItems);

TEST_P(SentItems, KeepsApostrophesAndTheSessionsUserAndModule)
{
    TBoxAnswerer boxes;
    SaveEmailSentItem(fContext, Entry());
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_TRUE(fLog.isEmpty()) << fLog.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(MailRows(),
              QStringList{"1|7|8|O'Brien's Farm|o'brien@farm.example|office'@farm.example|"
                          "d'arcy@farm.example; ann@farm.example|o'neil@farm.example|"
                          "bcc'@farm.example|Ann's statement|It's attached.\r\n'Quoted' line"});
    EXPECT_TRUE(FileRows().isEmpty());
    QSqlQuery q = fDb->Execute(QStringLiteral("SELECT \"UTCDateSent\" FROM \"EmailSent\""));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
              "2026-05-04 09:30:15");
}

TEST_P(SentItems, ThreeFilesGoUnderTheRowTheInsertNumbered)
{
    TBoxAnswerer boxes;
    // Rows of other mails, numbered above and below, so that only the insert's own number fits.
    SaveEmailSentItem(fContext, Entry());
    SaveEmailSentItem(
        fContext, Entry({QStringLiteral("/reports/o'brien.pdf"),
                         QStringLiteral("/tmp/x/Stock list.csv"), QStringLiteral("notes.txt")}));
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_EQ(MailRows().size(), 2);
    EXPECT_EQ(FileRows(), (QStringList{"2|o'brien.pdf", "2|Stock list.csv", "2|notes.txt"}));
    EXPECT_FALSE(fDb->InTransaction());
}

TEST_P(SentItems, ARefusedFileKeepsTheMailAndTheFilesBeforeIt)
{
    Refuse(QStringLiteral("EmailSentAttach"), QStringLiteral("FileName"),
           QStringLiteral("refused.pdf"));
    TBoxAnswerer boxes;
    SaveEmailSentItem(fContext,
                      Entry({QStringLiteral("/a/first.pdf"), QStringLiteral("/a/refused.pdf"),
                             QStringLiteral("/a/third.pdf")}));
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Cannot save sent item attachment to email log file");
    ASSERT_EQ(fLog.size(), 1);
    EXPECT_TRUE(fLog[0].startsWith(AttachFailedLine)) << fLog[0].toStdString();
    EXPECT_TRUE(fLog[0].contains("refused by the test")) << fLog[0].toStdString();
    EXPECT_EQ(MailRows().size(), 1);
    EXPECT_EQ(FileRows(), QStringList{"1|first.pdf"});
    EXPECT_FALSE(fDb->InTransaction());
}

TEST_P(SentItems, ARefusedMailRowLeavesBothTablesAsTheyWere)
{
    Refuse(QStringLiteral("EmailSent"), QStringLiteral("Subject"), QStringLiteral("refused"));
    TBoxAnswerer boxes;
    TMvEmailMsgEntry entry = Entry({QStringLiteral("/a/first.pdf")});
    entry.Subject = QStringLiteral("refused");
    SaveEmailSentItem(fContext, entry);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Cannot save sent item to email log file");
    ASSERT_EQ(fLog.size(), 1);
    EXPECT_TRUE(fLog[0].startsWith(AttachFailedLine)) << fLog[0].toStdString();
    EXPECT_TRUE(MailRows().isEmpty());
    EXPECT_TRUE(FileRows().isEmpty());
    EXPECT_FALSE(fDb->InTransaction());
}

TEST_P(SentItems, AHeldDatasetGivesUpAfterElevenTries)
{
    if (Remote())
        GTEST_SKIP() << "only the embedded engine holds the whole dataset for one writer";
    auto other = Open(QStringLiteral("Farm"));
    other->SetTimeOut(0);
    fDb->SetTimeOut(0);
    other->StartTransaction();
    other->Execute(QStringLiteral("DELETE FROM \"EmailSent\""));
    TBoxAnswerer boxes;
    SaveEmailSentItem(fContext, Entry({QStringLiteral("/a/first.pdf")}));
    other->Rollback();
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Last().Text,
              "Start transaction timeout - Could not save the email to Sent Items");
    EXPECT_EQ(fLog, QStringList{"Start transaction timeout - Could not save the email to Sent "
                                "Items."});
    EXPECT_TRUE(MailRows().isEmpty());
}

TEST_P(SentItems, TheViewerShowsThePeriodAndTheUserBound)
{
    const auto add = [&](const QDateTime& aSent, int aUser, int aModule, const QString& aTo) {
        TMvEmailMsgEntry e = Entry();
        e.SendDate = aSent;
        e.ToAddr = aTo;
        TSentItemsContext c = fContext;
        c.UserID = [aUser] { return aUser; };
        c.Module = [aModule] { return aModule; };
        SaveEmailSentItem(c, e);
    };
    const QDate today(2026, 5, 20);
    add(QDateTime(QDate(2026, 5, 13), QTime(23, 59, 59), QTimeZone::utc()), 7, 1, "too-old");
    add(QDateTime(QDate(2026, 5, 14), QTime(0, 0), QTimeZone::utc()), 7, 12, "six-days");
    add(QDateTime(QDate(2026, 5, 20), QTime(8, 0), QTimeZone::utc()), 9, 8, "other-user");
    add(QDateTime(QDate(2026, 5, 19), QTime(8, 0), QTimeZone::utc()), 7, 8, "yesterday");

    TfrmEmailSentItemsLogView view(
        *fDb, [](int32_t aUser) { return aUser == 7 ? QStringLiteral("fiona") : QString(); }, 7);
    view.SetToday(today);
    auto* grid = Child<QTableWidget>(view, "grdItems");
    const auto shown = [&] {
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r)
            rows << grid->item(r, 0)->text() + "|" + grid->item(r, 3)->text() + "|" +
                        grid->item(r, 4)->text();
        return rows;
    };
    view.RefreshQuery();
    EXPECT_EQ(shown(),
              (QStringList{"yesterday|fiona|" + SentItemsModuleName(8), "six-days|fiona|?"}));
    Child<QCheckBox>(view, "chkAllUsers")->setChecked(true);
    EXPECT_EQ(shown(),
              (QStringList{"other-user|unknown|" + SentItemsModuleName(8),
                           "yesterday|fiona|" + SentItemsModuleName(8), "six-days|fiona|?"}));
    Child<QComboBox>(view, "cboPeriod")->setCurrentIndex(sipAll);
    EXPECT_EQ(shown().size(), 4);
    Child<QComboBox>(view, "cboPeriod")->setCurrentIndex(sipToday);
    EXPECT_EQ(shown(), QStringList{"other-user|unknown|" + SentItemsModuleName(8)});
}

TEST(SentItemsPeriods, CountBackFromTodayAndBindTheirValues)
{
    const QDate today(2026, 3, 1);
    const struct
    {
        int Period;
        QDate Start;
    } cases[] = {{sipToday, today},
                 {sipLast7Days, QDate(2026, 2, 23)},
                 {sipLast30Days, QDate(2026, 1, 31)},
                 {sipLast90Days, QDate(2025, 12, 2)},
                 {sipLastYear, QDate(2025, 3, 1)},
                 {sipAll, QDate()},
                 {42, QDate(2026, 2, 23)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Period);
        EXPECT_EQ(SentItemsStartDate(c.Period, today), c.Start);
        QVariantList values;
        const QString sql = SentItemsViewSql(c.Period, today, false, 7, values);
        EXPECT_FALSE(sql.contains(QLatin1String("2026"))) << "dates are bound, not written";
        EXPECT_EQ(values.size(), c.Start.isValid() ? 2 : 1);
        EXPECT_EQ(values.back().toInt(), 7);
    }
    EXPECT_EQ(SentItemsModuleName(12), "?");
    EXPECT_EQ(SentItemsModuleName(10), "?");
}

} // namespace
