/*
 * Exports a page store as PDF, rich text or a workbook, with SaveReportFile choosing the writer.
 * The PDF goes through the shared painting code and so looks like the printed page, while the
 * other two take only the texts, grouped into lines by their top edge. Each writer builds its
 * result in a file apart from the target and puts it in place as the last step, so a failure on
 * the way leaves an existing target as it was. Pages are read from the store one at a time, and
 * failures leave as exceptions.
 */
#include "ui/reports/QvReportFiles.h"

#include "core/log/Qv.RuntimeErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

namespace {

// Both values go into one arg call, so a file name that itself contains %2 is not taken for a
// placeholder.
QString CannotCreate(const QString& FileName, const QString& Reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2")
        .arg(QDir::toNativeSeparators(FileName), Reason);
}

// Opens the file that takes the place of FileName once committed.
void OpenSaveFile(QSaveFile& File)
{
    if (!File.open(QIODevice::WriteOnly))
        throw EFCreateError(CannotCreate(File.fileName(), File.errorString()));
}

// Until the commit succeeds, the target keeps its old content; a QSaveFile destroyed without one
// throws its data away.
void CommitSaveFile(QSaveFile& File)
{
    if (!File.commit())
        throw EWriteError(File.errorString());
}

// Has to round just as the page store does, or the lines found here would differ from those of
// PlacedLines.
double RoundTenth(double Value)
{
    return std::round(Value * 10.0) / 10.0;
}

// Text items of a page grouped into printed lines (top to bottom, left to right), as the page's
// PlacedLines gives them but with the items themselves, for writers that need fonts and boxes.
std::vector<std::vector<const TPageItem*>> TextRows(const TReportPage& Page)
{
    // The rows hold pointers into Page.Items, so the page must outlive them and its item list must
    // not change meanwhile.
    std::map<double, std::vector<const TPageItem*>> byTop;
    for (const TPageItem& item : Page.Items)
        if (item.Kind == TPageItemKind::Text && !item.Text.isEmpty())
            byTop[RoundTenth(item.Box.top())].push_back(&item);
    std::vector<std::vector<const TPageItem*>> rows;
    rows.reserve(byTop.size());
    for (auto& [top, items] : byTop) {
        std::stable_sort(items.begin(), items.end(), [](const TPageItem* A, const TPageItem* B) {
            return A->Box.left() < B->Box.left();
        });
        rows.push_back(std::move(items));
    }
    return rows;
}

// Rich text ---------------------------------------------------------------------------------

int Twips(double Millimetres)
{
    // A twip is 1/1440 inch, the unit of RTF measures: 10 mm is 566.9 and becomes 567.
    return int(std::lround(Millimetres * 1440.0 / 25.4));
}

// Turns a text into plain ASCII that RTF readers take literally. Control characters other than the
// tab, line breaks among them, are dropped.
QByteArray RtfText(const QString& Text)
{
    QByteArray out;
    for (const QChar c : Text) {
        const ushort code = c.unicode();
        // These three characters are RTF syntax, and unescaped ones would upset the group
        // structure of the whole file.
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += '\\';
            out += char(code);
        } else if (c == QLatin1Char('\t')) {
            out += "\\tab ";
        } else if (code >= 32 && code < 128) {
            out += char(code);
        } else if (code >= 32) {
            out += "\\u" + QByteArray::number(qint16(code)) + '?';
        }
    }
    return out;
}

// Numbers font families in the order of their first use. The map finds a family's number, and the
// vector keeps the names in number order for the table.
class TRtfFonts
{
public:
    int Index(const QString& Family)
    {
        // The size is taken before the insertion, so the first family gets 0 and the next 1; a
        // known family keeps its number.
        auto [it, added] = FIndex.try_emplace(Family, int(FIndex.size()));
        if (added)
            FOrder.push_back(Family);
        return it->second;
    }
    // Lists the families seen so far, so it is complete only after all pages have gone through
    // RtfPage.
    QByteArray Table() const
    {
        QByteArray table = "{\\fonttbl";
        for (int i = 0; i < int(FOrder.size()); ++i)
            table += "{\\f" + QByteArray::number(i) + "\\fnil " + RtfText(FOrder[i]) + ";}";
        return table + "}";
    }

private:
    std::map<QString, int> FIndex;
    std::vector<QString> FOrder;
};

