/*
 * Turns the chosen entries of a key-sorted list into an SQL condition, and answers in memory
 * whether a key would meet that same condition. GroupOperatorRuns comes first: it marks the
 * entries in place with an Operator and collects the chosen ones. BuildOperatorCondition and
 * OperatorConditionAdmits both read those marks, so they need that list in its order and before
 * the entries are grouped anew.
 */
#include "inventory/forms/CropOperatorConditionP.h"

namespace {

bool Chosen(const TOperatorItem* aItem)
{
    return aItem->Included && aItem->MultiSelected;
}

// An entry of another type has no ID to read and gives 0.
int32_t Key(const TOperatorItem* aItem)
{
    const auto* crop = qobject_cast<const TCropOperatorItem*>(aItem);
    return crop ? crop->ID : 0;
}

} // namespace

QString GetFieldValueStr(const TOperatorItem& aItem)
{
    return QString::number(Key(&aItem));
}

// With keys 1 to 5 and all but 4 chosen, 1 becomes boLow, 2 boIgnore, 3 boHigh and 5 boEqual. A
// range admits every key between its ends, so a candidate left out of aInput could slip into one.
void GroupOperatorRuns(const QList<TOperatorItem*>& aInput, QList<TOperatorItem*>& aOutput)
{
    aOutput.clear();
    const qsizetype count = aInput.size();
    qsizetype i = 0;
    while (i < count) {
        TOperatorItem* item = aInput[i];
        // A run needs three chosen entries and one more entry of any kind after them.
        if (i + 3 < count && Chosen(item) && Chosen(aInput[i + 1]) && Chosen(aInput[i + 2])) {
            item->Operator = boLow;
            aOutput << item;
            qsizetype j = i + 1;
            while (j < count && Chosen(aInput[j])) {
                aInput[j]->Operator = boIgnore;
                aOutput << aInput[j];
                ++j;
            }
            // Overwrites the boIgnore just set; a run has at least three entries, so this is never
            // the boLow one.
            aOutput.last()->Operator = boHigh;
            i = j;
            continue;
        }
        if (Chosen(item)) {
            item->Operator = boEqual;
            aOutput << item;
        }
        ++i;
    }
}

QString BuildOperatorCondition(const QString& aQualifier, const QString& aColumn,
                               const QList<TOperatorItem*>& aEntries, bool aBrackets)
{
    if (aEntries.isEmpty())
        return {};
    const QString dot = aQualifier.isEmpty() ? QString() : QStringLiteral(".");
    const QString open = aBrackets ? QStringLiteral("[") : QStringLiteral("\"");
    const QString close = aBrackets ? QStringLiteral("]") : QStringLiteral("\"");
    // One arg call puts in all six parts, so a percent sign in a name is not taken for a
    // placeholder.
    const auto term = [&](const char* aPattern, const TOperatorItem* aItem) {
        return QString::fromLatin1(aPattern).arg(aQualifier, dot, open, aColumn, close,
                                                 GetFieldValueStr(*aItem));
    };
    QString result = QStringLiteral("(");
    bool first = true;
    for (const TOperatorItem* item : aEntries) {
        // Grouping can only start with boLow or boEqual, and the first term goes without OR. Keys
        // 1, 2, 3 and 5 grouped as above give (((Key>=1)AND(Key<=3))OR(Key=5)), the column's
        // quotes left out here.
        if (first) {
            if (item->Operator == boLow)
                result += term("((%1%2%3%4%5>=%6)", item);
            else if (item->Operator == boEqual)
                result += term("(%1%2%3%4%5=%6)", item);
            first = false;
            continue;
        }
        switch (item->Operator) {
        case boLow:
            result += term("OR((%1%2%3%4%5>=%6)", item);
            break;
        case boHigh:
            result += term("AND(%1%2%3%4%5<=%6))", item);
            break;
        case boEqual:
            result += term("OR(%1%2%3%4%5=%6)", item);
            break;
        case boIgnore:
            break;
        }
    }
    return result + QStringLiteral(")");
}

QString BuildColumnCondition(const QString& aColumn, const QList<TOperatorItem*>& aEntries,
                             bool aBrackets)
{
    return BuildOperatorCondition(QString(), aColumn, aEntries, aBrackets);
}

// An empty list admits no key, while BuildOperatorCondition gives an empty string for it.
bool OperatorConditionAdmits(const QList<TOperatorItem*>& aEntries, int32_t aKey)
{
    int32_t low = 0;
    bool inRange = false;
    for (const TOperatorItem* item : aEntries) {
        switch (item->Operator) {
        case boLow:
            low = Key(item);
            inRange = true;
            break;
        case boHigh:
            if (inRange && aKey >= low && aKey <= Key(item))
                return true;
            inRange = false;
            break;
        case boEqual:
            if (Key(item) == aKey)
                return true;
            break;
        case boIgnore:
            break;
        }
    }
    return false;
}
