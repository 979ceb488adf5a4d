/*
 * Builds the main window and steers the work that starts from it. Menu entries are created once
 * and stored by name in a map, which the rest of the code uses to connect, enable and tick them.
 * Showing the window queues the first activation, which opens a session and goes straight on to
 * the export wizard. Views share one panel: a form is hosted there, watched through an event
 * filter, and freed when it agrees to close. The asset and liability choice lives in a field that
 * the options service loads and saves, so the field, the tick and the stored option must change
 * together.
 */
#include "export/forms/EMainForm.h"

#include "backup/warehouse/Qv.Warehouse.Service.h"
#include "core/base/MvWin32.h"
#include "core/base/QvModules.h"
#include "core/log/Qv.Log.h"
#include "core/log/Qv.MessageService.h"
#include "core/options/QvProductNames.h"
#include "core/signals/mvSignalClient.h"
#include "datasets/PVisualH.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.h"
#include "export/EExportSession.h"
#include "export/forms/ECatMapF.h"
#include "export/forms/ECodeMapF.h"
#include "export/forms/ECopyMappingF.h"
#include "export/forms/ECopyTransferFiles.h"
#include "export/forms/EDatasetRestore.h"
#include "export/forms/EExportViewF.h"
#include "export/forms/EOutputF.h"
#include "export/forms/EWizardF.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/dialogs/Qv.UI.IntegrityCheck.h"
#include "ui/dialogs/Qv.UI.Interfaces.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/MvPnlFrm.h"
#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/forms/Qv.UI.HighDPI.h"
#include "ui/forms/Qv.UI.ImageNames.h"
#include "ui/forms/Qv.UI.Utils.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Names of the entries that need an open session. UpdateMenus looks each one up in fActions and
// uses the result untested, so a name listed here must also be registered through AddAction.
const char* const SessionBound[] = {"mnuBackup",
                                    "mtmCodes",
                                    "mtmOutputFiles",
                                    "mnuMappingFile",
                                    "mnuCheckDataIntegrity",
                                    "mnuMappingandIdfiles",
                                    "mnuTransferFiles",
                                    "mnuBackupWarehouse"};

bool Hosted()
{
    // The local shared pointer keeps the layer alive between the two tests; with no layer at all
    // the program counts as not hosted.
    const std::shared_ptr<TqvCommsLayer> layer = CommsLayer();
    return layer && layer->IsLiveMode();
}

bool SessionActive()
{
    return QvSession() && QvSession()->State() == qvsActive;
}

// Splits a hint at its first bar: "Exit|Close down Quorvel Ostrel" gives the tool tip "Exit" and
// the status text "Close down Quorvel Ostrel". Without a bar both get the whole text.
void SetHint(QAction* aAction, const QString& aHint)
{
    const qsizetype bar = aHint.indexOf(QLatin1Char('|'));
    aAction->setToolTip(bar < 0 ? aHint : aHint.left(bar));
    aAction->setStatusTip(bar < 0 ? aHint : aHint.mid(bar + 1));
}

} // namespace

// Needs no window and no session: the module is handed over by the lambda instead of being read
// from the session.
QString TfrmExportMain::ProgramTitle()
{
    return TQvProductNameProvider([] {
               return TQuorvelModules::qmOstrel;
           }).ActiveModuleName(mnaSuiteName | mnaShowBeta) +
           QLatin1Char(' ') + GetProgramMajorVersionText();
}

