/*
 * Runs the GST service through its life on a ledger: enabling it, changing its settings,
 * disabling, closing and reopening its control account. Most checks read the tables directly
 * through the fixture's helpers, so they see what was stored and not what the service remembers.
 * Snapshots of whole tables taken before a refused or failed operation prove that nothing was left
 * half done. Later tests cover the pick list, the user's inclusive option and the counted sharing
 * of the service and of its rate table, where acquires and releases must balance.
 */
#include "accounting/PGSTP.h"

#include "accounting/tests/AccountingTestSupport.h"
#include "core/base/PExceptX.h"
#include "core/options/QvOptionsIntf.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "datasets/tests/DatasetsTestSupport.h"
#include "platform/ioc/ServiceLocator.h"

namespace {

class GSTSettings : public LedgerTest
{
protected:
    std::unique_ptr<TGST> NewGST(uint16_t aCountry = 61)
    {
        return std::make_unique<TGST>(fDb.get(), aCountry, QStringLiteral("Australia"));
    }

    // An Australian dataset with GST enabled over accounts coded 1 to 12.
    std::unique_ptr<TGST> EnabledGST()
    {
        fBank = AddAccount(1, atBank, "Bank");
        fCustomer = AddAccount(2, atCreditSale, "Customers");
        fAsset = AddAccount(3, atAsset, "Tractor");
        // Code 12 leaves a gap after 3, which shows that the control account takes the highest
        // code plus one, 13, and not the first free one.
        AddAccount(12, atLoan, "Loan");
        auto gst = NewGST();
        // No confirmation callback is set here, and enabling goes ahead without one.
        gst->SetEnabled(true);
        return gst;
    }

    // The periods of a set of books started in July 2024.
    std::unique_ptr<TPeriodBase_D> StartedPeriods()
    {
        auto periods =
            TPeriodBase_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, fDb.get());
        periods->TableOpen();
        periods->DB_Table().Insert();
        // The date is set after Insert and before WriteStartPeriod, so the start period is written
        // with 1 July 2024.
        periods->SetSystemStart(Day(2024, 7, 1));
        periods->WriteStartPeriod();
        return periods;
    }

    int fBank = 0;
    int fCustomer = 0;
    int fAsset = 0;
};

TEST_P(GSTSettings, EnablingCreatesTheControlAccountRatesAndTracking)
{
    auto gst = EnabledGST();
    ASSERT_TRUE(gst->Enabled());
    EXPECT_FALSE(gst->Active());
    const int id = gst->GSTAccountID();
    EXPECT_EQ(gst->GSTAccountName(), "GST Control");
    EXPECT_EQ(FieldOf("Accounts", "Account ID", id, "Account Code"), 13);
    EXPECT_EQ(FieldOf("Accounts", "Account ID", id, "Account Type"), atGSTControl);
    EXPECT_EQ(FieldOf("Accounts", "Account ID", id, "GST Type"), gtControl);
    EXPECT_EQ(FieldOf("Accounts", "Account ID", id, "Account Interval"), 1);
    EXPECT_EQ(Rows("GSTRate").size(), 9);
    EXPECT_EQ(FieldOf("Accounts", "Account ID", fBank, "GST Type"), gtTracked);
    EXPECT_EQ(FieldOf("Accounts", "Account ID", fCustomer, "GST Type"), gtTracked);
    EXPECT_EQ(FieldOf("Accounts", "Account ID", fAsset, "GST Type"), gtUntracked);
    EXPECT_EQ(gst->DefaultRateID(), 1);

    // The result tells whether anything changed: enabling has already tracked the bank account, so
    // tracking it again gives false and untracking it gives true.
    EXPECT_FALSE(gst->SetTracking(int16_t(fBank), true));
    EXPECT_TRUE(gst->SetTracking(int16_t(fBank), false));
    EXPECT_EQ(FieldOf("Accounts", "Account ID", fBank, "GST Type"), gtUntracked);

    // A new service finds the same set-up.
    auto again = NewGST();
    EXPECT_TRUE(again->Enabled());
    EXPECT_EQ(again->GSTAccountID(), id);
}

