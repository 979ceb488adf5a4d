#pragma once

// What the two delivery pages of the inventory window share: the delivery tree's nodes (a client
// at level 0, a delivery location at level 1, a delivery group at level 2), the title their
// printed reports carry, their tool bars, and the hosting of a grid form in a page's panel.

#include <QString>
#include <cstdint>

class QHBoxLayout;
class QObject;
class QPushButton;
class QVBoxLayout;
class QWidget;
class TcsFormPanel;
class TDbDatabase;
class TMvTreeNode;
class TMvTreeView;

// The levels of the delivery tree.
enum TDeliveryTreeLevel : int { dtlClient = 0, dtlLocation = 1, dtlGroup = 2 };

// A location node's location: its second string is the client's ID text immediately followed by
// the location's, so the client's part (the node's first string) is cut off the front.
int32_t DeliveryLocationID(const TMvTreeNode& aNode);

// The report title of the node: the client's name; for a location or a group, the location
// below it indented by 8 blanks; for a group, the group's text below that indented by 16. The
// lines end with a carriage return alone; a name that cannot be found is left empty.
QString BuildDeliverySelectionTitle(TDbDatabase& aDatabase, const TMvTreeNode* aNode);

// Which node of the delivery tree: its level and its two strings (a location is told by both,
// a client or a group by the first alone).
struct TDeliveryNodeKey
{
    int Level = -1;
    QString First;
    QString Second;
};
// The selected node's key; level -1 when none is selected.
TDeliveryNodeKey SelectedDeliveryNode(const TMvTreeView& aTree);
// The node of the key; null when the tree has none.
TMvTreeNode* FindDeliveryNode(const TMvTreeView& aTree, const TDeliveryNodeKey& aKey);

// Puts the form into the panel; a panel-hosted form's activation handler then runs with the
// sender.
void HostDeliveryForm(TcsFormPanel& aPanel, QWidget* aForm, QObject* aSender);

// A panel's background: red, green and blue aLevel.
void SetInventoryPanelGrey(QWidget& aPanel, int aLevel);
// A page's tool bar panel named aName at the top of aColumn; its buttons go into the row it
// answers, and FinishPageToolBar puts the help link at the row's right end.
QHBoxLayout& BuildPageToolBar(QWidget& aPage, QVBoxLayout& aColumn, const char* aName);
QPushButton* AddToolBarButton(QHBoxLayout& aRow, const char* aName, const QString& aCaption);
void FinishPageToolBar(QHBoxLayout& aRow);
