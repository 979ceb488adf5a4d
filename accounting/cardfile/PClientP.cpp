/*
 * Holds one card file entry (a client, its phones, emails, addresses, comment and payment details)
 * in memory and moves it between the Client table, its side tables and two trading links, BBF and
 * open item. Moving the table cursor reloads the fields through LoadCurrent; the setters change
 * memory and raise flags, and PostEntry writes the result in one transaction. The setters,
 * PostEntry and the phone and address objects share FPosting, which is on during a post so that
 * unchanged values can pass through the setters again. PostEntry and DeleteEntry send their
 * signals after the commit, so listeners do not read rows that may still be rolled back.
 */
#include "accounting/cardfile/PClientP.h"

#include "accounting/PAccLstP.h"
#include "core/base/Qv.EmailAddress.h"
#include "core/log/Qv.ExceptionHandlers.h"
#include "core/log/Qv.MessageService.h"
#include "core/signals/mvSignalClient.h"
#include "datasets/PRemoteMsgP.h"
#include "datasets/Qv.Globals.h"
#include "datasets/QvCountrySettings.h"
#include "platform/db/DbDatabase.h"

#include <QSqlQuery>

namespace {

// Phones and emails share the ClientPh table and are told apart by id alone: 999 is still a phone,
// 1000 is the first email. Loading, WritePhones and WriteEmails depend on this split.
constexpr int FirstEmailID = 1000;
constexpr int LastPhoneID = FirstEmailID - 1;

bool IsBlank(const QString& aText)
{
    return aText.trimmed().isEmpty();
}

// Tests the trimmed text, so callers that hand the address on must trim it too, as EmailAddress
// and Email_Cc do.
bool UsableEmail(const QString& aAddress)
{
    const QString address = aAddress.trimmed();
    return !address.isEmpty() && IsValidEmailAddress(address);
}

// Switches the relay of signals to other computers off for its lifetime.
class TRelayPause
{
public:
    // A null messaging object is accepted and makes the pause do nothing; SignalPost uses that
    // when no pause is wanted.
    explicit TRelayPause(TRemoteMessaging* aMessaging)
        : FMessaging(aMessaging)
    {
        if (FMessaging)
            FMessaging->SetRemoteMessageSendEnabled(false);
    }
    // Switches the relay on whatever its state was before, so two pauses must not be nested: the
    // inner one would end the outer one early.
    ~TRelayPause()
    {
        if (FMessaging)
            FMessaging->SetRemoteMessageSendEnabled(true);
    }
    // Not copyable, because the destruction of a copy would switch the relay on while the first
    // pause is still alive.
    TRelayPause(const TRelayPause&) = delete;
    TRelayPause& operator=(const TRelayPause&) = delete;

private:
    TRemoteMessaging* FMessaging;
};

} // namespace

// The change is recorded in two places: the flag of this line and, through MarkModified, the
// client as a whole. The line holds a reference to its client and must not outlive it.
void TClientPhone::SetLocation(const QString& aValue)
{
    if (FClient.Unchanged(FLocation, aValue))
        return;
    FLocationModified = true;
    FClient.MarkModified();
    FLocation = aValue;
}

void TClientPhone::SetNumber(const QString& aValue)
{
    if (FClient.Unchanged(FNumber, aValue))
        return;
    FNumberModified = true;
    FClient.MarkModified();
    FNumber = aValue;
}

// An equal value is ignored except during a post, when FPosting lets it through and the flag is
// raised again.
void TClientPhone::SetNotify(TEFTNotification aValue)
{
    if (fNotify == aValue && !FClient.FPosting)
        return;
    fNotifyModified = true;
    FClient.MarkModified();
    fNotify = aValue;
}

void TClientPhone::SetAccountsEmail(bool aValue)
{
    if (FAccountsEmail == aValue && !FClient.FPosting)
        return;
    FAccountsEmailModified = true;
    FClient.MarkModified();
    FAccountsEmail = aValue;
}

// aPart indexes both FValues and FModified, so it must be below PartCount.
void TClientAddress::SetPart(TPart aPart, const QString& aValue)
{
    if (FClient.Unchanged(FValues[aPart], aValue))
        return;
    FModified[aPart] = true;
    FClient.MarkModified();
    FValues[aPart] = aValue;
}

TClient::TClient(TDbDatabase& aDatabase, TAccountFactory aAccountFactory)
    : FDb(aDatabase)
    , FTblClient(&aDatabase)
    , _CardFileChange(std::make_unique<TNewSignalClient>())
    , FAcctList(std::make_unique<TAccounts>(aDatabase))
{
    // Without a factory from the caller both trading links get a TClientLedgerAccount on the same
    // database; the group passed in is then ignored. The lambda keeps a reference to the database
    // and is used just within this constructor.
    if (!aAccountFactory)
        aAccountFactory = [&aDatabase](TAccountGroupsDef) {
            return std::make_unique<TClientLedgerAccount>(aDatabase);
        };
    FClientTradingBBF = std::make_unique<TClientTrading>(FDb, _CardFileChange.get(), agTrading,
                                                         aAccountFactory(agTrading));
    FClientTradingOI = std::make_unique<TClientTrading>(
        FDb, _CardFileChange.get(), agOpenItemTrading, aAccountFactory(agOpenItemTrading));
    // Loads the accounts of both trading groups. Load, SubAccountOfType and the type check in
    // SetAccountID all read this list.
    FAcctList->Execute({agTrading, agOpenItemTrading});
    // ClearData uses both trading links, so it has to come after they are created.
    ClearData();
    FTblClient.SetTableName(QStringLiteral("Client"));
    FTblClient.SetIndexName(QStringLiteral("KEY1"));
    FTblClient.Open();
    // Positions the table but loads nothing: the fields stay blank until a call such as First or
    // FindKey runs LoadCurrent.
    FTblClient.First();
}

