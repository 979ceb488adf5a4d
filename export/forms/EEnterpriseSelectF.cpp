/*
 * Runs the page on which enterprises are ticked for the export. Execute reads them from the
 * dataset and fills the check list, storing each id in its row; GetHasSelection later collects the
 * ids and texts of the ticked rows. Execute must therefore run before a selection can exist.
 */
#include "export/forms/EEnterpriseSelectF.h"

#include "accounting/PEntLstD.h"
#include "export/forms/EPageSupport.h"
#include "ui/controls/MvChecklist.h"

#include <QCloseEvent>
#include <QVBoxLayout>

TfrmEnterpriseSelect::TfrmEnterpriseSelect(QWidget* parent, TDbDatabase* aDatabase)
    : TfrmPanelClient(parent)
    , FDb(ExportFormsDatabase(aDatabase))
{
    setObjectName(QStringLiteral("frmEnterpriseSelect"));
    lboxEnts = new TMvCheckList(this);
    lboxEnts->setObjectName(QStringLiteral("lboxEnts"));
    lboxEnts->SetMultiSelect(true);
    lboxEnts->SetItemHeight(ScaleValue(18));
    SetHint(lboxEnts, QStringLiteral("Select Enterpises|Select the enterprises whose transactions "
                                     "you want to export"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lboxEnts, 1);
    layout->addWidget(CreateSelectButtons(this, lboxEnts));
}

// Defined here because the unique_ptr member needs the complete TEnterprises type to delete it,
// and the header only declares that type.
TfrmEnterpriseSelect::~TfrmEnterpriseSelect() = default;

void TfrmEnterpriseSelect::Execute()
{
    // Read again on every entry: the list follows what the dataset holds now.
    EntList = std::make_unique<TEnterprises>(&FDb);
    lboxEnts->Clear();
    lboxEnts->AddItem(QStringLiteral("Unallocated"));
    // Id 0 stands for no enterprise and travels like the other ids, so the row needs no special
    // case later.
    lboxEnts->item(0)->setData(Qt::UserRole, 0);
    for (int i = 0; i < EntList->Count(); ++i) {
        const TDBEnterprise& ent = EntList->Item(i);
        const int row = lboxEnts->AddItem(ent.entName());
        lboxEnts->item(row)->setData(Qt::UserRole, ent.entID());
    }
    lboxEnts->SelectAll(true);
}

// With "Unallocated" and an enterprise "Farm" of id 7 ticked, SelectedList is "0", "7" and Summary
// is "ENTERPRISES|Unallocated", "Farm".
bool TfrmEnterpriseSelect::GetHasSelection()
{
    FSelectedList.clear();
    FSummary.clear();
    for (int row = 0; row < lboxEnts->count(); ++row) {
        if (!lboxEnts->Checked(row))
            continue;
        FSelectedList << QString::number(lboxEnts->item(row)->data(Qt::UserRole).toInt());
        const QString text = lboxEnts->item(row)->text();
        FSummary << (FSummary.isEmpty() ? QStringLiteral("ENTERPRISES|") + text : text);
    }
    FInvalid = QStringLiteral("No Selected Enterprises\rYou must have at least one selected "
                              "Enterprises before continuing");
    return !FSelectedList.isEmpty();
}

void TfrmEnterpriseSelect::closeEvent(QCloseEvent* event)
{
    // Empties the rows only; the lists from the last GetHasSelection stay readable.
    lboxEnts->Clear();
    TfrmPanelClient::closeEvent(event);
}
