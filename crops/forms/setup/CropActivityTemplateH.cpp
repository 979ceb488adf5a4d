/*
 * Builds the parts that the template set-up forms share: the filtered table of templates, the list
 * and cost editor bound to a form's data source, and plain buttons. The widgets are created
 * without a parent, so the caller has to put them into a layout or under a parent that will own
 * them.
 */
#include "crops/forms/setup/CropActivityTemplateH.h"

#include "platform/db/DbTable.h"
#include "ui/controls/MvDBCurrencyEdit.h"
#include "ui/controls/MvDBGrid.h"

#include <QHeaderView>
#include <QPushButton>

void OpenActivityTemplates(TDbTable& aTable, TDbDatabase& aDb, int aActivityTypeID)
{
    aTable.SetDatabase(&aDb);
    aTable.SetTableName(QStringLiteral("Act"));
    // For type 3 this gives [ActivityTypeID]=3, so activities of other types in the same table
    // stay out of the list.
    aTable.SetFilter(QStringLiteral("[ActivityTypeID]=%1").arg(aActivityTypeID));
    aTable.SetFiltered(true);
    aTable.SetIndexFieldNames(QStringLiteral("Activity"));
    aTable.Open();
}

TMvDBGrid* NewActivityTemplateList(const QString& aName, TMvDataSource& aSource)
{
    auto* list = new TMvDBGrid;
    list->setObjectName(aName);
    list->SetSelected({QStringLiteral("Activity\t30\tActivity\tT")});
    list->SetDataSource(&aSource);
    list->SetOptions({});
    list->setShowGrid(false);
    list->horizontalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setStyleSheet(
        QStringLiteral("QTableView { selection-background-color: red; selection-color: white; }"));
    return list;
}

TMvDBCurrencyEdit* NewActivityTemplateCostEdit(const QString& aName, TMvDataSource& aSource)
{
    auto* cost = new TMvDBCurrencyEdit;
    cost->setObjectName(aName);
    cost->SetDecimalPlaces(2);
    cost->SetUseThousandSeparator(true);
    cost->SetUseThousandSeparatorInEdit(true);
    cost->SetUseLocaleDecimals(true);
    cost->SetUseCurrencySymbol(true);
    cost->SetAllowNegative(true);
    cost->SetAllowCalcTape(true);
    // Close to the largest double, about 1.797e308, so in practice neither bound limits what can
    // be entered.
    cost->SetMinValue(-1.7e308);
    cost->SetMaxValue(1.7e308);
    cost->SetDataSource(&aSource);
    cost->SetDataField(QStringLiteral("TotalActivityCost"));
    return cost;
}

QPushButton* NewSetupButton(const QString& aName, const QString& aCaption)
{
    auto* button = new QPushButton(aCaption);
    button->setObjectName(aName);
    // In a dialog an auto-default button could be triggered by Enter pressed in an editor.
    button->setAutoDefault(false);
    return button;
}
