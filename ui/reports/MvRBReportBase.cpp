/*
 * Builds a standard report of title, page header, empty detail and footer bands, and lends its
 * title and footer to the report being previewed. The report parameters are kept as texts and
 * reach the printed items through jplParams, whose callback reads them when asked. A preview
 * closes the report's earlier form, runs the loading steps in a fixed order, hooks up the form
 * events and prints; the create event then passes the page store and parameters to the form, and
 * docks it if a panel is set. AfterConstruction() has to run before progress is shown, since it
 * creates the progress form.
 */
#include "ui/reports/MvRBReportBase.h"

#include "core/base/MvString.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/MvMeter.h"
#include "ui/forms/MvMsgBox.h"

#include <QCoreApplication>

#include <cmath>

namespace {

const QColor Maroon(128, 0, 0);
const QColor Navy(0, 0, 128);

// Compares the formatted text, not a number, so just these three spellings count: "0.000" or
// "$0.00" is not zero here.
bool IsZeroText(const QString& Text)
{
    return Text == QLatin1String("0.0") || Text == QLatin1String("0.00") ||
           Text == QLatin1String("0");
}

} // namespace

TdmRBReportBase::TdmRBReportBase(QObject* AOwner)
    : QObject(AOwner)
{
    BuildStandardReport();
}

TdmRBReportBase::~TdmRBReportBase()
{
    // The derived module's reports, gone by now, closed their own preview forms.
    delete fFrmProgress.data();
}

// Call once, before loading: ShowProgressForm() and IncrementProgressForm() use the form created
// here without checking for it. GetReport() may give null; the standard report is then still set
// up and no template is touched.
void TdmRBReportBase::AfterConstruction()
{
    for (TppReport* report : {&rptStdHdrFtr, GetReport()})
        if (report)
            report->OutlineSettings = {false, false};
    SetTemplateFileName();
    fFrmProgress = new TfrmProgress();
    fPreviewFormStateKeyName.clear();
}

