#pragma once

// A generated set of books for the benchmarks: the program's schema build makes every table,
// then a bank account, a few categories, and the given numbers of transactions and dissections
// spread over the twelve months of a year are written through the ledger's own table access,
// in batches of about aBatchSize rows, one database transaction each (a transaction is never
// parted from its dissections and GST rows).

#include <QString>

class TDbDatabase;

struct TGeneratedDatasetCounts
{
    int Accounts = 0;
    int Categories = 0;
    int Transactions = 0;
    int Dissections = 0;
    // With the ledger's detail: the bank account, the GST rows written and the movements.
    int BankAccount = 0;
    int GstLinks = 0;
    int Movements = 0;
};

// The schema build and the table access take their templates from aTemplateFolder. Every
// transaction gets at least one dissection when aDissections allows it.
//
// With aLedgerDetail the books carry what an export reads besides: every category has a
// sub-category with a package code in the category map; every other transaction is GST-linked,
// each of its dissections with a GST row (rate 1, 10 %) and a control dissection on a GST
// control account (whose transactions and dissections are not counted above); every tenth
// dissection has a physical movement of a livestock sub-account counted in tonnes; and the
// Australian GST rates are in place.
TGeneratedDatasetCounts BuildGeneratedDataset(TDbDatabase& aDb, const QString& aTemplateFolder,
                                              int aTransactions, int aDissections,
                                              int aBatchSize = 500, bool aLedgerDetail = false);