TEST_P(GSTSettings, ConfirmationRefusedChangesNothing)
{
    AddAccount(1, atBank, "Bank");
    const QStringList before = Rows("Accounts");
    auto gst = NewGST();
    QString asked;
    // The callback records the country name that the service was built with and answers no. The
    // refusal must come before the control account or a rate is written, because both tables are
    // compared afterwards.
    gst->SetOnConfirmCreateGSTRates([&asked](const QString& country) {
        asked = country;
        return false;
    });
    gst->SetEnabled(true);
    EXPECT_EQ(asked, "Australia");
    EXPECT_FALSE(gst->Enabled());
    EXPECT_EQ(Rows("Accounts"), before);
    EXPECT_TRUE(Rows("GSTRate").isEmpty());
}

TEST_P(GSTSettings, DisablingDeletesTheControlAccountAndUntracksTheRest)
{
    auto gst = EnabledGST();
    // Added after enabling, so this second control-type account is not the one in use. Its
    // closed-control mark must survive the untracking of the other accounts.
    const int closedControl = AddAccount(20, atGSTControl, "Old GST", gtClosedControl);
    const int id = gst->GSTAccountID();
    gst->SetEnabled(false);
    EXPECT_FALSE(gst->Enabled());
    // FieldOf gives -1 when no row matches, so this says that the account row is gone.
    EXPECT_EQ(FieldOf("Accounts", "Account ID", id, "Account Code"), -1);
    EXPECT_EQ(FieldOf("Accounts", "Account ID", fBank, "GST Type"), gtUntracked);
    EXPECT_EQ(FieldOf("Accounts", "Account ID", closedControl, "GST Type"), gtClosedControl);
}

TEST_P(GSTSettings, AFailedAccountDeleteLeavesGSTEnabledAndEveryRowUnchanged)
{
    auto gst = EnabledGST();
    const int id = gst->GSTAccountID();
    // The control account gets a period row so that the callback below has something to delete.
    // With Accper empty, a missing rollback would go unnoticed.
    AddPeriod(id, 0, QDate(2024, 7, 1));
    gst->RefreshGSTAccount();
    ASSERT_TRUE(gst->Enabled());
    const QStringList accounts = Rows("Accounts");
    const QStringList periods = Rows("Accper");
    // Both failing results run against the same snapshots, so the second pass also relies on the
    // first having restored every row.
    for (TAccountDeleteResult result : {adrFailed, adrExcludeFailed}) {
        gst->SetAccountDelete([result](TDbDatabase& db, int16_t aID) {
            // What the delete did before it failed is rolled back with the rest.
            TDbQuery q(&db);
            q.SetSQL("DELETE FROM \"Accper\" WHERE \"Account ID\" = :id");
            q.ParamByName("id").Value = int(aID);
            q.ExecSQL();
            return result;
        });
        gst->SetEnabled(false);
        EXPECT_TRUE(gst->Enabled());
        EXPECT_EQ(gst->GSTAccountID(), id);
        EXPECT_EQ(Rows("Accounts"), accounts);
        EXPECT_EQ(Rows("Accper"), periods);
    }
}