void TdmRBReportBase::BuildStandardReport()
{
    // One record starting at index 0: Eof() is false at first and true after a single Next(), so a
    // walk over the parameters sees them once.
    jplParams.RecordCount = 1;
    jplParams.InitialIndex = 0;
    for (const char* name : {"paramOrdering", "paramCriteria", "paramRegoName", "paramCompanyName",
                             "paramReportTitle", "paramReportModifier"})
        jplParams.Fields.push_back(
            {QLatin1String(name), QLatin1String(name), TppDataType::dtString, 10});
    // Parameters are read when an item asks for them, so values set long after construction still
    // print.
    jplParams.OnGetFieldValue = [this](const QString& name) {
        return jplParamsGetFieldValue(name);
    };

    rptStdHdrFtr.Name = QStringLiteral("rptStdHdrFtr");
    rptStdHdrFtr.PageDisplay = TppPageDisplay::pdContinuous;

    // Binds a text to a parameter. The callers that pass a width of 0 rely on AutoSize; the
    // company name has a real width because it is right-aligned against the margin.
    auto dbText = [this](TppRegion& region, const QString& name, const char* field, double left,
                         double top, double width, const TReportFont& font, TTextAlign align) {
        auto* text = PlaceComponent<TppDBText>(region, name, left, top, width, 6);
        text->DataPipeline = &jplParams;
        text->DataField = QLatin1String(field);
        text->Font = font;
        text->Alignment = align;
        text->AutoSize = true;
        return text;
    };
    // Left 5 and width 185 centre the memo in the 195 mm region: (195 - 185) / 2 = 5.
    auto dbMemo = [this](TppRegion& region, const QString& name, const char* field, double top) {
        auto* memo = PlaceComponent<TppDBMemo>(region, name, 5, top, 185, 5);
        memo->DataPipeline = &jplParams;
        memo->DataField = QLatin1String(field);
        memo->Font = BodyFont(10);
        memo->Alignment = TTextAlign::Centre;
        memo->Stretch = true;
        memo->BottomOffset = 5;
        return memo;
    };
    // The title block; the page header repeats it without the modifier.
    auto titleBlock = [&](TppBand& band, const QString& suffix, bool withModifier) {
        // 195 mm is the printable width of the default page, 210 - 7.5 - 7.5. The region stretches
        // with its memos, and the band has to be dynamic as well to make room for it.
        auto* region = band.Add<TppRegion>(QStringLiteral("rgnHeader") + suffix);
        region->Width = 195;
        region->Height = band.Height;
        region->Stretch = true;
        auto* title = dbText(*region, QStringLiteral("txtReportTitle") + suffix, "paramReportTitle",
                             0, 1.5, 0, BodyFont(13, true), TTextAlign::Left);
        // Only the title band's items are kept in members. AlignStandardItems() works through
        // those members, so the copies in the page header stay where they are placed here.
        if (withModifier) {
            txtReportTitle_Standard1 = title;
            txtReportTitleModifier_Standard1 = dbText(
                *region, QStringLiteral("txtReportTitleModifier") + suffix, "paramReportModifier",
                0, 1.852, 0, BodyFont(12, false, true), TTextAlign::Left);
            // The modifier follows the title: two millimetres for each character of it.
            title->OnGetText = [this](TppCustomText&, QString& Text) {
                // Goes by the number of characters, not the printed width: a title of 20
                // characters puts the modifier at 40 mm. The offset follows the title text of the
                // moment, so a changed title needs no new layout.
                txtReportTitleModifier_Standard1->Left = 2.0 * Text.size();
            };
        }
        auto* line =
            PlaceComponent<TppLine>(*region, QStringLiteral("Line1") + suffix, 0, 7.8, 195, 1);
        auto* rego = dbText(*region, QStringLiteral("txtRegoName") + suffix, "paramRegoName", 0,
                            8.731, 0, BodyFont(12), TTextAlign::Left);
        auto* company =
            dbText(*region, QStringLiteral("txtCompanyName") + suffix, "paramCompanyName", 153.429,
                   8.8, 41.571, BodyFont(12), TTextAlign::Right);
        auto* criteria =
            dbMemo(*region, QStringLiteral("memoCriteria") + suffix, "paramCriteria", 15);
        auto* ordering =
            dbMemo(*region, QStringLiteral("memoOrdering") + suffix, "paramOrdering", 22.5);
        // As laid out, the criteria end at 15 + 5 = 20 mm and the ordering starts at 22.5. Without
        // this link, long criteria would grow over the ordering text.
        ordering->ShiftRelativeTo = criteria;
        if (withModifier) {
            Line1_Standard1 = line;
            txtRegoName_Standard1 = rego;
            txtCompanyName_Standard1 = company;
            memoCriteria_Standard1 = criteria;
            memoOrdering_Standard1 = ordering;
        }
        // The handlers set up in this function hold a pointer to this module, so the module must
        // outlive any report that still prints its bands.
        band.BeforeGenerate = [this](TppBand& Sender) { TitleBand_StandardBeforeGenerate(Sender); };
    };

    TitleBand_Standard =
        rptStdHdrFtr.AddBand(TppBandKind::Title, QStringLiteral("TitleBand_Standard"), 30);
    TitleBand_Standard->DynamicHeight = true;
    titleBlock(*TitleBand_Standard, QStringLiteral("_Standard1"), true);

    headerBand_Standard =
        rptStdHdrFtr.AddBand(TppBandKind::Header, QStringLiteral("headerBand_Standard"), 30);
    headerBand_Standard->DynamicHeight = true;
    headerBand_Standard->PrintOnLastPage = false;
    titleBlock(*headerBand_Standard, QStringLiteral("_Standard"), false);

    // Has no height and no items: the standard report exists for its title, header and footer, not
    // for rows.
    detailBand_Standard =
        rptStdHdrFtr.AddBand(TppBandKind::Detail, QStringLiteral("detailBand_Standard"), 0);

    footerBand_Standard =
        rptStdHdrFtr.AddBand(TppBandKind::Footer, QStringLiteral("footerBand_Standard"), 12);
    auto* footer = footerBand_Standard->Add<TppRegion>(QStringLiteral("rgnFooter_Standard"));
    footer->Width = 195;
    footer->Height = 12;
    sysVarDateTime_Standard = PlaceComponent<TppSystemVariable>(
        *footer, QStringLiteral("sysVarDateTime_Standard"), 0, 7, 30.226, 4.5);
    sysVarDateTime_Standard->VarType = TppVarType::vtDateTime;
    sysVarDateTime_Standard->DisplayFormat = QStringLiteral("dd/mm/yy 'at' h:mm am/pm");
    sysVarDateTime_Standard->Font = BodyFont(9);
    sysVarDateTime_Standard->Alignment = TTextAlign::Centre;
    lblMORVANE_Standard =
        PlaceComponent<TppLabel>(*footer, QStringLiteral("lblMORVANE_Standard"), 72, 7, 51, 4.5);
    lblMORVANE_Standard->Caption = QStringLiteral("Produced by Quorvel Cropping");
    lblMORVANE_Standard->Font = BodyFont(9, false, true);
    lblMORVANE_Standard->Font.Colour = QColor(192, 192, 192);
    lblMORVANE_Standard->Alignment = TTextAlign::Centre;
    lblMORVANE_Standard->OnGetText = [this](TppCustomText&, QString& Text) {
        Text = GetProducedByText(Text);
    };
    // Left 193 plus width 2 ends at the right margin, 195 mm. The company name does the same with
    // 153.429 + 41.571. AlignStandardItems() keeps this edge for other page widths.
    sysVar_PageNum_Standard = PlaceComponent<TppSystemVariable>(
        *footer, QStringLiteral("sysVar_PageNum_Standard"), 193, 7, 2, 4.5);
    sysVar_PageNum_Standard->VarType = TppVarType::vtPageNo;
    sysVar_PageNum_Standard->Font = BodyFont(9);
    sysVar_PageNum_Standard->Alignment = TTextAlign::Right;
}