TClient::~TClient()
{
    _CardFileChange.reset();
    FTblClient.Close();
}

// Statements in this class write table and field names in angle brackets, which is not SQL
// quoting, so they must pass through CardFileSql here and not go to FDb directly. The values are
// bound to the question marks in order.
QSqlQuery TClient::Exec(const QString& aSql, const QVariantList& aValues)
{
    return FDb.Execute(CardFileSql(FDb, aSql), aValues);
}

// Callers have no else branch after it and rely on it not returning. PostEntry and DeleteEntry
// catch EClientError apart from other exceptions and pass it on to their caller.
void TClient::Raise(const QString& aMessage, const QString& aField)
{
    RaiseClientError(FClientError, aMessage, aField);
}

void TClient::First()
{
    FTblClient.First();
    LoadCurrent();
}

void TClient::Next()
{
    FTblClient.Next();
    LoadCurrent();
}

void TClient::Last()
{
    FTblClient.Last();
    LoadCurrent();
}

void TClient::Prior()
{
    FTblClient.Prior();
    LoadCurrent();
}

// When the key is not found the fields are not reloaded, so memory still holds the entry loaded
// before.
bool TClient::FindKey(const QVariantList& aKeyValues)
{
    const bool found = FTblClient.FindKey(aKeyValues);
    if (found)
        LoadCurrent();
    return found;
}

// A bookmark has meaning just within its own table, so aTable must stand on a row of Client.
void TClient::GotoCurrent(TDbTable& aTable)
{
    FTblClient.GotoBookmark(aTable.GetBookmark());
    LoadCurrent();
}

// Skips the change when the index is already in force, comparing without regard to case.
void TClient::SetIndexName(const QString& aValue)
{
    if (FTblClient.IndexName().compare(aValue, Qt::CaseInsensitive) != 0)
        FTblClient.SetIndexName(aValue);
}

// Brings another table to the row that belongs to this client. It goes through FindKey, which
// reloads the fields from the database, so unsaved edits in memory are replaced.
void TClient::SynchTable(TDbTable& aTable, TAccountType aAcctType)
{
    const QString index = FTblClient.IndexName();
    // FId is a key of KEY1, so that index is put in force for the search and the caller's index is
    // restored afterwards.
    SetIndexName(QStringLiteral("KEY1"));
    FindKey({FId});
    SetIndexName(index);
    aTable.Refresh();
    // Both ends at once means the table is empty and there is no row to go to.
    if (aTable.Eof() && aTable.Bof())
        return;
    try {
        if (aTable.TableName().compare(QStringLiteral("Client"), Qt::CaseInsensitive) == 0) {
            aTable.GotoBookmark(FTblClient.GetBookmark());
        } else if (aTable.TableName().compare(QStringLiteral("Accsub"), Qt::CaseInsensitive) == 0) {
            // An undefined account type is treated as open item; the credit sale and credit
            // purchase types of the other group lead to the BBF link.
            const bool openItem = aAcctType == atUndefined || aAcctType == atOpenItemCreditSale ||
                                  aAcctType == atOpenItemCreditPurchase;
            TClientTrading& link = openItem ? *FClientTradingOI : *FClientTradingBBF;
            const int16_t subAcct = link.SubAccountOfType(int32_t(FId), aAcctType, *FAcctList);
            // Returning from inside the loop leaves aTable on the row found. A subaccount of 0
            // means none and matches no row, so the scan runs out and the table goes back to its
            // first row.
            for (aTable.First(); !aTable.Eof(); aTable.Next())
                if (aTable.FieldValue(QStringLiteral("SubAccount ID")).toInt() == subAcct &&
                    subAcct != 0)
                    return;
            aTable.First();
        }
    } catch (const EMvException&) {
        aTable.First();
    }
}

// Takes the record lock when editing begins, so that WriteClientRow finds the table already in
// edit state. A failure is reported here and the caller just gets false.
bool TClient::LockForEdit()
{
    try {
        FTblClient.Edit();
        return true;
    } catch (const std::exception& e) {
        TQvExceptionHandlers::HandleException(e);
        return false;
    }
}

// Cancels the table only while it is editing or inserting, so it can be called after a failure at
// any stage of a post. Values and flags in memory are kept.
void TClient::CancelEdits()
{
    if (FTblClient.State() == TDbDataSetState::dsEdit ||
        FTblClient.State() == TDbDataSetState::dsInsert)
        FTblClient.Cancel();
    FClientTradingBBF->CancelEdit();
    FClientTradingOI->CancelEdit();
}

// Drops the user's changes: the pending edits go first, then LoadCurrent fills the fields again
// from the row under the cursor.
void TClient::Cancel()
{
    CancelEdits();
    ClearFlags();
    FAddingEntry = FAddingAddress = FAddingPhoneOrEmail = FPosting = false;
    LoadCurrent();
}

// Covers the client's own fields. Phones and addresses carry flags in their own objects, which
// LoadCurrent replaces with new ones.
void TClient::ClearFlags()
{
    FModified = false;
    FNameModified = FGivenNameModified = FContactModified = false;
    FEFTBSBModified = FEFTAccountNoModified = FEFTLodgementReferenceModified = false;
    FEFTBPayNoModified = FTaxNumberModified = FCommentsModified = false;
}

