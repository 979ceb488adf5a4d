/*
 * Generates a banded report into a page store and runs its preview. Generate makes one TGenerator
 * pass, or two with TwoPass, where the first counts the pages so that the second can print the
 * total. A pass steps the report's pipeline from record to record; a band is first laid out, which
 * fetches its texts and fixes places and sizes in the components' Print fields, and then drawn
 * from those fields as page items. A detail band that does not fit closes the page and is laid out
 * again on the next. Print keeps the generated store and shows it in a form that the report closes
 * and deletes.
 */
#include "ui/reports/MvRBEngine.h"

#include "core/base/MvExcept.h"
#include "core/options/MvFormatSettings.h"
#include "ui/controls/MvDataSource.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>

// Pipelines -----------------------------------------------------------------------------------

void TppPipeline::First()
{
    // The number is set before the source moves, so DoFirst already sees the new count, which
    // starts at 0.
    FRecordNo = 0;
    DoFirst();
}

void TppPipeline::Next()
{
    ++FRecordNo;
    DoNext();
}

QString TppPipeline::GetFieldText(const QString& fieldName)
{
    // The plain text of the value; a null value gives an empty string. TppDBPipeline answers with
    // the source's display text instead.
    return GetFieldValue(fieldName).toString();
}

QVariant TppJITPipeline::GetFieldValue(const QString& fieldName)
{
    // Without a handler the value stays invalid, which reads as empty text and as 0 in a sum.
    QVariant value;
    if (OnGetFieldValue)
        value = OnGetFieldValue(fieldName);
    return value;
}

// Names match without regard to case and the first match wins. When none is found, type keeps what
// the caller put in it.
bool TppJITPipeline::FieldDataType(const QString& fieldName, TppDataType& type)
{
    for (const TField& field : Fields)
        if (field.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) {
            type = field.DataType;
            return true;
        }
    return false;
}

bool TppDBPipeline::Eof()
{
    // A missing or closed source counts as being at its end, so the report takes its no-data path
    // and does not loop over nothing.
    return !DataSource || !DataSource->Active() || DataSource->DataSet()->Eof();
}

void TppDBPipeline::DoFirst()
{
    if (DataSource && DataSource->Active())
        DataSource->First();
}

void TppDBPipeline::DoNext()
{
    if (DataSource && DataSource->Active())
        DataSource->Next();
}

QVariant TppDBPipeline::GetFieldValue(const QString& fieldName)
{
    const TDbField field = DataSource ? DataSource->Field(fieldName) : TDbField();
    return field.IsValid() ? field.Value() : QVariant();
}

QString TppDBPipeline::GetFieldText(const QString& fieldName)
{
    return DataSource ? DataSource->DisplayText(fieldName) : QString();
}

bool TppDBPipeline::FieldDataType(const QString& fieldName, TppDataType& type)
{
    const TDbField field = DataSource ? DataSource->Field(fieldName) : TDbField();
    if (!field.IsValid())
        return false;
    switch (field.DataType()) {
    case TDbFieldType::ftCurrency:
        type = TppDataType::dtCurrency;
        break;
    case TDbFieldType::ftDate:
        type = TppDataType::dtDate;
        break;
    case TDbFieldType::ftDateTime:
        type = TppDataType::dtDateTime;
        break;
    case TDbFieldType::ftSingle:
    case TDbFieldType::ftDouble:
    case TDbFieldType::ftExtended:
    case TDbFieldType::ftBCD:
        type = TppDataType::dtDouble;
        break;
    case TDbFieldType::ftBoolean:
        type = TppDataType::dtBoolean;
        break;
    case TDbFieldType::ftByte:
    case TDbFieldType::ftWord16:
    case TDbFieldType::ftWord32:
    case TDbFieldType::ftInt8:
    case TDbFieldType::ftInt16:
    case TDbFieldType::ftInt32:
    case TDbFieldType::ftInt64:
    case TDbFieldType::ftAutoInc:
        type = TppDataType::dtInteger;
        break;
    default:
        // Other field types count as strings, and FormatValue then ignores a display format.
        type = TppDataType::dtString;
    }
    return true;
}

// Bands ---------------------------------------------------------------------------------------

