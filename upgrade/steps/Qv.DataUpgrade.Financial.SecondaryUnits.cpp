#include "upgrade/steps/Qv.DataUpgrade.Financial.SecondaryUnits.h"

#include "database/access/MvNexusDB.h"
#include "platform/db/DbTransaction.h"

namespace {

// The account type that is counted in a second measure, and that measure: a measurement type
// and a unit of the accounting model's own, and the dressed share of the live weight.
constexpr int DualQuantityAccountType = 12;
constexpr int SecondaryMeasurementType = 11;
constexpr int SecondaryMeasurementUnits = 15;
constexpr int DressedPercent = 53;

} // namespace

std::shared_ptr<IQvDataUpgradeResult> TFinancialSecondaryUnitsUpgrader::DoUpgrade()
{
    TMvDataBase& db = Database();
    TDbTransaction transaction(db);
    TDbQuery query(&db);
    query.SetSQL(QStringLiteral("UPDATE %1\r\nSET \"SecondaryMeasurementTypeId\" = %2\r\nWHERE "
                                "\"Account Type\" = %3")
                     .arg(QuotedTable(db, QStringLiteral("Accounts")))
                     .arg(SecondaryMeasurementType)
                     .arg(DualQuantityAccountType));
    query.ExecSQL();
    query.SetSQL(QStringLiteral("UPDATE %1\r\nSET \"SecondaryMeasurementUnitsId\" = %2, "
                                "\"DressedPercent\" = %3\r\nWHERE \"Account ID\" IN\r\n  (SELECT "
                                "\"Account ID\"\r\n   FROM %4\r\n   WHERE \"Account Type\" = %5)")
                     .arg(QuotedTable(db, QStringLiteral("Accsub")))
                     .arg(SecondaryMeasurementUnits)
                     .arg(DressedPercent)
                     .arg(QuotedTable(db, QStringLiteral("Accounts")))
                     .arg(DualQuantityAccountType));
    query.ExecSQL();
    transaction.Commit();
    return StepResult(TQvDataUpgradeStatus::durOk);
}