void TClient::ClearData()
{
    FId = 0;
    FName.clear();
    FGivenName.clear();
    FContact.clear();
    FEFTBSB.clear();
    FEFTAccountNo.clear();
    FEFTLodgementReference.clear();
    FEFTBPayNo.clear();
    FTaxNumber.clear();
    FComments.clear();
    FClientTradingBBF->IntializeDataProperties();
    FClientTradingOI->IntializeDataProperties();
    FPhone.clear();
    FEmail.clear();
    FAddress.clear();
}

// Rebuilds the whole entry from the row under the cursor: the client row, both trading links, then
// the side tables by client id. Changes not yet posted are lost.
void TClient::LoadCurrent()
{
    ClearFlags();
    FAddingEntry = FAddingAddress = FAddingPhoneOrEmail = false;
    // The end of the table alone does not mean there is no row: after Next on the last entry the
    // cursor may still have a row id, and that row is loaded. The fields are blanked just when the
    // table is also at its beginning or has no row id.
    if (FTblClient.Eof() && (FTblClient.Bof() || !FTblClient.RowId())) {
        ClearData();
        return;
    }
    // Needed before loading, because the lists below are appended to and a client without a
    // comment or payment row would otherwise keep the values of the entry before.
    ClearData();
    FId = FTblClient.FieldValue(QStringLiteral("Client Id")).toUInt();
    FName = FTblClient.FieldValue(QStringLiteral("Client Name")).toString();
    FGivenName = FTblClient.FieldValue(QStringLiteral("Client Given Name")).toString();
    FContact = FTblClient.FieldValue(QStringLiteral("Client Contact")).toString();
    FClientTradingBBF->Load(int32_t(FId), *FAcctList, atCreditSale, atCreditPurchase);
    FClientTradingOI->Load(int32_t(FId), *FAcctList, atOpenItemCreditSale,
                           atOpenItemCreditPurchase);

    QSqlQuery q =
        Exec(QStringLiteral("SELECT <Client Phone Id>, <Client Phone Loc>, "
                            "<Client Phone Number>, <NotifyType>, <AccountsEmail> FROM "
                            "<ClientPh> WHERE <Client Id> = ? ORDER BY <Client Phone Id>"),
             {FId});
    // The id decides the list: 999 goes to FPhone, 1000 to FEmail. The order by id restores the
    // order in which the lines were posted.
    while (q.next()) {
        auto item = std::make_unique<TClientPhone>(*this);
        item->fPhoneID = q.value(0).toInt();
        item->FLocation = q.value(1).toString();
        item->FNumber = q.value(2).toString();
        // A stored value other than eftEMAIL is read as no notification.
        item->fNotify = q.value(3).toInt() == eftEMAIL ? eftEMAIL : eftNone;
        item->FAccountsEmail = q.value(4).toBool();
        (item->fPhoneID >= FirstEmailID ? FEmail : FPhone).push_back(std::move(item));
    }
    q = Exec(
        QStringLiteral("SELECT <Client Addr Id>, <Client Addr Location>, <Client Addr Line 1>, "
                       "<Client Addr Line 2>, <Client Addr Town>, <Client Addr Postcode>, "
                       "<Client Addr State>, <Client Addr Country> FROM <ClientAd> WHERE "
                       "<Client Id> = ? ORDER BY <Client Addr Id>"),
        {FId});
    while (q.next()) {
        auto address = std::make_unique<TClientAddress>(*this);
        address->fAddressID = q.value(0).toInt();
        // Part i comes from column i + 1, since column 0 is the id, so the select list must keep
        // the order of TPart.
        for (int i = 0; i < TClientAddress::PartCount; ++i)
            address->FValues[i] = q.value(i + 1).toString();
        FAddress.push_back(std::move(address));
    }
    q = Exec(QStringLiteral("SELECT <Client Comment> FROM <ClientCo> WHERE <Client Id> = ?"),
             {FId});
    if (q.next())
        FComments = q.value(0).toString();
    // One row at most was fetched, so the statement may still be active; finishing it releases its
    // result before the next one runs.
    q.finish();
    q = Exec(QStringLiteral("SELECT <EFT BSB>, <EFT Account No>, <EFT Reference>, <EFT BPay No>, "
                            "<Tax Number> FROM <ClientPa> WHERE <Client Id> = ?"),
             {FId});
    if (q.next()) {
        FEFTBSB = q.value(0).toString();
        FEFTAccountNo = q.value(1).toString();
        FEFTLodgementReference = q.value(2).toString();
        FEFTBPayNo = q.value(3).toString();
        FTaxNumber = q.value(4).toString();
    }
    q.finish();
}

// With an empty table there is no row to edit, so the first change turns the entry into a new one
// and the post will append it.
void TClient::MarkModified()
{
    FModified = true;
    if (FTblClient.IsEmpty())
        FAddingEntry = true;
}

// aValue may be the very string held in aField, as ReapplyProperties passes it; the assignment is
// then harmless.
void TClient::SetString(QString& aField, bool& aModified, const QString& aValue)
{
    aModified = true;
    MarkModified();
    aField = aValue;
}

// The id has no flag of its own, and WriteClientRow does not write FId into the row: a new row
// gets its id from aInsertUsingID or from the table.
void TClient::SetId(uint32_t aValue)
{
    if (FId == aValue && !FPosting)
        return;
    MarkModified();
    FId = aValue;
}

