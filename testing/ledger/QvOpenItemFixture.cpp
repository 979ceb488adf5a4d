/*
 * Adds customer and supplier open-item accounts to the ledger fixture's books and writes invoices,
 * payments, credit notes and a refund on them. The builder first makes the ledger and opens its
 * year, then, inside one transaction, adds categories, accounts and sub-accounts, then documents.
 * Each document is a Transact row with its Dissect rows, and TransPayments rows tie a paying
 * document to the one it pays. "OIPaid" and "Closed" start at 0 and false and are worked out from
 * the TransPayments rows afterwards, so applications must be written before the settling step
 * reads them.
 */
#include "testing/ledger/QvOpenItemFixture.h"
#include "testing/ledger/QvLedgerRows.h"

#include "core/base/MvNumber.h"
#include "datasets/PTypesX.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"

#include <cmath>

namespace {

// Credit-sale entry types; a credit purchase swaps 1 with 11 and 2 with 12.
const int SaleInvoice = 11;
const int SalePayment = 1;
// On a sale account types 1 and 2 pay and types 11 and 12 are paid, so the first pair is settled
// by SettlePayment and the second by SettleInvoice.
const int SaleCreditNote = 2;
const int SaleRefund = 12;

// Applying it twice gives the type back: 1 becomes 11 and 11 becomes 1, 12 becomes 2 and 2 becomes
// 12. Supplier documents are therefore written with the sale constants passed through it.
int Opposite(int aType)
{
    return aType > 10 ? aType - 10 : aType + 10;
}

// Parameters are bound by name, so the map's sorted order does not matter, but its keys must match
// the placeholders in the SQL.
void Bind(TDbQuery& aQuery, const QString& aSql, const QVariantMap& aParams)
{
    aQuery.SetSQL(aSql);
    for (auto it = aParams.cbegin(); it != aParams.cend(); ++it)
        aQuery.SetParam(it.key(), it.value());
}

QVariant Scalar(TDbDatabase& aDb, const QString& aSql, const QVariantMap& aParams)
{
    TDbQuery q(&aDb);
    Bind(q, aSql, aParams);
    q.Open();
    return q.Eof() ? QVariant() : q.Fields(0).Value();
}

void Exec(TDbDatabase& aDb, const QString& aSql, const QVariantMap& aParams)
{
    TDbQuery q(&aDb);
    Bind(q, aSql, aParams);
    q.ExecSQL();
}

// The four values that identify a transaction, under the placeholder names KeyCondition uses; the
// two must change together.
QVariantMap KeyParams(const TOpenItemDoc& aDoc)
{
    return {{QStringLiteral("a"), aDoc.Account},
            {QStringLiteral("s"), aDoc.SubAccount},
            {QStringLiteral("p"), aDoc.Period.ToDateTime()},
            {QStringLiteral("n"), aDoc.TransNum}};
}

// Fits both Transact and TransPayments, which share these column names. In TransPayments it
// selects by the paying document; the paid one is held in "ToPeriod" and "ToTransNum".
const QString KeyCondition =
    QStringLiteral("\"Account ID\" = :a AND \"SubAccount ID\" = :s AND \"Period\" = :p AND "
                   "\"Trans Num\" = :n");

// Numbers run separately for each account, sub-account and period, and an empty period starts at
// 1. The row must be posted before the next number is asked for, or two documents get the same
// one. Numbers follow the order of writing, not the dates.
int NextTransNum(TDbDatabase& aDb, int aAccount, int aSub, TDateTime aPeriod)
{
    return Scalar(aDb,
                  QStringLiteral("SELECT COALESCE(MAX(\"Trans Num\"), 0) + 1 FROM \"Transact\" "
                                 "WHERE \"Account ID\" = :a AND \"SubAccount ID\" = :s AND "
                                 "\"Period\" = :p"),
                  {{QStringLiteral("a"), aAccount},
                   {QStringLiteral("s"), aSub},
                   {QStringLiteral("p"), aPeriod.ToDateTime()}})
        .toInt();
}

// Looks the parent up so that a dissection's "Category ID" agrees with its sub-category; gives 0
// when the id is unknown.
int ParentOf(TDbDatabase& aDb, int aSubCategory)
{
    return Scalar(aDb,
                  QStringLiteral("SELECT \"SubCategory Parent\" FROM \"CategSub\" WHERE "
                                 "\"SubCategory ID\" = :id"),
                  {{QStringLiteral("id"), aSubCategory}})
        .toInt();
}

// Finds a category the ledger fixture has already written. The match is on the exact name, and an
// unknown name gives 0 rather than an error, so a renamed category there would leave dissections
// here with no category.
int SubCategoryNamed(TDbDatabase& aDb, const QString& aName)
{
    return Scalar(aDb,
                  QStringLiteral("SELECT \"SubCategory ID\" FROM \"CategSub\" WHERE "
                                 "\"SubCategory Name\" = :name"),
                  {{QStringLiteral("name"), aName}})
        .toInt();
}

// Writes only the Transact row and returns its key; the caller adds the dissections and does any
// settling. aAmount is stored as given, because the direction of a document lies in its type and
// not in a sign.
TOpenItemDoc WriteTransaction(TDbDatabase& aDb, int aAccount, int aSub, TDateTime aPeriod,
                              TDateTime aDate, int aType, const QString& aReference,
                              const QString& aDescription, double aAmount, TDateTime aDue)
{
    TOpenItemDoc doc{aAccount, aSub, aPeriod, NextTransNum(aDb, aAccount, aSub, aPeriod)};
    QVariantMap values{{QStringLiteral("Account ID"), aAccount},
                       {QStringLiteral("SubAccount ID"), aSub},
                       {QStringLiteral("Period"), aPeriod.ToDateTime()},
                       {QStringLiteral("Trans Num"), doc.TransNum},
                       {QStringLiteral("Date"), aDate.ToDateTime()},
                       {QStringLiteral("Type"), aType},
                       {QStringLiteral("Reference"), aReference},
                       {QStringLiteral("Description"), aDescription},
                       {QStringLiteral("Amount"), aAmount},
                       {QStringLiteral("GST Status"), 0},
                       {QStringLiteral("Closed"), false},
                       {QStringLiteral("OIPaid"), 0.0}};
    // A zero date means the document has no due date, as for payments, and the field is then not
    // set at all.
    if (aDue.Value() != 0)
        values.insert(QStringLiteral("DueDate"), aDue.ToDateTime());
    AppendLedgerRow(aDb, QStringLiteral("Transact"), values);
    return doc;
}

// A line has either a sub-category or a link to a transaction on another account. Sub-category 0
// also gives category 0. The link holds no period, and AddPayment writes both linked transactions
// in the same one.
void WriteDissection(TDbDatabase& aDb, const TOpenItemDoc& aDoc, int aCount, int aSubCategory,
                     double aAmount, int aLinkAccount = 0, int aLinkSub = 0, int aLinkTrans = 0)
{
    AppendLedgerRow(
        aDb, QStringLiteral("Dissect"),
        {{QStringLiteral("Account ID"), aDoc.Account},
         {QStringLiteral("SubAccount ID"), aDoc.SubAccount},
         {QStringLiteral("Period"), aDoc.Period.ToDateTime()},
         {QStringLiteral("Trans Num"), aDoc.TransNum},
         {QStringLiteral("Dissect Count"), aCount},
         {QStringLiteral("Category ID"), aSubCategory ? ParentOf(aDb, aSubCategory) : 0},
         {QStringLiteral("SubCategory ID"), aSubCategory},
         {QStringLiteral("Link Account ID"), aLinkAccount},
         {QStringLiteral("Link SubAccount ID"), aLinkSub},
         {QStringLiteral("Link Trans Num"), aLinkTrans},
         {QStringLiteral("Amount"), aAmount}});
}

// The account type is needed because a type number alone is ambiguous: 1 is a payment on a
// customer account but an invoice on a supplier account, where payments are 11 and credit notes
// 12.
bool IsPaymentOrCreditNote(int aAccountType, int aType)
{
    const int payment =
        aAccountType == atOpenItemCreditPurchase ? Opposite(SalePayment) : SalePayment;
    const int credit =
        aAccountType == atOpenItemCreditPurchase ? Opposite(SaleCreditNote) : SaleCreditNote;
    return aType == payment || aType == credit;
}

int AccountType(TDbDatabase& aDb, int aAccount)
{
    return Scalar(aDb,
                  QStringLiteral("SELECT \"Account Type\" FROM \"Accounts\" WHERE "
                                 "\"Account ID\" = :a"),
                  {{QStringLiteral("a"), aAccount}})
        .toInt();
}

// Writes what aFrom pays to dissection aCount of aTo.
void Apply(TDbDatabase& aDb, const TOpenItemDoc& aFrom, const TOpenItemDoc& aTo, int aCount,
           double aAmount)
{
    // Only the paying document's account and sub-account are stored, so both documents must belong
    // to the same sub-account; SettleInvoice looks for its payments under the invoice's own.
    AppendLedgerRow(aDb, QStringLiteral("TransPayments"),
                    {{QStringLiteral("Applied"), true},
                     {QStringLiteral("Account ID"), aFrom.Account},
                     {QStringLiteral("SubAccount ID"), aFrom.SubAccount},
                     {QStringLiteral("Period"), aFrom.Period.ToDateTime()},
                     {QStringLiteral("Trans Num"), aFrom.TransNum},
                     {QStringLiteral("ToPeriod"), aTo.Period.ToDateTime()},
                     {QStringLiteral("ToTransNum"), aTo.TransNum},
                     {QStringLiteral("ToDissectCount"), aCount},
                     {QStringLiteral("Payment"), aAmount}});
}

// The unapplied row of a payment or credit note, "OIPaid" and "Closed" from its applications.
void SettlePayment(TDbDatabase& aDb, const TOpenItemDoc& aDoc)
{
    const QVariantMap key = KeyParams(aDoc);
    // A copy, since only the sum below has the :yes placeholder; the other statements here use the
    // plain key.
    QVariantMap applied = key;
    applied.insert(QStringLiteral("yes"), true);
    const double amount =
        Scalar(aDb, QStringLiteral("SELECT \"Amount\" FROM \"Transact\" WHERE ") + KeyCondition,
               key)
            .toDouble();
    // Counts applied rows alone, so an unapplied row never adds to what has been paid out.
    const double paid = Scalar(aDb,
                               QStringLiteral("SELECT COALESCE(SUM(\"Payment\"), 0) FROM "
                                              "\"TransPayments\" WHERE \"Applied\" = :yes AND ") +
                                   KeyCondition,
                               applied)
                            .toDouble();
    // Rounding removes the binary residue of the subtraction. The same remainder and tolerance
    // decide both the unapplied row and "Closed", so a payment either is closed or has such a row.
    // A payment of 100 with nothing applied gets a row of 100 and stays open.
    const double left = RoundToCurrency(amount - paid);
    if (std::abs(left) >= 0.000001)
        AppendLedgerRow(aDb, QStringLiteral("TransPayments"),
                        {{QStringLiteral("Applied"), false},
                         {QStringLiteral("Account ID"), aDoc.Account},
                         {QStringLiteral("SubAccount ID"), aDoc.SubAccount},
                         {QStringLiteral("Period"), aDoc.Period.ToDateTime()},
                         {QStringLiteral("Trans Num"), aDoc.TransNum},
                         {QStringLiteral("Payment"), left}});
    // The total replaces "OIPaid" and is not added to it. The unapplied row above is appended on
    // each call, however, so a document should be settled once, after its last application.
    QVariantMap update = key;
    update.insert(QStringLiteral("paid"), paid);
    update.insert(QStringLiteral("closed"), std::abs(left) < 0.000001);
    Exec(aDb,
         QStringLiteral("UPDATE \"Transact\" SET \"OIPaid\" = :paid, \"Closed\" = :closed "
                        "WHERE ") +
             KeyCondition,
         update);
}

// "OIPaid" and "Closed" of an invoice or refund from what is applied to it.
void SettleInvoice(TDbDatabase& aDb, const TOpenItemDoc& aDoc)
{
    const QVariantMap key = KeyParams(aDoc);
    const double amount =
        Scalar(aDb, QStringLiteral("SELECT \"Amount\" FROM \"Transact\" WHERE ") + KeyCondition,
               key)
            .toDouble();
    // KeyCondition would select what this document pays, so the sum matches on the "To" columns
    // instead. With no applications it is 0.
    const double paid =
        Scalar(aDb,
               QStringLiteral("SELECT COALESCE(SUM(\"Payment\"), 0) FROM \"TransPayments\" WHERE "
                              "\"Applied\" = :yes AND \"Account ID\" = :a AND \"SubAccount ID\" = "
                              ":s AND \"ToPeriod\" = :p AND \"ToTransNum\" = :n"),
               {{QStringLiteral("yes"), true},
                {QStringLiteral("a"), aDoc.Account},
                {QStringLiteral("s"), aDoc.SubAccount},
                {QStringLiteral("p"), aDoc.Period.ToDateTime()},
                {QStringLiteral("n"), aDoc.TransNum}})
            .toDouble();
    QVariantMap update = key;
    update.insert(QStringLiteral("paid"), paid);
    // An invoice of 800 with 300 applied gets "OIPaid" 300 and stays open. No row is written for
    // the 500 still owing.
    update.insert(QStringLiteral("closed"), std::abs(amount - paid) < 0.000001);
    Exec(aDb,
         QStringLiteral("UPDATE \"Transact\" SET \"OIPaid\" = :paid, \"Closed\" = :closed "
                        "WHERE ") +
             KeyCondition,
         update);
}

// Returns the id the table gave the row, which is not the account code; everything that refers to
// the account uses the id.
int AddAccount(TDbDatabase& aDb, int aCode, TAccountType aType, const QString& aName)
{
    return AppendLedgerRow(aDb, QStringLiteral("Accounts"),
                           {{QStringLiteral("Account Code"), aCode},
                            {QStringLiteral("Account Type"), int(aType)},
                            {QStringLiteral("Account Name"), aName},
                            {QStringLiteral("Account Interval"), 1},
                            {QStringLiteral("GST Type"), 1}},
                           QStringLiteral("Account ID"))
        .toInt();
}

// Sub-account 0 stands for the account itself, so the account and each of its sub-accounts have
// their own terms.
void AddOptions(TDbDatabase& aDb, int aAccount, int aSub, TTradingTermsType aTerms)
{
    AppendLedgerRow(aDb, QStringLiteral("Accopt"),
                    {{QStringLiteral("Account ID"), aAccount},
                     {QStringLiteral("SubAccount ID"), aSub},
                     {QStringLiteral("Trading Terms"), int(aTerms)}});
}

// Unlike an account's, the id is chosen by the caller and serves as the code too. Returning it
// lets the builder store it in the same statement. The period rows are started here, so a new
// sub-account is ready for documents.
int AddSubAccount(TDbDatabase& aDb, int aAccount, int aId, int aClient, const QString& aName,
                  TTradingTermsType aTerms)
{
    AppendLedgerRow(aDb, QStringLiteral("Accsub"),
                    {{QStringLiteral("Account ID"), aAccount},
                     {QStringLiteral("SubAccount ID"), aId},
                     {QStringLiteral("SubAccount Code"), aId},
                     {QStringLiteral("Client ID"), aClient},
                     {QStringLiteral("Name"), aName}});
    AddOptions(aDb, aAccount, aId, aTerms);
    StartOpenItemSubAccount(aDb, aAccount, aId, OpenItemFixtureMonth());
    return aId;
}

// Writes a category with two sub-category rows, code 0 and code 1, and returns the id of code 1,
// the one that dissections use. Both rows have the same name, so a search by name could not tell
// them apart.
int AddSubCategory(TDbDatabase& aDb, int aCode, TCategoryType aType, const QString& aName)
{
    const int parent = AppendLedgerRow(aDb, QStringLiteral("Category"),
                                       {{QStringLiteral("Category Code"), aCode},
                                        {QStringLiteral("Category Type"), int(aType)}},
                                       QStringLiteral("Category ID"))
                           .toInt();
    AppendLedgerRow(aDb, QStringLiteral("CategSub"),
                    {{QStringLiteral("SubCategory Parent"), parent},
                     {QStringLiteral("SubCategory Code"), 0},
                     {QStringLiteral("SubCategory Name"), aName}});
    return AppendLedgerRow(aDb, QStringLiteral("CategSub"),
                           {{QStringLiteral("SubCategory Parent"), parent},
                            {QStringLiteral("SubCategory Code"), 1},
                            {QStringLiteral("SubCategory Name"), aName}},
                           QStringLiteral("SubCategory ID"))
        .toInt();
}

// A payment of an open-item sub-account with its counterpart on the cheque account; the
// counterpart of a customer's payment is a receipt (11), of a payment to a supplier a payment (1).
TOpenItemDoc AddPayment(TDbDatabase& aDb, int aCheque, int aAccount, int aSub, TDateTime aDate,
                        int aType, const QString& aReference, double aAmount)
{
    const TDateTime period = OpenItemFixtureMonth();
    // Only payment types come here: 1 for a customer, 11 for a supplier.
    const bool customer = aType < 10;
    const TOpenItemDoc payment =
        WriteTransaction(aDb, aAccount, aSub, period, aDate, aType, aReference,
                         QStringLiteral("Payment"), aAmount, TDateTime());
    const TOpenItemDoc bank = WriteTransaction(
        aDb, aCheque, 0, period, aDate, customer ? SaleInvoice : SalePayment, aReference,
        customer ? QStringLiteral("Receipt") : QStringLiteral("Payment"), aAmount, TDateTime());
    // Each side's dissection names the other's transaction number, so both transactions must exist
    // before either dissection is written. Nothing is applied or settled here: the caller runs
    // Apply for each document paid and then SettlePayment.
    WriteDissection(aDb, payment, 1, 0, aAmount, aCheque, 0, bank.TransNum);
    WriteDissection(aDb, bank, 1, 0, aAmount, aAccount, aSub, payment.TransNum);
    return payment;
}

} // namespace

