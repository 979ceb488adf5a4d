/*
 * Parses filter text by recursive descent, with one token of lookahead. Advance cuts the next
 * token from the text into FToken, and the grammar methods look at it to choose a branch: Or calls
 * And, And calls Not, and Not calls Comparison or, for parentheses, Or again. Each of them starts
 * on its first token and leaves FToken on the first one it did not use. Fields are resolved while
 * parsing, so the tree holds indexes into the table definition, and the first error ends the parse
 * with an exception.
 */
#include "platform/db/DbFilterExpr.h"

namespace {

struct TToken
{
    enum TKind {
        tkEnd,
        tkName, // a field name: [Field Name] or a bare word
        tkNumber,
        tkString,
        tkWord, // AND OR NOT IS NULL TRUE FALSE IN
        tkOperator,
        tkOpen,
        tkClose,
        tkComma
    } Kind = tkEnd;
    // Brackets and enclosing quotes are already taken off, and a doubled quote is reduced to one.
    QString Text;
};

class TParser
{
public:
    TParser(const QString& text, const TDbTableDef& def)
        : FText(text)
        , FDef(def)
    {
        // The grammar methods expect a token to be ready. Reading it here means that a bad first
        // character already raises from the constructor.
        Advance();
    }

    TDbFilterNode Parse()
    {
        TDbFilterNode node = Or();
        // A complete condition may be followed by leftovers, as in "A=1 B=2"; without this test
        // the rest would be dropped silently.
        if (FToken.Kind != TToken::tkEnd)
            Fail(QStringLiteral("unexpected '%1'").arg(FToken.Text));
        return node;
    }

private:
    // Either a field, with Field at 0 or above, or a constant, with Field at -1. A constant that
    // is an invalid variant stands for NULL.
    struct TOperand
    {
        int Field = -1;
        QVariant Constant;
    };

    // Never returns, so callers go on after a failed test without an else branch.
    [[noreturn]] void Fail(const QString& why) const
    {
        throw EDbError(QStringLiteral("Invalid filter \"%1\": %2").arg(FText, why),
                       DbErrorCode::BadFilter);
    }

    bool IsWord(const QString& word) const
    {
        // The kind is tested as well as the text, so a bracketed [AND] remains a field name and
        // never acts as the keyword.
        return FToken.Kind == TToken::tkWord && FToken.Text.compare(word, Qt::CaseInsensitive) == 0;
    }

    static bool IsKeyword(const QString& word)
    {
        static const QStringList words{QStringLiteral("AND"),   QStringLiteral("OR"),
                                       QStringLiteral("NOT"),   QStringLiteral("IS"),
                                       QStringLiteral("NULL"),  QStringLiteral("TRUE"),
                                       QStringLiteral("FALSE"), QStringLiteral("IN")};
        return words.contains(word, Qt::CaseInsensitive);
    }

    // A word that is neither a keyword nor a field but a joining keyword run into a field
    // name ("orName"): the keyword's length, else 0.
    int JoinedKeyword(const QString& word) const
    {
        // A whole field name wins over a split: where Order is a field, it is not read as OR
        // followed by "der".
        if (IsKeyword(word) || FDef.FindField(word))
            return 0;
        for (const QString& keyword : {QStringLiteral("AND"), QStringLiteral("OR")})
            if (word.size() > keyword.size() && word.startsWith(keyword, Qt::CaseInsensitive) &&
                FDef.FindField(word.mid(keyword.size())))
                return int(keyword.size());
        return 0;
    }