// Turns each printed line into one paragraph. A first pass over the row declares a tab stop for
// each text right of the margin, and a second one writes the texts, each preceded by a tab that
// jumps to its stop. Both passes must use the same 0.05 mm limit, or tabs and stops would no
// longer pair up.
QByteArray RtfPage(const TReportPage& Page, double LeftMargin, TRtfFonts& Fonts)
{
    QByteArray body;
    for (const auto& row : TextRows(Page)) {
        // Clears the tab stops and character formatting of the line before, which would otherwise
        // carry over.
        body += "\\pard\\plain";
        for (const TPageItem* item : row) {
            const double left = item->Box.left() - LeftMargin;
            if (left <= 0.05)
                continue;
            switch (item->Align) {
            case TTextAlign::Left:
                // With a margin of 10 mm, a text at 60 mm gets its stop at 50 mm, which is 2835
                // twips.
                body += "\\tx" + QByteArray::number(Twips(left));
                break;
            case TTextAlign::Centre:
                // The stop stands where the text is anchored: for a box 40 mm wide at the same
                // place, the middle is at 70 mm and, for right alignment, the edge at 90 mm.
                body += "\\tqc\\tx" + QByteArray::number(Twips(left + item->Box.width() / 2));
                break;
            case TTextAlign::Right:
                body += "\\tqr\\tx" + QByteArray::number(Twips(left + item->Box.width()));
                break;
            }
        }
        // Ends the last control word; RTF readers swallow this blank, so it does not shift the
        // text.
        body += ' ';
        for (const TPageItem* item : row) {
            if (item->Box.left() - LeftMargin > 0.05)
                body += "\\tab ";
            const TReportFont& font = item->Font;
            // The size is given in half points, so 10.5 points becomes 21. The braces confine font
            // and style to this one text.
            body += "{\\f" + QByteArray::number(Fonts.Index(font.Family)) + "\\fs" +
                    QByteArray::number(int(std::lround(font.PointSize * 2)));
            if (font.Bold)
                body += "\\b";
            if (font.Italic)
                body += "\\i";
            if (font.Underline)
                body += "\\ul";
            body += ' ' + RtfText(item->Text) + '}';
        }
        body += "\\par\n";
    }
    return body;
}

// Workbook ----------------------------------------------------------------------------------

// Texts that are numbers in the report's locale, with the number of decimals they show.
bool ReportNumber(const QLocale& Locale, const QString& Text, double& Value, int& Decimals)
{
    const QString trimmed = Text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    Value = Locale.toDouble(trimmed, &ok);
    // Infinity and not-a-number can pass as numbers in the conversion, but a cell cannot hold
    // them, so they stay texts.
    if (!ok || !std::isfinite(Value))
        return false;
    const qsizetype point = trimmed.lastIndexOf(Locale.decimalPoint());
    // Counts the characters after the decimal point: "1,234.50" has 8, with the point at index 5,
    // so 8 - 5 - 1 = 2.
    Decimals = point < 0 ? 0 : int(trimmed.size() - point - Locale.decimalPoint().size());
    return true;
}

void CheckXlsx(lxw_error Error, const QString& FileName)
{
    if (Error != LXW_NO_ERROR)
        throw EWriteError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(FileName),
                                                       QString::fromUtf8(lxw_strerror(Error))));
}

// The workbook is written to a file beside the target by the library, then put in its place.
class TSiblingFile
{
public:
    // The file lies in the target's own folder, which keeps the later rename within one file
    // system.
    explicit TSiblingFile(const QString& Target)
        : FTarget(Target)
        , FFile(QFileInfo(Target).absolutePath() + QStringLiteral("/.") +
                QFileInfo(Target).fileName() + QStringLiteral(".XXXXXX"))
    {
        if (!FFile.open())
            throw EFCreateError(CannotCreate(Target, FFile.errorString()));
        // Opening has created the file and fixed its name. It is closed so that the library can
        // write it by name, and it is still removed automatically if Commit is not reached.
        FFile.close();
    }
    QString Name() const { return FFile.fileName(); }
    void Commit()
    {
        std::error_code error;
        // Replaces an existing target; on failure the exception leaves automatic removal on, so
        // the sibling file does not stay behind.
        std::filesystem::rename(FFile.fileName().toStdString(), FTarget.toStdString(), error);
        if (error)
            throw EWriteError(QString::fromStdString(error.message()));
        // The file now bears the target's name, so the destructor must not remove it.
        FFile.setAutoRemove(false);
        // QTemporaryFile creates files for the owner alone; a saved report should be readable by
        // others too.
        QFile::setPermissions(FTarget, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                           QFile::ReadOther);
    }

private:
    QString FTarget;
    QTemporaryFile FFile;
};

} // namespace

