#pragma once

// A combo box of several columns whose display value is the text of column 1, with type-ahead
// in an unsorted list: each key narrows the search to the first row whose column-1 text starts
// with what was typed, and the rest of that text stands selected so that typing goes on.

#include <QComboBox>

#include <functional>

class QStandardItemModel;
class QTableView;

class TMvComboBoxPlus : public QComboBox
{
    Q_OBJECT
public:
    explicit TMvComboBoxPlus(QWidget* AOwner = nullptr);

    // A row of cells, column 0 first.
    void AddRow(const QStringList& cells);
    QString Cell(int column, int row) const;
    // The first row at or after the fixed rows whose column-0 text equals the value, ignoring
    // case; -1 when none.
    int RowOf(const QString& AValue) const;

    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int value) { FFixedRows = value; }
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value) { FSorted = value; }
    bool AutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool value) { FAutoDropDown = value; }
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int value);
    QString SearchValue() const { return FSearchValue; }

    std::function<void(QObject* Sender)> OnCloseUp;

    void showPopup() override;
    void hidePopup() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // True when the key went to the search.
    bool KeyPress(QKeyEvent* event);
    void Search(QChar key);
    void SelectAllFromStart();

    QStandardItemModel* FItems;
    QTableView* FView;
    QString FSearchValue;
    int FFixedRows = 0;
    bool FSorted = false;
    bool FAutoDropDown = false;
};