void TClient::SetName(const QString& aValue)
{
    if (Unchanged(FName, aValue))
        return;
    if (aValue.isEmpty())
        Raise(QStringLiteral("Entry cannot be blank"), QStringLiteral("Client Name"));
    SetString(FName, FNameModified, aValue);
    // The subaccounts are posted under a name built from this one, so the customer and supplier
    // sides of both links are marked as well. SetGivenName does the same.
    for (TClientTrading* link : {FClientTradingBBF.get(), FClientTradingOI.get()}) {
        link->SetCustomerModified(true);
        link->SetSupplierModified(true);
    }
}

void TClient::SetGivenName(const QString& aValue)
{
    if (Unchanged(FGivenName, aValue))
        return;
    SetString(FGivenName, FGivenNameModified, aValue);
    for (TClientTrading* link : {FClientTradingBBF.get(), FClientTradingOI.get()}) {
        link->SetCustomerModified(true);
        link->SetSupplierModified(true);
    }
}

void TClient::SetContact(const QString& aValue)
{
    if (!Unchanged(FContact, aValue))
        SetString(FContact, FContactModified, aValue);
}

void TClient::SetComments(const QString& aValue)
{
    if (!Unchanged(FComments, aValue))
        SetString(FComments, FCommentsModified, aValue);
}

void TClient::SetEFTBSB(const QString& aValue)
{
    if (!Unchanged(FEFTBSB, aValue))
        SetString(FEFTBSB, FEFTBSBModified, aValue);
}

void TClient::SetEFTAccountNo(const QString& aValue)
{
    if (!Unchanged(FEFTAccountNo, aValue))
        SetString(FEFTAccountNo, FEFTAccountNoModified, aValue);
}

void TClient::SetEFTLodgementReference(const QString& aValue)
{
    if (!Unchanged(FEFTLodgementReference, aValue))
        SetString(FEFTLodgementReference, FEFTLodgementReferenceModified, aValue);
}

void TClient::SetEFTBPayNo(const QString& aValue)
{
    if (!Unchanged(FEFTBPayNo, aValue))
        SetString(FEFTBPayNo, FEFTBPayNoModified, aValue);
}

// A blank value skips the check, so a tax number can be removed. Otherwise country code 61
// requires a valid ABN and 64 a valid IRD number; other countries take the text as it is. When the
// check raises, the old value and flag are untouched.
void TClient::SetTaxNumber(const QString& aValue)
{
    if (Unchanged(FTaxNumber, aValue))
        return;
    if (!IsBlank(aValue)) {
        if (FCountryCode == 61 && !IsValidABN(aValue))
            Raise(QStringLiteral("ABN number is not valid"), QStringLiteral("Tax Number"));
        if (FCountryCode == 64 && !IsValidIRDNumber(aValue))
            Raise(QStringLiteral("GST number is not valid"), QStringLiteral("Tax Number"));
    }
    SetString(FTaxNumber, FTaxNumberModified, aValue);
}

// Builds the name for the subaccounts, at most 35 characters long as long as the given name has no
// more than 32. Without a given name, a name of 40 characters becomes its first 32 and three dots.
QString TClient::ConcatenatedName() const
{
    const QString name = FName.trimmed();
    const QString given = FGivenName.trimmed();
    if (IsBlank(given))
        return name.size() <= 35 ? name : name.left(32) + QStringLiteral("...");
    if (name.size() + given.size() <= 34)
        return name + u' ' + given;
    // The given name is kept whole and the name is cut to fit. A name of 30 and a given name of 10
    // characters leave 32 - 10 = 22 for the head; with the 3 characters of the separator that
    // makes 35. The limit of 0 matters because QString::left takes a negative length as the whole
    // string.
    QString head = name.left(std::max<qsizetype>(0, 32 - given.size()));
    while (head.endsWith(u' '))
        head.chop(1);
    return head + QStringLiteral(".. ") + given;
}

// Any group other than agTrading gets the open item link.
TClientTrading& TClient::Trading(TAccountGroupsDef aGroup)
{
    return aGroup == agTrading ? *FClientTradingBBF : *FClientTradingOI;
}

int16_t TClient::AccountID(TClientLink aLink) const
{
    switch (aLink) {
    case clBBFCustomer:
        return FClientTradingBBF->CustomerAccountID();
    case clBBFSupplier:
        return FClientTradingBBF->SupplierAccountID();
    case clOICustomer:
        return FClientTradingOI->CustomerAccountID();
    case clOISupplier:
        return FClientTradingOI->SupplierAccountID();
    }
    return 0;
}

int16_t TClient::SubAcctID(TClientLink aLink) const
{
    // The links are numbered 1 to 4: BBF customer, BBF supplier, open item customer, open item
    // supplier. Odd means customer, and the first two belong to BBF, so clOICustomer (3) gives the
    // customer side of the open item link. Several methods below rely on this numbering.
    const TClientTrading& link = aLink <= clBBFSupplier ? *FClientTradingBBF : *FClientTradingOI;
    return aLink % 2 ? link.CustomerSubAcctID() : link.SupplierSubAcctID();
}

QString TClient::SubAcctName(TClientLink aLink) const
{
    const TClientTrading& link = aLink <= clBBFSupplier ? *FClientTradingBBF : *FClientTradingOI;
    return aLink % 2 ? link.CustomerSubAcctName() : link.SupplierSubAcctName();
}

