#pragma once

// The dialogs the session shows while it opens a dataset: choosing the dataset and deciding
// what to do with an empty data folder. The dataset selection window and its collaborators
// come from the container.

#include "datasets/Qv.Session.GUI.h"
#include "platform/ioc/IocContainer.h"

#include <functional>
#include <memory>

class TfrmDataSelect;
class TfrmUACLogin;
class TUACManager;

class TQvSessionGUI : public TQvSessionGUIDefault
{
public:
    using TDataSelectFactory = std::function<std::shared_ptr<TfrmDataSelect>()>;
    using TTextFunction = std::function<QString()>;

    // Without a factory the window is taken from the process's container; without a folder
    // function the session's data folder is shown; without a file name the running program's
    // is asked for; without a server books function the session's books on a server are named.
    explicit TQvSessionGUI(TDataSelectFactory aDataSelect = {}, TTextFunction aDataDir = {},
                           TTextFunction aProgramFileName = {}, TTextFunction aServerBooks = {});

    // The login dialog of the manager's dataset; by default over its users, hosted as the
    // program runs.
    using TLoginFormFactory = std::function<std::unique_ptr<TfrmUACLogin>(TUACManager&)>;
    void SetLoginFormFactory(TLoginFormFactory aFactory) { fLoginForm = std::move(aFactory); }

    // The user-management hub; its library installs it, and until then nothing is shown.
    using TUacManagerForm = std::function<void(bool aInitialisationMode)>;
    static void SetUacManagerForm(TUacManagerForm aShow);

    int DoUACLogin(QString& aUserName) override;
    void ShowUacManager(bool aInitialisationMode) override;
    bool TryUACLogin(const QString& aUserName, const QString& aPassword) override;
    bool ShowDataSelect(IQvDatasetConnectionParamsPtr& aParams) override;
    void ShowIntegrityCheck(bool aForceExecute) override;
    int ShowNewDataOptions() override;

    // The program file that may only restore into an empty folder.
    static bool RestoreOnlyProgram(const QString& aProgramFileName);

private:
    TDataSelectFactory fDataSelect;
    TTextFunction fDataDir;
    TTextFunction fProgramFileName;
    TTextFunction fServerBooks;
    TLoginFormFactory fLoginForm;
};

// The dataset selection window from the container; raises when it is not registered.
std::shared_ptr<TfrmDataSelect> ResolveDataSelectForm(TContainer& aContainer);

// The window, its data selection, the alias-name validator and its message.
void RegisterDataSelectTypes(TContainer& aContainer);
// Makes the dialogs above the session's hooks.
void InstallQvSessionGUI();
