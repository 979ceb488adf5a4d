/*
 * Shows the data upgrade as a window of stacked pages: start, progress, success, error and
 * cancelled. The start button hands over to IQvDataUpgrade; from then on its signals drive the
 * window, each handler choosing a page or a progress text, while the log tail copies the log file
 * into the progress page. A page change ends in ApplyPageRules, which sets the visible links and
 * decides whether the log is followed. The closing controls end in done with a result code for the
 * caller, and done also withdraws the question asker that the constructor installed.
 */
#include "upgrade/ui/Qv.UI.DataUpgrade.h"

#include "core/base/MvExcept.h"
#include "core/base/Qv.Version.Interfaces.h"
#include "core/log/Qv.Log.Tail.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.Session.h"
#include "platform/os/DesktopLauncher.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The colours of the result headings (008000 and 0000FF in the form's blue-green-red order).
const QColor SuccessColour(0x00, 0x80, 0x00);
// The cancelled page's heading uses this colour too.
const QColor FailureColour(0xFF, 0x00, 0x00);

// A control of the form, named as the form's code knows it.
template <class TWidget, class... TArgs> TWidget* Named(const char* aName, TArgs&&... aArgs)
{
    auto* widget = new TWidget(std::forward<TArgs>(aArgs)...);
    widget->setObjectName(QLatin1String(aName));
    return widget;
}

// The "#" leads nowhere; it only makes the label emit linkActivated, to which the form connects.
// The text is escaped because the label reads it as HTML: an "&" or "<" in it would otherwise be
// taken as markup.
QLabel* NewLink(QWidget* aParent, const char* aName, const QString& aText)
{
    auto* link = Named<QLabel>(
        aName, QStringLiteral("<a href=\"#\">%1</a>").arg(aText.toHtmlEscaped()), aParent);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return link;
}

// Read-only, as the memos only show text. The log is the one memo with a border; those without a
// frame read as plain text on their page.
QPlainTextEdit* NewMemo(QWidget* aParent, const char* aName, bool aBorder)
{
    auto* memo = Named<QPlainTextEdit>(aName, aParent);
    memo->setReadOnly(true);
    if (!aBorder) {
        memo->setFrameShape(QFrame::NoFrame);
        memo->setBackgroundRole(QPalette::Window);
    }
    return memo;
}

// Adding the first page to the stack makes it the current one, so the stack signals a change while
// the form is still being built.
QWidget* NewPage(QStackedWidget* aPages, const char* aName)
{
    auto* page = Named<QWidget>(aName, aPages);
    aPages->addWidget(page);
    return page;
}

// A page of a heading (or none), a memo and a button at its bottom right.
void LayOutPage(QWidget* aPage, const QList<QWidget*>& aRows, QPushButton* aButton)
{
    auto* layout = new QVBoxLayout(aPage);
    for (QWidget* row : aRows)
        layout->addWidget(row);
    auto* buttons = new QHBoxLayout;
    // The stretch takes up the free width and so pushes the button to the right.
    buttons->addStretch();
    buttons->addWidget(aButton);
    layout->addLayout(buttons);
}

// Font and palette are changed on copies and set again, so only this label is affected.
void SetHeading(QLabel* aLabel, int aPointSize, const QColor& aColour)
{
    QFont font = aLabel->font();
    font.setPointSize(aPointSize);
    aLabel->setFont(font);
    QPalette palette = aLabel->palette();
    palette.setColor(QPalette::WindowText, aColour);
    aLabel->setPalette(palette);
}

// Sized in pixels, unlike the headings, because these labels sit in a panel whose height is fixed
// in pixels.
void SetPixelHeight(QLabel* aLabel, int aPixels)
{
    QFont font = aLabel->font();
    font.setPixelSize(aPixels);
    aLabel->setFont(font);
}

// The run time's reading of a text as a Boolean: "True"/"False" in any case, or a number that
// is true unless 0 ("-1" is true). Anything else is not a success.
bool TextToBool(const QString& aText)
{
    // Blanks around the text do not count. " TRUE " is true, "0.0" is the number 0 and so false,
    // and an empty text or "yes" is no number and so false.
    const QString text = aText.trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    return isNumber && number != 0;
}

} // namespace

// Gives an empty name, not a failure, when no dataset is identified.
QString OpenDatasetName()
{
    const TDataIdentification* identity = QvDataID();
    return identity ? identity->DataName1() : QString();
}