TAccountOption* TClient::Option(TClientLink aLink) const
{
    const TClientTrading& link = aLink <= clBBFSupplier ? *FClientTradingBBF : *FClientTradingOI;
    return aLink % 2 ? link.CustomerOption : link.SupplierOption;
}

void TClient::SetOption(TClientLink aLink, TAccountOption* aValue)
{
    TClientTrading& link = aLink <= clBBFSupplier ? *FClientTradingBBF : *FClientTradingOI;
    (aLink % 2 ? link.CustomerOption : link.SupplierOption) = aValue;
}

bool TClient::ChangeOK(TClientLink aLink)
{
    TClientTrading& link = aLink <= clBBFSupplier ? *FClientTradingBBF : *FClientTradingOI;
    return aLink % 2 ? link.CustomerChangeOK() : link.SupplierChangeOK();
}

// Moves one side of the client to another account, or removes it with 0. The checks come before
// the change, so a raise leaves the link as it was.
void TClient::SetAccountID(TClientLink aLink, int16_t aValue)
{
    TClientTrading& link = aLink <= clBBFSupplier ? *FClientTradingBBF : *FClientTradingOI;
    const bool customer = aLink % 2;
    const int16_t current = customer ? link.CustomerAccountID() : link.SupplierAccountID();
    if (current == aValue && !FPosting)
        return;
    const QString field =
        customer ? QStringLiteral("Customer Account ID") : QStringLiteral("Supplier Account ID");
    // Changing an account already set on an existing entry needs the right to reorganise the
    // database. A new entry, or a side that had no account, does not.
    if (!FAddingEntry && current != 0 && !DatabaseReorganiseAllowed(_CardFileChange.get()))
        Raise(ExclusiveAccessTaskMessage(customer ? QStringLiteral("remove from customers")
                                                  : QStringLiteral("remove from suppliers")),
              field);
    // Indexed by the link number; place 0 is a filler as the links start at 1. Link 4, the open
    // item supplier, must therefore have an atOpenItemCreditPurchase account.
    static const TAccountType expected[] = {atUndefined, atCreditSale, atCreditPurchase,
                                            atOpenItemCreditSale, atOpenItemCreditPurchase};
    if (aValue != 0 && FAcctList->AccountTypeForID(aValue) != expected[aLink])
        Raise(customer ? QStringLiteral("Account selected is not a customer account")
                       : QStringLiteral("Account selected is not a supplier account"),
              field);
    if (!(customer ? link.CustomerChangeOK() : link.SupplierChangeOK()))
        Raise(customer ? QStringLiteral("Customer has transactions, cannot be changed or deleted")
                       : QStringLiteral("Supplier has transactions, cannot be changed or deleted"),
              field);
    MarkModified();
    customer ? link.SetCustomerAccountID(aValue) : link.SetSupplierAccountID(aValue);
}

bool TClient::OKToChangeTermBBF(int16_t aAccountID, int16_t aSubAcctID, int aNewTerm)
{
    return FClientTradingBBF->OKToChangeTerm(aAccountID, aSubAcctID, aNewTerm);
}

bool TClient::OKToChangeTermOI(int16_t aAccountID, int16_t aSubAcctID, int aNewTerm)
{
    return FClientTradingOI->OKToChangeTerm(aAccountID, aSubAcctID, aNewTerm);
}

// Returns the first usable address marked for accounts, or failing that the first usable one, or
// an empty string. The order of the list therefore decides the recipient.
QString TClient::EmailAddress() const
{
    QString first;
    for (const auto& item : FEmail) {
        if (!UsableEmail(item->Number()))
            continue;
        if (item->AccountsEmail())
            return item->Number().trimmed();
        if (first.isEmpty())
            first = item->Number().trimmed();
    }
    return first;
}

// Gives the marked addresses after the first, which is the one EmailAddress returns, so both must
// use the same conditions. With a unmarked and b and c marked, the recipient is b and the copy
// goes to c; with none marked there are no copies.
QString TClient::Email_Cc() const
{
    QStringList copies;
    bool recipient = false;
    for (const auto& item : FEmail) {
        if (!item->AccountsEmail() || !UsableEmail(item->Number()))
            continue;
        if (recipient)
            copies << item->Number().trimmed();
        recipient = true;
    }
    return copies.join(QStringLiteral("; "));
}

// Starts a new entry in memory; no row exists until PostEntry, where FAddingEntry makes
// WriteClientRow append one.
void TClient::AppendBlankEntry()
{
    FAddingEntry = FAddingAddress = FAddingPhoneOrEmail = true;
    FModified = false;
    ClearData();
}

// A blank line is not yet a change to save: its setters mark the client as modified, and a line
// left blank is skipped by WritePhones.
void TClient::AppendBlankPhone()
{
    FAddingPhoneOrEmail = true;
    FPhone.push_back(std::make_unique<TClientPhone>(*this));
}

void TClient::AppendBlankEMail()
{
    FAddingPhoneOrEmail = true;
    FEmail.push_back(std::make_unique<TClientPhone>(*this));
}

void TClient::AppendBlankAddress(const QString& aLocation)
{
    FAddingAddress = true;
    auto address = std::make_unique<TClientAddress>(*this);
    // Town, postcode, state and country are taken over from the last address, while the street
    // lines stay blank. The values are put in directly, so no modified flags are raised.
    if (!FAddress.empty())
        for (auto part : {TClientAddress::apTown, TClientAddress::apPostcode,
                          TClientAddress::apState, TClientAddress::apCountry})
            address->FValues[part] = FAddress.back()->FValues[part];
    if (!aLocation.isEmpty())
        address->FValues[TClientAddress::apLocation] = aLocation;
    FAddress.push_back(std::move(address));
}

