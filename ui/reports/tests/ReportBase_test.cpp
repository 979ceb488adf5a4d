/*
 * Checks that a report module turns its rows, parameters and options into the expected pages, and
 * that the banded engine under it lays out bands, groups and footers. TTestReport feeds rows to
 * the engine through a callback pipeline and logs its hooks as they run, while TPreviewCatcher
 * stands in for the modal preview, keeps the finished pages and closes the form. A preview test
 * creates the catcher, then the module, fills Rows, calls Preview and reads the text lines back.
 * The catcher has to exist before Preview, because its constructor installs the runner that a
 * modal preview calls. The last two tests leave the module out and drive TppReport directly
 * through Generate.
 */
#include "ui/reports/MvRBReportBase.h"

#include "core/base/MvExcept.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/MvMeter.h"
#include "ui/forms/tests/UiTestSupport.h"
#include "ui/reports/QvReportView.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>

namespace {

// A small report module: one detail line per row of a callback pipeline, the standard title
// and footer on top.
class TTestReport : public TdmRBReportBase
{
public:
    // Builds the layout once, before any rows exist. The pipeline and both texts hold pointers to
    // members of this object, so a module has to stay where it was created and can't be copied or
    // moved.
    TTestReport()
    {
        rptRows.Name = QStringLiteral("rptRows");
        rptRows.DataPipeline = &plRows;
        plRows.Fields = {
            {QStringLiteral("Name"), QStringLiteral("Name")},
            {QStringLiteral("Amount"), QStringLiteral("Amount"), TppDataType::dtCurrency}};
        // Called for a field of the current record. RecordIndex counts from zero and at() throws
        // beyond the end, so RecordCount must never be larger than Rows; LoadData keeps the two
        // equal.
        plRows.OnGetFieldValue = [this](const QString& field) -> QVariant {
            const auto& row = Rows.at(plRows.RecordIndex());
            // Anything that isn't "Name" is answered with the amount, so a third field added to
            // plRows needs a branch of its own here.
            return field == QLatin1String("Name") ? QVariant(row.first) : QVariant(row.second);
        };
        auto detail = rptRows.AddBand(TppBandKind::Detail, QStringLiteral("detail"), 6);
        auto* name = detail->Add<TppDBText>(QStringLiteral("txtName"));
        name->DataPipeline = &plRows;
        name->DataField = QStringLiteral("Name");
        name->Width = 80;
        auto* amount = detail->Add<TppDBText>(QStringLiteral("txtAmount"));
        amount->DataPipeline = &plRows;
        amount->DataField = QStringLiteral("Amount");
        // With this format 1250.5 prints as "1,250.50" and 0 becomes "0.00", which is one of the
        // texts that the OnGetText handler below replaces with dots.
        amount->DisplayFormat = QStringLiteral("#,##0.00");
        // The column runs from 150 to 190, inside the 195 that a 210 wide page leaves between
        // margins of 7.5.
        amount->Left = 150;
        amount->Width = 40;
        amount->Alignment = TTextAlign::Right;
        amount->OnGetText = &TdmRBReportBase::ppSetTextDotsForZero;
    }

    TppReport rptRows;
    TppJITPipeline plRows{QStringLiteral("plRows")};
    // Name and amount of each detail line. Fill it before the preview, since the record count is
    // taken from it in LoadData.
    std::vector<std::pair<QString, double>> Rows;
    // Names of the hooks in the order they ran. A hook that was never reached is missing, which is
    // how the tests see where a preview stopped.
    QStringList Hooks;
    // Handed out by GetTemplateFileName whatever its argument is. A test may change it after
    // creation and then call LoadDefaultReport to have it read again.
    QString TemplateName = QStringLiteral("Stock Report.rtm");
    // Optional extra work at the end of LoadData, used to raise an exception in the middle of a
    // preview.
    std::function<void()> OnLoadData;

