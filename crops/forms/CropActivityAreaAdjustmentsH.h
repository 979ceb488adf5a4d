#pragma once

// The paddocks of the activity being edited in the activity store, each with the area the
// activity covers on it, which the user may change. Closing after an edit tells the store, which
// recomputes the activity's area and totals, and the planting rules, which recompute crop areas
// on save.

#include "ui/forms/MvStayOnTopFormH.h"

#include <memory>

class QPushButton;
class QWidget;
class TdmCropActivity;
class TmvcxDataSourceAdapter;
class TmvcxGrid;
class TmvcxGridBandedTableView;

class TFrmCropActivityAreaAdjustments : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TFrmCropActivityAreaAdjustments(TdmCropActivity& aStore, QWidget* parent = nullptr);
    ~TFrmCropActivityAreaAdjustments() override;

    bool IsReadOnly() const { return fIsReadOnly; }
    void SetIsReadOnly(bool aValue);

    void done(int aResult) override;

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void BuildControls();
    void grdPaddockDBBandedTableView1EditValueChanged(int aColumn);
    void btnCloseClick();
    // Runs once, however the dialog closes.
    void FormClose();

    TdmCropActivity& fStore;
    std::unique_ptr<TmvcxDataSourceAdapter> fPaddocks;
    bool fIsReadOnly = false;
    bool fResetRecords = false;
    bool fClosed = false;

    TmvcxGrid* grdPaddock;
    TmvcxGridBandedTableView* grdPaddockDBBandedTableView1;
    QWidget* pnlBottom;
    QPushButton* btnClose;
};