    void Advance()
    {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
        // The fresh token has the kind tkEnd, which is what remains when the text is used up.
        FToken = TToken();
        if (FPos >= FText.size())
            return;
        const QChar c = FText[FPos];
        if (c == QLatin1Char('[')) {
            // The first closing bracket ends the name, so a name containing one cannot be written.
            const int end = FText.indexOf(QLatin1Char(']'), FPos);
            if (end < 0)
                Fail(QStringLiteral("missing ']'"));
            FToken = {TToken::tkName, FText.mid(FPos + 1, end - FPos - 1)};
            FPos = end + 1;
        } else if (c == QLatin1Char('\'')) {
            QString text;
            ++FPos;
            for (;;) {
                if (FPos >= FText.size())
                    Fail(QStringLiteral("unterminated text"));
                // A doubled quote stands for one quote inside the text: 'it''s' gives it's. A
                // single one ends the text.
                if (FText[FPos] == QLatin1Char('\'')) {
                    if (FPos + 1 < FText.size() && FText[FPos + 1] == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        FPos += 2;
                        continue;
                    }
                    ++FPos;
                    break;
                }
                text += FText[FPos++];
            }
            FToken = {TToken::tkString, text};
        } else if (c.isDigit() ||
                   ((c == QLatin1Char('-') || c == QLatin1Char('.')) && FPos + 1 < FText.size() &&
                    (FText[FPos + 1].isDigit() || FText[FPos + 1] == QLatin1Char('.')))) {
            // Takes digits and dots without judging them, so "1.2.3" is one token that Constant
            // rejects. Letters end the number, which lets "1orB" split after the 1 but also means
            // that exponents are not read.
            const int start = FPos++;
            while (FPos < FText.size() &&
                   (FText[FPos].isDigit() || FText[FPos] == QLatin1Char('.')))
                ++FPos;
            FToken = {TToken::tkNumber, FText.mid(start, FPos - start)};
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = FPos++;
            while (FPos < FText.size() &&
                   (FText[FPos].isLetterOrNumber() || FText[FPos] == QLatin1Char('_')))
                ++FPos;
            QString word = FText.mid(start, FPos - start);
            // Only the keyword is consumed. In "A=1orB=2" the word read is "orB"; the position
            // goes back to the B, and the next Advance reads that as the field.
            if (const int keyword = JoinedKeyword(word)) {
                word.truncate(keyword);
                FPos = start + keyword;
            }
            FToken = {IsKeyword(word) ? TToken::tkWord : TToken::tkName, word};
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            FToken = {c == QLatin1Char('(') ? TToken::tkOpen : TToken::tkClose, QString(c)};
            ++FPos;
        } else if (c == QLatin1Char(',')) {
            FToken = {TToken::tkComma, QString(c)};
            ++FPos;
        } else {
            // Two-character operators must come before their first characters, or "<=" would be
            // read as "<" followed by a stray "=".
            for (const char* op : {"<>", "<=", ">=", "!=", "=", "<", ">"}) {
                const QString text = QString::fromLatin1(op);
                if (FText.mid(FPos, text.size()) == text) {
                    // Folded into one spelling, so that later tests and the tree know only "<>".
                    FToken = {TToken::tkOperator,
                              text == QStringLiteral("!=") ? QStringLiteral("<>") : text};
                    FPos += text.size();
                    return;
                }
            }
            Fail(QStringLiteral("unexpected character '%1'").arg(c));
        }
    }

    static TDbFilterNode Join(TDbFilterNode::TKind kind, TDbFilterNode left, TDbFilterNode right)
    {
        TDbFilterNode node;
        node.Kind = kind;
        // The left side must be child 0: the SQL text and its bound values follow this order.
        node.Children.push_back(std::move(left));
        node.Children.push_back(std::move(right));
        return node;
    }

    // Operands joined by one keyword, left to right.
    TDbFilterNode Chain(TDbFilterNode::TKind kind, const QString& word,
                        TDbFilterNode (TParser::*operand)())
    {
        // The operand method is the next tighter level. Each further keyword wraps what was read
        // so far, so "a OR b OR c" becomes ((a OR b) OR c).
        TDbFilterNode node = (this->*operand)();
        while (IsWord(word)) {
            Advance();
            node = Join(kind, std::move(node), (this->*operand)());
        }
        return node;
    }

