/*
 * Picks single elements out of a quoted, comma-separated client description and compares texts
 * loosely. Both class methods go through Element, which splits the whole text anew on each call,
 * so nothing is kept between calls. An index past the end gives an empty string, not an error.
 */
#include "core/signals/Qv.Messaging.TokenUtils.h"

#include <QStringList>

namespace {

// Splits at commas only; a double-quoted element may hold commas, and two double quotes inside
// it stand for one.
QStringList SplitDescription(const QString& text)
{
    QStringList elements;
    if (text.isEmpty())
        return elements;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // The pair is tested before a closing quote is assumed, and ++i skips its second
                // half: "A ""B""",x gives the elements A "B" and x.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    current += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                current += c;
            }
        } else if (c == u',') {
            elements << current;
            current.clear();
        } else if (c == u'"') {
            quoted = true;
        } else {
            current += c;
        }
    }
    // The last element has no comma after it, so it is added here; a text ending in a comma yields
    // an empty last element.
    elements << current;
    return elements;
}

QString Element(const QString& description, int index)
{
    return SplitDescription(description).value(index);
}

QString TrimControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString TQvMsgTokenUtils::CompanyCodeFromClientDesc(const QString& aClientDesc)
{
    return Element(aClientDesc, 0);
}

QString TQvMsgTokenUtils::QvUserNameFromClientDesc(const QString& aClientDesc)
{
    return Element(aClientDesc, 1);
}

bool SameTrimmedText(const QString& a, const QString& b)
{
    return TrimControls(a).compare(TrimControls(b), Qt::CaseInsensitive) == 0;
}
