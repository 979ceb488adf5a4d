#pragma once

// The band engine: a report of bands (title, page header, detail, page footer) whose items are
// placed in millimetres, walked over a data pipeline and written page by page into a page store.
// Two passes when asked: the first only counts the pages, so that "Page 3 of 9" is right in the
// second, which writes. Layouts are built in code; nothing is loaded from stored templates.

#include "core/options/MvLocaleTypesX.h"
#include "ui/reports/Qv.UI.Reports.PreviewRB.h"
#include "ui/reports/QvPageStore.h"

#include <QDateTime>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TMvDataSource;
class TppBand;
class TppReport;

enum class TppDataType { dtString, dtInteger, dtDouble, dtCurrency, dtDate, dtDateTime, dtBoolean };

// Pipelines -----------------------------------------------------------------------------------

// Rows that a report walks; the detail band prints once for each.
class TppPipeline
{
public:
    explicit TppPipeline(QString userName = QString())
        : UserName(std::move(userName))
    {}
    virtual ~TppPipeline() = default;
    TppPipeline(const TppPipeline&) = delete;
    TppPipeline& operator=(const TppPipeline&) = delete;

    QString UserName;

    void First();
    void Next();
    virtual bool Eof() = 0;
    // 0 on the first record.
    int RecordNo() const { return FRecordNo; }
    bool Bof() const { return FRecordNo == 0; }

    virtual QVariant GetFieldValue(const QString& fieldName) = 0;
    // The value as the pipeline's field shows it, for items without a display format.
    virtual QString GetFieldText(const QString& fieldName);
    // False for a field the pipeline does not know.
    virtual bool FieldDataType(const QString& fieldName, TppDataType& type) = 0;
    // Database pipelines carry the field types that the report formats go by.
    virtual bool IsDatabasePipeline() const { return false; }

protected:
    virtual void DoFirst() = 0;
    virtual void DoNext() = 0;

private:
    int FRecordNo = 0;
};

// A pipeline whose values come from a callback, record by record ("just in time").
class TppJITPipeline : public TppPipeline
{
public:
    using TppPipeline::TppPipeline;

    struct TField
    {
        QString FieldName;
        QString FieldAlias;
        TppDataType DataType = TppDataType::dtString;
        int FieldLength = 10;
    };
    std::vector<TField> Fields;
    int RecordCount = 1;
    int InitialIndex = 0;
    int RecordIndex() const { return FIndex; }

    std::function<QVariant(const QString& fieldName)> OnGetFieldValue;

    bool Eof() override { return FIndex >= RecordCount; }
    QVariant GetFieldValue(const QString& fieldName) override;
    bool FieldDataType(const QString& fieldName, TppDataType& type) override;

protected:
    void DoFirst() override { FIndex = InitialIndex; }
    void DoNext() override { ++FIndex; }

private:
    int FIndex = 0;
};

// A pipeline over a data source's cursor; texts are shown with the data source's field formats.
class TppDBPipeline : public TppPipeline
{
public:
    explicit TppDBPipeline(TMvDataSource* dataSource = nullptr, QString userName = QString())
        : TppPipeline(std::move(userName))
        , DataSource(dataSource)
    {}
    TMvDataSource* DataSource;

    bool Eof() override;
    QVariant GetFieldValue(const QString& fieldName) override;
    QString GetFieldText(const QString& fieldName) override;
    bool FieldDataType(const QString& fieldName, TppDataType& type) override;
    bool IsDatabasePipeline() const override { return true; }

protected:
    void DoFirst() override;
    void DoNext() override;
};

// Items ---------------------------------------------------------------------------------------

class TppComponent
{
public:
    virtual ~TppComponent() = default;
    QString Name;
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 5;
    bool Visible = true;
    // Where the item is this time: its top and height after stretching and shifting.
    double PrintTop = 0;
    double PrintHeight = 0;
    double PrintLeft = 0;
    double PrintWidth = 0;
    double Bottom() const { return PrintTop + PrintHeight; }
};

