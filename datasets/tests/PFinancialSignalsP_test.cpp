/*
 * Checks how financial signal objects turn into bytes and back, along two separate routes. On the
 * stream route an object writes itself into a memory end point, the bytes are compared with a
 * literal hex image, and a fresh object reads them back. On the record route a payment is copied
 * into a fixed-size record, whose bytes are compared and loaded again. The sample builders and the
 * hex constants are shared, so a changed sample value also changes the expected images. The last
 * test leaves bytes aside and checks the order and the duplicate handling of a set of edits.
 */
#include "core/signals/mvBaseTransport.h"
#include "core/signals/mvStreamEndPoint.h"
#include "datasets/PFinancialSignalsP.h"
#include "datasets/PTransactionEditedSignalObjectSetP.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

// Returns a deep copy of the bytes, because the end point that owns the buffer goes away on
// return. A failed write is reported but does not stop the caller, which then compares whatever
// was written.
QByteArray Streamed(ITransmission& aObject)
{
    TMemStreamEndPoint ep;
    EXPECT_TRUE(aObject.WriteTo(ep));
    return QByteArray(ep.Data(), qsizetype(ep.DataSize()));
}

// Fills a new end point and rewinds its reader, so that ReadFrom starts at the first byte. The
// pointer is returned as a temporary, which lives until the end of the full expression; that is
// long enough for the ReadFrom call it is dereferenced in.
std::unique_ptr<TMemStreamEndPoint> Reading(const QByteArray& aBytes)
{
    auto ep = std::make_unique<TMemStreamEndPoint>();
    ep->Write(aBytes.constData(), int32_t(aBytes.size()));
    ep->ResetReader();
    return ep;
}

// 2010-05-01, 2010-06-01 and 2010-05-02 noon as day counts, and their little-endian images.
constexpr double Period = 40299.0;
constexpr double ToPeriod = 40330.0;
constexpr double EditDate = 40300.5;
// The images are IEEE doubles with the lowest byte first. Read backwards, this one is
// 40e3ad6000000000: the exponent gives 2 to the 15th, and 1.3ad6 hex times that is 9d6b hex, or
// 40299.
const char* const PeriodHex = "0000000060ade340";
const char* const ToPeriodHex = "0000000040b1e340";
const char* const EditDateHex = "0000000090ade340";

// The six values all differ, so two items swapped in a stream or record show up in the comparison.
TSignal_Payment SamplePayment()
{
    TSignal_Payment payment;
    payment.SetAccountID(12);
    payment.SetSubAcctID(3);
    payment.SetPeriod(Period);
    payment.SetTransNum(5);
    payment.SetToPeriod(ToPeriod);
    payment.SetToTransNum(7);
    return payment;
}

// The negative number checks the sign across two bytes: -2 streams as feff. The time of half a day
// in the date checks that the fraction survives.
TSignal_TransactionEdited SampleEdit()
{
    TSignal_TransactionEdited edit;
    edit.SetAccountID(12);
    edit.SetSubAcctID(3);
    edit.SetPeriod(Period);
    edit.SetTransNum(5);
    edit.SetDate(EditDate);
    edit.SetAction(saDelete);
    edit.SetGSTTransNum(-2);
    return edit;
}

TEST(FinancialSignalsTest, PaymentStreamsThePaidToItemsFirstAndReadsAllSixBack)
{
    TSignal_Payment payment = SamplePayment();
    const QByteArray bytes = Streamed(payment);
    // The image is 8 + 2 + 2 + 2 + 8 + 2 = 24 bytes. The two paid-to items come first, then
    // account, sub-account, period and transaction number, whatever the order of the setters.
    EXPECT_EQ(bytes.toHex(),
              QByteArray(ToPeriodHex) + "0700" + "0c00" + "0300" + PeriodHex + "0500");

    TSignal_Payment back;
    ASSERT_TRUE(back.ReadFrom(*Reading(bytes)));
    EXPECT_EQ(back.AccountID(), 12);
    EXPECT_EQ(back.SubAcctID(), 3);
    EXPECT_EQ(back.Period().Value(), Period);
    EXPECT_EQ(back.TransNum(), 5);
    EXPECT_EQ(back.GetToPeriod().Value(), ToPeriod);
    EXPECT_EQ(back.GetToTransNum(), 7);
}

