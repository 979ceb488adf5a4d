#include "database/access/MvStoredRoutineBodies.h"

#include "database/access/MvStoredRoutineRegistry.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"

namespace {

// The company's currency format: one row, or none when the company has no format stored.
void CompanyCurrencyFormatGet(TMvRoutineCall& aCall)
{
    aCall.SetResult(
        QStringLiteral("SELECT f.\"CompanyID\", c.\"CurrencyFormatID\", c.\"CurrencyString\", "
                       "c.\"CurrencyFormat\", c.\"CurrencyDecimals\", c.\"ThousandSeparator\", "
                       "c.\"DecimalSeparator\", c.\"NegCurrFormat\" "
                       "FROM \"CompanyFinancials\" f JOIN \"CurrencyFormats\" c "
                       "ON c.\"CurrencyFormatID\" = f.\"CurrencyFormatID\" "
                       "WHERE f.\"CompanyID\" = :aID"),
        {{QStringLiteral("aID"), aCall.Param(QStringLiteral("aID")).toInt()}});
}

// A separator is one character; a NUL character stands for none, as an empty text does.
QString Separator(const QVariant& aValue)
{
    const QString text = aValue.toString();
    return text.isEmpty() || text.at(0).isNull() ? QString() : text.left(1);
}

// Writes the format into the row the company's financials link to; a company without one gets
// a new row, and a company without financials a financials row that links it.
void CompanyCurrencyFormatUpdate(TMvRoutineCall& aCall)
{
    TDbDatabase& db = aCall.Database();
    const int companyId = aCall.Param(QStringLiteral("aID")).toInt();
    TDbTransaction transaction(db);

    TDbTable financials(&db);
    financials.SetTableName(QStringLiteral("CompanyFinancials"));
    financials.SetIndexName(QStringLiteral("idxCompanyID"));
    financials.Open();
    const bool hasFinancials = financials.FindKey({companyId});
    const QVariant linked =
        hasFinancials ? financials.FieldValue(QStringLiteral("CurrencyFormatID")) : QVariant();

    TDbTable formats(&db);
    formats.SetTableName(QStringLiteral("CurrencyFormats"));
    formats.SetIndexName(QStringLiteral("idxCurrencyFormatID"));
    formats.Open();
    if (!linked.isNull() && formats.FindKey({linked}))
        formats.Edit();
    else
        formats.Append();
    const auto set = [&formats](const char* field, const QVariant& value) {
        formats.FieldByName(QLatin1String(field)).SetValue(value);
    };
    const auto param = [&aCall](const char* name) { return aCall.Param(QLatin1String(name)); };
    set("CurrencyString", param("aCurrencyString").toString());
    set("CurrencyFormat", param("aCurrencyFormat").toInt());
    set("CurrencyDecimals", param("aCurrencyDecimals").toInt());
    set("ThousandSeparator", Separator(param("aThousandSeparator")));
    set("DecimalSeparator", Separator(param("aDecimalSeparator")));
    set("NegCurrFormat", param("aNegCurrFormat").toInt());
    formats.Post();

    const QVariant formatId = formats.FieldValue(QStringLiteral("CurrencyFormatID"));
    if (!hasFinancials) {
        financials.Append();
        financials.FieldByName(QStringLiteral("CompanyID")).SetAsInteger(companyId);
    } else if (linked != formatId) {
        financials.Edit();
    }
    if (financials.State() != TDbDataSetState::dsBrowse) {
        financials.FieldByName(QStringLiteral("CurrencyFormatID")).SetValue(formatId);
        financials.Post();
    }
    transaction.Commit();
}

// The dataset's grants of guest access to a company: one row per entry with the code, letter
// case aside, as the table's key compares codes.
void CoPermittedExists(TMvRoutineCall& aCall)
{
    aCall.SetResult(QStringLiteral("SELECT \"ID\", \"Code\" FROM \"CoPermitted\" "
                                   "WHERE lower(\"Code\") = lower(:code) ORDER BY \"ID\""),
                    {{QStringLiteral("code"), aCall.Param(QStringLiteral("code_str")).toString()}});
}

// Every measurement unit, in the order of their ids.
void MeasUnitGetAll(TMvRoutineCall& aCall)
{
    aCall.SetResult(QStringLiteral(
        "SELECT \"Measurement Units ID\", \"Measurement Type ID\", \"Description\", \"Abbrev\", "
        "\"Abbrev Plural\", \"Factor\", \"Metric Or Imperial\", \"Common\", \"PreDefined\" "
        "FROM \"MeasUnit\" ORDER BY \"Measurement Units ID\""));
}

} // namespace

void RegisterStoredRoutineBodies()
{
    TMvStoredRoutineRegistry& registry = TMvStoredRoutineRegistry::Instance();
    registry.Register(QStringLiteral("Company_CurrencyFormat_Get"), CompanyCurrencyFormatGet);
    registry.Register(QStringLiteral("Company_CurrencyFormat_Update"), CompanyCurrencyFormatUpdate);
    registry.Register(QStringLiteral("CoPermitted_Exists"), CoPermittedExists);
    registry.Register(QStringLiteral("A_MeasUnit_GetAll"), MeasUnitGetAll);
}