    TppReport* GetReport() override { return &rptRows; }
    using TdmRBReportBase::SetupStandardItems;

protected:
    QString GetTemplateFileName(bool) override { return TemplateName; }
    // The two null pointers mean that this report has no company or title text of its own to be
    // tied to the standard parameters. Setup comes before alignment because it is what puts the
    // standard bands into rptRows.
    void InitReport() override
    {
        Hooks << QStringLiteral("InitReport");
        SetupStandardItems(rptRows, nullptr, nullptr);
        AlignStandardItems(rptRows);
    }
    void BeforeLoadData() override { Hooks << QStringLiteral("BeforeLoadData"); }
    void LoadData() override
    {
        // Logged first, so that the entry is there even when OnLoadData throws.
        Hooks << QStringLiteral("LoadData");
        // The engine sees as many records as this says. With Rows left empty it is 0 and the
        // report takes its no-data path.
        plRows.RecordCount = int(Rows.size());
        // Calling an empty std::function throws std::bad_function_call, and most tests leave this
        // one unset.
        if (OnLoadData)
            OnLoadData();
    }
    void AfterLoadData() override { Hooks << QStringLiteral("AfterLoadData"); }
};

// Reads the modal preview and closes it.
struct TPreviewCatcher
{
    // Shared ownership keeps the pages readable after the form has gone. It stays null until a
    // modal preview has been shown, so Lines may be called only after that.
    std::shared_ptr<TPageStore> Store;
    // Number of modal previews run. A value of 0 shows that a preview was refused, failed earlier
    // or went to a panel instead.
    int Shown = 0;
    TMvRBSystemOptions Options;
    TReportParameters Parameters;
    TPreviewCatcher()
    {
        // The runner is set for the whole TppReport class, not for one report, so a second catcher
        // in the same scope would replace this one. It also captures this object, which therefore
        // must outlive the previews it catches.
        TppReport::SetModalRunner([this](TMvRBPreviewForm& form) {
            Store = form.Viewer()->Pages();
            Options = form.SystemOptions();
            Parameters = form.Parameters();
            ++Shown;
            // Closing comes last because the values above are read from the live form.
            form.close();
        });
    }
    // An empty runner takes the captured pointer out of TppReport; without this a later modal
    // preview would call into a destroyed catcher.
    ~TPreviewCatcher() { TppReport::SetModalRunner({}); }
    // Pages are counted from 0 here, although the footer prints them from 1.
    QStringList Lines(int page) const { return Store->Page(page).TextLines(); }
};

// Makes rows "Row 1" with 10.5 up to "Row 100" with 1050 for a count of 100. No amount is zero, so
// none of these lines prints dots. A count of 0 gives an empty list.
std::vector<std::pair<QString, double>> NumberedRows(int count)
{
    std::vector<std::pair<QString, double>> rows;
    for (int i = 1; i <= count; ++i)
        rows.emplace_back(QStringLiteral("Row %1").arg(i), i * 10.5);
    return rows;
}

// Finds the first text on the page that matches exactly, going line by line, and returns null if
// there is none.
const TReportPage::TPlacedText* FindText(const TReportPage& page, const QString& text)
{
    // Static, so that the returned pointer stays valid after the function ends. The next call
    // overwrites the list, so use one result before asking for another.
    static std::vector<TReportPage::TPlacedLine> lines;
    lines = page.PlacedLines();
    for (const auto& line : lines)
        for (const auto& placed : line.Texts)
            if (placed.Text == text)
                return &placed;
    return nullptr;
}

} // namespace

TEST(ReportBase, APreviewedModuleShowsTitleModifierCriteriaCompanyAndFooter)
{
    TPreviewCatcher preview;
    auto module = TdmRBReportBase::CreateModule<TTestReport>();
    // E-mail is switched on here on purpose: the check after the preview expects it to have been
    // dropped while the workbook option gets through.
    module->SetSystemOptions(rbsoShowEmail | rbsoAllowExportXLS);
    module->SetReportName(QStringLiteral("Stock Report"));
    module->SetRptParam_TitleModifier(QStringLiteral("(by paddock)"));
    module->SetRptParam_CompanyName(QStringLiteral("Sample Farm Ltd"));
    module->SetParameter(crpCriteria, QStringLiteral("Paddocks: North, South"));
    module->SetParameter(crpOrdering, QStringLiteral("Ordered by name"));
    // The second amount is zero to send one row through ppSetTextDotsForZero, while the first
    // shows the thousands separator and the padded decimals.
    module->Rows = {{QStringLiteral("Ewes"), 1250.5}, {QStringLiteral("Rams"), 0}};

    module->Preview();

    // The layout is set up before the data is loaded, and AfterLoadData runs only once LoadData
    // has returned.
    EXPECT_EQ(module->Hooks,
              QStringList({"InitReport", "BeforeLoadData", "LoadData", "AfterLoadData"}));
    ASSERT_EQ(preview.Shown, 1);
    // The module's options reach the form, less e-mail, which the base does not offer.
    EXPECT_EQ(preview.Options, TMvRBSystemOptions(rbsoAllowExportXLS));
    EXPECT_EQ(ReportParameter(preview.Parameters, QStringLiteral("paramReportTitle")),
              QStringLiteral("Stock Report"));
    // The report lets go of its form when a modal preview ends, which is why the catcher keeps the
    // pages itself.
    EXPECT_EQ(module->GetReport()->PreviewForm(), nullptr);
    // The standard settings: two passes, a blank report without data, no archive or file.
    const TppReport& report = *module->GetReport();
    EXPECT_TRUE(report.TwoPass);
    EXPECT_EQ(report.NoDataBehaviour, TppNoDataBehaviour::ndBlankReport);
    EXPECT_FALSE(report.AllowPrintToArchive || report.AllowPrintToFile);
    EXPECT_FALSE(report.TextSearchSettings.ShowToolbarEntry);
    EXPECT_EQ(report.PageDisplay, TppPageDisplay::pdContinuous);
    ASSERT_EQ(preview.Store->PageCount(), 1);
    const QStringList lines = preview.Lines(0);
    EXPECT_EQ(lines.value(0), QStringLiteral("Stock Report"));
    EXPECT_EQ(lines.value(1), QStringLiteral("(by paddock)"));
    EXPECT_EQ(lines.value(2), QStringLiteral("Sample Farm Ltd"));
    EXPECT_EQ(lines.value(3), QStringLiteral("Paddocks: North, South"));
    EXPECT_EQ(lines.value(4), QStringLiteral("Ordered by name"));
    EXPECT_EQ(lines.value(5), QStringLiteral("Ewes 1,250.50"));
    // A zero amount prints as dots.
    EXPECT_EQ(lines.value(6), QStringLiteral("Rams ..."));
    // Five heading lines, two rows and the footer make eight. An empty heading or a stray blank
    // line would change the count.
    ASSERT_EQ(lines.size(), 8);
    // Date and time depend on when the test runs, so only their shape is matched: two-digit date
    // parts, then a 12-hour clock whose hour may have one digit. The closing 1 is the page number.
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral(
                        R"(^\d\d/\d\d/\d\d at \d{1,2}:\d\d [ap]m Produced by Quorvel Cropping 1$)"))
                    .match(lines.value(7))
                    .hasMatch())
        << lines.value(7).toStdString();

    const TReportPage page = preview.Store->Page(0);
    // The modifier stands two millimetres a character after the left margin; the company name
    // ends at the right margin; the ordering sits below the criteria.
    EXPECT_NEAR(FindText(page, QStringLiteral("(by paddock)"))->Left, 7.5 + 2 * 12, 0.01);
    // The raw page items are searched this time, because the checks need the box and the font as
    // well as the text.
    const auto company = std::find_if(page.Items.begin(), page.Items.end(), [](const TPageItem& i) {
        return i.Text == QLatin1String("Sample Farm Ltd");
    });
    // On paper 210 wide the right margin begins at 202.5. The right edge is compared, not the
    // left, so the check doesn't depend on how wide the name is.
    EXPECT_NEAR(company->Box.right(), 210 - 7.5, 0.01);
    EXPECT_EQ(company->Font.Colour, QColor(0, 0, 128));
    EXPECT_EQ(page.Items.front().Font.Colour, QColor(128, 0, 0));
    EXPECT_TRUE(page.Items.front().Font.Bold);
}

