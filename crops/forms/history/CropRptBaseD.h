#pragma once

// The base of the cropping reports: printed, mailed or saved as a workbook, the progress dialog
// under the active module's title.

#include "ui/reports/AQuorvelReportBaseD.h"

class TdmCropRptBase : public TdmQuorvelReportBase
{
    Q_OBJECT
protected:
    explicit TdmCropRptBase(QObject* AOwner = nullptr, TServices aServices = {});
    QString GetProgressFormCaption() const override;
};
