/*
 * Tests the check of dissections and the validator of payments applied to them. Most tests store
 * faulty dissections, run the check and compare the whole list of findings, so their order matters
 * as much as their text. ForEachCase hands each case a transaction number, which lets all cases of
 * a table share the same books and be covered by one run. Header builds the opening that the
 * findings share, and each test adds the detail. A run that is not told to stop at errors is
 * expected to return true even when it has findings.
 */
#include "upgrade/checks/Fin.Check.Dissections.h"
#include "upgrade/checks/Fin.Check.OIPaymentValidator.h"
#include "upgrade/checks/Fin.DataSource.Table.Accounts.h"
#include "upgrade/checks/Fin.DataSource.Table.Accsub.h"
#include "upgrade/checks/Fin.DataSource.Table.Category.h"
#include "upgrade/checks/Fin.DataSource.Table.DissGST.h"
#include "upgrade/checks/Fin.DataSource.Table.Dissect.h"
#include "upgrade/checks/Fin.DataSource.Table.TransPayments.h"
#include "upgrade/checks/Fin.DataSource.Table.Transact.h"
#include "upgrade/checks/tests/FinCheckTestSupport.h"

#include <QRegularExpression>

namespace {

// An invoice of a customer account.
constexpr int Invoice = 11;

class CheckDissectionsTest : public TFinCheckTest
{
protected:
    void AddBooks() override { AddFarmBooks(true, false); }

    // Each call builds a check with table sources of its own. A test may execute the same check
    // twice, since the second run starts with an empty list of findings.
    std::unique_ptr<TCheckDissections> Check()
    {
        return std::make_unique<TCheckDissections>(
            std::make_shared<TOIPaymentValidator>(), Table<TAccountsTableForIntegrity>(),
            Table<TAccsubTableForIntegrity>(), Table<TDissectTableForIntegrity>(),
            Table<TCategoryTableForIntegrity>(), Names());
    }

    // The first line of every finding: the dissection.
    QString Header(const QString& aTitle, int aAccount, const QString& aName, int aSub,
                   const QString& aSubName, int aNum, int aCount = 1)
    {
        // The text starts with a line break, as every appended line does, and ends with one
        // because the detail follows directly. The 4 before %6 is the month of April and the
        // number is padded to four digits, so 12 reads 40012.
        return QStringLiteral("\r\nDissection error: %1\r\n    AccountID %2: %3\r\n    "
                              "SubAccountID %4: %5\r\n    Period: Apr 2010  TransNum: 4%6  "
                              "DissCount: %7\r\n")
            .arg(aTitle)
            .arg(aAccount)
            .arg(aName)
            .arg(aSub)
            .arg(aSubName)
            .arg(aNum, 4, 10, QLatin1Char('0'))
            .arg(aCount);
    }
};
QV_ON_EACH_ENGINE(CheckDissectionsTest);

} // namespace

TEST_P(CheckDissectionsTest, QuantityPriceAndAmountAgreeGrossOrNetOfGST)
{
    struct TCase
    {
        double Quantity;
        double Price;
        double Amount;
        double Rate; // no DissGST record for a negative rate
        QString Detail;
    };
    // In the third case 20 less 10% GST is 18.18, or 9.09 for each of 2 units, while the recorded
    // 11 less GST is 10. The fourth and fifth cases pass because 2 times 11 is the gross amount,
    // whatever the rate. A quantity of 0 is not compared, and two negative factors agree with a
    // positive amount.
    const std::vector<TCase> cases = {
        {0, 7, 10, -1, ""},
        {4, 2.5, 10, -1, ""},
        {2, 11, 20, 10, "Net price per unit should be 9.09, but is recorded as 10"},
        {2, 11, 22, 10, ""},
        {2, 11, 22, 15, ""},
        {2, 11, 20, -1, "Net price per unit should be 10, but is recorded as 11"},
        {-2, -11, 22, -1, ""},
    };
    QStringList expected;
    ForEachCase(cases, [&](const TCase& c, int num) {
        AddTransaction(fBank, 0, April, num, 3, c.Amount);
        AddDissection(fBank, 0, April, num, 1, c.Amount, fRevenue,
                      {{"Quantity", c.Quantity}, {"PricePerUnit", c.Price}});
        // A negative rate leaves the dissection without a GST record, so its price is compared as
        // it stands: 20 for 2 units makes 10, not 11.
        if (c.Rate >= 0)
            AddDissGST(fBank, April, num, 1, 1, c.Rate, 100, fBank, 90);
        if (!c.Detail.isEmpty())
            expected << "25:" +
                            Header("Incorrect Price Per Unit", fBank, "Farm Cheque", 0, "", num) +
                            c.Detail;
    });
    const auto check = Check();
    // Counts the calls of the progress callback. The base class would also tell the final
    // position, but this check is expected to stay silent when that is no multiple of 20.
    int told = 0;
    check->SetProgressCallback([&told](IIntegrityCheck&, int, int) { ++told; });
    EXPECT_TRUE(check->Execute(false)) << "errors found do not fail the run";
    EXPECT_EQ(Errors(*check), expected);
    EXPECT_EQ(told, 0) << "the last of 7 positions is no multiple of 20";
}