class TppCustomText : public TppComponent
{
public:
    TReportFont Font;
    TTextAlign Alignment = TTextAlign::Left;
    bool AutoSize = false;
    // Number patterns ("#,##0.00") for numbers, date patterns ("dd/mm/yyyy") for dates.
    QString DisplayFormat;
    // May change the text just before it is placed.
    std::function<void(TppCustomText& sender, QString& text)> OnGetText;
    // The text this time, after OnGetText.
    QString PrintText;
};

class TppLabel : public TppCustomText
{
public:
    QString Caption;
};

class TppDBText : public TppCustomText
{
public:
    TppPipeline* DataPipeline = nullptr;
    QString DataField;
    bool SuppressRepeatedValues = false;
    bool ReprintOnSubsequentPage = true;
    bool ReprintOnOverFlow = false;

    // Generation state, read by the report's own suppression question.
    QString PriorValue;
    bool PriorValueSame = false;
    bool Printed = false; // drawn on the current page already
    bool Drawn = false;   // drawn for the current record
    int FirstPage = 0;    // the page where the current run of equal values began
};

// A variable whose value the report computes (through OnCalc) for every record.
class TppVariable : public TppCustomText
{
public:
    TppDataType DataType = TppDataType::dtString;
    QVariant Value;
    std::function<void(TppVariable& sender, QVariant& value)> OnCalc;
};

// The running sum of a pipeline's field.
class TppDBCalc : public TppCustomText
{
public:
    TppPipeline* DataPipeline = nullptr;
    QString DataField;
    double Value = 0;
};

class TppMemo : public TppCustomText
{
public:
    QStringList Lines;
    // Grows with its text; a memo that shifts relative to another keeps its gap below it.
    bool Stretch = false;
    bool CharWrap = false;
    double BottomOffset = 0;
    TppComponent* ShiftRelativeTo = nullptr;
    // The lines this time, wrapped to the width.
    QStringList PrintLines;
};

class TppDBMemo : public TppMemo
{
public:
    TppPipeline* DataPipeline = nullptr;
    QString DataField;
};

// vtPageNoDesc prints "Page 3 of 9".
enum class TppVarType { vtPageNo, vtPageCount, vtPageNoDesc, vtDateTime };

class TppSystemVariable : public TppCustomText
{
public:
    TppVarType VarType = TppVarType::vtPageNo;
};

class TppLine : public TppComponent
{
public:
    // In points.
    double Weight = 0.75;
    QColor Colour = Qt::black;
};

class TppImage : public TppComponent
{
public:
    QByteArray Picture;
};

// A box of items that moves and stretches with them.
class TppRegion : public TppComponent
{
public:
    bool Stretch = false;
    std::vector<std::unique_ptr<TppComponent>> Components;

    template <class T> T* Add(const QString& name)
    {
        auto item = std::make_unique<T>();
        item->Name = name;
        T* raw = item.get();
        Components.push_back(std::move(item));
        return raw;
    }
};

// Bands ---------------------------------------------------------------------------------------

enum class TppBandKind { Title, Header, Detail, Footer };

class TppBand
{
public:
    TppBand(TppBandKind kind, QString name, double height)
        : Kind(kind)
        , Name(std::move(name))
        , Height(height)
    {}
    TppBandKind Kind;
    QString Name;
    double Height;
    // Grows with stretching items; a fixed band keeps its height.
    bool DynamicHeight = false;
    bool PrintOnLastPage = true;
    bool Visible = true;
    std::vector<std::unique_ptr<TppComponent>> Components;
    std::function<void(TppBand& sender)> BeforeGenerate;
    TppReport* Report = nullptr;
    // Set while a band taller than the room of a whole page is placed.
    bool OverFlow = false;

    template <class T> T* Add(const QString& name)
    {
        auto item = std::make_unique<T>();
        item->Name = name;
        T* raw = item.get();
        Components.push_back(std::move(item));
        return raw;
    }
    // Every item of the band, those inside regions included, in order.
    std::vector<TppComponent*> AllComponents() const;
    TppComponent* FindComponent(const QString& name) const;
};

// Adds an item to a band or a region, placed at the given millimetres.
template <class T, class TOwner>
T* PlaceComponent(TOwner& owner, const QString& name, double left, double top, double width,
                  double height)
{
    T* item = owner.template Add<T>(name);
    item->Left = left;
    item->Top = top;
    item->Width = width;
    item->Height = height;
    return item;
}