void TClient::DeletePhone(int aIndex)
{
    // The index is not checked and must be within the list. The line object is destroyed here, so
    // pointers to it end with this call; the same holds for emails and addresses.
    FPhone.erase(FPhone.begin() + aIndex);
    // A removal alone is a change to save.
    MarkModified();
}

void TClient::DeleteEMail(int aIndex)
{
    FEmail.erase(FEmail.begin() + aIndex);
    MarkModified();
}

void TClient::DeleteAddress(int aIndex)
{
    FAddress.erase(FAddress.begin() + aIndex);
    MarkModified();
}

void TClient::MoveEMail(int aFromIndex, int aToIndex)
{
    const int count = EMailCount();
    if (aFromIndex < 0 || aFromIndex >= count || aToIndex < 0 || aToIndex >= count ||
        aFromIndex == aToIndex)
        return;
    auto item = std::move(FEmail[size_t(aFromIndex)]);
    FEmail.erase(FEmail.begin() + aFromIndex);
    // aToIndex is the place in the finished list, because the item is taken out first. Moving 0 to
    // 2 in a, b, c, d leaves b, c, d and then gives b, c, a, d.
    FEmail.insert(FEmail.begin() + aToIndex, std::move(item));
    MarkModified();
}

// Hands the fields back to their setters during a post. It runs before the first write, so a
// setter that raises stops the post while there is nothing but an empty transaction to undo.
void TClient::ReapplyProperties()
{
    SetId(FId);
    SetName(FName);
    SetGivenName(FGivenName);
    SetContact(FContact);
    SetComments(FComments);
    SetEFTBSB(FEFTBSB);
    SetEFTAccountNo(FEFTAccountNo);
    SetEFTLodgementReference(FEFTLodgementReference);
    SetEFTBPayNo(FEFTBPayNo);
    for (auto* list : {&FPhone, &FEmail})
        for (auto& item : *list) {
            item->SetLocation(item->FLocation);
            item->SetNumber(item->FNumber);
        }
    for (auto& address : FAddress)
        for (int i = 0; i < TClientAddress::PartCount; ++i)
            address->SetPart(TClientAddress::TPart(i), address->FValues[i]);
}

// Must run before the other writers, as it settles the FId they store their rows under. Just the
// fields whose flags are up are set in the row.
void TClient::WriteClientRow(uint32_t aInsertUsingID)
{
    if (FAddingEntry) {
        FTblClient.Append();
        // With 0 the field is left unset and the id is whatever the table holds for the row after
        // Post.
        if (aInsertUsingID != 0)
            FTblClient.SetFieldValue(QStringLiteral("Client Id"), aInsertUsingID);
    } else {
        // Usually held since the edit began (the record lock); taken here otherwise.
        if (FTblClient.State() != TDbDataSetState::dsEdit) {
            FTblClient.FindKey({FId});
            FTblClient.Edit();
        }
    }
    if (FNameModified)
        FTblClient.SetFieldValue(QStringLiteral("Client Name"), FName);
    if (FGivenNameModified)
        FTblClient.SetFieldValue(QStringLiteral("Client Given Name"), FGivenName);
    if (FContactModified)
        FTblClient.SetFieldValue(QStringLiteral("Client Contact"), FContact);
    FTblClient.Post();
    // Read back because an appended row may have received its id from the table.
    FId = FTblClient.FieldValue(QStringLiteral("Client Id")).toUInt();
}

