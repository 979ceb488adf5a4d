#pragma once

// A drop-down bound to a field that holds the key of a record of another table: it shows that
// record's first listed field and drops down a grid of the other table's records (read in
// blocks, as the data grid reads them); choosing a row writes its key into the field.

#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvFieldDataLink.h"

#include <QComboBox>

class TMvPopupGrid : public TMvDBGrid
{
    Q_OBJECT
public:
    using TMvDBGrid::TMvDBGrid;
    // The cell of the column in the current row.
    QRect CalcColumnRect(int ACol) const;
};

class TMvDBLookupCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TMvDBLookupCombo(QWidget* AOwner = nullptr);

    TMvDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TMvDataSource* value) { FDataLink->SetDataSource(value); }
    QString DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const QString& value) { FDataLink->SetFieldName(value); }

    // The records to choose from, the field of their key, and the fields the grid lists (field
    // list entries as the data grid takes them; the first is what the box shows).
    TMvDataSource* LookupSource() const { return FGrid->DataSource(); }
    void SetLookupSource(TMvDataSource* value);
    QString LookupField() const { return FLookupField; }
    void SetLookupField(const QString& value);
    void SetSelected(const QStringList& value);

    TMvPopupGrid* Grid() const { return FGrid; }
    QRect CalcColumnRect(int ACol) const { return FGrid->CalcColumnRect(ACol); }
    // The key of the record shown; null when none.
    QVariant LookupValue() const;

protected:
    TMvPopupGrid* FGrid;

private:
    void DataChange();
    void Choose(int row);

    TMvFieldDataLink* FDataLink;
    QString FLookupField;
    bool FShowing = false;
};
