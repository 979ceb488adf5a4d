/*
 * Looks up client and location names, reads and finds nodes of the delivery tree, and builds the
 * widgets both pages share. A title starts from a node: a client or location node carries its IDs
 * in its strings, while a group node carries a StorageID whose client and location are read first.
 * A node key copies the strings, so it can be taken before the tree is refilled and matched
 * against the new nodes. A tool bar takes three steps: the row from BuildPageToolBar goes to
 * AddToolBarButton and last to FinishPageToolBar.
 */
#include "inventory/forms/CropDeliveryPagesP.h"

#include "platform/db/DbDatabase.h"
#include "ui/controls/MvTreeView.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/MvPnlFrm.h"

#include "ui/forms/Qv.UI.Application.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

constexpr int InventoryHelpContext = 14060;

// Answers the first column of the first row as text. No row and a null both come back as an empty
// string, so a title keeps its line for a name that is not there.
QString LookUp(TDbDatabase& aDatabase, const QString& aSql, const QVariant& aID)
{
    QSqlQuery q = aDatabase.Execute(aSql, {aID});
    return q.next() ? q.value(0).toString() : QString();
}

QString ClientName(TDbDatabase& aDatabase, int32_t aClientID)
{
    return LookUp(aDatabase,
                  QStringLiteral("SELECT \"Client Name\" FROM \"Client\" WHERE \"Client Id\" = ?"),
                  aClientID);
}

QString LocationName(TDbDatabase& aDatabase, int32_t aLocationID)
{
    return LookUp(aDatabase,
                  QStringLiteral("SELECT \"DelLoc\" FROM \"ProdDelLoc\" WHERE \"DelLocID\" = ?"),
                  aLocationID);
}

} // namespace

int32_t DeliveryLocationID(const TMvTreeNode& aNode)
{
    // With a client part of "12" and a second string of "12345", two characters are cut off and
    // 345 is left. Text that is not a number gives 0.
    return aNode.StringData2.mid(aNode.StringData1.size()).toInt();
}

QString BuildDeliverySelectionTitle(TDbDatabase& aDatabase, const TMvTreeNode* aNode)
{
    if (!aNode)
        return {};
    const QString cr(u'\r');
    switch (aNode->Level()) {
    case dtlClient:
        return ClientName(aDatabase, aNode->StringData1.toInt());
    case dtlLocation:
        return ClientName(aDatabase, aNode->StringData1.toInt()) + cr + QString(8, u' ') +
               LocationName(aDatabase, DeliveryLocationID(*aNode));
    default:
        break;
    }
    int32_t clientID = 0;
    int32_t locationID = 0;
    QSqlQuery q = aDatabase.Execute(
        QStringLiteral("SELECT \"ClientiD\", \"DelLocID\" FROM \"Strg\" WHERE \"StorageID\" = ?"),
        {aNode->StringData1.toInt()});
    if (q.next()) {
        clientID = q.value(0).toInt();
        locationID = q.value(1).toInt();
    }
    return ClientName(aDatabase, clientID) + cr + QString(8, u' ') +
           LocationName(aDatabase, locationID) + cr + QString(16, u' ') + aNode->Text();
}

TDeliveryNodeKey SelectedDeliveryNode(const TMvTreeView& aTree)
{
    const TMvTreeNode* node = aTree.Selected();
    if (!node)
        return {};
    return {node->Level(), node->StringData1, node->StringData2};
}

TMvTreeNode* FindDeliveryNode(const TMvTreeView& aTree, const TDeliveryNodeKey& aKey)
{
    // The first match in the tree's own order wins. The level is compared too, since a client's ID
    // and a group's StorageID can be the same text.
    for (TMvTreeNode* node = aTree.First(); node; node = aTree.Next(node))
        if (node->Level() == aKey.Level && node->StringData1 == aKey.First &&
            (aKey.Level != dtlLocation || node->StringData2 == aKey.Second))
            return node;
    return nullptr;
}

void HostDeliveryForm(TcsFormPanel& aPanel, QWidget* aForm, QObject* aSender)
{
    aPanel.SetForm(aForm);
    if (auto* client = qobject_cast<TfrmPanelClient*>(aForm); client && client->OnActivate)
        client->OnActivate(aSender);
}

void SetInventoryPanelGrey(QWidget& aPanel, int aLevel)
{
    // A plain QWidget does not paint its palette's window colour unless it fills its own
    // background.
    aPanel.setAutoFillBackground(true);
    QPalette palette = aPanel.palette();
    palette.setColor(QPalette::Window, QColor(aLevel, aLevel, aLevel));
    aPanel.setPalette(palette);
}

QHBoxLayout& BuildPageToolBar(QWidget& aPage, QVBoxLayout& aColumn, const char* aName)
{
    auto* toolBar = new QWidget(&aPage);
    toolBar->setObjectName(QLatin1String(aName));
    SetInventoryPanelGrey(*toolBar, 250);
    aColumn.addWidget(toolBar);
    // The layout belongs to the tool bar widget it is installed on, so the reference is good for
    // as long as that widget lives.
    return *new QHBoxLayout(toolBar);
}

QPushButton* AddToolBarButton(QHBoxLayout& aRow, const char* aName, const QString& aCaption)
{
    auto* button = new QPushButton(aCaption, aRow.parentWidget());
    button->setObjectName(QLatin1String(aName));
    aRow.addWidget(button);
    return button;
}

void FinishPageToolBar(QHBoxLayout& aRow)
{
    aRow.addStretch(1);
    auto* help = new QLabel(QStringLiteral("<a href=\"#\">Learn more...</a>"), aRow.parentWidget());
    help->setObjectName(QStringLiteral("lnkHelp"));
    QObject::connect(help, &QLabel::linkActivated, help,
                     [] { QvApp::HelpContext(InventoryHelpContext); });
    aRow.addWidget(help);
}