// The order of the calls in the body matters. The controls come first, as everything after them
// uses the labels, memos and pages; the signal handlers are in place before the user can start an
// upgrade. Of the logging service only the file name is kept.
TfrmDataUpgrade::TfrmDataUpgrade(QWidget* aOwner, std::shared_ptr<IQvVersionInfo> aVersionInfo,
                                 std::shared_ptr<IQvSignalClient> aSignalClient,
                                 std::shared_ptr<IQvDataUpgrade> aDataUpgrade,
                                 const std::shared_ptr<IQvDataUpgradeLogging>& aLogging,
                                 const QString& aDataName)
    : TfrmMvStayOnTop(aOwner)
    , fVersionInfo(std::move(aVersionInfo))
    , fSignalClient(std::move(aSignalClient))
    , fDataUpgrade(std::move(aDataUpgrade))
    , fLogFileName(aLogging->GetLogFilename())
    , fDataName(aDataName)
    , fLogTail(new TQvLogTail(this))
{
    fLogTail->setObjectName(QStringLiteral("LogTail"));
    // The window frees itself on closing, so it has to be created with new and must not be used
    // after exec returns.
    setAttribute(Qt::WA_DeleteOnClose);
    CreateControls();
    // The text goes to memLog, which CreateControls has to have made by now.
    fLogTail->SetTailCallback([this](const QString& aText) { memLog->appendPlainText(aText); });
    ShowPage(tabStart);
    RegisterSignalHandlers();
    PrepareResultPages();
    FormCreate();
    // A step's question reaches the user through this window while it is open.
    TQvDataUpgradePrompt::SetAsker([](const TQvUpgradeQuestion& aQuestion) {
        // The asker captures nothing of the window. It passes the question's captions, hints and
        // default on to the message box, whose result is the answer.
        return ProductYesNoLinksMsg(static_cast<TMsgDlgType>(aQuestion.DialogType), aQuestion.Title,
                                    aQuestion.Text, aQuestion.YesCaption, aQuestion.NoCaption,
                                    aQuestion.YesHint, aQuestion.NoHint, false,
                                    aQuestion.DefaultResult);
    });
}

TfrmDataUpgrade::~TfrmDataUpgrade()
{
    // Covers a window that is destroyed without going through done, for instance together with its
    // owner. After done the asker has been withdrawn already, and one that another window has
    // installed since then must not be cleared here.
    if (!fClosing)
        TQvDataUpgradePrompt::SetAsker({});
}