TfrmExportMain::TfrmExportMain(QWidget* parent)
    : TMvFormBase(parent)
{
    setObjectName(QStringLiteral("frmExportMain"));
    setWindowFlags(Qt::Window);
    if (QvSession())
        QvSession()->SetActiveModule(TQuorvelModules::qmOstrel);
    setWindowTitle(ProgramTitle());
    // Fills fActions and creates the panel, the toolbar and the labels. The widget pointers have
    // no value before this call, so everything below that uses them has to stay below it.
    CreateMenus();
    connect(fActions.value("mnuTransferFiles"), &QAction::triggered, this,
            [this] { mnuTransferFilesClick(); });
    pnlForm->OnAfterFormChanged = [this](TcsFormPanel*) { pnlFormAfterFormChanged(); };
    if (QScreen* screen = QGuiApplication::primaryScreen())
        // The desktop's panels keep their part of the screen: the status line stays above them.
        PlaceOnScreen(screen->availableGeometry());
    // The options service may be absent. fOptions then stays null, which is why it is tested
    // before each use, and the asset and liability choice lasts only as long as the window.
    if (ServiceLocator().HasService<IQvOptions>())
        fOptions = ServiceLocator().GetService<IQvOptions>();
    // Plain text keeps a dataset label that happens to contain markup from being rendered as rich
    // text.
    showName->setTextFormat(Qt::PlainText);
    fSignals = new TNewSignalClient(this);
    // The handler is set before the key is registered, so no signal can arrive without a receiver.
    // The signal's arguments are ignored because only the one key is registered.
    fSignals->SetOnSignalChange([this](TNewSignalClient*, const QString&, const QString&, int32_t,
                                       const TObjectPtr&) { DatasetClosing(); });
    fSignals->RegisterKey(SignalDatasetClosing);
}

TfrmExportMain::~TfrmExportMain()
{
    if (!fOptions)
        return;
    // An exception leaving a destructor would end the program, so a failed save is only logged.
    // Saving in the destructor's body still works through this class's OptionDescriptors, as the
    // object is not yet reduced to its base.
    try {
        fOptions->SaveAll(*this, QString());
    } catch (const std::exception& e) {
        TQvSystemLog::WriteLog(QStringLiteral("The main window's options could not be saved: %1")
                                   .arg(QString::fromUtf8(e.what())),
                               plError);
    }
}

std::vector<TOptionDescriptor> TfrmExportMain::OptionDescriptors()
{
    // Ties the stored option to the field itself: LoadAll changes fIncludeAssetLiability through
    // this descriptor and SaveAll reads it. The default "true" agrees with the field's initial
    // value, so a first run behaves the same with or without the options service.
    return {OptionField(
        OptionAttribute(QStringLiteral("Ostrel"), TOptionType::otUserRoamingCommon,
                        QStringLiteral("IncludeAssetLiability"), QStringLiteral("true")),
        TTypeInfo::Of(TTypeKind::Boolean, QStringLiteral("Boolean")), fIncludeAssetLiability)};
}

// The window owns the action, whichever menu shows it; a null menu gives an action that is only
// registered. Names must be unique, because a second insert under the same name would replace the
// first in fActions and leave that action out of reach of later lookups.
QAction* TfrmExportMain::AddAction(QMenu* aMenu, const char* aName, const QString& aCaption)
{
    auto* action = new QAction(aCaption, this);
    action->setObjectName(QLatin1String(aName));
    if (aMenu)
        aMenu->addAction(action);
    fActions.insert(QLatin1String(aName), action);
    return action;
}

