/*
 * Fills a two-grid editor from the dataset and passes what is typed there to an in-memory map,
 * which is written back on request. Execute must run first: it reads the categories, makes sure
 * the map's table exists, loads the map and then lets ShowCategory work. From there ShowCategory
 * is the one gate for the buttons, arrow keys, format choice and validation; it saves a changed
 * map and has FillGrid rebuild both grids. An edit travels from the cell through CellChanged into
 * FMapList, and ShowValidity updates the Y/N mark and the label's colour. FCategoryIndex, FFilling
 * and FAsked are the state these steps share.
 */
#include "export/forms/ECodeMapF.h"

#include "core/base/MvWin32.h"
#include "database/schema/dictionary/QvDictionaryTables.h"
#include "database/schema/dictionary/nxDataDictionary.h"
#include "datasets/Qv.Session.h"
#include "export/forms/EPageSupport.h"
#include "platform/db/DbDatabase.h"
#include "ui/forms/MvMsgBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The id column is hidden but essential: CellChanged and Validate read it to tie a grid row to its
// entry in the map.
constexpr int IdColumn = 0;
constexpr int CodeColumn = 1;
constexpr int NameColumn = 2;
constexpr int AccountCodeColumn = 3;
const QColor SkyBlue(166, 202, 240);

// A cell without an item reads as empty text, so a missing id converts to 0 and a current row of
// -1 gives an empty name instead of a null access.
QString CellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Clearing the editable flag keeps the user out of a cell; FillGrid uses an ordinary item just for
// account codes that the map can take.
QTableWidgetItem* FixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

void SetBackground(QWidget* control, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, colour);
    control->setPalette(palette);
}

// Restores the cursor however the work ends.
struct THourglass
{
    // Qt keeps override cursors on a stack, so each set here must be matched by exactly one
    // restore in the destructor.
    THourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~THourglass() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Defined here because the header only declares it. The position of a row in FCategories is the
// category index used throughout the form.
struct TfrmCodeMap::TCategoryRow
{
    int32_t Id = 0;   // "Category ID"
    int32_t Code = 0; // "Category Code"
};

// Only the controls are built here. Until Execute sets Finitialized, ShowCategory returns at once,
// so the navigation buttons do nothing.
TfrmCodeMap::TfrmCodeMap(QWidget* parent, TDbDatabase* aDatabase)
    : TfrmPanelClient(parent)
    , FDb(aDatabase)
    , FMapList(std::make_unique<TMapList>())
{
    setObjectName(QStringLiteral("frmCodeMap"));
    CreateControls();
}

// Defaulted here and not in the header, because destroying the vector of TCategoryRow needs the
// complete type.
TfrmCodeMap::~TfrmCodeMap() = default;

void TfrmCodeMap::CreateControls()
{
    edtCatCode = new QLineEdit(this);
    edtCatCode->setObjectName(QStringLiteral("edtCatCode"));
    edtCatCode->setReadOnly(true);
    SetHint(edtCatCode, QStringLiteral("Current Category Id|Master category of the sub categories "
                                       "displayed."));
    EdtCatName = new QLineEdit(this);
    EdtCatName->setObjectName(QStringLiteral("EdtCatName"));
    EdtCatName->setReadOnly(true);
    SetHint(EdtCatName, QStringLiteral("Current Category Name|Master category of the sub "
                                       "categories displayed."));
    // The target is computed at the click, not when the button is made, so it follows the current
    // FCategoryIndex. It may fall outside the list: Previous on category 0 gives -1 and Last on an
    // empty list gives -1, and ShowCategory ignores both.
    auto navButton = [this](const char* name, const QString& caption, const QString& hint,
                            std::function<int()> target) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setToolTip(hint);
        connect(button, &QToolButton::clicked, this,
                [this, target = std::move(target)] { ShowCategory(target()); });
        return button;
    };
    btnFirst = navButton("btnFirst", QStringLiteral("|<"), QStringLiteral("First Category"),
                         [] { return 0; });
    btnPrior = navButton("btnPrior", QStringLiteral("<"), QStringLiteral("Previous Category"),
                         [this] { return FCategoryIndex - 1; });
    btnNext = navButton("btnNext", QStringLiteral(">"), QStringLiteral("Next Category"),
                        [this] { return FCategoryIndex + 1; });
    btnLast = navButton("btnLast", QStringLiteral(">|"), QStringLiteral("Last Category"),
                        [this] { return int(FCategories.size()) - 1; });