TEST(ReportBase, ReportsRunOverPagesWithTheFooterOnEachAndTheTitleOnTheFirst)
{
    TPreviewCatcher preview;
    auto module = TdmRBReportBase::CreateModule<TTestReport>();
    module->SetReportName(QStringLiteral("Long Report"));
    // A hundred detail bands of height 6 need 600 in all, which forces page breaks.
    module->Rows = NumberedRows(100);
    module->Preview();

    const int pages = preview.Store->PageCount();
    // The exact number of pages depends on the band heights and margins, so the test asks only for
    // a break and takes the count from the store.
    ASSERT_GE(pages, 2);
    EXPECT_EQ(preview.Lines(0).first(), QStringLiteral("Long Report"));
    int printed = 0;
    for (int p = 0; p < pages; ++p) {
        QStringList lines = preview.Lines(p);
        // The page index starts at 0, so the footer of page p must end in p + 1.
        EXPECT_TRUE(
            lines.last().endsWith(QStringLiteral("Produced by Quorvel Cropping %1").arg(p + 1)))
            << lines.last().toStdString();
        if (p > 0) {
            EXPECT_FALSE(lines.contains(QStringLiteral("Long Report")));
        }
        // The pattern ends in a space because the amount follows the name on the same line. Adding
        // up over the pages shows whether rows were lost or printed twice at a break.
        printed += int(lines.filter(QRegularExpression(QStringLiteral("^Row \\d+ "))).size());
    }
    EXPECT_EQ(printed, 100);
    // The last row has to be on the last page, so no page holding just a footer may follow it. The
    // trailing space keeps the match to the whole number.
    EXPECT_EQ(preview.Lines(pages - 1).filter(QStringLiteral("Row 100 ")).size(), 1);
}

