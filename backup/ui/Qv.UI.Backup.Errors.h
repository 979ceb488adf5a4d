#pragma once

// The errors a backup or restore collected, which the user can copy to the clipboard to send on.

#include "ui/forms/MvStayOnTopFormH.h"

#include <memory>

class IBackupRestoreErrorList;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmBackupErrors : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TfrmBackupErrors(QWidget* aOwner = nullptr);

    // Lists the errors one a line, in order; nothing for no list.
    void SetErrorList(std::shared_ptr<IBackupRestoreErrorList> aValue);

private:
    std::shared_ptr<IBackupRestoreErrorList> _errorList;
    QLabel* lblHeading = nullptr;
    QPlainTextEdit* mErrors = nullptr;
    QPushButton* btnCopy = nullptr;
    QPushButton* btnClose = nullptr;
};
