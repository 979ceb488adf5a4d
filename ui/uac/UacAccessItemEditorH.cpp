#include "ui/uac/UacAccessItemEditorH.h"

#include "access/UacManager.h"
#include "access/UacStoredRoutines.h"
#include "ui/controls/mvcxGrid.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QAction>
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr TAccessTypes Bits[] = {atAllowed, atFullAccess, atReadOnly, atCreate,
                                 atRead,    atUpdate,     atDelete};

// The family's modules as rows of the module grid.
class TModuleDataSource : public TmvcxCustomDataSource
{
public:
    QList<QVariantList> Rows;
    int GetRecordCount() const override { return int(Rows.size()); }
    QVariant GetValue(int aRecordIndex, int aItemIndex) const override
    {
        return Rows.at(aRecordIndex).value(aItemIndex);
    }
};

} // namespace

class TAccessItemDataSource : public TmvcxCustomDataSource
{
public:
    TAccessItemDataSource(TAccessItemList& aItems, TAccessItemList& aDeleted)
        : fItems(aItems)
        , fDeleted(aDeleted)
    {}
    int GetRecordCount() const override { return fItems.Count(); }
    QVariant GetValue(int aRecordIndex, int aItemIndex) const override
    {
        const TAccessItem& item = *fItems.GetAccessItem(aRecordIndex);
        switch (aItemIndex) {
        case TfrmAccessItemEditor::colAccessItemID:
            return item.AccessItemID();
        case TfrmAccessItemEditor::colAccessItemName:
            return item.AccessItemName();
        case TfrmAccessItemEditor::colSetID:
            return item.SetID();
        case TfrmAccessItemEditor::colItemType:
            return AccessItemTypeNames().value(int(item.AccessItemType()));
        case TfrmAccessItemEditor::colRank:
            return item.Rank();
        default:
            break;
        }
        const int bit = aItemIndex - TfrmAccessItemEditor::colFirstAccessType;
        if (bit >= 0 && bit < 7)
            return item.RelevantAccessTypes().AccessTypesSet(Bits[bit]);
        return QStringLiteral("unknown!");
    }
    void SetValue(int aRecordIndex, int aItemIndex, const QVariant& aValue) override
    {
        TAccessItem& item = *fItems.GetAccessItem(aRecordIndex);
        switch (aItemIndex) {
        case TfrmAccessItemEditor::colAccessItemID:
            return;
        case TfrmAccessItemEditor::colAccessItemName:
            item.SetAccessItemName(aValue.toString());
            return;
        case TfrmAccessItemEditor::colSetID:
            item.SetSetID(aValue.toInt());
            return;
        case TfrmAccessItemEditor::colItemType: {
            if (item.Status() != usInserted) {
                ShowMsg(QStringLiteral("Cannot edit this value"));
                return;
            }
            const int type = IndexOfName(AccessItemTypeNames(), aValue.toString());
            if (type >= 0)
                item.SetAccessItemType(TAccessItemType(type));
            return;
        }
        case TfrmAccessItemEditor::colRank:
            item.SetRank(aValue.toInt());
            return;
        default:
            break;
        }
        const int bit = aItemIndex - TfrmAccessItemEditor::colFirstAccessType;
        if (bit < 0 || bit >= 7)
            return;
        if (!aValue.isNull() && aValue.toBool())
            item.RelevantAccessTypes().AddAccessTypes(Bits[bit]);
        else
            item.RelevantAccessTypes().RemoveAccessTypes(Bits[bit]);
    }
    void AppendRecord() override { fItems.Add(std::make_shared<TAccessItem>()); }
    void InsertRecord(int aRecordIndex) override
    {
        fItems.Insert(aRecordIndex, std::make_shared<TAccessItem>());
    }
    void DeleteRecord(int aRecordIndex) override
    {
        TAccessItemPtr item = fItems.Item(aRecordIndex);
        fItems.Remove(item.get());
        fDeleted.Add(std::move(item));
    }

private:
    TAccessItemList& fItems;
    TAccessItemList& fDeleted;
};