TEST_P(GSTSettings, DisablingWithTransactionsDoesNothing)
{
    auto gst = EnabledGST();
    TDbTable t(fDb.get());
    t.SetTableName("Transact");
    t.Open();
    t.Append();
    // One transaction on the control account is enough to stop GST from being disabled. The call
    // raises no error: the service stays enabled and the account rows stay as they were.
    t.FieldByName("Account ID").SetAsInteger(gst->GSTAccountID());
    t.FieldByName("SubAccount ID").SetAsInteger(0);
    t.FieldByName("Period").SetAsDateTime(QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
    t.FieldByName("Trans Num").SetAsInteger(1);
    t.FieldByName("Date").SetAsDateTime(QDateTime(QDate(2024, 7, 3), QTime(0, 0)));
    t.FieldByName("Type").SetAsInteger(1);
    t.Post();
    const QStringList accounts = Rows("Accounts");
    gst->SetEnabled(false);
    EXPECT_TRUE(gst->Enabled());
    EXPECT_EQ(Rows("Accounts"), accounts);
}

TEST_P(GSTSettings, AccountingMethodSitsOnTheCurrentPeriod)
{
    auto gst = EnabledGST();
    gst->SetGSTAccountInterval(2);
    EXPECT_EQ(gst->GSTAccountInterval(), 2);
    const QStringList accounts = Rows("Accounts");
    // An interval of 5 is refused by an exception, and the snapshot shows that the refusal comes
    // before any account row is written.
    EXPECT_THROW(gst->SetGSTAccountInterval(5), EAccountGroupInvalid);
    EXPECT_EQ(Rows("Accounts"), accounts);

    // The accounting method sits on the account's current period.
    AddPeriod(gst->GSTAccountID(), 0, QDate(2024, 6, 1));
    AddPeriod(gst->GSTAccountID(), 0, QDate(2024, 7, 1));
    EXPECT_EQ(gst->GSTAccountingMethod(), gtbNone);
    gst->SetGSTAccountingMethod(gtbCash);
    EXPECT_EQ(gst->GSTAccountingMethod(), gtbCash);
    TDbQuery q(fDb.get());
    // There are two period rows, June and July. A count of one shows that setting the cash method
    // wrote to a single period and did not spread over the account's history.
    q.SetSQL("SELECT COUNT(*) FROM \"Accper\" WHERE \"AccountingMethod\" = 1");
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
}

TEST_P(GSTSettings, RateLookupsAndTexts)
{
    auto gst = EnabledGST();
    // ID 0 and an ID with no row are told apart: 0 gives a dash, while 2, which the Australian
    // rates lack, gives question marks.
    EXPECT_EQ(gst->GSTRateCodeForID(0), "-");
    EXPECT_EQ(gst->GSTRateCodeForID(2), "?");
    EXPECT_EQ(gst->GSTRateCodeForID(31), "A");
    EXPECT_EQ(gst->GSTRateDescForID(99), "Not applicable");
    EXPECT_EQ(gst->GSTRateDescForID(2), "???");
    EXPECT_EQ(gst->GSTRateDescForID(4), "GST Free");
    EXPECT_EQ(gst->GSTRateTypeForID(11), grtExpense);
    EXPECT_EQ(gst->GSTRateTypeForID(2), grtNone);
    // The tax inside an inclusive amount at 10 percent is 10/110, or 1/11, so the text is a plain
    // division. The last argument names the box to put into the sentence, and an empty one leaves
    // it out.
    EXPECT_EQ(gst->GetRateDivisorDesc(1, Day(2020, 1, 1), QString()), "Divide by 11");
    EXPECT_EQ(gst->GetRateDivisorDesc(1, Day(2020, 1, 1), "G1"), "Divide G1 by 11");

    auto nz = std::make_unique<TGST>(fDb.get(), 64, "New Zealand");
    nz->GSTRate_D().CreateDefaultRates(64);
    // The two dates lie on either side of a rate change. At 12.5 percent the fraction is
    // 12.5/112.5 = 1/9, but at 15 percent it is 15/115 = 3/23, which needs a multiplication first.
    EXPECT_EQ(nz->GetRateDivisorDesc(3, Day(2010, 9, 30), QString()), "Divide by 9");
    EXPECT_EQ(nz->GetRateDivisorDesc(3, Day(2010, 10, 1), QString()),
              "Multiply by 3 then divide by 23");
    EXPECT_EQ(nz->GetRateDivisorDesc(3, Day(2010, 10, 1), "Box 5"),
              "Multiply Box 5 by 3 then divide by 23");
}

TEST_P(GSTSettings, DefaultRateReachesTheSubCategories)
{
    auto gst = EnabledGST();
    const auto category = [this](int aCode) {
        TDbTable t(fDb.get());
        t.SetTableName("Category");
        t.Open();
        t.Append();
        t.FieldByName("Category Code").SetAsInteger(aCode);
        t.Post();
        return t.FieldByName("Category ID").AsInteger();
    };
    // The rate is passed as a variant so that a null one can be stored, which is a different case
    // from an invalid rate ID.
    const auto sub = [this](int aParent, int aCode, const QVariant& aRate, double aClaimable) {
        TDbTable t(fDb.get());
        t.SetTableName("CategSub");
        t.Open();
        t.Append();
        t.FieldByName("SubCategory Parent").SetAsInteger(aParent);
        t.FieldByName("SubCategory Code").SetAsInteger(aCode);
        t.FieldByName("GST Rate ID").SetValue(aRate);
        t.FieldByName("GST Claimable").SetAsFloat(aClaimable);
        t.Post();
        return t.FieldByName("SubCategory ID").AsInteger();
    };
    const int fuel = category(5);
    const int transfer = category(1000);
    const int other = sub(fuel, 1, 4, 50);        // another valid rate: untouched
    const int none = sub(fuel, 2, QVariant(), 0); // no rate: the default, all claimable
    const int wrong = sub(fuel, 3, 2, 250);       // an invalid rate, claimable capped
    const int moved = sub(transfer, 1, 1, 100);   // transfer category: not applicable
    // No category has the ID fuel + 100, so this row has no parent to judge it by. It gets a
    // warning and keeps its null rate and its 30 percent.
    const int orphan = sub(fuel + 100, 1, QVariant(), 30);

    // The capture must exist before the default changes, as the warning is logged during that
    // call.
    TLogCapture log;
    gst->SetDefaultRateID(5);
    EXPECT_EQ(gst->DefaultRateID(), 5);
    EXPECT_EQ(
        log.Lines(plWarn),
        QStringList({QStringLiteral("Sub-category %1 has no category %2; its GST rate is left "
                                    "as it is")
                         .arg(orphan)
                         .arg(fuel + 100)}));
    // A negative Rate marks the case whose rate is not compared: both sides of the check become 0
    // and just the claimable share is tested.
    struct TCase
    {
        int ID;
        int Rate;
        int Claimable;
    };
    for (const TCase& c :
         {TCase{other, 4, 50}, {none, 5, 100}, {wrong, 5, 100}, {moved, 99, 0}, {orphan, -1, 30}}) {
        const int rate = FieldOf("CategSub", "SubCategory ID", c.ID, "GST Rate ID");
        EXPECT_EQ(c.Rate < 0 ? 0 : rate, c.Rate < 0 ? 0 : c.Rate) << c.ID;
        EXPECT_EQ(FieldOf("CategSub", "SubCategory ID", c.ID, "GST Claimable"), c.Claimable)
            << c.ID;
    }
}

TEST_P(GSTSettings, BasesOnOfferFollowTheTrackedAccounts)
{
    auto gst = EnabledGST();
    // Both bases rest on the tracked customer account: they are still on offer here and go once
    // that account is untracked below.
    EXPECT_TRUE(gst->AccrualBasisAvailable());
    EXPECT_TRUE(gst->HybridBasisAvailable());
    // The tracked aged customer account has an open sub-account: no cash basis.
    TDbTable t(fDb.get());
    t.SetTableName("Accsub");
    t.Open();
    t.Append();
    t.FieldByName("Account ID").SetAsInteger(fCustomer);
    t.FieldByName("SubAccount ID").SetAsInteger(1);
    t.FieldByName("SubAccount Code").SetAsInteger(1);
    t.Post();
    // The sub-account row alone does not rule out the cash basis; it takes a period row for that
    // sub-account, added next, to make it count as open.
    EXPECT_TRUE(gst->CashBasisAvailable());
    AddPeriod(fCustomer, 1, QDate(2024, 7, 1));
    EXPECT_FALSE(gst->CashBasisAvailable());
    gst->SetTracking(int16_t(fCustomer), false);
    EXPECT_TRUE(gst->CashBasisAvailable());
    EXPECT_FALSE(gst->AccrualBasisAvailable());
    EXPECT_FALSE(gst->HybridBasisAvailable());

    TNewSignalClient listener;
    int changes = 0;
    listener.RegisterKey("v4GOC");
    listener.SetOnSignalChange([&changes](TNewSignalClient*, const QString&, const QString&,
                                          int32_t, const TObjectPtr&) { ++changes; });
    // The option is already true, so setting it again announces nothing. Listeners hear of a real
    // change and not of every call.
    gst->SetAmountInclusive(true);
    EXPECT_EQ(changes, 0);
    gst->SetAmountInclusive(false);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(gst->AmountInclusive());
}

TEST_P(GSTSettings, TheSharedServiceLivesWhileItHasUsers)
{
    // Users are counted. The calls up to the last release take the count through 1, 2, 1, 2, 1 and
    // 0, and the extra release must leave it at 0, or the next acquire would start from a wrong
    // count.
    TGST* first = AcquireGST(fDb.get(), 61, "Australia");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AcquireGST(fDb.get(), 61, "Australia"), first);
    ReleaseGST();
    EXPECT_EQ(AcquireGST(fDb.get(), 61, "Australia"), first);
    ReleaseGST();
    ReleaseGST();
    ReleaseGST(); // one release too many changes nothing
    // The new pointer is not compared with the old one, since a new object may be given the same
    // address.
    TGST* second = AcquireGST(fDb.get(), 61, "Australia");
    ASSERT_NE(second, nullptr);
    ReleaseGST();
}

