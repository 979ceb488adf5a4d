#pragma once

// The text of a printed PDF as the crop reports' tests read it: each page a list of its lines
// laid out as printed, runs of blanks made single, empty lines left out.

#include "ui/reports/tests/ReportTestSupport.h"

#include <QList>
#include <QStringList>

inline QList<QStringList> PdfPages(const QString& aFile)
{
    QList<QStringList> pages;
    for (const QString& page : ToolOutput("pdftotext", {"-layout", aFile, "-"}).split(u'\f')) {
        QStringList lines;
        for (const QString& line : page.split(u'\n', Qt::SkipEmptyParts))
            if (!line.simplified().isEmpty())
                lines << line.simplified();
        if (!lines.isEmpty())
            pages << lines;
    }
    return pages;
}
