/*
 * Drives a TClient through its edit cycle, in which an entry is appended or found by key, changed
 * through setters, then posted or deleted, and checks both the object and the rows it leaves in
 * the tables. Much of it turns on the link between an entry and its accounts, where a post
 * creates, moves or removes rows in Accsub. Other tests cover name and email rules, the numbering
 * of phone and email rows, locking between two connections, EFT notifications and change signals.
 * The database and the account numbers come from the shared fixture, and values set on a client
 * reach the tables at PostEntry.
 */
#include "accounting/cardfile/tests/CardFileTestSupport.h"
#include "core/log/tests/RecordingMessages.h"
#include "datasets/PRemoteMsgP.h"

namespace {

using TClientTest = TCardFileTest;

TEST_P(TClientTest, SubAccountsAreNumberedOverTheWholeTableAndFollowTheEntry)
{
    TClient client(*fDb);
    client.AppendBlankEntry();
    client.SetName("Baker");
    client.SetAccountID(clOICustomer, fCustomers);
    ASSERT_TRUE(client.PostEntry());
    const uint32_t baker = client.Id();
    // The number exists once the post has written the sub-account, so it is read after PostEntry.
    EXPECT_EQ(client.SubAcctID(clOICustomer), 1);

    client.AppendBlankEntry();
    client.SetName("Carter");
    // Two links on one entry give two sub-accounts. Their numbers go on from Baker's 1 to 2 and 3
    // although they belong to other accounts, so numbering does not restart per account.
    client.SetAccountID(clBBFSupplier, fAgedSuppliers);
    client.SetAccountID(clOISupplier, fSuppliers);
    ASSERT_TRUE(client.PostEntry());
    const uint32_t carter = client.Id();
    const QString sql = "SELECT <Account ID>, <SubAccount ID>, <SubAccount Code>, <Client ID>, "
                        "<Name> FROM <Accsub> ORDER BY <SubAccount ID>";
    // Rows joins the columns of a row with a bar, so the first row reads as account, sub-account
    // 1, code 1, Baker's ID and name.
    EXPECT_EQ(Rows(sql, {}),
              QStringList({QString("%1|1|1|%2|Baker").arg(fCustomers).arg(baker),
                           QString("%1|2|2|%2|Carter").arg(fAgedSuppliers).arg(carter),
                           QString("%1|3|3|%2|Carter").arg(fSuppliers).arg(carter)}));

    // A rename edits the rows in place.
    bool newSubAccount = true;
    // The modified flag is set by hand because PostSupplierEntry is called directly here, without
    // the entry's own post. newSubAccount starts as true so that the false checked below must have
    // been written by the call.
    client.Trading(agOpenItemTrading).SetSupplierModified(true);
    client.Trading(agOpenItemTrading)
        .PostSupplierEntry(int32_t(carter), "Carter Ltd", newSubAccount);
    EXPECT_FALSE(newSubAccount);
    EXPECT_EQ(Rows("SELECT <Name> FROM <Accsub> WHERE <SubAccount ID> = 3", {}),
              QStringList({"Carter Ltd"}));

    // Moving the customer link to another account: the old sub-account goes, a new one comes.
    ASSERT_TRUE(client.FindKey({baker}));
    EXPECT_TRUE(client.ChangeOK(clOICustomer));
    // The replacement gets number 4, one above the highest in use, and does not take over Baker's
    // old number 1.
    client.SetAccountID(clOICustomer, fOtherCustomers);
    ASSERT_TRUE(client.PostEntry());
    EXPECT_EQ(
        Rows("SELECT <Account ID>, <SubAccount ID> FROM <Accsub> WHERE <Client ID> = ?", {baker}),
        QStringList({QString("%1|4").arg(fOtherCustomers)}));

    // Clearing the link removes the sub-account.
    client.SetAccountID(clOICustomer, 0);
    ASSERT_TRUE(client.PostEntry());
    EXPECT_TRUE(Rows("SELECT 1 FROM <Accsub> WHERE <Client ID> = ?", {baker}).isEmpty());
}

TEST_P(TClientTest, LinkChangesAreValidated)
{
    TClient client(*fDb);
    const uint32_t id = AddEntry(client, "Dray");
    client.SetAccountID(clBBFCustomer, fAgedCustomers);
    ASSERT_TRUE(client.PostEntry());
    EXPECT_TRUE(client.ChangeOK(clBBFSupplier)); // no link on that side
    // A transaction on the sub-account is what pins the link. From here on the aged customer link
    // can be neither cleared nor changed, and the entry cannot be deleted.
    AddTransaction(fAgedCustomers, client.SubAcctID(clBBFCustomer));
    ASSERT_TRUE(client.FindKey({id}));

    struct TCase
    {
        TClientLink Link;
        int16_t Account;
        QString Message;
        QString Field;
    };
    // The first two cases put an account of the wrong kind on a link. The third clears a link that
    // has transactions, 0 being the value for no account.
    const TCase cases[] = {
        {clOICustomer, fSuppliers, "Account selected is not a customer account",
         "Customer Account ID"},
        {clOISupplier, fCustomers, "Account selected is not a supplier account",
         "Supplier Account ID"},
        {clBBFCustomer, 0, "Customer has transactions, cannot be changed or deleted",
         "Customer Account ID"},
    };
    for (const TCase& c : cases) {
        try {
            // The check runs in the setter, not at the post, so a bad account is refused before
            // anything is written. Reaching the next line means that no exception came.
            client.SetAccountID(c.Link, c.Account);
            ADD_FAILURE() << qPrintable(c.Message);
        } catch (const EClientError& e) {
            EXPECT_EQ(e.Message(), c.Message);
            EXPECT_EQ(e.Field, c.Field);
            EXPECT_EQ(e.Index, -1);
        }
    }
    // ChangeOK answers false for the same link on which SetAccountID throws. The refused delete
    // must leave the entry and its sub-account in place, hence the two counts of 1.
    EXPECT_FALSE(client.ChangeOK(clBBFCustomer));
    EXPECT_THROW(client.DeleteEntry(), EClientError);
    EXPECT_EQ(Count("Client"), 1);
    EXPECT_EQ(Count("Accsub"), 1);

    // Without the dataset to itself a stored link cannot be removed.
    TClient other(*fDb);
    const uint32_t second = AddEntry(other, "Eyre");
    other.SetAccountID(clOISupplier, fSuppliers);
    ASSERT_TRUE(other.PostEntry());
    // The entry is read back so that the supplier link counts as stored. This sub-account has no
    // transactions, so the refusal below comes from the reorganise setting alone.
    ASSERT_TRUE(other.FindKey({second}));
    fSignal.SetAllowDatabaseReorganise(false);
    try {
        other.SetAccountID(clOISupplier, 0);
        ADD_FAILURE();
    } catch (const EClientError& e) {
        // Just the start of the message is compared, and the whole text is printed if it differs.
        EXPECT_TRUE(e.Message().startsWith("Cannot remove from suppliers"))
            << qPrintable(e.Message());
        EXPECT_EQ(e.Field, "Supplier Account ID");
    }
}

TEST_P(TClientTest, DeletingAnEntryRemovesItsRowsAndSubAccounts)
{
    TClient client(*fDb);
    client.AppendBlankEntry();
    client.SetName("Fenn");
    client.SetComments("Pays late");
    client.SetEFTAccountNo("12345");
    client.AppendBlankPhone();
    client.Phone(0).SetLocation("Work");
    client.AppendBlankAddress("Postal");
    client.SetAccountID(clOICustomer, fCustomers);
    client.SetAccountID(clBBFSupplier, fAgedSuppliers);
    ASSERT_TRUE(client.PostEntry());
    const uint32_t keep = AddEntry(client, "Gale");
    // Entry IDs run on without gaps here: Fenn was posted directly before Gale, so Fenn's ID is
    // one less than Gale's.
    ASSERT_TRUE(client.FindKey({keep - 1}));
    ASSERT_TRUE(client.DeleteEntry());
    // Gale was added with a name alone and owns no rows in these tables, so they must be empty
    // once Fenn is gone. The one row left in Client is Gale's.
    for (const char* table : {"ClientAd", "ClientCo", "ClientPa", "ClientPh", "Accsub"})
        EXPECT_EQ(Count(table), 0) << table;
    EXPECT_EQ(Count("Client"), 1);
    // After a delete the object stands on no entry, which shows as ID 0.
    EXPECT_EQ(client.Id(), 0u);
}

TEST_P(TClientTest, NamesOfSubAccountsFitThirtyFiveCharacters)
{
    TClient client(*fDb);
    // The limit counts the dots and the space between the names. Forty letters become 32 and three
    // dots, which is 35; 20 + 1 + 14 is exactly 35 and stays whole. In the fourth case the given
    // name and its space leave 22 for the surname, two dots reduce that to 20, and the twentieth
    // character is a blank that is dropped, so the result has 34. The given name is kept whole,
    // and a blank one adds no trailing space.
    const struct
    {
        QString Name, Given, Expected;
    } cases[] = {
        {QString(40, u'N'), "", QString(32, u'N') + "..."},
        {QString(35, u'N'), "  ", QString(35, u'N')},
        {QString(20, u'N'), QString(14, u'G'), QString(20, u'N') + " " + QString(14, u'G')},
        {QString(19, u'N') + " " + QString(5, u'N'), QString(12, u'G'),
         QString(19, u'N') + ".. " + QString(12, u'G')},
        {"  Hay  ", " Ann ", "Hay Ann"},
    };
    // One unposted entry serves for all cases, since the joined name is worked out from the values
    // currently set.
    client.AppendBlankEntry();
    for (const auto& c : cases) {
        client.SetName(c.Name);
        client.SetGivenName(c.Given);
        EXPECT_EQ(client.ConcatenatedName(), c.Expected) << qPrintable(c.Name);
        EXPECT_LE(client.ConcatenatedName().size(), 35);
    }
}

TEST_P(TClientTest, InvoicesGoToTheFirstAccountsAddressAndCopiesToTheOthers)
{
    TClient client(*fDb);
    client.AppendBlankEntry();
    const struct
    {
        QString Address;
        bool Accounts;
    } emails[] = {{"not an address", true},
                  {"first@farm.nz", false},
                  {" third@farm.nz ", true},
                  {"fourth@farm.nz", false},
                  {"fifth@farm.nz", true}};
    for (const auto& e : emails) {
        client.AppendBlankEMail();
        client.EMail(client.EMailCount() - 1).SetNumber(e.Address);
        client.EMail(client.EMailCount() - 1).SetAccountsEmail(e.Accounts);
    }
    // The row at index 0 is flagged for accounts but is no address, so it is passed over. The
    // third row is the first usable one, with its blanks trimmed, and the fifth is left for the
    // copies.
    EXPECT_EQ(client.EmailAddress(), "third@farm.nz");
    EXPECT_EQ(client.Email_Cc(), "fifth@farm.nz");
    client.EMail(4).SetAccountsEmail(false);
    EXPECT_EQ(client.Email_Cc(), "");
    // With the flags at indexes 4 and 2 cleared, the flagged rows hold no usable address. The
    // choice then falls back to the first valid address, flagged or not.
    client.EMail(2).SetAccountsEmail(false);
    EXPECT_EQ(client.EmailAddress(), "first@farm.nz");
}

TEST_P(TClientTest, PhonesAreStoredUnderTheirPositionsAndEmptyOnesLeftOut)
{
    TClient client(*fDb);
    client.AppendBlankEntry();
    client.SetName("Irwin");
    // The second phone is wholly empty and is not stored, while the fourth has a location without
    // a number and is. The stored ID is the position counted from 1, so the gap stays and the IDs
    // are 1, 3 and 4.
    const std::pair<QString, QString> phones[] = {
        {"Work", "03 123"}, {"", ""}, {"Mobile", "027 456"}, {"Home", ""}};
    for (const auto& [location, number] : phones) {
        client.AppendBlankPhone();
        client.Phone(client.PhoneCount() - 1).SetLocation(location);
        client.Phone(client.PhoneCount() - 1).SetNumber(number);
    }
    client.AppendBlankAddress("Postal");
    // The town must be set before the second address is appended, because it is copied at that
    // moment.
    client.Address(0).SetPart(TClientAddress::apTown, "Gore");
    client.AppendBlankAddress("");
    ASSERT_TRUE(client.PostEntry());
    EXPECT_EQ(Rows("SELECT <Client Phone Id>, <Client Phone Loc>, <Client Phone Number> FROM "
                   "<ClientPh> WHERE <Client Id> = ? ORDER BY <Client Phone Id>",
                   {client.Id()}),
              QStringList({"1|Work|03 123", "3|Mobile|027 456", "4|Home|"}));
    // The new address takes the town of the last one; both are stored, the empty one included.
    EXPECT_EQ(Rows("SELECT <Client Addr Id>, <Client Addr Location>, <Client Addr Town> FROM "
                   "<ClientAd> WHERE <Client Id> = ? ORDER BY <Client Addr Id>",
                   {client.Id()}),
              QStringList({"1|Postal|Gore", "2||Gore"}));
    ASSERT_TRUE(client.FindKey({client.Id()}));
    EXPECT_EQ(client.PhoneCount(), 3);
    // After a reload the list index and the stored ID differ: index 1 holds the phone with ID 3,
    // as the list closes the gap.
    EXPECT_EQ(client.Phone(1).PhoneID(), 3);
}

TEST_P(TClientTest, APostWithABlankNameWritesNothing)
{
    TClient client(*fDb);
    client.AppendBlankEntry();
    // The link and the phone give the post something to write besides the entry, so the empty
    // tables below show that the name is checked before any of it is stored.
    client.SetAccountID(clOICustomer, fCustomers);
    client.AppendBlankPhone();
    client.Phone(0).SetNumber("03 1");
    try {
        client.PostEntry();
        ADD_FAILURE();
    } catch (const EClientError& e) {
        EXPECT_EQ(e.Message(), "Entry cannot be blank");
        EXPECT_EQ(e.Field, "Client Name");
    }
    for (const char* table : {"Client", "ClientPh", "Accsub"})
        EXPECT_EQ(Count(table), 0) << table;
    // The refused entry stays open with its changes, so that a user can add the name and post
    // again.
    EXPECT_TRUE(client.Modified());
    EXPECT_EQ(client.PhoneCount(), 1);
}

TEST_P(TClientTest, TaxNumbersAreCheckedByTheDatasetsCountry)
{
    // The country picks the check: 61 the ABN check, 64 the GST check, and 44 accepts whatever is
    // given. The ABN weights give 51824753556 a sum of 534, which is 6 times 89; a final 7 adds 19
    // and breaks the rule.
    const struct
    {
        uint16_t Country;
        QString Number;
        QString Error;
    } cases[] = {
        {61, "51824753556", ""},
        {61, "51824753557", "ABN number is not valid"},
        {61, "   ", ""},
        {64, "049091850", ""},
        {64, "049091851", "GST number is not valid"},
        {64, "51824753556", "GST number is not valid"},
        {44, "anything", ""},
    };
    TClient client(*fDb);
    const uint32_t id = AddEntry(client, "Jones");
    for (const auto& c : cases) {
        // Reading the entry again drops what the previous case left behind. The country must be
        // set before the number, since the number is checked as it is set.
        ASSERT_TRUE(client.FindKey({id}));
        client.SetCountryCode(c.Country);
        try {
            client.SetTaxNumber(c.Number);
            EXPECT_TRUE(c.Error.isEmpty()) << qPrintable(c.Number);
            ASSERT_TRUE(client.PostEntry());
            // A blank number passes every check and leaves no ClientPa row. In the third case this
            // also removes the row that the first case stored.
            EXPECT_EQ(Rows("SELECT <Tax Number> FROM <ClientPa> WHERE <Client Id> = ?", {id}),
                      c.Number.trimmed().isEmpty() ? QStringList() : QStringList({c.Number}));
        } catch (const EClientError& e) {
            EXPECT_EQ(e.Message(), c.Error) << qPrintable(c.Number);
            EXPECT_EQ(e.Field, "Tax Number");
            // A refused number leaves the entry unmodified, and so does setting the country code.
            EXPECT_FALSE(client.Modified());
        }
    }
}

TEST_P(TClientTest, AnEntryLockedByAnotherConnectionCannotBeEdited)
{
    // Two connections have to work on the dataset at once, so exclusive use is given up first.
    fDb->SetExclusive(false);
    TClient client(*fDb);
    const uint32_t id = AddEntry(client, "Kemp");
    ASSERT_TRUE(client.FindKey({id}));
    ASSERT_TRUE(client.LockForEdit());

    TRecordingMessagesScope messages;
    auto second = Connect();
    TClient other(*second);
    // The second client reads the entry before the contact changes. Finding Sam in it at the end
    // therefore shows that it read the entry again after getting the lock.
    ASSERT_TRUE(other.FindKey({id}));
    EXPECT_FALSE(other.LockForEdit());

    client.SetContact("Sam");
    ASSERT_TRUE(client.PostEntry());
    EXPECT_TRUE(other.LockForEdit()) << "the post ends the edit and its lock";
    other.Cancel();
    EXPECT_EQ(other.Contact(), "Sam");
}

TEST_P(TClientTest, ARemovedPhoneOrEmailAloneIsSaved)
{
    TClient client(*fDb);
    client.AppendBlankEntry();
    client.SetName("Lowe");
    client.AppendBlankPhone();
    client.Phone(0).SetNumber("03 1");
    client.AppendBlankPhone();
    client.Phone(1).SetNumber("03 2");
    client.AppendBlankEMail();
    client.EMail(0).SetNumber("a@b.nz");
    ASSERT_TRUE(client.PostEntry());
    const uint32_t id = client.Id();

    // The entry is read again so that Modified starts out false and the removal alone has to set
    // it.
    ASSERT_TRUE(client.FindKey({id}));
    client.DeletePhone(0);
    EXPECT_TRUE(client.Modified());
    ASSERT_TRUE(client.PostEntry());
    ASSERT_TRUE(client.FindKey({id}));
    client.DeleteEMail(0);
    EXPECT_TRUE(client.Modified());
    ASSERT_TRUE(client.PostEntry());
    // The remaining phone moves up from ID 2 to 1. The query takes in all ClientPh rows of the
    // entry, so the single result also shows that the email row is gone.
    EXPECT_EQ(Rows("SELECT <Client Phone Id>, <Client Phone Number> FROM <ClientPh> WHERE "
                   "<Client Id> = ?",
                   {id}),
              QStringList({"1|03 2"}));
}

TEST_P(TClientTest, NotificationRowsPointAtTheNotifyingAddressAsWritten)
{
    TRecordingMessagesScope messages;
    TClient client(*fDb);
    client.AppendBlankEntry();
    client.SetName("Moss");
    for (const QString address : {"office@moss.nz", "pay@moss.nz"}) {
        client.AppendBlankEMail();
        client.EMail(client.EMailCount() - 1).SetNumber(address);
    }
    client.EMail(1).SetNotify(eftEMAIL);
    client.SetAccountID(clOISupplier, fSuppliers);
    ASSERT_TRUE(client.PostEntry());
    const uint32_t id = client.Id();
    AddTransaction(fSuppliers, client.SubAcctID(clOISupplier));
    // The notification row is put in directly, so that the posts below have one to correct. Emails
    // share ClientPh with the phones but are numbered from 1000, so 1001 is the address at index
    // 1, the notifying one.
    fDb->Execute(
        CardFileSql(*fDb, "INSERT INTO <EFTNotif> (<Account ID>, <SubAccount ID>, "
                          "<Period>, <Trans Num>, <Client ID>, <ContactType>, "
                          "<ContactID>) VALUES (?, ?, ?, 1, ?, 1, 1001)"),
        {fSuppliers, client.SubAcctID(clOISupplier), QDateTime(QDate(2024, 7, 1), QTime()), id});
    const QString notif = "SELECT <ContactType>, <ContactID> FROM <EFTNotif> WHERE <Client ID> = ?";

    // The notifying address moves to the top: it is now row 1000.
    ASSERT_TRUE(client.FindKey({id}));
    client.MoveEMail(1, 0);
    ASSERT_TRUE(client.PostEntry());
    EXPECT_EQ(Rows(notif, {id}), QStringList({"1|1000"}));

    // A new address takes the notification: it points at the number the new row was written
    // under, not at the 0 it had before.
    ASSERT_TRUE(client.FindKey({id}));
    client.EMail(0).SetNotify(eftNone);
    client.AppendBlankEMail();
    client.EMail(2).SetNumber("eft@moss.nz");
    client.EMail(2).SetNotify(eftEMAIL);
    ASSERT_TRUE(client.PostEntry());
    EXPECT_EQ(Rows(notif, {id}), QStringList({"1|1002"}));
    EXPECT_EQ(
        Rows("SELECT <Client Phone Number> FROM <ClientPh> WHERE <Client Phone Id> = 1002", {}),
        QStringList({"eft@moss.nz"}));

    // A notifying row without an address is left out with a warning; nothing notifies then.
    ASSERT_TRUE(client.FindKey({id}));
    client.EMail(2).SetNumber(" ");
    ASSERT_TRUE(client.PostEntry());
    // The contact type drops to 0, while the contact ID keeps its last value.
    EXPECT_EQ(Rows(notif, {id}), QStringList({"0|1002"}));
    EXPECT_TRUE(messages.Messages->Shown.join('\n').contains(
        "EFT Notifications require a valid email address"));
}

TEST_P(TClientTest, SignalsOfAPostThatOnlyMadeNewSubAccountsStayOnThisComputer)
{
    TRemoteMessaging messaging(false);
    TNewSignalClient listener;
    QStringList heard;
    // The listener notes whether relaying is switched on at the very moment a signal arrives, as
    // the switch may be thrown between the signals of one post.
    listener.SetOnSignalChange([&](TNewSignalClient*, const QString& aKey, const QString& aCode,
                                   int32_t aValue, const TObjectPtr&) {
        heard << QString("%1 %2 %3 %4")
                     .arg(aKey, aCode)
                     .arg(aValue)
                     .arg(messaging.GetRemoteMessageSendEnabled() ? "relayed" : "local");
    });
    for (const char* key : {"v4CFC", "v4SAC", "v4AC"})
        listener.RegisterKey(key);

    TClient client(*fDb);
    // The client must get the same messaging object that the listener looks at, otherwise a change
    // of the switch would go unseen.
    client.SetRemoteMessaging(&messaging);
    client.AppendBlankEntry();
    client.SetName("Nash");
    client.SetAccountID(clOICustomer, fCustomers);
    ASSERT_TRUE(client.PostEntry());
    // On a remote engine the sub-account and account signals of a new link stay local, while the
    // entry's own signal is relayed on either engine.
    const QString linkRelay = Remote() ? "local" : "relayed";
    EXPECT_EQ(heard, QStringList({QString("v4CFC B %1 relayed").arg(client.Id()),
                                  QString("v4SAC B 1 %1").arg(linkRelay),
                                  QString("v4AC B %1 %2").arg(fCustomers).arg(linkRelay)}));
    // The switch must be back on after the post, or later signals would stay local too.
    EXPECT_TRUE(messaging.GetRemoteMessageSendEnabled());

    // A rename of an entry with its sub-account is relayed everywhere.
    heard.clear();
    client.SetName("Nash Bros");
    ASSERT_TRUE(client.PostEntry());
    EXPECT_EQ(heard.filter("local"), QStringList());
    EXPECT_EQ(heard.size(), 3);
}

// A TEST_P body runs only once its suite is instantiated, so this line is needed for the tests
// above to run.
QV_ON_EACH_ENGINE(TClientTest);

} // namespace