// Builds the form from top to bottom: a panel of fixed height, the stack of pages and a panel of
// links. The signals are connected last. Which links are visible is not settled here but in
// ApplyPageRules.
void TfrmDataUpgrade::CreateControls()
{
    setObjectName(QStringLiteral("frmDataUpgrade"));
    setWindowTitle(QStringLiteral("Quorvel Upgrade"));
    // With CustomizeWindowHint only the listed parts of the frame are shown: a title, but no close
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetCentredOnOwner(true);
    resize(723, 326);

    pnlTop = Named<QWidget>("pnlTop", this);
    pnlTop->setFixedHeight(89);
    lblDatasetName = Named<QLabel>("lblDatasetName", pnlTop);
    SetPixelHeight(lblDatasetName, 21);
    lblVersion = Named<QLabel>("lblVersion", pnlTop);
    SetPixelHeight(lblVersion, 16);
    auto* top = new QVBoxLayout(pnlTop);
    top->addWidget(lblDatasetName);
    top->addWidget(lblVersion);

    pgMain = Named<QStackedWidget>("pgMain", this);

    tabStart = NewPage(pgMain, "tabStart");
    memStart = NewMemo(tabStart, "memStart", false);
    btnStart = Named<QPushButton>("btnStart", QStringLiteral("Upgrade Now"), tabStart);
    LayOutPage(tabStart, {memStart}, btnStart);

    tabProgress = NewPage(pgMain, "tabProgress");
    pbarMain = Named<QProgressBar>("pbarMain", tabProgress);
    pbarMain->setTextVisible(false);
    lblProgress = Named<QLabel>(
        "lblProgress",
        QStringLiteral("This process can take several minutes for large sets of books."),
        tabProgress);
    memLog = NewMemo(tabProgress, "memLog", true);
    auto* progress = new QVBoxLayout(tabProgress);
    progress->addWidget(pbarMain);
    progress->addWidget(lblProgress);
    progress->addWidget(memLog);

    tabSuccess = NewPage(pgMain, "tabSuccess");
    lblSuccess = Named<QLabel>("lblSuccess", QStringLiteral("Success"), tabSuccess);
    memSuccess = NewMemo(tabSuccess, "memSuccess", false);
    btnDone = Named<QPushButton>("btnDone", QStringLiteral("Start Integrity Check"), tabSuccess);
    LayOutPage(tabSuccess, {lblSuccess, memSuccess}, btnDone);

    tabError = NewPage(pgMain, "tabError");
    lblError = Named<QLabel>("lblError", QStringLiteral("Upgrade Unsuccessful"), tabError);
    memError = NewMemo(tabError, "memError", false);
    btnErrorDone = Named<QPushButton>("btnErrorDone", QStringLiteral("Done"), tabError);
    LayOutPage(tabError, {lblError, memError}, btnErrorDone);

    tabCanceled = NewPage(pgMain, "tabCanceled");
    lblCanceled = Named<QLabel>("lblCanceled", QStringLiteral("Cancelled"), tabCanceled);
    memCanceled = NewMemo(tabCanceled, "memCanceled", false);
    btnCanceledDone = Named<QPushButton>("btnCanceledDone", QStringLiteral("&Done"), tabCanceled);
    LayOutPage(tabCanceled, {lblCanceled, memCanceled}, btnCanceledDone);

    pnlBottom = Named<QWidget>("pnlBottom", this);
    pnlBottom->setFixedHeight(38);
    lnkCancel = NewLink(pnlBottom, "lnkCancel", QStringLiteral("Cancel"));
    lnkSkipIntegrityCheck =
        NewLink(pnlBottom, "lnkSkipIntegrityCheck", QStringLiteral("Skip Integrity Check"));
    lnkUpgradeLog = NewLink(pnlBottom, "lnkUpgradeLog", QStringLiteral("View Upgrade Log"));
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->addStretch();
    bottom->addWidget(lnkCancel);
    bottom->addWidget(lnkSkipIntegrityCheck);
    bottom->addWidget(lnkUpgradeLog);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlTop);
    // Only the pages have a stretch factor, so they take the height that the two fixed panels
    // leave.
    layout->addWidget(pgMain, 1);
    layout->addWidget(pnlBottom);

    // Connected only now that all pages and links exist. Adding the first page already changed the
    // current one, and ApplyPageRules would have used links that were not there yet.
    connect(pgMain, &QStackedWidget::currentChanged, this, [this] { ApplyPageRules(); });
    connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    connect(lnkCancel, &QLabel::linkActivated, this, [this] { lnkCancelClick(); });
    connect(lnkUpgradeLog, &QLabel::linkActivated, this, [this] { lnkUpgradeLogClick(); });
    connect(lnkSkipIntegrityCheck, &QLabel::linkActivated, this,
            [this] { done(drSkipIntegrityCheck); });
    // Each closing control has its own result code. OfferDataUpgrade turns this one into 1, the
    // skip link's into 2, and those of the failed and cancelled pages into 0.
    connect(btnDone, &QPushButton::clicked, this, [this] { done(drIntegrityCheck); });
    connect(btnErrorDone, &QPushButton::clicked, this, [this] { done(drFailed); });
    connect(btnCanceledDone, &QPushButton::clicked, this, [this] { done(drCancelled); });
}

// Fills in what is known before the upgrade runs. The error page gets only its heading here, since
// its text depends on the error and on whether the books were restored.
void TfrmDataUpgrade::PrepareResultPages()
{
    pbarMain->setRange(0, 100);
    SetHeading(lblSuccess, 24, SuccessColour);
    SetHeading(lblError, 20, FailureColour);
    SetHeading(lblCanceled, 24, FailureColour);
    lnkUpgradeLog->hide();
    memLog->clear();
    const QString target =
        fVersionInfo->GetProductName() + QLatin1Char(' ') + fVersionInfo->ToString(2);
    // Both values go into a single arg call, which replaces the markers in one pass. With two
    // calls in a row, a set of books with "%2" in its name would have that part replaced as well.
    memSuccess->setPlainText(
        QStringLiteral("%1 has been successfully upgraded to %2.\r\n\r\nIt's advised to perform "
                       "an integrity check to ensure the correct operation of the set of books in "
                       "the new version.")
            .arg(fDataName, target));
    memCanceled->setPlainText(QStringLiteral("Upgrade cancelled. The set of books has been "
                                             "restored to its original state."));
}