    lblExportFormat = new QLabel(this);
    lblExportFormat->setObjectName(QStringLiteral("lblExportFormat"));
    SetHint(lblExportFormat,
            QStringLiteral("Transfer Code Format - Double click for more Info|The required format "
                           "for the current Export type - Double click for more Info"));

    grdData = new QTableWidget(0, 4, this);
    grdData->setObjectName(QStringLiteral("grdData"));
    grdData->setHorizontalHeaderLabels({QString(), QStringLiteral("Code"), QStringLiteral("Name"),
                                        QStringLiteral("Account Code")});
    grdData->setColumnHidden(IdColumn, true);
    // The name takes whatever width the other columns leave.
    grdData->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    grdValid = new QTableWidget(0, 1, this);
    grdValid->setObjectName(QStringLiteral("grdValid"));
    grdValid->setHorizontalHeaderLabels({QStringLiteral("Valid")});
    grdValid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdValid->setFocusPolicy(Qt::NoFocus);
    grdValid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The one column fills the grid, neither wider nor narrower, so that its heading is seen.
    grdValid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The filter may be installed only once both grids exist, since eventFilter reads both
    // pointers and they have no initial value.
    grdValid->horizontalHeader()->installEventFilter(this);
    const QString header =
        QStringLiteral("QHeaderView::section { background: %1; }").arg(SkyBlue.name());
    for (QTableWidget* grid : {grdData, grdValid}) {
        grid->verticalHeader()->hide();
        // Both grids get the same row height; otherwise equal scroll positions would not keep a
        // mark beside its code.
        grid->verticalHeader()->setDefaultSectionSize(int(ScaleByScreenDpi(16)));
        grid->horizontalHeader()->setStyleSheet(header);
        SetBackground(grid, Qt::white);
    }
    SetBackground(edtCatCode, SkyBlue);
    SetBackground(EdtCatName, SkyBlue);
    // Each grid follows the other's top row.
    connect(grdData->verticalScrollBar(), &QScrollBar::valueChanged, grdValid->verticalScrollBar(),
            &QScrollBar::setValue);
    // The two connections form a circle, but it ends by itself: a scroll bar emits valueChanged
    // only when its value really changes.
    connect(grdValid->verticalScrollBar(), &QScrollBar::valueChanged, grdData->verticalScrollBar(),
            &QScrollBar::setValue);
    // Fires for items set by the program as well as for the user's edits; CellChanged tells them
    // apart by FFilling.
    connect(grdData, &QTableWidget::cellChanged, this,
            [this](int row, int column) { CellChanged(row, column); });
    grdData->installEventFilter(this);
    FitValidGrid();
    // The callback refreshes the mark and the label only. The text reaches the map later, through
    // cellChanged.
    WatchCellEditing(grdData, AccountCodeColumn,
                     [this](int row, const QString& text) { ShowValidity(row, text); });

    btnValidate = CreatePageButton(
        this, "btnValidate", QStringLiteral("&Validate "),
        QStringLiteral("|Validates each account code. Stops on the first invalid record."));
    connect(btnValidate, &QPushButton::clicked, this, [this] { ValidateClick(); });
    btnSave = CreatePageButton(this, "btnSave", QStringLiteral("&Save"),
                               QStringLiteral("|Save the data"));
    connect(btnSave, &QPushButton::clicked, this, [this] {
        Save();
        // The save took what another page or program saved meanwhile: the rows show it.
        if (FCategoryIndex < 0)
            return;
        // The row is noted before the refill, because FillGrid puts the current cell back on the
        // first row. The bounds are checked again afterwards since the refill may bring fewer
        // rows.
        const int row = grdData->currentRow();
        FillGrid();
        if (row >= 0 && row < grdData->rowCount())
            grdData->setCurrentCell(row, AccountCodeColumn);
    });
    btnClose = CreatePageButton(
        this, "btnClose", QStringLiteral("Close"),
        QStringLiteral("Close sub-form|Close the current display but leave ostrel open"));
    // Hidden on a wizard page; ExecuteWithUserSelectedDirectory shows it together with the format
    // choice.
    btnClose->hide();
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    rgrpFormat = new QGroupBox(QStringLiteral(" Output Format "), this);
    rgrpFormat->setObjectName(QStringLiteral("rgrpFormat"));
    SetHint(rgrpFormat, QStringLiteral("Select Export Format|Select the Program to whom you wish "
                                       "to export the data."));
    // The fifteen names in their seven columns are wider than a laptop's window: the row of
    // formats scrolls sideways rather than widen the window that shows the form.
    FFormatArea = new QScrollArea(this);
    FFormatArea->setObjectName(QStringLiteral("scrFormat"));
    FFormatArea->setFrameShape(QFrame::NoFrame);
    FFormatArea->setWidgetResizable(true);
    FFormatArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FFormatArea->setWidget(rgrpFormat);
    rgrpFormat->hide();
    FFormatArea->hide();
    FFormatButtons = new QButtonGroup(this);
    // The layout starts empty and is owned by the group box; Execute fetches it again to place the
    // format buttons.
    new QGridLayout(rgrpFormat);
    // The id is the button's export type as a number, given when Execute adds it. The signal comes
    // from a click, so checking a button in code would not change the format.
    connect(FFormatButtons, &QButtonGroup::idClicked, this, [this](int id) { FormatChosen(id); });

