#pragma once

// The family's grid: table views (plain and banded) over an unbound data source whose columns
// are bound by index, with currency and date columns in the locale's formats, an optional
// layout kept per user under a storage name, a "contains" custom filter, and files dropped
// from the desktop delivered as a list of names.

#include "core/options/MvLocaleTypesX.h"

#include <QColor>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

class TMvLocaleFormatController;
class TmvcxCustomTableView;
class TmvcxGroupedTableView;

// The value type a column shows and edits.
enum class TcxValueType { vtString, vtInteger, vtFloat, vtCurrency, vtDateTime, vtBoolean };

// The records a view shows, read by record number and by the column's item index.
class TmvcxCustomDataSource : public QObject
{
    Q_OBJECT
public:
    virtual int GetRecordCount() const = 0;
    virtual QVariant GetValue(int aRecordIndex, int aItemIndex) const = 0;
    // A source that cannot be changed ignores these.
    virtual void SetValue(int aRecordIndex, int aItemIndex, const QVariant& aValue);
    virtual void DeleteRecord(int aRecordIndex);
    virtual void InsertRecord(int aRecordIndex);
    virtual void AppendRecord();

    // Tells the views that the records changed.
    void DataChanged() { emit Changed(); }

signals:
    void Changed();
};

class TmvcxGridColumn
{
public:
    QString Name;
    QString Caption;
    TcxValueType ValueType = TcxValueType::vtString;
    // The source's item index; -1 while the column is bound to nothing.
    int DataBinding = -1;
    // The editor kind: "TcxTextEditProperties", "TcxCurrencyEditProperties",
    // "TcxDateEditProperties".
    QString PropertiesClassName = QStringLiteral("TcxTextEditProperties");
    QString DisplayFormat;
    QString EditFormat;
    Qt::Alignment HorzAlignment = Qt::AlignLeft;
    // The caption's alignment in the header; none keeps the header's own.
    Qt::Alignment HeaderAlignment = {};
    bool Nullable = true;
    // Each edit is written to the source at once.
    bool ImmediatePost = false;
    // The band of a banded view.
    int BandIndex = 0;
    int Index = 0;
    // The text colour of a record's cell; an invalid colour keeps the view's.
    std::function<QColor(int aRecordIndex)> OnGetContentColor;
    // The background of the column's cells (its content style); invalid: the view's.
    QColor ContentBackground;
    // Whether the column's cells may be edited where the view lets records be edited.
    bool Editing = true;
    // Whether the quick customisation lists the column, shown or hidden, for the user to show
    // or hide; a column without a caption is never listed.
    bool OfferedForCustomisation = true;
};

enum class TcxFilterOperatorKind {
    foEqual,
    foNotEqual,
    foLess,
    foLessEqual,
    foGreater,
    foGreaterEqual,
    foLike,
    foNotLike
};
enum class TcxFilterBoolOperatorKind { fboAnd, fboOr };

// One condition on a column, or a list of them joined by And or Or.
struct TcxFilterCriteriaItem
{
    bool IsList = false;
    TcxFilterBoolOperatorKind BoolOperatorKind = TcxFilterBoolOperatorKind::fboAnd;
    std::vector<TcxFilterCriteriaItem> Items;
    int ItemLink = -1;
    TcxFilterOperatorKind OperatorKind = TcxFilterOperatorKind::foEqual;
    QVariant Value;
    QString DisplayValue;
};

// The display text the filter gives a condition on an empty value.
inline const QString FilterBlankDisplayText = QStringLiteral("Blank");

class TcxFilterCriteria
{
public:
    TcxFilterCriteria() { Root.IsList = true; }

    TcxFilterCriteriaItem Root;

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void Clear();
    // Every condition on the column, and the lists left empty by that.
    void RemoveItemsByItemLink(int aItemLink);
    TcxFilterCriteriaItem& AddItemList(TcxFilterCriteriaItem& aParent,
                                       TcxFilterBoolOperatorKind aBoolOperatorKind);
    // A condition by the filter's rule for an entered row: an empty value gives the blank
    // display text.
    void AddItem(TcxFilterCriteriaItem& aParent, int aItemLink, TcxFilterOperatorKind aOperator,
                 const QVariant& aValue, const QString& aDisplayValue);
    // The conditions on one column, in order.
    std::vector<const TcxFilterCriteriaItem*> ItemsOf(int aItemLink) const;

    std::function<void()> OnChanged;

private:
    void Changed();

    int FUpdateCount = 0;
};

// The formats of one view, from the locale format controller when one is set.
class TmvTableFormat
{
public:
    explicit TmvTableFormat(TmvcxCustomTableView* aTableView);