namespace {

// Lists items depth first, each region ahead of its own contents, so nested regions are reached at
// any depth. The pointers are borrowed and hold only while the band keeps its components.
void Collect(const std::vector<std::unique_ptr<TppComponent>>& items,
             std::vector<TppComponent*>& out)
{
    for (const auto& item : items) {
        out.push_back(item.get());
        if (auto* region = dynamic_cast<TppRegion*>(item.get()))
            Collect(region->Components, out);
    }
}

} // namespace

std::vector<TppComponent*> TppBand::AllComponents() const
{
    std::vector<TppComponent*> out;
    Collect(Components, out);
    return out;
}

// Takes the exact name, case included; with duplicates the first in Collect's order is answered.
TppComponent* TppBand::FindComponent(const QString& name) const
{
    for (TppComponent* item : AllComponents())
        if (item->Name == name)
            return item;
    return nullptr;
}

// Measuring -----------------------------------------------------------------------------------

namespace {

// Texts are measured at ten dots a millimetre, whatever the screen.
constexpr double DotsPerMm = 10.0;

// Measures and wraps texts in millimetres, keeping the metrics of each font it has met.
class TMeasure
{
public:
    // The reference is for use at once: a later call with a new font can make the vector grow and
    // move its entries.
    const QFontMetricsF& Metrics(const TReportFont& font)
    {
        for (auto& [key, metrics] : FCache)
            if (key == font)
                return metrics;
        static const QImage device = [] {
            QImage image(1, 1, QImage::Format_RGB32);
            image.setDotsPerMeterX(int(DotsPerMm * 1000));
            image.setDotsPerMeterY(int(DotsPerMm * 1000));
            return image;
        }();
        QFont qfont(font.Family);
        qfont.setPointSizeF(font.PointSize);
        qfont.setBold(font.Bold);
        qfont.setItalic(font.Italic);
        FCache.emplace_back(font, QFontMetricsF(qfont, &device));
        return FCache.back().second;
    }
    double Width(const TReportFont& font, const QString& text)
    {
        return Metrics(font).horizontalAdvance(text) / DotsPerMm;
    }
    double LineHeight(const TReportFont& font) { return Metrics(font).height() / DotsPerMm; }

    // Greedy word wrap; a word wider than the width is broken only with charWrap.
    QStringList Wrap(const TReportFont& font, const QString& text, double width, bool charWrap)
    {
        QStringList lines;
        for (const QString& paragraph : text.split(u'\n')) {
            QString line;
            // Runs of spaces collapse to one, as empty parts are skipped. A blank paragraph yields
            // an empty line and so keeps its height.
            for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
                const QString candidate = line.isEmpty() ? word : line + u' ' + word;
                if (line.isEmpty() || Width(font, candidate) <= width) {
                    line = candidate;
                } else {
                    lines << line;
                    line = word;
                }
                // Each round cuts off at least one character, so the loop ends even when the width
                // is less than a letter. Example: with room for four equal letters, "abcdefghij"
                // gives "abcd" and "efgh", and "ij" stays as the current line, which the next word
                // may join.
                while (charWrap && line.size() > 1 && Width(font, line) > width) {
                    int fit = 1;
                    while (fit < line.size() && Width(font, line.left(fit + 1)) <= width)
                        ++fit;
                    lines << line.left(fit);
                    line = line.mid(fit);
                }
            }
            lines << line;
        }
        // Blank lines at the end are dropped, so an empty text has no lines and a stretching memo
        // no height.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private:
    std::vector<std::pair<TReportFont, QFontMetricsF>> FCache;
};

bool IsNumeric(TppDataType type)
{
    return type == TppDataType::dtInteger || type == TppDataType::dtDouble ||
           type == TppDataType::dtCurrency;
}

// The display format applies to dates and numbers alone. A date without a time is taken as the
// start of its day, so time parts in the format show midnight.
QString FormatValue(const QVariant& value, TppDataType type, const QString& displayFormat,
                    const TFormatSettings& fs)
{
    if (value.isNull())
        return {};
    const bool isDate = type == TppDataType::dtDate || type == TppDataType::dtDateTime;
    if (!displayFormat.isEmpty() && isDate) {
        const QDateTime moment =
            value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        return MvFormatSettings::FormatDateTime(displayFormat, moment, fs);
    }
    if (!displayFormat.isEmpty() && IsNumeric(type))
        return MvFormatSettings::FormatFloat(displayFormat, value.toDouble(), fs);
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3. The point then
    // gives way to the decimal separator of the settings.
    if (type == TppDataType::dtDouble || type == TppDataType::dtCurrency)
        return QString::number(value.toDouble(), 'g', 15).replace(u'.', fs.DecimalSeparator);
    if (isDate)
        return MvFormatSettings::FormatDateTime(
            fs.ShortDateFormat,
            value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime(),
            fs);
    return value.toString();
}

} // namespace

