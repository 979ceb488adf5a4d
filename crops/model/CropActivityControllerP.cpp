#include "crops/model/CropActivityControllerP.h"

#include "core/log/Qv.Log.h"

TActivityHistoryController::TActivityHistoryController(TdmCropActivity& aStore,
                                                       TMeasurementUnits& aMeasUnits,
                                                       std::shared_ptr<IQvLogWrite> aLogger,
                                                       TNewSignalClient& aSignals)
    : fStore(aStore)
    , fMeasUnits(aMeasUnits)
    , fLogger(std::move(aLogger))
    , fSignals(aSignals)
{}

TActivityHistoryController::~TActivityHistoryController() = default;

void TActivityHistoryController::LogWarning(const QString& aText) const
{
    if (fLogger)
        fLogger->WriteLog(aText, plWarn);
    else
        TQvSystemLog::WriteLog(aText, plWarn);
}
