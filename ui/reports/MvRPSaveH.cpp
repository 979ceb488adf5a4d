#include "ui/reports/MvRPSaveH.h"

TfrmSaveReport::TfrmSaveReport(QWidget* parent)
    : TfrmRBSaveReport(parent)
{
    setObjectName(QStringLiteral("frmSaveReport"));
}