TEST_P(CheckDissectionsTest, PaymentsAppliedToADissectionStayWithinIt)
{
    struct TCase
    {
        double Amount;
        QList<double> Payments;
        bool Closed;
        QString Code;
        QString Title;
        QString Detail;
    };
    const QString over = "Applied transaction payment is more than the dissection being paid.";
    // Payments are added up before they are compared: 60 and 40.0000005 exceed 100 by less than
    // the tolerance, 60 and 40.01 by more. Negative dissections are compared by size, so -50 is
    // too much for -40 but fits -60. A closed transaction needs a payment on its dissection unless
    // the amount is 0.
    const std::vector<TCase> cases = {
        {100, {60, 40.0000005}, false, "", "", ""},
        {100, {60, 40.01}, false, "98", "Incorrect dissection payment amount", over},
        {-40, {-50}, false, "98", "Incorrect dissection payment amount", over},
        {-60, {-50}, false, "", "", ""},
        {100, {}, false, "", "", ""},
        {0, {}, true, "", "", ""},
        {50,
         {},
         true,
         "99",
         "Incorrect dissection amount",
         "Transaction is marked as closed, but its dissection 1 has no payment applied."},
        {50, {50}, true, "", "", ""},
    };
    QStringList expected;
    // Payments take the numbers from 101 on, counted across all cases, so no two of them share
    // one.
    int paymentNum = 100;
    ForEachCase(cases, [&](const TCase& c, int num) {
        AddTransaction(fCustomers, 0, April, num, Invoice, c.Amount, {{"Closed", c.Closed}});
        AddDissection(fCustomers, 0, April, num, 1, c.Amount, fRevenue);
        for (const double payment : c.Payments)
            AddPayment(fCustomers, April, ++paymentNum, num, 1, payment);
        if (!c.Code.isEmpty())
            expected << c.Code + ":" + Header(c.Title, fCustomers, "Customers", 0, "", num) +
                            c.Detail;
    });
    const auto check = Check();
    check->Execute(false);
    EXPECT_EQ(Errors(*check), expected);
}

TEST_P(CheckDissectionsTest, MissingAccountsLinksTransactionsAndCategories)
{
    AddTransaction(fBank, 0, April, 1, 3, 10);
    // A linked sub-account that does not exist, then one of another account.
    AddDissection(fBank, 0, April, 1, 1, 5, fRevenue,
                  {{"Link Account ID", fBank}, {"Link SubAccount ID", 9}});
    AddDissection(fBank, 0, April, 1, 2, 5, fRevenue,
                  {{"Link Account ID", fBank}, {"Link SubAccount ID", 3}});
    // No transaction: reported by its own step and again by the payments' step.
    AddDissection(fBank, 0, April, 2, 1, 5, fRevenue);
    // A payment on a dissection whose category is gone.
    AddTransaction(fCustomers, 3, April, 1, Invoice, 5);
    AddDissection(fCustomers, 3, April, 1, 1, 5, fRevenue + 50);
    AddPayment(fCustomers, April, 7, 1, 1, 5.0, 3);
    // An account and a sub-account that do not exist.
    AddDissection(77, 8, April, 1, 1, 5, fRevenue);

    const QString link = "Link Account ID in dissection is invalid:\r\nLink Account ID %1: Farm "
                         "Cheque\r\nLink SubAccount ID %2: ";
    const QString missing = "Missing transaction:\r\nAccountID %1: Farm Cheque\r\nPeriod: Apr "
                            "2010\r\nTransNum: 40002";
    const QString header77 = Header("Invalid Account ID", 77, "", 8, "", 1);
    // The findings follow account, transaction number and dissection count, not the order of the
    // steps. The 999 here is a finding of the check itself: the run goes on to account 77 after
    // it, whereas an exception caught by Execute would have ended the run and made it false.
    const QStringList expected = {
        "22:" + Header("Invalid Link SubAccount ID", fBank, "Farm Cheque", 0, "", 1) +
            link.arg(fBank).arg(9),
        "27:" +
            Header("Linked SubAccount ID does not belong to Linked Account", fBank, "Farm Cheque",
                   0, "", 1, 2) +
            QStringLiteral("Dissection is linked to AccountID %1: Farm Cheque and SubAccountID 3: "
                           ".\r\nThis sub account does not belong to that account.")
                .arg(fBank),
        "31:" + Header("Transaction not found", fBank, "Farm Cheque", 0, "", 2) +
            missing.arg(fBank),
        "31:" + Header("Transaction not found", fBank, "Farm Cheque", 0, "", 2) +
            missing.arg(fBank),
        "999:" + Header("Invalid CategoryID", fCustomers, "Customers", 3, "Adams", 1) +
            QStringLiteral("Couldn't find dissection category for given CategoryID: %1")
                .arg(fRevenue + 50),
        "21:" + header77 + "Account ID in dissection is invalid: 77",
        "22:" + Header("Invalid SubAccount ID", 77, "", 8, "", 1) + "SubAccountID is invalid: 8",
        "31:" + Header("Transaction not found", 77, "", 8, "", 1) +
            "Missing transaction:\r\nAccountID 77: \r\nSubAccountID 8: \r\nPeriod: Apr "
            "2010\r\nTransNum: 40001",
        "21:" + header77 + "Account ID in dissection is invalid: 77",
    };
    const auto check = Check();
    EXPECT_TRUE(check->Execute(false));
    EXPECT_EQ(Errors(*check), expected);

    // The same check runs again: the nine findings of the first run must be gone, and the one that
    // stops this run makes the result false.
    EXPECT_FALSE(check->Execute(true)) << "stopped after the first dissection with an error";
    EXPECT_EQ(Codes(*check), QStringList{"22"});
}