// Rows stays empty, so LoadData sets a record count of 0. The blank report still has its title and
// footer on one page and leaves out just the detail band.
TEST(ReportBase, AnEmptyPipelineGivesABlankReport)
{
    TPreviewCatcher preview;
    auto module = TdmRBReportBase::CreateModule<TTestReport>();
    module->SetReportName(QStringLiteral("Empty"));
    module->Preview();
    ASSERT_EQ(preview.Store->PageCount(), 1);
    const QStringList lines = preview.Lines(0);
    EXPECT_EQ(lines.first(), QStringLiteral("Empty"));
    EXPECT_TRUE(lines.filter(QStringLiteral("Row")).isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Produced by Quorvel Cropping 1")));
}

// An exception in LoadData must leave Preview unchanged for the caller to catch, and on the way
// out the busy state and the progress form have to be undone.
TEST(ReportBase, ARaisingHookEndsBusyAndShowsNoPreview)
{
    TPreviewCatcher preview;
    auto module = TdmRBReportBase::CreateModule<TTestReport>();
    module->OnLoadData = [&] {
        module->ShowProgressForm();
        // Checked inside the hook to show that the count really was raised; otherwise the 0
        // expected after the exception would prove nothing.
        EXPECT_EQ(BusyCount(), 1);
        throw EMvException(QStringLiteral("no stock table"));
    };
    EXPECT_THROW(module->Preview(), EMvException);
    EXPECT_EQ(BusyCount(), 0);
    EXPECT_EQ(preview.Shown, 0);
    EXPECT_FALSE(module->ProgressForm()->isVisible());
    // AfterLoadData is missing, since the exception left LoadData before the next hook could run.
    EXPECT_EQ(module->Hooks, QStringList({"InitReport", "BeforeLoadData", "LoadData"}));
}

// Covers the three states of a panel preview: no panel set, a form shown in the panel, and a
// second preview after the first form was closed.
TEST(ReportBase, APanelPreviewNeedsAPanelAndEmptiesItOnClose)
{
    TPreviewCatcher preview;
    auto module = TdmRBReportBase::CreateModule<TTestReport>();
    {
        TBoxAnswerer boxes;
        module->PreviewInPanel();
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_EQ(boxes.Last().Text, QStringLiteral("Preview panel was not set"));
        // The panel is checked before any hook runs, so a refused preview neither sets up the
        // report nor loads data.
        EXPECT_TRUE(module->Hooks.isEmpty());
        EXPECT_EQ(preview.Shown, 0);
    }
    TcsFormPanel panel;
    module->SetPreviewPanel(&panel);
    module->PreviewInPanel();
    // A panel preview doesn't go through the modal runner, so the catcher sees nothing and the
    // form is still open for the checks below.
    EXPECT_EQ(preview.Shown, 0);
    ASSERT_NE(panel.Form(), nullptr);
    auto* form = qobject_cast<TMvRBPreviewForm*>(panel.Form());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form, module->GetReport()->PreviewForm());
    EXPECT_EQ(form->Viewer()->PageCount(), 1);
    // A QPointer becomes null when its object is destroyed, which lets the test tell a form that
    // was freed from one that was merely closed.
    const QPointer<TMvRBPreviewForm> closed(form);
    form->close();
    EXPECT_EQ(panel.Form(), nullptr);
    // Another preview frees the closed form and puts a form of its own in the panel.
    module->PreviewInPanel();
    // Objects passed to deleteLater are destroyed when their DeferredDelete event is handled. No
    // event loop runs in this test, so those events are sent by hand; the null receiver means
    // those of every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    auto* again = qobject_cast<TMvRBPreviewForm*>(panel.Form());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, module->GetReport()->PreviewForm());
    EXPECT_EQ(again->Viewer()->PageCount(), 1);
}

TEST(ReportBase, ParametersTitleAndTemplate)
{
    auto module = TdmRBReportBase::CreateModule<TTestReport>();
    // A template kept in a file without a name is left alone at creation.
    EXPECT_TRUE(module->GetReport()->Template.FileName.isEmpty());
    EXPECT_FALSE(module->GetReport()->OutlineSettings.Enabled);
    EXPECT_FALSE(module->rptStdHdrFtr.OutlineSettings.Visible);
    EXPECT_TRUE(module->PreviewFormStateKeyName().isEmpty());
    EXPECT_EQ(module->ProgressFormCaption(), QStringLiteral("Report Progress"));

    // The first name also fills the report title, which is still empty. The second call changes
    // the name alone, because a title that is already set is kept.
    module->SetReportName(QStringLiteral("Gross Margins"));
    EXPECT_EQ(module->RptParam_ReportTitle(), QStringLiteral("Gross Margins"));
    module->SetReportName(QStringLiteral("Other"));
    EXPECT_EQ(module->ReportName(), QStringLiteral("Other"));
    EXPECT_EQ(module->RptParam_ReportTitle(), QStringLiteral("Gross Margins"));

    module->TemplateName = QStringLiteral("/t/Gross Margins.rtm");
    module->LoadDefaultReport();
    EXPECT_EQ(module->GetReport()->Template.FileName, QStringLiteral("/t/Gross Margins.rtm"));
    // The template is stored under the current report name, "Other", and not under the title,
    // which still reads "Gross Margins".
    EXPECT_EQ(module->GetReport()->Template.DatabaseName, QStringLiteral("Other"));
    EXPECT_EQ(module->GetReport()->Template.SaveTo, TppTemplateStorage::stFile);

    // The parameter pipeline answers its six fields by exact name and nothing else.
    module->SetRptParam_RegoName(QStringLiteral("Rego"));
    module->SetRptParam_CompanyName(QStringLiteral("Co"));
    module->SetRptParam_TitleModifier(QStringLiteral("Mod"));
    module->SetParameter(crpOrdering, QStringLiteral("Ord"));
    module->SetParameter(crpCriteria, QStringLiteral("Crit"));
    // The last two entries expect an invalid QVariant, which differs from an empty string: one
    // name has the wrong case and the other isn't known.
    const std::pair<const char*, QVariant> fields[] = {{"paramOrdering", "Ord"},
                                                       {"paramCriteria", "Crit"},
                                                       {"paramRegoName", "Rego"},
                                                       {"paramCompanyName", "Co"},
                                                       {"paramReportTitle", "Gross Margins"},
                                                       {"paramReportModifier", "Mod"},
                                                       {"paramreporttitle", QVariant()},
                                                       {"paramOther", QVariant()}};
    for (const auto& [field, value] : fields)
        EXPECT_EQ(module->jplParams.GetFieldValue(QLatin1String(field)), value) << field;
}

