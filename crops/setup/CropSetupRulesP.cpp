/*
 * Answers whether names are taken and products or activities are in use, and runs the saves and
 * deletes that span several tables. Most checks go through AnyRow, which only asks whether a query
 * has a first row. The deletes check first and return a refusal as a result value; only then do
 * they open a transaction, empty the detail tables and remove the main row last.
 */
#include "crops/setup/CropSetupRulesP.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbTransaction.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

bool AnyRow(TDbDatabase& aDb, const QString& aSql, const QVariantList& aValues)
{
    QSqlQuery query = aDb.Execute(aSql, aValues);
    return query.next();
}

// Table and field names cannot be bound as values, so they are quoted into the text; the id is
// bound.
bool AnyRowNaming(TDbDatabase& aDb, const QString& aTable, const QString& aField, int32_t aID)
{
    return AnyRow(aDb,
                  QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                      .arg(aDb.QuoteName(aTable), aDb.QuoteName(aField)),
                  {aID});
}

} // namespace

bool ProductNameExists(TDbDatabase& aDb, const QString& aName,
                       std::optional<int32_t> aExceptProductID)
{
    QString sql = QStringLiteral(
        "SELECT \"ProductName\" FROM \"Product\" WHERE UPPER(TRIM(\"ProductName\")) = ?");
    // The typed name is trimmed and upper-cased here and the stored one in the query, so " Urea"
    // meets a stored "urea " as "UREA".
    QVariantList values{aName.trimmed().toUpper()};
    if (aExceptProductID) {
        sql += QStringLiteral(" AND \"ProductID\" <> ?");
        values << *aExceptProductID;
    }
    return AnyRow(aDb, sql, values);
}

bool ProductHasHistory(TDbDatabase& aDb, int32_t aProductID)
{
    for (const char* table : {"ProdH", "StrBaH", "ApplyProduct", "StrBa"}) {
        if (AnyRowNaming(aDb, QString::fromLatin1(table), QStringLiteral("ProductID"), aProductID))
            return true;
    }
    return false;
}

QString ProductReferencedBy(TDbDatabase& aDb, int32_t aProductID)
{
    // A feed mix is searched by its constituent, not by its ProductID: rows under the product's
    // own ProductID are its own mix, which DeleteProduct removes with it.
    const std::pair<const char*, const char*> references[] = {
        {"RecPrH", "ProductID"},
        {"RecPro", "ProductID"},
        {"ProductFeedmix", "ConstituentsID"},
    };
    for (const auto& [table, field] : references) {
        if (AnyRowNaming(aDb, QString::fromLatin1(table), QString::fromLatin1(field), aProductID))
            return QString::fromLatin1(table);
    }
    return QString();
}

// A unit id without a row in MeasUnit gives false too, as does any measurement type other than 10.
bool IsSprayRatePerUnit(TDbDatabase& aDb, const QVariant& aRatePerUnitID)
{
    if (aRatePerUnitID.isNull() || !aRatePerUnitID.isValid())
        return false;
    QSqlQuery query = aDb.Execute(QStringLiteral("SELECT \"Measurement Type ID\" FROM \"MeasUnit\" "
                                                 "WHERE \"Measurement Units ID\" = ?"),
                                  {aRatePerUnitID});
    return query.next() && query.value(0).toInt() == SprayMeasurementTypeID;
}

// The function must write through the same database, so that its rows belong to this transaction,
// and return the id of the product it wrote.
void SaveProductInTransaction(TDbDatabase& aDb, const std::function<int32_t()>& aWriteRows)
{
    TDbTransaction transaction(aDb);
    const int32_t productID = aWriteRows();
    // Read back after the write, so the flag follows the rate unit that was stored; a product
    // without one gets false.
    QSqlQuery rate = aDb.Execute(
        QStringLiteral("SELECT \"DefRatePerUnitID\" FROM \"Product\" WHERE \"ProductID\" = ?"),
        {productID});
    const bool spray = rate.next() && IsSprayRatePerUnit(aDb, rate.value(0));
    aDb.Execute(QStringLiteral("UPDATE \"Product\" SET \"Spray\" = ? WHERE \"ProductID\" = ?"),
                {spray, productID});
    transaction.Commit();
}

