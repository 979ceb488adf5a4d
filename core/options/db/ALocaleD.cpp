#include "core/options/db/ALocaleD.h"

#include "core/options/ALocaleP.h"
#include "database/access/MvNexusStoredProc.h"

namespace {

bool ReadCompanyCurrencyFormat(TDbDatabase* db, int companyId, TFormatSettings& fs)
{
    if (!db)
        return false;
    TMvNexusStoredFunction function(db, QStringLiteral("Company_CurrencyFormat_Get"));
    function.AddInputParam(QStringLiteral("aID"), TFieldType::ftInteger, companyId);
    function.Run();
    TMvQuery* rows = function.Dataset();
    rows->First();
    if (rows->Eof())
        return false;
    auto text = [rows](const char* field) {
        return rows->FieldByName(QLatin1String(field)).Value().toString();
    };
    auto number = [rows](const char* field) {
        return rows->FieldByName(QLatin1String(field)).Value().toInt();
    };
    fs.CurrencyString = text("CurrencyString");
    fs.CurrencyFormat = uint8_t(number("CurrencyFormat"));
    fs.CurrencyDecimals = uint8_t(number("CurrencyDecimals"));
    fs.NegCurrFormat = uint8_t(number("NegCurrFormat"));
    // An empty thousand separator means amounts without grouping; a number always needs a
    // decimal point, so an empty one keeps the locale's.
    const QString thousand = text("ThousandSeparator");
    fs.ThousandSeparator = thousand.isEmpty() ? QChar() : thousand.at(0);
    const QString decimal = text("DecimalSeparator");
    if (!decimal.isEmpty())
        fs.DecimalSeparator = decimal.at(0);
    return true;
}

} // namespace

void InstallCompanyCurrencyFormatReader(std::function<TDbDatabase*()> aDatabase)
{
    TQvLocaleD::SetReader([aDatabase = std::move(aDatabase)](int companyId, TFormatSettings& fs) {
        return ReadCompanyCurrencyFormat(aDatabase ? aDatabase() : nullptr, companyId, fs);
    });
}
