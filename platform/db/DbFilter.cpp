#include "platform/db/DbFilter.h"

#include "platform/db/DbDialect.h"

namespace {

struct TToken
{
    enum TKind {
        tkEnd,
        tkName, // a field name: [Field Name] or a bare word
        tkNumber,
        tkString,
        tkWord, // AND OR NOT IS NULL TRUE FALSE
        tkOperator,
        tkOpen,
        tkClose
    } Kind = tkEnd;
    QString Text;
};

class TParser
{
public:
    TParser(const QString& text, const TDbTableDef& def, const TDbDialect& dialect,
            QVariantList& values)
        : FText(text)
        , FDef(def)
        , FDialect(dialect)
        , FValues(values)
    {
        Advance();
    }

    QString Parse()
    {
        QString sql = Or();
        if (FToken.Kind != TToken::tkEnd)
            Fail(QStringLiteral("unexpected '%1'").arg(FToken.Text));
        return sql;
    }

private:
    struct TOperand
    {
        const TDbFieldDef* Field = nullptr;
        QVariant Constant;
    };

    [[noreturn]] void Fail(const QString& why) const
    {
        throw EDbError(QStringLiteral("Invalid filter \"%1\": %2").arg(FText, why),
                       DbErrorCode::BadFilter);
    }

    bool IsWord(const QString& word) const
    {
        return FToken.Kind == TToken::tkWord && FToken.Text.compare(word, Qt::CaseInsensitive) == 0;
    }

    void Advance()
    {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
        FToken = TToken();
        if (FPos >= FText.size())
            return;
        const QChar c = FText[FPos];
        if (c == QLatin1Char('[')) {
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
            const QString word = FText.mid(start, FPos - start);
            static const QStringList words{QStringLiteral("AND"),  QStringLiteral("OR"),
                                           QStringLiteral("NOT"),  QStringLiteral("IS"),
                                           QStringLiteral("NULL"), QStringLiteral("TRUE"),
                                           QStringLiteral("FALSE")};
            FToken = {words.contains(word, Qt::CaseInsensitive) ? TToken::tkWord : TToken::tkName,
                      word};
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            FToken = {c == QLatin1Char('(') ? TToken::tkOpen : TToken::tkClose, QString(c)};
            ++FPos;
        } else {
            for (const char* op : {"<>", "<=", ">=", "!=", "=", "<", ">"}) {
                const QString text = QString::fromLatin1(op);
                if (FText.mid(FPos, text.size()) == text) {
                    FToken = {TToken::tkOperator,
                              text == QStringLiteral("!=") ? QStringLiteral("<>") : text};
                    FPos += text.size();
                    return;
                }
            }
            Fail(QStringLiteral("unexpected character '%1'").arg(c));
        }
    }

    QString Or()
    {
        QString sql = And();
        while (IsWord(QStringLiteral("OR"))) {
            Advance();
            sql = QStringLiteral("(%1 OR %2)").arg(sql, And());
        }
        return sql;
    }

    QString And()
    {
        QString sql = Not();
        while (IsWord(QStringLiteral("AND"))) {
            Advance();
            sql = QStringLiteral("(%1 AND %2)").arg(sql, Not());
        }
        return sql;
    }

    QString Not()
    {
        if (IsWord(QStringLiteral("NOT"))) {
            Advance();
            return QStringLiteral("(NOT %1)").arg(Not());
        }
        if (FToken.Kind == TToken::tkOpen) {
            Advance();
            QString sql = Or();
            if (FToken.Kind != TToken::tkClose)
                Fail(QStringLiteral("missing ')'"));
            Advance();
            return sql;
        }
        return Comparison();
    }

    TOperand Operand()
    {
        TOperand operand;
        switch (FToken.Kind) {
        case TToken::tkName:
            operand.Field = FDef.FindField(FToken.Text);
            if (!operand.Field)
                Fail(QStringLiteral("unknown field '%1'").arg(FToken.Text));
            break;
        case TToken::tkNumber: {
            bool ok = false;
            const qint64 i = FToken.Text.toLongLong(&ok);
            operand.Constant = ok ? QVariant(i) : QVariant(FToken.Text.toDouble(&ok));
            if (!ok)
                Fail(QStringLiteral("bad number '%1'").arg(FToken.Text));
            break;
        }
        case TToken::tkString:
            operand.Constant = FToken.Text;
            break;
        case TToken::tkWord:
            if (IsWord(QStringLiteral("TRUE")) || IsWord(QStringLiteral("FALSE")))
                operand.Constant = IsWord(QStringLiteral("TRUE"));
            else if (!IsWord(QStringLiteral("NULL")))
                Fail(QStringLiteral("unexpected '%1'").arg(FToken.Text));
            break;
        default:
            Fail(QStringLiteral("a field or a value expected"));
        }
        Advance();
        return operand;
    }

    QString Comparison()
    {
        TOperand left = Operand();
        if (IsWord(QStringLiteral("IS"))) {
            Advance();
            bool negate = false;
            if (IsWord(QStringLiteral("NOT"))) {
                negate = true;
                Advance();
            }
            if (!IsWord(QStringLiteral("NULL")) || !left.Field)
                Fail(QStringLiteral("IS must join a field and NULL"));
            Advance();
            return QStringLiteral("(%1 IS %2NULL)")
                .arg(FDialect.QuoteName(left.Field->Name),
                     negate ? QStringLiteral("NOT ") : QString());
        }
        if (FToken.Kind != TToken::tkOperator)
            Fail(QStringLiteral("a comparison expected"));
        QString op = FToken.Text;
        Advance();
        TOperand right = Operand();
        if (!left.Field && right.Field) {
            std::swap(left, right);
            if (op.startsWith(QLatin1Char('<')) && op != QStringLiteral("<>"))
                op.replace(0, 1, QLatin1Char('>'));
            else if (op.startsWith(QLatin1Char('>')))
                op.replace(0, 1, QLatin1Char('<'));
        }
        if (!left.Field)
            Fail(QStringLiteral("a comparison needs a field"));
        const QString column = FDialect.QuoteName(left.Field->Name);
        if (right.Field)
            return QStringLiteral("(%1 %2 %3)")
                .arg(column, op, FDialect.QuoteName(right.Field->Name));
        if (right.Constant.isNull()) {
            if (op == QStringLiteral("="))
                return QStringLiteral("(%1 IS NULL)").arg(column);
            if (op == QStringLiteral("<>"))
                return QStringLiteral("(%1 IS NOT NULL)").arg(column);
            Fail(QStringLiteral("NULL can only be compared with = or <>"));
        }
        FValues << FDialect.ToStored(*left.Field, right.Constant);
        return QStringLiteral("(%1 %2 ?)").arg(column, op);
    }

    const QString& FText;
    const TDbTableDef& FDef;
    const TDbDialect& FDialect;
    QVariantList& FValues;
    int FPos = 0;
    TToken FToken;
};

} // namespace

TDbFilter::TDbFilter(const QString& text, const TDbTableDef& def, const TDbDialect& dialect)
{
    if (text.trimmed().isEmpty())
        return;
    FSql = TParser(text, def, dialect, FValues).Parse();
}
