#pragma once

// The bodies of the routines that keep the applications of payments and credit notes to the
// invoices of open-item trading accounts (table TransPayments) and the paid amounts and closed
// flags of the transactions they settle.
//
// One application row says how much of one payment settles one dissection of one invoice; a
// payment's unapplied row has "Applied" false and no target, and there is none when nothing is
// unapplied. "SignedPayment" is the stored amount as it counts against the invoice: kept when
// (the invoice's entry type lies in 11 to 20) equals (the dissection's category is a revenue
// category), negated otherwise, so a discount or refund dissection is paid with negative amounts.
void RegisterPaymentRoutineBodies();
