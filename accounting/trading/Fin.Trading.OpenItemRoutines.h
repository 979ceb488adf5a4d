#pragma once

// The dataset's stored routines of open-item trading: what is open and unapplied on a customer's
// or supplier's sub-account, the aged balances by bucket, and the month periods of the accounts.
//
// An open item is an invoice or refund that is not closed; what is due on it is its amount less
// "OIPaid". What is unapplied of a payment or credit note is its TransPayments row with "Applied"
// false. Buckets age the due date ("DueDate", else "Date") against the ageing date in whole days:
// 0 not yet due, 1 up to the terms' days overdue, 2 up to twice that, 3 beyond; terms of -1 days
// put everything in bucket 0. Without future periods only documents of months up to the ageing
// date count.

// Registering again replaces the bodies with the same ones.
void RegisterOpenItemRoutineBodies();
