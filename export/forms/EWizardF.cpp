#include "export/forms/EWizardF.h"

#include "core/base/MvWin32.h"
#include "datasets/Qv.Globals.h"
#include "datasets/Qv.Session.h"
#include "export/EExportObject.h"
#include "export/forms/EAccountCodesF.h"
#include "export/forms/EAcctSelectF.h"
#include "export/forms/ECodeMapF.h"
#include "export/forms/EDateF.h"
#include "export/forms/EEnterpriseSelectF.h"
#include "export/forms/EMappingFileF.h"
#include "export/forms/EOutputF.h"
#include "export/forms/EPageSupport.h"
#include "export/forms/ESourceF.h"
#include "export/forms/ESummaryF.h"
#include "platform/db/DbDatabase.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/dialogs/Qv.UI.IntegrityCheck.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/MvMeter.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/forms/MvValid.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kNextHint = QStringLiteral("|To next page");
const QString kFinishHint = QStringLiteral(
    "|All parameters have been filled in correctly. Proceed with Export of Quorvel data.");

// The writers after whose run the meter is hidden.
bool HidesMeter(int aType)
{
    switch (aType) {
    case etSol651:
    case etSol6:
    case etVena:
    case etAPS:
    case etComparto:
    case etApsGeneric:
    case etMYOBOffice:
    case etMYOBCSV:
        return true;
    default:
        return false;
    }
}

// Creates a page's form the first time the page is entered and hosts it in its panel.
template <class TPageForm, class... TArgs>
TPageForm* HostPage(TcsFormPanel* aPanel, TPageForm*& aForm, QWidget* aOwner, TArgs&&... aArgs)
{
    if (!aForm) {
        aForm = new TPageForm(aOwner, std::forward<TArgs>(aArgs)...);
        aForm->setWindowFlags(Qt::Widget);
        aPanel->SetForm(aForm);
    }
    return aForm;
}

} // namespace

// The wizard's progress meter as the writers see it.
class TfrmWizard::TMeter : public IExportProgress
{
public:
    explicit TMeter(QProgressBar* aBar)
        : FBar(aBar)
    {}
    void Show() override { FBar->show(); }
    void SetPercent(int aPercent) override { FBar->setValue(aPercent); }

private:
    QProgressBar* FBar;
};

TfrmWizard::TfrmWizard(QWidget* parent)
    : TMvFormBase(parent)
    , FWriterRun(RunExportWriter)
{
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(QStringLiteral("Export Wizard"));
    FLocalMessage = new TMvValidation(this);
    FLocalMessage->SetErrorColor(QColor(255, 255, 128));
    CreateControls();
    FMeter = std::make_unique<TMeter>(ProgessBar);
    setMinimumSize(int(ScaleByScreenDpi(900)), int(ScaleByScreenDpi(620)));
    resize(minimumSize());
    setSizeGripEnabled(true);
}

TfrmWizard::~TfrmWizard()
{
    SetExportAborted(false);
}

QWidget* TfrmWizard::CreatePage(const QString& aHeading, const QStringList& aInstructions,
                                TcsFormPanel*& aPanel, const char* aPanelName)
{
    auto* page = new QWidget(nbkMain);
    auto* top = new QWidget(page);
    top->setFixedHeight(int(ScaleByScreenDpi(130)));
    auto* heading = new QLabel(aHeading, top);
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setFixedHeight(int(ScaleByScreenDpi(22)));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* instructions = new QListWidget(top);
    instructions->setObjectName(QStringLiteral("lboxInstructions"));
    instructions->addItems(aInstructions);
    instructions->setFocusPolicy(Qt::NoFocus);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(heading);
    topLayout->addWidget(instructions);
    aPanel = new TcsFormPanel(page);
    aPanel->setObjectName(QLatin1String(aPanelName));
    aPanel->setLineWidth(5);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(top);
    layout->addWidget(aPanel, 1);
    nbkMain->addWidget(page);
    return page;
}