// The same month as the ledger's first, so the counterparts on the cheque account fall in a period
// that OpenLedgerFixtureYear has opened.
TDateTime OpenItemFixtureMonth()
{
    return LedgerFixtureFirstMonth();
}

// Gives a sub-account its period rows with zero balances, neither reconciled nor closed.
void StartOpenItemSubAccount(TDbDatabase& aDb, int aAccount, int aSubAccount, TDateTime aMonth)
{
    // The period stored for account 32767 is compared with aMonth below. If there is no such row,
    // only aMonth itself gets a row.
    const QVariant start = Scalar(
        aDb, QStringLiteral("SELECT \"Period\" FROM \"Accper\" WHERE \"Account ID\" = :system"),
        {{QStringLiteral("system"), 32767}});
    QList<TDateTime> months{aMonth};
    // When the books start in aMonth, the month before gets a row as well, and prepending keeps
    // the rows in date order: for April 2010 these are March and April.
    if (start.isValid() && TDateTime::FromDateTime(start.toDateTime()) == aMonth)
        months.prepend(aMonth.IncMonth(-1));
    for (const TDateTime month : months)
        AppendLedgerRow(aDb, QStringLiteral("Accper"),
                        {{QStringLiteral("Account ID"), aAccount},
                         {QStringLiteral("SubAccount ID"), aSubAccount},
                         {QStringLiteral("Period"), month.ToDateTime()},
                         {QStringLiteral("Balance_Value"), 0.0},
                         {QStringLiteral("Balance 1"), 0.0},
                         {QStringLiteral("Balance 2"), 0.0},
                         {QStringLiteral("Reconciled"), false},
                         {QStringLiteral("Closed"), false}});
}