// Works in a fixed order: actions first, then the toolbar and panel, then the layout, hints and
// connections, which look the actions up by name. UpdateMenus comes last because it expects all
// session-bound names to be registered.
void TfrmExportMain::CreateMenus()
{
    mnuMain = new QMenuBar(this);
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    QMenu* file = mnuMain->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->menuAction()->setStatusTip(QStringLiteral("Change the Current Printer Settings"));
    QAction* exportAction = AddAction(file, "mnuExport", QStringLiteral("&Export"));
    QMenu* warehouse = file->addMenu(QStringLiteral("&Quorvel Warehouse"));
    warehouse->setObjectName(QStringLiteral("mnuWarehouse"));
    AddAction(warehouse, "mnuImportPermissions", QStringLiteral("&Import Permissions"));
    AddAction(warehouse, "mnuRequestPermissions", QStringLiteral("&Request Permissions"));
    AddAction(warehouse, "mnuBackup", QStringLiteral("&Backup"));
    QAction* exitAction = AddAction(file, "mnuExit", QStringLiteral("E&xit"));
    QMenu* edit = mnuMain->addMenu(QStringLiteral("&Edit"));
    AddAction(edit, "mtmCodes", QStringLiteral("&Codes"));
    QMenu* view = mnuMain->addMenu(QStringLiteral("&View"));
    AddAction(view, "mtmOutputFiles", QStringLiteral("&Transfer Files"));
    AddAction(view, "mnuMappingFile", QStringLiteral("&Mapping File"));
    QMenu* options = mnuMain->addMenu(QStringLiteral("&Options"));
    // A single ampersand marks the access key and a double one prints a real ampersand, so the
    // user reads "Include Asset & Liability Accounts".
    QAction* include = AddAction(options, "mnuIncludeAssetLiability",
                                 QStringLiteral("Include &Asset && Liability Accounts"));
    include->setCheckable(true);
    AddAction(options, "mnuEnableExceptionLog", QStringLiteral("&Enable Exception Log"))
        ->setVisible(false);
    QMenu* tools = mnuMain->addMenu(QStringLiteral("&Tools"));
    AddAction(tools, "mnuCheckDataIntegrity", QStringLiteral("&Check Data Integrity"));
    QMenu* help = mnuMain->addMenu(QStringLiteral("&Help"));
    QAction* contents = AddAction(help, "mnuContents", QStringLiteral("&Contents"));
    // F1 anywhere in the window, as in every program of the desktop.
    contents->setShortcut(QKeySequence::HelpContents);
    contents->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the window as well ties its shortcut to the window and not just to the
    // menu that lists it.
    addAction(contents);
    QAction* about = AddAction(help, "mnuAbout", QStringLiteral("&About Ostrel"));

    auto* copyMenu = new QMenu(this);
    copyMenu->setObjectName(QStringLiteral("mnuCopy"));
    AddAction(copyMenu, "mnuMappingandIdfiles", QStringLiteral("&Return Mapping File to Client"));
    AddAction(copyMenu, "mnuTransferFiles", QStringLiteral("Copy &Transfer Files"));
    auto* warehouseMenu = new QMenu(this);
    warehouseMenu->setObjectName(QStringLiteral("mnuQuorvelWarehouse"));
    AddAction(warehouseMenu, "mnuImportAccessKey", QStringLiteral("&Import Access Key"));
    AddAction(warehouseMenu, "mnuRequestPermissionsWarehouse",
              QStringLiteral("&Request Permissions"));
    AddAction(warehouseMenu, "mnuBackupWarehouse", QStringLiteral("&Backup to Quorvel Warehouse"));

    tbarMain = new QToolBar(this);
    tbarMain->setObjectName(QStringLiteral("tbarMain"));
    tbarMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Makes one toolbar button, with its picture picked for the current display scale. A button
    // given no menu stays an ordinary push button, to be connected further down.
    auto addButton = [this](const char* name, const QString& caption, QMenu* menu,
                            const char* image) {
        auto* button = new QToolButton(tbarMain);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setIcon(TDisplayScaling::ResourceImage(
            TResImageNames::ImageNameForDisplayScale(24, QLatin1String(image), ScaleFactor())));
        button->setToolButtonStyle(tbarMain->toolButtonStyle());
        if (menu) {
            button->setMenu(menu);
            // The button itself drops its menu down.
            button->setPopupMode(QToolButton::InstantPopup);
        }
        tbarMain->addWidget(button);
        return button;
    };
    QToolButton* exportButton = addButton("btnExport", QStringLiteral("Export"), nullptr, "export");
    addButton("btnCopy", QStringLiteral("Copy"), copyMenu, "clipboard-copy_2");
    btnWarehouse =
        addButton("btnWarehouse", QStringLiteral("Warehouse"), warehouseMenu, "warehouse");
    // Kept as a member beside btnWarehouse, since FormBaseShow has to hide the menu and the button
    // together.
    mnuWarehouse = warehouse;
    QToolButton* helpButton = addButton("btnHelp", QStringLiteral("Help"), nullptr, "help");
    QToolButton* exitButton = addButton("btnExit", QStringLiteral("Exit"), nullptr, "exit");

    pnlDataName = new QWidget(this);
    pnlDataName->setObjectName(QStringLiteral("pnlDataName"));
    showName = new QLabel(QStringLiteral("Quorvel Ostrel"), pnlDataName);
    showName->setObjectName(QStringLiteral("showName"));
    auto* nameLayout = new QVBoxLayout(pnlDataName);
    nameLayout->addWidget(showName);
    pnlForm = new TcsFormPanel(this);
    pnlForm->setObjectName(QStringLiteral("pnlForm"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(mnuMain);
    layout->addWidget(tbarMain);
    layout->addWidget(pnlDataName);
    // Only the panel has a stretch factor, so it takes all the height the toolbar and the name
    // strip leave over.
    layout->addWidget(pnlForm, 1);

    const QString exitHint = QStringLiteral("Exit|Close down Quorvel Ostrel");
    const QString exportHint = QStringLiteral("Wizard|Steps you through the exporting process");
    SetHint(exitAction, exitHint);
    SetHint(exportAction, exportHint);
    // SetHint above accepts actions only, so the two halves of the hint are set separately on the
    // buttons.
    exitButton->setToolTip(QStringLiteral("Exit"));
    exitButton->setStatusTip(QStringLiteral("Close down Quorvel Ostrel"));
    exportButton->setToolTip(QStringLiteral("Wizard"));
    exportButton->setStatusTip(QStringLiteral("Steps you through the exporting process"));
    SetHint(fActions.value("mtmOutputFiles"), QStringLiteral("View any existing transfer files"));
    SetHint(fActions.value("mnuMappingFile"), QStringLiteral("View any existing mapping files"));
    SetHint(fActions.value("mtmCodes"), QStringLiteral("View/Edit/Create Code files"));

    connect(exportAction, &QAction::triggered, this, [this] { mnuExportClick(); });
    // Toolbar buttons trigger the menu's action and do not call the handler themselves, which
    // leaves one path for both.
    connect(exportButton, &QToolButton::clicked, exportAction, &QAction::trigger);
    // Leaving goes through close and therefore closeEvent, where a form in the panel can still
    // refuse.
    connect(exitAction, &QAction::triggered, this, &QWidget::close);
    connect(exitButton, &QToolButton::clicked, exitAction, &QAction::trigger);
    connect(contents, &QAction::triggered, this, [] { QvApp::HelpContext(0); });
    connect(helpButton, &QToolButton::clicked, contents, &QAction::trigger);
    connect(about, &QAction::triggered, this, [this] { AboutClick(); });
    // Listens to triggered and not toggled: LoadOptions sets the tick from code, which sends
    // toggled but not triggered, so loading the options does not save them again.
    connect(include, &QAction::triggered, this, [this] { IncludeAssetLiabilityClick(); });
    connect(fActions.value("mnuBackup"), &QAction::triggered, this, [this] { BackupClick(false); });
    connect(fActions.value("mnuBackupWarehouse"), &QAction::triggered, this,
            [this] { BackupClick(true); });
    connect(fActions.value("mtmOutputFiles"), &QAction::triggered, this,
            [this] { mtmOutputFilesClick(); });
    connect(fActions.value("mnuCheckDataIntegrity"), &QAction::triggered, this,
            [this] { ServiceLocator().GetService<IIntegrityCheckRunner>()->Execute(this, false); });
    connect(fActions.value("mnuMappingFile"), &QAction::triggered, this,
            [this] { ShowCategoryMap(true); });
    connect(fActions.value("mnuMappingandIdfiles"), &QAction::triggered, this,
            [this] { mnuMappingandIdfilesClick(); });
    connect(fActions.value("mtmCodes"), &QAction::triggered, this, &TfrmExportMain::mtmCodesClick);
    // The File menu and the toolbar's drop-down each have their own entry for the same job, under
    // different names because fActions holds one action per name.
    for (const char* name : {"mnuImportPermissions", "mnuImportAccessKey"})
        connect(fActions.value(QLatin1String(name)), &QAction::triggered, this,
                [] { ServiceLocator().GetService<IQuorvelWarehouse>()->ImportPermissions(); });
    for (const char* name : {"mnuRequestPermissions", "mnuRequestPermissionsWarehouse"})
        connect(fActions.value(QLatin1String(name)), &QAction::triggered, this,
                [] { ServiceLocator().GetService<IQuorvelWarehouse>()->RequestPermissions(); });
    UpdateMenus();
}

void TfrmExportMain::PlaceOnScreen(const QRect& aScreen)
{
    // Takes nine tenths of the screen up to 1440 by 900, starting one twentieth in. A 1280 by 720
    // screen at the origin gives 1152 by 648 at (64, 36); a 1920 by 1080 one reaches both limits
    // and gives 1440 by 900 at (96, 54). Adding the left and top edges keeps the window right on
    // an area that does not start at zero.
    const int width = std::min(int(0.9 * aScreen.width()), 1440);
    const int height = std::min(int(0.9 * aScreen.height()), 900);
    setGeometry(aScreen.left() + int(0.05 * aScreen.width()),
                aScreen.top() + int(0.05 * aScreen.height()), width, height);
}

void TfrmExportMain::LoadOptions()
{
    if (fOptions)
        fOptions->LoadAll(*this, QString());
    // Runs even without an options service, so the tick shows the field's value in either case.
    fActions.value("mnuIncludeAssetLiability")->setChecked(fIncludeAssetLiability);
}

void TfrmExportMain::FormBaseShow()
{
    TMvFormBase::FormBaseShow();
    LoadOptions();
    // Hosted working has no warehouse of its own.
    if (Hosted()) {
        btnWarehouse->hide();
        mnuWarehouse->menuAction()->setVisible(false);
    }
    // The zero timer lets the show finish and the event loop take over before the session is
    // opened. Showing the window twice may queue two calls; the flag test in FirstActivation turns
    // the second away.
    if (fFirstActivation)
        QTimer::singleShot(0, this, [this] { FirstActivation(); });
}

void TfrmExportMain::FirstActivation()
{
    if (!fFirstActivation)
        return;
    // Cleared before the session is opened, so that another queued call arriving meanwhile finds
    // the work already taken.
    fFirstActivation = false;
    showName->setFont(font());
    OpenExportSession(QString());
    UpdateMenus();
    // There are three outcomes: an active session leads straight into the wizard, hosted working
    // without one closes the window, and local working without one leaves the window open with the
    // session-bound entries disabled.
    if (SessionActive())
        mnuExportClick();
    else if (Hosted())
        close();
}

// Does not watch the session by itself, so it has to be called after each attempt to open one.
void TfrmExportMain::UpdateMenus()
{
    const bool active = SessionActive();
    for (const char* name : SessionBound)
        fActions.value(QLatin1String(name))->setEnabled(active);
}

// Runs one export from start to finish: makes sure of a usable session, shows the wizard, then
// offers the file's folder and, if asked for, the view of the result.
void TfrmExportMain::mnuExportClick()
{
    // Books whose server connection was lost are chosen again and so connected anew.
    const std::shared_ptr<TqvCommsLayer> layer = CommsLayer();
    if (!SessionActive() || (layer && layer->ConnectionLost())) {
        OpenExportSession(QString());
        UpdateMenus();
        // The choice of books can end without a session; the menus are already up to date by then,
        // so there is nothing more to do.
        if (!SessionActive())
            return;
    }
    ShowDatasetName();
    TfrmWizard wizard(this);
    connect(&wizard, &TfrmWizard::DatasetOpened, this, &TfrmExportMain::ShowDatasetName);
    // A restore from the first page replaces the books before the session closes them: what the
    // panel holds of them is kept first.
    connect(&wizard, &TfrmWizard::DatasetClosing, this, &TfrmExportMain::DatasetClosing);
    wizard.SetIncludeAssetLiability(fIncludeAssetLiability);
    // The point just under the toolbar and the name strip, in screen coordinates. With the
    // toolbar's corner at (100, 200), a toolbar 60 high and a strip 30 high, it is (100, 290).
    // Execute takes the top before the left, hence y before x.
    const QPoint corner =
        tbarMain->mapToGlobal(QPoint(0, tbarMain->height() + pnlDataName->height()));
    if (!wizard.Execute(corner.y(), corner.x()))
        return;
    // Has to come before ShowTransferFile, because this call is what stores the new path in
    // fTargetFile.
    OfferTransferFileFolder(wizard.GetTargetFile());
    if (wizard.ViewResult())
        ShowTransferFile(fTargetFile);
}

// The session is used untested, so callers must have one open. BackupClick passes the text set
// here on to the backup.
void TfrmExportMain::ShowDatasetName()
{
    showName->setText(QvSession()->DatasetLabel());
}

void TfrmExportMain::ShowTransferFile(const QString& aFileName)
{
    auto* view = qobject_cast<TfrmExportView*>(pnlForm->Form());
    // A view closed by its user waits to be freed: a new one takes its place.
    if (!view || view->isHidden()) {
        view = new TfrmExportView(this);
        // On refusal HostPanelForm has already arranged for the new view to be freed, so it must
        // not be touched again here.
        if (!HostPanelForm(view, "mtmOutputFiles"))
            return;
    }
    view->ExecuteInPanel(aFileName);
}

void TfrmExportMain::ShowCategoryMap(bool aUseSession)
{
    auto* view = qobject_cast<TfrmCatMap*>(pnlForm->Form());
    // Follows the same rule as the transfer file view: a visible map is used again, while a hidden
    // one counts as closed and is replaced.
    if (!view || view->isHidden()) {
        view = new TfrmCatMap(this);
        if (!HostPanelForm(view, "mnuMappingFile"))
            return;
    }
    view->ExecuteInPanel(aUseSession, ScaleFactor());
}

void TfrmExportMain::mtmOutputFilesClick()
{
    // The transfer files are where the wizard wrote them, not among the books.
    const QString chosen =
        QFileDialog::getOpenFileName(this, QString(), LastTransferFolder(fTargetFile),
                                     QStringLiteral("Transfer Files (*.TFR *.CSV *.tfr *.csv)"));
    if (!chosen.isEmpty())
        ShowTransferFile(chosen);
}

void TfrmExportMain::mtmCodesClick()
{
    // The stand-alone editor of the open dataset's code map; it closes itself, and so leaves
    // the panel, when the dataset has no categories.
    auto* codes = new TfrmCodeMap(this);
    if (HostPanelForm(codes, "mtmCodes"))
        codes->ExecuteWithUserSelectedDirectory();
}

void TfrmExportMain::mnuMappingandIdfilesClick()
{
    // The view reads the tables being copied: it is closed first and shown again afterwards.
    QWidget* view = qobject_cast<TfrmCatMap*>(pnlForm->Form());
    if (view)
        view->close();
    TFrmCopyMappingFile copy(this);
    copy.Execute();
    // After the close the pointer only tells that a map was open; the widget is due to be freed
    // and must not be used.
    if (view)
        ShowCategoryMap(false);
}

void TfrmExportMain::NotAvailable()
{
    ProductInfoMsg(QStringLiteral("This function is not available in this build."));
}

// Both kinds of backup take the same data folder and name. The session is tested again here
// because the menu entries are only as current as the last UpdateMenus.
void TfrmExportMain::BackupClick(bool aWarehouse)
{
    // The error is the session's; it is shown here because nothing above the event loop catches.
    if (!SessionActive()) {
        ErrorMsg(QStringLiteral("Quorvel session not active"));
        return;
    }
    const auto backup = ResolveDatasetBackup(GlobalContainer());
    if (aWarehouse)
        backup->RunDatasetWarehouseBackup(QvSession()->DataDir_Long(), showName->text());
    else
        backup->RunDatasetBackup(QvSession()->DataDir_Long(), showName->text());
}

void TfrmExportMain::AboutClick()
{
    if (!ServiceLocator().HasService<IQvAbout>()) {
        NotAvailable();
        return;
    }
    ServiceLocator().GetService<IQvAbout>()->ShowModal(GetActiveModuleTitle(), this);
}

void TfrmExportMain::IncludeAssetLiabilityClick()
{
    // Qt changes the tick before it sends triggered, so isChecked already gives the new choice.
    fIncludeAssetLiability = fActions.value("mnuIncludeAssetLiability")->isChecked();
    // Kept at once: hosting a form in the panel takes the options again.
    if (fOptions)
        fOptions->SaveAll(*this, QString());
}

void TfrmExportMain::keyPressEvent(QKeyEvent* event)
{
    // The main window is no dialog: Escape, here or in a view it hosts, does not end the program.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the key stops Qt from offering it to a parent widget.
        event->accept();
        return;
    }
    TMvFormBase::keyPressEvent(event);
}

bool TfrmExportMain::event(QEvent* event)
{
    // Only the low byte of the state counts: 0x101 means busy, 0x100 does not. Qt stacks override
    // cursors and each one needs its own restore, so fBusy lets a run of busy events push one
    // cursor and the first idle event take it off.
    if (event->type() == TBusyStateEvent::EventType) {
        const int state = static_cast<TBusyStateEvent*>(event)->State;
        const bool busy = (state & 0xFF) == 1;
        if (busy && !fBusy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (!busy && fBusy)
            QApplication::restoreOverrideCursor();
        fBusy = busy;
        return true;
    }
    return TMvFormBase::event(event);
}

void TfrmExportMain::OfferTransferFileFolder(const QString& aTargetFile)
{
    // Stored before the question, so the path is remembered even when the user declines to see the
    // folder.
    fTargetFile = aTargetFile;
    if (ProductYesNoMsg(mtConfirmation, QStringLiteral("Transfer file created..."),
                        QStringLiteral("Show the folder location of the transfer file?\r\n\r\n(") +
                            fTargetFile + QLatin1Char(')'),
                        QStringLiteral("Show in folder"), QStringLiteral("Don't show"),
                        mrYes) != mrYes)
        return;
    BeginBusy();
    // The destructor ends the busy state however the function is left, also when showing the
    // folder throws.
    struct TEndBusy
    {
        ~TEndBusy() { EndBusy(); }
    } endBusy;
    ShowFolderOfFile(fTargetFile);
}

void TfrmExportMain::mnuTransferFilesClick()
{
    // The form deletes itself on closing, so the pointer must not be used once ShowModalAt has
    // been called.
    auto* form = new TfrmCopyTransferFiles(this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->ShowModalAt(MainFormClientLeft(), MainFormClientTop() + tbarMain->height());
}

QWidget* TfrmExportMain::PanelForm() const
{
    return pnlForm->Form();
}

bool TfrmExportMain::HostPanelForm(QWidget* aForm, const char* aMenuName)
{
    // The form before is closed as its user would close it, so that it asks what it must.
    if (QWidget* previous = pnlForm->Form();
        previous && previous != aForm && !previous->isHidden() && !previous->close()) {
        aForm->deleteLater();
        return false;
    }
    aForm->installEventFilter(this);
    pnlForm->SetForm(aForm);
    // All view entries lose their tick before the new one gets its own, so one entry at most is
    // ticked. An entry becomes checkable the first time its form is hosted; an unknown name simply
    // leaves nothing ticked.
    UncheckMenus();
    if (QAction* entry = fActions.value(QLatin1String(aMenuName))) {
        entry->setCheckable(true);
        entry->setChecked(true);
    }
    return true;
}

void TfrmExportMain::ClosePanelForm(QWidget* aForm)
{
    if (!aForm)
        return;
    // The filter goes first so that nothing more is caught from this form. The panel is emptied
    // only if it still holds the form, and deleteLater is used because the call comes from inside
    // the form's own close event, where deleting it at once would pull the object from under its
    // caller.
    aForm->removeEventFilter(this);
    if (pnlForm->Form() == aForm)
        pnlForm->SetForm(nullptr);
    aForm->deleteLater();
    UncheckMenus();
}

void TfrmExportMain::UncheckMenus()
{
    // This tick is a setting and not the mark of an open view, so the loop passes over it and
    // LoadOptions sets it from the stored option.
    QAction* include = fActions.value("mnuIncludeAssetLiability");
    for (QAction* action : std::as_const(fActions))
        if (action != include)
            action->setChecked(false);
    LoadOptions();
}

bool TfrmExportMain::eventFilter(QObject* watched, QEvent* event)
{
    // A hosted form that closes is freed and leaves the panel empty; the form itself decides
    // first, so it is given the close before the panel lets go of it.
    if (event->type() == QEvent::Close && watched == pnlForm->Form()) {
        QWidget* form = pnlForm->Form();
        // With the filter still in place, sendEvent would come straight back here without end. The
        // same event object is passed on, so its accepted flag carries the form's decision back to
        // whoever called close. A form that stays gets its filter back, and true is returned
        // because the form has already seen the event.
        form->removeEventFilter(this);
        QCoreApplication::sendEvent(form, event);
        if (event->isAccepted())
            ClosePanelForm(form);
        else
            form->installEventFilter(this);
        return true;
    }
    return TMvFormBase::eventFilter(watched, event);
}

void TfrmExportMain::closeEvent(QCloseEvent* event)
{
    // An empty panel or a hidden form does not hold the window up; only a visible form that
    // refuses to close does.
    if (QWidget* form = pnlForm->Form(); form && !form->isHidden() && !form->close()) {
        event->ignore();
        return;
    }
    TMvFormBase::closeEvent(event);
}

void TfrmExportMain::DatasetClosing()
{
    // Reached both from the dataset signal and from the wizard. A second call for the same closing
    // does no harm, since the form is by then hidden or gone.
    QWidget* form = pnlForm->Form();
    if (!form || form->isHidden())
        return;
    // The transfer-file view reads files, not the books.
    if (auto* codes = qobject_cast<TfrmCodeMap*>(form))
        codes->CloseBeforeTheBooksClose();
    else if (qobject_cast<TfrmCatMap*>(form))
        form->close();
}

void TfrmExportMain::pnlFormAfterFormChanged()
{
    QWidget* form = pnlForm->Form();
    // The panel may also have just been emptied, as ClosePanelForm does by setting a null form.
    if (!form)
        return;
    TQvFont::SetFormFont(*form);
    // The code map takes its activation from its own folder choice.
    if (form->inherits("TfrmCodeMap"))
        return;
    if (auto* client = qobject_cast<TfrmPanelClient*>(form); client && client->OnActivate)
        client->OnActivate(this);
}

void TfrmExportMain::FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI)
{
    // The window adapts itself first and then hands the same two values on to the hosted form, if
    // that form has a handler for them.
    TMvFormBase::FormBaseAfterMonitorDpiChanged(OldDPI, NewDPI);
    if (auto* form = qobject_cast<TMvFormBase*>(pnlForm->Form());
        form && form->OnAfterMonitorDpiChanged)
        form->OnAfterMonitorDpiChanged(form, OldDPI, NewDPI);
}
