#pragma once

// The base of the livestock reports: printed, mailed or saved as a workbook, the footer naming
// the livestock module, the preview keeping its placement under the livestock forms' key.

#include "ui/reports/AQuorvelReportBaseD.h"

class TdmLivestockReportBase : public TdmQuorvelReportBase
{
    Q_OBJECT
protected:
    explicit TdmLivestockReportBase(QObject* AOwner = nullptr, TServices aServices = {});
    void InitReport() override;
};
