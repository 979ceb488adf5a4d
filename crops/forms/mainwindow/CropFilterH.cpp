/*
 * Keeps a memory table of activity types, each with a tick, shows it in a small grid and turns the
 * ticks into a filter text. The rows are made at the first showing, all ticked, and stay in the
 * table between showings. Each showing first copies them to a backup table; a tick changes the
 * live table, OK leaves it alone and Cancel copies the backup over it. GetFilter reads only the
 * live table, so it can be called after the dialog has closed.
 */
#include "crops/forms/mainwindow/CropFilterH.h"

#include "crops/model/CropTypesX.h"
#include "ui/controls/MvTickDelegate.h"
#include "ui/controls/mvcxDataSourceAdapter.h"
#include "ui/controls/mvcxGrid.h"
#include "ui/forms/MvMsgBox.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The table fields, the grid columns and the row lookups share these names. GetFilter writes
// ActivityTypeID out again inside its filter text, so a rename has to be made there too.
const QString ActivityTypeID = QStringLiteral("ActivityTypeID");
const QString ActivityType = QStringLiteral("ActivityType");
const QString Ticked = QStringLiteral("Ticked");
// The row that stands for the activities still to do, of whatever type.
constexpr int32_t ToDoRow = 55;
// The growth-stage rows of the list, and the yield-type rows that come with each harvest.
constexpr int32_t GrowthStageRow = -3;
// It has no row of its own in FilterRows; GetFilter adds it whenever Harvesting is ticked.
constexpr int32_t YieldTypeRow = -4;
// A type no activity carries: nothing passes.
constexpr int32_t NoType = -5;
// The to-do row's text colour.
const QColor ToDoRowStyle(0x00, 0x00, 0xFF);

// The order here is the order in the list. GetFilter counts the rows it walks, so a new entry
// needs no other change unless its type calls for a special condition.
const std::pair<int32_t, const char*> FilterRows[] = {
    {CropActivityType::OpenSeason, "Open Season"},
    {CropActivityType::Planting, "Planting"},
    {GrowthStageRow, "Growth Stage"},
    {CropActivityType::Spraying, "Spraying"},
    {CropActivityType::Cultivating, "Cultivating"},
    {CropActivityType::Fertilising, "Fertilising"},
    {CropActivityType::Irrigation, "Irrigation"},
    {CropActivityType::Tests, "Tests"},
    {CropActivityType::Monitoring, "Monitoring"},
    {CropActivityType::Harvesting, "Harvesting"},
    {CropActivityType::Recommendation, "Recommendation"},
    {CropActivityType::Other, "Other"},
    {ToDoRow, "To Do Activities"},
    {CropActivityType::General, "General"},
    {CropActivityType::WaterUseIndex, "Water Use Index"},
    {CropActivityType::CloseSeason, "Close Season"},
};

// The tick column: a check box that a click turns over.
class TTickDelegate : public TMvTickDelegate
{
public:
    using TMvTickDelegate::TMvTickDelegate;

    bool editorEvent(QEvent* aEvent, QAbstractItemModel* aModel, const QStyleOptionViewItem&,
                     const QModelIndex& aIndex) override
    {
        // The event type is tested before the cast, as only a mouse event may be read as one; the
        // key test below does the same.
        const bool click = aEvent->type() == QEvent::MouseButtonRelease &&
                           static_cast<QMouseEvent*>(aEvent)->button() == Qt::LeftButton;
        const bool key = aEvent->type() == QEvent::KeyPress &&
                         static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Space;
        if (!click && !key)
            return false;
        // The old value comes from the edit role and its opposite goes back through the model. A
        // null tick reads as false, so the first click ticks it.
        return aModel->setData(aIndex, !aIndex.data(Qt::EditRole).toBool(), Qt::EditRole);
    }

    // With no editor, the cell changes only through editorEvent.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return nullptr;
    }
};

// Both tables are defined here so that their fields have the same order, which CopyRows relies on.
void DefineRowTable(TMvMemTable& aTable)
{
    aTable.AddField(ActivityTypeID, TFieldType::ftInteger);
    aTable.AddField(ActivityType, TFieldType::ftString);
    aTable.AddField(Ticked, TFieldType::ftBoolean);
    aTable.SetVersioningEnabled(false);
    aTable.Open();
}

// The destination holds the source's rows, in their order.
void CopyRows(TMvMemTable& aSource, TMvMemTable& aDest)
{
    aDest.EmptyTable();
    for (int r = 0; r < aSource.StoredCount(); ++r) {
        // The loop runs over stored rows, and these can include deleted ones, which must not come
        // back to life in the copy.
        if (aSource.Status(r) == TUpdateStatus::usDeleted)
            continue;
        QVariantList values;
        // Values are matched by position, not by field name.
        for (int f = 0; f < aSource.Fields().size(); ++f)
            values << aSource.Value(r, f);
        aDest.Insert(values);
    }
    aDest.First();
}

} // namespace