QString ReportFileExtension(TReportFileType Type)
{
    switch (Type) {
    case TReportFileType::Pdf:
        return QStringLiteral(".pdf");
    case TReportFileType::RichText:
        return QStringLiteral(".rtf");
    case TReportFileType::Workbook:
        return QStringLiteral(".xlsx");
    }
    return QString();
}

void SaveReportPdf(const TPageStore& Store, const QString& FileName,
                   const TReportPageProgress& Progress)
{
    QSaveFile file(FileName);
    OpenSaveFile(file);
    {
        // Writer and painter live in a block of their own, so both are finished before the file is
        // checked and committed. The painter is declared after the writer and is therefore
        // destroyed first, also when an exception passes through.
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Quorvel"));
        writer.setResolution(600);
        const int count = Store.PageCount();
        // The first page's layout has to be set before the painter begins, since begin opens the
        // first sheet.
        if (count > 0)
            SetDevicePage(writer, Store.Page(0));
        QPainter painter;
        if (!painter.begin(&writer))
            throw EWriteError(CannotCreate(FileName, file.errorString()));
        for (int number = 1; number <= count; ++number) {
            // Called before the page is painted. An exception thrown from the callback ends the
            // export without touching the target.
            if (Progress)
                Progress(number, count);
            // PaintReportPages is called for one page at a time and so sees each as the first of
            // its range. It starts no new sheet itself, which is why that is done here.
            if (number > 1) {
                SetDevicePage(writer, Store.Page(number - 1));
                writer.newPage();
            }
            PaintReportPages(painter, writer, Store, number, number);
        }
        painter.end();
    }
    // Painting does not report failed writes, so the file is asked before it may replace the
    // target.
    if (file.error() != QFileDevice::NoError)
        throw EWriteError(file.errorString());
    CommitSaveFile(file);
}

void SaveReportRtf(const TPageStore& Store, const QString& FileName)
{
    QSaveFile file(FileName);
    OpenSaveFile(file);
    auto write = [&file](const QByteArray& Bytes) {
        if (file.write(Bytes) != Bytes.size())
            throw EWriteError(file.errorString());
    };
    const int count = Store.PageCount();
    // The document has one paper size, taken from the first page; an empty store gives A4.
    const QSizeF paper = count > 0 ? Store.Page(0).Size : QSizeF(210, 297);
    const double margin = 10.0;
    // The font table stands before the body, so the body is written to a second buffer of
    // its own first; the fonts of a report are few.
    TRtfFonts fonts;
    // Registered before any page so that it becomes font 0, the one \deff0 in the head names as
    // default.
    fonts.Index(QStringLiteral("Arial"));
    QTemporaryFile body(QFileInfo(FileName).absolutePath() + QStringLiteral("/.rtfXXXXXX"));
    if (!body.open())
        throw EFCreateError(CannotCreate(FileName, body.errorString()));
    for (int index = 0; index < count; ++index) {
        QByteArray page = RtfPage(Store.Page(index), margin, fonts);
        // The break stands between pages only; one after the last page would add an empty sheet.
        if (index + 1 < count)
            page += "\\page\n";
        if (body.write(page) != page.size())
            throw EWriteError(body.errorString());
    }
    // Built after the loop, because only now has every font in use been given its number.
    QByteArray head =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1" + fonts.Table() + "\n\\paperw" +
        QByteArray::number(Twips(paper.width())) + "\\paperh" +
        QByteArray::number(Twips(paper.height())) + "\\margl" + QByteArray::number(Twips(margin)) +
        "\\margr" + QByteArray::number(Twips(margin)) + "\\margt" +
        QByteArray::number(Twips(margin)) + "\\margb" + QByteArray::number(Twips(margin));
    if (paper.width() > paper.height())
        head += "\\landscape";
    // The body file is buffered: its write errors show only when it is flushed.
    if (!body.flush() || !body.seek(0))
        throw EWriteError(body.errorString());
    write(head + '\n');
    qint64 copied = 0;
    while (!body.atEnd()) {
        // Copies in pieces of 1 MiB, so a long report is not held in memory whole.
        const QByteArray chunk = body.read(1 << 20);
        // Nothing read before the end means a read error; without this check the loop would not
        // finish.
        if (chunk.isEmpty())
            throw EWriteError(body.errorString());
        write(chunk);
        copied += chunk.size();
    }
    if (copied != body.size())
        throw EWriteError(body.errorString());
    // Closes the group that the head opened with its first brace.
    write("}\n");
    CommitSaveFile(file);
}

