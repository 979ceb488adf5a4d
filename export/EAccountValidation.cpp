/*
 * Decides whether a typed account code fits a package's code mask. SetValidateStr cuts the mask
 * into segments once; each Execute then has TWorkMask make a fresh copy of those segments with
 * placeholders, lay the code over it, and compare the copy with the mask character by character.
 * The comparison relies on the copy having as many segments as the mask, each of the same length.
 * Failures inside these steps are raised as exceptions, which Execute turns into a plain false.
 */
#include "export/EAccountValidation.h"

#include "core/base/RtlExcept.h"

#include <limits>

namespace {

bool IsDigitOrHash(QChar c)
{
    return IsAsciiDigit(c) || c == u'#';
}

bool IsCLetter(QChar c)
{
    return c == u'C' || c == u'c';
}

// A group of digits as a 32-bit number; one that does not fit makes the code invalid.
void AddDigit(int32_t& number, QChar digit)
{
    // Tests before multiplying, so the sum cannot overflow: 214748364 takes a further 7
    // (2147483647, the largest value) but refuses an 8.
    const int value = digit.unicode() - u'0';
    if (number > (std::numeric_limits<int32_t>::max() - value) / 10)
        throw EConvertError(QStringLiteral("The number does not fit 32 bits"));
    number = number * 10 + value;
}

} // namespace

// Cuts where the kind of character changes: "99-##CC" gives "99", "-", "##" and "CC". "C" and "c"
// are one kind and may share a segment.
void TValidationMask::Build(const QString& mask)
{
    FInString = mask;
    FValList.clear();
    FSegment.clear();
    FKind = StEmpty;
    for (const QChar c : mask) {
        // A literal leaves FKind at StEmpty, so the kind tests below would let the next character
        // join it; this closes it first.
        if (FSegment.size() == 1 && !IsDigitOrHash(FSegment[0]) && !IsCLetter(FSegment[0]))
            CloseSegment();
        if (IsAsciiDigit(c)) {
            if (FKind != StRqdNumeric && FKind != StEmpty)
                CloseSegment();
            FSegment += c;
            FKind = StRqdNumeric;
        } else if (c == u'#') {
            if (FKind != StNumeric && FKind != StEmpty)
                CloseSegment();
            FSegment += c;
            FKind = StNumeric;
        } else if (IsCLetter(c)) {
            if (FKind != stAlpha && FKind != StEmpty)
                CloseSegment();
            FSegment += c;
            FKind = stAlpha;
        } else {
            CloseSegment();
            FSegment = c;
        }
    }
    CloseSegment();
}

void TValidationMask::CloseSegment()
{
    if (!FSegment.isEmpty())
        FValList << FSegment;
    FSegment.clear();
    FKind = StEmpty;
}

int TValidationMask::FindLineStartingWithChar(QChar c) const
{
    for (int i = 0; i < FValList.size(); ++i)
        if (FValList[i].startsWith(c))
            return i;
    return -1;
}

// Digit positions become "0", so places the code does not reach read as leading zeros, unless
// every digit is required. "#" and "c" stand for themselves and so still match when unfilled.
void TWorkMask::Build(const QString& code, const QStringList& maskSegments)
{
    FWorkMask.clear();
    for (const QString& segment : maskSegments) {
        QString work;
        for (const QChar c : segment) {
            if (IsAsciiDigit(c))
                work += FAllNumbersRqd ? RequiredDigitPlaceholder : QChar(u'0');
            else if (c == u'C')
                work += RequiredLetterPlaceholder;
            else
                work += c;
        }
        FWorkMask << work;
    }

    // A symbol in the code fixes its place: filling starts one segment before the mask segment
    // that begins with that symbol, or at the first segment when the symbol itself is first.
    const int symbolPos = FirstSymbolPos(code);
    if (symbolPos != -1) {
        const QChar symbol = code[symbolPos - 1];
        for (int i = 0; i < FWorkMask.size(); ++i)
            if (FWorkMask[i].startsWith(symbol)) {
                Fill(code, std::max(i - 1, 0));
                break;
            }
        return;
    }
    const int digitLine = FirstLineWithDigit(FWorkMask);
    if (!code.isEmpty() && IsAsciiDigit(code[0]) && digitLine != -1)
        Fill(code, digitLine);
    else
        Fill(code, 0);
}