    TMvLocaleFormatController* FormatController() const { return FFormatController; }
    void SetFormatController(TMvLocaleFormatController* value) { FFormatController = value; }
    TFormatSettings FormatSettings() const;
    QString CurrencyDisplayFormat() const;
    QString CurrencyEditFormat() const { return CurrencyDisplayFormat(); }
    bool ShowZeroCurrencyValueAsNull() const { return FShowZeroCurrencyValueAsNull; }
    void SetShowZeroCurrencyValueAsNull(bool value);

    void LocaliseGrid();
    void LocaliseCurrencyCol(TmvcxGridColumn& aCol);
    void LocaliseDateCol(TmvcxGridColumn& aCol);

private:
    TMvLocaleFormatController* FFormatController = nullptr;
    bool FShowZeroCurrencyValueAsNull = false;
    TmvcxCustomTableView* FTableView;
};

// What a view lets the user do with the records.
enum TcxDataOption {
    dcoAppending = 0x1,
    dcoDeleting = 0x2,
    dcoEditing = 0x4,
    dcoInserting = 0x8,
};
Q_DECLARE_FLAGS(TcxDataOptions, TcxDataOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TcxDataOptions)

class TmvcxViewModel;
class TmvcxFilterModel;

// What the table view and its banded twin share.
class TmvcxCustomTableView : public QTableView
{
    Q_OBJECT
public:
    // The class name is the one the view's messages give.
    TmvcxCustomTableView(const QString& aViewClassName, QWidget* parent);
    ~TmvcxCustomTableView() override;

    QString ViewClassName() const { return FViewClassName; }

    TmvcxCustomDataSource* DataSource() const { return FDataSource.data(); }
    void SetDataSource(TmvcxCustomDataSource* value);

    TmvcxGridColumn& CreateColumn(const QString& aName = QString());
    int ColumnCount() const { return int(FColumns.size()); }
    TmvcxGridColumn& Column(int aIndex) { return *FColumns.at(size_t(aIndex)); }
    const TmvcxGridColumn& Column(int aIndex) const { return *FColumns.at(size_t(aIndex)); }
    // Binds a column to an item of the source; its edits are written to the source at once.
    void LinkColumn(TmvcxGridColumn& aCol, int aColIdx, TcxValueType aValueType);
    // Call after changing a column's settings.
    void ColumnsChanged();

    virtual void LocaliseGrid();
    // The end of the set-up: localises the columns. The first showing runs it when nobody did.
    void Loaded();

    // The layout kept per user under StorageName; switching Persistent on restores it at once.
    QString StorageName() const { return FStorageName; }
    void SetStorageName(const QString& value) { FStorageName = value; }
    bool Persistent() const { return FPersistent; }
    void SetPersistent(bool value);
    void RestoreSettings();
    void StoreSettings();
    // The layout under a key of the per-user store, written afresh (the filter is not kept);
    // restoring answers false when the key holds no layout the view can take.
    virtual void StoreLayout(const QString& aKey);
    virtual bool RestoreLayout(const QString& aKey);
    // The key of the per-user store the layout is kept under: the storage name, the form's
    // name and the view's. The form's name is the class of the form that holds the view unless
    // a form that keeps one view under several names sets it.
    QString StorageKey() const;
    void SetStorageFormName(const QString& value);

    TMvLocaleFormatController* FormatController() const;
    void SetFormatController(TMvLocaleFormatController* value);
    TFormatSettings FormatSettings() const;
    QString CurrencyDisplayFormat() const;
    QString CurrencyEditFormat() const;
    bool ShowZeroCurrencyValueAsNull() const;
    void SetShowZeroCurrencyValueAsNull(bool value);
    TmvTableFormat& TableFormat() { return *FTableFormat; }

    TcxDataOptions DataOptions() const { return FDataOptions; }
    void SetDataOptions(TcxDataOptions value);
    bool FilterCaseInsensitive() const { return FFilterCaseInsensitive; }
    void SetFilterCaseInsensitive(bool value);
    bool ColumnAutoWidth() const { return FColumnAutoWidth; }
    void SetColumnAutoWidth(bool value);

    // Called when the user has edited a cell, before the value is written to the source.
    std::function<void(int aRecordIndex, int aColumn)> OnEditValueChanged;

    TcxFilterCriteria& Filter() { return FFilter; }
    // Visible records after filtering, and a record's number in the source.
    int ViewRecordCount() const;
    int RecordIndexOfRow(int aRow) const;
    // The text a cell shows.
    QString DisplayText(int aRecordIndex, int aColumn) const;
    // Whether a record passes the view's filter.
    bool RecordMatches(int aRecordIndex) const;

