/*
 * Shows the books' sub-categories beside the package codes mapped to them, as a flat list and as a
 * tree grouped by category and package code, and prints the flat list. Execute and ExecuteInPanel
 * first read the tables through ReadMap and FillViews, which load both views in one pass; the view
 * chooser then just switches which one is visible. PrintClick takes its rows from the cells of the
 * main view, not from the database, so the report holds what the last FillViews loaded.
 */
#include "export/forms/ECatMapF.h"

#include "core/base/MvExcept.h"
#include "datasets/Qv.Session.h"
#include "export/EMapP.h"
#include "export/forms/EPageSupport.h"
#include "platform/db/DbDatabase.h"
#include "ui/controls/MvExplorerBtn.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/reports/QvRPCtrl.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Fills the sub-category column of a category's heading row, which has no sub-category of its own;
// kNoCode marks a sub-category without a package code.
const QString kHeadingName = QStringLiteral("XXXXXXXXXXXXXXX");
const QString kNoCode = QStringLiteral(".............................");

QTreeWidget* NewView(QWidget* aParent, const char* aName)
{
    auto* view = new QTreeWidget(aParent);
    view->setObjectName(QLatin1String(aName));
    view->setHeaderLabels({QStringLiteral("Quorvel Code"), QStringLiteral("Category Name"),
                           QStringLiteral("Sub-category Name"), QStringLiteral("SubCat Alt Code")});
    return view;
}

} // namespace

// Category 12 with sub-category 3 gives "  12C", and its heading, sub-category 0, gives "  12 ":
// the blank in the letter's place keeps the digits in line. Sub-categories 1 to 26 become A to Z.
// Only the last five characters are kept, so a category code of up to four digits stays whole.
QString CategoryMapCode(int aCategoryCode, int aSubCategoryCode)
{
    QString code = QString::number(aCategoryCode);
    if (aSubCategoryCode > 0)
        code += QChar(64 + aSubCategoryCode);
    if (!code.back().isLetter())
        code += QLatin1Char(' ');
    return (QStringLiteral("     ") + code).right(5);
}

namespace {

// The printed columns' shares of the page width (code, category, sub-category, package code) and
// the blank kept between neighbours, in inches.
constexpr double kMapReportColumnShares[] = {0.16, 0.32, 0.32, 0.20};
// Taken off a column's text width, not off the start of the next column. On a printable width of
// 7.5 inches the first column takes 1.2, of which text may fill 1.1.
constexpr double kMapReportColumnGap = 0.1;

// A text cut to its column's width, so that it never runs into the next column.
QString FittedText(TReportPrinter& aPrinter, const QString& aText, double aWidth)
{
    if (aPrinter.TextWidth(aText) <= aWidth)
        return aText;
    const QString ellipsis(QChar(0x2026));
    QString text = aText;
    // Measures the text together with the ellipsis, since the ellipsis needs room too. If nothing
    // fits, the ellipsis alone is returned.
    while (!text.isEmpty() && aPrinter.TextWidth(text + ellipsis) > aWidth)
        text.chop(1);
    return text + ellipsis;
}

} // namespace

