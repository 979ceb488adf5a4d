#pragma once

// The list of what the last run of the integrity checks found: each error's code and its
// description, which the user can copy to the clipboard to send on.

#include "ui/forms/MvStayOnTopFormH.h"

class IIntegrityCheckTree;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class TfrmErrorLog : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TfrmErrorLog(QWidget* aOwner = nullptr);

    // Lists every error of the tree, one child's after another.
    void ShowErrors(IIntegrityCheckTree& aChecks);

private:
    void btnCopyClick();

    QWidget* Panel1 = nullptr;
    QLabel* lblErrorCount = nullptr;
    QPlainTextEdit* mErrors = nullptr;
    QWidget* Panel2 = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnCopy = nullptr;
};
