#pragma once

// The window through which the user upgrades an older set of books: it says what will happen,
// starts the pipeline on "Upgrade Now", follows the pipeline's signals from phase to phase with
// the upgrade log growing below, and ends on a success, error or cancelled page. Its modal
// result tells the opening session what to do next.

#include "ui/forms/MvStayOnTopFormH.h"

#include <memory>

class IQvDataUpgrade;
class IQvDataUpgradeLogging;
class IQvSignalClient;
class IQvVersionInfo;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QWidget;
class TQvLogTail;

// The name of the set of books being opened; empty while none is.
QString OpenDatasetName();

class TfrmDataUpgrade : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // The modal results the caller reads.
    enum TResult {
        drIntegrityCheck = 6,     // upgraded; open it and check its integrity
        drSkipIntegrityCheck = 7, // upgraded; open it without the check
        drFailed = 5,             // not upgraded; do not open it
        drCancelled = 2           // not upgraded; do not open it
    };

    TfrmDataUpgrade(QWidget* aOwner, std::shared_ptr<IQvVersionInfo> aVersionInfo,
                    std::shared_ptr<IQvSignalClient> aSignalClient,
                    std::shared_ptr<IQvDataUpgrade> aDataUpgrade,
                    const std::shared_ptr<IQvDataUpgradeLogging>& aLogging,
                    const QString& aDataName = OpenDatasetName());
    ~TfrmDataUpgrade() override;

    void done(int aResult) override;
    // The form has no close box: Escape and the window system's close leave it open.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void CreateControls();
    void PrepareResultPages();
    void FormCreate();
    void RegisterSignalHandlers();
    void OnSignal(const char* aSignal, std::function<void(const QString& aText, int aValue)> aDo);
    void ShowPage(QWidget* aPage);
    void ApplyPageRules();
    void FollowLog(bool aFollow);
    // The progress page with the phase that runs.
    void ShowPhase(const QString& aText);

    void btnStartClick();
    void lnkCancelClick();
    void lnkUpgradeLogClick();

    std::shared_ptr<IQvVersionInfo> fVersionInfo;
    std::shared_ptr<IQvSignalClient> fSignalClient;
    std::shared_ptr<IQvDataUpgrade> fDataUpgrade;
    QString fLogFileName;
    QString fDataName;
    // A child of the window, so that whoever watches the window can find it.
    TQvLogTail* fLogTail;
    bool fFollowingLog = false;
    bool fClosing = false;

    QWidget* pnlTop = nullptr;
    QLabel* lblDatasetName = nullptr;
    QLabel* lblVersion = nullptr;
    QStackedWidget* pgMain = nullptr;
    QWidget* tabStart = nullptr;
    QPlainTextEdit* memStart = nullptr;
    QPushButton* btnStart = nullptr;
    QWidget* tabProgress = nullptr;
    QProgressBar* pbarMain = nullptr;
    QLabel* lblProgress = nullptr;
    QPlainTextEdit* memLog = nullptr;
    QWidget* tabSuccess = nullptr;
    QLabel* lblSuccess = nullptr;
    QPlainTextEdit* memSuccess = nullptr;
    QPushButton* btnDone = nullptr;
    QWidget* tabError = nullptr;
    QLabel* lblError = nullptr;
    QPlainTextEdit* memError = nullptr;
    QPushButton* btnErrorDone = nullptr;
    QWidget* tabCanceled = nullptr;
    QLabel* lblCanceled = nullptr;
    QPlainTextEdit* memCanceled = nullptr;
    QPushButton* btnCanceledDone = nullptr;
    QWidget* pnlBottom = nullptr;
    QLabel* lnkCancel = nullptr;
    QLabel* lnkSkipIntegrityCheck = nullptr;
    QLabel* lnkUpgradeLog = nullptr;
};
