#pragma once

// A generated set of books for the benchmarks: the program's schema build makes every table,
// then a bank account, a few categories, and the given numbers of transactions and dissections
// spread over the twelve months of a year are written through the ledger's own table access,
// one database transaction per batch.

#include <QString>

class TDbDatabase;

struct TGeneratedDatasetCounts
{
    int Accounts = 0;
    int Categories = 0;
    int Transactions = 0;
    int Dissections = 0;
};

// The schema build and the table access take their templates from aTemplateFolder. Every
// transaction gets at least one dissection when aDissections allows it.
TGeneratedDatasetCounts BuildGeneratedDataset(TDbDatabase& aDb, const QString& aTemplateFolder,
                                              int aTransactions, int aDissections,
                                              int aBatchSize = 500);
