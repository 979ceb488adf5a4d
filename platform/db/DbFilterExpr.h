#pragma once

// The filter text of a cursor read into a tree, so that a table cursor can turn it into a
// WHERE condition and a cursor over rows in memory can test rows against it.
//
// The text: comparisons of fields ([Field Name] or Name) with constants (numbers, 'texts',
// TRUE, FALSE, NULL) or with other fields by = <> != < > <= >=, "Field IS [NOT] NULL",
// "Field IN (a, b, c)" (a trailing comma allowed), a Boolean field on its own (true when set),
// joined by AND, OR, NOT and parentheses. Keywords need no blanks around them where nothing
// else could be meant ("(A=1)or(B=2)", "A=1orB=2" where B is a field).

#include "platform/db/DbTypes.h"

#include <vector>

struct TDbFilterNode
{
    enum TKind {
        nkAnd,
        nkOr,
        nkNot,
        nkCompare, // Field Op Constant, or Field Op OtherField
        nkIsNull,  // Field IS NULL (Negate: IS NOT NULL)
        nkIn,      // Field IN (List)
        nkIsTrue   // a Boolean field on its own
    } Kind = nkAnd;
    QString Op;          // = <> < > <= >= of a comparison, the field on the left
    int Field = -1;      // the field's number in the table definition
    int OtherField = -1; // a comparison of two fields
    QVariant Constant;   // as written: qint64, double, QString or bool
    QVariantList List;   // the constants of an IN list
    bool Negate = false;
    std::vector<TDbFilterNode> Children; // of AND, OR (two) and NOT (one)
};

// Raises EDbError (code BadFilter) on a text it cannot read or an unknown field. An empty text
// gives no tree.
std::optional<TDbFilterNode> ParseDbFilter(const QString& text, const TDbTableDef& def);