TEST(FinancialSignalsTest, TransactionEditedStreamsDateActionAndGstNumberBeforeTheTransaction)
{
    TSignal_TransactionEdited edit = SampleEdit();
    const QByteArray bytes = Streamed(edit);
    // The action takes a single byte, 03 for saDelete, so the items after it are not aligned: the
    // number -2 starts at offset 9 and the account at offset 11.
    EXPECT_EQ(bytes.toHex(),
              QByteArray(EditDateHex) + "03" + "feff" + "0c00" + "0300" + PeriodHex + "0500");

    TSignal_TransactionEdited back;
    ASSERT_TRUE(back.ReadFrom(*Reading(bytes)));
    EXPECT_EQ(back.Date().Value(), EditDate);
    EXPECT_EQ(back.Action(), saDelete);
    EXPECT_EQ(back.GSTTransNum(), -2);
    EXPECT_EQ(back.AccountID(), 12);
    EXPECT_EQ(back.TransNum(), 5);
}

TEST(FinancialSignalsTest, ReadingStopsAtTheFirstMissingItemKeepingWhatWasRead)
{
    TSignal_TransactionEdited edit = SampleEdit();
    const QByteArray bytes = Streamed(edit);
    TSignal_TransactionEdited back;
    // Date, action, GST number and account arrive; the sub-account is cut short.
    EXPECT_FALSE(back.ReadFrom(*Reading(bytes.left(8 + 1 + 2 + 2 + 1))));
    // Of the 14 bytes read whole, the items up to the account keep their values. The 15th byte is
    // half of the sub-account, so reading fails there and the transaction number stays at the 0 of
    // a new object.
    EXPECT_EQ(back.Action(), saDelete);
    EXPECT_EQ(back.AccountID(), 12);
    EXPECT_EQ(back.TransNum(), 0);
}

TEST(FinancialSignalsTest, CellCoordinatesStreamAndTellWhatTheyCover)
{
    // The constructor takes row, column and action, and the stream keeps that order. ToPeriod
    // serves as the amount merely because its byte image is already at hand.
    TSignal_CellCoordinates cell(4, 9, saEdit);
    cell.SetCatID(-1);
    cell.SetAccID(0x01020304);
    cell.SetPeriod(Period);
    cell.SetAmount(ToPeriod);
    EXPECT_EQ(Streamed(cell).toHex(), QByteArray("0400") + "0900" + "02" + "ffffffff" + "04030201" +
                                          PeriodHex + ToPeriodHex);

    // 32767, the largest int16_t, stands for no particular row or column. So (4, 32767) covers row
    // 4 alone, (32767, 5) covers column 5, and with both at 32767 none of the three tests holds.
    struct TCase
    {
        int16_t Row, Col;
        bool OneCell, OneRow, OneColumn;
    };
    const TCase cases[] = {
        {4, 9, true, false, false},
        {4, 32767, false, true, false},
        {32767, 5, false, false, true},
        {32767, 32767, false, false, false},
    };
    for (const TCase& c : cases) {
        const TSignal_CellCoordinates coordinates(c.Row, c.Col, saNone);
        EXPECT_EQ(coordinates.OneCell(), c.OneCell) << c.Row << "," << c.Col;
        EXPECT_EQ(coordinates.OneRow(), c.OneRow) << c.Row << "," << c.Col;
        EXPECT_EQ(coordinates.OneColumn(), c.OneColumn) << c.Row << "," << c.Col;
    }
}

TEST(FinancialSignalsTest, CategoryBudgetAndTradingRoundTripTradingWithoutItsDisplayName)
{
    TSignal_CategoryBudget budget;
    budget.SetCategoryTotal(1.5);
    budget.SetBudgetTotal(-2.25);
    budget.SetSubcategoryTotal(3);
    budget.SetCategoryName(QStringLiteral("Wool sales"));
    budget.SetSubCategoryName(QStringLiteral("Crutchings ü"));
    budget.SetPeriod(Period);
    budget.SetGST_CatTotal(gieInc);
    budget.SetBudgetGSTMode(gieEx);
    const QByteArray budgetBytes = Streamed(budget);
    // A text is streamed as a four-byte length followed by two bytes per UTF-16 unit. "Wool sales"
    // takes 4 + 20 bytes and "Crutchings ü" 4 + 24, the ü being one unit. With three doubles, the
    // period and two one-byte modes the total is 86.
    EXPECT_EQ(budgetBytes.size(), 3 * 8 + (4 + 2 * 10) + (4 + 2 * 12) + 8 + 1 + 1);
    TSignal_CategoryBudget budgetBack;
    ASSERT_TRUE(budgetBack.ReadFrom(*Reading(budgetBytes)));
    EXPECT_EQ(budgetBack.BudgetTotal(), -2.25);
    EXPECT_EQ(budgetBack.SubCategoryName(), QStringLiteral("Crutchings ü"));
    EXPECT_EQ(budgetBack.Period().Value(), Period);
    EXPECT_EQ(budgetBack.GST_CatTotal(), gieInc);
    EXPECT_EQ(budgetBack.BudgetGSTMode(), gieEx);

    TSignal_Trading trading;
    trading.SetDisplayName(QStringLiteral("Smith & Co"));
    trading.SetStmtDateAsString(QStringLiteral("31/05/2010"));
    trading.SetPurchases(10);
    trading.SetPayments(4);
    trading.SetBalance(6);
    TSignal_Trading tradingBack;
    ASSERT_TRUE(tradingBack.ReadFrom(*Reading(Streamed(trading))));
    // The name was set before streaming, so an empty one here shows that it is left out of the
    // stream. The items after it still arrive in step, as the date text and balance confirm.
    EXPECT_TRUE(tradingBack.DisplayName().isEmpty());
    EXPECT_EQ(tradingBack.StmtDateAsString(), QStringLiteral("31/05/2010"));
    EXPECT_EQ(tradingBack.Balance(), 6);
}