    pnlHelp = CreateFormatHelp(this, lblExportFormat, grdData);

    auto* category = new QHBoxLayout;
    category->addWidget(btnFirst);
    category->addWidget(btnPrior);
    category->addWidget(edtCatCode);
    category->addWidget(EdtCatName, 1);
    category->addWidget(btnNext);
    category->addWidget(btnLast);
    auto* grids = new QHBoxLayout;
    grids->setSpacing(0);
    grids->addWidget(grdData, 1);
    grids->addWidget(grdValid);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblExportFormat, 1);
    buttons->addWidget(btnValidate);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FFormatArea);
    layout->addLayout(category);
    layout->addLayout(grids, 1);
    layout->addLayout(buttons);
}

// Rebuilds the list in code order, which gives Previous and Next their meaning. When the read
// fails at the start the list stays empty, and ShowCategory then refuses every index.
void TfrmCodeMap::ReadCategories()
{
    FCategories.clear();
    const QString table = QStringLiteral("Category");
    try {
        QSqlQuery q = FDb->Execute(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %2")
                                       .arg(FDb->QuoteName(QStringLiteral("Category ID")),
                                            FDb->QuoteName(QStringLiteral("Category Code")),
                                            FDb->QuoteName(FDb->ResolveTableName(table))));
        while (q.next())
            FCategories.push_back({q.value(0).toInt(), q.value(1).toInt()});
    } catch (const std::exception& e) {
        ErrorMsg(QStringLiteral("Can't open ") + table + u'\r' + QString::fromUtf8(e.what()));
    }
}

// The order matters: the table has to exist before the map is loaded, and the map has to be loaded
// before the label and the grid ask it for the format. Each failure is reported and the remaining
// steps still run, so the page appears even if the map could not be read.
void TfrmCodeMap::Execute(TExportType aExportType, bool aUseExisting)
{
    ReadCategories();
    // Without its table the codes typed here could not be kept: the dataset gets an empty map.
    try {
        if (!FDb->TableExists(CategMapTableName))
            FDb->CreateTable(nxcgCategMap()->Table);
    } catch (const std::exception& e) {
        ErrorMsg(QStringLiteral("Can't open ") + CategMapTableName + u'\r' +
                 QString::fromUtf8(e.what()));
    }
    Finitialized = true;
    // Execute can run more than once on the same form; the buttons are made the first time only,
    // or each run would add another set.
    if (FFormatButtons->buttons().isEmpty()) {
        auto* grid = static_cast<QGridLayout*>(rgrpFormat->layout());
        for (int type = 0; type < ExportTypeCount; ++type) {
            auto* button = new QRadioButton(ExportTypeNames[size_t(type)], rgrpFormat);
            FFormatButtons->addButton(button, type);
            // Seven buttons to a row: type 8 goes to row 8 / 7 = 1, column 8 % 7 = 1.
            grid->addWidget(button, type / 7, type % 7);
        }
        // The area has no vertical scroll bar, so its height must hold the whole group plus the
        // horizontal bar, which would otherwise cover the last row of buttons.
        FFormatArea->setFixedHeight(rgrpFormat->sizeHint().height() +
                                    FFormatArea->horizontalScrollBar()->sizeHint().height());
    }
    try {
        FMapList->LoadFromFiles(aExportType, *FDb, aUseExisting);
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromUtf8(e.what()));
    }
    SetMaskLabel(QStringLiteral("Required format: "));
    // A repeated run stays on the category shown before; the first run, with the index still at
    // -1, starts at 0.
    ShowCategory(FCategoryIndex < 0 ? 0 : FCategoryIndex);
}

