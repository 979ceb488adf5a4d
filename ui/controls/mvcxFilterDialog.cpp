/*
 * Edits the conditions of one column in a view's filter as two rows of operator and text. The
 * constructor builds the controls and fills them from the filter; nothing goes back until
 * ApplyChanges is called, which ShowCustomFilterDialog does after the dialog was accepted.
 * Operators pass between combo boxes and filter as plain indexes, so the order of the descriptions
 * is part of the logic.
 */
#include "ui/controls/mvcxFilterDialog.h"

#include "ui/controls/mvcxGrid.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Takes the given characters off both ends and leaves those inside: "%a%b%" trimmed of "%" gives
// "a%b". A text made only of them becomes empty.
QString TrimmedOf(const QString& text, const QString& characters)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && characters.contains(text[first]))
        ++first;
    while (last > first && characters.contains(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

} // namespace

// The position in this list is cast to TcxFilterOperatorKind and back, so an entry added or moved
// here needs the same change in that enumeration.
QStringList TmvcxFilterDialog::OperatorDescriptions()
{
    return {QStringLiteral("equals"),          QStringLiteral("does not equal"),
            QStringLiteral("is less than"),    QStringLiteral("is less than or equal to"),
            QStringLiteral("is greater than"), QStringLiteral("is greater than or equal to"),
            QStringLiteral("contains"),        QStringLiteral("does not contain")};
}

TmvcxFilterDialog::TmvcxFilterDialog(TmvcxCustomTableView* aView, int aColumn, QWidget* parent)
    : QDialog(parent)
    , FView(aView)
    , FColumn(aColumn)
{
    setObjectName(QStringLiteral("mvcxFilterDialog"));
    setWindowTitle(QStringLiteral("Custom Filter"));
    auto* layout = new QGridLayout(this);
    auto* caption =
        new QLabel(QStringLiteral("Show rows where %1:").arg(aView->Column(aColumn).Caption), this);
    caption->setObjectName(QStringLiteral("lblColumn"));
    layout->addWidget(caption, 0, 0, 1, 2);

    auto row = [&](const QString& suffix, bool optional, QComboBox*& op, QLineEdit*& value) {
        op = new QComboBox(this);
        op->setObjectName(QStringLiteral("cbOperator") + suffix);
        // The empty entry stands for no second condition and shifts the operators of that box by
        // one, which LoadConditions and ApplyChanges make up for.
        if (optional)
            op->addItem(QString());
        op->addItems(OperatorDescriptions());
        value = new QLineEdit(this);
        value->setObjectName(QStringLiteral("edValue") + suffix);
    };
    row(QStringLiteral("1"), false, cbOperator1, edValue1);
    layout->addWidget(cbOperator1, 1, 0);
    layout->addWidget(edValue1, 1, 1);
    rbAnd = new QRadioButton(QStringLiteral("&And"), this);
    rbAnd->setObjectName(QStringLiteral("rbAnd"));
    rbAnd->setChecked(true);
    rbOr = new QRadioButton(QStringLiteral("&Or"), this);
    rbOr->setObjectName(QStringLiteral("rbOr"));
    auto* joins = new QHBoxLayout;
    joins->addWidget(rbAnd);
    joins->addWidget(rbOr);
    joins->addStretch();
    layout->addLayout(joins, 2, 0, 1, 2);
    row(QStringLiteral("2"), true, cbOperator2, edValue2);
    layout->addWidget(cbOperator2, 3, 0);
    layout->addWidget(edValue2, 3, 1);
    auto* hint = new QLabel(QStringLiteral("Use _ to represent any single character\n"
                                           "Use % to represent any series of characters"),
                            this);
    layout->addWidget(hint, 4, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, 5, 0, 1, 2);
    // "Contains" is the preset for a column without conditions, so it has to be set before the
    // existing ones are loaded over it.
    cbOperator1->setCurrentIndex(int(TcxFilterOperatorKind::foLike));
    LoadConditions();
}

void TmvcxFilterDialog::LoadConditions()
{
    // A like condition shows the text the user typed, without the wildcards added to it.
    auto show = [](const TcxFilterCriteriaItem& item, QComboBox* op, QLineEdit* value, int offset) {
        op->setCurrentIndex(int(item.OperatorKind) + offset);
        const bool like = item.OperatorKind == TcxFilterOperatorKind::foLike ||
                          item.OperatorKind == TcxFilterOperatorKind::foNotLike;
        value->setText(like ? TrimmedOf(item.Value.toString(), QStringLiteral("%"))
                            : item.Value.toString());
    };
    // The pointers lead into the filter's own tree and hold only until it changes. Conditions
    // beyond the second are not shown, and ApplyChanges removes them with the rest.
    const auto items = FView->Filter().ItemsOf(FColumn);
    if (!items.empty())
        show(*items[0], cbOperator1, edValue1, 0);
    if (items.size() > 1) {
        show(*items[1], cbOperator2, edValue2, 1);
        // Two joined conditions sit in a list of their own under the root. The list is found by
        // the address of its first item, as equal values could occur in another list. Checking one
        // radio button unchecks the other, since both have the same parent.
        for (const auto& list : FView->Filter().Root.Items)
            if (list.IsList && !list.Items.empty() && &list.Items.front() == items[0])
                rbOr->setChecked(list.BoolOperatorKind == TcxFilterBoolOperatorKind::fboOr);
    }
}

void TmvcxFilterDialog::ApplyChanges()
{
    struct TCondition
    {
        TcxFilterOperatorKind Operator;
        QVariant Value;
        QString DisplayValue;
    };
    // Empty text becomes a null value, which the filter treats as blank: "equals" then finds empty
    // cells. For a like operator the text ab becomes the value %ab% with the display text 'ab'.
    auto condition = [](TcxFilterOperatorKind op, const QString& text) {
        TCondition c{op, text.isEmpty() ? QVariant() : QVariant(text), text};
        const bool like =
            op == TcxFilterOperatorKind::foLike || op == TcxFilterOperatorKind::foNotLike;
        if (c.Value.isNull() || !like)
            return c;
        // "Contains": the typed text anywhere in the value.
        c.Value = u'%' + TrimmedOf(text, QStringLiteral(" %")) + u'%';
        c.DisplayValue = u'\'' + TrimmedOf(text, QStringLiteral(" '")) + u'\'';
        return c;
    };
    const TCondition first =
        condition(TcxFilterOperatorKind(cbOperator1->currentIndex()), edValue1->text());
    const bool second = cbOperator2->currentIndex() > 0;
    const TCondition other =
        second ? condition(TcxFilterOperatorKind(cbOperator2->currentIndex() - 1), edValue2->text())
               : TCondition{};

    TcxFilterCriteria& filter = FView->Filter();
    // The steps up to EndUpdate count as one change, so the view refilters once and not with the
    // column's conditions half replaced.
    filter.BeginUpdate();
    filter.Root.BoolOperatorKind = TcxFilterBoolOperatorKind::fboAnd;
    // Removal also drops empty lists, so it has to come before the new list is added. The root
    // joins by And: a record must pass the conditions of each filtered column.
    filter.RemoveItemsByItemLink(FColumn);
    TcxFilterCriteriaItem* parent = &filter.Root;
    if (second)
        parent =
            &filter.AddItemList(filter.Root, rbOr->isChecked() ? TcxFilterBoolOperatorKind::fboOr
                                                               : TcxFilterBoolOperatorKind::fboAnd);
    // The parent pointer leads into the root's item vector; nothing more may be added to the root
    // while it is in use. A single condition goes straight under the root.
    filter.AddItem(*parent, FColumn, first.Operator, first.Value, first.DisplayValue);
    if (second)
        filter.AddItem(*parent, FColumn, other.Operator, other.Value, other.DisplayValue);
    filter.EndUpdate();
}
