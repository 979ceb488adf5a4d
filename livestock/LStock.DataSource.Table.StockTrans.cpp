/*
 * Binds the sale and purchase view to its table and default index, and looks up its columns once,
 * at construction.
 */
#include "livestock/LStock.DataSource.Table.StockTrans.h"

TStockTransTable::TStockTransTable(std::shared_ptr<IDatabaseProvider> aDatabaseProvider)
    : TEventsDetailTable(std::move(aDatabaseProvider))
{
    // Looks up the columns shared by the detail tables.
    LookUpDetailColumns();
    fldTransType = Column(QStringLiteral("TransType"));
}

QString TStockTransTable::GetTableName() const
{
    return QStringLiteral("StockTrans");
}

QString TStockTransTable::GetDefaultIndexName() const
{
    return QStringLiteral("Key_StockTrans_EventID");
}
