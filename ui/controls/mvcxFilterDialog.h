#pragma once

// The custom filter dialog of every grid view: two conditions on one column joined by And or Or,
// in which "like" matches the typed text anywhere in the value.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;
class TmvcxCustomTableView;

class TmvcxFilterDialog : public QDialog
{
    Q_OBJECT
public:
    TmvcxFilterDialog(TmvcxCustomTableView* aView, int aColumn, QWidget* parent = nullptr);

    // Replaces the column's conditions by the two rows of the dialog.
    void ApplyChanges();

    // The operator descriptions in the order of the filter's operators.
    static QStringList OperatorDescriptions();

private:
    void LoadConditions();

    TmvcxCustomTableView* FView;
    int FColumn;
    QComboBox* cbOperator1;
    QLineEdit* edValue1;
    QComboBox* cbOperator2;
    QLineEdit* edValue2;
    QRadioButton* rbAnd;
    QRadioButton* rbOr;
};