// With eight chosen and three left out the text names the exceptions, while seven against three is
// still listed in full. Eight against eight is listed as well. When nothing is left out the text
// is "All" or "All Active", and when nothing is chosen it is empty.
TEST(ReportBase, ConstructReportParamCases)
{
    // Makes numbered names from 1, so names(3, "N") gives N1, N2, N3 and names(0, ...) gives an
    // empty list.
    auto names = [](int count, const char* prefix) {
        QStringList list;
        for (int i = 1; i <= count; ++i)
            list << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i);
        return list;
    };
    const struct
    {
        int Selected;
        int NotSelected;
        // In the cases here it matters once nothing is left out: true gives "All" and false gives
        // "All Active".
        bool HasInactive;
        QString Expected;
    } cases[] = {
        {8, 3, false, QStringLiteral("All except N1, N2, N3")},
        {7, 3, false, QStringLiteral("S1, S2, S3, S4, S5, S6, S7")},
        {8, 8, false, QStringLiteral("S1, S2, S3, S4, S5, S6, S7, S8")},
        {5, 0, true, QStringLiteral("All")},
        {5, 0, false, QStringLiteral("All Active")},
        {0, 2, false, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TdmRBReportBase::ConstructReportParam(names(c.Selected, "S"),
                                                        names(c.NotSelected, "N"), c.HasInactive),
                  c.Expected)
            << c.Selected << "/" << c.NotSelected;
}

TEST(ReportBase, TextHandlersShowDots)
{
    TppDBText dbText;
    TppLabel label;
    TppVariable variable;
    TppDBCalc calc;
    using THandler = void (*)(TppCustomText&, QString&);
    // The handlers differ at the edges. ppSetTextDots replaces blank text, counting spaces,
    // underscores and tabs as blank, but keeps "0". ppSetTextDotsForZero takes the empty text and
    // "0.00" yet leaves "0.000", and ppSetTextDotsForNonEmptyZero keeps the empty text.
    // Currency_GetText depends on the sender: "$0.00" turns into dots for a database text and
    // stays as it is for a label.
    const struct
    {
        THandler Handler;
        // Held as a pointer to the base class, so the table can mix sender types while the handler
        // still sees the real one.
        TppCustomText* Sender;
        QString Text;
        QString Expected;
    } cases[] = {
        {&TdmRBReportBase::ppSetTextDots, &label, " _\t", "..."},
        {&TdmRBReportBase::ppSetTextDots, &label, "0", "0"},
        {&TdmRBReportBase::ppSetTextDotsForZero, &label, "", "..."},
        {&TdmRBReportBase::ppSetTextDotsForZero, &label, "0.00", "..."},
        {&TdmRBReportBase::ppSetTextDotsForZero, &label, "0.000", "0.000"},
        {&TdmRBReportBase::ppSetTextDotsForNonEmptyZero, &label, "", ""},
        {&TdmRBReportBase::ppSetTextDotsForNonEmptyZero, &label, "0.0", "..."},
        {&TdmRBReportBase::Currency_GetText, &dbText, "$0.00", "..."},
        {&TdmRBReportBase::Currency_GetText, &dbText, "0", "..."},
        {&TdmRBReportBase::Currency_GetText, &dbText, "0.00", "0.00"},
        {&TdmRBReportBase::Currency_GetText, &label, "$0.00", "$0.00"},
        {&TdmRBReportBase::Currency_GetText, &variable, "0.00", "..."},
        {&TdmRBReportBase::Currency_GetText, &calc, "$0.00", "..."},
    };
    for (const auto& c : cases) {
        // A handler edits its text in place, and the table is const, so it works on a copy.
        QString text = c.Text;
        c.Handler(*c.Sender, text);
        EXPECT_EQ(text, c.Expected) << c.Text.toStdString();
    }
    // Neither value is zero, so the text must survive even for 1e-9. One string passes through
    // both calls, and dots written by either would show at the end.
    variable.Value = 1e-9;
    calc.Value = -0.01;
    QString text = QStringLiteral("x");
    TdmRBReportBase::Currency_GetText(variable, text);
    TdmRBReportBase::Currency_GetText(calc, text);
    EXPECT_EQ(text, QStringLiteral("x"));
}

