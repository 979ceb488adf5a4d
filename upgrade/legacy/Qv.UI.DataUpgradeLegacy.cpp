/*
 * Runs the legacy upgrade steps behind a progress window that starts itself. The constructor
 * builds the controls, the access-control manager and the context that the steps share; the first
 * showing queues btnOKClick, which takes the run through the steps, the version write, the notes
 * and, on a remote server, a closing delay. _Abort stops the step loop, while _ExitResult decides
 * whether the later stages run and whether the window closes itself. An exception during the run
 * ends in Fail, which sets both. Steps report back through ShowProgress and RebuildProgress, which
 * also process events so that the window keeps painting while the work holds its thread.
 */
#include "upgrade/legacy/Qv.UI.DataUpgradeLegacy.h"

#include "accounting/trading/forms/PFtcRatesWarningF.h"
#include "core/base/MvExcept.h"
#include "core/base/Qv.Version.Interfaces.h"
#include "core/log/MvCategorisedMessageLoggerI.h"
#include "core/log/Qv.Log.h"
#include "database/access/ADatabaseProvider.h"
#include "database/access/MvDB.h"
#include "datasets/Qv.LegacyDataId.h"
#include "ui/forms/MvMultiMessageDialogH.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Files.h"
#include "upgrade/pipeline/Qv.DataUpgrade.AddOneUacPermission.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The fuel tax warning writes its rows to the upgrade log.
class TUpgradeLogWrite : public IQvLogWrite
{
public:
    explicit TUpgradeLogWrite(IQvUpgradeLogger& aLog)
        : FLog(aLog)
    {}
    void WriteLog(const QString& aMessage, TLogLevel aLevel) override
    {
        FLog.Log(aLevel, aMessage);
    }
    void WriteLog(const QString& aFormat, const QVariantList& aArguments, TLogLevel aLevel) override
    {
        QString text = aFormat;
        // Each arg call fills the lowest-numbered marker still in the text, so arguments land in
        // list order: "%1 of %2" with 3 and 8 becomes "3 of 8".
        for (const QVariant& argument : aArguments)
            text = text.arg(argument.toString());
        FLog.Log(aLevel, text);
    }

private:
    // Held by reference, so the logger must outlive this adapter; ShowNotes keeps the adapter on
    // the stack for one dialog only.
    IQvUpgradeLogger& FLog;
};

// Override cursors form a stack in Qt. Tying the push and the pop to a scope restores the earlier
// cursor on an exception too.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor stack a second time for one push.
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The parent passed in owns the label, so nothing here deletes it. The same holds for Value and
// Bar.
QLabel* Caption(QWidget* aParent, const char* aName, const char* aText)
{
    auto* label = new QLabel(QString::fromLatin1(aText), aParent);
    label->setObjectName(QString::fromLatin1(aName));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel* Value(QWidget* aParent, const char* aName)
{
    auto* label = new QLabel(aParent);
    label->setObjectName(QString::fromLatin1(aName));
    return label;
}

// The range 0 to 100 makes positions percentages. QProgressBar ignores a value outside its range
// and keeps the one it had.
QProgressBar* Bar(QWidget* aParent, const char* aName)
{
    auto* bar = new QProgressBar(aParent);
    bar->setObjectName(QString::fromLatin1(aName));
    bar->setRange(0, 100);
    bar->setTextVisible(false);
    return bar;
}

} // namespace

