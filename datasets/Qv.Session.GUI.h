#pragma once

// Where the session needs the user: logging in, choosing a dataset, the integrity check, the
// user-access manager and what to do with an empty data folder. The shared user interface
// installs the dialogs; until it does, the plain answers hold: no dialog is shown, no dataset is
// chosen, an empty folder is left alone and every login fails.

#include "datasets/Qv.Dataset.ConnectionParams.h"

#include <QString>
#include <memory>

class IQvSessionGUI
{
public:
    virtual ~IQvSessionGUI() = default;
    // 0 the login failed, 1 logged in, 2 cancelled; the user name goes in as the last one typed
    // and comes out as the one entered.
    virtual int DoUACLogin(QString& aUserName) = 0;
    // A login with a name and password the session already holds; true when it succeeded.
    virtual bool TryUACLogin(const QString& aUserName, const QString& aPassword) = 0;
    // True when the user chose a dataset; its parameters come out.
    virtual bool ShowDataSelect(IQvDatasetConnectionParamsPtr& aParams) = 0;
    virtual void ShowIntegrityCheck(bool aForceExecute) = 0;
    virtual void ShowUacManager(bool aInitialisationMode) = 0;
    // For an empty data folder: 0 cancelled, 1 create a new set of books, 2 restore a backup.
    virtual int ShowNewDataOptions() = 0;
};

class TQvSessionGUIDefault : public IQvSessionGUI
{
public:
    int DoUACLogin(QString&) override { return 0; }
    bool TryUACLogin(const QString&, const QString&) override { return false; }
    bool ShowDataSelect(IQvDatasetConnectionParamsPtr& aParams) override;
    void ShowIntegrityCheck(bool) override {}
    void ShowUacManager(bool) override {}
    int ShowNewDataOptions() override { return 0; }
};

// Null restores the plain answers.
void SetSessionGUI(std::shared_ptr<IQvSessionGUI> aGUI);
std::shared_ptr<IQvSessionGUI> SessionGUI();