// Generation ----------------------------------------------------------------------------------

class TppReport::TGenerator
{
public:
    // Out null: a counting pass. PageCount 0: not known yet.
    TGenerator(TppReport& report, TPageStore* out, int pageCount)
        : R(report)
        , Out(out)
        , PageCount(pageCount)
    {}

    // Answers the number of pages, or 0 when there is no data and the report wants no page for
    // that.
    int Run()
    {
        R.FPageNo = 0;
        for (TppComponent* item : R.AllComponents()) {
            if (auto* text = dynamic_cast<TppDBText*>(item)) {
                text->PriorValue.clear();
                text->PriorValueSame = text->Printed = text->Drawn = false;
                text->FirstPage = 0;
                Texts.push_back(text);
            } else if (auto* calc = dynamic_cast<TppDBCalc*>(item)) {
                calc->Value = 0;
                // Sums without a pipeline stay at 0 and are left out, so PrintDetail can use the
                // pipeline unchecked.
                if (calc->DataPipeline)
                    Calcs.push_back(calc);
            }
        }
        if (Shows(R.DetailBand()))
            for (TppComponent* item : R.DetailBand()->AllComponents())
                if (auto* text = dynamic_cast<TppDBText*>(item))
                    DetailTexts.push_back(text);
        TppPipeline* pipeline = R.DataPipeline;
        // Moves to the first record before the first page opens, since title and header texts may
        // read fields.
        if (pipeline)
            pipeline->First();
        if (pipeline && pipeline->Eof()) {
            if (R.OnNoData)
                R.OnNoData(R);
            if (R.NoDataBehaviour == TppNoDataBehaviour::ndNone)
                return 0;
            // The no-data page carries title, header and footer but no detail.
            StartPage();
            EndPage();
            return R.FPageNo;
        }
        StartPage();
        if (!pipeline) {
            // A report without a pipeline prints its detail band a single time.
            PrintDetail();
        } else {
            for (; !pipeline->Eof(); pipeline->Next())
                PrintDetail();
        }
        EndPage();
        return R.FPageNo;
    }

private:
    bool Shows(const std::shared_ptr<TppBand>& band) const { return band && band->Visible; }

    void StartPage()
    {
        ++R.FPageNo;
        Page = TReportPage();
        Page.Size = R.PaperSize;
        Y = R.MarginTop;
        // Printed means drawn on this page; DBTextOf needs it cleared to repeat a suppressed value
        // at the top of a new page.
        for (TppDBText* text : Texts)
            text->Printed = false;
        // Called before any band of the page is laid out, so changes a handler makes to the bands
        // take effect on this page.
        if (R.OnStartPage)
            R.OnStartPage(R);
        if (R.FPageNo == 1 && Shows(R.TitleBand()))
            PrintBand(*R.TitleBand(), Y);
        // The last page is known only after a counting pass; without one the header prints on all
        // pages.
        const bool lastPage = PageCount > 0 && R.FPageNo == PageCount;
        if (Shows(R.HeaderBand()) && !(lastPage && !R.HeaderBand()->PrintOnLastPage))
            PrintBand(*R.HeaderBand(), Y);
        // Where the first detail of the page goes; PrintDetail compares with it to see whether the
        // page already holds any.
        DetailTop = Y;
    }

    void EndPage()
    {
        if (Shows(R.FooterBand())) {
            // The footer hangs from the bottom margin by its design height, wherever the details
            // ended: paper of 297 with a margin of 10 and a footer of 8 puts it at 279. The local
            // y leaves Y alone.
            double y = R.PaperSize.height() - R.MarginBottom - R.FooterBand()->Height;
            PrintBand(*R.FooterBand(), y);
        }
        if (R.OnEndPage)
            R.OnEndPage(R);
        // A counting pass builds its pages too but drops them here.
        if (Out)
            Out->AddPage(Page);
    }