TEST_P(GSTSettings, AClosedControlAccountIsActiveButNoLongerEnabled)
{
    auto gst = EnabledGST();
    auto periods = StartedPeriods();
    periods->WriteAccountStart(gst->GSTAccountID(), Day(2024, 7, 1), 0, 0, 1);
    // The start row was written through the period object, so the service re-reads its account
    // before it is asked. The same holds after the close below.
    gst->RefreshGSTAccount();
    EXPECT_TRUE(gst->Enabled());
    EXPECT_TRUE(gst->Active());
    ASSERT_TRUE(periods->CloseAccount(gst->GSTAccountID(), true));
    gst->RefreshGSTAccount();
    EXPECT_FALSE(gst->Enabled()) << "closed on its start row, whatever its latest period says";
    // Active and Enabled differ in two ways: a control account without periods is enabled but not
    // active, as the first test shows, and a closed one is active but not enabled.
    EXPECT_TRUE(gst->Active());
    // Enabling while a closed control account exists opens that account again, which the period
    // object confirms below.
    gst->SetEnabled(true);
    EXPECT_TRUE(gst->Enabled()) << "reopened";
    RegisterStoredRoutineBodies();
    EXPECT_FALSE(periods->IsClosed(gst->GSTAccountID(), 0));
    // The account starts on 1 July 2024: a date before that is past, while the start day itself is
    // not.
    EXPECT_TRUE(gst->IsPastUnclearedPeriod(Day(2024, 6, 1)));
    EXPECT_FALSE(gst->IsPastUnclearedPeriod(Day(2024, 7, 1)));
}

