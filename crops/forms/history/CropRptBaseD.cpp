/*
 * Switches on email and XLS export for the crop reports and titles their progress form after the
 * active module.
 */
#include "crops/forms/history/CropRptBaseD.h"

#include "core/options/QvProductNames.h"

TdmCropRptBase::TdmCropRptBase(QObject* AOwner, TServices aServices)
    : TdmQuorvelReportBase(AOwner, std::move(aServices))
{
    SetSystemOptions(SystemOptions() | rbsoShowEmail | rbsoAllowExportXLS);
}

QString TdmCropRptBase::GetProgressFormCaption() const
{
    return GetActiveModuleTitle();
}
