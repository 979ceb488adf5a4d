// The card-file list over a large generated card file: the entries are written once, then the
// list is generated into its page store, saved as PDF, and its first and last pages are read
// back and painted as a preview would. Each step prints its time and the process's peak
// resident memory, which should stay flat however many pages the list has: pages go to the
// store's file as they are made, and the entries are read a batch at a time.
//
//   qv_cardfile_bench [entries]      (100,000 by default)

#include "bench/BenchSupport.h"
#include "platform/db/QvDb.h"
#include "ui/reports/ClientReport.h"
#include "ui/reports/QvReportFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

void Fill(TDbDatabase& aDb, int aEntries)
{
    for (const char* table : {"Client", "ClientAd", "ClientPh", "ClientPa", "Accsub", "Accounts"})
        CreateOrUpgradeNamedTable(aDb, QString::fromLatin1(table), QString(), nullptr);
    aDb.StartTransaction();
    const auto insert = [&aDb](const char* aSql, const QVariantList& aValues) {
        aDb.Execute(QString::fromLatin1(aSql), aValues);
    };
    for (int id = 1; id <= aEntries; ++id) {
        insert("INSERT INTO \"Client\" (\"Client Id\", \"Client Name\", \"Client Given Name\", "
               "\"Client Contact\") VALUES (?, ?, ?, ?)",
               {id,
                QStringLiteral("Client %1").arg((id * 7919) % aEntries, 6, 10, QLatin1Char('0')),
                QStringLiteral("G"), id % 3 ? QString() : QStringLiteral("Contact %1").arg(id)});
        insert("INSERT INTO \"ClientAd\" (\"Client Id\", \"Client Addr Id\", \"Client Addr "
               "Location\", \"Client Addr Line 1\", \"Client Addr Town\", \"Client Addr State\", "
               "\"Client Addr Postcode\") VALUES (?, 1, 'Postal', ?, 'Dubbo', 'NSW', '2830')",
               {id, QStringLiteral("%1 Main Street").arg(id)});
        insert("INSERT INTO \"ClientPh\" (\"Client Id\", \"Client Phone Id\", \"Client Phone "
               "Loc\", \"Client Phone Number\") VALUES (?, 1, 'Home', ?), (?, 1000, 'Accounts', ?)",
               {id, QStringLiteral("02 6882 %1").arg(id % 10000, 4, 10, QLatin1Char('0')), id,
                QStringLiteral("client%1@example.com").arg(id)});
        insert("INSERT INTO \"ClientPa\" (\"Client Id\", \"Tax Number\", \"EFT BSB\") VALUES (?, "
               "?, '062-000')",
               {id, QStringLiteral("%1").arg(id, 11, 10, QLatin1Char('0'))});
    }
    aDb.Commit();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int entries = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    TBenchRun run;
    QTemporaryDir folder;
    TDbDatabase db;
    db.SetAliasPath(folder.path());
    db.Create();

    QElapsedTimer timer;
    timer.start();
    Fill(db, entries);
    PrintStep("entries written", timer, QStringLiteral("(%1 entries)").arg(entries));

    TClientReport report([&db] { return std::make_unique<TClientReportTables>(db); });
    // Generated only: the pages stay in the store instead of going to a preview window.
    report.OnControl = [](TQvReportControl& Control) {
        Control.ReportSystem().SetOnPreviewProcessor(nullptr);
    };
    report.Execute(poPreview, QStringLiteral("Card File"), QString(), -1);
    const std::shared_ptr<TPageStore> pages = report.Pages();
    PrintStep("list generated", timer, QStringLiteral("(%1 pages)").arg(pages->PageCount()));

    const QString pdf = QDir(folder.path()).filePath(QStringLiteral("CardFile.pdf"));
    SaveReportPdf(*pages, pdf);
    PrintStep("PDF saved", timer,
              QStringLiteral("(%1 MB)").arg(QFileInfo(pdf).size() / 1048576.0, 0, 'f', 1));

    for (int index : {0, pages->PageCount() - 1}) {
        const TReportPage page = pages->Page(index);
        QImage image(int(page.Size.width() * 4), int(page.Size.height() * 4), QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setDotsPerMeterX(4000);
        image.setDotsPerMeterY(4000);
        QPainter painter(&image);
        PaintReportPage(painter, page);
        painter.end();
        PrintStep(index == 0 ? "first page shown" : "last page shown", timer,
                  QStringLiteral("(%1 lines)").arg(page.TextLines().size()));
    }
    return 0;
}