// Writes a whole document: the amount is totalled from the lines first because the Transact row,
// which holds it, is written before its dissections. With no lines the amount is 0.
TOpenItemDoc AddOpenItemDocument(TDbDatabase& aDb, int aAccount, int aSubAccount, TDateTime aPeriod,
                                 TDateTime aDate, int aType, const QString& aReference,
                                 const QList<TOpenItemLine>& aLines, TDateTime aDue)
{
    const int accountType = AccountType(aDb, aAccount);
    // A customer's documents are dissected to revenue, a supplier's to expense; a line of the
    // other type (a discount) lowers the document's amount.
    const bool ownRevenue = accountType != atOpenItemCreditPurchase;
    double amount = 0;
    for (const TOpenItemLine& line : aLines) {
        // The type belongs to the parent category, hence the join. An unknown sub-category gives
        // 0.
        const int categoryType =
            Scalar(aDb,
                   QStringLiteral("SELECT c.\"Category Type\" FROM \"Category\" c JOIN "
                                  "\"CategSub\" s ON s.\"SubCategory Parent\" = c.\"Category ID\" "
                                  "WHERE s.\"SubCategory ID\" = :id"),
                   {{QStringLiteral("id"), line.SubCategory}})
                .toInt();
        // The sign affects only the total; the dissection keeps the line's positive amount. For a
        // customer, revenue of 500 and an expense line of 40 give 460; for a supplier, an expense
        // of 360 and a revenue line of 15 give 345.
        amount += (categoryType == ctRevenue) == ownRevenue ? line.Amount : -line.Amount;
    }
    const TOpenItemDoc doc = WriteTransaction(aDb, aAccount, aSubAccount, aPeriod, aDate, aType,
                                              aReference, aReference, amount, aDue);
    // Lines count from 1 in the order given, and Apply names a line by this number.
    int count = 0;
    for (const TOpenItemLine& line : aLines)
        WriteDissection(aDb, doc, ++count, line.SubCategory, line.Amount);
    // Nothing can have been applied yet, so the full amount goes into an unapplied row. A credit
    // note that will be applied must therefore not be written through this function.
    if (IsPaymentOrCreditNote(accountType, aType))
        SettlePayment(aDb, doc);
    return doc;
}