void TfrmWizard::CreateControls()
{
    auto* title = new QLabel(QStringLiteral("Export Wizard"), this);
    title->setObjectName(QStringLiteral("pnlTitle"));
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    title->setFont(big);

    nbkMain = new QStackedWidget(this);
    nbkMain->setObjectName(QStringLiteral("nbkMain"));
    struct TPageText
    {
        const char* Name;
        const char* Panel;
        QString Heading;
        QStringList Instructions;
    };
    const TPageText pages[PageCount] = {
        {"pgDataFolder",
         "pnlSource",
         QStringLiteral("Choose Data Folder"),
         {QStringLiteral("Select or confirm the data folder to use."),
          QStringLiteral("You must select a source folder that contains valid Quorvel data."),
          QString(),
          QStringLiteral("Click Restore to restore a client's data from a Quorvel data backup."),
          QStringLiteral("Restore copies data into the selected data folder.")}},
        {"pgTransferFormat",
         "pnlOutPut",
         QStringLiteral("Choose Transfer Format and Output Folder"),
         {QStringLiteral("Select the transfer file format (Eg. Solution 6, Xlon, Cee Data, "
                         "HandiSoft, MYOB, etc)."),
          QStringLiteral("You must select a format."),
          QStringLiteral("Select the target drive and folder."),
          QStringLiteral("Enter the description header if required for the export format."),
          QStringLiteral("Any field that is not greyed out must have appropriate data entered.")}},
        {"pgMappingFile",
         "pnlMapping",
         QStringLiteral("Existing or New Mapping File"),
         {QStringLiteral("Click \"Use Existing Mapping File\"  to access the existing file."),
          QStringLiteral("\"Use Existing Mapping File\"  is only enabled if an existing file "
                         "exists."),
          QStringLiteral("Click \"New Mapping File\" to start a new mapping file.")}},
        {"pgMapCodes",
         "pnlCodeMaps",
         QStringLiteral("Map the Codes"),
         {QStringLiteral("Assign account codes to each Quorvel Sub-category code."),
          QStringLiteral("A \"Y\" will appear in the valid column if the code has the correct "
                         "format."),
          QStringLiteral("You may save at any time. Save does not validate the data."),
          QStringLiteral("Check the code format by clicking the \"Validate\" button."),
          QStringLiteral("All codes must be correctly allocated before continuing.")}},
        {"pgAccounts",
         "pnlAccountSelect",
         QStringLiteral("Data Selection - Accounts"),
         {QStringLiteral("Select the accounts to be exported."),
          QStringLiteral("At least one account must be selected."),
          QStringLiteral("At least one account must have transactions."),
          QStringLiteral("You cannot select the date range unless transactions are present.")}},
        {"pgAccountsCodes",
         "pnlAccountCodes",
         QStringLiteral("Account Codes"),
         {QStringLiteral("Allocate a code to each Quorvel account."),
          QStringLiteral("The \"Required format\" line turns red while the code being "
                         "entered does not have the correct format."),
          QStringLiteral("Check the code format by clicking the \"Validate\" button."),
          QStringLiteral("All codes must be correctly allocated before continuing.")}},
        {"pgEnterprises",
         "pnlEnterprises",
         QStringLiteral("Data Selection - Enterprises"),
         {QStringLiteral("Select the enterprises to be exported."),
          QStringLiteral("At least one enterprise must be selected.")}},
        {"pgDateRange",
         "pnlDateRange",
         QStringLiteral("Data Selection - Date Range"),
         {QStringLiteral("Select the months you wish to export."),
          QStringLiteral("Transactions will only be exported if they are in a selected month."),
          QStringLiteral("Transactions are selected by the period  it is assigned to, not the "
                         "transaction date."),
          QStringLiteral("If no dates are available for selection then go back and select an "
                         "account in use.")}},
        {"pgSummary",
         "pnlSummary",
         QStringLiteral("Summary"),
         {QStringLiteral("Ready to export the data to the transfer file."),
          QStringLiteral("Tick \"View Export Result\" to view the transfer file created, and "
                         "view the errors log.")}},
    };
    for (int i = 0; i < PageCount; ++i)
        CreatePage(pages[i].Heading, pages[i].Instructions, FPanels[i], pages[i].Panel)
            ->setObjectName(QLatin1String(pages[i].Name));

    pnlBigHint = new QLabel(this);
    pnlBigHint->setObjectName(QStringLiteral("pnlBigHint"));
    pnlBigHint->setWordWrap(true);
    ProgessBar = new QProgressBar(this);
    ProgessBar->setObjectName(QStringLiteral("ProgessBar"));
    ProgessBar->setRange(0, 100);
    ProgessBar->hide();

    // Enter presses the button that has the focus, else the one at Next's place.
    auto button = [this](const char* aName, const QString& aCaption, const QString& aHint) {
        auto* b = new QPushButton(aCaption, this);
        b->setObjectName(QLatin1String(aName));
        b->setAutoDefault(true);
        SetHint(b, aHint);
        return b;
    };
    btnBack = button("btnBack", QStringLiteral("&Back"), QStringLiteral("|To previous page"));
    btnForward = button("btnForward", QStringLiteral("&Next"), kNextHint);
    btnFinish = button("btnFinish", QStringLiteral("&Finish"), kFinishHint);
    btnCancel = button("btnCancel", QStringLiteral("&Cancel"),
                       QStringLiteral("|Close down the export wizard"));
    btnBack->setEnabled(false);
    btnFinish->hide();
    btnForward->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pnlBigHint, 1);
    buttons->addWidget(ProgessBar, 1);
    buttons->addWidget(btnBack);
    buttons->addWidget(btnForward);
    buttons->addWidget(btnFinish);
    buttons->addWidget(btnCancel);
    auto* body = new QHBoxLayout;
    body->addWidget(title);
    body->addWidget(nbkMain, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(btnForward, &QPushButton::clicked, this, [this] { NextClick(); });
    connect(btnFinish, &QPushButton::clicked, this, [this] { NextClick(); });
    connect(btnBack, &QPushButton::clicked, this, [this] { BackClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

bool TfrmWizard::Execute(int aTop, int aLeft)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        PlaceAt(aTop, aLeft, screen->availableGeometry());
    else
        move(aLeft, aTop);
    return exec() == QDialog::Accepted;
}

void TfrmWizard::PlaceAt(int aTop, int aLeft, const QRect& aArea)
{
    // Until it is shown the wizard's frame has no title bar; the window manager adds one above the
    // buttons' row, and that row must stay on the screen.
    const int titleBar = std::max(frameGeometry().height() - height(),
                                  style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QRect frame(0, 0, width(), height() + titleBar);
    move(aLeft, aTop);
    if (aArea.bottom() < aTop + frame.height())
        move(aArea.center() - frame.center());
}

QString TfrmWizard::GetTargetFile() const
{
    return frmOutput ? frmOutput->GetFileName() : QString();
}

int TfrmWizard::PageIndex() const
{
    return nbkMain->currentIndex();
}

TDbDatabase& TfrmWizard::Database() const
{
    return ExportFormsDatabase(nullptr);
}

void TfrmWizard::showEvent(QShowEvent* event)
{
    TMvFormBase::showEvent(event);
    // Only the first showing starts at the data folder: a message box closing over the wizard
    // must not send the user back there.
    if (FStarted)
        return;
    FStarted = true;
    AssignGlyphs();
    if (QvSession() && QvSession()->State() == qvsActive)
        FDataDir = QvSession()->DataDir_Long();
    nbkMain->setCurrentIndex(pgDataFolder);
    EnterPage(pgDataFolder);
}

void TfrmWizard::AssignGlyphs()
{
    const int size = ScaleValue(16);
    btnBack->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    btnForward->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    btnBack->setIconSize(QSize(size, size));
    btnForward->setIconSize(QSize(size, size));
}

void TfrmWizard::FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI)
{
    setUpdatesEnabled(false);
    const auto unlock = qScopeGuard([this] { setUpdatesEnabled(true); });
    TMvFormBase::FormBaseAfterMonitorDpiChanged(OldDPI, NewDPI);
    AssignGlyphs();
    const std::initializer_list<TMvFormBase*> pages = {
        frmSource, frmCodeMap, frmAcctSelect, frmAccountCodes, frmEnterprises, frmDate};
    for (TMvFormBase* page : pages)
        if (page)
            PassMonitorDpiChange(*page, OldDPI, NewDPI);
}

bool TfrmWizard::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        pnlBigHint->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return TMvFormBase::event(event);
}

bool TfrmWizard::EnterPage(int aPage)
{
    switch (aPage) {
    case pgDataFolder:
        HostPage(FPanels[aPage], frmSource, this)->Execute(FDataDir);
        connect(frmSource, &TfrmSource::DatasetClosing, this, &TfrmWizard::ReleaseDatasetPages,
                Qt::UniqueConnection);
        connect(frmSource, &TfrmSource::DatasetClosing, this, &TfrmWizard::DatasetClosing,
                Qt::UniqueConnection);
        connect(frmSource, &TfrmSource::DatasetOpened, this, &TfrmWizard::DatasetOpened,
                Qt::UniqueConnection);
        break;
    case pgTransferFormat:
        HostPage(FPanels[aPage], frmOutput, this)->Execute(GetOstrelDocsFolder());
        break;
    case pgMappingFile:
        if (frmOutput && frmOutput->TargetExists() &&
            ProductYesNoMsg(mtConfirmation, QStringLiteral("There is an existing transfer file."),
                            QStringLiteral("Do you wish to overwrite this file?"),
                            QStringLiteral("Overwrite"), QStringLiteral("Cancel"), mrYes) != mrYes)
            return false;
        HostPage(FPanels[aPage], frmMappingFile, this)
            ->Execute(DatasetTableText(FDataDir, QStringLiteral("CategMap")),
                      Database().TableExists(QStringLiteral("CategMap")));
        break;
    case pgMapCodes:
        HostPage(FPanels[aPage], frmCodeMap, this)
            ->Execute(TExportType(FExportType), frmMappingFile->GetUseExisting());
        break;
    case pgAccounts:
        // Created once: going back and forth keeps the selection.
        if (!frmAcctSelect)
            HostPage(FPanels[aPage], frmAcctSelect, this, FIncludeAssetLiability)
                ->ExecuteInWizard();
        break;
    case pgAccountsCodes:
        HostPage(FPanels[aPage], frmAccountCodes, this);
        frmAccountCodes->PrepareForExportType(TExportType(FExportType));
        frmAccountCodes->Execute(frmAcctSelect->SelectedList());
        break;
    case pgEnterprises:
        HostPage(FPanels[aPage], frmEnterprises, this)->Execute();
        break;
    case pgDateRange:
        HostPage(FPanels[aPage], frmDate, this)->Execute(*frmAcctSelect);
        break;
    case pgSummary:
        HostPage(FPanels[aPage], frmSummary, this)->Execute();
        frmSummary->AddString(frmSource->GetSummary());
        frmSummary->AddList(frmOutput->Summary());
        frmSummary->AddList(frmMappingFile->Summary());
        frmSummary->AddList(frmAcctSelect->Summary());
        frmSummary->AddList(frmEnterprises->Summary());
        frmSummary->AddList(frmDate->Summary());
        break;
    default:
        return false;
    }
    return true;
}

bool TfrmWizard::ValidatePage(int aPage)
{
    bool valid = true;
    FEMsg.clear();
    switch (aPage) {
    case pgDataFolder:
        if (frmSource->IsOtherDataset())
            ReleaseDatasetPages();
        valid = frmSource->GetValid();
        FEMsg = frmSource->Invalid();
        // The session may now be on the folder the user typed.
        if (valid)
            FDataDir = QvSession()->DataDir_Long();
        break;
    case pgTransferFormat:
        FExportType = frmOutput->ExportType();
        valid = frmOutput->GetValid();
        FEMsg = frmOutput->Invalid();
        break;
    case pgMapCodes:
        frmCodeMap->Save();
        valid = frmCodeMap->Validate();
        FEMsg = frmCodeMap->Invalid();
        break;
    case pgAccounts:
        valid = frmAcctSelect->HasSelection();
        FEMsg = frmAcctSelect->Invalid();
        break;
    case pgAccountsCodes:
        valid = frmAccountCodes->Validate();
        FEMsg = frmAccountCodes->Invalid();
        if (valid)
            frmAccountCodes->SaveCodes();
        break;
    case pgEnterprises:
        valid = frmEnterprises->GetHasSelection();
        FEMsg = frmEnterprises->Invalid();
        break;
    case pgDateRange:
        valid = frmDate->HasSelection();
        FEMsg = frmDate->Invalid();
        break;
    case pgMappingFile:
    case pgSummary:
        break;
    default:
        QApplication::beep();
        FEMsg = QStringLiteral("PageIndex %1 out of bounds").arg(aPage);
        WarningMsg(FEMsg);
        valid = false;
    }
    if (valid)
        FEMsg.clear();
    else
        // Shown above the hint line, on the notebook's lower edge: never over Back or Next.
        FLocalMessage->Display(FEMsg, pnlBigHint, false);
    return valid;
}

void TfrmWizard::ReleaseDatasetPages()
{
    if (frmCodeMap) {
        if (frmCodeMap->initialized())
            frmCodeMap->Save();
        frmCodeMap->CloseTables();
    }
    const auto release = [this](auto*& aForm, int aPage) {
        if (!aForm)
            return;
        FPanels[aPage]->SetForm(nullptr);
        delete aForm;
        aForm = nullptr;
    };
    // The transfer format page keeps its settings under the folder of the dataset it was on.
    release(frmOutput, pgTransferFormat);
    release(frmMappingFile, pgMappingFile);
    release(frmCodeMap, pgMapCodes);
    release(frmAcctSelect, pgAccounts);
    release(frmAccountCodes, pgAccountsCodes);
    release(frmEnterprises, pgEnterprises);
    release(frmDate, pgDateRange);
    release(frmSummary, pgSummary);
}

void TfrmWizard::NextClick()
{
    BeginBusy();
    try {
        const int page = PageIndex();
        if (ValidatePage(page)) {
            if (page < pgSummary) {
                if (EnterPage(page + 1)) {
                    nbkMain->setCurrentIndex(page + 1);
                    btnBack->setEnabled(true);
                }
            } else {
                FinishWizard();
            }
        }
    } catch (const std::exception& e) {
        EndBusy();
        ShowFinish(PageIndex() == pgSummary);
        const auto* error = dynamic_cast<const EMvException*>(&e);
        ErrorMsg(error ? error->Message() : QString::fromUtf8(e.what()));
        return;
    }
    EndBusy();
    ShowFinish(PageIndex() == pgSummary);
}

void TfrmWizard::ShowFinish(bool aShow)
{
    btnFinish->setVisible(aShow);
    btnForward->setVisible(!aShow);
    (aShow ? btnFinish : btnForward)->setDefault(true);
}

void TfrmWizard::BackClick()
{
    const int page = PageIndex();
    if (page == pgMapCodes && frmCodeMap)
        frmCodeMap->Save();
    if (page > 0)
        nbkMain->setCurrentIndex(page - 1);
    btnBack->setEnabled(PageIndex() > 0);
    ShowFinish(false);
}

void TfrmWizard::FinishWizard()
{
    int errors = 0;
    if (ProductYesNoMsg(mtConfirmation,
                        QStringLiteral("Check the integrity of the data before creating the "
                                       "transfer file?"),
                        QStringLiteral("(Optional)"), QStringLiteral("Check"),
                        QStringLiteral("Don't check"), mrYes) == mrYes) {
        errors = FIntegrityCheck
                     ? FIntegrityCheck()
                     : GlobalContainer().Resolve<IIntegrityCheckRunner>()->Execute(this, false);
    }
    if (errors < 1) {
        DoProcessing();
    } else {
        SetExportAborted(true);
        // The check's window has shown the errors and is gone: say what became of the export.
        ProductWarningMsg(QStringLiteral("The transfer file was not created."),
                          QStringLiteral("The integrity check found %1 error(s) in the data, so "
                                         "the export did not run. Correct the data and export "
                                         "again, or choose \"Don't check\" to export without "
                                         "checking.")
                              .arg(errors));
    }
    if (!ExportAborted())
        accept();
}

void TfrmWizard::DoProcessing()
{
    for (QWidget* control : findChildren<QWidget*>())
        control->setCursor(Qt::WaitCursor);
    setCursor(Qt::WaitCursor);
    btnBack->setEnabled(false);
    btnForward->setEnabled(false);
    btnFinish->setEnabled(false);
    btnCancel->setText(QStringLiteral("&Abort"));
    btnCancel->setCursor(Qt::ArrowCursor);
    SetExportAborted(false);
    FProcessing = true;
    try {
        RunWriter();
    } catch (...) {
        RestoreAfterProcessing(false);
        throw;
    }
    RestoreAfterProcessing(!ExportAborted());
    QApplication::processEvents();
    if (frmCodeMap)
        frmCodeMap->CloseTables();
    FViewResult = frmSummary && frmSummary->getViewResult();
}

void TfrmWizard::RestoreAfterProcessing(bool aCompleted)
{
    // A run that did not complete leaves the wizard open: its meter must not stand where the run
    // stopped.
    if (!aCompleted) {
        ProgessBar->reset();
        ProgessBar->hide();
    }
    FProcessing = false;
    btnBack->setEnabled(true);
    btnForward->setEnabled(true);
    btnFinish->setEnabled(true);
    btnCancel->setText(QStringLiteral("&Cancel"));
    for (QWidget* control : findChildren<QWidget*>())
        control->unsetCursor();
    unsetCursor();
}

void TfrmWizard::RunWriter()
{
    TExportInputs in;
    in.OutputFileName = frmOutput->GetFileName();
    in.Header = frmOutput->Description();
    in.AccountCodesList = frmAccountCodes->CodeList();
    in.MapList = &frmCodeMap->MapList();
    in.SelectedEnterpriseList = frmEnterprises->SelectedList();
    in.SelectedPeriodList = frmDate->SelectedList();
    in.LowDate = frmDate->DateLow();
    in.HighDate = frmDate->DateHigh();
    in.OverrideReference = frmOutput->OverrideReference();
    in.GSTExclusive = frmOutput->GSTExclusive();
    in.GSTAdjustAcc = frmAccountCodes->GetGSTAdjustmentAccount();
    in.GSTPaidAcc = frmAccountCodes->GetGSTPaidAccount();
    in.GSTCollectedAcc = frmAccountCodes->GetGSTCollectedAccount();
    in.ProgessBar = FMeter.get();
    const bool subTask = FExportType == etXlon || FExportType == etXlon2;
    if (subTask) {
        delete FSubTaskProgress;
        FSubTaskProgress = new TfrmProgress(this);
        FSubTaskProgress->Execute(QStringLiteral("Preparing data..."));
        in.SubTaskCallback = [this](int count, int total) { SubTaskProgress(count, total); };
    }
    TFormatSettings formatSettings;
    LocaleFormatSettings(formatSettings);
    const auto closeSubTask = [this] {
        delete FSubTaskProgress;
        FSubTaskProgress = nullptr;
    };
    try {
        FWriterRun(FExportType, Database(), formatSettings, in);
    } catch (...) {
        closeSubTask();
        throw;
    }
    closeSubTask();
    if (HidesMeter(FExportType))
        ProgessBar->hide();
    // An aborted run leaves no transfer file: only the error file says how far it went.
    if (ExportAborted())
        QFile::remove(in.OutputFileName);
    QApplication::processEvents();
}

void TfrmWizard::SubTaskProgress(int aCount, int aRecordCount)
{
    if (!FSubTaskProgress)
        return;
    if (aRecordCount < aCount) {
        delete FSubTaskProgress;
        FSubTaskProgress = nullptr;
        return;
    }
    if (aRecordCount < 100 || aCount == 0 || aCount % 100 == 0 || aCount == aRecordCount)
        FSubTaskProgress->ShowProgress(aCount, aRecordCount);
}

void TfrmWizard::CancelClick()
{
    if (FProcessing) {
        if (WarningQuestionMsgDefault(QString(),
                                      QStringLiteral("Abort the export file construction?\rAnd "
                                                     "return to the export wizard"),
                                      QString(), mbYesNo, mrNo) == mrYes)
            SetExportAborted(true);
        return;
    }
    if (ProductYesNoMsg(mtConfirmation, QStringLiteral("Cancel the Export?"),
                        QStringLiteral("This will close the export wizard."),
                        QStringLiteral("Cancel"), QStringLiteral("Don't Cancel"), mrYes) != mrYes)
        return;
    if (frmCodeMap) {
        if (frmCodeMap->initialized())
            frmCodeMap->Save();
        frmCodeMap->CloseTables();
    }
    QDialog::done(QDialog::Rejected);
}

void TfrmWizard::reject()
{
    CancelClick();
}

void TfrmWizard::done(int aResult)
{
    if (FProcessing)
        return;
    if (frmCodeMap && !frmCodeMap->SaveCheck())
        return;
    QDialog::done(aResult);
}
