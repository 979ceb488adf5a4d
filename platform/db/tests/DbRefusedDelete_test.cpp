#include "DbTestSupport.h"

namespace {

// A delete the engine refuses inside a transaction: the caller learns the engine's reason, and
// the record is free for other users once the transaction is rolled back.
class DbRefusedDelete : public DbPeopleTest
{
protected:
    void RefuseDeletes()
    {
        if (Remote())
            FDb->ExecuteBatch(QStringLiteral(
                "CREATE FUNCTION \"RefuseDelete\"() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                "'kept by the books'; END; $$ LANGUAGE plpgsql; CREATE TRIGGER \"Refuse\" "
                "BEFORE DELETE ON \"People\" FOR EACH ROW EXECUTE FUNCTION \"RefuseDelete\"()"));
        else
            FDb->Execute(QStringLiteral("CREATE TRIGGER \"Refuse\" BEFORE DELETE ON \"People\" "
                                        "BEGIN SELECT RAISE(ABORT, 'kept by the books'); END"));
    }
};

TEST_P(DbRefusedDelete, TellsTheEnginesReasonAndFreesTheRecordAfterTheRollback)
{
    TDbTable t(FDb.get());
    t.SetTableName(QStringLiteral("People"));
    t.Open();
    AddPerson(t, QStringLiteral("Ann"), 1, 1);
    RefuseDeletes();
    t.First();
    {
        TDbTransaction transaction(*FDb);
        try {
            t.Delete();
            ADD_FAILURE() << "the delete went through";
        } catch (const EDbError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("kept by the books"))) << e.what();
        }
    }
    auto other = Connect();
    TDbTable theirs(other.get());
    theirs.SetTableName(QStringLiteral("People"));
    theirs.Open();
    theirs.First();
    EXPECT_NO_THROW({
        theirs.Edit();
        theirs.FieldByName(QStringLiteral("Rank")).SetAsInteger(2);
        theirs.Post();
    });

    // This connection goes on as before, its own locks and writes included.
    t.Close();
    t.Open();
    t.First();
    EXPECT_EQ(t.FieldByName(QStringLiteral("Rank")).AsInteger(), 2);
    t.Edit();
    t.FieldByName(QStringLiteral("Rank")).SetAsInteger(3);
    EXPECT_NO_THROW(t.Post());
}

QV_ON_EACH_ENGINE(DbRefusedDelete);

} // namespace
