/*
 * Tests act through fPeriods and then read the tables back with plain SQL helpers, so results are
 * checked independently of the code that wrote them. SetUp builds the books first, then puts the
 * recording message service and the scripted question in place, and opens fPeriods last. TearDown
 * closes it again and empties the global container and message service, which are shared by the
 * whole process.
 */
#pragma once

// The open-item books of the ledger fixture on both engines, with the routines registered, the
// messages recorded and the late-transaction question answered from a script.

#include "accounting/trading/Fin.Trading.OpenItemRoutines.h"
#include "accounting/trading/POpenItemPeriodD.h"
#include "accounting/trading/tests/NewZealandBooks.h"
#include "core/log/Qv.MessageService.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineManager.h"
#include "database/access/tests/DbAccessTestSupport.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/ledger/QvOpenItemFixture.h"

#include <QCoreApplication>

// Records what would have been shown and answers every Yes/No question with Answer.
class TOpenItemMessages : public IQvMessageService
{
public:
    void EndAllBusy() override {}
    void ProductTechnicalMsg(const QString& title, const QString& message, const QString&,
                             const QString&, TQvMsgType) override
    {
        // Title and message are joined without a separator, so an expected text has them run
        // together, as in "before closingClosing balance is $0.01".
        Shown << title + message;
    }
    void ProductWarningMsg(const QString& title, const QString& message, const QString&,
                           const QString&) override
    {
        Shown << title + message;
    }
    void ProductWarningLinkMsg(const QString& title, const QString& message) override
    {
        Shown << title + message;
    }
    void ProductInfoMsgEx(const QString& title, const QString& message) override
    {
        Shown << title + message;
    }
    void ShowMessage(const QString& text) override { Shown << text; }
    bool YesNoQuestion(const QString& title, const QString&, const QString&, TQvMsgType,
                       bool) override
    {
        // Only the title is kept, and the answer stays the same until a test changes Answer.
        Questions << title;
        return Answer;
    }
    QStringList Shown;
    QStringList Questions;
    bool Answer = true;
};

// One answer of the late-transaction question.
struct TLateAnswer
{
    // The defaults include the transaction, leave its date alone and go on asking about the next
    // one.
    bool Include = true;
    bool ForceDate = false;
    bool DontShowAgain = false;
};

// Plays back the answers in order and notes what was asked. Asked and PeriodEnds grow together,
// one entry a question; a test that clears only Asked must look at the last entry of PeriodEnds,
// not at the same index.
class TScriptedLateQuestion : public IOIPeriodNotifications
{
public:
    bool UserWantsToIncludeLateTransaction(const QString&, const QString& aRef, const QString&,
                                           double, TDateTime, TDateTime aPeriodEndDate,
                                           bool& aForceDate, bool& aDontShowAgain) override
    {
        Asked << aRef;
        PeriodEnds << aPeriodEndDate;
        // Each question uses up one answer. When the list runs out, the default answer is given
        // and no error is raised, so a test that cares how often it was asked must check the size
        // of Asked.
        const TLateAnswer answer = Answers.isEmpty() ? TLateAnswer() : Answers.takeFirst();
        aForceDate = answer.ForceDate;
        aDontShowAgain = answer.DontShowAgain;
        return answer.Include;
    }
    QList<TLateAnswer> Answers;
    QStringList Asked;
    QList<TDateTime> PeriodEnds;
};

class TOpenItemTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        // After a skip in the base class the rest must not run, since what follows works on the
        // database.
        if (IsSkipped())
            return;
        RegisterAllStoredRoutines();
        RegisterStoredRoutineBodies();
        RegisterOpenItemRoutineBodies();
        // The template is found from the directory of the test program and not from the working
        // directory, so the program has to lie beside the app folder.
        f = BuildOpenItemFixture(*fDb, QCoreApplication::applicationDirPath() +
                                           QStringLiteral("/../app/Template"));
        fMessages = std::make_shared<TOpenItemMessages>();
        TQvMessageService::Register(fMessages);
        fQuestion = std::make_shared<TScriptedLateQuestion>();
        // Whatever an earlier test registered is dropped first. The registrations must come before
        // Build, and fPeriods is created only after it, so that the question and the country can
        // be resolved by then.
        ResetGlobalContainer();
        GlobalContainer().RegisterInstance(fQuestion).Implements<IOIPeriodNotifications>();
        GlobalContainer().RegisterInstance<IQvDatasetCountry>(std::make_shared<TNewZealand>());
        GlobalContainer().Build();
        fPeriods =
            TOpenItemPeriod_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, fDb.get());
        fPeriods->TableOpen();
    }

    void TearDown() override
    {
        // After a skipped SetUp there is no fPeriods, yet TearDown still runs.
        if (fPeriods)
            fPeriods->TableClose();
        fPeriods.reset();
        // The container and the message service outlive the test; without these two calls the next
        // one could meet this test's question, country or recorder.
        ResetGlobalContainer();
        TQvMessageService::Register(nullptr);
    }

    // Gives the first column of the first row, or an invalid QVariant when no row matches. An
    // invalid value converts to 0 or false, so a caller that expects 0 cannot tell it from a
    // missing row.
    QVariant Value(const QString& aSql, const QVariantMap& aParams = {})
    {
        TDbQuery q(fDb.get());
        q.SetSQL(aSql);
        for (auto it = aParams.cbegin(); it != aParams.cend(); ++it)
            q.SetParam(it.key(), it.value());
        q.Open();
        return q.Eof() ? QVariant() : q.Fields(0).Value();
    }

    // Every row of the table as text, in a fixed order: to show that a change left nothing.
    QStringList Rows(const QString& aTable, const QString& aOrder)
    {
        TDbQuery q(fDb.get());
        // Table and order are put into the SQL as they stand: the table name is quoted here, but
        // the column names in aOrder must come with their own quotes.
        q.SetSQL(QStringLiteral("SELECT * FROM \"%1\" ORDER BY %2").arg(aTable, aOrder));
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next()) {
            QStringList values;
            // The Modified column is left out, so two snapshots are equal when a row differs in
            // nothing else.
            for (int i = 0; i < q.FieldCount(); ++i)
                if (q.Fields(i).FieldName() != QStringLiteral("Modified"))
                    values << q.Fields(i).Value().toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    // A snapshot of the month rows and the transactions, each sorted by its key columns. Taken
    // before and after an action, it shows whether the action left a trace in either table.
    QStringList Ledger()
    {
        return Rows(QStringLiteral("Accper"),
                    QStringLiteral("\"Account ID\", \"SubAccount ID\", \"Period\"")) +
               Rows(QStringLiteral("Transact"),
                    QStringLiteral("\"Account ID\", \"SubAccount ID\", \"Period\", "
                                   "\"Trans Num\""));
    }

    // The opening balance of the month's row; invalid when there is none.
    QVariant MonthBalance(int aAccount, int aSub, TDateTime aMonth)
    {
        return Value(QStringLiteral("SELECT \"Balance_Value\" FROM \"Accper\" WHERE "
                                    "\"Account ID\" = :a AND \"SubAccount ID\" = :s AND "
                                    "\"Period\" = :p"),
                     {{"a", aAccount}, {"s", aSub}, {"p", aMonth.ToDateTime()}});
    }

    // A month without a row also reads as not reconciled.
    bool Reconciled(int aAccount, int aSub, TDateTime aMonth)
    {
        return Value(QStringLiteral("SELECT \"Reconciled\" FROM \"Accper\" WHERE "
                                    "\"Account ID\" = :a AND \"SubAccount ID\" = :s AND "
                                    "\"Period\" = :p"),
                     {{"a", aAccount}, {"s", aSub}, {"p", aMonth.ToDateTime()}})
            .toBool();
    }

    // "Period Cleared" and "Date" of a document.
    std::pair<TDateTime, TDateTime> Cleared(const TOpenItemDoc& aDoc)
    {
        // The document must exist, as the fields are read without testing for an empty result.
        TDbQuery q(fDb.get());
        q.SetSQL(QStringLiteral("SELECT \"Period Cleared\", \"Date\" FROM \"Transact\" WHERE "
                                "\"Account ID\" = :a AND \"SubAccount ID\" = :s AND \"Period\" = "
                                ":p AND \"Trans Num\" = :n"));
        q.SetParam("a", aDoc.Account);
        q.SetParam("s", aDoc.SubAccount);
        q.SetParam("p", aDoc.Period.ToDateTime());
        q.SetParam("n", aDoc.TransNum);
        q.Open();
        // An empty date, such as the cleared period of a document that no roll has taken yet,
        // becomes a default TDateTime; tests compare with TDateTime() to ask for "not cleared".
        const auto date = [](const QVariant& v) {
            const QDateTime d = TDbDialect::ParseDateTime(v);
            return d.isValid() ? TDateTime::FromDateTime(d) : TDateTime();
        };
        return {date(q.Fields(0).Value()), date(q.Fields(1).Value())};
    }

    static TDateTime Day(int aYear, int aMonth, int aDay)
    {
        return TDateTime::EncodeDate(aYear, aMonth, aDay);
    }
    static TDateTime April() { return OpenItemFixtureMonth(); }
    static TDateTime May() { return OpenItemFixtureMonth().IncMonth(1); }

    TOpenItemFixture f;
    std::shared_ptr<TOpenItemMessages> fMessages;
    std::shared_ptr<TScriptedLateQuestion> fQuestion;
    std::unique_ptr<TOpenItemPeriod_D> fPeriods;
};