TfrmCatMap::TfrmCatMap(QWidget* parent, TDbDatabase* aDatabase)
    : TfrmPanelClient(parent)
    , FDb(aDatabase)
{
    setObjectName(QStringLiteral("frmCatMap"));
    // The title names the session's data folder only when no database was passed in and a session
    // is active; otherwise the path comes from the database.
    const bool session = !aDatabase && QvSession() && QvSession()->State() == qvsActive;
    setWindowTitle(
        QStringLiteral("Category Mapping Codes - ") +
        QDir(session ? QvSession()->DataDir() : FDb->AliasPath()).filePath(DatasetFileName));
    // The view chooser is a drop-down button captioned with the view shown.
    cboView = new TExplorerButton(this);
    cboView->setObjectName(QStringLiteral("cboView"));
    auto* viewMenu = new QMenu(cboView);
    auto* views = new QActionGroup(viewMenu);
    // The position in this list is the index that ViewChosen receives, 0 for the flat view and 1
    // for the tree, so the order has to match there.
    const QStringList viewNames{QStringLiteral("MainView"), QStringLiteral("Groups")};
    int captionWidth = 0;
    for (int i = 0; i < viewNames.size(); ++i) {
        QAction* view = viewMenu->addAction(viewNames[i]);
        view->setCheckable(true);
        view->setChecked(i == 0);
        views->addAction(view);
        connect(view, &QAction::triggered, this, [this, i] { ViewChosen(i); });
        captionWidth =
            std::max(captionWidth, cboView->fontMetrics().horizontalAdvance(viewNames[i]));
    }
    cboView->SetCaption(viewNames.first());
    cboView->SetDropDownMenu(viewMenu);
    // Room for the longest caption and the drop-down mark beside it.
    cboView->setFixedSize(captionWidth + 28, 40);
    btnExpand = new QPushButton(QStringLiteral("E&xpand"), this);
    btnExpand->setObjectName(QStringLiteral("btnExpand"));
    btnPrint = new QPushButton(QStringLiteral("&Print"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    FMainView = NewView(this, "MainView");
    FMainView->setRootIsDecorated(false);
    FGroups = NewView(this, "Groups");
    FGroups->hide();

    auto* tools = new QHBoxLayout;
    tools->addWidget(cboView);
    tools->addWidget(btnExpand);
    tools->addWidget(btnPrint);
    tools->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(FMainView, 1);
    layout->addWidget(FGroups, 1);

    connect(btnExpand, &QPushButton::clicked, this, [this] { ExpandClick(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { PrintClick(); });
}

// Loads two lookup tables first, category ID to category code and sub-category ID to package code,
// then builds both views in a single pass over CategSub. The views are cleared before the first
// query, so a query that raises leaves them empty rather than showing old rows.
void TfrmCatMap::FillViews()
{
    FMainView->clear();
    FGroups->clear();
    QHash<int, int> categoryCodes;
    QSqlQuery categories =
        FDb->Execute(QStringLiteral("SELECT %1, %2 FROM %3")
                         .arg(FDb->QuoteName(QStringLiteral("Category ID")),
                              FDb->QuoteName(QStringLiteral("Category Code")),
                              FDb->QuoteName(FDb->ResolveTableName(QStringLiteral("Category")))));
    while (categories.next())
        categoryCodes.insert(categories.value(0).toInt(), categories.value(1).toInt());
    QHash<int, QString> packageCodes;
    // Books without a map table still list their sub-categories, each with kNoCode.
    if (FDb->TableExists(CategMapTableName)) {
        QSqlQuery map =
            FDb->Execute(QStringLiteral("SELECT %1, %2 FROM %3")
                             .arg(FDb->QuoteName(QStringLiteral("SubCategory ID")),
                                  FDb->QuoteName(QStringLiteral("SubCat Alt Code")),
                                  FDb->QuoteName(FDb->ResolveTableName(CategMapTableName))));
        while (map.next())
            packageCodes.insert(map.value(0).toInt(), map.value(1).toString());
    }

    // The heading of a category comes first in this order and names the category.
    QSqlQuery subs =
        FDb->Execute(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 ORDER BY %2, %3")
                         .arg(FDb->QuoteName(QStringLiteral("SubCategory ID")),
                              FDb->QuoteName(QStringLiteral("SubCategory Parent")),
                              FDb->QuoteName(QStringLiteral("SubCategory Code")),
                              FDb->QuoteName(QStringLiteral("SubCategory Name")),
                              FDb->QuoteName(FDb->ResolveTableName(QStringLiteral("CategSub")))));
    QHash<QString, QTreeWidgetItem*> groups;
    QString categoryName;
    while (subs.next()) {
        const int parent = subs.value(1).toInt();
        const int subCode = subs.value(2).toInt();
        const QString name = subs.value(3).toString();
        const auto category = categoryCodes.constFind(parent);
        // A sub-category whose parent is not in the Category table has no code to show and is left
        // out of both views.
        if (category == categoryCodes.constEnd())
            continue;
        TRow row;
        row.Code = CategoryMapCode(*category, subCode);
        // The heading's name is carried on to the rows after it, which is why the query's order
        // matters. Heading "Rent" of category 12, then sub-category 1 "Office" mapped to 400,
        // gives "  12A", "Rent", "Office", "400". The heading row itself keeps an empty package
        // code.
        if (subCode == 0) {
            categoryName = name;
            row.SubCategoryName = kHeadingName;
        } else {
            row.SubCategoryName = name;
            row.PackageCode = packageCodes.value(subs.value(0).toInt(), kNoCode);
        }
        row.CategoryName = categoryName;
        const QStringList texts{row.Code, row.CategoryName, row.SubCategoryName, row.PackageCode};
        new QTreeWidgetItem(FMainView, texts);
        // The tab keeps the two parts apart, so that "AB" with "C" and "A" with "BC" do not fall
        // into one group.
        const QString groupKey = row.CategoryName + QLatin1Char('\t') + row.PackageCode;
        // A key seen for the first time gets a null pointer in the hash; through the reference the
        // new group is stored in that same slot.
        QTreeWidgetItem*& group = groups[groupKey];
        if (!group)
            group = new QTreeWidgetItem(
                FGroups, {row.CategoryName + QStringLiteral(" / ") + row.PackageCode});
        new QTreeWidgetItem(group, {row.Code, QString(), row.SubCategoryName, row.PackageCode});
    }
    // FExpanded has to match the tree's real state, because ExpandClick flips the flag and acts on
    // the result.
    FGroups->expandAll();
    FExpanded = true;
    // Each column as wide as its heading and its longest entry: no heading is cut short.
    for (QTreeWidget* view : {FMainView, FGroups})
        for (int column = 0; column < view->columnCount(); ++column)
            view->resizeColumnToContents(column);
}

void TfrmCatMap::ExecuteInPanel(bool, float)
{
    ReadMap();
    show();
}

void TfrmCatMap::Execute(float)
{
    // Unlike ExecuteInPanel, which returns at once, this blocks until the window is closed.
    ReadMap();
    exec();
}

void TfrmCatMap::ReadMap()
{
    // Shown from a menu: a map that cannot be read is told, never thrown through the event loop.
    try {
        FillViews();
    } catch (const std::exception& e) {
        // EMvException carries its text as a QString; other exceptions are read through what() as
        // UTF-8. The method then returns normally, so the window still opens after the message.
        const auto* error = dynamic_cast<const EMvException*>(&e);
        ErrorMsg(error ? error->Message() : QString::fromUtf8(e.what()));
    }
}

void TfrmCatMap::ViewChosen(int aIndex)
{
    cboView->SetCaption(cboView->DropDownMenu()->actions().at(aIndex)->text());
    FMainView->setVisible(aIndex == 0);
    FGroups->setVisible(aIndex == 1);
}

void TfrmCatMap::ExpandClick()
{
    FExpanded = !FExpanded;
    if (FExpanded)
        FGroups->expandAll();
    else
        FGroups->collapseAll();
}

// Copies the main view's cells before printing, even while the tree is the view on screen. The
// report's handlers hold references to these locals, so they are valid only within this call,
// which runs the report at its end.
void TfrmCatMap::PrintClick()
{
    QStringList headings;
    for (int c = 0; c < FMainView->columnCount(); ++c)
        headings << FMainView->headerItem()->text(c);
    QList<QStringList> rows;
    for (int i = 0; i < FMainView->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < FMainView->columnCount(); ++c)
            cells << FMainView->topLevelItem(i)->text(c);
        rows << cells;
    }

    // The position shared by the three row handlers: OnRowBefore tests it, OnRowPrint prints that
    // row and OnRowAfter moves it on.
    int row = 0;
    TDetailShell detail;
    TReportShell shell;
    shell.OnReportBefore = [](TReportPrinter& P, TReportShell&) {
        P.SetLeftMargin(0.5);
        P.SetRightMargin(0.5);
        P.ResetSection();
        P.ClearTabs();
        const double width = P.PageWidth() - P.LeftMargin() - P.RightMargin();
        double left = P.LeftMargin();
        for (double share : kMapReportColumnShares) {
            P.SetTab(left, TPrintJustify::pjLeft, width * share - kMapReportColumnGap);
            left += width * share;
        }
        // Stored as set 1 so that the page header can bring the columns back on each page;
        // headings and rows both take their widths from these tabs.
        P.SaveTabs(1);
    };
    shell.OnPageHeader = [&headings](TReportPrinter& P, TReportShell&) {
        P.RestoreTabs(1);
        P.NewLine();
        P.SetBold(true);
        for (size_t c = 0; c < size_t(headings.size()); ++c)
            P.PrintTab(FittedText(P, headings[qsizetype(c)], P.Tabs().at(c).Width));
        P.SetBold(false);
        P.NewLine();
        P.NewLine();
    };
    detail.OnRowBefore = [&](TReportPrinter&, TDetailShell&, bool& Valid) {
        // With no rows this is false from the start, so an empty map never reaches rows[0].
        Valid = row < rows.size();
    };
    detail.OnRowPrint = [&](TReportPrinter& P, TDetailShell&) {
        const QStringList& cells = rows[row];
        for (size_t c = 0; c < size_t(cells.size()) && c < P.Tabs().size(); ++c)
            P.PrintTab(FittedText(P, cells[qsizetype(c)], P.Tabs().at(c).Width));
        P.NewLine();
        // Tested after the row is printed, so that the next one starts on a new page once the
        // bottom margin is reached.
        if (P.LineBottom() >= P.PageHeight() - P.BottomMargin())
            P.NewPage();
    };
    detail.OnRowAfter = [&](TReportPrinter&, TDetailShell&, bool& More) {
        // Moves on before comparing: with three rows, the call after the third makes row 3 and
        // ends the detail.
        More = ++row < rows.size();
    };
    shell.DetailReport = &detail;

    // Printed through the preview, as every report of the family is.
    TQvReportControl control(&shell);
    control.SetDefaultDest(TReportDest::rdPreview);
    control.SetTitle(QStringLiteral("Category Mapping Codes"), QString(), QString(), false);
    control.SetAllowSetup(false);
    control.Execute();
}

// The window deletes itself once a close is accepted, so it has to be created with new and its
// pointer not used afterwards. deleteLater waits for the event loop, so the object outlives this
// handler; a refused close keeps it.
void TfrmCatMap::closeEvent(QCloseEvent* event)
{
    TfrmPanelClient::closeEvent(event);
    if (event->isAccepted())
        deleteLater();
}