// The first increment announces the first step and leaves the meter at 0; the second reports one
// of four steps done, which is 25 percent. An empty message keeps the caption that is already
// there.
TEST(ReportBase, ProgressCountsFromZeroAndKeepsItsMessage)
{
    auto module = TdmRBReportBase::CreateModule<TTestReport>();
    TfrmProgress* form = module->ProgressForm();
    auto* caption = Child<QLabel>(*form, "showCaption");
    auto* meter = Child<QProgressBar>(*form, "Meter");
    module->InitProgressForm(4);
    module->ShowProgressForm();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Report Progress"));
    EXPECT_EQ(caption->text(), QStringLiteral("Generating Report..."));
    module->IncrementProgressForm(QStringLiteral("Reading stock"));
    EXPECT_EQ(meter->value(), 0);
    module->IncrementProgressForm(QString());
    EXPECT_EQ(caption->text(), QStringLiteral("Reading stock"));
    EXPECT_EQ(meter->value(), 25);
    // After a reset the next increment again counts as the first and shows 0, not 50.
    module->ResetProgressForm();
    module->IncrementProgressForm(QString());
    EXPECT_EQ(meter->value(), 0);
    // An unrelated empty report is enough for the two event calls, because they hide the module's
    // own progress form.
    TppReport report;
    module->Event_ReportEndPage(report);
    EXPECT_FALSE(form->isVisible());
    module->ShowDummyProgressForm(QStringLiteral("Sorting"));
    // With both minimum and maximum at 0 a QProgressBar shows a moving busy sign instead of a
    // percentage, which suits work of unknown length.
    EXPECT_EQ(meter->maximum(), 0);
    module->Event_ReportNoData(report);
    EXPECT_FALSE(form->isVisible());
}

// Uses a wider page than the module's own, so that positions left over from the standard layout
// would show up as wrong.
TEST(ReportBase, StandardItemsFitTheReportsPage)
{
    auto module = TdmRBReportBase::CreateModule<TTestReport>();
    TppReport landscape;
    landscape.PaperSize = {297, 210};
    // Margins of 10 on paper 297 wide leave 277, the width that the expected positions below are
    // worked out from.
    landscape.MarginLeft = 10;
    landscape.MarginRight = 10;
    TppDBText company;
    TppDBText title;
    // Set explicitly, so that finding it false afterwards is clearly the work of
    // SetupStandardItems.
    title.Visible = true;
    module->SetupStandardItems(landscape, &company, &title);
    module->AlignStandardItems(landscape);
    EXPECT_EQ(landscape.TitleBand(), module->TitleBand_Standard);
    EXPECT_EQ(landscape.FooterBand(), module->footerBand_Standard);
    // The bands are moved, not copied: once the landscape report has the title band, the module's
    // standard report no longer has one.
    EXPECT_EQ(module->rptStdHdrFtr.TitleBand(), nullptr);
    EXPECT_FALSE(title.Visible);
    EXPECT_EQ(title.Font.PointSize, 9);
    EXPECT_EQ(title.DataPipeline, &module->jplParams);
    EXPECT_EQ(company.DataField, QStringLiteral("paramCompanyName"));
    EXPECT_DOUBLE_EQ(module->Line1_Standard1->Width, 277);
    // Right-hand items are placed from the far edge of the printable width: the company name
    // starts at 235.429 and the page number 2 short of the edge.
    EXPECT_DOUBLE_EQ(module->txtCompanyName_Standard1->Left, 277 - 41.571);
    EXPECT_DOUBLE_EQ(module->sysVar_PageNum_Standard->Left, 275);
    EXPECT_DOUBLE_EQ(module->memoCriteria_Standard1->Left, 46);
    // (277 - 51) / 2 = 113 exactly; halves round away from zero.
    EXPECT_DOUBLE_EQ(module->lblMORVANE_Standard->Left, 113);
    // (277 - 52) / 2 is 112.5 and gives 113, and the 50 tried next makes 113.5 and gives 114.
    // Rounding halves to the nearest even number would turn the first into 112, so both widths are
    // needed.
    module->lblMORVANE_Standard->Width = 52;
    module->AlignStandardItems(landscape);
    EXPECT_DOUBLE_EQ(module->lblMORVANE_Standard->Left, 113);
    module->lblMORVANE_Standard->Width = 50;
    module->AlignStandardItems(landscape);
    EXPECT_DOUBLE_EQ(module->lblMORVANE_Standard->Left, 114);
}

