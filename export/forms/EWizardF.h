#pragma once

// The export wizard: nine pages from the data folder to the summary, each a form hosted in a
// panel of the notebook. Next checks the page and shows its message beside the notebook when it
// is not complete; Finish offers the integrity check and runs the writer of the chosen export
// type with everything the pages collected; Cancel reads Abort while the writer runs.

#include "core/options/MvLocaleTypesX.h"
#include "export/writers/EExportWriters.h"
#include "ui/forms/Mv.UI.FormBase.h"

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class TcsFormPanel;
class TDbDatabase;
class TfrmAccountCodes;
class TfrmCodeMap;
class TfrmDate;
class TfrmEAcctSelect;
class TfrmEnterpriseSelect;
class TfrmMappingFile;
class TfrmOutput;
class TfrmProgress;
class TfrmSource;
class TfrmSummary;
class TMvValidation;

class TfrmWizard : public TMvFormBase
{
    Q_OBJECT
public:
    enum TPage {
        pgDataFolder,
        pgTransferFormat,
        pgMappingFile,
        pgMapCodes,
        pgAccounts,
        pgAccountsCodes,
        pgEnterprises,
        pgDateRange,
        pgSummary
    };
    static constexpr int PageCount = 9;

    // What runs the writer; RunExportWriter unless a test hands another.
    using TWriterRun =
        std::function<void(int aType, TDbDatabase& aDatabase,
                           const TFormatSettings& aFormatSettings, const TExportInputs& aInputs)>;
    // The integrity-check dialog: the number of errors it found.
    using TIntegrityCheck = std::function<int()>;

    explicit TfrmWizard(QWidget* parent = nullptr);
    ~TfrmWizard() override;

    // Places the wizard (centred when it would not fit below aTop), shows it modally; true when
    // it closed with OK.
    bool Execute(int aTop, int aLeft);
    // Places the wizard's frame at the corner, or centres it on the area where it would not fit.
    void PlaceAt(int aTop, int aLeft, const QRect& aArea);
    QString GetTargetFile() const;
    bool ViewResult() const { return FViewResult; }
    bool IncludeAssetLiability() const { return FIncludeAssetLiability; }
    void SetIncludeAssetLiability(bool aValue) { FIncludeAssetLiability = aValue; }
    int ExportType() const { return FExportType; }
    QString EMsg() const { return FEMsg; }
    int PageIndex() const;

    void SetWriterRun(TWriterRun aRun) { FWriterRun = std::move(aRun); }
    void SetIntegrityCheck(TIntegrityCheck aCheck) { FIntegrityCheck = std::move(aCheck); }

    // Makes the page ready before it is shown; false when it is not to be entered.
    bool EnterPage(int aPage);
    // Whether the current page may be left forward; sets EMsg.
    bool ValidatePage(int aPage);
    void FinishWizard();
    void DoProcessing();

    TfrmSource* SourcePage() const { return frmSource; }
    TfrmOutput* OutputPage() const { return frmOutput; }
    TfrmMappingFile* MappingPage() const { return frmMappingFile; }
    TfrmCodeMap* CodeMapPage() const { return frmCodeMap; }
    TfrmEAcctSelect* AccountPage() const { return frmAcctSelect; }
    TfrmAccountCodes* AccountCodesPage() const { return frmAccountCodes; }
    TfrmEnterpriseSelect* EnterprisePage() const { return frmEnterprises; }
    TfrmDate* DatePage() const { return frmDate; }
    TfrmSummary* SummaryPage() const { return frmSummary; }
    TMvValidation* LocalMessage() const { return FLocalMessage; }

signals:
    // The data folder page is about to let go of the session's dataset, for another one or for
    // a restore over it.
    void DatasetClosing();
    // The data folder page opened another dataset as the session's.
    void DatasetOpened();

public slots:
    void reject() override;
    void done(int aResult) override;

protected:
    void showEvent(QShowEvent* event) override;
    // Passes the change on to the pages that lay out their own controls.
    void FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI) override;
    // The hint of the control under the mouse goes to the hint band.
    bool event(QEvent* event) override;

private:
    class TMeter;

    void CreateControls();
    QWidget* CreatePage(const QString& aHeading, const QStringList& aInstructions,
                        TcsFormPanel*& aPanel, const char* aPanelName);
    void NextClick();
    void BackClick();
    void CancelClick();
    void ShowFinish(bool aShow);
    // Back's and Next's images at the wizard's scale.
    void AssignGlyphs();
    void RunWriter();
    void SubTaskProgress(int aCount, int aRecordCount);
    void RestoreAfterProcessing(bool aCompleted);
    // Frees the pages after the data folder's, which hold what they read of the dataset.
    void ReleaseDatasetPages();
    TDbDatabase& Database() const;

    bool FViewResult = false;
    bool FIncludeAssetLiability = true;
    bool FProcessing = false;
    bool FStarted = false;
    int FExportType = 0;
    QString FDataDir;
    QString FEMsg;
    TWriterRun FWriterRun;
    TIntegrityCheck FIntegrityCheck;
    std::unique_ptr<TMeter> FMeter;
    TMvValidation* FLocalMessage;
    TfrmProgress* FSubTaskProgress = nullptr;

    QStackedWidget* nbkMain;
    std::array<TcsFormPanel*, PageCount> FPanels{};
    QLabel* pnlBigHint;
    QProgressBar* ProgessBar;
    QPushButton* btnBack;
    QPushButton* btnForward;
    QPushButton* btnFinish;
    QPushButton* btnCancel;

    TfrmSource* frmSource = nullptr;
    TfrmOutput* frmOutput = nullptr;
    TfrmMappingFile* frmMappingFile = nullptr;
    TfrmCodeMap* frmCodeMap = nullptr;
    TfrmEAcctSelect* frmAcctSelect = nullptr;
    TfrmAccountCodes* frmAccountCodes = nullptr;
    TfrmEnterpriseSelect* frmEnterprises = nullptr;
    TfrmDate* frmDate = nullptr;
    TfrmSummary* frmSummary = nullptr;
};