TEST_P(CheckDissectionsTest, FindingsAreListedInTheIndexsOrderWhateverOrderTheRowsAreStoredIn)
{
    // Stored last to first: dissections of an account that does not exist, without their
    // transactions (each: the account, the transaction, the account again for its payments).
    for (const int num : {3, 1, 2})
        for (const int count : {2, 1})
            AddDissection(77, 0, April, num, count, 5, fRevenue);
    // Turns a finding into one comparable number, ten times the transaction number plus the
    // dissection count: "TransNum: 40003  DissCount: 2" gives 32. A text that does not match gives
    // 0, which no expected place equals. The two spaces in the pattern are those Header writes.
    const auto where = [](const QString& aError) {
        static const QRegularExpression place(
            QStringLiteral("TransNum: 4(\\d{4})  DissCount: (\\d)"));
        const QRegularExpressionMatch found = place.match(aError);
        return found.captured(1).toInt() * 10 + found.captured(2).toInt();
    };
    const auto check = Check();
    EXPECT_TRUE(check->Execute(false));
    QList<int> places;
    QStringList codes;
    for (const QString& error : Errors(*check)) {
        places << where(error);
        codes << error.section(QLatin1Char(':'), 0, 0);
    }
    // Six dissections with three findings each, sorted by place although 32 was stored first.
    EXPECT_EQ(places,
              QList<int>({11, 11, 11, 12, 12, 12, 21, 21, 21, 22, 22, 22, 31, 31, 31, 32, 32, 32}));
    EXPECT_EQ(codes.mid(0, 3), QStringList({"21", "31", "21"}))
        << "each record's in its steps' order";

    // After a single finding there is nothing left to sort, so a stopping run has to meet the
    // records in the index's order to name 11 and not 32.
    EXPECT_FALSE(check->Execute(true));
    ASSERT_EQ(Codes(*check), QStringList{"21"});
    EXPECT_EQ(where(Errors(*check).value(0)), 11) << "the first dissection of the index";
}

// The short form takes payment, amount and message; the long one adds the dissection's number and
// whether the transaction is closed. A valid payment leaves the message as it was.
TEST(OIPaymentValidator, TheClosedFormAlsoWantsTheDissectionFullyPaid)
{
    TOIPaymentValidator validator;
    QString message = "kept";
    // The signs differ, yet a payment this close to zero is within the tolerance.
    EXPECT_TRUE(validator.IsOpenItemPaymentValid(0.0000009, -100, message));
    EXPECT_TRUE(validator.IsOpenItemPaymentValid(60, 100, 2, false, message));
    EXPECT_EQ(message, "kept");
    EXPECT_FALSE(validator.IsOpenItemPaymentValid(60, 100, 2, true, message));
    EXPECT_EQ(message, "Transaction is marked as closed, but its dissection 2 is not closed.");
    // A payment of 110 on 100 is reported as too large, closed or not; the message about closing
    // is for payments that fall short, such as 60.
    EXPECT_FALSE(validator.IsOpenItemPaymentValid(110, 100, 2, true, message));
    EXPECT_EQ(message, "Applied transaction payment is more than the dissection being paid.");
    // The tolerance holds for the closed form too: 0.0000005 above the amount still counts as
    // fully paid.
    EXPECT_TRUE(validator.IsOpenItemPaymentValid(100.0000005, 100, 2, true, message));
}