    // The lowest place a detail may reach, just above the footer, in millimetres from the paper's
    // top.
    double Room() const
    {
        const double footer = Shows(R.FooterBand()) ? R.FooterBand()->Height : 0;
        return R.PaperSize.height() - R.MarginBottom - footer;
    }

    void PrintDetail()
    {
        // Sums are raised before the layout, so one in the detail band includes the current
        // record. They are raised even when the detail band is hidden, which lets a report print
        // totals alone.
        for (TppDBCalc* calc : Calcs)
            calc->Value += calc->DataPipeline->GetFieldValue(calc->DataField).toDouble();
        if (!Shows(R.DetailBand()))
            return;
        TppBand& band = *R.DetailBand();
        if (band.BeforeGenerate)
            band.BeforeGenerate(band);
        // Laying out reads each data text's prior value; a band moved to the next page is laid
        // out again from the same state.
        Saved.clear();
        for (TppDBText* text : DetailTexts)
            Saved.push_back({text->PriorValue, text->PriorValueSame, text->Drawn, text->FirstPage});
        double height = Layout(band);
        // Example: with the room ending at 279, a band of 12 at 270 would reach 282 and moves on.
        // A band that is first on its page stays whatever its height; moving it would give blank
        // pages without end.
        if (Y + height > Room() && Y > DetailTop) {
            for (size_t i = 0; i < DetailTexts.size(); ++i) {
                TppDBText* text = DetailTexts[i];
                const TTextState& state = Saved[i];
                // Without this the second layout would compare the record's value with itself,
                // take it for a repeat and hide it.
                text->PriorValue = state.PriorValue;
                text->PriorValueSame = state.PriorValueSame;
                text->Drawn = state.Drawn;
                text->FirstPage = state.FirstPage;
            }
            EndPage();
            StartPage();
            // Heights are worked out anew because the texts may differ on the new page, where
            // suppressed values can show again.
            height = Layout(band);
        }
        // Tells handlers that the band just placed runs below the room, as one too high for a
        // whole page does.
        band.OverFlow = Y + height > Room();
        Draw(band.Components, R.MarginLeft, Y);
        Y += height;
    }

    // What DBTextOf changes in a text. Printed is not kept, since drawing sets it and StartPage
    // clears it.
    struct TTextState
    {
        QString PriorValue;
        bool PriorValueSame;
        bool Drawn;
        int FirstPage;
    };

    // Places a band at y and moves y below it.
    void PrintBand(TppBand& band, double& y)
    {
        if (band.BeforeGenerate)
            band.BeforeGenerate(band);
        const double height = Layout(band);
        Draw(band.Components, R.MarginLeft, y);
        y += height;
    }

    // A band with DynamicHeight grows with its contents but never falls below its design height;
    // others keep that height even when an item reaches lower.
    double Layout(TppBand& band)
    {
        const double bottom = LayoutItems(band.Components);
        return band.DynamicHeight ? std::max(band.Height, bottom) : band.Height;
    }

    // Texts, sizes and places of the items; answers the lowest bottom (with memo offsets).
    double LayoutItems(const std::vector<std::unique_ptr<TppComponent>>& items)
    {
        double lowest = 0;
        for (const auto& holder : items) {
            TppComponent& item = *holder;
            // The Print fields still hold the last record's layout, so they go back to the design
            // values first, for hidden items as well.
            item.PrintTop = item.Top;
            item.PrintLeft = item.Left;
            item.PrintWidth = item.Width;
            item.PrintHeight = item.Height;
            if (!item.Visible)
                continue;
            double offset = 0;
            if (auto* region = dynamic_cast<TppRegion*>(&item)) {
                // The children's places count from the region's own top, so their lowest bottom is
                // the height the region needs.
                const double inner = LayoutItems(region->Components);
                if (region->Stretch)
                    item.PrintHeight = std::max(item.Height, inner);
            } else if (auto* memo = dynamic_cast<TppMemo*>(&item)) {
                LayoutMemo(*memo);
                // Blank room under a memo: it adds to the band's height without making the memo
                // itself higher.
                offset = memo->BottomOffset;
            } else if (auto* text = dynamic_cast<TppCustomText*>(&item)) {
                text->PrintText = TextOf(*text);
                if (text->OnGetText)
                    text->OnGetText(*text, text->PrintText);
                // The box shrinks or grows to the text while its aligned edge stays put. With Left
                // 10, Width 30 and a text of 18, the box starts at 22 when right-aligned, at 16
                // when centred and at 10 otherwise.
                if (text->AutoSize) {
                    const double width = Measure.Width(text->Font, text->PrintText);
                    if (text->Alignment == TTextAlign::Right)
                        item.PrintLeft = item.Left + item.Width - width;
                    else if (text->Alignment == TTextAlign::Centre)
                        item.PrintLeft = item.Left + (item.Width - width) / 2;
                    item.PrintWidth = width;
                }
            }
            lowest = std::max(lowest, item.Bottom() + offset);
        }
        return lowest;
    }

