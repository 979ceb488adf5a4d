/*
 * Declares the abstract module on which band reports are built: it keeps the header texts, the
 * standard report with its bands and the progress state, and leaves the report itself, its
 * template name and the loading hooks to the derived class. Creation takes two steps, construction
 * and then AfterConstruction, and CreateModule joins them. The inline setters just store a value
 * and refresh nothing that is already on show. The methods that attach or align standard items
 * take the target report as an argument, so they are not tied to the module's own standard report.
 */
#pragma once

// The base of every band report module: six header parameters fed through a callback pipeline
// to a standard title band and page footer that any report of the module can take on, a
// progress dialog for long preparation, a fixed order of preparation hooks, and the preview,
// modal or hosted in a panel of another form.

#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/MvMeter.h"
#include "ui/reports/MvRBEngine.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

// Tells SetParameter which text it receives. Ordering and criteria have no setter of their own,
// unlike the other four header texts.
enum TReportParameter { crpOrdering = 0, crpCriteria = 1 };

// Lets code that prepares data report its progress without depending on a report module. The
// virtual destructor makes deletion through this interface well defined.
class IRbReportProgress
{
public:
    virtual ~IRbReportProgress() = default;
    virtual void InitProgressForm(int aNumSteps) = 0;
    virtual void ResetProgressForm() = 0;
    virtual void ShowProgressForm(const QString& aMessage) = 0;
    virtual void IncrementProgressForm(const QString& aMessage) = 0;
    virtual void HideProgressForm() = 0;
};

// QObject has to stay the first base, because Qt's meta-object compiler requires that of a class
// with several bases.
class TdmRBReportBase : public QObject, public IRbReportProgress
{
    Q_OBJECT
public:
    // Modules are made through CreateModule, which finishes the creation once the derived
    // module stands, so that the module's own overrides take part in it.
    template <class T, class... A> static std::unique_ptr<T> CreateModule(A&&... args)
    {
        auto module = std::make_unique<T>(std::forward<A>(args)...);
        // A virtual call made inside the base constructor would not reach the derived overrides,
        // so the call waits until make_unique has returned. The cast to the base keeps the
        // protected method accessible even where the derived class hides its override; the call
        // still dispatches to that override.
        static_cast<TdmRBReportBase*>(module.get())->AfterConstruction();
        return module;
    }
    ~TdmRBReportBase() override;

    // Goes through the virtual getter, so a derived module can compute its name. The result may
    // then differ from the stored fReportName.
    QString ReportName() const { return GetReportName(); }
    void SetReportName(const QString& aValue);
    QString RptParam_RegoName() const { return fRptParam_RegoName; }
    void SetRptParam_RegoName(const QString& aValue) { fRptParam_RegoName = aValue; }
    QString RptParam_CompanyName() const { return fRptParam_CompanyName; }
    void SetRptParam_CompanyName(const QString& aValue) { fRptParam_CompanyName = aValue; }
    QString RptParam_TitleModifier() const { return fRptParam_TitleModifier; }
    void SetRptParam_TitleModifier(const QString& aValue) { fRptParam_TitleModifier = aValue; }
    QString RptParam_ReportTitle() const { return fRptParam_ReportTitle; }
    void SetRptParam_ReportTitle(const QString& aValue) { fRptParam_ReportTitle = aValue; }
    QString RptParam_Ordering() const { return fRptParam_Ordering; }
    QString RptParam_Criteria() const { return fRptParam_Criteria; }
    void SetParameter(TReportParameter param, const QString& aText);
    TcsFormPanel* PreviewPanel() const { return fPreviewPanel; }
    // The panel is held through a QPointer: the module does not own it, and PreviewPanel() returns
    // null once the panel has been destroyed.
    void SetPreviewPanel(TcsFormPanel* aValue) { fPreviewPanel = aValue; }
    QString PreviewFormStateKeyName() const { return fPreviewFormStateKeyName; }
    void SetPreviewFormStateKeyName(const QString& aValue) { fPreviewFormStateKeyName = aValue; }
    QString ProgressFormCaption() const { return GetProgressFormCaption(); }
    // The preview options handed to the preview form; none until a derived report sets them.
    TMvRBSystemOptions SystemOptions() const { return fSystemOptions; }
    void SetSystemOptions(TMvRBSystemOptions aValue) { fSystemOptions = aValue; }

    static QString BodyFontName() { return QStringLiteral("Calibri"); }
    // The size comes from the caller and does not fall back to BodyFontSize(). BodyFont(12, true)
    // gives Calibri 12, bold and not italic; fields not set here keep the defaults of TReportFont.
    static TReportFont BodyFont(double aSize, bool aBold = false, bool aItalic = false)
    {
        TReportFont font;
        font.Family = BodyFontName();
        font.PointSize = aSize;
        font.Bold = aBold;
        font.Italic = aItalic;
        return font;
    }
    static QString HeadingFontName() { return QStringLiteral("Calibri"); }
    static int BodyFontSize() { return 10; }
    static int HeadingFontSize() { return 10; }

    void Preview();
    void Preview(TppReport* aReport);
    virtual void PreviewInPanel();
    virtual void LoadDefaultReport();
    virtual TppReport* GetReport() = 0;

