/*
 * Shows the lookup record whose key equals the bound field's value, and writes the key of a record
 * the user picks back into that field. The combo uses the popup grid's own model, so its index is
 * a row number in the lookup source. DataChange goes from field to row, Choose from row to field.
 */
#include "ui/controls/MvDBLookupCombo.h"

QRect TMvPopupGrid::CalcColumnRect(int ACol) const
{
    return visualRect(Model()->index(currentIndex().row(), ACol));
}

TMvDBLookupCombo::TMvDBLookupCombo(QWidget* AOwner)
    : QComboBox(AOwner)
    , FGrid(new TMvPopupGrid(this))
    , FDataLink(new TMvFieldDataLink(this))
{
    FGrid->setObjectName(QStringLiteral("FGrid"));
    FGrid->SetOptions({});
    // Comes before setView, which would otherwise put the combo's present model into the grid.
    setModel(FGrid->Model());
    setView(FGrid);
    FDataLink->OnDataChange = [this] { DataChange(); };
    FDataLink->OnActiveChange = [this] { DataChange(); };
    connect(FGrid->Model(), &QAbstractItemModel::modelReset, this, [this] { DataChange(); });
    connect(this, &QComboBox::activated, this, [this](int row) { Choose(row); });
}

void TMvDBLookupCombo::SetLookupSource(TMvDataSource* value)
{
    FGrid->SetDataSource(value);
}

void TMvDBLookupCombo::SetLookupField(const QString& value)
{
    FLookupField = value;
    DataChange();
}

void TMvDBLookupCombo::SetSelected(const QStringList& value)
{
    FGrid->SetSelected(value);
}

QVariant TMvDBLookupCombo::LookupValue() const
{
    return currentIndex() < 0 ? QVariant()
                              : FGrid->Model()->RecordValue(currentIndex(), FLookupField);
}

void TMvDBLookupCombo::DataChange()
{
    const TDbField field = FDataLink->Field();
    // A null or unmatched key gives -1, which leaves the box without a record.
    const int row = field.IsValid() ? FGrid->Model()->FindRow(FLookupField, field.Value()) : -1;
    FShowing = true;
    setCurrentIndex(row);
    FShowing = false;
}

void TMvDBLookupCombo::Choose(int row)
{
    if (FShowing || row < 0)
        return;
    try {
        if (!FDataLink->Edit()) {
            // The box already shows the picked row, so the field's own row is put back.
            DataChange();
            return;
        }
        DataSource()->SetFieldValue(DataField(), FGrid->Model()->RecordValue(row, FLookupField));
    } catch (const std::exception& e) {
        DataChange();
        HandleUnhandledException(e);
    }
}