    void LayoutMemo(TppMemo& memo)
    {
        QString text;
        if (auto* dbMemo = dynamic_cast<TppDBMemo*>(&memo))
            text = dbMemo->DataPipeline ? dbMemo->DataPipeline->GetFieldText(dbMemo->DataField)
                                        : QString();
        else
            text = memo.Lines.join(u'\n');
        if (memo.OnGetText)
            memo.OnGetText(memo, text);
        memo.PrintText = text;
        memo.PrintLines = Measure.Wrap(memo.Font, text, memo.Width, memo.CharWrap);
        // The height follows the lines both ways, so a memo with few lines or none becomes lower
        // than designed.
        if (memo.Stretch)
            memo.PrintHeight = memo.PrintLines.size() * Measure.LineHeight(memo.Font);
        // Keeps the designed gap to the item above. Example: an item designed from 10 to 15 now
        // ends at 22; a memo with Top 17 had a gap of 2 and prints at 24. The item must come
        // earlier in the list, or its bottom is not yet that of this layout.
        if (const TppComponent* above = memo.ShiftRelativeTo; above && above->Visible)
            memo.PrintTop = above->Bottom() + (memo.Top - (above->Top + above->Height));
    }

    QString TextOf(TppCustomText& text)
    {
        if (auto* label = dynamic_cast<TppLabel*>(&text))
            return label->Caption;
        if (auto* dbText = dynamic_cast<TppDBText*>(&text))
            return DBTextOf(*dbText);
        if (auto* variable = dynamic_cast<TppVariable*>(&text)) {
            // OnCalc runs at every layout: twice for a detail band that moves to the next page,
            // and again in the second pass. Handlers cannot count on one call per record.
            if (variable->OnCalc)
                variable->OnCalc(*variable, variable->Value);
            return FormatValue(variable->Value, variable->DataType, variable->DisplayFormat,
                               R.FormatSettings);
        }
        if (auto* calc = dynamic_cast<TppDBCalc*>(&text))
            return FormatValue(calc->Value, TppDataType::dtDouble, calc->DisplayFormat,
                               R.FormatSettings);
        if (auto* sysVar = dynamic_cast<TppSystemVariable*>(&text))
            return SystemVariableText(*sysVar);
        return {};
    }

    QString DBTextOf(TppDBText& text)
    {
        TppPipeline* pipeline = text.DataPipeline;
        if (!pipeline)
            return {};
        QString value;
        TppDataType type = TppDataType::dtString;
        // The display format needs the field's type; where the pipeline does not know it, the
        // pipeline's own text is used.
        if (!text.DisplayFormat.isEmpty() && pipeline->FieldDataType(text.DataField, type))
            value = FormatValue(pipeline->GetFieldValue(text.DataField), type, text.DisplayFormat,
                                R.FormatSettings);
        else
            value = pipeline->GetFieldText(text.DataField);
        // The first record has nothing before it, so its value is never taken for a repeat.
        text.PriorValueSame = !pipeline->Bof() && value == text.PriorValue;
        if (!text.PriorValueSame)
            text.FirstPage = R.FPageNo;
        // Example: records 1 to 3 hold the same value and record 3 opens page 2. With repeats
        // suppressed, record 1 is drawn and record 2 hidden; record 3 is drawn again if reprinting
        // is on, since the run began on page 1 and nothing is printed on page 2 yet.
        text.Drawn = !(text.SuppressRepeatedValues && text.PriorValueSame) ||
                     (text.ReprintOnSubsequentPage && !text.Printed && text.FirstPage < R.FPageNo);
        text.PriorValue = value;
        return value;
    }