// The code's first character sets the alignment of every run. Digits go to the right, so "12" over
// "000" gives "012"; a code that begins otherwise is laid from the left.
void TWorkMask::Fill(const QString& code, int segment)
{
    enum class TRun { None, Digits, Letters };
    const bool rightAligned = !code.isEmpty() && IsAsciiDigit(code[0]);
    QString run;
    TRun kind = TRun::None;
    auto target = [&]() -> QString& {
        if (segment < 0 || segment >= FWorkMask.size())
            throw EListError(QStringLiteral("The code runs past the last segment of the mask"));
        return FWorkMask[segment];
    };
    auto emitRun = [&] {
        QString& work = target();
        work.replace(rightAligned ? work.size() - run.size() : 0, run.size(), run);
        ++segment;
        run.clear();
        kind = TRun::None;
    };
    for (const QChar c : code) {
        if (run.size() == 1 && IsMaskSymbol(run[0]))
            emitRun();
        // A full run moves on to the next segment, so a run is never longer than its segment and
        // the replacement keeps the segment's length.
        if (run.size() == target().size())
            emitRun();
        if (IsAsciiDigit(c)) {
            if (kind == TRun::Letters)
                emitRun();
            run += c;
            kind = TRun::Digits;
        } else if (IsAsciiLetter(c)) {
            if (kind == TRun::Digits)
                emitRun();
            run += c;
            kind = TRun::Letters;
        } else {
            if (!run.isEmpty())
                emitRun();
            run += c;
        }
    }
    emitRun();
}

void TAccountValidation::SetValidateStr(const QString& mask)
{
    if (mask == FValStr)
        return;
    FValStr = mask;
    FValidationMask.Build(mask);
}

void TAccountValidation::SetAllNumbersRqd(bool value)
{
    if (value == FAllNumbersRqd)
        return;
    FAllNumbersRqd = value;
    FWorkMask.SetAllNumbersRqd(value);
}

bool TAccountValidation::Execute(const QString& code)
{
    FInStr = code;
    if (code.isEmpty())
        return false;
    if (FValStr == QStringLiteral("x"))
        return true;
    QString stripped = code;
    while (stripped.endsWith(u' '))
        stripped.chop(1);
    // Trailing spaces do not count towards the length, but InStr keeps the code as it was typed.
    if (stripped.isEmpty() || stripped.size() > FValStr.size())
        return false;
    try {
        FWorkMask.Build(stripped, FValidationMask.ValList());
        const QStringList& mask = FValidationMask.ValList();
        const QStringList& work = FWorkMask.WorkMask();
        for (int i = 0; i < mask.size(); ++i)
            if (!SegmentMatches(mask[i], work.at(i)))
                return false;
        return true;
    } catch (const ERtlException&) {
        return false;
    }
}

// Besides the kind of each character, a group of mask digits is an upper limit: under "31" the
// code "12" fits, while "32" and "00" do not. Zero fits only a limit of zero. With all numbers
// required the limits are not tested.
bool TAccountValidation::SegmentMatches(const QString& mask, const QString& work) const
{
    int32_t bound = 0;
    int32_t number = 0;
    auto groupFits = [&] {
        const bool fits = bound >= number && (number != 0 || bound == 0);
        bound = 0;
        number = 0;
        return fits;
    };
    for (int i = 0; i < work.size(); ++i) {
        const QChar m = mask.at(i);
        const QChar w = work[i];
        bool matches;
        if (m == u'#')
            matches = IsDigitOrHash(w);
        else if (IsAsciiDigit(m))
            matches = IsAsciiDigit(w);
        else if (m == u'C')
            matches = IsAsciiLetter(w);
        else if (m == u'c')
            matches = IsAsciiLetter(w) || w == u'c';
        else
            matches = w == m;
        if (!matches)
            return false;
        if (FAllNumbersRqd)
            continue;
        if (IsAsciiDigit(m)) {
            AddDigit(bound, m);
            AddDigit(number, w);
        } else if (!groupFits()) {
            return false;
        }
    }
    // The last group has no following character to close it, so it is tested here.
    return FAllNumbersRqd || groupFits();
}
