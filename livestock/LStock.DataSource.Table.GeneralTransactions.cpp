/*
 * Opens the table and binds its columns on construction, the shared ones through the base class.
 */
#include "livestock/LStock.DataSource.Table.GeneralTransactions.h"

TGeneralTransactionsTable::TGeneralTransactionsTable(
    std::shared_ptr<IDatabaseProvider> aDatabaseProvider)
    : TEventsDetailTable(std::move(aDatabaseProvider))
{
    // The first lookup opens the table, so it waits until GetTableName resolves to this class.
    LookUpDetailColumns();
    fldTransactionTypeID = Column(QStringLiteral("TransactionTypeID"));
}

QString TGeneralTransactionsTable::GetTableName() const
{
    return QStringLiteral("GeneralTransactions");
}

QString TGeneralTransactionsTable::GetDefaultIndexName() const
{
    return QStringLiteral("Key_GenTrans_EventID");
}
