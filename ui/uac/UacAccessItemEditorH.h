#pragma once

// "Access Item Editor": the catalogue of access items and access-item sets that the roles page
// shows, edited in grids and written back on Save. Unsaved edits are dropped when it closes.

#include "ui/uac/UacPageBase.h"

class QLineEdit;
class QWidget;
class TAccessItemDataSource;
class TAccessItemSetDataSource;
class TmvcxCustomDataSource;
class TmvcxTableView;

class TfrmAccessItemEditor : public TfrmUacPageBase
{
    Q_OBJECT
public:
    // The grid keys of the access-item columns.
    enum TAccessItemColumn {
        colAccessItemID = 11,
        colAccessItemName = 12,
        colSetID = 13,
        colItemType = 16,
        colRank = 17,
        colFirstAccessType = 30
    };
    enum TSetColumn { colSetSetID = 1, colSetName = 2, colModuleID = 3, colSetRank = 4 };

    TfrmAccessItemEditor(QWidget* aOwner, TUACManager& aUac, TUacPageServices aServices);
    ~TfrmAccessItemEditor() override;

    TmvcxCustomDataSource& AccessItemSource() const;
    TmvcxCustomDataSource& SetSource() const;
    const TAccessItemList& AccessItems() const { return *fAccessItems; }
    const TAccessItemSetList& AccessItemSets() const { return *fAccessItemSets; }
    // Shows the data function of the access item of the row.
    void FocusAccessItem(int aRow);
    void Save();

private:
    void LoadModules();

    std::unique_ptr<TAccessItemList> fAccessItems;
    std::unique_ptr<TAccessItemList> fDeletedAccessItems;
    std::unique_ptr<TAccessItemSetList> fAccessItemSets;
    std::unique_ptr<TAccessItemSetList> fDeletedAccessItemSets;
    TAccessItemDataSource* fAccessItemDataSource = nullptr;
    TAccessItemSetDataSource* fAccessItemSetDataSource = nullptr;
    TmvcxCustomDataSource* fModuleDataSource = nullptr;
    TmvcxTableView* grdModules = nullptr;
    TmvcxTableView* grdSets = nullptr;
    TmvcxTableView* grdAccessItems = nullptr;
    QWidget* pnlDataFunction = nullptr;
    QLineEdit* edtDataFunction = nullptr;
};