// Reads the format from the map, so it has to be called after the map's export type has changed.
void TfrmCodeMap::SetMaskLabel(const QString& aPrefix)
{
    FMaskPrefix = aPrefix;
    lblExportFormat->setText(aPrefix + FMapList->Format().GetExportFormat());
}

void TfrmCodeMap::SetLabelValid(bool aValid)
{
    QPalette palette = lblExportFormat->palette();
    palette.setColor(QPalette::WindowText, aValid ? Qt::black : Qt::red);
    lblExportFormat->setPalette(palette);
}

// An index out of range is ignored without a message, which lets callers pass the current index
// plus or minus one unchecked. Passing the index already shown is useful too: it rebuilds the
// rows, as FormatChosen does to check them against another mask.
void TfrmCodeMap::ShowCategory(int aIndex)
{
    if (!Finitialized || aIndex < 0 || aIndex >= int(FCategories.size()))
        return;
    // Every change of category keeps what was typed so far.
    if (FMapList->IsDirty())
        Save();
    // Set after the save and before the fill, because FillGrid takes its category from this field.
    FCategoryIndex = aIndex;
    FillGrid();
}

// Needs a valid FCategoryIndex, which it uses unchecked. Both grids are rebuilt from the tables
// for names and from the map for codes, so unsaved text already in the map is shown as well.
void TfrmCodeMap::FillGrid()
{
    const TCategoryRow& category = FCategories[size_t(FCategoryIndex)];
    edtCatCode->setText(QString::number(category.Code));
    // Setting items raises cellChanged; without this flag every row filled in would be written
    // back to the map as if the user had typed it.
    FFilling = true;
    grdData->setRowCount(0);
    grdValid->setRowCount(0);
    try {
        const QString parent = FDb->QuoteName(QStringLiteral("SubCategory Parent"));
        const QString code = FDb->QuoteName(QStringLiteral("SubCategory Code"));
        const QString table = FDb->QuoteName(FDb->ResolveTableName(QStringLiteral("CategSub")));
        const QString name = FDb->QuoteName(QStringLiteral("SubCategory Name"));
        // Sub-category 0 is the heading row that carries the category's own name; if there is
        // none, the name field is emptied.
        QSqlQuery heading = FDb->Execute(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = 0")
                                             .arg(name, table, parent, code),
                                         {category.Id});
        EdtCatName->setText(heading.next() ? heading.value(0).toString() : QString());
        // Codes beyond 26 have no letter and are not mapped.
        QSqlQuery subs = FDb->Execute(
            QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? AND %2 BETWEEN 1 AND 26 "
                           "ORDER BY %2")
                .arg(FDb->QuoteName(QStringLiteral("SubCategory ID")), code, name, table, parent),
            {category.Id});
        while (subs.next()) {
            const int32_t id = subs.value(0).toInt();
            const int row = grdData->rowCount();
            grdData->insertRow(row);
            // Both grids grow together, so a row number means the same sub-category in each.
            grdValid->insertRow(row);
            grdData->setItem(row, IdColumn, FixedItem(QString::number(id)));
            // The number becomes a letter by adding 64: category 12 with sub-category 2 gives 64 +
            // 2 = 66, the letter B, shown as "12-B".
            grdData->setItem(row, CodeColumn,
                             FixedItem(QString::number(category.Code) + u'-' +
                                       QChar(64 + subs.value(1).toInt())));
            grdData->setItem(row, NameColumn, FixedItem(subs.value(2).toString()));
            const int index = FMapList->FindIndexbyId(id);
            // A sub-category the map does not hold has nowhere to keep a code. Its cell is
            // therefore fixed text and its mark stays blank instead of showing N.
            if (index == -1) {
                grdData->setItem(row, AccountCodeColumn, FixedItem(QStringLiteral("N/a")));
                grdValid->setItem(row, 0, FixedItem(QString()));
                continue;
            }
            const QString accountCode = FMapList->Items()[size_t(index)].AccountCode();
            grdData->setItem(row, AccountCodeColumn, new QTableWidgetItem(accountCode));
            grdValid->setItem(row, 0,
                              FixedItem(FMapList->Format().Validate(accountCode)
                                            ? QStringLiteral("Y")
                                            : QStringLiteral("N")));
        }
    } catch (const std::exception& e) {
        ErrorMsg(QStringLiteral("Can't open CategSub\r") + QString::fromUtf8(e.what()));
    }
    // Cleared after the catch, so that a failed read does not leave the form ignoring later edits.
    FFilling = false;
    if (grdData->rowCount() > 0)
        grdData->setCurrentCell(0, AccountCodeColumn);
}