    QString SystemVariableText(const TppSystemVariable& sysVar)
    {
        // Without a counting pass the total is unknown and the current page number stands in, so a
        // true total needs TwoPass.
        const int count = PageCount > 0 ? PageCount : R.FPageNo;
        switch (sysVar.VarType) {
        case TppVarType::vtPageNo:
            return QString::number(R.FPageNo);
        case TppVarType::vtPageCount:
            return QString::number(count);
        case TppVarType::vtPageNoDesc:
            return QStringLiteral("Page %1 of %2").arg(R.FPageNo).arg(count);
        case TppVarType::vtDateTime:
            break;
        }
        const TFormatSettings& fs = R.FormatSettings;
        const QString format = sysVar.DisplayFormat.isEmpty()
                                   ? fs.ShortDateFormat + u' ' + fs.LongTimeFormat
                                   : sysVar.DisplayFormat;
        // The moment is taken once in Generate, so all pages show the same time.
        return MvFormatSettings::FormatDateTime(format, R.FPrintDateTime, fs);
    }

    // Turns laid-out items into page items; x and y are the paper position of the band or region
    // that holds them. A hidden region is skipped with all it contains.
    void Draw(const std::vector<std::unique_ptr<TppComponent>>& items, double x, double y)
    {
        for (const auto& holder : items) {
            const TppComponent& item = *holder;
            if (!item.Visible)
                continue;
            if (auto* region = dynamic_cast<const TppRegion*>(&item)) {
                Draw(region->Components, x + item.Left, y + item.PrintTop);
            } else if (auto* memo = dynamic_cast<const TppMemo*>(&item)) {
                const double lineHeight = Measure.LineHeight(memo->Font);
                // Empty lines add no item, but the index still counts them, so the lines below
                // keep their places.
                for (int i = 0; i < memo->PrintLines.size(); ++i)
                    if (!memo->PrintLines[i].isEmpty())
                        Page.Items.push_back(TPageItem::MakeText(
                            QRectF(x + item.Left, y + item.PrintTop + i * lineHeight, item.Width,
                                   lineHeight),
                            memo->PrintLines[i], memo->Font, memo->Alignment));
            } else if (auto* text = dynamic_cast<const TppCustomText*>(&item)) {
                // A suppressed repeat leaves before Printed is set, so the value still counts as
                // missing from this page.
                if (auto* dbText = dynamic_cast<const TppDBText*>(&item); dbText && !dbText->Drawn)
                    continue;
                // Goes back to the holder because item is const here. An empty text counts as
                // printed too.
                if (auto* dbText = dynamic_cast<TppDBText*>(holder.get()))
                    dbText->Printed = true;
                if (text->PrintText.isEmpty())
                    continue;
                Page.Items.push_back(
                    TPageItem::MakeText(QRectF(x + item.PrintLeft, y + item.PrintTop,
                                               item.PrintWidth, item.PrintHeight),
                                        text->PrintText, text->Font, text->Alignment));
            } else if (auto* line = dynamic_cast<const TppLine*>(&item)) {
                // The weight is in points and the page in millimetres: a weight of 1 becomes about
                // 0.35 mm.
                TPageItem drawn = TPageItem::MakeLine(
                    QLineF(x + item.Left, y + item.Top, x + item.Left + item.Width, y + item.Top),
                    line->Weight * 25.4 / 72);
                drawn.PenColour = line->Colour;
                Page.Items.push_back(drawn);
            } else if (auto* image = dynamic_cast<const TppImage*>(&item)) {
                Page.Items.push_back(TPageItem::MakeImage(
                    QRectF(x + item.Left, y + item.Top, item.Width, item.Height), image->Picture));
            }
        }
    }

    TppReport& R;
    TPageStore* Out;
    int PageCount;
    // Found once for the run: every data text, those of the detail band, the running sums.
    std::vector<TppDBText*> Texts;
    std::vector<TppDBText*> DetailTexts;
    std::vector<TppDBCalc*> Calcs;
    // In the order of DetailTexts, so one index finds a text and its kept state.
    std::vector<TTextState> Saved;
    TReportPage Page;
    double Y = 0;
    double DetailTop = 0;
    TMeasure Measure;
};

