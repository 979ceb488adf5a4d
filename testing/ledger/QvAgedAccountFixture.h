#pragma once

// The ledger fixture with a customer account kept on statements ("Stock Debtors", credit sales,
// 30-day terms), started on the statement of 1 January 2011 and open to be aged at 31 January:
//
// - "Hill Station" (client 101) opens owing 300, aged 100 / 100 / 100; in January it pays 110,
//   gets a credit note of 40 and is invoiced 80. Aged at 31 January it owes 230: 80 current,
//   100 one period old and 50 older.
// - "River Farm" (client 102) opens at nil; in January it is invoiced 500, gets a credit note
//   of 40 and pays 200.
// - "Glen Downs" (client 103) opens at nil and does nothing.
//
// Each sub-account's statement start and aged opening balances are written as the statement
// tables keep them; no statement has been aged yet.

#include "testing/ledger/QvLedgerFixture.h"

struct TAgedAccountFixture
{
    TLedgerFixture Ledger;
    int Debtors = 0;
    int HillStation = 0;
    int RiverFarm = 0;
    int GlenDowns = 0;
    // "Trading sales" > "Invoiced sales", a revenue category.
    int SalesCategory = 0;
    int SalesSubCategory = 0;
    TDateTime StatementStart; // 1 January 2011
    TDateTime ClosingDate;    // 31 January 2011
};

// The ledger fixture with its year opened (so the system start is April 2010), and the account
// above.
TAgedAccountFixture BuildAgedAccountFixture(TDbDatabase& aDb, const QString& aTemplateFolder);

// Writes a transaction of the debtors' sub-account with one dissection of aAmount on the sales
// category (linked to aLinkAccount when not 0); returns its number within its period. Entry type
// 11 is an invoice, 1 a payment, 2 a credit note.
int AddAgedAccountTransaction(TDbDatabase& aDb, const TAgedAccountFixture& aFixture, int aSubAcct,
                              TDateTime aPeriod, TDateTime aDate, int aType,
                              const QString& aReference, double aAmount, int aLinkAccount = 0);