void TfrmDataUpgrade::FormCreate()
{
    // A set of books may have any name; as plain text, a "<" in it is shown and not read as
    // markup. The format is set before the text.
    lblDatasetName->setTextFormat(Qt::PlainText);
    ShowPage(tabStart);
    const QString product = fVersionInfo->GetProductName();
    const QString target = product + QLatin1Char(' ') + fVersionInfo->ToString(2);
    const QString shortTarget = product + QLatin1Char(' ') + fVersionInfo->ToString(1);
    memStart->setPlainText(
        QStringLiteral("This will upgrade %1 to %2. After the upgrade, this set of books and all "
                       "its data will be accessible in %3. You will not be able to open this set "
                       "of books in a previous version of %4.")
            .arg(fDataName, target, shortTarget, product));
    lblDatasetName->setText(fDataName);
    lblVersion->setTextFormat(Qt::PlainText);
    lblVersion->setText(QStringLiteral("Upgrade to ") + target);
}

// Passes on the text and the number of a signal and drops its object. If the client gives no
// handler for the name, nothing is connected and the window does not react to that signal.
void TfrmDataUpgrade::OnSignal(const char* aSignal,
                               std::function<void(const QString& aText, int aValue)> aDo)
{
    if (const std::shared_ptr<IOnQvSignal> handler =
            fSignalClient->RegisterFor(QLatin1String(aSignal)))
        handler->OnSignal([aDo = std::move(aDo)](const QString& aText, int32_t aValue,
                                                 const TObjectPtr&) { aDo(aText, aValue); });
}

// The handlers are the window's only source of progress. Those that begin a phase go through
// ShowPhase and bring up the progress page; the start of the migration and a cancel request change
// only the text on the page shown.
void TfrmDataUpgrade::RegisterSignalHandlers()
{
    namespace S = QvUpgradeSignals;
    OnSignal(S::SnapshotStarted, [this](const QString&, int) {
        ShowPhase(QStringLiteral("Creating a snapshot of this set of books before upgrading."));
    });
    OnSignal(S::StageStarted, [this](const QString&, int aStage) {
        // Stage 1 is the one before the migration and stage 2 the one after it, so 2 reads
        // "Performing post migration."; any other number gets the plain wording.
        const QString stage = aStage == 1   ? QStringLiteral("pre migration")
                              : aStage == 2 ? QStringLiteral("post migration")
                                            : QStringLiteral("migration");
        ShowPhase(QStringLiteral("Performing ") + stage + QLatin1Char('.'));
    });
    // Changes the text only: the page and its busy bar stay as the phase before left them.
    OnSignal(S::MigrationStarted, [this](const QString&, int) {
        lblProgress->setText(QStringLiteral("Migrating the database structure."));
    });
    OnSignal(S::RestoreStarted, [this](const QString&, int) {
        ShowPhase(QStringLiteral("Restoring the snapshot for this set of books."));
    });
    OnSignal(S::CancelRequested, [this](const QString&, int) {
        lblProgress->setText(QStringLiteral("Cancelling the upgrade. This can take several "
                                            "minutes for large sets of books."));
    });
    OnSignal(S::Complete, [this](const QString& aText, int) {
        // The outcome arrives as text: "True" or "-1" leads to the success page, while "False",
        // "0" or an empty text leads to the error page.
        ShowPage(TextToBool(aText) ? tabSuccess : tabError);
    });
    // The window turns to the cancelled page on this signal, not on the click on the link, so the
    // progress page stays while the upgrade is still winding down.
    OnSignal(S::Cancelled, [this](const QString&, int) { ShowPage(tabCanceled); });
    OnSignal(S::EndedWithError, [this](const QString& aText, int aValue) {
        ShowPage(tabError);
        // The books are said to be restored only when they were; the pipeline's text then says
        // where their snapshot lies.
        const QString text =
            aValue == S::NotRestored
                ? QStringLiteral("There was an error during the upgrade process and this set of "
                                 "books could not be restored to its original state. Its snapshot "
                                 "is kept, and the next upgrade of this set of books puts it back "
                                 "first. If ths issue continues, please contact Morvane "
                                 "support.\r\n\r\nError: %1")
                : QStringLiteral("There was an error during the upgrade process and this set of "
                                 "books has been restored to its original state. If ths issue "
                                 "continues, please contact Morvane support.\r\n\r\nError: %1");
        // The text is complete only now, as both the wording and the error come with the signal.
        memError->setPlainText(text.arg(aText));
    });
}

