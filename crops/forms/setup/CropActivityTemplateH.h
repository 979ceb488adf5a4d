#pragma once

// What the set-up forms of the activity templates (tests, monitors, recommendations) build the
// same way: their list of templates, their cost editor and their buttons.

#include <QString>

class QPushButton;
class TDbDatabase;
class TDbTable;
class TMvDBCurrencyEdit;
class TMvDBGrid;
class TMvDataSource;

// The templates of one activity type, by name.
void OpenActivityTemplates(TDbTable& aTable, TDbDatabase& aDb, int aActivityTypeID);

// One level of templates by name, the selected one white on red.
TMvDBGrid* NewActivityTemplateList(const QString& aName, TMvDataSource& aSource);

// The template's cost: two decimals, thousands separators also while typing, the currency
// symbol, negative values and the calculator tape.
TMvDBCurrencyEdit* NewActivityTemplateCostEdit(const QString& aName, TMvDataSource& aSource);

QPushButton* NewSetupButton(const QString& aName, const QString& aCaption);
