#pragma once

// The window of the upgrade of data older than 9.5. It starts by itself once it is first shown,
// runs the legacy steps in their fixed order over its database, writes the new data version
// and closes with OK. A failure leaves it open with the reason; the window then ends with any
// result but OK, and the upgrade puts the snapshot back.

#include "access/UacManager.h"
#include "ui/forms/MvStayOnTopFormH.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Sequence.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <memory>

class IAddOneUacPermission;
class ICategorisedMessageLogger;
class IQvDataUpgradeEnvironment;
class IQvUpgradeLogger;
class QLabel;
class TDataIdentification;
class QProgressBar;
class QPushButton;
class TMvDataBase;

struct TQvLegacyUpgradeFormSetup
{
    std::shared_ptr<IQvDataUpgradeEnvironment> Environment;
    std::shared_ptr<IQvUpgradeLogger> Log;
    QString LogFileName;
    QString SessionLogFileName; // the session's log, kept where it is
    std::shared_ptr<ICategorisedMessageLogger> Notes;
    std::shared_ptr<IAddOneUacPermission> Permissions;
    // The access-control manager of the form's database is made with these.
    TUacManagerSettings UacSettings;
    bool Force = false;     // switch "F"
    bool ForcePlus = false; // switch "F+"
    // The dataset identity's archive date, asked for when the version is written; a null date
    // writes none.
    std::function<QDate()> ArchiveDate;
    // The process-wide identity of the open dataset, which the steps keep current; may be null.
    TDataIdentification* DataID = nullptr;
    // The session's predefined-data folder; empty when there is none.
    QString PredefDir;
    // The steps to run; the program gives LegacyUpgradeSequence().
    TQvLegacyUpgradeSequence Sequence;
    // The closing delay's clock: milliseconds since any fixed point, and a pause that lets the
    // window's messages run. By default the system's.
    std::function<qint64()> Clock;
    std::function<void(int aMilliseconds)> Pause;
};

class TfrmMvUpdate : public TfrmMvStayOnTop, private IQvLegacyUpgradeProgress
{
    Q_OBJECT
public:
    TfrmMvUpdate(QWidget* aOwner, TMvDataBase& aDatabase, TQvLegacyUpgradeFormSetup aSetup);
    ~TfrmMvUpdate() override;

    // 0 while running, 1 once the run succeeded, 7 after a failure or cancel.
    int ExitResult() const { return _ExitResult; }
    TQvLegacyUpgradeContext& Context() { return *FContext; }
    // The passwords of this session that the access-control manager announced, each once.
    const QStringList& SessionPasswords() const { return fSessionPasswords; }

protected:
    void showEvent(QShowEvent* aEvent) override;

private:
    void FormCreate();
    void AddSessionPassword(const QString& aPassword);
    void btnOKClick();
    void btnCancelClick();
    void UpgradeData();
    void WriteDatasetVersion();
    void ShowNotes();
    void RunClosingDelay(const QString& aText);
    void MarkEnded(const QString& aText);
    void Fail(const std::exception& aError);
    void RestoreDataIDFile();
    void ShowProgress(int aPosition, const QString& aPanelText, const QString& aProgressText,
                      const QString& aDescription, const QString& aStatus) override;
    void RebuildProgress(const QString& aTableName, int aPercentDone, bool& aAbort) override;

    TMvDataBase& fDatabase;
    TQvLegacyUpgradeFormSetup FSetup;
    std::unique_ptr<TUACManager> fUac;
    QStringList fSessionPasswords;
    std::unique_ptr<TQvLegacyUpgradeContext> FContext;
    QString FDataIdentity;
    QString FNewVersionString;
    bool fFirstActivate = true;
    bool _Abort = false;
    int _ExitResult = 0;

    QLabel* lblProgress;
    QLabel* Label5;
    QLabel* Label3;
    QLabel* Label7;
    QProgressBar* pbCurrent;
    QProgressBar* pbOverall;
    QPushButton* btnCancel;
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;
};