// The report ----------------------------------------------------------------------------------

namespace {

TppReport::TModalRunner& ModalRunner()
{
    // One runner for the whole program, made on first use, so it is ready even for code that runs
    // during static initialisation.
    static TppReport::TModalRunner runner;
    return runner;
}

} // namespace

TppReport::TppReport() = default;

TppReport::~TppReport()
{
    // A report going away tells no one that its preview closed.
    OnPreviewFormClose = nullptr;
    // The form's close callback holds a pointer to this report, so the form must go first.
    ClosePreviewForm();
    for (auto& band : FBands)
        if (band && band->Report == this)
            band->Report = nullptr;
}

// A report holds one band of each kind, and a band belongs to one report. The slot's former band
// is let go, and a band that sat in another report leaves its slot there.
void TppReport::SetBand(const std::shared_ptr<TppBand>& band)
{
    if (!band)
        return;
    const int slot = int(band->Kind);
    if (FBands[slot] == band)
        return;
    if (band->Report && band->Report != this)
        band->Report->FBands[slot].reset();
    if (FBands[slot])
        FBands[slot]->Report = nullptr;
    FBands[slot] = band;
    band->Report = this;
}

std::shared_ptr<TppBand> TppReport::AddBand(TppBandKind kind, const QString& name, double height)
{
    auto band = std::make_shared<TppBand>(kind, name, height);
    SetBand(band);
    return band;
}

void TppReport::RemoveBand(TppBandKind kind)
{
    auto& band = FBands[int(kind)];
    if (band)
        band->Report = nullptr;
    band.reset();
}

// Goes through the bands in slot order, whatever order they were added in.
std::vector<TppComponent*> TppReport::AllComponents() const
{
    std::vector<TppComponent*> out;
    for (const auto& band : FBands)
        if (band)
            Collect(band->Components, out);
    return out;
}

std::shared_ptr<TPageStore> TppReport::Generate()
{
    // Taken once for both passes.
    FPrintDateTime = QDateTime::currentDateTime();
    int count = 0;
    // The counting pass reads all the data and calls the handlers as the real one does, so with
    // TwoPass the pipeline must be able to go back to its first record.
    if (TwoPass)
        count = TGenerator(*this, nullptr, 0).Run();
    auto store = std::make_shared<TPageStore>();
    TGenerator(*this, store.get(), count).Run();
    FPageCount = store->PageCount();
    // Kept for Print, which hands it to the preview form.
    FStore = store;
    return store;
}

void TppReport::Print()
{
    // Comes before Generate so that settings the handler changes, the device type among them,
    // still count.
    if (OnAssignPreviewFormSettings)
        OnAssignPreviewFormSettings(*this);
    Generate();
    // For other devices the work ends with the pages generated and kept; no form is made.
    if (DeviceType != QLatin1String("Screen"))
        return;
    // A form left from an earlier call is closed and deleted, so the report has at most one.
    ClosePreviewForm();
    auto* form = new TMvRBPreviewForm;
    form->SetReport(FStore, Name);
    form->OnPreviewClose = [this](TMvRBPreviewForm*) {
        if (OnPreviewFormClose)
            OnPreviewFormClose(*this);
    };
    FPreviewForm = form;
    if (OnPreviewFormCreate)
        OnPreviewFormCreate(*this);
    if (!ModalPreview) {
        form->show();
        // A non-modal form stays after the return, until the next preview, ClosePreviewForm or the
        // report's end.
        return;
    }
    if (ModalRunner())
        ModalRunner()(*form);
    else
        form->ShowModalPreview();
    // The modal form has done its work once the runner or the form's own loop returns, so it is
    // deleted at once.
    ClosePreviewForm();
}

void TppReport::ClosePreviewForm()
{
    if (!FPreviewForm)
        return;
    // A visible form is closed before it is deleted, so it goes through its normal closing first.
    if (FPreviewForm->isVisible())
        FPreviewForm->close();
    delete FPreviewForm.data();
}

// Replaces the way modal previews run for all reports; an empty runner brings back the form's own
// modal loop.
void TppReport::SetModalRunner(TModalRunner runner)
{
    ModalRunner() = std::move(runner);
}