TEST_P(GSTSettings, ANewIntervalReachesTheControlAccountsNextPeriod)
{
    auto gst = EnabledGST();
    auto periods = StartedPeriods();
    const auto id = int16_t(gst->GSTAccountID());
    periods->WriteAccountStart(id, Day(2024, 7, 1), 0, 0, 1);
    // The transaction is dated 3 July and marked as cleared in the July period. It is the one row
    // in Transact, so no row has a null Period Cleared before the interval changes.
    fDb->Execute("INSERT INTO \"Transact\" (\"Account ID\", \"SubAccount ID\", \"Period\", "
                 "\"Trans Num\", \"Date\", \"Type\", \"Amount\", \"Period Cleared\") VALUES "
                 "(?, 0, ?, 1, ?, 1, 10, ?)",
                 {id, Day(2024, 7, 1).ToDateTime(), Day(2024, 7, 3).ToDateTime(),
                  Day(2024, 7, 1).ToDateTime()});
    gst->SetGSTAccountInterval(2);
    EXPECT_EQ(gst->GSTAccountInterval(), 2);
    // Two months from the start on 1 July gives 1 September. The period in progress is stretched
    // too, not just the ones that follow.
    EXPECT_EQ(periods->NextPeriod(id), Day(2024, 9, 1));
    TDbQuery q(fDb.get());
    q.SetSQL("SELECT COUNT(*) FROM \"Transact\" WHERE \"Period Cleared\" IS NULL");
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 1) << "cleared again from the current period on";
}

