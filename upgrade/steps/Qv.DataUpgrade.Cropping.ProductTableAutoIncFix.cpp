/*
 * Raises the "ProductID" counter when it lags behind the ids in "Product" and never lowers it.
 */
#include "upgrade/steps/Qv.DataUpgrade.Cropping.ProductTableAutoIncFix.h"

#include "database/access/MvNexusDB.h"

std::shared_ptr<IQvDataUpgradeResult> TProductAutoIncFixUpgrader::DoUpgrade()
{
    TMvDataBase& db = Database();
    const QString product = QStringLiteral("Product");
    const QString id = QStringLiteral("ProductID");
    TMvTable table(&db);
    table.SetTableName(product);
    table.SetIndexFieldNames(id);
    table.SetReadOnly(true);
    table.Open();
    if (!table.IsEmpty()) {
        // The index orders rows by id, so the last holds the greatest: ids 3, 9, 12 with a counter
        // of 10 make it 12.
        table.Last();
        const qint64 greatest = table.FieldByName(id).AsLargeInt();
        if (db.AutoIncValue(product, id) < greatest)
            db.SetAutoIncValue(product, id, greatest);
    }
    table.Close();
    return StepResult(TQvDataUpgradeStatus::durOk);
}
