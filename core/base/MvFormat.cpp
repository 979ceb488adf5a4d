#include "core/base/MvFormat.h"

#include "core/base/RtlExcept.h"

#include <QRegularExpression>
#include <cmath>

namespace {

class TFormatter
{
public:
    TFormatter(const QString& format, const QVariantList& args, const TMvFormatNumbers& numbers)
        : FFormat(format)
        , FArgs(args)
        , FNumbers(numbers)
    {}

    QString Run()
    {
        QString out;
        while (FPos < FFormat.size()) {
            const QChar c = FFormat.at(FPos++);
            if (c != u'%')
                out += c;
            else
                out += Specifier();
        }
        return out;
    }

private:
    const QString& FFormat;
    const QVariantList& FArgs;
    const TMvFormatNumbers& FNumbers;
    qsizetype FPos = 0;
    qsizetype FNextArg = 0;
    qsizetype FSpecStart = 0;

    [[noreturn]] void Invalid() const
    {
        throw EConvertError(
            QStringLiteral("Format '%1' invalid or incompatible with argument").arg(FFormat));
    }

    QChar Peek() const { return FPos < FFormat.size() ? FFormat.at(FPos) : QChar(); }

    // A number written out, "*" for one taken from the arguments, or -1 when there is none.
    int Number()
    {
        if (Peek() == u'*') {
            ++FPos;
            bool ok = false;
            const int value = Arg().toInt(&ok);
            if (!ok)
                Invalid();
            return value;
        }
        int value = -1;
        while (Peek().isDigit() && Peek().unicode() < 128) {
            value = (value < 0 ? 0 : value) * 10 + (Peek().unicode() - u'0');
            if (value > 100000)
                Invalid();
            ++FPos;
        }
        return value;
    }

    const QVariant& Arg()
    {
        if (FNextArg >= FArgs.size())
            throw EConvertError(QStringLiteral("No argument for format '%1'")
                                    .arg(FFormat.mid(FSpecStart, FPos - FSpecStart + 1)));
        return FArgs.at(FNextArg++);
    }

    QString Specifier()
    {
        FSpecStart = FPos - 1;
        if (Peek() == u'%') {
            ++FPos;
            return QStringLiteral("%");
        }
        int width = Number();
        if (Peek() == u':') {
            ++FPos;
            if (width < 0)
                width = 0;
            FNextArg = width;
            width = -1;
        }
        bool left = false;
        if (Peek() == u'-') {
            left = true;
            ++FPos;
        }
        if (width < 0)
            width = Number();
        int precision = -1;
        if (Peek() == u'.') {
            ++FPos;
            precision = std::max(Number(), 0);
        }
        if (FPos >= FFormat.size())
            Invalid();
        const QChar type = FFormat.at(FPos++).toLower();
        QString text = Convert(type.unicode(), precision);
        if (width > text.size())
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        return text;
    }

    QString Convert(char16_t type, int precision)
    {
        const QVariant& arg = Arg();
        switch (type) {
        case u'd':
        case u'u':
        case u'x': {
            if (!IsInteger(arg))
                Invalid();
            QString digits;
            bool negative = false;
            if (type == u'x' || type == u'u') {
                // A negative 32-bit argument shows as its 32-bit two's complement.
                const qulonglong bits =
                    Is64Bit(arg) ? arg.toULongLong() : static_cast<quint32>(arg.toLongLong());
                digits = QString::number(bits, type == u'x' ? 16 : 10).toUpper();
            } else {
                const qlonglong v = arg.toLongLong();
                negative = v < 0;
                digits = QString::number(negative ? -static_cast<qulonglong>(v)
                                                  : static_cast<qulonglong>(v));
            }
            if (precision > digits.size())
                digits = digits.rightJustified(precision, u'0');
            return negative ? u'-' + digits : digits;
        }
        case u'e':
        case u'f':
        case u'g':
        case u'n':
        case u'm': {
            if (!IsInteger(arg) && arg.typeId() != QMetaType::Double &&
                arg.typeId() != QMetaType::Float)
                Invalid();
            if (type == u'm') {
                if (!FNumbers.Money)
                    Invalid();
                return FNumbers.Money(arg.toDouble(), precision);
            }
            return Float(type, arg.toDouble(), precision);
        }
        case u's': {
            if (arg.typeId() != QMetaType::QString && arg.typeId() != QMetaType::QChar &&
                arg.typeId() != QMetaType::QByteArray)
                Invalid();
            const QString s = arg.toString();
            return precision >= 0 ? s.left(precision) : s;
        }
        default:
            Invalid();
        }
    }

    static bool Is64Bit(const QVariant& v)
    {
        return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::ULongLong;
    }

    static bool IsInteger(const QVariant& v)
    {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return true;
        default:
            return false;
        }
    }

    QString Float(char16_t type, double v, int precision) const
    {
        if (std::isnan(v))
            return QStringLiteral("NAN");
        if (std::isinf(v))
            return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
        switch (type) {
        case u'f':
            return Point(QString::number(v, 'f', precision < 0 ? 2 : std::min(precision, 18)));
        case u'n':
            return Grouped(v, precision < 0 ? 2 : std::min(precision, 18));
        case u'e': {
            // The mantissa carries precision digits in all, the exponent at least three.
            const int digits = std::clamp(precision < 0 ? 15 : precision, 1, 18);
            QString s = QString::number(v, 'e', digits - 1).toUpper();
            const qsizetype at = s.indexOf(u'E');
            const QChar sign = s.at(at + 1);
            const QString exponent = s.mid(at + 2).rightJustified(3, u'0');
            return Point(s.left(at + 1) + sign + exponent);
        }
        default:
            return Point(QString::number(v, 'g', std::clamp(precision < 0 ? 15 : precision, 1, 18))
                             .toUpper());
        }
    }

    QString Point(QString text) const { return text.replace(u'.', FNumbers.DecimalSeparator); }

    QString Grouped(double v, int decimals) const
    {
        const QString fixed = QString::number(std::fabs(v), 'f', decimals);
        const qsizetype point = fixed.indexOf(u'.');
        const QString whole = point < 0 ? fixed : fixed.left(point);
        QString out;
        // A value that rounds to zero is written without a sign.
        if (v < 0 && fixed.contains(QRegularExpression(QStringLiteral("[1-9]"))))
            out += u'-';
        for (qsizetype i = 0; i < whole.size(); ++i) {
            if (i > 0 && (whole.size() - i) % 3 == 0 && !FNumbers.ThousandSeparator.isNull())
                out += FNumbers.ThousandSeparator;
            out += whole.at(i);
        }
        if (point >= 0)
            out += FNumbers.DecimalSeparator + fixed.mid(point + 1);
        return out;
    }
};

} // namespace

QString MvFormat(const QString& format, const QVariantList& args)
{
    return TFormatter(format, args, TMvFormatNumbers()).Run();
}

QString MvFormat(const QString& format, const QVariantList& args, const TMvFormatNumbers& numbers)
{
    return TFormatter(format, args, numbers).Run();
}
