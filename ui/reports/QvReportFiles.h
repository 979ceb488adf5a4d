#pragma once

// The files a report is saved as: PDF, rich text and workbook, all read from the page store.
// Each file is written beside its target and put in place only when it is complete, so a failed
// save leaves no partial file and an older file of that name stays as it was.
//
// A file that cannot be created raises EFCreateError; a failure while writing or putting the file
// in place raises EWriteError (both from core/log/Qv.RuntimeErrors.h).

#include "ui/reports/QvPageStore.h"

#include <QLocale>
#include <QString>

#include <functional>

// The save types in the order the save dialogs list them.
enum class TReportFileType { Pdf, RichText, Workbook };

// The extension of a type with its leading dot (".pdf", ".rtf", ".xlsx").
QString ReportFileExtension(TReportFileType Type);

// Told before each page is written (1-based page, page count).
using TReportPageProgress = std::function<void(int Page, int PageCount)>;

// One PDF page per store page, at its size.
void SaveReportPdf(const TPageStore& Store, const QString& FileName,
                   const TReportPageProgress& Progress = {});

// Rich text: each printed line a paragraph in its texts' fonts (bold, italic, size), texts of one
// line separated by tabs at their left positions, a page break after each page.
void SaveReportRtf(const TPageStore& Store, const QString& FileName);

// A workbook of one sheet without grid lines: a row per printed line, a column per distinct left
// position of a text (columns 8 wide); texts that are numbers in the report's locale are written
// as numbers.
void SaveReportXlsx(const TPageStore& Store, const QString& FileName, const QLocale& Locale);

// Writes the store in the given type.
void SaveReportFile(const TPageStore& Store, TReportFileType Type, const QString& FileName,
                    const QLocale& Locale, const TReportPageProgress& Progress = {});
