#include "ui/uac/UacReportBaseD.h"

#include "core/options/QvProductNames.h"

TdmUacReportBase::TdmUacReportBase(QObject* AOwner, TServices aServices)
    : TdmQuorvelReportBase(AOwner, std::move(aServices))
{
    // The band preview always prints; the workbook is the option to grant.
    SetSystemOptions(SystemOptions() | rbsoAllowExportXLS);
    lblMORVANE_Standard->Caption = GetSuiteName();
}

void TdmUacReportBase::InitReport()
{
    TdmQuorvelReportBase::InitReport();
    SetPreviewFormStateKeyName(GetFormStatesRegistryKey());
}
