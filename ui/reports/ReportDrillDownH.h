#pragma once

// The window in which reports show their drill-down pages: each page a form in the form panel,
// a tab for each page opened, and three buttons that share the width of their panel.

#include "ui/forms/MvStayOnTopFormH.h"

class QPushButton;
class QTabBar;
class TcsFormPanel;

class TfrmDrillDown : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TfrmDrillDown(QWidget* parent = nullptr);
    ~TfrmDrillDown() override;

    TcsFormPanel* fpnlDrillDown;
    QWidget* pnlOptions;
    QTabBar* tabDrillDown;
    QWidget* pnlButtons;
    QPushButton* btnPrev;
    QPushButton* btnNext;
    QPushButton* btnClose;

    // For a form-state keeper the owner attaches: a window restored minimised opens normal.
    void fsFormstateRestoreState(Qt::WindowStates& aState) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutButtons();

    bool FIsClosing = false;
};
