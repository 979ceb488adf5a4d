/*
 * Shows the records of a TmvcxCustomDataSource in a table view with filter, sorting, localised
 * formats and a layout kept in the user registry. Records pass from the source through
 * TmvcxViewModel and TmvcxFilterModel to the view, so a row on screen is not a record number until
 * it is mapped back. DisplayText serves both painting and filtering, so a change of formats calls
 * for a new filter run. Columns should be created and linked before the view is first shown, when
 * they are localised by their value type. TmvcxGrid holds the views, shows one at a time and takes
 * dropped files.
 */
#include "ui/controls/mvcxGrid.h"

#include "core/base/MvExcept.h"
#include "core/log/Qv.Log.h"
#include "core/options/MvFormatSettings.h"
#include "core/options/QvLocaleFormatController.h"
#include "platform/os/UserRegistry.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/controls/mvFileCatcherHelper.h"
#include "ui/controls/mvcxFilterDialog.h"

#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The class names work as tags on a column: localising sets them, and the delegate picks its
// editor and the way it reads a value by them.
const QString CurrencyProperties = QStringLiteral("TcxCurrencyEditProperties");
const QString DateProperties = QStringLiteral("TcxDateEditProperties");
const QString HeaderStateValue = QStringLiteral("HeaderState");

// One runner is shared by the views of the whole program. Being a local static, it exists from the
// first call on, whatever the order in which other statics are set up.
std::function<int(QDialog&)>& DialogRunner()
{
    static std::function<int(QDialog&)> runner;
    return runner;
}

// The types whose filter conditions are compared as numbers and not as displayed text.
bool IsNumeric(TcxValueType type)
{
    return type == TcxValueType::vtInteger || type == TcxValueType::vtFloat ||
           type == TcxValueType::vtCurrency;
}

// Goes into the lists first and erases afterwards, so a list emptied by the inner call disappears
// in the same pass. A list that held two conditions of column 2 alone is gone after
// RemoveLinked(Root, 2). The outermost list itself stays, even when empty.
void RemoveLinked(TcxFilterCriteriaItem& list, int itemLink)
{
    auto& items = list.Items;
    for (auto& item : items)
        if (item.IsList)
            RemoveLinked(item, itemLink);
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const TcxFilterCriteriaItem& item) {
                                   return item.IsList ? item.Items.empty()
                                                      : item.ItemLink == itemLink;
                               }),
                items.end());
}

// Collects depth first, in the order of the tree. The pointers lead into its vectors and are
// invalid once items are added or removed.
void CollectLinked(const TcxFilterCriteriaItem& list, int itemLink,
                   std::vector<const TcxFilterCriteriaItem*>& found)
{
    for (const auto& item : list.Items) {
        if (item.IsList)
            CollectLinked(item, itemLink, found);
        else if (item.ItemLink == itemLink)
            found.push_back(&item);
    }
}