TEST_P(GSTSettings, RatePickList)
{
    auto gst = EnabledGST();
    TGSTRateCombo combo;
    // With nine Australian rates, leaving out 99 and adding the heading row gives nine rows again.
    // The heading has an empty rate ID, so row 1 is the first real rate.
    ASSERT_TRUE(gst->FillCombo(combo, grtBoth, naoNone, true, Day(2024, 7, 1)));
    ASSERT_FALSE(combo.Rows.isEmpty());
    EXPECT_EQ(combo.Rows[0].RateID, QString());
    EXPECT_EQ(combo.Rows[0].Percentage, " % ");
    EXPECT_EQ(combo.Rows.size(), 9) << "the heading and the rates but the not-applicable one";
    EXPECT_EQ(combo.Rows[1].RateID, "1");
    EXPECT_EQ(combo.Rows[1].Percentage, "10.0");
    EXPECT_EQ(combo.Value, gst->DefaultRateID());
    EXPECT_EQ(combo.DropDownRows, 9);
    for (const TGSTRateComboRow& row : combo.Rows)
        EXPECT_NE(row.RateID, "99");

    // The same combo is filled again and its rows are replaced, not added to. It is nine by
    // another sum this time: no heading, but 99 is among the rates.
    gst->FillCombo(combo, grtBoth, naoLong, false, Day(2024, 7, 1));
    EXPECT_EQ(combo.Rows.size(), 9);
    const auto notApplicable =
        std::find_if(combo.Rows.begin(), combo.Rows.end(),
                     [](const TGSTRateComboRow& aRow) { return aRow.RateID == "99"; });
    ASSERT_NE(notApplicable, combo.Rows.end());
    EXPECT_EQ(notApplicable->Percentage, "0");

    auto nz = NewGST(64);
    nz->FillCombo(combo, grtBoth, naoLong, false, Day(2024, 7, 1));
    for (const TGSTRateComboRow& row : combo.Rows)
        EXPECT_NE(row.RateID, "99") << "only Australia lists it";
}

