#pragma once

// The ledger fixture's farm with its customers and suppliers on open-item accounts: a credit-sale
// account "Trade Debtors" and a credit-purchase account "Trade Creditors", each with two
// sub-accounts that were started in the fixture's first month (April 2010) and are current in it.
//
// Customers (credit sale: invoice 11, payment 1, credit note 2, refund 12):
// - "Hill Country Stock" (client 501, 30 days): invoice INV1001 1,150.00 (5 Apr, due 20 Apr) paid
//   in full by a payment of 25 Apr; invoice INV1002 of 500.00 less a 40.00 discount, 460.00 (18
//   Apr, due 18 May), unpaid; credit note CN1003 60.00 (28 Apr), unapplied; and invoice INV1010
//   230.00 (6 May) in the May books.
// - "Valley Dairies" (client 502, 14 days): invoice INV1004 800.00 (10 Apr, due 10 May) of which a
//   payment of 22 Apr pays 300.00; credit note CN1005 25.00 (26 Apr) applied in full to a refund
//   of 25.00 (29 Apr).
// Suppliers (credit purchase: invoice 1, payment 11, credit note 12, refund 2):
// - "Farmlands Co-op" (client 601, 30 days): invoice F-7781 2,300.00 (12 Apr, due 20 May) of which
// a
//   payment of 30 Apr pays 1,000.00; credit note FCN-12 100.00 (27 Apr), unapplied.
// - "Rural Fuels" (client 602, 7 days): invoice RF-330 of 360.00 less a 15.00 discount, 345.00
//   (8 Apr, due 30 Apr), unpaid; a payment of 100.00 on account (20 Apr), unapplied.
//
// Every payment is linked to a receipt or payment of "Farm Cheque" in the same period. Each
// application is a TransPayments row ("Applied" true, the target dissection, the amount); what
// is left of a payment or credit note is its one row with "Applied" false and no target. Each
// transaction's "OIPaid" is what is applied from it or paid to it, and "Closed" is set when that
// is its whole amount.

#include "testing/ledger/QvLedgerFixture.h"

#include <QList>
#include <QString>

class TDbDatabase;

// A transaction's key.
struct TOpenItemDoc
{
    int Account = 0;
    int SubAccount = 0;
    TDateTime Period;
    int TransNum = 0;
};

// One dissection of a document: its sub-category (whose parent is looked up) and amount, as
// stored (positive; a discount is positive with a category of the other type).
struct TOpenItemLine
{
    int SubCategory = 0;
    double Amount = 0;
};

struct TOpenItemFixture
{
    TLedgerFixture Ledger;
    int Customers = 0; // "Trade Debtors", account type 7
    int Suppliers = 0; // "Trade Creditors", account type 19
    int HillCountry = 0;
    int ValleyDairies = 0;
    int Farmlands = 0;
    int RuralFuels = 0;
    // Sub-categories: revenue "Cattle sales", "Wool sales", "Discount received"; expense
    // "Fertiliser", "Fuel", "Discount allowed".
    int CattleSales = 0;
    int WoolSales = 0;
    int DiscountReceived = 0;
    int Fertiliser = 0;
    int Fuel = 0;
    int DiscountAllowed = 0;

    TOpenItemDoc HillInvoice;         // INV1001, paid
    TOpenItemDoc HillDiscountInvoice; // INV1002, lines 500.00 and the 40.00 discount, unpaid
    TOpenItemDoc HillPayment;         // 1,150.00 applied to INV1001
    TOpenItemDoc HillCreditNote;      // CN1003, unapplied
    TOpenItemDoc HillMayInvoice;      // INV1010 in the May books
    TOpenItemDoc ValleyInvoice;       // INV1004, 300.00 paid
    TOpenItemDoc ValleyPayment;       // 300.00 applied to INV1004
    TOpenItemDoc ValleyCreditNote;    // CN1005, applied to the refund
    TOpenItemDoc ValleyRefund;        // 25.00, paid by the credit note
    TOpenItemDoc FarmlandsInvoice;    // F-7781, 1,000.00 paid
    TOpenItemDoc FarmlandsPayment;    // 1,000.00 applied to F-7781
    TOpenItemDoc FarmlandsCreditNote; // FCN-12, unapplied
    TOpenItemDoc FuelsInvoice;        // RF-330, lines 360.00 and the 15.00 discount, unpaid
    TOpenItemDoc FuelsPayment;        // 100.00 on account, unapplied
};

// The month in which the open-item sub-accounts were started and are current.
TDateTime OpenItemFixtureMonth();

// The ledger fixture with its year opened, and the open-item accounts above.
TOpenItemFixture BuildOpenItemFixture(TDbDatabase& aDb, const QString& aTemplateFolder);

// Writes a further document of an open-item sub-account, with "DueDate" when aDue is set; a
// payment or credit note gets its unapplied row. Returns its key.
TOpenItemDoc AddOpenItemDocument(TDbDatabase& aDb, int aAccount, int aSubAccount, TDateTime aPeriod,
                                 TDateTime aDate, int aType, const QString& aReference,
                                 const QList<TOpenItemLine>& aLines, TDateTime aDue = TDateTime());

// Starts an open-item sub-account in aMonth as the period roll does: a row one month before and
// one at aMonth, both with balance 0, neither finalised.
void StartOpenItemSubAccount(TDbDatabase& aDb, int aAccount, int aSubAccount, TDateTime aMonth);
