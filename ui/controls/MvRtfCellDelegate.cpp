/*
 * Reads a small part of RTF into runs of text and colour and draws them through a text document.
 * The reader walks the string once; its brace depth tells whether it is inside the colour table,
 * whose entries the later colour words pick by index. BuildDocument turns the runs into formatted
 * text, and both paint and sizeHint go through it, so the size asked for follows from the same
 * text, font and margin as the drawing.
 */
#include "ui/controls/MvRtfCellDelegate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

namespace {

class TRtfReader
{
public:
    // Only a reference is kept, so the string must outlive the reader. A reader serves one Read,
    // as its position and runs are not reset.
    explicit TRtfReader(const QString& aRtf)
        : fRtf(aRtf)
    {}

    QList<TRtfRun> Read()
    {
        while (fPos < fRtf.size()) {
            const QChar c = fRtf.at(fPos++);
            if (c == u'{') {
                ++fDepth;
            } else if (c == u'}') {
                // The table ends with the group that opened it; a group nested inside it changes
                // only the depth.
                if (fDepth == fColorTableDepth)
                    fColorTableDepth = -1;
                --fDepth;
            } else if (c == u'\\') {
                ControlWord();
            } else if (c == u'\r' || c == u'\n') {
                // Raw line breaks in RTF source are not part of the text.
                continue;
            } else if (InColorTable()) {
                if (c == u';') {
                    // An entry without components becomes an invalid colour but still takes its
                    // place in the list: in {\colortbl ;\red255\green0\blue0;} index 0 means the
                    // cell's own colour and index 1 is red.
                    fColors << (fHasColor ? fColor : QColor());
                    fColor = QColor(0, 0, 0);
                    fHasColor = false;
                }
            } else {
                Append(c);
            }
        }
        return fRuns;
    }

private:
    bool InColorTable() const { return fColorTableDepth >= 0 && fDepth >= fColorTableDepth; }

    void Append(QChar aChar)
    {
        // Compares colours, not control words, so choosing the same colour again does not split
        // the run.
        if (fRuns.isEmpty() || fRuns.last().Color != fCurrent)
            fRuns << TRtfRun{QString(), fCurrent};
        fRuns.last().Text += aChar;
    }

    void ControlWord()
    {
        if (fPos >= fRtf.size())
            return;
        const QChar first = fRtf.at(fPos);
        // A backslash before a non-letter is a control of one character; the three characters that
        // RTF reserves stand for themselves.
        if (!first.isLetter()) {
            ++fPos;
            if (first == u'\\' || first == u'{' || first == u'}')
                Append(first);
            return;
        }
        QString word;
        while (fPos < fRtf.size() && fRtf.at(fPos).isLetter())
            word += fRtf.at(fPos++);
        QString number;
        if (fPos < fRtf.size() && fRtf.at(fPos) == u'-')
            number += fRtf.at(fPos++);
        while (fPos < fRtf.size() && fRtf.at(fPos).isDigit())
            number += fRtf.at(fPos++);
        // One space after a control word belongs to the word; a second one is text.
        if (fPos < fRtf.size() && fRtf.at(fPos) == u' ')
            ++fPos;
        const int value = number.toInt();
        if (word == QLatin1String("colortbl")) {
            fColorTableDepth = fDepth;
            fColors.clear();
        } else if (InColorTable() && word == QLatin1String("red")) {
            fColor.setRed(value);
            fHasColor = true;
        } else if (InColorTable() && word == QLatin1String("green")) {
            fColor.setGreen(value);
            fHasColor = true;
        } else if (InColorTable() && word == QLatin1String("blue")) {
            fColor.setBlue(value);
            fHasColor = true;
        } else if (word == QLatin1String("cf")) {
            // An index outside the table falls back to the cell's own colour.
            fCurrent = value >= 0 && value < fColors.size() ? fColors.at(value) : QColor();
        } else if (word == QLatin1String("u") && !number.isEmpty()) {
            Append(QChar(char16_t(uint16_t(int16_t(value)))));
            // The character shown by readers without Unicode.
            if (fPos < fRtf.size())
                ++fPos;
        }
    }

    const QString& fRtf;
    qsizetype fPos = 0;
    int fDepth = 0;
    int fColorTableDepth = -1;
    QList<QColor> fColors;
    QColor fColor = QColor(0, 0, 0);
    bool fHasColor = false;
    QColor fCurrent;
    QList<TRtfRun> fRuns;
};

} // namespace

QList<TRtfRun> ReadRtfParagraph(const QString& aRtf)
{
    return TRtfReader(aRtf).Read();
}

void TMvRtfCellDelegate::BuildDocument(const QString& aRtf, const QFont& aFont,
                                       const QColor& aTextColor, QTextDocument& aDocument)
{
    aDocument.clear();
    aDocument.setDefaultFont(aFont);
    aDocument.setDocumentMargin(2);
    QTextCursor cursor(&aDocument);
    for (const TRtfRun& run : ReadRtfParagraph(aRtf)) {
        QTextCharFormat format;
        format.setForeground(run.Color.isValid() ? run.Color : aTextColor);
        cursor.insertText(run.Text, format);
    }
}

void TMvRtfCellDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                               const QModelIndex& aIndex) const
{
    QStyleOptionViewItem option = aOption;
    initStyleOption(&option, aIndex);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Asked for while the option still holds its text, since a style may work the rectangle out
    // from it.
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget);
    const QString rtf = option.text;
    // The style then draws the background and selection without the raw RTF on top.
    option.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &option, aPainter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    QTextDocument document;
    BuildDocument(rtf, option.font,
                  option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text),
                  document);
    aPainter->save();
    aPainter->translate(textRect.topLeft());
    // The origin has moved to the text's corner, so the clip moves with it; text too large for the
    // cell is cut off there.
    aPainter->setClipRect(textRect.translated(-textRect.topLeft()));
    document.drawContents(aPainter);
    aPainter->restore();
}

QSize TMvRtfCellDelegate::sizeHint(const QStyleOptionViewItem& aOption,
                                   const QModelIndex& aIndex) const
{
    QStyleOptionViewItem option = aOption;
    initStyleOption(&option, aIndex);
    QTextDocument document;
    // Colour has no effect on the size, so an invalid one will do.
    BuildDocument(option.text, option.font, QColor(), document);
    return document.size().toSize();
}
