#pragma once

// The statement tests run on the aged-account set of books, on both engines.

#include "accounting/trading/PPeriodD.h"
#include "accounting/trading/tests/NewZealandBooks.h"
#include "core/log/tests/RecordingMessages.h"
#include "database/access/tests/DbAccessTestSupport.h"
#include "datasets/Qv.Session.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/ledger/QvAgedAccountFixture.h"

#include <QCoreApplication>

// Scripted answers to the ageing questions, and what was asked.
class TScriptedAgeingQuestions : public ITradingAgeingQuestions
{
public:
    struct TLateForm : ILeaveOrIncludeTrans
    {
        // A reference, not a copy: the form reads the answers when it is executed, so its owner
        // must outlive it.
        TScriptedAgeingQuestions& Owner;
        explicit TLateForm(TScriptedAgeingQuestions& aOwner)
            : Owner(aOwner)
        {}
        bool Execute(const QString& AMessage, bool& AForceDate) override
        {
            // Recorded before the abort is thrown, so an aborted question still appears in Asked.
            Owner.Asked << AMessage;
            if (Owner.AbortLate)
                throw EAgeingAborted(QStringLiteral("Ageing aborted"));
            // Set only when the question is not aborted; after the exception the caller's value is
            // unchanged.
            AForceDate = Owner.ForceDate;
            return Owner.IncludeLate;
        }
    };
    std::shared_ptr<ILeaveOrIncludeTrans> CreateLeaveOrIncludeTrans() override
    {
        // Counts the forms created, while Asked counts the questions, so a form reused for several
        // questions can be told from several forms.
        ++FormsMade;
        return std::make_shared<TLateForm>(*this);
    }
    TOKorAbortResult OKorAbort(const QString& ACaption, const QString& AMessage,
                               bool AAllButton) override
    {
        // Gives "caption|message", with "|all" added when the button for all is offered.
        Asked << ACaption + "|" + AMessage + (AAllButton ? "|all" : "");
        return LaterPeriodAnswer;
    }

    QStringList Asked;
    int FormsMade = 0;
    bool IncludeLate = false;
    bool ForceDate = false;
    bool AbortLate = false;
    TOKorAbortResult LaterPeriodAnswer = TOKorAbortResult::okrOK;
};

class TradingTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        if (IsSkipped())
            return;
        f = BuildAgedAccountFixture(*fDb, QCoreApplication::applicationDirPath() +
                                              QStringLiteral("/../app/Template"));
        ResetGlobalContainer();
        // The container gets the very object the fixture holds, so answers changed during a test
        // reach the code that asks.
        GlobalContainer().RegisterInstance<ITradingAgeingQuestions>(fQuestions);
        GlobalContainer().RegisterInstance<IQvDatasetCountry>(std::make_shared<TNewZealand>());
        GlobalContainer().Build();
        fPeriods = TPeriod_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, fDb.get());
        fPeriods->TableOpen();
    }
    void TearDown() override
    {
        // Still null when SetUp was skipped or stopped early, since TearDown runs in those cases
        // too.
        if (fPeriods)
            fPeriods->TableClose();
        fPeriods.reset();
        ResetGlobalContainer();
    }

    int16_t Debtors() const { return int16_t(f.Debtors); }
    static TDateTime Day(int aYear, int aMonth, int aDay)
    {
        return TDateTime::EncodeDate(aYear, aMonth, aDay);
    }

    // The rows of a query, each as its values joined by "|".
    QStringList Rows(const QString& aSql)
    {
        TDbQuery q(fDb.get());
        q.SetSQL(aSql);
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next()) {
            QStringList values;
            for (int i = 0; i < q.FieldCount(); ++i) {
                // Dates as days, whichever way the engine hands them over.
                const QVariant v = q.Fields(i).Value();
                const QString text = v.toString();
                // A date can arrive as a date type or as ISO text: "2010-04-01T00:00:00" becomes
                // "2010-04-01". The length must be tested before at(10), which needs a character
                // at that position.
                values << (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate ||
                                   (text.size() > 10 && text.at(10) == QLatin1Char('T'))
                               ? text.left(10)
                               : text);
            }
            rows << values.join('|');
        }
        return rows;
    }

    // Everything an ageing writes: statements, their balances and the transactions' clearing.
    QStringList StatementState()
    {
        // Every part has a fixed sort order, so two snapshots of unchanged books are equal line by
        // line.
        return Rows(QStringLiteral("SELECT \"SubAccount ID\", \"Period\", \"Trading Terms\" FROM "
                                   "\"AccStmt\" ORDER BY 1, 2")) +
               Rows(QStringLiteral("SELECT \"Account ID\", \"Trading Terms\", \"Period\" FROM "
                                   "\"AccMstr\" ORDER BY 1, 2, 3")) +
               Rows(QStringLiteral("SELECT \"SubAccount ID\", \"Period\", \"Balance_Value\", "
                                   "\"Balance 1\", \"Balance 2\" FROM \"Accper\" WHERE \"Account "
                                   "ID\" = %1 ORDER BY 1, 2")
                        .arg(f.Debtors)) +
               Rows(QStringLiteral("SELECT \"SubAccount ID\", \"Period\", \"Trans Num\", \"Date\", "
                                   "\"Period Cleared\" FROM \"Transact\" WHERE \"Account ID\" = %1 "
                                   "ORDER BY 1, 2, 3")
                        .arg(f.Debtors));
    }

    TAgedAccountFixture f;
    // Made anew with each fixture object, so no answers or recorded questions pass from one test
    // to the next.
    std::shared_ptr<TScriptedAgeingQuestions> fQuestions =
        std::make_shared<TScriptedAgeingQuestions>();
    std::unique_ptr<TPeriod_D> fPeriods;
};