// Finds the map entry by the hidden id, not by row number, because the map spans all categories
// while the grid shows one. The new text is stored even when it does not fit the mask; the mark
// only reports that.
void TfrmCodeMap::CellChanged(int aRow, int aColumn)
{
    if (FFilling || aColumn != AccountCodeColumn)
        return;
    const int index = FMapList->FindIndexbyId(CellText(grdData, aRow, IdColumn).toInt());
    if (index == -1)
        return;
    const QString code = CellText(grdData, aRow, AccountCodeColumn);
    FMapList->UpDateItem(code, index);
    ShowValidity(aRow, code);
}

void TfrmCodeMap::ShowValidity(int aRow, const QString& aCode)
{
    const bool valid = FMapList->Format().Validate(aCode);
    // The mark cell is looked up with care, since a row may have no item there; the label below is
    // coloured either way.
    if (QTableWidgetItem* item = grdValid->item(aRow, 0))
        item->setText(valid ? QStringLiteral("Y") : QStringLiteral("N"));
    SetLabelValid(valid);
}

// GetIsValid gives the position of an offending entry, or -1 when there is none. The form then
// moves to that entry's category and row, so a failure changes what is shown, and the move saves a
// changed map on the way.
bool TfrmCodeMap::Validate()
{
    const int index = FMapList->GetIsValid();
    if (index == -1)
        return true;
    const TMapRecord& record = FMapList->Items()[size_t(index)];
    // Copied before ShowCategory, which may call Save on the same map, while record is only a
    // reference into its list.
    const int32_t id = record.Id;
    const auto category =
        std::find_if(FCategories.begin(), FCategories.end(),
                     [&](const TCategoryRow& c) { return c.Code == record.CatId; });
    if (category == FCategories.end())
        QApplication::beep();
    else
        ShowCategory(int(category - FCategories.begin()));
    for (int row = 0; row < grdData->rowCount(); ++row)
        if (CellText(grdData, row, IdColumn).toInt() == id) {
            grdData->setCurrentCell(row, AccountCodeColumn);
            break;
        }
    grdData->setFocus();
    // Kept for the caller to fetch through Invalid(); no message is shown here, so ValidateClick
    // can word its own.
    FInvalid = QStringLiteral("Invalid Codes Found\r\nPlease ensure all Quorvel codes have a "
                              "valid export code");
    return false;
}

// The name in the error is read from the current row, which works because Validate has just moved
// the current cell to the code that failed.
void TfrmCodeMap::ValidateClick()
{
    if (Validate()) {
        InfoMsg(QStringLiteral("All Codes have a valid format "));
        return;
    }
    ErrorMsg(QStringLiteral("The ") + FMapList->Format().GetExportLabel() +
             QStringLiteral(" Code for ") + CellText(grdData, grdData->currentRow(), NameColumn) +
             QStringLiteral(" has an Invalid Format!"));
}

void TfrmCodeMap::Save()
{
    try {
        // Declared inside the try block, so it is destroyed before the handler runs and the error
        // message appears with the normal cursor.
        THourglass hourglass;
        FMapList->WriteToFile(*FDb);
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromUtf8(e.what()));
    }
}

// Returns false only when the answer is neither Yes nor No, which closeEvent turns into a refusal
// to close. An unchanged map passes without a question.
bool TfrmCodeMap::SaveCheck()
{
    FInvalid.clear();
    if (!FMapList->IsDirty())
        return true;
    switch (WarningQuestionMsg(
        QStringLiteral("Map File contains unsaved changes!\rDo you want to save the changes?"),
        mbYesNoCancel)) {
    case mrYes:
        Save();
        return true;
    case mrNo:
        return true;
    default:
        return false;
    }
}

