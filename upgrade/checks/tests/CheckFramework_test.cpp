/*
 * Pins down how an error builds its text and how a check's run ends, using TRecordCheck, whose
 * list of records decides which pass, which report error 21 and which throw. Each run goes through
 * Execute, and the tests then read the error list, the count of records examined and the finished
 * flag together, because an error, an exception and a terminate request each leave a different mix
 * of the three. State kept between runs matters too, so several tests run or clear the same object
 * again.
 */
#include "core/base/RtlExcept.h"
#include "upgrade/checks/Qv.Check.IntegrityError.h"
#include "upgrade/checks/Qv.Check.IntegrityErrorRegister.h"
#include "upgrade/checks/tests/CheckTestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(IntegrityError, EveryLineBeginsWithALineBreak)
{
    TIntegrityError error(nullptr);
    EXPECT_EQ(error.GetErrorCode(), 0);
    EXPECT_EQ(error.GetDescription(), "");
    EXPECT_EQ(error.AppendToDescription("A"), "\r\nA");
    // Even empty text adds its line break, so the description grows from "\r\nA" to "\r\nA\r\n".
    // SetDescription below replaces everything and adds no break.
    EXPECT_EQ(error.AppendToDescription(""), "\r\nA\r\n");
    error.SetDescription("x");
    EXPECT_EQ(error.GetDescription(), "x");
}

TEST(IntegrityError, AnswersTheRegistersConstantsWithOrWithoutARegister)
{
    for (const bool withRegister : {true, false}) {
        // 0 is the code of a fresh error, 21 the one TRecordCheck reports and 999 the one given to
        // an escaped exception; all three get the same texts and module.
        for (const int code : {0, 21, 999}) {
            TIntegrityError error(withRegister ? std::make_shared<TIntegrityErrorRegister>()
                                               : nullptr);
            error.SetErrorCode(code);
            EXPECT_EQ(error.GetSummary(), "Error Summary") << code;
            EXPECT_EQ(error.GetName(), "Error Name") << code;
            EXPECT_EQ(error.GetModule(), TQuorvelModules::qmFinancial) << code;
        }
    }
}

TEST(IntegrityCheck, AnEscapingExceptionIsError999)
{
    // The second record throws before it is counted, so Examined stays at 1 and the third is never
    // reached.
    TRecordCheck check({TRecordCheck::Ok, TRecordCheck::Throws, TRecordCheck::Ok});
    check.SetName("Stand-in");
    EXPECT_FALSE(check.Execute(false));
    ASSERT_EQ(check.GetErrorCount(), 1);
    EXPECT_EQ(check.GetError(0)->GetErrorCode(), 999);
    EXPECT_EQ(check.GetError(0)->GetDescription(),
              "\r\nUnhandled Exception - Stand-in\r\nrecord 2 cannot be read");
    EXPECT_EQ(check.Examined(), 1) << "the later records are not examined";
    // An exception that became an error still counts as a finished run.
    EXPECT_TRUE(check.GetExecuteFinished());

    // A run-time error is a std::exception too.
    TRecordCheck rtl({TRecordCheck::ThrowsRtl});
    EXPECT_FALSE(rtl.Execute(false));
    // No name was set on this check, so nothing stands between the dash and the line break.
    EXPECT_EQ(rtl.GetError(0)->GetDescription(), "\r\nUnhandled Exception - \r\nout of range");
}

TEST(IntegrityCheck, AThrownObjectThatIsNoExceptionPassesThrough)
{
    TRecordCheck check({TRecordCheck::ThrowsObject});
    // The int is not turned into an error 999 but leaves Execute, and the finished flag is set all
    // the same.
    EXPECT_THROW(check.Execute(false), int);
    EXPECT_EQ(check.GetErrorCount(), 0);
    EXPECT_TRUE(check.GetExecuteFinished());
}