    static QString ConstructReportParam(const QStringList& aSelectedList,
                                        const QStringList& aNotSelectedList, bool aHasInactive);
    bool FieldIsSuppressedOnRepeatedValue(const TppDBText& DBText, const TppBand& DetailBand) const;
    void AttachStandardBands(TppReport& aReport);
    void AttachStandardTitle(TppReport& aReport);
    void AttachStandardFooter(TppReport& aReport);
    void AlignStandardItems(TppReport& aReport);

    // IRbReportProgress
    void InitProgressForm(int aNumSteps) override;
    void ResetProgressForm() override;
    // The default message belongs to this declaration, since C++ picks default arguments by the
    // static type. A call through IRbReportProgress has to pass a message itself.
    void
    ShowProgressForm(const QString& aMessage = QStringLiteral("Generating Report...")) override;
    void ShowDummyProgressForm(const QString& aMessage = QStringLiteral("Generating Report..."));
    void IncrementProgressForm(const QString& aMessage) override;
    void HideProgressForm() override;
    // Null while no form exists and again after the form has been destroyed, so check the result
    // before using it.
    TfrmProgress* ProgressForm() const { return fFrmProgress; }

    // Handlers that derived modules give their own reports.
    void Event_ReportEndPage(TppReport& Sender);
    void Event_ReportNoData(TppReport& Sender);
    // This handler and the three after it are static, so a report can use them without holding on
    // to a module. Text comes in by reference, which lets a handler replace what is printed.
    static void ppSetTextDots(TppCustomText& Sender, QString& Text);
    static void ppSetTextDotsForZero(TppCustomText& Sender, QString& Text);
    static void ppSetTextDotsForNonEmptyZero(TppCustomText& Sender, QString& Text);
    static void Currency_GetText(TppCustomText& Sender, QString& Text);

    // The module's standard report, its parameter pipeline and the items of its bands.
    TppReport rptStdHdrFtr;
    TppJITPipeline jplParams{QStringLiteral("jplParams")};
    // Shared ownership lets a report that takes on one of these bands keep it alive together with
    // the module. The item pointers below are plain: they start null and do not notice when their
    // item is destroyed.
    std::shared_ptr<TppBand> TitleBand_Standard;
    std::shared_ptr<TppBand> headerBand_Standard;
    std::shared_ptr<TppBand> detailBand_Standard;
    std::shared_ptr<TppBand> footerBand_Standard;
    TppDBText* txtReportTitle_Standard1 = nullptr;
    TppDBText* txtReportTitleModifier_Standard1 = nullptr;
    TppLine* Line1_Standard1 = nullptr;
    TppDBText* txtRegoName_Standard1 = nullptr;
    TppDBText* txtCompanyName_Standard1 = nullptr;
    TppDBMemo* memoCriteria_Standard1 = nullptr;
    TppDBMemo* memoOrdering_Standard1 = nullptr;
    TppSystemVariable* sysVarDateTime_Standard = nullptr;
    TppLabel* lblMORVANE_Standard = nullptr;
    TppSystemVariable* sysVar_PageNum_Standard = nullptr;

protected:
    explicit TdmRBReportBase(QObject* AOwner = nullptr);
    // The rest of the creation, run once the module stands.
    virtual void AfterConstruction();

    virtual QString GetTemplateFileName(bool aFromDataFolder) = 0;
    virtual void SetupPreviewForm(TppReport& aReport);
    virtual QString GetProducedByText(const QString& aText);
    virtual void DoPreviewFormCreate(TppReport& Sender);
    // Pure, like the three loading hooks after it: a derived module has to define all four, with
    // an empty body where a stage has nothing to do.
    virtual void InitReport() = 0;
    virtual void BeforeLoadData() = 0;
    virtual void LoadData() = 0;
    virtual void AfterLoadData() = 0;
    virtual void DoPreview(TppReport* aReport, bool aInPanel);
    virtual void SetupStandardItems(TppReport& aReport, TppDBText* aCompanyNameLabel,
                                    TppDBText* aReportTitleLabel);
    virtual QString GetProgressFormCaption() const;
    virtual QString GetReportName() const { return fReportName; }

    void DoPreviewFormClose(TppReport& Sender);
    void DoAssignPreviewFormSettings(TppReport& aReport);
    void SetTemplateFileName();
    void SetTemplateDatabaseName();
    QVariant jplParamsGetFieldValue(const QString& aFieldName) const;
    void TitleBand_StandardBeforeGenerate(TppBand& Sender);

    // These three are plain pointers that start null. Unlike the QPointer members they are not
    // cleared when their target goes, so whoever destroys a target has to reset them.
    TppReport* fReport = nullptr;
    TppDBText* fCompanyNameLabel = nullptr;
    TppDBText* fReportTitleLabel = nullptr;

private:
    void BuildStandardReport();

    QString fReportName;
    QString fRptParam_RegoName;
    QString fRptParam_CompanyName;
    QPointer<TcsFormPanel> fPreviewPanel;
    QString fRptParam_TitleModifier;
    QString fPreviewFormStateKeyName;
    QString fRptParam_Ordering;
    QString fRptParam_Criteria;
    QString fRptParam_ReportTitle;
    QPointer<TfrmProgress> fFrmProgress;
    int fProgressStepsCount = 0;
    int fProgressCurrentStep = 0;
    TMvRBSystemOptions fSystemOptions;
};