// "%" any run of characters, "_" any one.
QRegularExpression LikeExpression(const QString& pattern, bool caseInsensitive)
{
    // Everything but the two wildcards is escaped, so a dot in the pattern matches a dot: "a.b%"
    // becomes "a\.b.*".
    QString expression;
    for (const QChar c : pattern) {
        if (c == u'%')
            expression += QStringLiteral(".*");
        else if (c == u'_')
            expression += u'.';
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // Lets the wildcards match line breaks too, for cells with several lines of text.
    QRegularExpression::PatternOptions options = QRegularExpression::DotMatchesEverythingOption;
    if (caseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    // Anchored at both ends, the pattern has to cover the whole text: "ab%" accepts "abc" but not
    // "cab".
    return QRegularExpression(QRegularExpression::anchoredPattern(expression), options);
}

} // namespace

// ---------------------------------------------------------------------------------------------

void TmvcxCustomDataSource::SetValue(int, int, const QVariant&) {}
// A source that overrides none of the writing calls is read-only: changes made in the view are
// dropped silently.
void TmvcxCustomDataSource::DeleteRecord(int) {}
void TmvcxCustomDataSource::InsertRecord(int) {}
void TmvcxCustomDataSource::AppendRecord() {}

// ---------------------------------------------------------------------------------------------

void TcxFilterCriteria::EndUpdate()
{
    // Updates can be nested; the call that brings the count back to 0 reports the change. A call
    // without an open update does nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
}

void TcxFilterCriteria::Changed()
{
    if (FUpdateCount == 0 && OnChanged)
        OnChanged();
}

// The root keeps its And or Or; only its items go.
void TcxFilterCriteria::Clear()
{
    Root.Items.clear();
    Changed();
}

void TcxFilterCriteria::RemoveItemsByItemLink(int aItemLink)
{
    RemoveLinked(Root, aItemLink);
    Changed();
}

// The returned reference points into the parent's vector and holds until that vector changes
// again. Outside an update the change is reported while the list is still empty, and an empty list
// accepts each record.
TcxFilterCriteriaItem& TcxFilterCriteria::AddItemList(TcxFilterCriteriaItem& aParent,
                                                      TcxFilterBoolOperatorKind aBoolOperatorKind)
{
    TcxFilterCriteriaItem list;
    list.IsList = true;
    list.BoolOperatorKind = aBoolOperatorKind;
    aParent.Items.push_back(std::move(list));
    Changed();
    return aParent.Items.back();
}

void TcxFilterCriteria::AddItem(TcxFilterCriteriaItem& aParent, int aItemLink,
                                TcxFilterOperatorKind aOperator, const QVariant& aValue,
                                const QString& aDisplayValue)
{
    TcxFilterCriteriaItem item;
    item.ItemLink = aItemLink;
    item.OperatorKind = aOperator;
    // Null and the empty string are both stored as null, the one form that Matches tests for
    // blank, and both get the display text for blanks.
    const bool blank = aValue.isNull() || aValue.toString().isEmpty();
    item.Value = blank ? QVariant() : aValue;
    item.DisplayValue = blank ? FilterBlankDisplayText : aDisplayValue;
    aParent.Items.push_back(std::move(item));
    Changed();
}

// The result is in tree order and must not be kept across a change of the filter.
std::vector<const TcxFilterCriteriaItem*> TcxFilterCriteria::ItemsOf(int aItemLink) const
{
    std::vector<const TcxFilterCriteriaItem*> found;
    CollectLinked(Root, aItemLink, found);
    return found;
}

// ---------------------------------------------------------------------------------------------

TmvTableFormat::TmvTableFormat(TmvcxCustomTableView* aTableView)
    : FTableView(aTableView)
{}

// A format controller takes precedence; without one the settings of the system's user apply.
TFormatSettings TmvTableFormat::FormatSettings() const
{
    if (FFormatController)
        return FFormatController->FormatHelpers()->FormatSettingsGrid();
    return TQvLocaleFormatController::SystemUserFormatSettings();
}

QString TmvTableFormat::CurrencyDisplayFormat() const
{
    // Without a controller the format is fixed, and the choice to show zero as null has no effect.
    if (!FFormatController)
        return QStringLiteral("0.00;-0.00");
    const IMvLocaleFormatHelpersPtr helpers = FFormatController->FormatHelpers();
    return FShowZeroCurrencyValueAsNull ? helpers->FieldGridCurrencyDisplayFormatZeroAsNull()
                                        : helpers->FieldGridCurrencyDisplayFormat();
}

void TmvTableFormat::SetShowZeroCurrencyValueAsNull(bool value)
{
    if (FShowZeroCurrencyValueAsNull == value)
        return;
    FShowZeroCurrencyValueAsNull = value;
    for (int i = 0; i < FTableView->ColumnCount(); ++i) {
        TmvcxGridColumn& col = FTableView->Column(i);
        // Only columns already localised as currency are touched. The others get the present
        // format when LocaliseCurrencyCol reaches them.
        if (col.ValueType == TcxValueType::vtCurrency &&
            col.PropertiesClassName == CurrencyProperties) {
            col.DisplayFormat = CurrencyDisplayFormat();
            col.EditFormat = CurrencyEditFormat();
        }
    }
    FTableView->ColumnsChanged();
}

// Goes by the value type alone, so a column linked after this ran keeps its plain formats until
// the next run.
void TmvTableFormat::LocaliseGrid()
{
    for (int i = FTableView->ColumnCount() - 1; i >= 0; --i) {
        TmvcxGridColumn& col = FTableView->Column(i);
        if (col.ValueType == TcxValueType::vtCurrency)
            LocaliseCurrencyCol(col);
        else if (col.ValueType == TcxValueType::vtDateTime)
            LocaliseDateCol(col);
    }
}

// Replaces formats and alignment set on the column before. The caption is rewritten in place, so a
// second run hands CurrencyText the result of the first.
void TmvTableFormat::LocaliseCurrencyCol(TmvcxGridColumn& aCol)
{
    aCol.PropertiesClassName = CurrencyProperties;
    if (FFormatController)
        aCol.Caption = FFormatController->FormatHelpers()->CurrencyText(aCol.Caption);
    aCol.DisplayFormat = CurrencyDisplayFormat();
    aCol.HorzAlignment = Qt::AlignRight;
    aCol.EditFormat = CurrencyEditFormat();
    // An emptied currency editor therefore keeps the old value; see setModelData of the delegate.
    aCol.Nullable = false;
}

// Display and editor use the same short date format, so a time of day in the value is not shown.
void TmvTableFormat::LocaliseDateCol(TmvcxGridColumn& aCol)
{
    aCol.PropertiesClassName = DateProperties;
    const QString format = FormatSettings().ShortDateFormat;
    aCol.DisplayFormat = format;
    aCol.EditFormat = format;
}

// ---------------------------------------------------------------------------------------------

// The source's records under the view's columns.
class TmvcxViewModel : public QAbstractTableModel
{
public:
    explicit TmvcxViewModel(TmvcxCustomTableView* view)
        : QAbstractTableModel(view)
        , FView(view)
    {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // Cells have no children, so a valid parent has no rows. A view without a source is empty
        // but still has its columns.
        return parent.isValid() || !FView->DataSource() ? 0 : FView->DataSource()->GetRecordCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : FView->ColumnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || !FView->DataSource())
            return {};
        TmvcxGridColumn& col = FView->Column(index.column());
        switch (role) {
        case Qt::DisplayRole:
            return FView->DisplayText(index.row(), index.column());
        // The edit role carries the raw value, the display role the formatted text. Editors and
        // sorting use the raw one. A column with a negative binding has no value.
        case Qt::EditRole:
            return col.DataBinding < 0
                       ? QVariant()
                       : FView->DataSource()->GetValue(index.row(), col.DataBinding);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(col.HorzAlignment | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            return col.ContentBackground.isValid() ? QVariant(col.ContentBackground) : QVariant();
        case Qt::ForegroundRole:
            // The callback gets the record number of the source, not the row on screen. An invalid
            // colour leaves the cell in the view's own text colour.
            if (col.OnGetContentColor) {
                const QColor colour = col.OnGetContentColor(index.row());
                if (colour.isValid())
                    return colour;
            }
            return {};
        default:
            return {};
        }
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        TmvcxGridColumn& col = FView->Column(index.column());
        if (role != Qt::EditRole || col.DataBinding < 0 || !FView->DataSource())
            return false;
        // The callback runs before the value reaches the source, so a handler that reads the
        // source still finds the old value.
        if (FView->OnEditValueChanged)
            FView->OnEditValueChanged(index.row(), index.column());
        FView->DataSource()->SetValue(index.row(), col.DataBinding, value);
        // SetValue returns no result, so the cell is announced as changed in any case and the view
        // reads again what the source holds now, be it the new value or the old one.
        emit dataChanged(index, index);
        return true;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && section >= 0 && section < FView->ColumnCount()) {
            const TmvcxGridColumn& col = FView->Column(section);
            if (role == Qt::DisplayRole)
                return col.Caption;
            // A header alignment of 0 means none was set and leaves the choice to Qt.
            if (role == Qt::TextAlignmentRole && col.HeaderAlignment != Qt::Alignment())
                return QVariant::fromValue(col.HeaderAlignment | Qt::AlignVCenter);
        }
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        // A cell can be edited only if both the view's options and its column allow it.
        if (FView->DataOptions().testFlag(dcoEditing) && index.isValid() &&
            FView->Column(index.column()).Editing)
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    // The model keeps no records of its own, so there is nothing to do between the two calls: they
    // make the view read the source afresh. The selection and the current cell are lost by it.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    void AddColumn(int column)
    {
        beginInsertColumns({}, column, column);
        endInsertColumns();
    }
    // Captions changed; the cells are repainted by the view.
    void Refresh() { emit headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1)); }