// Keeps the user's options in memory.
class TMemoryOptions : public IQvOptions
{
public:
    // Keyed by section and name joined with a slash. Just the two boolean calls below use it; the
    // other overrides do nothing or answer false.
    QMap<QString, bool> Booleans;
    void LoadAll(IQvOptionsObject&, const QString&) override {}
    void SaveAll(IQvOptionsObject&, const QString&) override {}
    void LoadSingle(const QString&, TOptionType, const QString&, QVariant&, const TTypeInfo&,
                    const QString&) override
    {}
    void SaveSingle(const QString&, TOptionType, const QString&, const TTypeInfo&,
                    const QVariant&) override
    {}
    bool RemoveSection(const QString&, TOptionType) override { return false; }
    bool SectionExists(const QString&, TOptionType) override { return false; }
    bool ValueExists(const QString&, const QString&, TOptionType) override { return false; }
    // A value never saved falls back to the caller's default text, which counts as true when it is
    // exactly "True". The check on the type runs inside each load, so a read from another kind of
    // store fails the test that caused it.
    void LoadSingleBoolean(const QString& aSection, TOptionType aType, const QString& aName,
                           bool& aValue, const QString& aDefault) override
    {
        EXPECT_EQ(aType, TOptionType::otUserRoamingDataSpecific);
        aValue = Booleans.value(aSection + "/" + aName, aDefault == "True");
    }
    void LoadSingleInteger(const QString&, TOptionType, const QString&, int&,
                           const QString&) override
    {}
    void LoadSingleString(const QString&, TOptionType, const QString&, QString&,
                          const QString&) override
    {}
    void SaveSingleBoolean(const QString& aSection, TOptionType, const QString& aName,
                           bool aValue) override
    {
        Booleans[aSection + "/" + aName] = aValue;
    }
    void SaveSingleInteger(const QString&, TOptionType, const QString&, int) override {}
    void SaveSingleString(const QString&, TOptionType, const QString&, const QString&) override {}
};

TEST_P(GSTSettings, AmountsInclusiveIsTheUsersOptionAndTheRateTableIsShared)
{
    const auto options = std::make_shared<TMemoryOptions>();
    // The container is emptied, given the memory options and built before a rate table is made, so
    // that the tables below find these options.
    ResetGlobalContainer();
    GlobalContainer().RegisterInstance<IQvOptions>(options);
    GlobalContainer().Build();
    {
        // The inner block matters: the option is written when the table ends, so the map can be
        // checked only after the closing brace.
        TGSTRate_D rates(TReadWrite::rwReadWrite, fDb.get(), 61);
        EXPECT_TRUE(rates.AmountInclusive()) << "inclusive unless the user said otherwise";
        rates.SetAmountInclusive(false);
    }
    // The fallback of true makes this fail if nothing was saved, as well as if the wrong value
    // was.
    EXPECT_EQ(options->Booleans.value("TransactionEntry/GSTInclusive", true), false);

    TGSTRate_D* shared = AcquireGSTRateTable(fDb.get(), 61);
    ASSERT_NE(shared, nullptr);
    EXPECT_FALSE(shared->AmountInclusive());
    EXPECT_EQ(AcquireGSTRateTable(fDb.get(), 61), shared);
    TDbDatabase other;
    // The refused call must not count as a user. If it did, the second release below would not be
    // the last one and the option would not be saved.
    EXPECT_EQ(AcquireGSTRateTable(&other, 61), nullptr) << "never another dataset's table";
    // The change stays in memory at first. One of two users letting go saves nothing; the last
    // release does.
    shared->SetAmountInclusive(true);
    ReleaseGSTRateTable();
    EXPECT_EQ(options->Booleans.value("TransactionEntry/GSTInclusive"), false) << "still in use";
    ReleaseGSTRateTable();
    EXPECT_EQ(options->Booleans.value("TransactionEntry/GSTInclusive"), true);
    ReleaseGSTRateTable();

    // The service works on the shared table while it lives and lets it go with its end.
    auto gst = NewGST();
    // The service already holds the table, so this is a second user, and its release leaves the
    // service as the one holder.
    TGSTRate_D* held = AcquireGSTRateTable(fDb.get(), 61);
    EXPECT_EQ(&gst->GSTRate_D(), held);
    ReleaseGSTRateTable();
    EXPECT_EQ(AcquireGSTRateTable(&other, 61), nullptr) << "still the service's";
    gst.reset();
    TGSTRate_D* afresh = AcquireGSTRateTable(&other, 61);
    EXPECT_NE(afresh, nullptr) << "the service released the table";
    // Released while the other database object still exists, because the table was made on it.
    if (afresh)
        ReleaseGSTRateTable();
    // Takes the memory options out of the global container, so that later tests do not find them.
    ResetGlobalContainer();
}

QV_ON_EACH_ENGINE(GSTSettings);

} // namespace
