/*
 * Checks that report pages written to a page store read back unchanged, that the store's file is
 * private and goes away with it, and that stored pages print to PDF in their own sizes. The tests
 * share one sample page whose heading carries its number, so a page can be recognised after a trip
 * through the store or through a PDF. The PDF test reads its output back with the pdftotext and
 * pdfinfo programs, which the machine running it must have.
 */
#include "ui/reports/QvPageStore.h"

#include "core/base/MvExcept.h"
#include "testing/QvTest.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

namespace {

// The order of the items matters: the tests look them up by index, with the heading at 0, the
// amount at 1, the line at 3 and the box at 4.
TReportPage NumberedPage(int Number)
{
    TReportPage page;
    TReportFont bold;
    bold.Bold = true;
    bold.PointSize = 14;
    page.Items.push_back(
        TPageItem::MakeText({20, 20, 170, 8}, QStringLiteral("Page %1").arg(Number), bold));
    // Two texts on one line, given right to left: the line reads left to right.
    page.Items.push_back(
        TPageItem::MakeText({150, 40, 40, 5}, QStringLiteral("1,234.50"), {}, TTextAlign::Right));
    page.Items.push_back(TPageItem::MakeText({20, 40, 60, 5}, QStringLiteral("Fuel {oil}"), {}));
    page.Items.push_back(TPageItem::MakeLine({20, 46, 190, 46}));
    page.Items.push_back(TPageItem::MakeBox({20, 50, 30, 10}, 0.5, Qt::lightGray));
    return page;
}

QByteArray RedSquarePng()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(PageStore, PagesComeBackAsWrittenOneAtATime)
{
    TPageStore store;
    // Headings count from 1 and store indexes from 0, so Page(36) carries the heading "Page 37".
    for (int n = 1; n <= 50; ++n)
        store.AddPage(NumberedPage(n));
    TReportPage withImage;
    withImage.Size = {297, 210};
    withImage.Items.push_back(TPageItem::MakeImage({10, 10, 20, 20}, RedSquarePng()));
    store.AddPage(withImage);

    ASSERT_EQ(store.PageCount(), 51);
    EXPECT_EQ(store.Page(36).TextLines(),
              QStringList({QStringLiteral("Page 37"), QStringLiteral("Fuel {oil} 1,234.50")}));
    const TReportPage first = store.Page(0);
    ASSERT_EQ(first.Items.size(), 5u);
    EXPECT_TRUE(first.Items[0].Font.Bold);
    EXPECT_EQ(first.Items[1].Align, TTextAlign::Right);
    EXPECT_EQ(first.Items[3].Kind, TPageItemKind::Line);
    EXPECT_EQ(first.Items[4].Fill, QColor(Qt::lightGray));
    const TReportPage last = store.Page(50);
    EXPECT_TRUE(last.Landscape());
    EXPECT_EQ(last.Items[0].Image, RedSquarePng());

    // A second pass replaces a page; the others are untouched.
    TReportPage replaced = NumberedPage(99);
    store.ReplacePage(1, replaced);
    EXPECT_EQ(store.Page(1).TextLines().first(), QStringLiteral("Page 99"));
    EXPECT_EQ(store.Page(2).TextLines().first(), QStringLiteral("Page 3"));

    // With 51 pages the valid indexes are 0 to 50, so 51 is the first one past the end.
    EXPECT_THROW(store.Page(51), EMvException);
    EXPECT_THROW(store.Page(-1), EMvException);
}

TEST(PageStore, TheFileIsPrivateAndGoesWithTheStore)
{
    // Kept outside the inner block so the path can still be checked after the store is destroyed.
    QString name;
    {
        TPageStore store;
        store.AddPage(NumberedPage(1));
        name = store.FileName();
        ASSERT_TRUE(QFile::exists(name));
        EXPECT_EQ(QFileInfo(name).permissions() &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions());
        store.Clear();
        EXPECT_EQ(store.PageCount(), 0);
        EXPECT_EQ(QFileInfo(name).size(), 0);
    }
    EXPECT_FALSE(QFile::exists(name));
}

TEST(PageStore, PagesPrintToPdfInTheirOwnSizes)
{
    TPageStore store;
    for (int n = 1; n <= 3; ++n) {
        TReportPage page = NumberedPage(n);
        if (n == 2)
            page.Size = {297, 210};
        store.AddPage(page);
    }
    const QString pdf = QvTest::TempPath(QStringLiteral("pages.pdf"));
    {
        // The block ends the painter and then the writer, which completes the PDF before the
        // programs below read it.
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        // The page layout is set before the painter begins, because the first PDF page takes the
        // layout in force at that moment.
        SetDevicePage(writer, store.Page(1));
        QPainter painter(&writer);
        // The range 2 to 99 runs past the three stored pages; printing stops after page 3.
        PaintReportPages(painter, writer, store, 2, 99);
    }
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // This also fails when the program could not be started.
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_FALSE(out.contains(QStringLiteral("Page 1")));
    EXPECT_TRUE(out.contains(QStringLiteral("Page 2")));
    EXPECT_TRUE(out.contains(QStringLiteral("Page 3")));
    // pdftotext ends each page with a form feed, so two of them mean two pages.
    EXPECT_EQ(out.count(QLatin1Char('\f')), 2);

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                           QStringLiteral("-l"), QStringLiteral("2"), pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    // Sizes are in points: 297 mm / 25.4 * 72 is about 842 and 210 mm is about 595.
    const QString sizes = QString::fromUtf8(info.readAllStandardOutput());
    // The first page printed is the landscape one, the second portrait A4.
    EXPECT_TRUE(sizes.contains(QStringLiteral("Page    1 size:  842 x 595 pts")))
        << sizes.toStdString();
    EXPECT_TRUE(sizes.contains(QStringLiteral("Page    2 size:  595 x 842 pts")));
}