TEST(ReportBase, RepeatedValueSuppressionCases)
{
    auto module = TdmRBReportBase::CreateModule<TTestReport>();
    module->Rows = {{QStringLiteral("Ewes"), 1}, {QStringLiteral("Ewes"), 2}};
    // Set by hand because no preview runs here and LoadData is never called.
    module->plRows.RecordCount = 2;
    TppReport& report = module->rptRows;
    TppBand& band = *report.DetailBand();
    // The static_cast relies on the constructor having added "txtName" as a TppDBText.
    auto* text = static_cast<TppDBText*>(band.FindComponent(QStringLiteral("txtName")));
    // Both records hold the same name, so standing on the second one gives a true repeat to judge.
    module->plRows.First();
    module->plRows.Next(); // on "Ewes" again, page 1 of the engine
    const struct
    {
        bool Same, Printed, Suppress, Reprint, Drawn, OverFlow;
        // Page on which the value was first printed. The -1 in the reprint case can't match the
        // current page, so the value counts as being on a later page and is shown again.
        int FirstPage;
        QString Prior;
        bool Expected;
    } cases[] = {
        {false, true, true, false, false, false, 0, "Ewes", false}, // prior value differs
        {true, true, true, false, false, false, 0, "Ewes", true},   // suppressed repeat
        {true, true, true, false, false, false, 0, "Rams", false},  // stored value differs
        {true, false, true, true, false, false, -1, "Ewes", false}, // reprinted on a new page
        {true, true, false, false, false, true, 0, "Ewes", true},   // overflow, not drawn
        {true, true, false, false, true, false, 0, "Ewes", false},  // drawn
    };
    // One text and one band serve all the cases, so each round sets every field that the table
    // varies; otherwise a value from the round before would leak in.
    for (const auto& c : cases) {
        text->PriorValueSame = c.Same;
        text->Printed = c.Printed;
        text->SuppressRepeatedValues = c.Suppress;
        text->ReprintOnSubsequentPage = c.Reprint;
        text->Drawn = c.Drawn;
        band.OverFlow = c.OverFlow;
        text->FirstPage = c.FirstPage;
        text->PriorValue = c.Prior;
        // The pointer difference prints the index of the failing row in the table.
        EXPECT_EQ(module->FieldIsSuppressedOnRepeatedValue(*text, band), c.Expected) << &c - cases;
    }
    // On the first record a text that has not printed is never suppressed.
    module->plRows.First();
    // The prior value is still the "Ewes" set by the last case and matches the first record too,
    // so the values are equal and still nothing may be suppressed.
    text->PriorValueSame = true;
    text->Printed = false;
    text->SuppressRepeatedValues = true;
    EXPECT_FALSE(module->FieldIsSuppressedOnRepeatedValue(*text, band));
}

// The engine on its own: bands, items and passes.