TOpenItemFixture BuildOpenItemFixture(TDbDatabase& aDb, const QString& aTemplateFolder)
{
    TOpenItemFixture f;
    // aWithMissingControl keeps its default, so these books also contain the ledger's GST
    // dissection without a control dissection.
    f.Ledger = BuildLedgerFixture(aDb, aTemplateFolder);
    // Must come before the first AddSubAccount, which through StartOpenItemSubAccount compares its
    // month with the start of the books.
    OpenLedgerFixtureYear(aDb, f.Ledger);

    // Begun after the ledger is built, so it covers the open-item rows and not the schema build.
    TDbTransaction transaction(aDb);
    f.CattleSales = SubCategoryNamed(aDb, QStringLiteral("Cattle sales"));
    f.WoolSales = SubCategoryNamed(aDb, QStringLiteral("Wool sales"));
    f.Fertiliser = SubCategoryNamed(aDb, QStringLiteral("Fertiliser"));
    f.Fuel = SubCategoryNamed(aDb, QStringLiteral("Fuel"));
    // Each discount has the type opposite to the documents it appears on: an expense on customer
    // invoices, revenue on supplier invoices. That is what makes AddOpenItemDocument subtract it.
    f.DiscountAllowed = AddSubCategory(aDb, 204, ctExpense, QStringLiteral("Discount allowed"));
    f.DiscountReceived = AddSubCategory(aDb, 103, ctRevenue, QStringLiteral("Discount received"));

    f.Customers = AddAccount(aDb, 6, atOpenItemCreditSale, QStringLiteral("Trade Debtors"));
    f.Suppliers = AddAccount(aDb, 7, atOpenItemCreditPurchase, QStringLiteral("Trade Creditors"));
    AddOptions(aDb, f.Customers, 0, ttt30days);
    AddOptions(aDb, f.Suppliers, 0, ttt30days);
    f.HillCountry =
        AddSubAccount(aDb, f.Customers, 11, 501, QStringLiteral("Hill Country Stock"), ttt30days);
    f.ValleyDairies =
        AddSubAccount(aDb, f.Customers, 12, 502, QStringLiteral("Valley Dairies"), ttt14days);
    f.Farmlands =
        AddSubAccount(aDb, f.Suppliers, 21, 601, QStringLiteral("Farmlands Co-op"), ttt30days);
    f.RuralFuels =
        AddSubAccount(aDb, f.Suppliers, 22, 602, QStringLiteral("Rural Fuels"), ttt7days);

    const TDateTime april = OpenItemFixtureMonth();
    // The year is fixed here while the period comes from the ledger fixture, so a change of the
    // fixture's year must be made in both places.
    const auto day = [](int aMonth, int aDay) { return TDateTime::EncodeDate(2010, aMonth, aDay); };
    const int cheque = f.Ledger.Cheque;

    // Customers.
    f.HillInvoice =
        AddOpenItemDocument(aDb, f.Customers, f.HillCountry, april, day(4, 5), SaleInvoice,
                            QStringLiteral("INV1001"), {{f.CattleSales, 1150.0}}, day(4, 20));
    // The amount is 460. Nothing is applied to it, so it keeps the "OIPaid" of 0 and open state it
    // was written with and needs no settling. The same holds for the May invoice and the fuel
    // invoice.
    f.HillDiscountInvoice = AddOpenItemDocument(
        aDb, f.Customers, f.HillCountry, april, day(4, 18), SaleInvoice, QStringLiteral("INV1002"),
        {{f.WoolSales, 500.0}, {f.DiscountAllowed, 40.0}}, day(5, 18));
    // Pays the first invoice in full: once settled, both documents are closed and the payment has
    // no unapplied row.
    f.HillPayment = AddPayment(aDb, cheque, f.Customers, f.HillCountry, day(4, 25), SalePayment,
                               QStringLiteral("DC0425"), 1150.0);
    Apply(aDb, f.HillPayment, f.HillInvoice, 1, 1150.0);
    f.HillCreditNote =
        AddOpenItemDocument(aDb, f.Customers, f.HillCountry, april, day(4, 28), SaleCreditNote,
                            QStringLiteral("CN1003"), {{f.WoolSales, 60.0}});
    // The first document of its sub-account in May, so it is number 1 again, like the April
    // invoice INV1001; only the period tells the two keys apart.
    f.HillMayInvoice = AddOpenItemDocument(aDb, f.Customers, f.HillCountry, april.IncMonth(1),
                                           day(5, 6), SaleInvoice, QStringLiteral("INV1010"),
                                           {{f.CattleSales, 230.0}}, day(6, 5));

    f.ValleyInvoice =
        AddOpenItemDocument(aDb, f.Customers, f.ValleyDairies, april, day(4, 10), SaleInvoice,
                            QStringLiteral("INV1004"), {{f.CattleSales, 800.0}}, day(5, 10));
    // A part payment: all 300 is applied, so the payment closes while 500 of the invoice's 800
    // stays owing.
    f.ValleyPayment = AddPayment(aDb, cheque, f.Customers, f.ValleyDairies, day(4, 22), SalePayment,
                                 QStringLiteral("DC0422"), 300.0);
    Apply(aDb, f.ValleyPayment, f.ValleyInvoice, 1, 300.0);
    f.ValleyRefund =
        AddOpenItemDocument(aDb, f.Customers, f.ValleyDairies, april, day(4, 29), SaleRefund,
                            QStringLiteral("RF1006"), {{f.CattleSales, 25.0}});
    // Written step by step because AddOpenItemDocument would settle it at once and leave an
    // unapplied row of 25 that the later settling does not remove. Here the 25 is applied to the
    // refund first, and both end up closed.
    f.ValleyCreditNote =
        WriteTransaction(aDb, f.Customers, f.ValleyDairies, april, day(4, 26), SaleCreditNote,
                         QStringLiteral("CN1005"), QStringLiteral("CN1005"), 25.0, TDateTime());
    WriteDissection(aDb, f.ValleyCreditNote, 1, f.CattleSales, 25.0);
    Apply(aDb, f.ValleyCreditNote, f.ValleyRefund, 1, 25.0);

    // Suppliers.
    f.FarmlandsInvoice =
        AddOpenItemDocument(aDb, f.Suppliers, f.Farmlands, april, day(4, 12), Opposite(SaleInvoice),
                            QStringLiteral("F-7781"), {{f.Fertiliser, 2300.0}}, day(5, 20));
    // Type 11, so AddPayment treats it as a supplier's and writes a payment, type 1, on the cheque
    // account. It covers 1000 of the 2300 invoiced, leaving 1300 owing.
    f.FarmlandsPayment = AddPayment(aDb, cheque, f.Suppliers, f.Farmlands, day(4, 30),
                                    Opposite(SalePayment), QStringLiteral("CHQ0430"), 1000.0);
    Apply(aDb, f.FarmlandsPayment, f.FarmlandsInvoice, 1, 1000.0);
    f.FarmlandsCreditNote = AddOpenItemDocument(aDb, f.Suppliers, f.Farmlands, april, day(4, 27),
                                                Opposite(SaleCreditNote), QStringLiteral("FCN-12"),
                                                {{f.Fertiliser, 100.0}});
    f.FuelsInvoice = AddOpenItemDocument(aDb, f.Suppliers, f.RuralFuels, april, day(4, 8),
                                         Opposite(SaleInvoice), QStringLiteral("RF-330"),
                                         {{f.Fuel, 360.0}, {f.DiscountReceived, 15.0}}, day(4, 30));
    // Never applied to the fuel invoice, so settling gives it an unapplied row for the whole 100
    // and leaves it open.
    f.FuelsPayment = AddPayment(aDb, cheque, f.Suppliers, f.RuralFuels, day(4, 20),
                                Opposite(SalePayment), QStringLiteral("CHQ0420"), 100.0);

    // Runs after the last Apply. The Hill Country and Farmlands credit notes are left out because
    // AddOpenItemDocument has already settled them, and a second pass would append another
    // unapplied row.
    for (const TOpenItemDoc& payment :
         {f.HillPayment, f.ValleyPayment, f.ValleyCreditNote, f.FarmlandsPayment, f.FuelsPayment})
        SettlePayment(aDb, payment);
    // The documents that an Apply above points to. One that gains an application must be added
    // here, or its "OIPaid" stays 0.
    for (const TOpenItemDoc& invoice :
         {f.HillInvoice, f.ValleyInvoice, f.ValleyRefund, f.FarmlandsInvoice})
        SettleInvoice(aDb, invoice);
    transaction.Commit();
    return f;
}