TFrmCropFilter::TFrmCropFilter(QWidget* aParent)
    : TfrmMvStayOnTop(aParent)
{
    // The tables are defined and linked before the controls, because BuildControls looks up its
    // columns by field name through the data source.
    DefineRowTable(mtblFilterActivityTypes);
    DefineRowTable(mtblFilterActivityTypesBackup);
    mdsFilterActivityTypes.SetDataSet(&mtblFilterActivityTypes);
    BuildControls();
}

TFrmCropFilter::~TFrmCropFilter()
{
    // The adapter is a member and is destroyed before the base class deletes the child widgets, so
    // the view has to let go of it first.
    viewActivityFilter->SetDataSource(nullptr);
}

void TFrmCropFilter::BuildControls()
{
    setObjectName(QStringLiteral("FrmCropFilter"));
    setWindowTitle(QStringLiteral("Show Activity Types"));
    setWindowFlags((windowFlags() | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                    Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint) &
                   ~Qt::WindowMinMaxButtonsHint);
    resize(176, 363);

    fRows = std::make_unique<TmvcxDataSourceAdapter>(&mdsFilterActivityTypes);
    grdActivityFilter = new TmvcxGrid(this);
    grdActivityFilter->setObjectName(QStringLiteral("grdActivityFilter"));
    grdActivityFilter->setContextMenuPolicy(Qt::CustomContextMenu);
    viewActivityFilter = grdActivityFilter->CreateView(QStringLiteral("viewActivityFilter"));
    TmvcxTableView& view = *viewActivityFilter;
    view.SetDataSource(fRows.get());
    view.SetDataOptions(dcoEditing);
    view.SetColumnAutoWidth(true);
    view.setShowGrid(false);
    view.horizontalHeader()->setVisible(false);
    view.verticalHeader()->setVisible(false);
    view.setSelectionMode(QAbstractItemView::NoSelection);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view.setContextMenuPolicy(Qt::CustomContextMenu);

    // The position in this array is the column index used below: 0 is the tick, 1 the type number,
    // 2 the text. Reordering the entries means changing those indexes as well.
    const struct
    {
        const char* Name;
        const QString& Field;
        QString Caption;
        TcxValueType Type;
        bool Editing;
    } columns[] = {
        {"viewActivityFilterTicked", Ticked, QString(), TcxValueType::vtBoolean, true},
        {"viewActivityFilterActivityTypeID", ActivityTypeID, QString(), TcxValueType::vtInteger,
         false},
        {"viewActivityFilterActivityType", ActivityType, QStringLiteral("Activity Type"),
         TcxValueType::vtString, false},
    };
    for (const auto& spec : columns) {
        TmvcxGridColumn& column = view.CreateColumn(QLatin1String(spec.Name));
        column.Caption = spec.Caption;
        column.Editing = spec.Editing;
        column.OnGetContentColor = [this](int aRecord) {
            return viewActivityFilterStylesGetContentStyle(aRecord);
        };
        view.LinkColumn(column, fRows->ItemIndex(spec.Field), spec.Type);
    }
    view.ColumnsChanged();
    view.setColumnHidden(1, true);
    // A view does not own its delegate, so the delegate gets the view as its parent and goes with
    // it.
    view.setItemDelegateForColumn(0, new TTickDelegate(&view));
    view.setColumnWidth(0, 24);

    pmnuFilter = new QMenu(this);
    pmnuFilter->setObjectName(QStringLiteral("pmnuFilter"));
    tickAll = pmnuFilter->addAction(QStringLiteral("Tick All"));
    tickAll->setObjectName(QStringLiteral("tickAll"));
    UntickAll = pmnuFilter->addAction(QStringLiteral("Untick All"));
    UntickAll->setObjectName(QStringLiteral("UntickAll"));
    connect(tickAll, &QAction::triggered, this, [this] { TickAllClick(); });
    connect(UntickAll, &QAction::triggered, this, [this] { UntickAllClick(); });
    connect(&view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& aAt) { pmnuFilter->popup(viewActivityFilter->mapToGlobal(aAt)); });

    pnlSaveCancel = new QWidget(this);
    pnlSaveCancel->setObjectName(QStringLiteral("pnlSaveCancel"));
    pnlSaveCancel->setFixedHeight(41);
    btnSave = new QPushButton(QStringLiteral("OK"), pnlSaveCancel);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), pnlSaveCancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Without this, Cancel would become the default button while it has the focus, and Enter would
    // cancel instead of pressing OK.
    btnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout(pnlSaveCancel);
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdActivityFilter, 1);
    layout->addWidget(pnlSaveCancel);
    connect(btnSave, &QPushButton::clicked, this, &TFrmCropFilter::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmCropFilter::btnCancelClick);
}