void TfrmCodeMap::CloseBeforeTheBooksClose()
{
    FInvalid.clear();
    if (FMapList->IsDirty() &&
        WarningQuestionMsg(
            QStringLiteral("Map File contains unsaved changes!\rDo you want to save the changes?"),
            mbYesNo) == mrYes)
        Save();
    // Must be set before close(), or closeEvent would call SaveCheck and put the question a second
    // time, after a No, with a Cancel that this path does not allow.
    FAsked = true;
    close();
}

void TfrmCodeMap::CloseTables()
{
    // Every read is one statement: no table stays open between reads, so the page stays usable
    // when the wizard returns to it after closing its tables.
}

// Hidden while it loads and shown again at the end, with the controls a wizard page leaves hidden.
// A failed table check counts as no dataset: the error is reported and the form closes.
void TfrmCodeMap::ExecuteWithUserSelectedDirectory()
{
    hide();
    bool categories = false;
    try {
        categories = FDb->TableExists(QStringLiteral("Category"));
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromUtf8(e.what()));
    }
    if (!categories) {
        close();
        return;
    }
    // A first export type is needed to load the map, but no format button is checked for it.
    Execute(etSol6, true);
    rgrpFormat->show();
    FFormatArea->show();
    btnClose->show();
    const bool session = QvSession() && QvSession()->State() == qvsActive;
    setWindowTitle(
        QDir(session ? QvSession()->DataDir() : FDb->AliasPath()).filePath(DatasetFileName));
    // On the first opening no button is checked and the id is -1, which disables Validate until a
    // format is picked. On a later opening the button still checked replaces the type just loaded.
    FormatChosen(FFormatButtons->checkedId());
    show();
}

void TfrmCodeMap::FormatChosen(int aIndex)
{
    btnValidate->setEnabled(aIndex >= 0);
    if (aIndex < 0)
        return;
    // The type changes first, because both the label and the marks rebuilt by ShowCategory are
    // taken from the map's current format.
    FMapList->SetExportType(TExportType(aIndex));
    SetMaskLabel(QStringLiteral("Rqd Format = "));
    if (FCategoryIndex >= 0)
        ShowCategory(FCategoryIndex);
}

// Ignoring the event keeps the form open. FAsked skips the question when CloseBeforeTheBooksClose
// has already put it.
void TfrmCodeMap::closeEvent(QCloseEvent* event)
{
    if (!FAsked && !SaveCheck()) {
        event->ignore();
        return;
    }
    TfrmPanelClient::closeEvent(event);
}

void TfrmCodeMap::FitValidGrid()
{
    // The design width held the heading in the original's font; here the heading's own need,
    // in whatever font the form takes, decides.
    const QHeaderView* heading = grdValid->horizontalHeader();
    // The larger of two widths wins: if ScaleValue(48) gives 48, the heading needs 50 and the
    // frame is 1 wide, the grid gets 50 + 2 * 1 = 52.
    grdValid->setFixedWidth(
        qMax(ScaleValue(48), heading->sectionSizeHint(0) + 2 * grdValid->frameWidth()));
}

// Lets the arrow keys run on from one category to the next, and refits the mark grid when its
// heading's font or style changes.
bool TfrmCodeMap::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdValid->horizontalHeader() &&
        (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        FitValidGrid();
    if (watched == grdData && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = grdData->currentRow();
        // With six rows this holds on row 5. In an empty grid the current row is -1 and so is 0 -
        // 1, so Down also leads on past a category without rows.
        if (key == Qt::Key_Down && row == grdData->rowCount() - 1) {
            ShowCategory(FCategoryIndex + 1);
            // The key is consumed here; passed on, it would make the grid move once more, from the
            // new first row to the second.
            return true;
        }
        if (key == Qt::Key_Up && row == 0) {
            ShowCategory(FCategoryIndex - 1);
            // FillGrid has selected the first row; going upwards the user expects to arrive at the
            // last one.
            if (grdData->rowCount() > 0)
                grdData->setCurrentCell(grdData->rowCount() - 1, AccountCodeColumn);
            return true;
        }
    }
    return TfrmPanelClient::eventFilter(watched, event);
}