class TAccessItemSetDataSource : public TmvcxCustomDataSource
{
public:
    TAccessItemSetDataSource(TUACManager& aUac, TAccessItemSetList& aSets,
                             TAccessItemSetList& aDeleted)
        : fUac(aUac)
        , fSets(aSets)
        , fDeleted(aDeleted)
    {}
    int GetRecordCount() const override { return fSets.Count(); }
    QVariant GetValue(int aRecordIndex, int aItemIndex) const override
    {
        const TAccessItemSet& set = *fSets.GetAccessItemSet(aRecordIndex);
        switch (aItemIndex) {
        case TfrmAccessItemEditor::colSetSetID:
            return set.SetID();
        case TfrmAccessItemEditor::colSetName:
            return set.SetName();
        case TfrmAccessItemEditor::colModuleID:
            return set.ModuleID();
        case TfrmAccessItemEditor::colSetRank:
            return set.Rank();
        default:
            return QStringLiteral("unknown!");
        }
    }
    void SetValue(int aRecordIndex, int aItemIndex, const QVariant& aValue) override
    {
        TAccessItemSet& set = *fSets.GetAccessItemSet(aRecordIndex);
        switch (aItemIndex) {
        case TfrmAccessItemEditor::colSetName:
            set.SetSetName(aValue.toString());
            break;
        case TfrmAccessItemEditor::colModuleID:
            set.SetModuleID(aValue.toInt());
            break;
        case TfrmAccessItemEditor::colSetRank:
            set.SetRank(aValue.toInt());
            break;
        default:
            break;
        }
    }
    void AppendRecord() override { fSets.Add(std::make_unique<TAccessItemSet>()); }
    void InsertRecord(int aRecordIndex) override
    {
        fSets.Insert(aRecordIndex, std::make_unique<TAccessItemSet>());
    }
    void DeleteRecord(int aRecordIndex) override
    {
        TAccessItemSet* set = fSets.GetAccessItemSet(aRecordIndex);
        if (set->Status() != usInserted && fUac.IsAccessItemSetAssigned(set->SetID())) {
            ShowMsg(QStringLiteral("This set cannot be deleted as it still contains access items"));
            return;
        }
        fDeleted.Add(fSets.Extract(set));
    }

private:
    TUACManager& fUac;
    TAccessItemSetList& fSets;
    TAccessItemSetList& fDeleted;
};

TfrmAccessItemEditor::TfrmAccessItemEditor(QWidget* aOwner, TUACManager& aUac,
                                           TUacPageServices aServices)
    : TfrmUacPageBase(aOwner, aUac, std::move(aServices))
    , fAccessItems(aUac.GetAllAccessItems())
    , fDeletedAccessItems(std::make_unique<TAccessItemList>())
    , fAccessItemSets(aUac.GetAllAccessItemSets())
    , fDeletedAccessItemSets(std::make_unique<TAccessItemSetList>())
{
    setObjectName(QStringLiteral("frmAccessItemEditor"));
    setWindowTitle(QStringLiteral("Access Item Editor"));
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    auto* save = new QAction(QStringLiteral("&Save"), this);
    save->setObjectName(QStringLiteral("actSave"));
    connect(save, &QAction::triggered, this, [this] { Save(); });
    toolbar->addAction(save);
    layout->addWidget(toolbar);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    auto* pageLayout = new QVBoxLayout(page);
    tabs->addTab(page, QStringLiteral("Access Item"));
    layout->addWidget(tabs, 1);

    const auto grid = [&](const char* aName, const QString& aCaption) {
        pageLayout->addWidget(new QLabel(aCaption, page));
        auto* view = new TmvcxTableView(page);
        view->setObjectName(QLatin1String(aName));
        pageLayout->addWidget(view);
        return view;
    };
    const auto column = [](TmvcxTableView* aView, int aKey, const QString& aCaption, int aWidth,
                           TcxValueType aType) {
        TmvcxGridColumn& c = aView->CreateColumn(QStringLiteral("col%1").arg(aKey));
        aView->LinkColumn(c, aKey, aType);
        c.Caption = aCaption;
        c.ImmediatePost = true;
        aView->setColumnWidth(aView->ColumnCount() - 1, aWidth);
    };
    grdModules = grid("grdModules", QStringLiteral("Modules"));
    column(grdModules, 0, QStringLiteral("ModuleID"), 50, TcxValueType::vtInteger);
    column(grdModules, 1, QStringLiteral("ModuleName"), 200, TcxValueType::vtString);
    column(grdModules, 2, QStringLiteral("Rank"), 50, TcxValueType::vtInteger);
    grdModules->SetDataOptions({});
    grdSets = grid("grdSets", QStringLiteral("Sets"));
    column(grdSets, colSetSetID, QStringLiteral("Set ID"), 50, TcxValueType::vtInteger);
    column(grdSets, colSetName, QStringLiteral("Set Name"), 200, TcxValueType::vtString);
    column(grdSets, colModuleID, QStringLiteral("Module ID"), 50, TcxValueType::vtInteger);
    column(grdSets, colSetRank, QStringLiteral("Rank"), 50, TcxValueType::vtInteger);
    grdAccessItems = grid("grdAccessItems", QStringLiteral("Access Items"));
    column(grdAccessItems, colAccessItemID, QStringLiteral("Access Item ID"), 50,
           TcxValueType::vtInteger);
    column(grdAccessItems, colAccessItemName, QStringLiteral("Access Item Name"), 200,
           TcxValueType::vtString);
    column(grdAccessItems, colSetID, QStringLiteral("Set ID"), 50, TcxValueType::vtInteger);
    column(grdAccessItems, colItemType, QStringLiteral("Item Type"), 50, TcxValueType::vtString);
    column(grdAccessItems, colRank, QStringLiteral("Rank"), 50, TcxValueType::vtInteger);
    for (int bit = 0; bit < 7; ++bit)
        column(grdAccessItems, colFirstAccessType + bit,
               TAccessTypeContainer::AccessTypeNames().value(bit), 20, TcxValueType::vtBoolean);

    fModuleDataSource = new TModuleDataSource;
    fModuleDataSource->setParent(this);
    fAccessItemSetDataSource =
        new TAccessItemSetDataSource(aUac, *fAccessItemSets, *fDeletedAccessItemSets);
    fAccessItemSetDataSource->setParent(this);
    fAccessItemDataSource = new TAccessItemDataSource(*fAccessItems, *fDeletedAccessItems);
    fAccessItemDataSource->setParent(this);
    grdModules->SetDataSource(fModuleDataSource);
    grdSets->SetDataSource(fAccessItemSetDataSource);
    grdAccessItems->SetDataSource(fAccessItemDataSource);
    connect(grdAccessItems->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& aCurrent) { FocusAccessItem(aCurrent.row()); });

    pnlDataFunction = new QWidget(this);
    pnlDataFunction->setObjectName(QStringLiteral("pnlDataFunction"));
    auto* functionLayout = new QFormLayout(pnlDataFunction);
    edtDataFunction = new QLineEdit(pnlDataFunction);
    edtDataFunction->setObjectName(QStringLiteral("edtDataFunction"));
    edtDataFunction->setReadOnly(true);
    functionLayout->addRow(QStringLiteral("Data Function"), edtDataFunction);
    pnlDataFunction->hide();
    layout->addWidget(pnlDataFunction);
    LoadModules();
}