// A range from 0 to 0 makes Qt show a busy bar without a percentage. The 0 to 100 set by
// PrepareResultPages holds only until the first phase begins.
void TfrmDataUpgrade::ShowPhase(const QString& aText)
{
    ShowPage(tabProgress);
    lblProgress->setText(aText);
    // A phase gives no measure of how far it has come.
    pbarMain->setRange(0, 0);
}

void TfrmDataUpgrade::ShowPage(QWidget* aPage)
{
    // The page control's change applies the rules too; showing the page already shown does not
    // change it, and its rules must hold all the same.
    pgMain->setCurrentWidget(aPage);
    ApplyPageRules();
}

// Works from the current page alone, so it may run more than once for the same page; a real page
// change calls it twice, from the stack's signal and from ShowPage. The cancelled page shows none
// of the three links, which leaves its Done button.
void TfrmDataUpgrade::ApplyPageRules()
{
    QWidget* page = pgMain->currentWidget();
    FollowLog(page == tabProgress);
    lnkCancel->setVisible(page == tabStart || page == tabProgress);
    lnkSkipIntegrityCheck->setVisible(page == tabSuccess);
    lnkUpgradeLog->setVisible(page == tabSuccess || page == tabError);
}

void TfrmDataUpgrade::FollowLog(bool aFollow)
{
    // Also reached when nothing is being followed, as when the start page is first shown. Clearing
    // the flag lets a later progress page read the log from its start again.
    if (!aFollow) {
        fLogTail->StopTail();
        fFollowingLog = false;
        return;
    }
    // Each phase shows the progress page again; read from the start once only, or the log
    // would be shown twice over.
    if (fFollowingLog)
        return;
    // Trouble with the log must not stop the upgrade, so it is reported here and goes no further.
    // The flag then stays false, and the next phase tries again.
    try {
        // The log is written only once the upgrade runs; its folder may not be there yet.
        QDir().mkpath(QFileInfo(fLogFileName).path());
        fLogTail->StartTail(fLogFileName, true);
        fFollowingLog = true;
    } catch (const std::exception& e) {
        HandleUnhandledException(e);
    }
}

void TfrmDataUpgrade::btnStartClick()
{
    // The page comes before the upgrade, so the log is being followed and the progress is in view
    // by the time the first signal arrives.
    ShowPage(tabProgress);
    fDataUpgrade->UpgradeData();
}

void TfrmDataUpgrade::lnkCancelClick()
{
    // On the start page nothing has run yet, so there is nothing to undo and the window just
    // closes as cancelled.
    if (pgMain->currentWidget() == tabStart) {
        done(drCancelled);
        return;
    }
    // While the upgrade runs, cancelling is only a request: the window stays open until the
    // pipeline reports the end. The link is disabled so that the request is made once.
    lnkCancel->setEnabled(false);
    fDataUpgrade->Cancel();
}

void TfrmDataUpgrade::lnkUpgradeLogClick()
{
    // The log opens in the program that the desktop uses for such files.
    QvOs::OpenDocument(fLogFileName);
}

// The flag is set before the base class closes the window, because closeEvent turns away a close
// as long as it is false. The log tail is stopped and the asker withdrawn while the window still
// exists.
void TfrmDataUpgrade::done(int aResult)
{
    fClosing = true;
    FollowLog(false);
    TQvDataUpgradePrompt::SetAsker({});
    TfrmMvStayOnTop::done(aResult);
}

void TfrmDataUpgrade::closeEvent(QCloseEvent* aEvent)
{
    // A close request that does not come from done, such as Alt+F4, is ignored, so the window does
    // not vanish in the middle of an upgrade.
    if (fClosing)
        TfrmMvStayOnTop::closeEvent(aEvent);
    else
        aEvent->ignore();
}