TEST(IntegrityCheck, StopOnErrorEndsAfterTheRecordOfTheFirstError)
{
    const std::vector<TRecordCheck::TRecord> records = {TRecordCheck::Ok, TRecordCheck::Error,
                                                        TRecordCheck::Error, TRecordCheck::Ok};
    TRecordCheck stopping(records);
    EXPECT_FALSE(stopping.Execute(true));
    // ShouldStop is asked only after a record is counted, so the failing record is included: Ok
    // and Error make 2.
    EXPECT_EQ(stopping.Examined(), 2);
    EXPECT_EQ(stopping.GetErrorCount(), 1);
    EXPECT_TRUE(stopping.GetExecuteFinished()) << "stopped by an error, not by a request";

    TRecordCheck all(records);
    EXPECT_FALSE(all.Execute(false));
    EXPECT_EQ(all.Examined(), 4);
    EXPECT_EQ(all.GetErrorCount(), 2);
    // Errors are indexed from 0 but records are numbered from 1: the second error comes from the
    // third record.
    EXPECT_EQ(all.GetError(1)->GetDescription(), "\r\nRecord: 3");
    EXPECT_THROW(all.GetError(2), EListError);
    EXPECT_THROW(all.GetError(-1), EListError);

    // A new run starts without the errors of the last.
    EXPECT_FALSE(all.Execute(true));
    // Without the reset, the two old errors plus the new one would make 3.
    EXPECT_EQ(all.GetErrorCount(), 1);
}

TEST(IntegrityCheck, TerminateSetBeforehandStopsAfterTheFirstRecordAndStays)
{
    TRecordCheck check({TRecordCheck::Ok, TRecordCheck::Ok, TRecordCheck::Ok});
    check.SetTerminate(true);
    EXPECT_FALSE(check.Execute(false));
    // The request is only looked at after a record, so one is examined even though it was set
    // before the run.
    EXPECT_EQ(check.Examined(), 1);
    EXPECT_FALSE(check.GetExecuteFinished());
    EXPECT_TRUE(check.GetTerminate()) << "a run does not clear the request";

    // The caller has to withdraw the request; otherwise the next run would again stop after one
    // record.
    check.SetTerminate(false);
    EXPECT_TRUE(check.Execute(false));
    EXPECT_EQ(check.Examined(), 3);
    EXPECT_TRUE(check.GetExecuteFinished());
}

TEST(IntegrityCheck, ClearOnlyResetsTheFinishedFlagAndTheErrors)
{
    TRecordCheck clean({TRecordCheck::Ok});
    EXPECT_EQ(clean.GetErrorCount(), 0);
    EXPECT_FALSE(clean.GetExecuteFinished());
    EXPECT_TRUE(clean.Execute(false));
    clean.SetCategory("Transactions");
    clean.Clear();
    EXPECT_FALSE(clean.GetExecuteFinished());
    EXPECT_EQ(clean.GetErrorCount(), 0);
    EXPECT_EQ(clean.GetCategory(), "Transactions");

    TRecordCheck failing({TRecordCheck::Error});
    failing.Execute(false);
    failing.Clear();
    EXPECT_EQ(failing.GetErrorCount(), 0);
}

TEST(IntegrityCheck, ProgressReachesTheCallbackEveryHundredthPositionAndAtTheEnd)
{
    TRecordCheck check;
    QStringList seen;
    check.SetProgressCallback([&seen, &check](IIntegrityCheck& aSender, int aCurrent, int aTotal) {
        EXPECT_EQ(&aSender, &check);
        seen << QStringLiteral("%1/%2").arg(aCurrent).arg(aTotal);
    });
    // 0 and 200 are multiples of 100; 150 and 999 are neither that nor at the total, so they are
    // dropped. 1003 is no multiple either, but passes because it is beyond the total of 1000.
    for (const int position : {0, 150, 200, 999, 1000, 1003})
        check.Progress(position, 1000);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(seen, (QStringList{"0/1000", "200/1000", "1000/1000", "1003/1000"}));

    check.SetProgressCallback(nullptr);
    EXPECT_NO_THROW(check.Progress(100, 1000)) << "no callback, nothing called";
}