TfrmAccessItemEditor::~TfrmAccessItemEditor()
{
    grdModules->SetDataSource(nullptr);
    grdSets->SetDataSource(nullptr);
    grdAccessItems->SetDataSource(nullptr);
}

TmvcxCustomDataSource& TfrmAccessItemEditor::AccessItemSource() const
{
    return *fAccessItemDataSource;
}

TmvcxCustomDataSource& TfrmAccessItemEditor::SetSource() const
{
    return *fAccessItemSetDataSource;
}

void TfrmAccessItemEditor::LoadModules()
{
    auto& modules = static_cast<TModuleDataSource&>(*fModuleDataSource);
    grdModules->setEnabled(false);
    for (const QVariantMap& row :
         UacRoutineRows(fUac.Database(), QStringLiteral("UAC_QvModule_GetAll")))
        modules.Rows << QVariantList{row.value(QStringLiteral("ModuleID")),
                                     row.value(QStringLiteral("ModuleName")),
                                     row.value(QStringLiteral("Rank"))};
    modules.DataChanged();
    grdModules->setEnabled(true);
}

void TfrmAccessItemEditor::FocusAccessItem(int aRow)
{
    const TAccessItem* item =
        aRow >= 0 && aRow < fAccessItems->Count() ? fAccessItems->GetAccessItem(aRow) : nullptr;
    const bool function = item && item->AccessItemType() == aitDataFunction;
    pnlDataFunction->setVisible(function);
    edtDataFunction->setText(function ? fUac.GetDataFunctionName(item->AccessItemID()) : QString());
}

void TfrmAccessItemEditor::Save()
{
    for (int i = 0; i < fAccessItems->Count(); ++i) {
        TAccessItem& item = *fAccessItems->GetAccessItem(i);
        if (item.Status() == usInserted) {
            item.SetAccessItemID(fUac.AddAccessItem(item));
            item.ResetStatus(usUnmodified);
            item.RelevantAccessTypes().ResetStatus(usUnmodified);
        } else if (item.Status() == usModified ||
                   item.RelevantAccessTypes().Status() == usModified) {
            fUac.UpdateAccessItem(item);
            item.ResetStatus(usUnmodified);
            item.RelevantAccessTypes().ResetStatus(usUnmodified);
        }
    }
    for (int i = 0; i < fDeletedAccessItems->Count(); ++i)
        if (fDeletedAccessItems->GetAccessItem(i)->Status() != usInserted)
            fUac.DeleteAccessItem(*fDeletedAccessItems->GetAccessItem(i));
    fDeletedAccessItems->Clear();
    for (const auto& set : *fAccessItemSets) {
        if (set->Status() == usInserted) {
            set->SetSetID(fUac.AddAccessItemSet(*set));
            set->ResetStatus(usUnmodified);
        } else if (set->Status() == usModified) {
            fUac.UpdateAccessItemSet(*set);
            set->ResetStatus(usUnmodified);
        }
    }
    for (const auto& set : *fDeletedAccessItemSets)
        if (set->Status() != usInserted)
            fUac.DeleteAccessItemSet(set->SetID());
    fDeletedAccessItemSets->Clear();
    fAccessItemDataSource->DataChanged();
    fAccessItemSetDataSource->DataChanged();
}