// Parameters ----------------------------------------------------------------------------------

void TdmRBReportBase::SetReportName(const QString& aValue)
{
    // The first non-empty name also becomes the title, unless one is set already. Later names
    // leave the title alone: "A" followed by "B" gives the name "B" under the title "A".
    fReportName = aValue;
    if (fRptParam_ReportTitle.isEmpty())
        fRptParam_ReportTitle = aValue;
}

void TdmRBReportBase::SetParameter(TReportParameter param, const QString& aText)
{
    switch (param) {
    case crpOrdering:
        fRptParam_Ordering = aText;
        break;
    case crpCriteria:
        fRptParam_Criteria = aText;
        break;
    }
}

QVariant TdmRBReportBase::jplParamsGetFieldValue(const QString& aFieldName) const
{
    // The case numbers below are positions in this list, so both must change together, along with
    // the field names in BuildStandardReport(). The match is case-sensitive; an unknown name gives
    // -1 and ends in the default, an invalid QVariant.
    static const QStringList names = {
        QStringLiteral("paramOrdering"),    QStringLiteral("paramCriteria"),
        QStringLiteral("paramRegoName"),    QStringLiteral("paramCompanyName"),
        QStringLiteral("paramReportTitle"), QStringLiteral("paramReportModifier")};
    switch (names.indexOf(aFieldName)) {
    case 0:
        return fRptParam_Ordering;
    case 1:
        return fRptParam_Criteria;
    case 2:
        return fRptParam_RegoName;
    case 3:
        return fRptParam_CompanyName;
    case 4:
        return fRptParam_ReportTitle;
    case 5:
        return fRptParam_TitleModifier;
    default:
        return {};
    }
}

QString TdmRBReportBase::GetProgressFormCaption() const
{
    return QStringLiteral("Report Progress");
}

QString TdmRBReportBase::GetProducedByText(const QString& aText)
{
    return aText;
}

// Previewing ----------------------------------------------------------------------------------

void TdmRBReportBase::Preview()
{
    DoPreview(GetReport(), false);
}

void TdmRBReportBase::Preview(TppReport* aReport)
{
    DoPreview(aReport, false);
}

void TdmRBReportBase::PreviewInPanel()
{
    DoPreview(GetReport(), true);
}

// A missing panel is reported before anything is touched, so an open preview and the loaded data
// stay as they were.
void TdmRBReportBase::DoPreview(TppReport* aReport, bool aInPanel)
{
    if (aInPanel && !fPreviewPanel) {
        ErrorMsg(QStringLiteral("Preview panel was not set"));
        return;
    }
    // Closing fires the close event of the earlier preview, whose handler empties the panel. This
    // has to come before the new handlers are installed and the data is loaded again.
    aReport->ClosePreviewForm();
    QCoreApplication::processEvents();
    BeginBusy();
    try {
        aReport->PageDisplay = TppPageDisplay::pdContinuous;
        // The order is part of the contract with the report modules: set up the report, prepare,
        // load, then finish off the loaded data.
        InitReport();
        BeforeLoadData();
        LoadData();
        AfterLoadData();
    } catch (...) {
        // A failed load must not leave the busy state or the progress form behind. The exception
        // goes on to the caller, so nothing is printed from half-loaded data.
        EndBusy();
        HideProgressForm();
        throw;
    }
    EndBusy();
    // The handlers have to be in place before Print(), which creates the form. They replace any
    // that the report had for these three events.
    aReport->OnPreviewFormCreate = [this](TppReport& Sender) { DoPreviewFormCreate(Sender); };
    aReport->OnPreviewFormClose = [this](TppReport& Sender) { DoPreviewFormClose(Sender); };
    aReport->OnAssignPreviewFormSettings = [this](TppReport& Sender) {
        DoAssignPreviewFormSettings(Sender);
    };
    // In a panel the form is left open and Print() returns with it showing; otherwise the preview
    // is modal and Print() returns once it is closed.
    aReport->ModalPreview = !aInPanel;
    aReport->Print();
}

