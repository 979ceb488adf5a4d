#pragma once

// The "Save As" dialog of the line-report preview: the band-report dialog whose Cancel also
// answers Escape and whose caret starts at the beginning of the name.

#include "ui/reports/MvRBSaveH.h"

class TfrmSaveReport : public TfrmRBSaveReport
{
    Q_OBJECT
public:
    explicit TfrmSaveReport(QWidget* parent = nullptr);

protected:
    bool EscapeCancels() const override { return true; }
    bool CaretAtStart() const override { return true; }
};
