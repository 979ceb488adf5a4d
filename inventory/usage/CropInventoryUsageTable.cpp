/*
 * Holds the usage rows in a vector and walks them with a cursor that is a place in that vector,
 * not in the filtered view. SetFilter parses its text into terms, Passes tests a row against them,
 * and View lists the places of the passing rows in order for First, Next and Locate. Edit or
 * Append leaves the Browse state, SetField writes, and Post or Cancel returns to Browse. Append
 * posts a pending change first, but moving the cursor does not.
 */
#include "inventory/usage/CropInventoryUsageTable.h"

#include "core/base/MvExcept.h"
#include "core/base/MvNumber.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Gives the number a filter term compares, or null. Empty becomes 1 or 0 to match what SetFilter
// stores for true and false; a batch number is text and falls to the default.
std::optional<double> FieldNumber(TUsageField aField, const TInventoryUsageRow& aRow)
{
    switch (aField) {
    case TUsageField::Quantity:
        return aRow.Quantity;
    case TUsageField::QuantityTaken:
        return aRow.QuantityTaken;
    case TUsageField::Empty:
        return aRow.Empty ? 1 : 0;
    case TUsageField::ExpiryStatus:
        return aRow.ExpiryStatus;
    case TUsageField::CostPerUnit:
        return aRow.CostPerUnit;
    case TUsageField::ProductID:
        return aRow.ProductID;
    case TUsageField::StorageID:
        return aRow.StorageID;
    case TUsageField::ExpiryDate:
        return aRow.ExpiryDate > 0 ? std::optional<double>(aRow.ExpiryDate) : std::nullopt;
    default:
        return std::nullopt;
    }
}

TUsageField FilterField(const QString& aName)
{
    static const std::vector<std::pair<QString, TUsageField>> names = {
        {QStringLiteral("quantity"), TUsageField::Quantity},
        {QStringLiteral("quantitytaken"), TUsageField::QuantityTaken},
        {QStringLiteral("empty"), TUsageField::Empty},
        {QStringLiteral("expirystatus"), TUsageField::ExpiryStatus},
        {QStringLiteral("costperunit"), TUsageField::CostPerUnit},
        {QStringLiteral("productid"), TUsageField::ProductID},
        {QStringLiteral("storageid"), TUsageField::StorageID}};
    for (const auto& [name, field] : names)
        if (aName.compare(name, Qt::CaseInsensitive) == 0)
            return field;
    return TUsageField::None;
}

} // namespace

void TInventoryUsageRow::SetCostPerUnit(std::optional<double> aValue)
{
    // An unknown cost stays null instead of becoming 0, so a "CostPerUnit = null" term can still
    // tell the two apart.
    CostPerUnit = aValue ? std::optional<double>(RoundToCurrency(*aValue)) : std::nullopt;
}

