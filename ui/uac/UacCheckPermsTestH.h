#pragma once

// A developer's tool: asks the access-control manager whether the logged-in user holds the access
// types on an access item (and data value) typed in, and shows the manager's answer.

#include <QDialog>

#include <functional>

class QLineEdit;
class TUACManager;

class TfrmCheckPermsTest : public QDialog
{
    Q_OBJECT
public:
    TfrmCheckPermsTest(QWidget* aOwner, TUACManager& aUac);

    // Asks the manager and shows its answer.
    void Check();

private:
    TUACManager& fUac;
    QLineEdit* edtAccessItemID = nullptr;
    QLineEdit* edtRoleID = nullptr;
    QLineEdit* edtAccessTypes = nullptr;
    QLineEdit* edtDataValueID = nullptr;
};

// Runs the dialog modally; a test sets the runner that answers it instead.
int RunCheckPermsTest(TfrmCheckPermsTest& aDialog);
void SetCheckPermsTestRunner(std::function<int(TfrmCheckPermsTest&)> aRunner);