// The report ----------------------------------------------------------------------------------

// Without data: the title, headers and footers on one page, or no pages at all.
enum class TppNoDataBehaviour { ndNone, ndBlankReport };
enum class TppTemplateStorage { stFile, stDatabase };
enum class TppPageDisplay { pdSingle, pdContinuous };

struct TppTemplate
{
    TppTemplateStorage SaveTo = TppTemplateStorage::stFile;
    QString FileName;
    QString DatabaseName;
};

struct TppOutlineSettings
{
    bool Enabled = true;
    bool Visible = true;
};

struct TppTextSearchSettings
{
    bool ShowToolbarEntry = true;
};

class TppReport
{
public:
    TppReport();
    ~TppReport();
    TppReport(const TppReport&) = delete;
    TppReport& operator=(const TppReport&) = delete;

    QString Name;
    QSizeF PaperSize{210, 297};
    double MarginLeft = 7.5;
    double MarginRight = 7.5;
    double MarginTop = 7.5;
    double MarginBottom = 6;
    double PrintableWidth() const { return PaperSize.width() - MarginLeft - MarginRight; }
    QString DeviceType = QStringLiteral("Screen");
    bool TwoPass = false;
    TppNoDataBehaviour NoDataBehaviour = TppNoDataBehaviour::ndNone;
    bool AllowPrintToArchive = true;
    bool AllowPrintToFile = true;
    bool ModalPreview = true;
    TppPageDisplay PageDisplay = TppPageDisplay::pdSingle;
    TppTemplate Template;
    TppOutlineSettings OutlineSettings;
    TppTextSearchSettings TextSearchSettings;
    // Dates and numbers of the items.
    TFormatSettings FormatSettings;
    TppPipeline* DataPipeline = nullptr;

    // The bands; a band belongs to one report at a time (see SetBand).
    std::shared_ptr<TppBand> TitleBand() const { return FBands[0]; }
    std::shared_ptr<TppBand> HeaderBand() const { return FBands[1]; }
    std::shared_ptr<TppBand> DetailBand() const { return FBands[2]; }
    std::shared_ptr<TppBand> FooterBand() const { return FBands[3]; }
    // Puts a band into its place, taking it from the report it belonged to.
    void SetBand(const std::shared_ptr<TppBand>& band);
    std::shared_ptr<TppBand> AddBand(TppBandKind kind, const QString& name, double height);
    void RemoveBand(TppBandKind kind);
    // Every item of every band.
    std::vector<TppComponent*> AllComponents() const;

    // Events.
    std::function<void(TppReport& sender)> OnStartPage;
    std::function<void(TppReport& sender)> OnEndPage;
    std::function<void(TppReport& sender)> OnNoData;
    std::function<void(TppReport& sender)> OnAssignPreviewFormSettings;
    std::function<void(TppReport& sender)> OnPreviewFormCreate;
    std::function<void(TppReport& sender)> OnPreviewFormClose;

    // Lays the report out into a new page store.
    std::shared_ptr<TPageStore> Generate();
    // The page store of the last generation.
    std::shared_ptr<TPageStore> PageStore() const { return FStore; }
    int AbsolutePageNo() const { return FPageNo; }
    int AbsolutePageCount() const { return FPageCount; }
    // The moment the last generation began; the date-time variables print it.
    QDateTime PrintDateTime() const { return FPrintDateTime; }

    // Prints to the device: the screen generates the pages and opens the preview form, modal,
    // or left open for its host when ModalPreview is off.
    void Print();
    TMvRBPreviewForm* PreviewForm() const { return FPreviewForm.data(); }
    // Closes an open preview form; its close event fires.
    void ClosePreviewForm();

    // Runs a modal preview and returns when it is closed; tests put their own in its place. An
    // empty function restores the default.
    using TModalRunner = std::function<void(TMvRBPreviewForm& form)>;
    static void SetModalRunner(TModalRunner runner);

private:
    class TGenerator;
    friend class TGenerator;

    std::shared_ptr<TppBand> FBands[4];
    std::shared_ptr<TPageStore> FStore;
    int FPageNo = 0;
    int FPageCount = 0;
    QDateTime FPrintDateTime;
    QPointer<TMvRBPreviewForm> FPreviewForm;
};