void TdmRBReportBase::DoPreviewFormCreate(TppReport& Sender)
{
    TMvRBPreviewForm* form = Sender.PreviewForm();
    TReportParameters parameters;
    for (const TppJITPipeline::TField& field : jplParams.Fields)
        parameters.insert(field.FieldName, jplParamsGetFieldValue(field.FieldName).toString());
    form->SetReport(Sender.PageStore(), ReportName(), parameters);
    // Comes before SetupPreviewForm(), which takes the email option away again. In the reverse
    // order the module's options would bring it back.
    form->SetSystemOptions(fSystemOptions);
    SetupPreviewForm(Sender);
    if (fPreviewPanel) {
        // Lets go of the form docked before, so that the panel never holds two.
        fPreviewPanel->SetForm(nullptr);
        fPreviewPanel->SetForm(Sender.PreviewForm());
    }
}

void TdmRBReportBase::DoPreviewFormClose(TppReport&)
{
    if (fPreviewPanel)
        fPreviewPanel->SetForm(nullptr);
}

void TdmRBReportBase::SetupPreviewForm(TppReport& aReport)
{
    TMvRBPreviewForm* form = aReport.PreviewForm();
    // Clears one flag and keeps the others as they were set on the form.
    form->SetSystemOptions(form->SystemOptions() & ~TMvRBSystemOptions(rbsoShowEmail));
}

void TdmRBReportBase::DoAssignPreviewFormSettings(TppReport& aReport)
{
    // A report without rows still gives a page with its title and footer, so the preview has
    // something to show. The second pass is what makes a page total available to the items.
    aReport.NoDataBehaviour = TppNoDataBehaviour::ndBlankReport;
    aReport.TwoPass = true;
    aReport.DeviceType = QStringLiteral("Screen");
    aReport.AllowPrintToArchive = false;
    aReport.AllowPrintToFile = false;
    aReport.TextSearchSettings.ShowToolbarEntry = false;
}

// Templates -----------------------------------------------------------------------------------

void TdmRBReportBase::SetTemplateFileName()
{
    TppReport* report = GetReport();
    if (!report)
        return;
    // A file template without a name means that the report has no template, and it is left so. A
    // database template goes on even with an empty file name, and is switched to the file.
    TppTemplate& layout = report->Template;
    if (layout.SaveTo == TppTemplateStorage::stFile && layout.FileName.isEmpty())
        return;
    layout.FileName = GetTemplateFileName(false);
    layout.SaveTo = TppTemplateStorage::stFile;
}

void TdmRBReportBase::SetTemplateDatabaseName()
{
    if (TppReport* report = GetReport()) {
        report->Template.DatabaseName = ReportName();
        report->Template.SaveTo = TppTemplateStorage::stDatabase;
    }
}

void TdmRBReportBase::LoadDefaultReport()
{
    // Layouts are built in code: there is nothing to load, only the template to point back to
    // its file.
    SetTemplateDatabaseName();
    // The detour through the database setting matters: SetTemplateFileName() returns early for a
    // file template with an empty name, but not for a database one, so the file name is worked out
    // again in each case.
    SetTemplateFileName();
}

// Standard items ------------------------------------------------------------------------------

void TdmRBReportBase::AttachStandardBands(TppReport& aReport)
{
    AttachStandardTitle(aReport);
    AttachStandardFooter(aReport);
}

void TdmRBReportBase::AttachStandardTitle(TppReport& aReport)
{
    // The band is moved, not copied: a report that had it before loses it. Attach it again before
    // going back to that report.
    aReport.SetBand(TitleBand_Standard);
    memoOrdering_Standard1->ShiftRelativeTo = memoCriteria_Standard1;
}