    // The custom filter dialog for a column; answers its modal result.
    int ShowCustomFilterDialog(int aColumn);
    // Fits every column to its contents.
    void ApplyBestFit();

    // The quick customisation: the header's context menu and the row indicator's corner
    // offer the columns to show or hide, each with a tick while it shows. The columns'
    // shown state is part of the layout the view keeps.
    bool QuickCustomization() const { return FQuickCustomization; }
    void SetQuickCustomization(bool value);
    // A new menu of the offered columns, in the order the header shows them; ticking an item
    // shows its column, unticking hides it.
    QMenu* CreateQuickCustomizationMenu(QWidget* aParent);
    // Opens the menu at a point on the screen; the menu is there while it is open.
    void ShowQuickCustomization(const QPoint& aGlobalPos);
    QMenu* QuickCustomizationMenu() const { return FQuickCustomizationMenu.data(); }

    // How runs of a dialog are answered in tests; by default the dialog runs modally.
    static void SetDialogRunner(std::function<int(QDialog&)> runner);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The header's filter menu: every record, or the custom filter dialog.
    void ShowHeaderMenu(const QPoint& pos);
    // The filtered and sorted records a view that shows more than records builds on.
    QSortFilterProxyModel* FilteredRecords() const;
    // The record a row of the view shows; -1 for a row that shows none.
    virtual int RecordIndexOfViewRow(int aRow) const { return RecordIndexOfRow(aRow); }

private:
    void FitColumnsToWidth();
    void CheckStorageName(const char* operation) const;
    bool Matches(const TcxFilterCriteriaItem& aItem, int aRecordIndex) const;

    QString FViewClassName;
    std::unique_ptr<TmvTableFormat> FTableFormat;
    QString FStorageName;
    bool FPersistent = false;
    bool FLoaded = false;
    mutable QString FStorageKey;
    QString FStorageFormName;
    QPointer<TmvcxCustomDataSource> FDataSource;
    std::vector<std::unique_ptr<TmvcxGridColumn>> FColumns;
    TmvcxViewModel* FModel;
    TmvcxFilterModel* FFilterModel;
    TcxFilterCriteria FFilter;
    TcxDataOptions FDataOptions = dcoDeleting | dcoEditing | dcoInserting;
    bool FQuickCustomization = false;
    QPointer<QMenu> FQuickCustomizationMenu;
    bool FFilterCaseInsensitive = true;
    bool FColumnAutoWidth = true;
    TFormatSettings FFormatSettings;
    mutable QHash<QString, QRegularExpression> FLikeExpressions;
};

class TmvcxTableView : public TmvcxCustomTableView
{
    Q_OBJECT
public:
    explicit TmvcxTableView(QWidget* parent = nullptr)
        : TmvcxCustomTableView(QStringLiteral("TmvcxTableView"), parent)
    {}
};

struct TmvcxGridBand
{
    QString Caption;
};

class TmvcxGridBandedTableView : public TmvcxCustomTableView
{
    Q_OBJECT
public:
    explicit TmvcxGridBandedTableView(QWidget* parent = nullptr);

    int AddBand(const QString& aCaption);
    int BandCount() const { return int(FBands.size()); }
    const TmvcxGridBand& Band(int aIndex) const { return FBands.at(size_t(aIndex)); }

private:
    std::vector<TmvcxGridBand> FBands;
};

// The grid control: shows one view and takes files dropped on it.
class TmvcxGrid : public QWidget
{
    Q_OBJECT
public:
    using TOnFilesDropped = std::function<void(const QStringList& aFileNames)>;

    explicit TmvcxGrid(QWidget* parent = nullptr);

    // A new view of the grid's default class, made the active one.
    TmvcxTableView* CreateView(const QString& aName = QString());
    TmvcxGridBandedTableView* CreateBandedView(const QString& aName = QString());
    TmvcxGroupedTableView* CreateGroupedView(const QString& aName = QString());
    TmvcxCustomTableView* ActiveView() const { return FActiveView; }
    void SetActiveView(TmvcxCustomTableView* value);

    bool FileDragAndDrop() const { return fFileDragAndDrop; }
    void SetFileDragAndDrop(bool value);
    TOnFilesDropped OnFilesDrop;
    const QStringList& DroppedFiles() const { return fDroppedFiles; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void AddView(TmvcxCustomTableView* view, const QString& aName);

    bool fFileDragAndDrop = false;
    QStringList fDroppedFiles;
    QPointer<TmvcxCustomTableView> FActiveView;
};
