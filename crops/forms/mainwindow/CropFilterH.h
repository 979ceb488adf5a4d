#pragma once

// "Show Activity Types": the activity types the activity history list shows, ticked in a list,
// and the filter text of the list's memory table that the ticks give. The dialog keeps its
// ticks between showings; Cancel puts back those it was shown with.

#include "database/memtable/MvMemTable.h"
#include "ui/controls/MvDataSource.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QDate>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QWidget;
class TmvcxDataSourceAdapter;
class TmvcxGrid;
class TmvcxTableView;

class TFrmCropFilter : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TFrmCropFilter(QWidget* aParent = nullptr);
    ~TFrmCropFilter() override;

    // Empty with every type ticked; otherwise the condition on the ticked types, with the
    // to-do activities (from today on) when "To Do Activities" is ticked. Sets MakeRed.
    QString GetFilter();
    // The last filter left something out.
    bool MakeRed() const { return fMakeRed; }

    void btnSaveClick();
    void btnCancelClick();
    void TickAllClick() { SetAllTicked(true); }
    void UntickAllClick() { SetAllTicked(false); }
    void reject() override;

    // The day the to-do condition starts from; today unless a test sets it.
    void SetToday(const QDate& aDate) { fToday = aDate; }

    TMvMemTable mtblFilterActivityTypes;
    TMvMemTable mtblFilterActivityTypesBackup;
    TMvDataSource mdsFilterActivityTypes;

    TmvcxGrid* grdActivityFilter = nullptr;
    TmvcxTableView* viewActivityFilter = nullptr;
    QWidget* pnlSaveCancel = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QMenu* pmnuFilter = nullptr;
    QAction* tickAll = nullptr;
    QAction* UntickAll = nullptr;

protected:
    void FormBaseShow() override;

private:
    void BuildControls();
    void FillActivityTypes();
    void SetAllTicked(bool aTicked);
    QColor viewActivityFilterStylesGetContentStyle(int aRecordIndex) const;

    std::unique_ptr<TmvcxDataSourceAdapter> fRows;
    bool fMakeRed = false;
    QDate fToday;
};
