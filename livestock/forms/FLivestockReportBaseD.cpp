/*
 * Extends the base report's options and caption at construction, and its preview settings in
 * InitReport.
 */
#include "livestock/forms/FLivestockReportBaseD.h"

#include "core/options/QvProductNames.h"

TdmLivestockReportBase::TdmLivestockReportBase(QObject* AOwner, TServices aServices)
    : TdmQuorvelReportBase(AOwner, std::move(aServices))
{
    // Or-ing keeps the options the base constructor has already set.
    SetSystemOptions(SystemOptions() | rbsoShowEmail | rbsoAllowExportXLS);
    lblMORVANE_Standard->Caption = QStringLiteral("Produced by Quorvel %1").arg("Livestock");
}

void TdmLivestockReportBase::InitReport()
{
    // The base runs first, so the livestock key is set last.
    TdmQuorvelReportBase::InitReport();
    SetPreviewFormStateKeyName(GetLivestockFormStatesRegistryKey());
}
