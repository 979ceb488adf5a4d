/*
 * Builds a page's tool bar as a child panel whose row grows to the right with each call, so the
 * order of calls is the order on screen. Finish comes last: it adds Close and then the stretch
 * that pushes the help link to the far end, so a button added later would land beyond the link.
 */
#include "inventory/forms/CropInventoryToolBarP.h"

#include "ui/forms/Qv.UI.Application.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int InventoryHelpContext = 14060;

} // namespace

TInventoryToolBar::TInventoryToolBar(QWidget& aPage, const char* aName)
    : fPanel(new QWidget(&aPage))
    , fRow(new QHBoxLayout(fPanel))
{
    fPanel->setObjectName(QLatin1String(aName));
    // A plain child widget paints no background by itself; without this the colour set below would
    // not show.
    fPanel->setAutoFillBackground(true);
    QPalette grey = fPanel->palette();
    grey.setColor(QPalette::Window, QColor(250, 250, 250));
    fPanel->setPalette(grey);
}

QToolButton* TInventoryToolBar::AddEventsButton(QMenu*& aMenu, const char* aMenuName)
{
    auto* button = new QToolButton(fPanel);
    button->setObjectName(QStringLiteral("btnEvents"));
    button->setText(QStringLiteral("E&vents"));
    button->setPopupMode(QToolButton::InstantPopup);
    // The caller gets the menu empty and fills it. The button is its parent, because setMenu does
    // not take ownership.
    aMenu = new QMenu(button);
    aMenu->setObjectName(QLatin1String(aMenuName));
    button->setMenu(aMenu);
    fRow->addWidget(button);
    return button;
}

QPushButton* TInventoryToolBar::AddButton(const char* aName, const QString& aCaption)
{
    auto* button = new QPushButton(aCaption, fPanel);
    button->setObjectName(QLatin1String(aName));
    fRow->addWidget(button);
    return button;
}

QPushButton* TInventoryToolBar::Finish(QDialog& aWindow, QLabel** aHelpLink)
{
    QPushButton* close = AddButton("btnClose", QStringLiteral("&Close"));
    QObject::connect(close, &QPushButton::clicked, &aWindow, &QDialog::close);
    fRow->addStretch(1);
    auto* help = new QLabel(QStringLiteral("<a href=\"#\">Learn more...</a>"), fPanel);
    help->setObjectName(QStringLiteral("lnkHelp"));
    // The link's target is a bare "#", so the label just reports the click and the help topic is
    // opened here.
    QObject::connect(help, &QLabel::linkActivated, help,
                     [] { QvApp::HelpContext(InventoryHelpContext); });
    fRow->addWidget(help);
    if (aHelpLink)
        *aHelpLink = help;
    return close;
}
