#pragma once

// The base of the access-control reports: they may be printed and saved as a workbook, their
// footer names the program family, and their preview keeps its placement under the family's key.

#include "ui/reports/AQuorvelReportBaseD.h"

class TdmUacReportBase : public TdmQuorvelReportBase
{
    Q_OBJECT
protected:
    explicit TdmUacReportBase(QObject* AOwner = nullptr, TServices aServices = {});
    void InitReport() override;
};