void TInventoryUsageTable::SetFilter(const QString& aText)
{
    // Each bracket is optional by itself, so a pair round the whole filter parses too: "(Quantity
    // > 0 and Empty = false)" splits into "(Quantity > 0" and "Empty = false)", and both match.
    static const QRegularExpression term(
        QStringLiteral(
            R"(^\s*\(?\s*\[?(\w+)\]?\s*(<>|<=|>=|=|<|>)\s*(-?[0-9.]+|null|true|false)\s*\)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression conjunction(QStringLiteral(R"(\s+and\s+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    // Built aside and moved in after the last part has parsed, so a filter that raises leaves the
    // former terms and text in place.
    std::vector<TTerm> terms;
    const QString text = aText.trimmed();
    if (!text.isEmpty())
        for (const QString& part : text.split(conjunction)) {
            const QRegularExpressionMatch m = term.match(part);
            TTerm t;
            if (m.hasMatch())
                t.Field = FilterField(m.captured(1));
            if (t.Field == TUsageField::None)
                throw EMvException(QStringLiteral("Invalid filter: %1").arg(aText));
            t.Op = m.captured(2);
            const QString value = m.captured(3).toLower();
            if (value == QLatin1String("true"))
                t.Value = 1;
            else if (value == QLatin1String("false"))
                t.Value = 0;
            else if (value != QLatin1String("null"))
                t.Value = value.toDouble();
            terms.push_back(t);
        }
    fTerms = std::move(terms);
    fFilterText = aText;
}

void TInventoryUsageTable::SetFiltered(bool aFiltered)
{
    fFiltered = aFiltered;
}

bool TInventoryUsageTable::Holds(const TTerm& aTerm, const TInventoryUsageRow& aRow)
{
    const std::optional<double> value = FieldNumber(aTerm.Field, aRow);
    if (!aTerm.Value || !value) {
        // Only "= null" and "<> null" say anything about a null.
        const bool bothNull = !aTerm.Value && !value;
        if (aTerm.Op == QLatin1String("="))
            return bothNull;
        // A null field fails a comparison with a number even for <>: with QuantityTaken null,
        // "QuantityTaken <> 5" is false, just as "QuantityTaken = 5" is.
        if (aTerm.Op == QLatin1String("<>"))
            return !aTerm.Value ? bool(value) : false;
        return false;
    }
    const double a = *value;
    const double b = *aTerm.Value;
    if (aTerm.Op == QLatin1String("="))
        return a == b;
    if (aTerm.Op == QLatin1String("<>"))
        return a != b;
    if (aTerm.Op == QLatin1String("<"))
        return a < b;
    if (aTerm.Op == QLatin1String(">"))
        return a > b;
    if (aTerm.Op == QLatin1String("<="))
        return a <= b;
    return a >= b;
}

bool TInventoryUsageTable::Passes(const TInventoryUsageRow& aRow) const
{
    if (!fFiltered)
        return true;
    // With no terms this is true, so a blank filter lets every row through even when filtering is
    // on.
    return std::all_of(fTerms.begin(), fTerms.end(),
                       [&](const TTerm& aTerm) { return Holds(aTerm, aRow); });
}

// Worked out afresh on each call, so it follows edits at once, at the cost of a full pass over the
// rows.
std::vector<std::size_t> TInventoryUsageTable::View() const
{
    std::vector<std::size_t> view;
    for (std::size_t n = 0; n < fRows.size(); ++n)
        if (Passes(fRows[n]))
            view.push_back(n);
    // The sort is stable: rows whose batch numbers differ only in case, or not at all, keep their
    // storage order.
    if (fIndexName.compare(QLatin1String("idxBatchNum"), Qt::CaseInsensitive) == 0)
        std::stable_sort(view.begin(), view.end(), [this](std::size_t a, std::size_t b) {
            return fRows[a].BatchNumber.compare(fRows[b].BatchNumber, Qt::CaseInsensitive) < 0;
        });
    return view;
}

bool TInventoryUsageTable::First()
{
    const std::vector<std::size_t> view = View();
    fCurrent = view.empty() ? fRows.size() : view.front();
    return !Eof();
}

// Steps by view order: with four rows and the view 2, 0, 3, the cursor goes from 0 to 3 and then
// to 4, which is Eof. A current row that is not in the view also leads to Eof.
bool TInventoryUsageTable::Next()
{
    const std::vector<std::size_t> view = View();
    const auto at = std::find(view.begin(), view.end(), fCurrent);
    fCurrent = at == view.end() || at + 1 == view.end() ? fRows.size() : *(at + 1);
    return !Eof();
}

// Tests the rows in view order and leaves the cursor where it was when none matches.
bool TInventoryUsageTable::Locate(const std::function<bool(const TInventoryUsageRow&)>& aTest)
{
    for (const std::size_t n : View())
        if (aTest(fRows[n])) {
            fCurrent = n;
            return true;
        }
    return false;
}

// The reference points into the row vector, so it must not be kept across Append, Delete or Clear.
TInventoryUsageRow& TInventoryUsageTable::Current()
{
    if (Eof())
        throw EMvException(QStringLiteral("The usage table has no current row"));
    return fRows[fCurrent];
}

void TInventoryUsageTable::Append()
{
    Post();
    // The new row does not exist yet, so this handler still sees the former cursor. AfterInsert
    // runs in the Insert state, where SetField writes to the new row without starting an edit.
    Run(fHandlers.BeforeInsert);
    fRows.emplace_back();
    fCurrent = fRows.size() - 1;
    fState = TState::Insert;
    Run(fHandlers.AfterInsert);
}

void TInventoryUsageTable::Edit()
{
    if (fState != TState::Browse)
        return;
    // Copied before the handler runs, so Cancel also undoes what BeforeEdit changes in the row.
    // Without a current row, Current raises here and the state stays Browse.
    fBeforeEdit = Current();
    Run(fHandlers.BeforeEdit);
    fState = TState::Edit;
}

void TInventoryUsageTable::SetField(TUsageField aField, const QVariant& aValue)
{
    Edit();
    TInventoryUsageRow& row = Current();
    switch (aField) {
    case TUsageField::BatchNumber:
        row.BatchNumber = aValue.toString();
        break;
    case TUsageField::ExpiryDate:
        row.ExpiryDate = aValue.isNull() ? 0 : aValue.toDouble();
        break;
    case TUsageField::Quantity:
        row.Quantity = aValue.toDouble();
        break;
    case TUsageField::QuantityTaken:
        row.QuantityTaken =
            aValue.isNull() ? std::nullopt : std::optional<double>(aValue.toDouble());
        break;
    case TUsageField::Empty:
        row.Empty = aValue.toBool();
        break;
    case TUsageField::ExpiryStatus:
        row.ExpiryStatus = aValue.toInt();
        break;
    case TUsageField::CostPerUnit:
        row.SetCostPerUnit(aValue.isNull() ? std::nullopt
                                           : std::optional<double>(aValue.toDouble()));
        break;
    case TUsageField::ProductID:
        row.ProductID = aValue.toInt();
        break;
    case TUsageField::StorageID:
        row.StorageID = aValue.toInt();
        break;
    case TUsageField::None:
        break;
    }
    // Runs after the value is stored, so the handler reads the new one; it also runs when the
    // value did not change.
    if (fHandlers.OnFieldChange)
        fHandlers.OnFieldChange(aField);
}

void TInventoryUsageTable::Post()
{
    if (fState == TState::Browse)
        return;
    // The state is still Edit or Insert here, so the handler can set fields as part of the same
    // change, and if it raises, Cancel can still undo. AfterPost already runs in Browse.
    Run(fHandlers.BeforePost);
    fState = TState::Browse;
    fBeforeEdit.reset();
    Run(fHandlers.AfterPost);
}

// Drops an inserted row or puts the saved copy back, without running handlers. Both work at
// fCurrent, so the cursor must still be on the row being changed.
void TInventoryUsageTable::Cancel()
{
    if (fState == TState::Insert)
        fRows.erase(fRows.begin() + std::ptrdiff_t(fCurrent));
    else if (fState == TState::Edit && fBeforeEdit)
        fRows[fCurrent] = *fBeforeEdit;
    fState = TState::Browse;
    fBeforeEdit.reset();
}

void TInventoryUsageTable::Delete()
{
    if (Eof())
        return;
    // A pending change goes with its row, and no handler runs.
    fState = TState::Browse;
    fBeforeEdit.reset();
    // The row after it in storage order takes the cursor.
    fRows.erase(fRows.begin() + std::ptrdiff_t(fCurrent));
}

// The filter, the order and the handlers stay as they are.
void TInventoryUsageTable::Clear()
{
    fRows.clear();
    fCurrent = 0;
    fState = TState::Browse;
    fBeforeEdit.reset();
}
