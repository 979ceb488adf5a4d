/*
 * Folds by changing the frame's fixed height while the content keeps its full size below the
 * header. A header click goes through SetCollapsed, and Place lays out both children after a fold,
 * new heights or a resize.
 */
#include "ui/cardfile/CollapsePanel.h"

#include <QResizeEvent>
#include <QToolButton>

TCollapsePanel::TCollapsePanel(const QString& aCaption, QWidget* aParent)
    : QFrame(aParent)
{
    setFrameShape(QFrame::StyledPanel);
    FHeader = new QToolButton(this);
    FHeader->setObjectName(QStringLiteral("btnCollapse"));
    FHeader->setText(aCaption);
    FHeader->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FHeader->setAutoRaise(true);
    FHeader->setFocusPolicy(Qt::NoFocus);
    FContent = new QWidget(this);
    FContent->setObjectName(QStringLiteral("pnlContent"));
    connect(FHeader, &QToolButton::clicked, this, [this] { SetCollapsed(!FCollapsed); });
    // Sets arrow, height and layout; FCollapsed is already false, so no change is reported.
    SetCollapsed(false);
}

QString TCollapsePanel::Caption() const
{
    return FHeader->text();
}

void TCollapsePanel::SetCollapsed(bool aValue)
{
    // Compared before the field is overwritten, so setting the same state again runs no callback.
    const bool changed = aValue != FCollapsed;
    FCollapsed = aValue;
    FHeader->setArrowType(aValue ? Qt::RightArrow : Qt::DownArrow);
    setFixedHeight(PanelHeight());
    Place();
    if (changed && OnCollapseChange)
        OnCollapseChange();
}

void TCollapsePanel::SetHeights(int aCollapsed, int aExpanded)
{
    FCollapsedHeight = aCollapsed;
    FExpandedHeight = aExpanded;
    setFixedHeight(PanelHeight());
    Place();
}

void TCollapsePanel::resizeEvent(QResizeEvent* aEvent)
{
    QFrame::resizeEvent(aEvent);
    Place();
}

void TCollapsePanel::Place()
{
    FHeader->setGeometry(0, 0, width(), FCollapsedHeight);
    // The controls keep the room they need; what lies below the panel's edge is clipped.
    const int room = std::max(FExpandedHeight - FCollapsedHeight, FContent->sizeHint().height());
    // With heights 30 and 88 the room is 58, or more if the layout asks for it.
    FContent->setGeometry(0, FCollapsedHeight, width(), room);
}
