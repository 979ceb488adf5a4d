#pragma once

// The data grid of the forms: a table over a data source's records (read in blocks, never the
// whole table), its columns from the field list, the current row following the data source's
// record and back, the indicator column as the row header, and the options the forms switch.
// A column whose field shows images (TMvDataSourceModel::SetFieldImages) draws its image centred
// on the plain cell colour, without the selection or the alternating row colour.

#include "ui/controls/MvDataSourceModel.h"

#include <QTableView>

#include <functional>

class TMvDBGrid;

// Sets the column widths after a change of scale.
using TMvDbGridColumnWidthCallback = std::function<void(TMvDBGrid* grid)>;

class TMvDBGrid : public QTableView
{
    Q_OBJECT
public:
    enum TMvGridOption { dgEditing = 0x1, dgIndicator = 0x2, dgConfirmDelete = 0x4 };
    Q_DECLARE_FLAGS(TMvGridOptions, TMvGridOption)
    enum TMvGridKeyOption { dgAllowDelete = 0x1, dgAllowInsert = 0x2 };
    Q_DECLARE_FLAGS(TMvGridKeyOptions, TMvGridKeyOption)

    explicit TMvDBGrid(QWidget* AOwner = nullptr);

    TMvDataSource* DataSource() const { return FModel->DataSource(); }
    void SetDataSource(TMvDataSource* value);
    TMvDataSourceModel* Model() const { return FModel; }

    TMvGridOptions Options() const { return FOptions; }
    void SetOptions(TMvGridOptions value);
    TMvGridKeyOptions KeyOptions() const { return FKeyOptions; }
    void SetKeyOptions(TMvGridKeyOptions value) { FKeyOptions = value; }

    // The field list, one entry a column: field name, display width in characters, title and
    // the read-only flag "T" or "F", separated by tabs; empty: every field.
    QStringList Selected() const { return FSelected; }
    void SetSelected(const QStringList& value);
    // Whether the column of a field is read-only by its entry.
    bool ColumnReadOnly(const QString& fieldName) const;

    // Pixels, as the grid lays them out: the width inside the frame with the indicator column,
    // the lines between cells, the indicator column's width.
    int ClientWidth() const;
    int GridLineWidth() const { return showGrid() ? 1 : 0; }
    int IndicatorWidth() const;
    int RowHeight() const;
    int HeaderHeight() const;

    // Remembers the row height and the indicator width, as designed at 96 pixels per inch.
    void Loaded();
    virtual float ScaleFactor() const;
    // Row and header height and indicator width for the control's scale; then the callback.
    void UpdateDpi(const TMvDbGridColumnWidthCallback& aColumnWidthsCallback = {});

    // Runs before the grid's own handling; a key set to 0 is not handled further.
    std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplySelected();
    void FollowDataSource();
    void CurrentRowChanged(const QModelIndex& current);

    TMvDataSourceModel* FModel;
    QAbstractItemDelegate* FImageDelegate;
    TMvGridOptions FOptions = dgIndicator;
    TMvGridKeyOptions FKeyOptions = {};
    QStringList FSelected;
    int fStandardRowIndicatorWidth = 11;
    int fStandardRowHeight = 19;
    bool FFollowing = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TMvDBGrid::TMvGridOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMvDBGrid::TMvGridKeyOptions)
