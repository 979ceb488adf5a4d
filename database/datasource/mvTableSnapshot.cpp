#include "database/datasource/mvTableSnapshot.h"

#include "core/log/Qv.Log.h"

TmvTableSnapshot::TmvTableSnapshot(TDbTable& aTarget)
    : FTarget(&aTarget)
    , FIndexName(aTarget.IndexName())
    , FFilterStatus(aTarget.Filtered())
    , FFilter(aTarget.Filter())
    , FIndexFieldNames(aTarget.GetIndexFieldNames())
    , fSaveBeforeInsert(aTarget.BeforeInsert())
    , fSaveAfterInsert(aTarget.AfterInsert())
    , fSaveBeforePost(aTarget.BeforePost())
    , fSaveAfterPost(aTarget.AfterPost())
    , fSaveBeforeEdit(aTarget.BeforeEdit())
{}

TmvTableSnapshot::~TmvTableSnapshot()
{
    try {
        Restore();
    } catch (const std::exception& e) {
        TQvSystemLog::WriteLog(
            QStringLiteral("Table view not restored: %1").arg(QString::fromUtf8(e.what())),
            plError);
    }
}

void TmvTableSnapshot::Restore()
{
    FTarget->SetFiltered(FFilterStatus);
    FTarget->SetFilter(FFilter);
    FTarget->SetIndexName(FIndexName);
    if (FIndexName.isEmpty())
        FTarget->SetIndexFieldNames(FIndexFieldNames);
    FTarget->SetBeforeInsert(fSaveBeforeInsert);
    FTarget->SetAfterInsert(fSaveAfterInsert);
    FTarget->SetBeforePost(fSaveBeforePost);
    FTarget->SetAfterPost(fSaveAfterPost);
    FTarget->SetBeforeEdit(fSaveBeforeEdit);
}
