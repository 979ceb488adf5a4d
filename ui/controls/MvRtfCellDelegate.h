#pragma once

// Draws a cell whose value is one paragraph of RTF, as a notes list gives it: plain text in
// the colours of the RTF's colour table. Only what such a paragraph holds is read: groups,
// escaped characters, "\uN?" characters, the colour table and "\cfN"; other control words are
// passed over.

#include <QColor>
#include <QList>
#include <QStyledItemDelegate>

class QTextDocument;

struct TRtfRun
{
    QString Text;
    QColor Color; // invalid: the text colour of the cell
};

// The paragraph's text, split where its colour changes.
QList<TRtfRun> ReadRtfParagraph(const QString& aRtf);

class TMvRtfCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
               const QModelIndex& aIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;

    // The paragraph laid out for drawing, its uncoloured runs in aTextColor.
    static void BuildDocument(const QString& aRtf, const QFont& aFont, const QColor& aTextColor,
                              QTextDocument& aDocument);
};