    // The loosest level: "a OR b AND c" groups as a OR (b AND c), because And takes its whole
    // chain before Or looks for its own keyword.
    TDbFilterNode Or() { return Chain(TDbFilterNode::nkOr, QStringLiteral("OR"), &TParser::And); }

    TDbFilterNode And()
    {
        return Chain(TDbFilterNode::nkAnd, QStringLiteral("AND"), &TParser::Not);
    }

    // NOT covers only the comparison or parenthesis after it: "NOT A=1 AND B=2" negates just A=1.
    // The recursion allows NOT to be repeated.
    TDbFilterNode Not()
    {
        if (IsWord(QStringLiteral("NOT"))) {
            Advance();
            TDbFilterNode node;
            node.Kind = TDbFilterNode::nkNot;
            node.Children.push_back(Not());
            return node;
        }
        // Parentheses enclose a whole condition, not an operand, so "(A)=1" is refused.
        if (FToken.Kind == TToken::tkOpen) {
            Advance();
            TDbFilterNode node = Or();
            if (FToken.Kind != TToken::tkClose)
                Fail(QStringLiteral("missing ')'"));
            Advance();
            return node;
        }
        return Comparison();
    }

    // Reads one constant and moves past it. NULL leaves the variant invalid, which InList and
    // Comparison detect with isNull.
    QVariant Constant()
    {
        QVariant constant;
        switch (FToken.Kind) {
        case TToken::tkNumber: {
            bool ok = false;
            // Whole numbers are tried first, so they stay exact: 5 becomes a qint64 and 5.0 a
            // double. One too large for 64 bits falls back to a double.
            const qint64 i = FToken.Text.toLongLong(&ok);
            constant = ok ? QVariant(i) : QVariant(FToken.Text.toDouble(&ok));
            if (!ok)
                Fail(QStringLiteral("bad number '%1'").arg(FToken.Text));
            break;
        }
        case TToken::tkString:
            constant = FToken.Text;
            break;
        case TToken::tkWord:
            if (IsWord(QStringLiteral("TRUE")) || IsWord(QStringLiteral("FALSE")))
                constant = IsWord(QStringLiteral("TRUE"));
            else if (!IsWord(QStringLiteral("NULL")))
                Fail(QStringLiteral("unexpected '%1'").arg(FToken.Text));
            break;
        default:
            Fail(QStringLiteral("a field or a value expected"));
        }
        Advance();
        return constant;
    }

    TOperand Operand()
    {
        if (FToken.Kind != TToken::tkName)
            return {-1, Constant()};
        TOperand operand;
        // Bracketed and bare names are looked up alike; a negative index means there is no such
        // field.
        operand.Field = FDef.FieldIndex(FToken.Text);
        if (operand.Field < 0)
            Fail(QStringLiteral("unknown field '%1'").arg(FToken.Text));
        Advance();
        return operand;
    }

    // Called with the token after IN current; returns with the closing parenthesis consumed.
    TDbFilterNode InList(int field)
    {
        TDbFilterNode node;
        node.Kind = TDbFilterNode::nkIn;
        node.Field = field;
        if (FToken.Kind != TToken::tkOpen)
            Fail(QStringLiteral("IN needs a list in parentheses"));
        Advance();
        while (FToken.Kind != TToken::tkClose) {
            const QVariant value = Constant();
            // In SQL nothing equals NULL, so such an entry could match no row.
            if (value.isNull())
                Fail(QStringLiteral("NULL cannot stand in an IN list"));
            node.List << value;
            // After a comma the loop tests for the closing parenthesis again, so "(1, 2,)" gives
            // two values, while "(1,,2)" fails in Constant.
            if (FToken.Kind == TToken::tkComma)
                Advance();
            else if (FToken.Kind != TToken::tkClose)
                Fail(QStringLiteral("missing ')'"));
        }
        Advance();
        // "IN ()" skips the loop and is refused here, so an nkIn node has at least one value.
        if (node.List.isEmpty())
            Fail(QStringLiteral("an empty IN list"));
        return node;
    }

