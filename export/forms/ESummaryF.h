#pragma once

// The summary page: what the other pages collected, one condition and its value a row, and
// whether to show the transfer file when it is written.

#include "ui/forms/MvPnlFrm.h"

#include <QStringList>

class QCheckBox;
class QTreeWidget;

class TfrmSummary : public TfrmPanelClient
{
    Q_OBJECT
public:
    explicit TfrmSummary(QWidget* parent = nullptr);

    void Execute();
    // "condition|summary"; a text without "|" is all summary. Further "|" are dropped.
    void AddString(const QString& aText);
    void AddList(const QStringList& aList);
    bool getViewResult() const;
    void SetCursorForForm(const QCursor& aCursor);
    QTreeWidget* List() const { return lstSummary; }

private:
    QTreeWidget* lstSummary;
    QCheckBox* btnViewExport;
};