// Goes through the store twice: once to settle the columns, once to write the cells. All pages go
// onto one sheet, one row per printed line.
void SaveReportXlsx(const TPageStore& Store, const QString& FileName, const QLocale& Locale)
{
    // The columns are the distinct left positions over the whole report; a first pass finds
    // them, so that a column keeps its place on every page.
    std::set<double> lefts;
    const int count = Store.PageCount();
    for (int index = 0; index < count; ++index)
        for (const auto& line : Store.Page(index).PlacedLines())
            for (const auto& text : line.Texts)
                lefts.insert(RoundTenth(text.Left));
    // The set is in ascending order and the size is taken before each insertion, so left edges of
    // 10, 35.5 and 120 mm become columns 0, 1 and 2.
    std::map<double, lxw_col_t> columns;
    for (double left : lefts)
        columns.emplace(left, lxw_col_t(columns.size()));
    if (columns.size() > LXW_COL_MAX)
        throw EWriteError(QStringLiteral("The report has more columns than a worksheet holds."));

    TSiblingFile target(FileName);
    const QByteArray name = QFile::encodeName(target.Name());
    lxw_workbook_options options{};
    // In this mode the library writes rows out as it goes, so they have to come in ascending
    // order; the single row counter below sees to that.
    options.constant_memory = LXW_TRUE;
    // Kept in a variable because the options hold only a pointer to its bytes.
    QByteArray tempDir = QFile::encodeName(QFileInfo(FileName).absolutePath());
    options.tmpdir = tempDir.data();
    lxw_workbook* book = workbook_new_opt(name.constData(), &options);
    if (!book)
        throw EFCreateError(CannotCreate(FileName, QStringLiteral("The workbook cannot be made.")));
    bool closed = false;
    try {
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        worksheet_gridlines(sheet, LXW_HIDE_ALL_GRIDLINES);
        // Without columns the size less one would wrap around to a huge number.
        if (!columns.empty())
            CheckXlsx(worksheet_set_column(sheet, 0, lxw_col_t(columns.size() - 1), 8, nullptr),
                      FileName);
        // One format is made for each number of decimals and then shared by all cells that need
        // it.
        std::map<int, lxw_format*> numberFormats;
        auto numberFormat = [&](int Decimals) {
            auto it = numberFormats.find(Decimals);
            if (it != numberFormats.end())
                return it->second;
            lxw_format* format = workbook_add_format(book);
            // Two decimals give "#,##0.00", so the cell shows as many places as the printed text.
            const QByteArray pattern =
                Decimals > 0 ? "#,##0." + QByteArray(Decimals, '0') : QByteArray("#,##0");
            format_set_num_format(format, pattern.constData());
            return numberFormats.emplace(Decimals, format).first->second;
        };
        lxw_row_t row = 0;
        for (int index = 0; index < count; ++index) {
            for (const auto& line : Store.Page(index).PlacedLines()) {
                if (row >= LXW_ROW_MAX)
                    throw EWriteError(
                        QStringLiteral("The report has more lines than a worksheet holds."));
                for (const auto& text : line.Texts) {
                    // The first pass collected these same rounded positions, so the lookup finds
                    // its column.
                    const lxw_col_t column = columns.at(RoundTenth(text.Left));
                    double value = 0;
                    int decimals = 0;
                    if (ReportNumber(Locale, text.Text, value, decimals))
                        CheckXlsx(worksheet_write_number(sheet, row, column, value,
                                                         numberFormat(decimals)),
                                  FileName);
                    else
                        CheckXlsx(worksheet_write_string(sheet, row, column,
                                                         text.Text.toUtf8().constData(), nullptr),
                                  FileName);
                }
                ++row;
            }
        }
        // Set before the call, since workbook_close frees the workbook even when it reports an
        // error; the handler below must not close it a second time.
        closed = true;
        CheckXlsx(workbook_close(book), FileName);
    } catch (...) {
        // Closing here only releases the workbook, so its result is ignored and the original
        // exception goes on. The unfinished file is removed with the sibling object.
        if (!closed)
            workbook_close(book);
        throw;
    }
    // The library completes the file only on closing, so it may take the target's place no earlier
    // than this.
    target.Commit();
}

// Progress is reported for PDF only, and the locale matters only to the workbook, where it decides
// which texts are numbers.
void SaveReportFile(const TPageStore& Store, TReportFileType Type, const QString& FileName,
                    const QLocale& Locale, const TReportPageProgress& Progress)
{
    switch (Type) {
    case TReportFileType::Pdf:
        SaveReportPdf(Store, FileName, Progress);
        break;
    case TReportFileType::RichText:
        SaveReportRtf(Store, FileName);
        break;
    case TReportFileType::Workbook:
        SaveReportXlsx(Store, FileName, Locale);
        break;
    }
}