void TdmRBReportBase::AttachStandardFooter(TppReport& aReport)
{
    aReport.SetBand(footerBand_Standard);
}

void TdmRBReportBase::SetupStandardItems(TppReport& aReport, TppDBText* aCompanyNameLabel,
                                         TppDBText* aReportTitleLabel)
{
    // Either label may be null. Those given are bound to the parameters but hidden, as the
    // standard title band already prints both texts; a report that wants one has only to make it
    // visible.
    fReport = &aReport;
    AttachStandardBands(aReport);
    fCompanyNameLabel = aCompanyNameLabel;
    fReportTitleLabel = aReportTitleLabel;
    const std::pair<TppDBText*, const char*> items[] = {{aCompanyNameLabel, "paramCompanyName"},
                                                        {aReportTitleLabel, "paramReportTitle"}};
    for (const auto& [item, field] : items) {
        if (!item)
            continue;
        item->Visible = false;
        item->Font.PointSize = 9;
        item->DataPipeline = &jplParams;
        item->DataField = QLatin1String(field);
    }
}

// Call after the paper size and margins are set, as the positions come from the printable width.
// On paper 297 mm wide with margins of 7.5, W is 282: the page number moves to 282 - 2 = 280 and
// the memos to 48.5, rounded to 49. At the default 195 the results are the positions built in
// BuildStandardReport().
void TdmRBReportBase::AlignStandardItems(TppReport& aReport)
{
    const double W = aReport.PrintableWidth();
    Line1_Standard1->Width = W;
    for (TppComponent* item : {static_cast<TppComponent*>(txtCompanyName_Standard1),
                               static_cast<TppComponent*>(sysVar_PageNum_Standard)})
        item->Left = W - item->Width;
    for (TppComponent* item : {static_cast<TppComponent*>(memoCriteria_Standard1),
                               static_cast<TppComponent*>(memoOrdering_Standard1),
                               static_cast<TppComponent*>(lblMORVANE_Standard)})
        item->Left = std::round((W - item->Width) / 2);
}

void TdmRBReportBase::TitleBand_StandardBeforeGenerate(TppBand& Sender)
{
    // The items are told apart by name alone and the casts are unchecked, so an item named with
    // one of these prefixes must be of the matching type. The underscore counts: "txtReportTitle_"
    // leaves out the title modifier, which keeps its own colour.
    for (TppComponent* item : Sender.AllComponents()) {
        const QString& name = item->Name;
        if (name.startsWith(QLatin1String("Line1_")))
            static_cast<TppLine*>(item)->Colour = Maroon;
        else if (name.startsWith(QLatin1String("txtReportTitle_")))
            static_cast<TppCustomText*>(item)->Font.Colour = Maroon;
        else if (name.startsWith(QLatin1String("txtRegoName_")) ||
                 name.startsWith(QLatin1String("txtCompanyName_")) ||
                 name.startsWith(QLatin1String("memoCriteria_")))
            static_cast<TppCustomText*>(item)->Font.Colour = Navy;
    }
}

// Criteria and repeated values ----------------------------------------------------------------

QString TdmRBReportBase::ConstructReportParam(const QStringList& aSelectedList,
                                              const QStringList& aNotSelectedList,
                                              bool aHasInactive)
{
    // Tested first, so two empty lists also read as all.
    if (aNotSelectedList.isEmpty())
        return aHasInactive ? QStringLiteral("All") : QStringLiteral("All Active");
    // Names the exceptions only when that is shorter: 8 selected and 2 not gives "All except" and
    // the two names, while 7 selected and 2 not, or 8 and 8, lists the selected ones.
    if (aSelectedList.size() > 7 && aNotSelectedList.size() < aSelectedList.size())
        return QStringLiteral("All except ") + aNotSelectedList.join(QStringLiteral(", "));
    return aSelectedList.join(QStringLiteral(", "));
}

