/*
 * Writes a parsed filter as SQL with placeholders. The constructor has the text parsed, then ToSql
 * walks the tree, returning text and appending one value to a shared list for each ? it writes.
 * Marks and values must stay in step: "A > 5 AND NOT Done" becomes ((A > ?) AND (NOT (Done = ?))),
 * its columns quoted, with 5 and true bound in that order.
 */
#include "platform/db/DbFilter.h"

#include "platform/db/DbDialect.h"
#include "platform/db/DbFilterExpr.h"

namespace {

QString ToSql(const TDbFilterNode& node, const TDbTableDef& def, const TDbDialect& dialect,
              QVariantList& values)
{
    const auto column = [&](int field) { return dialect.QuoteName(def.Fields[field].Name); };
    switch (node.Kind) {
    case TDbFilterNode::nkAnd:
    case TDbFilterNode::nkOr: {
        // The values bind in the order of the text: the left side first.
        const QString left = ToSql(node.Children[0], def, dialect, values);
        const QString right = ToSql(node.Children[1], def, dialect, values);
        // One arg call with all the parts fills the markers in a single pass, so a %1 inside a
        // nested condition or a quoted name is left alone.
        return QStringLiteral("(%1 %2 %3)")
            .arg(left,
                 node.Kind == TDbFilterNode::nkAnd ? QStringLiteral("AND") : QStringLiteral("OR"),
                 right);
    }
    case TDbFilterNode::nkNot:
        return QStringLiteral("(NOT %1)").arg(ToSql(node.Children[0], def, dialect, values));
    case TDbFilterNode::nkIsNull:
        return QStringLiteral("(%1 IS %2NULL)")
            .arg(column(node.Field), node.Negate ? QStringLiteral("NOT ") : QString());
    case TDbFilterNode::nkIsTrue:
        values << dialect.ToStored(def.Fields[node.Field], true);
        return QStringLiteral("(%1 = ?)").arg(column(node.Field));
    case TDbFilterNode::nkIn: {
        QStringList marks;
        for (const QVariant& value : node.List) {
            values << dialect.ToStored(def.Fields[node.Field], value);
            marks << QStringLiteral("?");
        }
        return QStringLiteral("(%1 IN (%2))").arg(column(node.Field), marks.join(QLatin1Char(',')));
    }
    case TDbFilterNode::nkCompare:
        // Two fields compared need no mark and must add no value.
        if (node.OtherField >= 0)
            return QStringLiteral("(%1 %2 %3)")
                .arg(column(node.Field), node.Op, column(node.OtherField));
        // The definition of the field on the left decides the stored form, not the way the
        // constant was written.
        values << dialect.ToStored(def.Fields[node.Field], node.Constant);
        return QStringLiteral("(%1 %2 ?)").arg(column(node.Field), node.Op);
    }
    return QString();
}

} // namespace

TDbFilter::TDbFilter(const QString& text, const TDbTableDef& def, const TDbDialect& dialect)
{
    // A blank text gives no tree, which leaves both the condition and the values empty.
    if (const auto tree = ParseDbFilter(text, def))
        FSql = ToSql(*tree, def, dialect, FValues);
}
