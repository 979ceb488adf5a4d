#pragma once

// A captioned panel that folds away to its caption bar; clicking the bar opens or folds it.
// Folded, the panel keeps its controls and only clips them, as a rolled-up panel does.

#include <QFrame>

#include <functional>

class QToolButton;

class TCollapsePanel : public QFrame
{
public:
    explicit TCollapsePanel(const QString& aCaption, QWidget* aParent = nullptr);

    QString Caption() const;
    // Holds the panel's controls; give it a layout.
    QWidget* Content() const { return FContent; }
    QToolButton* Header() const { return FHeader; }
    bool Collapsed() const { return FCollapsed; }
    void SetCollapsed(bool aValue);
    // The heights folded (the caption bar alone) and open.
    void SetHeights(int aCollapsed, int aExpanded);
    int PanelHeight() const { return FCollapsed ? FCollapsedHeight : FExpandedHeight; }
    // Run after the panel folded or opened.
    std::function<void()> OnCollapseChange;

protected:
    void resizeEvent(QResizeEvent* aEvent) override;

private:
    void Place();

    QToolButton* FHeader;
    QWidget* FContent;
    bool FCollapsed = false;
    int FCollapsedHeight = 30;
    int FExpandedHeight = 88;
};
