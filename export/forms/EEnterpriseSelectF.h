#pragma once

// The enterprise page: the enterprises whose dissections are exported, "Unallocated" first for
// the dissections of no enterprise.

#include "ui/forms/MvPnlFrm.h"

#include <QStringList>

#include <memory>

class TDbDatabase;
class TEnterprises;
class TMvCheckList;

class TfrmEnterpriseSelect : public TfrmPanelClient
{
    Q_OBJECT
public:
    // Reads the dataset on aDatabase; the open session's when null.
    explicit TfrmEnterpriseSelect(QWidget* parent = nullptr, TDbDatabase* aDatabase = nullptr);
    ~TfrmEnterpriseSelect() override;

    // Refills the rows and ticks every one.
    void Execute();
    // At least one row ticked; rebuilds Summary and SelectedList whatever the answer.
    bool GetHasSelection();

    // The ids of the ticked rows in decimal, "0" for "Unallocated".
    const QStringList& SelectedList() const { return FSelectedList; }
    // "ENTERPRISES|" and the first ticked row's text, then every further ticked row's text.
    const QStringList& Summary() const { return FSummary; }
    QString Invalid() const { return FInvalid; }
    TMvCheckList* List() const { return lboxEnts; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TDbDatabase& FDb;
    std::unique_ptr<TEnterprises> EntList;
    QStringList FSelectedList;
    QStringList FSummary;
    QString FInvalid;
    TMvCheckList* lboxEnts;
};