// The checks run in a fixed order, so an id without a product row that history still names gives
// HasHistory, not NotFound.
TProductDeleteResult DeleteProduct(TDbDatabase& aDb, int32_t aProductID)
{
    if (ProductHasHistory(aDb, aProductID))
        return TProductDeleteResult::HasHistory;
    if (!ProductReferencedBy(aDb, aProductID).isEmpty())
        return TProductDeleteResult::Referenced;
    if (!AnyRowNaming(aDb, QStringLiteral("Product"), QStringLiteral("ProductID"), aProductID))
        return TProductDeleteResult::NotFound;
    TDbTransaction transaction(aDb);
    for (const char* table : {"ProductAnimals", "ProductFeedmix", "ProductCropping", "Product"}) {
        aDb.Execute(QStringLiteral("DELETE FROM %1 WHERE \"ProductID\" = ?")
                        .arg(aDb.QuoteName(QString::fromLatin1(table))),
                    {aProductID});
    }
    transaction.Commit();
    return TProductDeleteResult::Deleted;
}

int32_t HighestActivityID(TDbDatabase& aDb)
{
    // MAX over an empty table still returns one row, holding null, which toInt turns into 0.
    QSqlQuery query = aDb.Execute(QStringLiteral("SELECT MAX(\"ActivityID\") FROM \"Act\""));
    return query.next() ? query.value(0).toInt() : 0;
}

bool ActivityNameExists(TDbDatabase& aDb, const QString& aName, std::optional<int32_t> aTypeID,
                        std::optional<int32_t> aExceptActivityID)
{
    // The typed name is bound, so that a quote in it is compared as typed.
    QString sql = QStringLiteral(
        "SELECT \"Activity\" FROM \"Act\" WHERE UPPER(TRIM(\"Activity\")) = UPPER(TRIM(?))");
    // Values are bound by position, so each must be added together with its condition: type 3 and
    // excepted activity 17 give the name, 3, 17.
    QVariantList values{aName};
    if (aTypeID) {
        sql += QStringLiteral(" AND \"ActivityTypeID\" = ?");
        values << *aTypeID;
    }
    if (aExceptActivityID) {
        sql += QStringLiteral(" AND \"ActivityID\" <> ?");
        values << *aExceptActivityID;
    }
    return AnyRow(aDb, sql, values);
}

// Every table passed in must have an ActivityID column. There is no check that the template
// exists: an id without rows also gives Deleted.
TTestDeleteResult DeleteActivityTemplate(TDbDatabase& aDb, int32_t aActivityID,
                                         const QStringList& aDetailTables)
{
    if (AnyRowNaming(aDb, QStringLiteral("AH"), QStringLiteral("ActivityID"), aActivityID))
        return TTestDeleteResult::HasHistory;
    TDbTransaction transaction(aDb);
    // Act is put after the detail tables, so the template's own row goes last.
    for (const QString& table : aDetailTables + QStringList{QStringLiteral("Act")}) {
        aDb.Execute(
            QStringLiteral("DELETE FROM %1 WHERE \"ActivityID\" = ?").arg(aDb.QuoteName(table)),
            {aActivityID});
    }
    transaction.Commit();
    return TTestDeleteResult::Deleted;
}

// A test is an activity template whose measurements are in ActTestList, so the history check and
// the transaction are those of DeleteActivityTemplate.
TTestDeleteResult DeleteTest(TDbDatabase& aDb, int32_t aActivityID)
{
    return DeleteActivityTemplate(aDb, aActivityID, {QStringLiteral("ActTestList")});
}
