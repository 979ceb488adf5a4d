/*
 * Turns the removal of a row from an in-memory grid into two SQL deletes on the source table's
 * database, and accepts inserts and edits without writing anything. The constructor prepares the
 * statements; DeleteRecord takes the key from the row's old values and runs them in that order.
 */
#include "livestock/forms/FDeliveryGridP.h"

#include "platform/db/DbQuery.h"
#include "platform/db/DbTable.h"

TLivestockDelivDeltaHandler::TLivestockDelivDeltaHandler()
    : fDeleteStatements{
          QStringLiteral("DELETE from \"LivestockDelivery\" WHERE \"EventID\" = :EventID and "
                         "\"DeliveryID\" = :DelivID"),
          QStringLiteral("DELETE from \"QualityUDef\" WHERE \"EventID\" = :EventID and "
                         "\"DeliveryID\" = :DelivID")}
{}

TLivestockDelivDeltaHandler::~TLivestockDelivDeltaHandler() = default;

void TLivestockDelivDeltaHandler::InsertRecord(bool& aRetry)
{
    aRetry = false;
}

void TLivestockDelivDeltaHandler::ModifyRecord(bool& aRetry)
{
    aRetry = false;
}

void TLivestockDelivDeltaHandler::DeleteRecord(bool& aRetry)
{
    aRetry = false;
    // Both statements run on the source table's database, so without one the deletion fails before
    // any SQL is sent.
    if (!SourceTable() || !SourceTable()->Database())
        throw EMvException(QStringLiteral("TLivestockDelivDeltaHandler: no source table"));
    const int eventField = DataSet()->FieldIndex(QStringLiteral("EventID"));
    const int deliveryField = DataSet()->FieldIndex(QStringLiteral("DeliveryID"));
    const QVariant eventID = OldValue(eventField).toInt();
    const QVariant deliveryID = OldValue(deliveryField).toInt();
    TDbQuery query(SourceTable()->Database());
    for (const QString& statement : fDeleteStatements) {
        // One query object serves both statements, so the parameters are set again after each
        // SetSQL. The marker is DelivID although the column is DeliveryID.
        query.SetSQL(statement);
        query.SetParam(QStringLiteral("EventID"), eventID);
        query.SetParam(QStringLiteral("DelivID"), deliveryID);
        query.ExecSQL();
    }
}