bool TdmRBReportBase::FieldIsSuppressedOnRepeatedValue(const TppDBText& DBText,
                                                       const TppBand& DetailBand) const
{
    const TppPipeline* pipeline = DBText.DataPipeline;
    // A value that differs from the prior one prints. So does the first record, as long as the
    // item is not yet on the page, because there is nothing before it to repeat.
    if (!DBText.PriorValueSame || ((!pipeline || pipeline->Bof()) && !DBText.Printed))
        return false;
    bool suppressed;
    if (DBText.SuppressRepeatedValues) {
        const int page = DetailBand.Report ? DetailBand.Report->AbsolutePageNo() : 0;
        // For a run of equal values that began on page 2, the first record on page 3 prints the
        // value again if reprinting is on. Printed is then set, and the rest of the run on that
        // page is suppressed.
        suppressed =
            !(DBText.ReprintOnSubsequentPage && DBText.FirstPage < page && !DBText.Printed);
    } else if (DetailBand.OverFlow && !DBText.ReprintOnOverFlow && !DBText.Drawn) {
        suppressed = true;
    } else {
        suppressed = !DBText.Drawn;
    }
    if (!suppressed || !pipeline)
        return false;
    // The flag alone does not decide: the field's present text must match the prior one too. Texts
    // are compared as shown, so different values that format alike count as repeated.
    return DBText.PriorValue == DBText.DataPipeline->GetFieldText(DBText.DataField);
}

// Progress ------------------------------------------------------------------------------------

void TdmRBReportBase::InitProgressForm(int aNumSteps)
{
    fProgressStepsCount = aNumSteps;
    fProgressCurrentStep = 0;
}

void TdmRBReportBase::ResetProgressForm()
{
    // Starts the count again but keeps the number of steps from InitProgressForm(), for a further
    // round of the same length.
    fProgressCurrentStep = 0;
}

void TdmRBReportBase::ShowProgressForm(const QString& aMessage)
{
    fFrmProgress->Execute(ProgressFormCaption());
    fFrmProgress->SetCaption(aMessage);
}

void TdmRBReportBase::ShowDummyProgressForm(const QString& aMessage)
{
    ShowProgressForm(aMessage);
    fFrmProgress->ShowDummyProgress();
}

void TdmRBReportBase::IncrementProgressForm(const QString& aMessage)
{
    if (!aMessage.isEmpty())
        fFrmProgress->SetCaption(aMessage);
    // The step is passed on before it is counted: after InitProgressForm(4), four calls pass 0, 1,
    // 2 and 3. An empty message leaves the caption as it was.
    fFrmProgress->ShowProgress(fProgressCurrentStep, fProgressStepsCount);
    ++fProgressCurrentStep;
}

void TdmRBReportBase::HideProgressForm()
{
    // The form may not exist yet or may be gone already, and the failure path of DoPreview() must
    // not fail here in turn.
    if (fFrmProgress)
        fFrmProgress->HideProgress();
}

void TdmRBReportBase::Event_ReportEndPage(TppReport&)
{
    // DoPreview() hides the progress form only when loading fails. After a good load it is this
    // handler, or the one for no data, that takes it away; hooked to a report's page end, it runs
    // again for later pages.
    HideProgressForm();
}

void TdmRBReportBase::Event_ReportNoData(TppReport&)
{
    HideProgressForm();
}

// Text handlers -------------------------------------------------------------------------------

void TdmRBReportBase::ppSetTextDots(TppCustomText&, QString& Text)
{
    if (IsBlank(Text))
        Text = QStringLiteral("...");
}

void TdmRBReportBase::ppSetTextDotsForZero(TppCustomText&, QString& Text)
{
    if (IsBlank(Text) || IsZeroText(Text))
        Text = QStringLiteral("...");
}

void TdmRBReportBase::ppSetTextDotsForNonEmptyZero(TppCustomText&, QString& Text)
{
    // Unlike ppSetTextDotsForZero(), leaves a blank text blank, so that a missing value can be
    // told from a zero.
    if (IsZeroText(Text))
        Text = QStringLiteral("...");
}

void TdmRBReportBase::Currency_GetText(TppCustomText& Sender, QString& Text)
{
    // Sums and variables are judged by value, so their display format does not matter. The
    // tolerance catches rounding residue: 0.1 + 0.2 - 0.3 leaves about 5.6e-17, which prints as
    // dots.
    if (auto* calc = dynamic_cast<TppDBCalc*>(&Sender)) {
        if (std::abs(calc->Value) < 1e-16)
            Text = QStringLiteral("...");
    } else if (auto* variable = dynamic_cast<TppVariable*>(&Sender)) {
        if (std::abs(variable->Value.toDouble()) < 1e-16)
            Text = QStringLiteral("...");
    } else if (dynamic_cast<TppDBText*>(&Sender)) {
        // A database text holds no number of its own, so its formatted text is compared. Items of
        // other types keep their text.
        if (Text == QLatin1String("0") || Text == QLatin1String("$0.00"))
            Text = QStringLiteral("...");
    }
}