    // True where a condition may stop, which tells a Boolean field on its own from the left side
    // of a comparison.
    bool EndsOperand() const
    {
        return FToken.Kind == TToken::tkEnd || FToken.Kind == TToken::tkClose ||
               IsWord(QStringLiteral("AND")) || IsWord(QStringLiteral("OR"));
    }

    // Reads the left operand first, then lets the next token choose the form: a lone Boolean
    // field, IN, IS or an operator. Whatever the form, the node returned has a field on its left.
    TDbFilterNode Comparison()
    {
        TOperand left = Operand();
        TDbFilterNode node;
        if (left.Field >= 0 && EndsOperand()) {
            if (FDef.Fields[left.Field].Type != TDbFieldType::ftBoolean)
                Fail(QStringLiteral("'%1' is not a Boolean field")
                         .arg(FDef.Fields[left.Field].Name));
            node.Kind = TDbFilterNode::nkIsTrue;
            node.Field = left.Field;
            return node;
        }
        if (IsWord(QStringLiteral("IN"))) {
            if (left.Field < 0)
                Fail(QStringLiteral("IN must follow a field"));
            Advance();
            return InList(left.Field);
        }
        if (IsWord(QStringLiteral("IS"))) {
            Advance();
            if (IsWord(QStringLiteral("NOT"))) {
                node.Negate = true;
                Advance();
            }
            // The left side is tested here too, so "5 IS NULL" is refused like a missing NULL.
            if (!IsWord(QStringLiteral("NULL")) || left.Field < 0)
                Fail(QStringLiteral("IS must join a field and NULL"));
            Advance();
            node.Kind = TDbFilterNode::nkIsNull;
            node.Field = left.Field;
            return node;
        }
        if (FToken.Kind != TToken::tkOperator)
            Fail(QStringLiteral("a comparison expected"));
        QString op = FToken.Text;
        Advance();
        TOperand right = Operand();
        // A constant on the left changes places with the field, and the operator is mirrored: "5
        // <= A" becomes "A >= 5". Only the first character is replaced, which keeps the "=", and
        // "=" and "<>" read the same both ways.
        if (left.Field < 0 && right.Field >= 0) {
            std::swap(left, right);
            if (op.startsWith(QLatin1Char('<')) && op != QStringLiteral("<>"))
                op.replace(0, 1, QLatin1Char('>'));
            else if (op.startsWith(QLatin1Char('>')))
                op.replace(0, 1, QLatin1Char('<'));
        }
        // After the swap this means that both sides are constants, as in "1=1".
        if (left.Field < 0)
            Fail(QStringLiteral("a comparison needs a field"));
        node.Field = left.Field;
        if (right.Field >= 0) {
            node.Kind = TDbFilterNode::nkCompare;
            node.Op = op;
            node.OtherField = right.Field;
            return node;
        }
        // SQL's "= NULL" is never true, so the comparison becomes a null test: "A = NULL" gives IS
        // NULL and "A <> NULL" gives IS NOT NULL.
        if (right.Constant.isNull()) {
            if (op != QStringLiteral("=") && op != QStringLiteral("<>"))
                Fail(QStringLiteral("NULL can only be compared with = or <>"));
            node.Kind = TDbFilterNode::nkIsNull;
            node.Negate = op == QStringLiteral("<>");
            return node;
        }
        node.Kind = TDbFilterNode::nkCompare;
        node.Op = op;
        node.Constant = right.Constant;
        return node;
    }

    // Text and definition are held by reference, so the parser must not outlive either.
    const QString& FText;
    const TDbTableDef& FDef;
    // Index of the first character after the current token.
    int FPos = 0;
    TToken FToken;
};

} // namespace

std::optional<TDbFilterNode> ParseDbFilter(const QString& text, const TDbTableDef& def)
{
    // Blank text means no filter; handed to the parser, it would fail for want of an operand.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return TParser(text, def).Parse();
}