TEST(FinancialSignalsTest, RegisteredObjectsAreRebuiltByClassNameOnTheWire)
{
    RegisterFinancialSignalTransmissions();
    // The payment class stays out of the registry, so it can be streamed directly but not rebuilt
    // from its class name.
    EXPECT_FALSE(IsTransmissionClassRegistered(QStringLiteral("TSignal_Payment")));
    TSignal_TransactionEdited edit = SampleEdit();
    TMemStreamEndPoint ep;
    WriteTransmittedObject(&edit, ep);
    ep.ResetReader();
    // The reader learns the type from the name written in front of the object. The cast then
    // checks that the right class was built, and gives null for a different one.
    const auto back =
        std::dynamic_pointer_cast<TSignal_TransactionEdited>(ReadTransmittedObject(ep));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Date().Value(), EditDate);
    EXPECT_EQ(back->GSTTransNum(), -2);
}

TEST(FinancialSignalsTest, PaymentRecordHasTheRelayLayout)
{
    TMsgRec_Payment rec;
    // The key field holds a length byte and seven characters, so "rPYMLONGER" is cut to "rPYMLON"
    // and the length byte says 07.
    SamplePayment().GetRemoteMsgRec(QStringLiteral("rPYMLONGER"), rec);
    const QByteArray bytes = MsgRecToBytes(rec);
    // The runs of zeros are the gaps and unused fields of the record. They belong to the layout
    // and bring it to 48 bytes, with both periods starting at multiples of eight.
    EXPECT_EQ(bytes.toHex(), QByteArray("077250594d4c4f4e") + "0c00" + "0300" + "00000000" +
                                 PeriodHex + "0500" + "000000000000" + ToPeriodHex + "0700" +
                                 "0000" + "00000000");

    TMsgRec_Payment readBack;
    ASSERT_TRUE(MsgRecFromBytes(bytes, readBack));
    EXPECT_EQ(MsgRecKey(readBack), QStringLiteral("rPYMLON"));
    TSignal_Payment loaded;
    loaded.LoadFromRemote(readBack);
    EXPECT_EQ(loaded.AccountID(), 12);
    EXPECT_EQ(loaded.Period().Value(), Period);
    EXPECT_EQ(loaded.GetToPeriod().Value(), ToPeriod);
    EXPECT_EQ(loaded.GetToTransNum(), 7);
    // One byte fewer than the 48 of the whole record is refused.
    EXPECT_FALSE(MsgRecFromBytes(bytes.left(47), readBack));
}

TEST(FinancialSignalsTest, EditSetKeepsEditsOfOneTransactionInActionOrder)
{
    TTransactionEditedSignalObjectSet set(true);
    const auto edit = [](int16_t account, int16_t trans, TSignalAction action) {
        auto object = std::make_unique<TSignal_TransactionEdited>();
        object->SetAccountID(account);
        object->SetTransNum(trans);
        object->SetAction(action);
        return object.release();
    };
    // The delete goes in ahead of the edit on purpose, to show that the set sorts by itself: by
    // account first, then by action within one transaction.
    EXPECT_TRUE(set.Add(edit(20, 1, saDelete)));
    EXPECT_TRUE(set.Add(edit(20, 1, saEdit)));
    EXPECT_TRUE(set.Add(edit(3, 9, saInsert)));
    // Account, transaction and action all match an edit already held, so it is refused and the
    // count stays at 3.
    EXPECT_FALSE(set.Add(edit(20, 1, saEdit)));
    ASSERT_EQ(set.GetCount(), 3);
    EXPECT_EQ(set.GetTransactionEditedSignalObject(0)->AccountID(), 3);
    EXPECT_EQ(set.GetTransactionEditedSignalObject(1)->Action(), saEdit);
    EXPECT_EQ(set.GetTransactionEditedSignalObject(2)->Action(), saDelete);
    set.Clear();
    EXPECT_EQ(set.GetCount(), 0);
}

} // namespace
