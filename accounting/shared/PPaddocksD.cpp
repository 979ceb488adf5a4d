#include "accounting/shared/PPaddocksD.h"

#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"

void TPaddocksDS::Run(const char* aSql, int32_t aPaddockID)
{
    TDbQuery query(&fDatabase);
    query.SetSQL(QString::fromLatin1(aSql));
    query.SetParam(QStringLiteral("PadId"), aPaddockID);
    query.ExecSQL();
}

void TPaddocksDS::UpdatePAHPropertyID(int32_t aPaddockID)
{
    Run("UPDATE \"PAH\" SET \"PropertyID\" = "
        "(SELECT \"PropertyID\" FROM \"Paddock\" WHERE \"PaddockID\" = :PadId) "
        "WHERE \"PaddockID\" = :PadId",
        aPaddockID);
}

void TPaddocksDS::DeleteWeatherStationsOnPaddock(int32_t aPaddockID)
{
    Run("DELETE FROM \"WeatherStationPaddocks\" WHERE \"PaddockID\" IN "
        "(SELECT wsp.\"PaddockID\" FROM \"WeatherStationPaddocks\" wsp "
        "INNER JOIN \"WeatherStation\" ws ON ws.\"WeatherStationID\" = wsp.\"WeatherStationID\" "
        "INNER JOIN \"Paddock\" p ON p.\"PaddockID\" = wsp.\"PaddockID\" "
        "WHERE wsp.\"PaddockID\" = :PadId AND ws.\"PropertyID\" <> p.\"PropertyID\")",
        aPaddockID);
}

void TPaddocksDS::UpdateSubPaddocksPropertyID(int32_t aPaddockID)
{
    Run("UPDATE \"Paddock\" SET \"PropertyID\" = "
        "(SELECT \"PropertyID\" FROM \"Paddock\" WHERE \"PaddockID\" = :PadId) "
        "WHERE \"ParentPaddockID\" = :PadId",
        aPaddockID);
}

TPaddocksD::TPaddocksD(TDbDatabase& aDatabase)
    : fPaddocksDS(std::make_unique<TPaddocksDS>(aDatabase))
{}

void TPaddocksD::SyncPropertyIdFields(int32_t aPaddockID)
{
    TDbTransaction transaction(*fPaddocksDS->Database());
    fPaddocksDS->UpdatePAHPropertyID(aPaddockID);
    fPaddocksDS->DeleteWeatherStationsOnPaddock(aPaddockID);
    fPaddocksDS->UpdateSubPaddocksPropertyID(aPaddockID);
    transaction.Commit();
}

TPaddocksService::TPaddocksService(TDbDatabase& aDatabase)
    : fPaddocksD(std::make_unique<TPaddocksD>(aDatabase))
{}

void TPaddocksService::UpdatePropertyId(int32_t aPaddockID)
{
    fPaddocksD->SyncPropertyIdFields(aPaddockID);
}
