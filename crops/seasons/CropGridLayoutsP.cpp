/*
 * Saves a grid view's layout under one key per view and puts it back, on request without its
 * grouping; both directions build the key with ViewKey, so they meet at the same place.
 */
#include "crops/seasons/CropGridLayoutsP.h"

#include "platform/os/UserRegistry.h"
#include "ui/controls/mvcxGroupedView.h"
#include "ui/forms/MvUpdatesLock.h"

namespace {

QString ViewKey(const QString& aViewName, const QString& aKeyPath)
{
    return aKeyPath + u'\\' + aViewName;
}

} // namespace

void StoreGridViewToRegistry(TmvcxCustomTableView& aView, const QString& aViewName,
                             const QString& aKeyPath)
{
    aView.StoreLayout(ViewKey(aViewName, aKeyPath));
}

void RestoreGridViewFromRegistry(TmvcxCustomTableView& aView, const QString& aViewName,
                                 const QString& aKeyPath, bool aUngroup, bool aChildrenCreating)
{
    Q_UNUSED(aChildrenCreating);
    const QString key = ViewKey(aViewName, aKeyPath);
    if (!QvOs::TUserRegistry().KeyExists(key))
        return;
    // Held to the end of the function, so restoring and ungrouping fall under one lock.
    const TMvUpdatesLock lock(aView);
    aView.RestoreLayout(key);
    if (aUngroup)
        UngroupGridView(aView);
}

void UngroupGridView(TmvcxCustomTableView& aView)
{
    auto* grouped = qobject_cast<TmvcxGroupedTableView*>(&aView);
    if (!grouped)
        return;
    // The columns are shown before the grouping is cleared, because afterwards Grouping() no
    // longer names them.
    for (const int column : grouped->Grouping())
        grouped->setColumnHidden(column, false);
    grouped->SetGrouping({});
}