// The order matters: the labels and bars must exist before the context and FormCreate can use
// them, and the manager must exist before the context takes its pointer.
TfrmMvUpdate::TfrmMvUpdate(QWidget* aOwner, TMvDataBase& aDatabase,
                           TQvLegacyUpgradeFormSetup aSetup)
    : TfrmMvStayOnTop(aOwner)
    , fDatabase(aDatabase)
    , FSetup(std::move(aSetup))
{
    // Checked before the first use, since the code below calls through Environment and hands Log
    // and Notes on to the context.
    if (!FSetup.Environment || !FSetup.Log || !FSetup.Notes)
        throw EQvException(QStringLiteral("The legacy upgrade form has nothing to work with"));
    // The default clock counts from this moment. RunClosingDelay uses only differences between
    // readings, so the starting point doesn't matter.
    if (!FSetup.Clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        FSetup.Clock = [timer] { return timer->elapsed(); };
    }
    // The pause sleeps on the window's own thread, so events are processed after each sleep;
    // without that the window would not repaint during the closing delay.
    if (!FSetup.Pause)
        FSetup.Pause = [](int aMilliseconds) {
            QThread::msleep(static_cast<unsigned long>(aMilliseconds));
            QApplication::processEvents();
        };
    setObjectName(QStringLiteral("frmMvUpdate"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(12);
    setFont(tahoma);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lblProgress = new QLabel(QStringLiteral("Click OK to start data upgrade"), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblProgress->setWordWrap(true);
    layout->addWidget(lblProgress);

    auto* grid = new QGridLayout;
    Label5 = Value(this, "Label5");
    Label3 = Value(this, "Label3");
    Label7 = Value(this, "Label7");
    auto* Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::VLine);
    grid->addWidget(Caption(this, "Label4", "Status:"), 0, 0);
    grid->addWidget(Caption(this, "Label1", "Description:"), 1, 0);
    grid->addWidget(Caption(this, "Label6", "Progress:"), 2, 0);
    grid->addWidget(Bevel1, 0, 1, 3, 1);
    grid->addWidget(Label5, 0, 2);
    grid->addWidget(Label3, 1, 2);
    grid->addWidget(Label7, 2, 2);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    pbCurrent = Bar(this, "pbCurrent");
    layout->addWidget(pbCurrent);

    auto* Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(ScaleValue(43));
    auto* panel = new QHBoxLayout(Panel1);
    pbOverall = Bar(Panel1, "pbOverall");
    btnCancel = new QPushButton(QStringLiteral("Cancel"), Panel1);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    panel->addWidget(pbOverall, 1);
    panel->addWidget(btnCancel);
    layout->addWidget(Panel1);

    auto* Status = new QStatusBar(this);
    Status->setObjectName(QStringLiteral("Status"));
    StatusPanel0 = Value(Status, "StatusPanel0");
    StatusPanel0->setFixedWidth(ScaleValue(200));
    StatusPanel1 = Value(Status, "StatusPanel1");
    StatusPanel1->setFixedWidth(ScaleValue(50));
    Status->addWidget(StatusPanel0);
    Status->addWidget(StatusPanel1);
    layout->addWidget(Status);
    resize(ScaleValue(464), ScaleValue(226));
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    const auto& environment = *FSetup.Environment;
    FDataIdentity = environment.GetDataIdentity();
    const std::shared_ptr<IQvVersionInfo> target = environment.GetTargetDataVersion();
    // Without a target version the string stays empty. The same string goes into the title here
    // and into the Dataset table at the end.
    FNewVersionString = target ? target->ToDataVersionString() : QString();
    setWindowTitle(
        QStringLiteral("Database upgrading from %1 to %2")
            .arg(environment.GetDataVersion()->ToDataVersionString(), FNewVersionString));

    // The stored key and credentials are read in the cipher form of the version that wrote them.
    TUacManagerSettings uacSettings = FSetup.UacSettings;
    // Zero stands for a version the caller did not give; a given one is kept. The change is made
    // on a copy, so FSetup keeps the caller's settings.
    if (uacSettings.CreationMajorVersion == 0)
        uacSettings.CreationMajorVersion = environment.GetDataVersion()->GetMajor();
    fUac = std::make_unique<TUACManager>(fDatabase, std::move(uacSettings), TLogProc());
    TQvLegacyUpgradeSetup context;
    context.Database = &fDatabase;
    context.Recorded = environment.GetDataVersion();
    context.Environment = environment.GetDataVersion();
    context.Force = FSetup.Force;
    context.ForcePlus = FSetup.ForcePlus;
    context.DataDir = environment.GetDataDirectory();
    context.Log = FSetup.Log;
    context.LogFileName = FSetup.LogFileName;
    context.SessionLogFileName = FSetup.SessionLogFileName;
    context.Notes = FSetup.Notes;
    context.Progress = this;
    // A plain pointer into fUac. FContext is declared after fUac and so destroyed before it, which
    // keeps the pointer valid for the context's whole life; keep that order in the class.
    context.Uac = fUac.get();
    // The single grant works on the window's own database and log, as every step does.
    context.Permissions = FSetup.Permissions
                              ? FSetup.Permissions
                              : std::make_shared<TAddOneUacPermission>(fDatabase, FSetup.Log);
    context.DataID = FSetup.DataID;
    context.OverallProgress = [this](int aPosition) { pbOverall->setValue(aPosition); };
    // The pair is position first, maximum second.
    context.OverallBar = [this] {
        return std::make_pair(pbOverall->value(), pbOverall->maximum());
    };
    // Read from FSetup because the local uacSettings has already been moved into the manager.
    context.CipherKey = FSetup.UacSettings.CipherKey;
    context.PredefDir = FSetup.PredefDir;
    // Captures its own share of the environment rather than the form, so the callback keeps the
    // environment alive by itself.
    context.KeyStoredInForm = [environment = FSetup.Environment](int aMajor) {
        environment->OverrideEncryptionVersion(aMajor);
    };
    FContext = std::make_unique<TQvLegacyUpgradeContext>(std::move(context));
    // Must come before UpgradeData, which asks each step's condition against this context.
    FContext->DecideVersionConditions();
    FormCreate();
}

TfrmMvUpdate::~TfrmMvUpdate() = default;

void TfrmMvUpdate::FormCreate()
{
    _ExitResult = 0;
    // The manager keeps no session password of its own here; the dataset key is the one it
    // holds.
    if (!fUac->DBKey().isEmpty())
        AddSessionPassword(fUac->DBKey());
    pbCurrent->setValue(0);
    pbOverall->setValue(0);
    lblProgress->setText(QStringLiteral("Click OK to start upgrade of %1").arg(FDataIdentity));
}

// Keeps the passwords in the order they first arrive and drops repeats.
void TfrmMvUpdate::AddSessionPassword(const QString& aPassword)
{
    if (!fSessionPasswords.contains(aPassword))
        fSessionPasswords << aPassword;
}

void TfrmMvUpdate::showEvent(QShowEvent* aEvent)
{
    TfrmMvStayOnTop::showEvent(aEvent);
    if (!fFirstActivate)
        return;
    // Qt sends a show event each time the window is shown again; clearing the flag first keeps the
    // run to a single start.
    fFirstActivate = false;
    lblProgress->setFont(font());
    btnCancel->hide();
    // Queued, so that the show event returns before the long run takes over the thread. A direct
    // call would hold up the window's first painting until the upgrade had ended.
    QMetaObject::invokeMethod(
        this, [this] { btnOKClick(); }, Qt::QueuedConnection);
}

void TfrmMvUpdate::btnOKClick()
{
    BeginBusy();
    _Abort = false;
    FContext->ShowStatus(QStringLiteral("Preparing..."));
    {
        // The scope covers the folder move, the steps and the version write, and ends with this
        // block, also after a failure. The notes and the closing delay run outside it.
        const TUpgradeDatabaseScope upgradeDatabase(fDatabase);
        lblProgress->setText(QStringLiteral("Upgrading %1 ...").arg(FDataIdentity));
        lblProgress->repaint();
        QApplication::processEvents();
        // Whatever goes wrong ends the run here, so that the upgrade puts its snapshot back.
        try {
            MoveLegacyFarmFolder(*FContext);
            UpgradeData();
            // UpgradeData handles its own exceptions and reports them only through _ExitResult, so
            // this test is what keeps the new version from being written to a dataset whose steps
            // failed.
            if (_ExitResult != 7)
                WriteDatasetVersion();
        } catch (const std::exception& e) {
            Fail(e);
        }
    }
    // Success is provisional here: if the notes or the closing delay throw, Fail turns the 1 into
    // 7 and the window stays open.
    if (_ExitResult != 7) {
        _ExitResult = 1;
        lblProgress->setText(QStringLiteral("Upgrade completed"));
        FContext->ClearStatus();
        try {
            ShowNotes();
            if (fDatabase.ServerMode() == TDbServerMode::smRemote)
                RunClosingDelay(
                    QStringLiteral("Preparing to open the upgraded data. Please wait..."));
        } catch (const std::exception& e) {
            Fail(e);
        }
    }
    EndBusy();
    // A failed run stays open with its reason; only the close box ends it then.
    if (_ExitResult == 1)
        done(_ExitResult);
}

// Runs the sequence in its given order and leaves the outcome in _ExitResult. Exceptions stop
// here, so the bars are reset and the closing log line is written after a failure too.
void TfrmMvUpdate::UpgradeData()
{
    const TWaitCursor cursor;
    try {
        for (const TQvLegacyUpgradeStep& step : FSetup.Sequence) {
            // A negative Bar leaves the overall bar where the previous step put it.
            if (step.Bar >= 0)
                pbOverall->setValue(step.Bar);
            // Each condition is asked just before its step, not for the whole list up front, so it
            // can see what earlier steps changed in the context.
            if (step.Condition(*FContext))
                step.Run(*FContext);
            // Between steps this is the only stop; a step under way learns of an abort through
            // RebuildProgress.
            if (_Abort)
                break;
        }
    } catch (const std::exception& e) {
        Fail(e);
    }
    pbCurrent->setValue(0);
    pbOverall->setValue(0);
    StatusPanel0->clear();
    // Fail has set _Abort and the result 7 by now; the test keeps a failed run from being
    // overwritten with 1.
    if (!_Abort)
        _ExitResult = 1;
    FContext->LogInfo(QStringLiteral("Upgrade finished"));
}

// The statement has no WHERE clause, so it stamps every row of the Dataset table. With no
// ArchiveDate function, or an invalid date from it, a null is bound and any earlier archive date
// is cleared.
void TfrmMvUpdate::WriteDatasetVersion()
{
    const QDate archive = FSetup.ArchiveDate ? FSetup.ArchiveDate() : QDate();
    FContext->RunQuery(QStringLiteral("UPDATE %1\r\nSET \"CreateVersion\" = ?, \"ArchiveDate\" = ?")
                           .arg(FContext->Table(QStringLiteral("Dataset"))),
                       {FNewVersionString, archive.isValid() ? QVariant(archive) : QVariant()},
                       true, QStringLiteral("WriteDatasetVersion"));
}

void TfrmMvUpdate::ShowNotes()
{
    const TQvLegacyFuelTaxWarning& fuelTax = FContext->FuelTaxWarning();
    const bool hasNotes = FSetup.Notes->HasMessages();
    if (!hasNotes && !fuelTax.Requested)
        return;
    // The dialogs below wait for the user, so the busy state is ended for them first.
    EndAllBusy();
    btnCancel->setEnabled(false);
    FContext->ShowStatus(QStringLiteral("Please review notes in the Data Upgrade Notes window..."));
    if (hasNotes) {
        TfrmMultiMessageDialog notes(this, FSetup.Notes, QStringLiteral("Data Upgrade Notes"));
        notes.exec();
    }
    if (fuelTax.Requested) {
        TfrmFtcRatesWarning warning(this);
        for (const TQvLegacyFuelTaxWarning::TRow& row : fuelTax.Rows)
            warning.AddFtcInfo(row.Category, row.RegimeStartDate, row.FuelUseDesc,
                               row.EligibleFuelDesc, row.Rate, row.FuelUse);
        warning.SetShowGstWarning(fuelTax.ShowGstWarning);
        TUpgradeLogWrite log(*FSetup.Log);
        warning.Execute(log);
    }
    btnCancel->setEnabled(false);
    FContext->ClearStatus();
}

// Waits 16 ticks of 500 ms, about 8 seconds, measured by the clock and not by counting pauses. The
// clock is polled every 100 ms or so, and the bar moves only when a new tick is reached.
void TfrmMvUpdate::RunClosingDelay(const QString& aText)
{
    // Undoes the label and button changes on every way out, including an exception from Clock or
    // Pause.
    struct TCleanUp
    {
        TfrmMvUpdate& Form;
        ~TCleanUp()
        {
            Form.Label7->clear();
            Form.btnCancel->setEnabled(true);
        }
    } cleanUp{*this};
    btnCancel->setEnabled(false);
    Label7->setText(aText);
    const qint64 start = FSetup.Clock();
    int ticks = 0;
    while (ticks < 16) {
        FSetup.Pause(100);
        // Whole half-seconds since the start: 1,700 ms gives 3. After a slow pause the count can
        // jump by more than one, and the bar jumps with it.
        const int elapsed = static_cast<int>((FSetup.Clock() - start) / 500);
        if (elapsed != ticks) {
            ticks = elapsed;
            // With a maximum of 100, tick 3 gives 100 / 15 * 3 = 20, and tick 15 already fills the
            // bar.
            pbCurrent->setValue(
                static_cast<int>(std::lround(pbCurrent->maximum() / 15.0 * std::min(ticks, 16))));
        }
    }
}

void TfrmMvUpdate::btnCancelClick()
{
    MarkEnded(QStringLiteral("Upgrade canceled"));
    reject();
}

// The common end of cancel and failure. _Abort is what the step loop and RebuildProgress look at;
// the 7 is what keeps btnOKClick from going on to the version write and from closing the window
// with OK.
void TfrmMvUpdate::MarkEnded(const QString& aText)
{
    _Abort = true;
    _ExitResult = 7;
    lblProgress->setText(aText);
    btnCancel->setText(QStringLiteral("&Close"));
    EndBusy();
}

// Marks the run as ended before logging and restoring the file, so the reason is on screen first.
void TfrmMvUpdate::Fail(const std::exception& aError)
{
    const QString text = QStringLiteral("Upgrade failed: ") + QString::fromUtf8(aError.what());
    MarkEnded(text);
    FSetup.Log->Error(text);
    RestoreDataIDFile();
}

// Gives the legacy identity file its name back after a failure, and does nothing unless the
// context says that a step renamed it.
void TfrmMvUpdate::RestoreDataIDFile()
{
    if (!FContext->DataIDFileRenamed())
        return;
    const QDir folder(FContext->DataDir());
    // The flag is cleared only when the rename worked. QFile::rename does not overwrite, so it
    // fails if a file with the original name is there.
    if (QFile::rename(folder.filePath(LegacyIdOldFileName), folder.filePath(LegacyIdFileName)))
        FContext->SetDataIDFileRenamed(false);
}

// The texts arrive in a different order from the rows on screen: status, description and progress
// go to Label5, Label3 and Label7. Processing events here makes them visible while the step goes
// on.
void TfrmMvUpdate::ShowProgress(int aPosition, const QString& aPanelText,
                                const QString& aProgressText, const QString& aDescription,
                                const QString& aStatus)
{
    pbCurrent->setValue(aPosition);
    StatusPanel0->setText(aPanelText);
    Label5->setText(aStatus);
    Label3->setText(aDescription);
    Label7->setText(aProgressText);
    QApplication::processEvents();
}

void TfrmMvUpdate::RebuildProgress(const QString& aTableName, int aPercentDone, bool& aAbort)
{
    pbCurrent->setValue(aPercentDone);
    StatusPanel0->setText(aTableName);
    Label3->setText(aTableName);
    // The text is read back from the bar so that the two agree: if 130 came after 60, the bar
    // would keep 60 and the label would say 60%.
    Label7->setText(QStringLiteral("%1%").arg(pbCurrent->value()));
    // Hands the abort to the rebuild through its out parameter. One that arrives during the
    // processEvents call below is told on the next call.
    aAbort = _Abort;
    QApplication::processEvents();
}