void TClient::WritePhones()
{
    // The upper bound of 999 keeps the emails in the same table out of this deletion.
    Exec(QStringLiteral("DELETE FROM <ClientPh> WHERE <Client Id> = ? AND <Client Phone Id> "
                        "BETWEEN ? AND ?"),
         {FId, 0, LastPhoneID});
    for (size_t p = 0; p < FPhone.size(); ++p) {
        TClientPhone& phone = *FPhone[p];
        if (phone.FLocation.isEmpty() && phone.FNumber.isEmpty())
            continue;
        // The id follows the place in the list, and skipped blank lines leave gaps: with the
        // second of three lines blank, ids 1 and 3 are written. The order survives reloading, the
        // gap does not.
        phone.fPhoneID = int32_t(p) + 1;
        Exec(QStringLiteral("INSERT INTO <ClientPh> (<Client Id>, <Client Phone Id>, "
                            "<Client Phone Loc>, <Client Phone Number>, <NotifyType>) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {FId, phone.fPhoneID, phone.FLocation, phone.FNumber, int(eftNone)});
    }
}

void TClient::WriteEmails()
{
    Exec(QStringLiteral("DELETE FROM <ClientPh> WHERE <Client Id> = ? AND <Client Phone Id> >= ?"),
         {FId, FirstEmailID});
    // The notification rows follow the address that notifies, under the number it is written
    // with now: the rows are numbered afresh on every post.
    int32_t notifyingID = 0;
    int notifyType = eftNone;
    for (size_t p = 0; p < FEmail.size(); ++p) {
        TClientPhone& email = *FEmail[p];
        // An address that cannot be used loses its accounts mark before it is stored.
        if (!UsableEmail(email.FNumber))
            email.FAccountsEmail = false;
        // A line that asks for notification but has no address is left out with a warning, and the
        // post goes on with the other lines. Id 0 marks a line that was not stored.
        if (email.fNotify == eftEMAIL && email.FNumber.trimmed().isEmpty()) {
            TQvMessageService::Show([](IQvMessageService& s) {
                s.ProductWarningLinkMsg(
                    QStringLiteral("EFT Notifications require a valid email address"),
                    QStringLiteral("Enter an email address for this card file entry in order to "
                                   "use EFT Notifications."));
            });
            email.fPhoneID = 0;
            continue;
        }
        if (email.FLocation.isEmpty() && email.FNumber.isEmpty()) {
            email.fPhoneID = 0;
            continue;
        }
        email.fPhoneID = int32_t(p) + FirstEmailID;
        Exec(QStringLiteral("INSERT INTO <ClientPh> (<Client Id>, <Client Phone Id>, "
                            "<Client Phone Loc>, <Client Phone Number>, <NotifyType>, "
                            "<AccountsEmail>) VALUES (?, ?, ?, ?, ?, ?)"),
             {FId, email.fPhoneID, email.FLocation, email.FNumber, int(email.fNotify),
              email.FAccountsEmail});
        // If several addresses notify, the last one written wins, since one contact is stored for
        // the client.
        if (email.fNotify != eftNone) {
            notifyingID = email.fPhoneID;
            notifyType = email.fNotify;
        }
    }
    // These statements change existing EFTNotif rows and add none. With no notifying address the
    // type is set to 0 and the contact id is left as it was.
    if (notifyType != eftNone)
        Exec(QStringLiteral("UPDATE <EFTNotif> SET <ContactType> = ?, <ContactID> = ? WHERE "
                            "<Client ID> = ?"),
             {notifyType, notifyingID, FId});
    else
        Exec(QStringLiteral("UPDATE <EFTNotif> SET <ContactType> = 0 WHERE <Client ID> = ?"),
             {FId});
}

void TClient::WriteAddresses()
{
    Exec(QStringLiteral("DELETE FROM <ClientAd> WHERE <Client Id> = ?"), {FId});
    for (size_t p = 0; p < FAddress.size(); ++p) {
        TClientAddress& address = *FAddress[p];
        address.fAddressID = int32_t(p) + 1;
        // The values are bound by position, so the column list below must keep the order of TPart
        // after the two ids. Unlike phones, blank addresses are written too.
        QVariantList values{FId, address.fAddressID};
        for (const QString& part : address.FValues)
            values << part;
        Exec(QStringLiteral("INSERT INTO <ClientAd> (<Client Id>, <Client Addr Id>, "
                            "<Client Addr Location>, <Client Addr Line 1>, <Client Addr Line 2>, "
                            "<Client Addr Town>, <Client Addr Postcode>, <Client Addr State>, "
                            "<Client Addr Country>) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             values);
    }
}

void TClient::WriteComment()
{
    if (!FCommentsModified)
        return;
    Exec(QStringLiteral("DELETE FROM <ClientCo> WHERE <Client Id> = ?"), {FId});
    // A blank comment leaves no row behind, which LoadCurrent reads back as an empty comment.
    if (!IsBlank(FComments))
        Exec(QStringLiteral("INSERT INTO <ClientCo> (<Client Id>, <Client Comment>) VALUES (?, ?)"),
             {FId, FComments});
}

void TClient::WritePayment()
{
    // The five fields share one row, so a change to one of them rewrites the row with all five; if
    // all are blank the row is just removed.
    if (!(FEFTBSBModified || FEFTAccountNoModified || FEFTLodgementReferenceModified ||
          FEFTBPayNoModified || FTaxNumberModified))
        return;
    Exec(QStringLiteral("DELETE FROM <ClientPa> WHERE <Client Id> = ?"), {FId});
    if (IsBlank(FEFTBSB) && IsBlank(FEFTAccountNo) && IsBlank(FEFTLodgementReference) &&
        IsBlank(FEFTBPayNo) && IsBlank(FTaxNumber))
        return;
    // Here the BPay number comes before the reference, the reverse of the select in LoadCurrent;
    // the values follow this list.
    Exec(QStringLiteral("INSERT INTO <ClientPa> (<Client Id>, <EFT BSB>, <EFT Account No>, "
                        "<EFT BPay No>, <EFT Reference>, <Tax Number>) VALUES (?, ?, ?, ?, ?, ?)"),
         {FId, FEFTBSB, FEFTAccountNo, FEFTBPayNo, FEFTLodgementReference, FTaxNumber});
}

// Writes the entry and returns true once it is committed. A client error is passed to the caller
// after the rollback; other failures are reported here and give false. In both cases the modified
// flags stay up, since they are cleared just after a commit.
bool TClient::PostEntry(uint32_t aInsertUsingID)
{
    bool newSubAccount = true;
    FDb.StartTransaction();
    // Must be on before ReapplyProperties, since SetId, for one, ignores an equal value otherwise.
    // Both handlers switch it off again so that later edits are compared normally.
    FPosting = true;
    try {
        ReapplyProperties();
        WriteClientRow(aInsertUsingID);
        // Taken after the client row is written, and FId is valid from then on, so the four
        // trading posts can use both.
        const QString name = ConcatenatedName();
        FClientTradingBBF->PostSupplierEntry(int32_t(FId), name, newSubAccount);
        FClientTradingBBF->PostCustomerEntry(int32_t(FId), name, newSubAccount);
        FClientTradingOI->PostSupplierEntry(int32_t(FId), name, newSubAccount);
        FClientTradingOI->PostCustomerEntry(int32_t(FId), name, newSubAccount);
        WritePhones();
        WriteEmails();
        WriteAddresses();
        WriteComment();
        WritePayment();
        FDb.Commit();
    } catch (const EClientError&) {
        FPosting = false;
        FDb.Rollback();
        CancelEdits();
        throw;
    } catch (const std::exception& e) {
        FPosting = false;
        TQvExceptionHandlers::HandleException(e);
        FDb.Rollback();
        CancelEdits();
        return false;
    }
    ClearFlags();
    FAddingEntry = FAddingAddress = FAddingPhoneOrEmail = FPosting = false;
    SignalPost(newSubAccount);
    return true;
}

void TClient::SignalPost(bool aNewSubAccount)
{
    _CardFileChange->ChangeForKey(QStringLiteral("v4CFC"), QStringLiteral("B"), int32_t(FId),
                                  nullptr);
    // The change of the client itself has already been sent; the pause covers just the account
    // signals that follow, and ends when the method returns.
    const bool quiet = aNewSubAccount && FDb.ServerMode() == TDbServerMode::smRemote;
    const TRelayPause pause(quiet ? FRemoteMessaging : nullptr);
    for (TClientTrading* link : {FClientTradingBBF.get(), FClientTradingOI.get()})
        for (const auto& [account, subAcct] :
             {std::pair(link->CurCustomerAccountID(), link->CurCustomerSubAcctID()),
              std::pair(link->CurSupplierAccountID(), link->CurSupplierSubAcctID())}) {
            // Account 0 means that this side is not linked, so there is nobody to tell.
            if (account == 0)
                continue;
            _CardFileChange->ChangeForKey(QStringLiteral("v4SAC"), QStringLiteral("B"), subAcct,
                                          nullptr);
            _CardFileChange->ChangeForKey(QStringLiteral("v4AC"), QStringLiteral("B"), account,
                                          nullptr);
        }
}

bool TClient::DeleteEntry()
{
    static const TClientLink order[] = {clBBFCustomer, clBBFSupplier, clOICustomer, clOISupplier};
    // Checked before the transaction starts, so a refusal leaves nothing to undo. Sides without an
    // account are not asked.
    for (TClientLink link : order)
        if (AccountID(link) != 0 && !ChangeOK(link))
            Raise(link % 2
                      ? QStringLiteral("Customer has transactions, cannot be changed or deleted")
                      : QStringLiteral("Supplier has transactions, cannot be changed or deleted"),
                  link % 2 ? QStringLiteral("Customer Account ID")
                           : QStringLiteral("Supplier Account ID"));
    // Remembers what was unlinked, because the signals go out after the commit, when the links
    // have already been deleted.
    struct TRemoved
    {
        int16_t Account;
        int16_t SubAcct;
    };
    std::vector<TRemoved> removed;
    FDb.StartTransaction();
    try {
        // The row may be gone already, for example deleted by another user; the caller then gets
        // false without a message.
        if (!FTblClient.FindKey({FId})) {
            FDb.Rollback();
            return false;
        }
        FTblClient.Delete();
        for (const char* table : {"ClientPh", "ClientAd", "ClientCo", "ClientPa"})
            Exec(QStringLiteral("DELETE FROM <%1> WHERE <Client Id> = ?").arg(QLatin1String(table)),
                 {FId});
        const QString name = ConcatenatedName();
        for (TClientLink link : {clBBFCustomer, clOICustomer, clBBFSupplier, clOISupplier}) {
            const int16_t account = AccountID(link);
            if (account == 0)
                continue;
            TClientTrading& trading =
                Trading(link <= clBBFSupplier ? agTrading : agOpenItemTrading);
            // The ids must be read before the subaccount is deleted in the next statement.
            removed.push_back({account, SubAcctID(link)});
            link % 2 ? trading.DeleteCustomerSubaccount(int32_t(FId), account, name)
                     : trading.DeleteSupplierSubaccount(int32_t(FId), account, name);
        }
        FDb.Commit();
    } catch (const EClientError&) {
        FDb.Rollback();
        // The rollback brings the deleted row back in the database, so the table has to be read
        // again to show it.
        FTblClient.Refresh();
        throw;
    } catch (const std::exception& e) {
        FDb.Rollback();
        FTblClient.Refresh();
        TQvExceptionHandlers::HandleException(e);
        return false;
    }
    // Sent while FId still holds the deleted id, as ClearData below sets it to 0.
    _CardFileChange->ChangeForKey(QStringLiteral("v4CFC"), QStringLiteral("C"), int32_t(FId),
                                  nullptr);
    for (const TRemoved& r : removed) {
        // The subaccount was removed and gets the same code as the deleted client, while its
        // parent account remains and is signalled as changed, with the code SignalPost uses.
        _CardFileChange->ChangeForKey(QStringLiteral("v4SAC"), QStringLiteral("C"), r.SubAcct,
                                      nullptr);
        _CardFileChange->ChangeForKey(QStringLiteral("v4AC"), QStringLiteral("B"), r.Account,
                                      nullptr);
    }
    // The entry is left blank and no neighbouring row is loaded; the caller has to move the cursor
    // to show another client.
    ClearData();
    FModified = FAddingEntry = FAddingAddress = FAddingPhoneOrEmail = false;
    return true;
}
