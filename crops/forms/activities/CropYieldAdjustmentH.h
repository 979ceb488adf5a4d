#pragma once

// The yield of each paddock of the harvest being edited, for the produce item shown; saving
// makes their sum the harvest's total yield of that item.

#include "ui/forms/MvStayOnTopFormH.h"

#include <memory>

class QPushButton;
class QWidget;
class TdmCropActivity;
class TmvcxDataSourceAdapter;
class TmvcxGrid;
class TmvcxGridBandedTableView;

class TfrmCropYieldAdjustment : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TfrmCropYieldAdjustment(TdmCropActivity& aStore, QWidget* parent = nullptr);
    ~TfrmCropYieldAdjustment() override;

private:
    void BuildControls();
    void viewYieldAdjustmentEditValueChanged(int aColumn);
    void btnSaveClick();

    TdmCropActivity& fStore;
    std::unique_ptr<TmvcxDataSourceAdapter> fYields;

    TmvcxGrid* grdYieldAdjustment;
    TmvcxGridBandedTableView* viewYieldAdjustment;
    QWidget* pnlBottom;
    QPushButton* btnSave;
    QPushButton* btnCancel;
};