private:
    TmvcxCustomTableView* FView;
};

// The records that pass the view's filter.
class TmvcxFilterModel : public QSortFilterProxyModel
{
public:
    explicit TmvcxFilterModel(TmvcxCustomTableView* view)
        : QSortFilterProxyModel(view)
        , FView(view)
    {
        // Sorts by value and not by text: 9 comes before 10, while as texts "10" would come before
        // "9".
        setSortRole(Qt::EditRole);
    }
    // The whole mapping at once: row by row removals cost the view's headers dearly over
    // many records.
    void Refilter() { invalidate(); }

protected:
    // The table is flat, so the row number of the source model is the record number.
    bool filterAcceptsRow(int sourceRow, const QModelIndex&) const override
    {
        return FView->RecordMatches(sourceRow);
    }

private:
    TmvcxCustomTableView* FView;
};

// Currency cells are edited as text in the column's edit format and read back by the format
// settings; date cells with a calendar.
class TmvcxColumnDelegate : public QStyledItemDelegate
{
public:
    explicit TmvcxColumnDelegate(TmvcxCustomTableView* view)
        : QStyledItemDelegate(view)
        , FView(view)
    {}

    // The tag set by localising decides the editor; a column without one gets the standard editor
    // for its value.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        const TmvcxGridColumn& col = FView->Column(index.column());
        if (col.PropertiesClassName == CurrencyProperties) {
            auto* edit = new QLineEdit(parent);
            edit->setAlignment(col.HorzAlignment);
            return edit;
        }
        if (col.PropertiesClassName == DateProperties) {
            auto* edit = new QDateTimeEdit(parent);
            // The C locale keeps digits and names in the editor independent of the system; the
            // layout comes from the column's edit format.
            edit->setLocale(QLocale::c());
            edit->setCalendarPopup(true);
            edit->setDisplayFormat(
                TCustomMvDateTimePicker::QtDisplayFormat(col.EditFormat, FView->FormatSettings()));
            return edit;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const TmvcxGridColumn& col = FView->Column(index.column());
        const QVariant value = index.data(Qt::EditRole);
        // The tag is tested as well as the editor's class, because the standard editor of a text
        // column is a line edit too.
        if (auto* edit = qobject_cast<QLineEdit*>(editor);
            edit && col.PropertiesClassName == CurrencyProperties) {
            edit->setText(value.isNull()
                              ? QString()
                              : MvFormatSettings::FormatFloat(col.EditFormat, value.toDouble(),
                                                              FView->FormatSettings()));
            return;
        }
        if (auto* edit = qobject_cast<QDateTimeEdit*>(editor)) {
            edit->setDateTime(value.toDateTime());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        const TmvcxGridColumn& col = FView->Column(index.column());
        if (auto* edit = qobject_cast<QLineEdit*>(editor);
            edit && col.PropertiesClassName == CurrencyProperties) {
            const TFormatSettings fs = FView->FormatSettings();
            // Thousand separators are taken out before parsing: with a comma as separator,
            // "1,234.50" is read as 1234.5. Text that is no number is not written, and the cell
            // keeps its value.
            QString text = edit->text().trimmed();
            text.remove(fs.ThousandSeparator);
            double value = 0;
            if (text.isEmpty()) {
                // A column that takes no empty value keeps the one it had.
                if (col.Nullable)
                    model->setData(index, QVariant(), Qt::EditRole);
            } else if (MvFormatSettings::TryTextToFloat(text, value, fs)) {
                model->setData(index, value, Qt::EditRole);
            }
            return;
        }
        // Date editors come here too: the base class reads the value from the editor itself.
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TmvcxCustomTableView* FView;
};

// The column headers under a row of band captions.
class TmvcxBandedHeader : public QHeaderView
{
public:
    explicit TmvcxBandedHeader(TmvcxGridBandedTableView* view)
        : QHeaderView(Qt::Horizontal, view)
        , FView(view)
    {}

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        // Twice the normal height gives the bands the upper half and the column captions the
        // lower; paintSection and paintEvent both split at half the height.
        size.setHeight(size.height() * 2);
        return size;
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        QHeaderView::paintSection(painter, rect.adjusted(0, rect.height() / 2, 0, 0), logicalIndex);
    }
    void paintEvent(QPaintEvent* event) override
    {
        // The columns are painted first and the bands over the free upper half.
        QHeaderView::paintEvent(event);
        QPainter painter(viewport());
        const int bandHeight = height() / 2;
        for (int band = 0; band < FView->BandCount(); ++band) {
            // The two extremes mark a band without columns: if none is visible, left stays above
            // right and the band is skipped. Columns at 0 and 100 with widths of 100 and 80 give a
            // caption from 0 to 180. The caption spans from the leftmost to the rightmost column,
            // over whatever was moved in between.
            int left = INT_MAX;
            int right = INT_MIN;
            for (int i = 0; i < count(); ++i) {
                // The header's own count can differ from the view's columns, so the index is
                // checked before Column is called.
                if (isSectionHidden(i) || i >= FView->ColumnCount() ||
                    FView->Column(i).BandIndex != band)
                    continue;
                left = qMin(left, sectionViewportPosition(i));
                right = qMax(right, sectionViewportPosition(i) + sectionSize(i));
            }
            if (left > right)
                continue;
            QStyleOptionHeader option;
            option.initFrom(this);
            option.rect = QRect(left, 0, right - left, bandHeight);
            option.text = FView->Band(band).Caption;
            option.textAlignment = Qt::AlignCenter;
            style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        }
    }

private:
    TmvcxGridBandedTableView* FView;
};

// ---------------------------------------------------------------------------------------------

TmvcxCustomTableView::TmvcxCustomTableView(const QString& aViewClassName, QWidget* parent)
    : QTableView(parent)
    , FViewClassName(aViewClassName)
    , FTableFormat(std::make_unique<TmvTableFormat>(this))
    , FModel(new TmvcxViewModel(this))
    , FFilterModel(new TmvcxFilterModel(this))
    , FFormatSettings(TQvLocaleFormatController::SystemUserFormatSettings())
{
    // The view sees the filter model only, so its indexes are filtered and sorted rows.
    // RecordIndexOfRow leads back to the record.
    FFilterModel->setSourceModel(FModel);
    setModel(FFilterModel);
    setItemDelegate(new TmvcxColumnDelegate(this));
    // Tab and Enter move from cell to cell, and the focus runs on through the rows.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setTabKeyNavigation(true);
    // Rows of one height without a row heading: a view of many records stays quick to lay out.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    // Switching sorting on sorts at once by the indicated column. With -1 the records stay in the
    // order of the source until the user clicks a header.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            &TmvcxCustomTableView::ShowHeaderMenu);
    FFilter.OnChanged = [this] {
        // The cache is emptied before the filter runs, so it holds only patterns of the present
        // filter.
        FLikeExpressions.clear();
        FFilterModel->Refilter();
    };
    // Puts the initial options into effect; the edit triggers would otherwise stay at Qt's
    // defaults.
    SetDataOptions(FDataOptions);
}

TmvcxCustomTableView::~TmvcxCustomTableView()
{
    try {
        // The header still exists at this point, so its state can be read. A blank storage name
        // raises an EMvException here, which must not leave a destructor.
        StoreSettings();
    } catch (const EMvException& e) {
        // A view going away must not raise; the lost layout is worth a line in the log.
        TQvSystemLog::WriteLog(e.Message(), plError);
    }
}

void TmvcxCustomTableView::SetDataSource(TmvcxCustomDataSource* value)
{
    // Drops the links from the old source to this view, so that its later changes no longer reset
    // the model. The old source is not deleted here. Null is accepted and leaves the view without
    // rows.
    if (FDataSource)
        disconnect(FDataSource, nullptr, this, nullptr);
    FDataSource = value;
    if (value)
        connect(value, &TmvcxCustomDataSource::Changed, this, [this] { FModel->Reset(); });
    FModel->Reset();
}

TmvcxGridColumn& TmvcxCustomTableView::CreateColumn(const QString& aName)
{
    // Each column is allocated on its own, so the reference returned stays valid when the vector
    // grows.
    auto column = std::make_unique<TmvcxGridColumn>();
    column->Name = aName;
    column->Index = int(FColumns.size());
    FColumns.push_back(std::move(column));
    FModel->AddColumn(int(FColumns.size()) - 1);
    return *FColumns.back();
}

// aColIdx is the item number in the data source, not the position in the view. The value type
// decides how the column is localised, filtered and shown, so it has to be right before the view
// loads.
void TmvcxCustomTableView::LinkColumn(TmvcxGridColumn& aCol, int aColIdx, TcxValueType aValueType)
{
    aCol.DataBinding = aColIdx;
    aCol.ValueType = aValueType;
    aCol.ImmediatePost = true;
    ColumnsChanged();
}

// Conditions are tested on the displayed text, so a new format can change which records pass;
// repainting alone would not do.
void TmvcxCustomTableView::ColumnsChanged()
{
    FModel->Refresh();
    FFilterModel->Refilter();
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void TmvcxCustomTableView::LocaliseGrid()
{
    // The settings are fetched first, because the filter run in ColumnsChanged parses and formats
    // numbers with them.
    FFormatSettings = FTableFormat->FormatSettings();
    FTableFormat->LocaliseGrid();
    ColumnsChanged();
}

void TmvcxCustomTableView::Loaded()
{
    FLoaded = true;
    LocaliseGrid();
}

void TmvcxCustomTableView::showEvent(QShowEvent* event)
{
    // Localising waits for the first show, when the columns are normally in place, and is not
    // repeated when the view is hidden and shown again.
    if (!FLoaded)
        Loaded();
    // Called for its side effect: the key is worked out and kept while the form above is whole.
    // When the layout is stored during destruction, the class name of a parent being destroyed is
    // already that of a base class.
    StorageKey();
    QTableView::showEvent(event);
    FitColumnsToWidth();
}

QString TmvcxCustomTableView::StorageKey() const
{
    // The form name and the object name are fixed at the first call; the storage name is put in
    // front each time and may change later. Storage name "Grids", a form of class TMain and a view
    // named tvItems give Grids\TMain:tvItems.
    if (FStorageKey.isEmpty()) {
        // The form that holds the view: the first window or form above it.
        const QWidget* owner = parentWidget();
        // A dialog embedded in another window counts as the form, although it is no window itself.
        while (owner && !owner->isWindow() && !owner->inherits("QDialog"))
            owner = owner->parentWidget();
        const QString form = !FStorageFormName.isEmpty() ? FStorageFormName
                             : owner ? QString::fromLatin1(owner->metaObject()->className())
                                     : QString();
        FStorageKey = form + u':' + objectName();
    }
    return FStorageName + u'\\' + FStorageKey;
}

void TmvcxCustomTableView::SetStorageFormName(const QString& value)
{
    FStorageFormName = value;
    // Drops the kept key so that the next call builds it with the new form name.
    FStorageKey.clear();
}

void TmvcxCustomTableView::CheckStorageName(const char* operation) const
{
    // A blank name is an error of the calling program and raises, as the key would have nothing in
    // front of the backslash.
    if (FStorageName.trimmed().isEmpty())
        throw EMvException(QStringLiteral("%1.%2: must set StorageName property")
                               .arg(ViewClassName(), QLatin1String(operation)));
}

void TmvcxCustomTableView::SetPersistent(bool value)
{
    FPersistent = value;
    // Restores at once, so the storage name has to be set before, and so should the columns whose
    // layout is kept. Switching off deletes nothing that was stored.
    if (value)
        RestoreSettings();
}

void TmvcxCustomTableView::RestoreSettings()
{
    if (!FPersistent)
        return;
    CheckStorageName("RestoreSettings");
    const QString key = StorageKey();
    // Nothing kept yet is the normal first use and gives no warning; the one below is for a layout
    // that exists but does not fit.
    if (QvOs::TUserRegistry().ReadBinary(key, HeaderStateValue).isEmpty())
        return;
    // Holds back painting so that the columns do not jump on screen while they are restored.
    setUpdatesEnabled(false);
    // The kept settings are the columns alone: the view stores them as it goes, when a
    // derived view's part of the layout is gone already.
    if (!TmvcxCustomTableView::RestoreLayout(key))
        TQvSystemLog::WriteLog(
            QStringLiteral("The grid layout kept under %1 could not be read; the grid "
                           "shows its own layout")
                .arg(key),
            plWarn);
    setUpdatesEnabled(true);
}

void TmvcxCustomTableView::StoreSettings()
{
    if (!FPersistent)
        return;
    CheckStorageName("StoreSettings");
    // The call names the class on purpose: from the destructor a derived view's override could not
    // run, so the same base layout is written in each case.
    TmvcxCustomTableView::StoreLayout(StorageKey());
}

void TmvcxCustomTableView::StoreLayout(const QString& aKey)
{
    QvOs::TUserRegistry store;
    const QByteArray state = horizontalHeader()->saveState();
    // A layout kept as it stands already is not written again.
    if (store.GetKeyNames(aKey).isEmpty() &&
        store.GetValueNames(aKey) == QStringList{HeaderStateValue} &&
        store.ReadBinary(aKey, HeaderStateValue) == state)
        return;
    // The key is removed first, so that it holds just the header state afterwards, with no other
    // values or subkeys left in it. That is also what the test above takes for unchanged.
    store.DeleteKey(aKey);
    if (!store.WriteBinary(aKey, HeaderStateValue, state))
        TQvSystemLog::WriteLog(
            QStringLiteral("The grid layout could not be kept under %1").arg(aKey), plError);
}

bool TmvcxCustomTableView::RestoreLayout(const QString& aKey)
{
    const QByteArray state = QvOs::TUserRegistry().ReadBinary(aKey, HeaderStateValue);
    // An absent state and one the header rejects both give false.
    return !state.isEmpty() && horizontalHeader()->restoreState(state);
}

TMvLocaleFormatController* TmvcxCustomTableView::FormatController() const
{
    return FTableFormat->FormatController();
}

void TmvcxCustomTableView::SetFormatController(TMvLocaleFormatController* value)
{
    FTableFormat->SetFormatController(value);
    // Updates the settings for numbers and dates only. The formats stored in the columns stay as
    // they are until LocaliseGrid runs.
    FFormatSettings = FTableFormat->FormatSettings();
}

TFormatSettings TmvcxCustomTableView::FormatSettings() const
{
    return FFormatSettings;
}

QString TmvcxCustomTableView::CurrencyDisplayFormat() const
{
    return FTableFormat->CurrencyDisplayFormat();
}

QString TmvcxCustomTableView::CurrencyEditFormat() const
{
    return FTableFormat->CurrencyEditFormat();
}

bool TmvcxCustomTableView::ShowZeroCurrencyValueAsNull() const
{
    return FTableFormat->ShowZeroCurrencyValueAsNull();
}

void TmvcxCustomTableView::SetShowZeroCurrencyValueAsNull(bool value)
{
    FTableFormat->SetShowZeroCurrencyValueAsNull(value);
}

void TmvcxCustomTableView::SetDataOptions(TcxDataOptions value)
{
    // Only editing goes through Qt's triggers; deleting and inserting are checked in keyPressEvent
    // when the key comes.
    FDataOptions = value;
    setEditTriggers(value.testFlag(dcoEditing)
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
}

void TmvcxCustomTableView::SetFilterCaseInsensitive(bool value)
{
    FFilterCaseInsensitive = value;
    // The case rule is compiled into the cached expressions while the cache is keyed by the
    // pattern alone, so old entries would go on matching by the old rule.
    FLikeExpressions.clear();
    FFilterModel->Refilter();
}

void TmvcxCustomTableView::SetColumnAutoWidth(bool value)
{
    FColumnAutoWidth = value;
    FitColumnsToWidth();
}

int TmvcxCustomTableView::ViewRecordCount() const
{
    return FFilterModel->rowCount();
}

QSortFilterProxyModel* TmvcxCustomTableView::FilteredRecords() const
{
    return FFilterModel;
}

// A row that is not in the view gives -1, as mapping an invalid index gives an invalid index.
int TmvcxCustomTableView::RecordIndexOfRow(int aRow) const
{
    return FFilterModel->mapToSource(FFilterModel->index(aRow, 0)).row();
}

QString TmvcxCustomTableView::DisplayText(int aRecordIndex, int aColumn) const
{
    // A column number outside the view throws std::out_of_range.
    const TmvcxGridColumn& col = *FColumns.at(size_t(aColumn));
    if (!FDataSource || col.DataBinding < 0)
        return {};
    const QVariant value = FDataSource->GetValue(aRecordIndex, col.DataBinding);
    if (value.isNull())
        return {};
    // A value that makes no valid date is shown as blank and counts as blank in the filter.
    if (col.ValueType == TcxValueType::vtDateTime && !value.toDateTime().isValid())
        return {};
    // Display formats apply to currency, float and date columns. An integer, or a column without a
    // format, is shown as the plain text of its value.
    if (!col.DisplayFormat.isEmpty()) {
        if (col.ValueType == TcxValueType::vtCurrency || col.ValueType == TcxValueType::vtFloat)
            return MvFormatSettings::FormatFloat(col.DisplayFormat, value.toDouble(),
                                                 FFormatSettings);
        if (col.ValueType == TcxValueType::vtDateTime)
            return MvFormatSettings::FormatDateTime(col.DisplayFormat, value.toDateTime(),
                                                    FFormatSettings);
    }
    return value.toString();
}

bool TmvcxCustomTableView::RecordMatches(int aRecordIndex) const
{
    return Matches(FFilter.Root, aRecordIndex);
}

bool TmvcxCustomTableView::Matches(const TcxFilterCriteriaItem& aItem, int aRecordIndex) const
{
    if (aItem.IsList) {
        // One loop serves both joins: an Or list is settled by the first item that is true, an And
        // list by the first that is false. For And, the results true and false stop at the second
        // item with false; if nothing stops the loop, the answer is the opposite.
        const bool any = aItem.BoolOperatorKind == TcxFilterBoolOperatorKind::fboOr;
        if (aItem.Items.empty())
            return true;
        for (const auto& item : aItem.Items)
            if (Matches(item, aRecordIndex) == any)
                return any;
        return !any;
    }
    // A condition on a column the view does not have leaves out no record.
    if (aItem.ItemLink < 0 || aItem.ItemLink >= ColumnCount())
        return true;
    const TmvcxGridColumn& col = *FColumns.at(size_t(aItem.ItemLink));
    const QString text = DisplayText(aRecordIndex, aItem.ItemLink);
    const Qt::CaseSensitivity cs = FFilterCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    using Op = TcxFilterOperatorKind;
    // Like works on the displayed text, for numbers and dates too. It comes before the test for
    // blank: a null value gives an empty pattern, which matches empty cells only.
    if (aItem.OperatorKind == Op::foLike || aItem.OperatorKind == Op::foNotLike) {
        // Compiled once per pattern while the filter stays as it is.
        const QString pattern = aItem.Value.toString();
        auto found = FLikeExpressions.find(pattern);
        if (found == FLikeExpressions.end())
            found =
                FLikeExpressions.insert(pattern, LikeExpression(pattern, FFilterCaseInsensitive));
        // One comparison covers both operators: foNotLike is true when there was no match.
        return found->match(text).hasMatch() == (aItem.OperatorKind == Op::foLike);
    }
    if (aItem.Value.isNull()) {
        // Against blank only equal and not equal have a meaning; a comparison of order accepts
        // nothing.
        const bool blank = text.isEmpty();
        return aItem.OperatorKind == Op::foEqual      ? blank
               : aItem.OperatorKind == Op::foNotEqual ? !blank
                                                      : false;
    }
    int order = 0;
    if (IsNumeric(col.ValueType)) {
        const QVariant value = FDataSource->GetValue(aRecordIndex, col.DataBinding);
        double wanted = 0;
        // The typed text is read by the view's format settings. If it is no number, no record
        // matches, not even for "does not equal".
        if (!MvFormatSettings::TryTextToFloat(aItem.Value.toString(), wanted, FFormatSettings))
            return false;
        // An empty cell is not taken as 0: it differs from any number and is neither less nor
        // greater.
        if (value.isNull())
            return aItem.OperatorKind == Op::foNotEqual;
        const double have = value.toDouble();
        // Numbers compare by raw value, so digits that the display format rounds away still count:
        // 1.004 shown as 1.00 does not equal 1.
        order = have < wanted ? -1 : have > wanted ? 1 : 0;
    } else {
        order = QString::compare(text, aItem.Value.toString(), cs);
    }
    switch (aItem.OperatorKind) {
    case Op::foEqual:
        return order == 0;
    case Op::foNotEqual:
        return order != 0;
    case Op::foLess:
        return order < 0;
    case Op::foLessEqual:
        return order <= 0;
    case Op::foGreater:
        return order > 0;
    case Op::foGreaterEqual:
        return order >= 0;
    // The like operators were dealt with above, so this is reached only by a value outside the
    // known operators.
    default:
        return false;
    }
}

// Replaces the modal run of the filter dialog for the whole program; an empty function brings back
// exec(). The runner's result has to be QDialog::Accepted for the changes to be applied.
void TmvcxCustomTableView::SetDialogRunner(std::function<int(QDialog&)> runner)
{
    DialogRunner() = std::move(runner);
}

int TmvcxCustomTableView::ShowCustomFilterDialog(int aColumn)
{
    TmvcxFilterDialog dialog(this, aColumn, this);
    const int result = DialogRunner() ? DialogRunner()(dialog) : dialog.exec();
    // Any other result leaves the filter untouched, since the dialog writes to it only in
    // ApplyChanges.
    if (result == QDialog::Accepted)
        dialog.ApplyChanges();
    return result;
}

void TmvcxCustomTableView::ShowHeaderMenu(const QPoint& pos)
{
    // With quick customisation on, the column menu takes the place of the filter menu on the
    // header.
    if (FQuickCustomization) {
        ShowQuickCustomization(horizontalHeader()->mapToGlobal(pos));
        return;
    }
    const int column = horizontalHeader()->logicalIndexAt(pos);
    // A click to the right of the last column hits no column.
    if (column < 0)
        return;
    QMenu menu(this);
    // The logical column number is what links a condition to its column, so the filter still fits
    // after the user has moved columns.
    menu.addAction(QStringLiteral("(All)"), this,
                   [this, column] { FFilter.RemoveItemsByItemLink(column); });
    menu.addAction(QStringLiteral("(Custom...)"), this,
                   [this, column] { ShowCustomFilterDialog(column); });
    menu.exec(horizontalHeader()->mapToGlobal(pos));
}

void TmvcxCustomTableView::ApplyBestFit()
{
    resizeColumnsToContents();
}

void TmvcxCustomTableView::SetQuickCustomization(bool value)
{
    // Without this test, setting true twice would connect the corner button twice and open the
    // menu twice on one click.
    if (FQuickCustomization == value)
        return;
    FQuickCustomization = value;
    // The corner above the row indicator opens the menu in place of selecting every cell.
    for (auto* corner : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        if (value) {
            disconnect(corner, SIGNAL(clicked()), this, SLOT(selectAll()));
            connect(corner, &QAbstractButton::clicked, this, [this, corner] {
                ShowQuickCustomization(corner->mapToGlobal(QPoint(0, corner->height())));
            });
        } else {
            // This drops each link from the button's click to the view, so it has to come before
            // selectAll is connected again.
            disconnect(corner, &QAbstractButton::clicked, this, nullptr);
            connect(corner, SIGNAL(clicked()), this, SLOT(selectAll()));
        }
    }
}

QMenu* TmvcxCustomTableView::CreateQuickCustomizationMenu(QWidget* aParent)
{
    auto* menu = new QMenu(aParent);
    menu->setObjectName(QStringLiteral("QuickCustomizationMenu"));
    QHeaderView* header = horizontalHeader();
    // Goes by place on screen, so the menu lists the columns as the user has arranged them; the
    // logical number is what the action keeps.
    for (int place = 0; place < header->count(); ++place) {
        const int column = header->logicalIndex(place);
        if (column < 0 || column >= ColumnCount())
            continue;
        const TmvcxGridColumn& col = Column(column);
        // A column without a caption would give an empty menu line that nobody could tell from
        // another.
        if (!col.OfferedForCustomisation || col.Caption.isEmpty())
            continue;
        QAction* item = menu->addAction(col.Caption);
        item->setObjectName(col.Name);
        item->setCheckable(true);
        // The tick is set before the signal is connected, so building the menu hides and shows
        // nothing.
        item->setChecked(!isColumnHidden(column));
        connect(item, &QAction::toggled, this, [this, column](bool aShown) {
            setColumnHidden(column, !aShown);
            // A column shown or hidden changes the total width, so the others are fitted anew.
            FitColumnsToWidth();
        });
    }
    return menu;
}

void TmvcxCustomTableView::ShowQuickCustomization(const QPoint& aGlobalPos)
{
    if (FQuickCustomizationMenu)
        FQuickCustomizationMenu->close();
    FQuickCustomizationMenu = CreateQuickCustomizationMenu(this);
    // popup() returns at once while the menu stays open, so the menu lives on the heap and deletes
    // itself when it closes.
    FQuickCustomizationMenu->setAttribute(Qt::WA_DeleteOnClose);
    FQuickCustomizationMenu->popup(aGlobalPos);
}

void TmvcxCustomTableView::FitColumnsToWidth()
{
    if (!FColumnAutoWidth)
        return;
    QHeaderView* header = horizontalHeader();
    int total = 0;
    for (int i = 0; i < header->count(); ++i)
        if (!header->isSectionHidden(i))
            total += header->sectionSize(i);
    const int available = viewport()->width();
    // A total of 0 would be divided by below, and a viewport without width has nothing to share
    // out yet.
    if (total <= 0 || available <= 0 || total == available)
        return;
    // Each column's right edge is scaled and rounded, not its width: narrowed and widened again,
    // the columns come back where they were instead of losing a pixel each to the last one.
    int used = 0;
    // Held in 64 bits because the edge is multiplied by the available width before the division.
    qint64 edge = 0;
    int last = -1;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        edge += header->sectionSize(i);
        // Adding half the total rounds to the nearest pixel. Three columns of 100 in a viewport of
        // 200 get the edges 67, 133 and 200, so the widths 67, 66 and 67.
        const int scaledEdge = int((edge * available + total / 2) / total);
        // A column held at the minimum uses more than its share, and the next ones pay for it
        // because they are measured from what is used. If the minimum widths do not fit together,
        // the columns stay wider than the viewport.
        const int width = qMax(header->minimumSectionSize(), scaledEdge - used);
        header->resizeSection(i, width);
        used += width;
        last = i;
    }
    // The last column takes what the rounding left over.
    if (last >= 0 && used != available)
        header->resizeSection(
            last, qMax(header->minimumSectionSize(), header->sectionSize(last) + available - used));
}

void TmvcxCustomTableView::resizeEvent(QResizeEvent* event)
{
    // The base class lays out first, so that the fit sees the new width of the viewport.
    QTableView::resizeEvent(event);
    FitColumnsToWidth();
}

void TmvcxCustomTableView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    // While a cell is being edited, the keys are left to the base class, so Delete does not remove
    // the record under the editor.
    if (state() != QAbstractItemView::EditingState && current.isValid()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // Enter moves on to the next cell, to the next row after the last column.
            const QModelIndex next = current.column() + 1 < model()->columnCount()
                                         ? current.siblingAtColumn(current.column() + 1)
                                         : model()->index(current.row() + 1, 0);
            // After the last cell of the last row there is no next index: the key is taken and the
            // current cell stays.
            if (next.isValid())
                setCurrentIndex(next);
            event->accept();
            return;
        }
        case Qt::Key_Delete:
            // The row on screen is mapped to its record before the source is called, since sorting
            // and filter make the two differ. If the option or the source is missing, the key goes
            // on to the base class.
            if (FDataOptions.testFlag(dcoDeleting) && FDataSource &&
                RecordIndexOfViewRow(current.row()) >= 0) {
                FDataSource->DeleteRecord(RecordIndexOfViewRow(current.row()));
                event->accept();
                return;
            }
            break;
        case Qt::Key_Insert:
            if (FDataOptions.testFlag(dcoInserting) && FDataSource &&
                RecordIndexOfViewRow(current.row()) >= 0) {
                FDataSource->InsertRecord(RecordIndexOfViewRow(current.row()));
                event->accept();
                return;
            }
            break;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

TmvcxGridBandedTableView::TmvcxGridBandedTableView(QWidget* parent)
    : TmvcxCustomTableView(QStringLiteral("TmvcxGridBandedTableView"), parent)
{
    // This header replaces the one the base constructor set up, so the click, indicator and menu
    // settings have to be made again on it.
    auto* header = new TmvcxBandedHeader(this);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // Sorting is off while the headers are exchanged and is switched on afterwards, so that it is
    // hooked up to the new one. The indicator is at -1 by then, so this does not sort.
    setSortingEnabled(false);
    setHorizontalHeader(header);
    setSortingEnabled(true);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            &TmvcxGridBandedTableView::ShowHeaderMenu);
}

// The result is the number a column carries in BandIndex to stand under this band.
int TmvcxGridBandedTableView::AddBand(const QString& aCaption)
{
    FBands.push_back({aCaption});
    horizontalHeader()->viewport()->update();
    return int(FBands.size()) - 1;
}

// ---------------------------------------------------------------------------------------------

TmvcxGrid::TmvcxGrid(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TmvcxGrid::AddView(TmvcxCustomTableView* view, const QString& aName)
{
    // The name is part of the storage key, which is fixed when the view is first shown, so it has
    // to be set before SetActiveView makes the view visible.
    view->setObjectName(aName);
    layout()->addWidget(view);
    SetActiveView(view);
}

TmvcxTableView* TmvcxGrid::CreateView(const QString& aName)
{
    // The grid is the parent and deletes the view with itself. The newest view becomes the active
    // one.
    auto* view = new TmvcxTableView(this);
    AddView(view, aName);
    return view;
}

TmvcxGridBandedTableView* TmvcxGrid::CreateBandedView(const QString& aName)
{
    auto* view = new TmvcxGridBandedTableView(this);
    AddView(view, aName);
    return view;
}

void TmvcxGrid::SetActiveView(TmvcxCustomTableView* value)
{
    FActiveView = value;
    // Only views directly under the grid are switched. Null hides them all.
    for (auto* view : findChildren<TmvcxCustomTableView*>(Qt::FindDirectChildrenOnly))
        view->setVisible(view == value);
}

void TmvcxGrid::SetFileDragAndDrop(bool value)
{
    fFileDragAndDrop = value;
    setAcceptDrops(value);
}

void TmvcxGrid::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag that is not accepted here brings no drop, so dropEvent sees only drags that carry
    // addresses.
    if (fFileDragAndDrop && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TmvcxGrid::dragMoveEvent(QDragMoveEvent* event)
{
    if (fFileDragAndDrop && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TmvcxGrid::dropEvent(QDropEvent* event)
{
    // The list holds the files of the latest drop alone, and stays empty when there is no handler.
    fDroppedFiles.clear();
    const TmvFileCatcherHelper helper(*event);
    if (OnFilesDrop) {
        for (int i = 0; i < helper.FileCount(); ++i)
            fDroppedFiles << helper.GetFileName(i);
        // The handler is called even with an empty list, as when only web addresses were dropped,
        // because the helper keeps local files only.
        OnFilesDrop(fDroppedFiles);
    }
    event->acceptProposedAction();
}