void TFrmCropFilter::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    // The table is empty only before the first fill, so later showings keep the user's ticks.
    if (mtblFilterActivityTypes.IsEmpty()) {
        FillActivityTypes();
        SetAllTicked(true);
    }
    // The copy is taken after the fill, so cancelling the first showing leaves every type ticked
    // rather than an empty list.
    CopyRows(mtblFilterActivityTypes, mtblFilterActivityTypesBackup);
}

void TFrmCropFilter::FillActivityTypes()
{
    mtblFilterActivityTypes.DisableControls();
    mtblFilterActivityTypes.EmptyTable();
    // The tick starts as null, which GetFilter counts as unticked; FormBaseShow ticks the rows
    // straight afterwards.
    for (const auto& [type, text] : FilterRows)
        mtblFilterActivityTypes.Insert({type, QString::fromLatin1(text), QVariant()});
    mtblFilterActivityTypes.First();
    mtblFilterActivityTypes.EnableControls();
    mdsFilterActivityTypes.DataSetChanged();
}

// Works on the live table alone, so Cancel also undoes Tick All and Untick All.
void TFrmCropFilter::SetAllTicked(bool aTicked)
{
    const TBusyScope busy;
    TMvMemTable& rows = mtblFilterActivityTypes;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        rows.Edit();
        rows.SetFieldValue(Ticked, aTicked);
        rows.Post();
    }
    rows.First();
    mdsFilterActivityTypes.DataSetChanged();
}

void TFrmCropFilter::btnSaveClick()
{
    // There is nothing to copy: the live table already holds the ticks, and the backup is renewed
    // at the next showing.
    done(mrOk);
}

void TFrmCropFilter::btnCancelClick()
{
    CopyRows(mtblFilterActivityTypesBackup, mtblFilterActivityTypes);
    mdsFilterActivityTypes.DataSetChanged();
    done(mrCancel);
}

void TFrmCropFilter::reject()
{
    // Escape and the window's close button arrive here, so they restore the ticks just as Cancel
    // does. The handler ends in done, not in reject, so it does not call itself.
    btnCancelClick();
}

QColor TFrmCropFilter::viewActivityFilterStylesGetContentStyle(int aRecordIndex) const
{
    const QVariant type = fRows->GetValue(aRecordIndex, fRows->ItemIndex(ActivityTypeID));
    // The type is read through the adapter, so the colour does not depend on the hidden column.
    // Other rows get an invalid colour, meaning none of their own.
    return type.toInt() == ToDoRow ? ToDoRowStyle : QColor();
}

QString TFrmCropFilter::GetFilter()
{
    TMvMemTable& rows = mtblFilterActivityTypes;
    // A tick still being edited is posted first, so that the walk below counts it.
    if (rows.State() != TDbDataSetState::dsBrowse)
        rows.Post();
    QString ids;
    bool toDo = false;
    int ticked = 0;
    int count = 0;
    for (rows.First(); !rows.Eof(); rows.Next(), ++count) {
        if (!rows.FieldValue(Ticked).toBool())
            continue;
        ++ticked;
        const int32_t type = rows.FieldValue(ActivityTypeID).toInt();
        if (type == ToDoRow)
            toDo = true;
        else if (type == CropActivityType::Harvesting)
            // Harvests with their yield-type rows.
            ids += QStringLiteral("%1,%2,").arg(type).arg(YieldTypeRow);
        else
            ids += QStringLiteral("%1,").arg(type);
    }
    rows.First();
    // This test comes before the one for no ticks. A table not yet filled gives 0 of 0 and so no
    // filter, while 0 of 16 goes on to "ActivityTypeID=-5", which matches nothing.
    if (ticked == count) {
        fMakeRed = false;
        return {};
    }
    fMakeRed = true;
    if (ticked == 0)
        return QStringLiteral("ActivityTypeID=%1").arg(NoType);
    QString filter;
    if (!ids.isEmpty())
        filter = QStringLiteral("(ActivityTypeID in (%1))").arg(ids);
    // With the to-do row ticked, an activity passes by its type, whatever its status, or by a date
    // from today on, whatever its type. With that row alone ticked, only the date condition
    // remains.
    if (toDo) {
        if (!ids.isEmpty())
            filter += QStringLiteral("or");
        const QDate today = fToday.isValid() ? fToday : QDate::currentDate();
        filter += QStringLiteral("(ActivityDate >= '%1')").arg(today.toString(Qt::ISODate));
    } else {
        // The text can start with AND because a type list always stands before it: something is
        // ticked and it is not the to-do row.
        filter += QStringLiteral(" AND ActivityStatusID=2");
    }
    return filter;
}
