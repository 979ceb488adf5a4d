/*
 * Checks that a table cell shows the text of a small RTF paragraph and not its markup. One
 * constant feeds both tests: the first reads it into runs of text and colour, the second builds a
 * QTextDocument from it, then measures and paints it through the delegate. The document's text
 * must equal the run texts joined together.
 */
#include "testing/QvTest.h"
#include "ui/controls/MvRtfCellDelegate.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// A note's list text: its title, then its body in grey.
const QString NoteRtf = QStringLiteral(
    "{\\rtf3{\\colortbl ;\\red165\\green165\\blue165;}\\pard Shed \\{north\\} \\\\ yard "
    "Caf\\u233? \\cf1 - Fix \\u-255? gate \\cf0\\par}");

TEST(RtfCell, TheParagraphIsReadIntoColouredRuns)
{
    const QList<TRtfRun> runs = ReadRtfParagraph(NoteRtf);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs.at(0).Text, QStringLiteral("Shed {north} \\ yard Caf\u00e9 "));
    EXPECT_FALSE(runs.at(0).Color.isValid());
    EXPECT_EQ(runs.at(1).Text, QStringLiteral("- Fix \uff01 gate "));
    EXPECT_EQ(runs.at(1).Color, QColor(165, 165, 165));

    const QList<TRtfRun> titleOnly =
        ReadRtfParagraph("{\\rtf3{\\colortbl ;\\red165\\green165\\blue165;}\\pard Dam\\par}");
    ASSERT_EQ(titleOnly.size(), 1);
    EXPECT_EQ(titleOnly.at(0).Text, "Dam");
}

TEST(RtfCell, TheCellIsDrawnWithTheBodyInGrey)
{
    QTextDocument document;
    TMvRtfCellDelegate::BuildDocument(NoteRtf, QFont(), Qt::black, document);
    EXPECT_EQ(document.toPlainText(),
              QStringLiteral("Shed {north} \\ yard Caf\u00e9 - Fix \uff01 gate "));
    QStringList colours;
    for (auto it = document.begin().begin(); !it.atEnd(); ++it)
        colours << it.fragment().charFormat().foreground().color().name();
    // The first run has no colour of its own and takes the black passed to BuildDocument.
    EXPECT_EQ(colours, (QStringList{"#000000", "#a5a5a5"}));

    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), NoteRtf);
    QTableView view;
    view.setModel(&model);
    TMvRtfCellDelegate delegate;
    view.setItemDelegateForColumn(0, &delegate);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    const int width = delegate.sizeHint(option, model.index(0, 0)).width();
    EXPECT_GT(width, view.fontMetrics().horizontalAdvance("Shed {north}"));
    EXPECT_LT(width, view.fontMetrics().horizontalAdvance(NoteRtf))
        << "the cell is as wide as the drawn text, not the RTF";
    QImage image(400, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    option.rect = image.rect();
    delegate.paint(&painter, option, model.index(0, 0));
    painter.end();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 50);
}

} // namespace
