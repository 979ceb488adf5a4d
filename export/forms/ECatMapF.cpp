#include "export/forms/ECatMapF.h"

#include "datasets/Qv.Session.h"
#include "export/EMapP.h"
#include "export/forms/EPageSupport.h"
#include "platform/db/DbDatabase.h"
#include "ui/controls/MvExplorerBtn.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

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

QString CategoryMapCode(int aCategoryCode, int aSubCategoryCode)
{
    QString code = QString::number(aCategoryCode);
    if (aSubCategoryCode > 0)
        code += QChar(64 + aSubCategoryCode);
    if (!code.back().isLetter())
        code += QLatin1Char(' ');
    return (QStringLiteral("     ") + code).right(5);
}

TfrmCatMap::TfrmCatMap(QWidget* parent, TDbDatabase* aDatabase)
    : TfrmPanelClient(parent)
    , FDb(ExportFormsDatabase(aDatabase))
{
    setObjectName(QStringLiteral("frmCatMap"));
    const bool session = !aDatabase && QvSession() && QvSession()->State() == qvsActive;
    setWindowTitle(
        QStringLiteral("Category Mapping Codes - ") +
        QDir(session ? QvSession()->DataDir() : FDb.AliasPath()).filePath(DatasetFileName));
    // The view chooser is a drop-down button captioned with the view shown.
    cboView = new TExplorerButton(this);
    cboView->setObjectName(QStringLiteral("cboView"));
    auto* viewMenu = new QMenu(cboView);
    auto* views = new QActionGroup(viewMenu);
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

void TfrmCatMap::ReadMap()
{
    FMainView->clear();
    FGroups->clear();
    QHash<int, int> categoryCodes;
    QSqlQuery categories =
        FDb.Execute(QStringLiteral("SELECT %1, %2 FROM %3")
                        .arg(FDb.QuoteName(QStringLiteral("Category ID")),
                             FDb.QuoteName(QStringLiteral("Category Code")),
                             FDb.QuoteName(FDb.ResolveTableName(QStringLiteral("Category")))));
    while (categories.next())
        categoryCodes.insert(categories.value(0).toInt(), categories.value(1).toInt());
    QHash<int, QString> packageCodes;
    if (FDb.TableExists(CategMapTableName)) {
        QSqlQuery map =
            FDb.Execute(QStringLiteral("SELECT %1, %2 FROM %3")
                            .arg(FDb.QuoteName(QStringLiteral("SubCategory ID")),
                                 FDb.QuoteName(QStringLiteral("SubCat Alt Code")),
                                 FDb.QuoteName(FDb.ResolveTableName(CategMapTableName))));
        while (map.next())
            packageCodes.insert(map.value(0).toInt(), map.value(1).toString());
    }

    // The heading of a category comes first in this order and names the category.
    QSqlQuery subs =
        FDb.Execute(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 ORDER BY %2, %3")
                        .arg(FDb.QuoteName(QStringLiteral("SubCategory ID")),
                             FDb.QuoteName(QStringLiteral("SubCategory Parent")),
                             FDb.QuoteName(QStringLiteral("SubCategory Code")),
                             FDb.QuoteName(QStringLiteral("SubCategory Name")),
                             FDb.QuoteName(FDb.ResolveTableName(QStringLiteral("CategSub")))));
    QHash<QString, QTreeWidgetItem*> groups;
    QString categoryName;
    while (subs.next()) {
        const int parent = subs.value(1).toInt();
        const int subCode = subs.value(2).toInt();
        const QString name = subs.value(3).toString();
        const auto category = categoryCodes.constFind(parent);
        if (category == categoryCodes.constEnd())
            continue;
        TRow row;
        row.Code = CategoryMapCode(*category, subCode);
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
        const QString groupKey = row.CategoryName + QLatin1Char('\t') + row.PackageCode;
        QTreeWidgetItem*& group = groups[groupKey];
        if (!group)
            group = new QTreeWidgetItem(
                FGroups, {row.CategoryName + QStringLiteral(" / ") + row.PackageCode});
        new QTreeWidgetItem(group, {row.Code, QString(), row.SubCategoryName, row.PackageCode});
    }
    FGroups->expandAll();
    FExpanded = true;
}

void TfrmCatMap::ExecuteInPanel(bool, float aScaleFactor)
{
    FScaleFactor = aScaleFactor;
    ReadMap();
    show();
}

void TfrmCatMap::Execute(float aScaleFactor)
{
    FScaleFactor = aScaleFactor;
    ReadMap();
    exec();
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

void TfrmCatMap::PrintClick()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Mapping Report"));
    dialog.move(int(10 * FScaleFactor), int(10 * FScaleFactor));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString html = QStringLiteral("<table>");
    for (int i = 0; i < FMainView->topLevelItemCount(); ++i) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < FMainView->columnCount(); ++c)
            html += QStringLiteral("<td><pre>") +
                    FMainView->topLevelItem(i)->text(c).toHtmlEscaped() +
                    QStringLiteral("</pre></td>");
        html += QStringLiteral("</tr>");
    }
    QTextDocument document;
    document.setHtml(html + QStringLiteral("</table>"));
    document.print(&printer);
}

void TfrmCatMap::closeEvent(QCloseEvent* event)
{
    TfrmPanelClient::closeEvent(event);
    if (event->isAccepted())
        deleteLater();
}