namespace {

// Encodes a small picture in one colour as PNG bytes, the form in which the picture item is
// filled.
QByteArray PngOf(const QColor& colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes into the byte array through a pointer, so the array is declared first and
    // outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file extension from which Qt could tell it.
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(ReportBase, EngineBandsItemsAndPasses)
{
    TppJITPipeline rows;
    const QStringList groups = {"A", "A", "A", "B", "B"};
    // The group is looked up by tens: records 0 to 29 give "A" and 30 to 44 give "B", so it
    // changes just once although the list has five entries.
    rows.RecordCount = 45;
    rows.Fields = {{"Group", "Group"}, {"Note", "Note"}};
    rows.OnGetFieldValue = [&](const QString& field) -> QVariant {
        const int i = rows.RecordIndex();
        if (field == QLatin1String("Group"))
            return groups[std::min(i / 10, 4)];
        // Record 2 alone has a note too long for the memo, which gives one stretched row between
        // short ones.
        return i == 2 ? QStringLiteral("a long note that has to wrap over more than one line of "
                                       "the narrow memo")
                      : QStringLiteral("short");
    };
    TppReport report;
    // Inside margins of 5 the page offers 90 by 90. Header and footer take 14 of the height, and
    // 45 rows of at least 5 need 225, so three pages or more must come out.
    report.PaperSize = {100, 100};
    report.MarginTop = report.MarginBottom = report.MarginLeft = report.MarginRight = 5;
    // The total in "Page 1 of n" is known only after the report has been laid out once, so the
    // second pass prints it.
    report.TwoPass = true;
    report.DataPipeline = &rows;
    auto header = report.AddBand(TppBandKind::Header, "header", 8);
    header->PrintOnLastPage = false;
    auto* caption = header->Add<TppLabel>("lblHeader");
    caption->Caption = "Header";
    auto* picture = header->Add<TppImage>("imgLogo");
    picture->Left = 80;
    picture->Width = picture->Height = 4;
    picture->Picture = PngOf(Qt::green);
    auto* rule = header->Add<TppLine>("lnHeader");
    rule->Top = 7;
    rule->Width = 90;

    auto detail = report.AddBand(TppBandKind::Detail, "detail", 5);
    // Lets the band grow with the stretched region; at a fixed height of 5 the wrapped note would
    // run into the next row.
    detail->DynamicHeight = true;
    auto* group = detail->Add<TppDBText>("txtGroup");
    group->DataPipeline = &rows;
    group->DataField = "Group";
    group->SuppressRepeatedValues = true;
    group->Width = 10;
    auto* region = detail->Add<TppRegion>("rgnNote");
    region->Left = 20;
    region->Width = 40;
    region->Height = 5;
    region->Stretch = true;
    auto* note = region->Add<TppDBMemo>("memNote");
    note->DataPipeline = &rows;
    note->DataField = "Note";
    note->Width = 40;
    note->Stretch = true;
    auto* after = region->Add<TppMemo>("memAfter");
    after->Lines = {"after"};
    after->Top = 5;
    after->Width = 40;
    after->Stretch = true;
    // Ties this memo to the growth of the note. Its Top of 5 fits a note of one line, and a longer
    // one would otherwise be printed over it.
    after->ShiftRelativeTo = note;

    auto footer = report.AddBand(TppBandKind::Footer, "footer", 6);
    auto* pageOf = footer->Add<TppSystemVariable>("sysPage");
    pageOf->VarType = TppVarType::vtPageNoDesc;
    pageOf->Width = 90;
    pageOf->Alignment = TTextAlign::Right;
    // The box shrinks to its text. As the text is aligned right, the left edge has to move while
    // the right edge stays at 5 + 90 = 95.
    pageOf->AutoSize = true;

    // Generate hands back the pages directly, with no preview form or modal runner involved.
    const auto store = report.Generate();
    const int pages = store->PageCount();
    ASSERT_GE(pages, 3);
    EXPECT_EQ(report.AbsolutePageCount(), pages);
    QStringList all;
    int groupLines = 0;
    for (int p = 0; p < pages; ++p) {
        const TReportPage page = store->Page(p);
        const QStringList lines = page.TextLines();
        // The header stays off the last page; the footer counts pages from the first pass.
        EXPECT_EQ(lines.first() == QLatin1String("Header"), p < pages - 1) << p;
        EXPECT_EQ(lines.last(), QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages));
        const auto images = std::count_if(page.Items.begin(), page.Items.end(), [](const auto& i) {
            return i.Kind == TPageItemKind::Image;
        });
        EXPECT_EQ(images, p < pages - 1 ? 1 : 0);
        // An auto-sized right-aligned text keeps its right edge.
        const TPageItem& last = page.Items.back();
        EXPECT_NEAR(last.Box.right(), 95, 0.01);
        // The item was laid out 90 wide, so a width below 30 shows that it did shrink.
        EXPECT_LT(last.Box.width(), 30);
        const QStringList details = lines.mid(p < pages - 1 ? 1 : 0).mid(0, lines.size() - 2);
        // A suppressed group prints again at the top of each page.
        EXPECT_TRUE(QRegularExpression("^[AB] ").match(details.value(0)).hasMatch())
            << details.value(0).toStdString();
        // At most one line per page top and one more for the change from "A" to "B" can carry a
        // group letter; if the change falls on a page top there is one fewer.
        groupLines += int(details.filter(QRegularExpression("^[AB] ")).size());
        all << details;
    }
    // Beyond the page tops, a group prints only where it changes.
    EXPECT_LE(groupLines, pages + 1);
    EXPECT_FALSE(all.filter(QRegularExpression("^B ")).isEmpty());
    EXPECT_EQ(all.value(0), QStringLiteral("A short"));
    EXPECT_EQ(all.value(1), QStringLiteral("after"));
    EXPECT_EQ(all.value(2), QStringLiteral("short"));
    // The long note wraps, and the memo after it moves down below all of it.
    EXPECT_TRUE(all.value(4).startsWith(QStringLiteral("a long note")));
    EXPECT_NE(all.value(5), QStringLiteral("after"));
    EXPECT_EQ(all.indexOf(QStringLiteral("after"), 5),
              all.indexOf(QRegularExpression("^short"), 5) - 1);
}

TEST(ReportBase, EngineNoDataBehaviours)
{
    TppJITPipeline none;
    none.RecordCount = 0;
    TppReport report;
    report.DataPipeline = &none;
    report.AddBand(TppBandKind::Title, "title", 10)->Add<TppLabel>("lbl")->Caption = "Title";
    report.AddBand(TppBandKind::Detail, "detail", 5)->Add<TppLabel>("row")->Caption = "row";
    int noData = 0;
    // Counts the calls: the event comes for both behaviours, whether or not a page is made.
    report.OnNoData = [&](TppReport&) { ++noData; };
    report.NoDataBehaviour = TppNoDataBehaviour::ndNone;
    // With ndNone an empty pipeline gives a store without pages, so Page(0) must not be asked for.
    EXPECT_EQ(report.Generate()->PageCount(), 0);
    report.NoDataBehaviour = TppNoDataBehaviour::ndBlankReport;
    const auto store = report.Generate();
    ASSERT_EQ(store->PageCount(), 1);
    EXPECT_EQ(store->Page(0).TextLines(), QStringList({"Title"}));
    // Checked before the last Generate, so the count covers just the two runs with an empty
    // pipeline.
    EXPECT_EQ(noData, 2);
    // Without a pipeline the detail prints once.
    report.DataPipeline = nullptr;
    // No pipeline isn't the same as an empty one: the detail band prints once here, but not at all
    // for a pipeline with zero records.
    EXPECT_EQ(report.Generate()->Page(0).TextLines(), QStringList({"Title", "row"}));
}
