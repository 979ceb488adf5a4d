#pragma once

// Reports for the preview and print tests: page stores of numbered pages, and the text of the
// files they are saved as.

#include "ui/reports/QvPageStore.h"

#include "testing/QvTest.h"

#include <QProcess>

#include <memory>

// Pages headed "Page N", each with a line of a text and an amount in two columns.
inline std::shared_ptr<TPageStore> NumberedReport(int PageCount)
{
    auto store = std::make_shared<TPageStore>();
    TReportFont bold;
    bold.Bold = true;
    bold.PointSize = 14;
    for (int n = 1; n <= PageCount; ++n) {
        TReportPage page;
        page.Items.push_back(
            TPageItem::MakeText({20, 20, 170, 8}, QStringLiteral("Page %1").arg(n), bold));
        page.Items.push_back(TPageItem::MakeText({20, 40, 60, 5}, QStringLiteral("Fuel"), {}));
        page.Items.push_back(TPageItem::MakeText({150, 40, 40, 5}, QStringLiteral("1,234.50"), {},
                                                 TTextAlign::Right));
        store->AddPage(page);
    }
    return store;
}

// The standard output of a program run on a file; empty when it fails.
inline QString ToolOutput(const QString& Program, const QStringList& Arguments)
{
    QProcess process;
    process.start(Program, Arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString PdfText(const QString& FileName)
{
    return ToolOutput(QStringLiteral("pdftotext"), {FileName, QStringLiteral("-")});
}
