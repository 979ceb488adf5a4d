#pragma once

// The tool bar of a page of the inventory window: its buttons in a row, then "&Close", which
// closes the window, and the "Learn more..." link at the right end.

#include <QString>

class QDialog;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;

class TInventoryToolBar
{
public:
    // The panel, named, is the page's.
    TInventoryToolBar(QWidget& aPage, const char* aName);

    QWidget* Panel() const { return fPanel; }
    // "E&vents", which drops its menu down when clicked.
    QToolButton* AddEventsButton(QMenu*& aMenu, const char* aMenuName);
    QPushButton* AddButton(const char* aName, const QString& aCaption);
    // "&Close" for the window and the help link; answers the Close button.
    QPushButton* Finish(QDialog& aWindow, QLabel** aHelpLink = nullptr);

private:
    QWidget* fPanel;
    QHBoxLayout* fRow;
};
