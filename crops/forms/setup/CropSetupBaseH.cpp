/*
 * Builds the two-pane set-up window and runs its browse, new and edit cycle, leaving the records
 * themselves to the virtual operations. Toolbar actions and the watched data source both lead into
 * the same handlers, which set fSetupState, refresh the actions, lock the list and only then call
 * NewRecord or EditRecord. SaveChanges and CancelChanges are the ways back to sdsBrowse, and
 * closing the window goes through them too when an edit is open. Changes in the data source arrive
 * through a queued update, so the form's state and the dataset's state are compared after the
 * current handler has finished.
 */
#include "crops/forms/setup/CropSetupBaseH.h"

#include "access/UacTypes.h"
#include "crops/forms/setup/CropPrintingH.h"
#include "database/access/MvNexusDB.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvDataSource.h"
#include "ui/controls/MvGridHelpers.h"
#include "ui/forms/MvValid.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/forms/Qv.UI.Standards.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The toolbar creates its button when the action is added, so this has to follow addAction. An
// action without a widget on the bar is passed over.
void NameButton(QToolBar* aBar, QAction* aAction, const QString& aName)
{
    if (QWidget* button = aBar->widgetForAction(aAction))
        button->setObjectName(aName);
}

} // namespace

// The order matters: the layout creates the actions that UpdateActionStates and SetReadOnly work
// on. Virtual calls made from here reach the base versions, so HasRecords answers true until a
// descendant has the states updated again.
TfrmCropSetupBase::TfrmCropSetupBase(QWidget* aOwner,
                                     const std::shared_ptr<IUacPermission>& aPermission,
                                     TMainDatabaseFactory aSetupDatabase)
    : TfrmMvStayOnTop(aOwner)
    , fSetupDatabase(std::move(aSetupDatabase))
{
    setObjectName(QStringLiteral("frmCropSetupBase"));
    BuildLayout();
    // FormCreate
    fSetupState = sdsBrowse;
    // Refresh starts hidden with its separator; a form that offers it has to show both.
    tbarDivRefresh->setVisible(false);
    actRefresh->setVisible(false);
    UpdateActionStates();
    fValidation = new TMvValidation(this);
    fValidation->SetErrorColor(Qt::yellow);

    // A null permission object, or any answer other than urOk, leaves the form read-only.
    const bool allowed =
        aPermission && aPermission->UserHasPermission(CroppingSetupAccessItem, atAllowed,
                                                      NoDataValue) == TUACResult::urOk;
    // The base's own rule: a descendant sets its mode again once its controls exist.
    TfrmCropSetupBase::SetReadOnly(!allowed);
}

TfrmCropSetupBase::~TfrmCropSetupBase() = default;

// The form is the action's parent and so deletes it. The object name is separate from the caption,
// which may be empty.
QAction* TfrmCropSetupBase::AddAction(const QString& aName, const QString& aCaption)
{
    auto* action = new QAction(aCaption, this);
    action->setObjectName(aName);
    return action;
}

void TfrmCropSetupBase::BuildLayout()
{
    setWindowTitle(QStringLiteral("frmCropSetupBase"));
    resize(776, 529);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);

    actNew = AddAction(QStringLiteral("actNew"), QStringLiteral("&New"));
    actEdit = AddAction(QStringLiteral("actEdit"), QStringLiteral("&Edit"));
    actDelete = AddAction(QStringLiteral("actDelete"), QStringLiteral("Delete"));
    actPrint = AddAction(QStringLiteral("actPrint"), QStringLiteral("Print"));
    actExit = AddAction(QStringLiteral("actExit"), QStringLiteral("&Close"));
    actHelp = AddAction(QStringLiteral("actHelp"), QString());
    actRefresh = AddAction(QStringLiteral("actRefresh"), QStringLiteral("Refresh"));
    actSave = AddAction(QStringLiteral("actSave"), QStringLiteral("actSave"));
    actCancel = AddAction(QStringLiteral("actCancel"), QStringLiteral("actCancel"));
    // The lambdas call through this, so a descendant's override of a virtual handler is what runs.
    // Edit passes true here, while the data source's route passes false, which lets an override
    // tell the two apart.
    connect(actNew, &QAction::triggered, this, [this] { actNewExecute(); });
    connect(actEdit, &QAction::triggered, this, [this] { actEditExecute(true); });
    connect(actDelete, &QAction::triggered, this, [this] { actDeleteExecute(); });
    connect(actPrint, &QAction::triggered, this, [this] { actPrintExecute(); });
    connect(actExit, &QAction::triggered, this, [this] { actExitExecute(); });
    connect(actHelp, &QAction::triggered, this, [this] { actHelpExecute(); });
    connect(actRefresh, &QAction::triggered, this, [this] { RefreshData(); });
    connect(actSave, &QAction::triggered, this, [this] { SaveChanges(); });
    connect(actCancel, &QAction::triggered, this, [this] { CancelChanges(); });

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(8);
    pnlSetupLeft = new QWidget;
    pnlSetupLeft->setObjectName(QStringLiteral("pnlSetupLeft"));
    pnlSetupLeft->resize(249, pnlSetupLeft->height());
    pnlSetupRight = new QWidget;
    pnlSetupRight->setObjectName(QStringLiteral("pnlSetupRight"));
    pnlSetupRight->setAutoFillBackground(true);
    QPalette window = pnlSetupRight->palette();
    window.setColor(QPalette::Window, palette().color(QPalette::Base));
    pnlSetupRight->setPalette(window);
    Splitter1->addWidget(pnlSetupLeft);
    Splitter1->addWidget(pnlSetupRight);
    // The right pane gets what the list and the splitter handle leave of the form's width: 776 -
    // 249 - 8 = 519.
    Splitter1->setSizes({249, 776 - 249 - 8});

    pnlToolbar = new QWidget(pnlSetupRight);
    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    auto* toolbarRow = new QHBoxLayout(pnlToolbar);
    toolbarRow->setContentsMargins(2, 2, 2, 2);
    tbSetup = new QToolBar(pnlToolbar);
    tbSetup->setObjectName(QStringLiteral("tbSetup"));
    tbSetup->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbSetup->setIconSize(QSize(24, 24));
    tbSetup->addAction(actNew);
    tbSetup->addAction(actEdit);
    tbSetup->addAction(actDelete);
    tbarDivPrint = tbSetup->addSeparator();
    tbarDivPrint->setObjectName(QStringLiteral("tbarDivPrint"));
    tbSetup->addAction(actPrint);
    tbarDivRefresh = tbSetup->addSeparator();
    tbarDivRefresh->setObjectName(QStringLiteral("tbarDivRefresh"));
    tbSetup->addAction(actRefresh);
    tbSetup->addSeparator()->setObjectName(QStringLiteral("ToolButton3"));
    tbSetup->addAction(actExit);
    NameButton(tbSetup, actNew, QStringLiteral("ToolbtnAdd"));
    NameButton(tbSetup, actEdit, QStringLiteral("ToolbtnEdit"));
    NameButton(tbSetup, actDelete, QStringLiteral("ToolbtnDelete"));
    NameButton(tbSetup, actPrint, QStringLiteral("btnPrint"));
    NameButton(tbSetup, actRefresh, QStringLiteral("btnRefresh"));
    NameButton(tbSetup, actExit, QStringLiteral("ToolbtnClose"));
    // The print button and its separator are hidden: no set-up form offers printing yet.
    tbarDivPrint->setVisible(false);
    actPrint->setVisible(false);
    // The link is a child of the toolbar panel but is not added to its row layout, so LayoutForm
    // has to place it by hand.
    lnkHelp = new QLabel(QStringLiteral("<a href=\"#\">Learn more...</a>"), pnlToolbar);
    lnkHelp->setObjectName(QStringLiteral("lnkHelp"));
    connect(lnkHelp, &QLabel::linkActivated, actHelp, &QAction::trigger);
    toolbarRow->addWidget(tbSetup, 1);

    pnlDetails = new QWidget(pnlSetupRight);
    pnlDetails->setObjectName(QStringLiteral("pnlDetails"));

    pnlSaveCancel = new QWidget(pnlSetupRight);
    pnlSaveCancel->setObjectName(QStringLiteral("pnlSaveCancel"));
    pnlSaveCancel->setFixedHeight(45);
    auto* saveRow = new QHBoxLayout(pnlSaveCancel);
    btnSave = new QPushButton(QStringLiteral("&Save"));
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // An auto-default button in a dialog would take Enter as a click, while keyPressEvent uses
    // that key to move the focus.
    for (QPushButton* button : {btnSave, btnCancel})
        button->setAutoDefault(false);
    connect(btnSave, &QPushButton::clicked, actSave, &QAction::trigger);
    connect(btnCancel, &QPushButton::clicked, actCancel, &QAction::trigger);
    // A push button does not follow an action's enabled state by itself, so each change is copied
    // across. UpdateActionStates therefore needs to touch only the actions.
    connect(actSave, &QAction::changed, btnSave,
            [this] { btnSave->setEnabled(actSave->isEnabled()); });
    connect(actCancel, &QAction::changed, btnCancel,
            [this] { btnCancel->setEnabled(actCancel->isEnabled()); });
    saveRow->addStretch(1);
    saveRow->addWidget(btnSave);
    saveRow->addWidget(btnCancel);

    auto* right = new QVBoxLayout(pnlSetupRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(pnlToolbar);
    right->addWidget(pnlDetails, 1);
    right->addWidget(pnlSaveCancel);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(Splitter1);
}

// Replaces the watched source; null ends the watching. Setting a source does not run an update, so
// a dataset already in edit is noticed only at its next state change or a direct call of
// actlstSetupUpdate.
void TfrmCropSetupBase::SetAutoEditDS(TMvDataSource* aDataSource)
{
    // This drops every connection from the old source to this form, including any a descendant has
    // made with the form as receiver.
    if (fAutoEditDS)
        disconnect(fAutoEditDS, nullptr, this, nullptr);
    fAutoEditDS = aDataSource;
    if (aDataSource)
        connect(aDataSource, &TMvDataSource::StateChanged, this, &TfrmCropSetupBase::QueueUpdate);
}

// Merges a burst of state changes into one update. If the dataset goes from browse to edit and
// back within one handler, the update sees only the final dsBrowse and no edit begins.
void TfrmCropSetupBase::QueueUpdate()
{
    if (fUpdateQueued)
        return;
    fUpdateQueued = true;
    // With the form as the timer's context, the call is dropped if the form is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the update runs, so that a state change caused by the update itself can
        // queue another.
        fUpdateQueued = false;
        actlstSetupUpdate();
    });
}

// Brings the form into line with the dataset. Browsing with the dataset in dsEdit or dsInsert
// starts the matching cycle; editing with the dataset in dsBrowse means the record was left
// elsewhere, so the form cancels. A save that returns the dataset to dsBrowse is not mistaken for
// this as long as SaveRecord runs no event loop, because SaveChanges has set sdsBrowse before the
// queued update runs.
void TfrmCropSetupBase::actlstSetupUpdate()
{
    if (!fAutoEditDS)
        return;
    const TDbDataSetState state = fAutoEditDS->State();
    if (fSetupState == sdsBrowse) {
        if (state == TDbDataSetState::dsEdit)
            actEditExecute(false);
        else if (state == TDbDataSetState::dsInsert)
            actNewExecute();
    } else if (state == TDbDataSetState::dsBrowse) {
        CancelChanges();
    }
}

void TfrmCropSetupBase::ShowHelp()
{
    QvApp::HelpContext(CropSetupHelpContext);
}

// The list stays locked from the start of an edit until it is saved or cancelled, so the user
// cannot move to another record in between.
void TfrmCropSetupBase::SetListEnabled(bool aEnabled)
{
    pnlSetupLeft->setEnabled(aEnabled);
}

void TfrmCropSetupBase::actNewExecute()
{
    if (fSetupState == sdsNew)
        return;
    // Set before NewRecord, so that an update queued by the insert finds the form already in
    // sdsNew and does not start a second one.
    fSetupState = sdsNew;
    UpdateActionStates();
    SetListEnabled(false);
    NewRecord();
}

// fDoNotEdit holds off the user's Edit action as well as the data source's route; New is not
// affected by it. The base ignores its argument.
void TfrmCropSetupBase::actEditExecute(bool /*aByUser*/)
{
    if (fDoNotEdit || fSetupState == sdsEdit)
        return;
    const TBusyScope busy;
    fSetupState = sdsEdit;
    UpdateActionStates();
    SetListEnabled(false);
    EditRecord();
}

// Deleting does not enter the edit cycle: fSetupState stays as it is whatever DeleteRecord
// answers, so its result is dropped.
void TfrmCropSetupBase::actDeleteExecute()
{
    if (ProductDeleteMsg(QStringLiteral("Are you sure you wish to delete this record?"), mrYes,
                         true) != mrYes)
        return;
    const TBusyScope busy;
    (void)DeleteRecord();
}

void TfrmCropSetupBase::actPrintExecute() {}

void TfrmCropSetupBase::actHelpExecute()
{
    ShowHelp();
}

// A refused close leaves the form open, so the actions are set again to match its state.
void TfrmCropSetupBase::actExitExecute()
{
    if (!close())
        UpdateActionStates();
}

// Also covers closing by the window frame, which stays possible during an edit although actExit is
// off. Yes closes only if the save succeeds, No cancels the record first, and any other answer
// keeps the form open with the edit untouched.
void TfrmCropSetupBase::closeEvent(QCloseEvent* aEvent)
{
    if (fSetupState == sdsBrowse) {
        TfrmMvStayOnTop::closeEvent(aEvent);
        return;
    }
    switch (AskSaveChanges()) {
    case mrYes:
        if (SaveChanges())
            TfrmMvStayOnTop::closeEvent(aEvent);
        else
            aEvent->ignore();
        return;
    case mrNo:
        CancelChanges();
        TfrmMvStayOnTop::closeEvent(aEvent);
        return;
    default:
        aEvent->ignore();
    }
}

// Validation comes first, and SaveRecord is not called when it fails. On either failure the state,
// the locked list and the Save and Cancel actions stay as they were, so the user can correct the
// record and try again.
bool TfrmCropSetupBase::SaveChanges()
{
    if (!ValidateRecord() || !SaveRecord())
        return false;
    fSetupState = sdsBrowse;
    UpdateActionStates();
    SetListEnabled(true);
    return true;
}

// CancelRecord runs while fSetupState still shows the edit. It has to cope with a dataset already
// back in browse, since actlstSetupUpdate calls this in that case, and should leave the dataset in
// browse, or a later update would start the edit again.
void TfrmCropSetupBase::CancelChanges()
{
    CancelRecord();
    fSetupState = sdsBrowse;
    UpdateActionStates();
    SetListEnabled(true);
}

// Derives every action from fIsReadOnly, fSetupState and HasRecords, so it must run after any of
// them changes. A writable form browsing an empty list has New and Print on, with Edit and Delete
// off. Close and Refresh depend on browsing alone and so still work when read-only.
void TfrmCropSetupBase::UpdateActionStates()
{
    const bool browsing = fSetupState == sdsBrowse;
    for (QAction* action : {actNew, actEdit, actDelete, actPrint})
        action->setEnabled(!fIsReadOnly && browsing);
    for (QAction* action : {actEdit, actDelete})
        action->setEnabled(action->isEnabled() && HasRecords());
    actExit->setEnabled(browsing);
    actRefresh->setEnabled(browsing);
    actHelp->setEnabled(true);
    actSave->setEnabled(!fIsReadOnly && !browsing);
    actCancel->setEnabled(!fIsReadOnly && !browsing);
}

// Disables the right pane only, so the records on the left can still be browsed.
void TfrmCropSetupBase::SetReadOnly(bool aReadOnly)
{
    fIsReadOnly = aReadOnly;
    const auto children =
        pnlSetupRight->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Direct children are enough, because disabling a widget disables everything inside it.
    for (QWidget* child : children) {
        if (!qobject_cast<QLabel*>(child))
            child->setEnabled(!aReadOnly);
    }
    // The toolbar panel was switched off by the loop above. It comes back on so that Close and the
    // help link work in read-only mode; the editing actions are held off by UpdateActionStates.
    pnlToolbar->setEnabled(true);
    for (QWidget* child : pnlToolbar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(true);
    UpdateActionStates();
}

// Calls nest and must be paired with EndNoAutoEdit. After two begins and one end the count is 1
// and editing is still held off.
void TfrmCropSetupBase::BeginNoAutoEdit()
{
    ++fDoNotEditCount;
    fDoNotEdit = fDoNotEditCount > 0;
}

void TfrmCropSetupBase::EndNoAutoEdit()
{
    // A surplus end is ignored, so the count cannot fall below zero and cancel out a later begin.
    if (fDoNotEditCount > 0)
        --fDoNotEditCount;
    fDoNotEdit = fDoNotEditCount > 0;
}

void TfrmCropSetupBase::LayoutForm()
{
    // The toolbar's height is settled first because the link is centred on it: in a panel 42 high,
    // a link 14 high goes to (42 - 14) / 2 = 14.
    SizeToolbar();
    lnkHelp->adjustSize();
    lnkHelp->move(pnlToolbar->width() - lnkHelp->width() - ScaleValue(10),
                  (pnlToolbar->height() - lnkHelp->height()) / 2);
    // The link overlaps the toolbar, which fills the row, and has to lie on top to be seen and
    // clicked.
    lnkHelp->raise();
    FitGrids();
}

void TfrmCropSetupBase::SizeToolbar()
{
    const QMargins margins = pnlToolbar->layout()->contentsMargins();
    // Where 38 scales to 38 and the toolbar's own top margin is 3, the row margins of 2 and 2 give
    // 38 + 6 + 4 = 48.
    pnlToolbar->setFixedHeight(ScaleValue(38) + 2 * tbSetup->contentsMargins().top() +
                               margins.top() + margins.bottom());
}

void TfrmCropSetupBase::FitGrids()
{
    // Hidden grids, such as those on another tab page, are skipped and keep their column widths
    // until a layout runs while they are visible.
    for (TMvDBGrid* grid : findChildren<TMvDBGrid*>()) {
        if (grid->isVisible())
            FitGridColumnsToWidth(grid);
    }
}

void TfrmCropSetupBase::StyleListHeading(QLabel* aText)
{
    TQvUIStandard::ConfigureStaticTextHeading(aText, QColor(0xF5, 0xF5, 0xF5));
}

bool TfrmCropSetupBase::ShowListReport(const QString& aTitle, const QStringList& aSql,
                                       const QStringList& aMoneyFields,
                                       const std::function<void()>& aOpenFailed)
{
    const auto printing = std::make_unique<TFrmCropPrinting>();
    bool opened = true;
    {
        // Busy while the rows are read; the message and the preview are the user's again.
        const TBusyScope busy;
        printing->ClearDetails();
        // The try also covers building the report's items, so a failure there is reported in the
        // same way as a query that cannot be opened.
        try {
            printing->QryPrint.Close();
            printing->QryPrint.SetDatabase(&SetupDatabase());
            printing->QryPrint.SetSQL(aSql.join(u'\n'));
            printing->QryPrint.Prepare();
            printing->QryPrint.Open();
            printing->CreateAllItems(aMoneyFields);
        } catch (const std::exception&) {
            opened = false;
        }
    }
    if (!opened) {
        if (aOpenFailed)
            aOpenFailed();
        else
            ShowMsg(QStringLiteral("There is problem in opening the table"));
        return false;
    }
    printing->cmpPrintLink1.ReportTitle = aTitle;
    printing->cmpPrintLink1.Preview();
    return true;
}

void TfrmCropSetupBase::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    LayoutForm();
}

void TfrmCropSetupBase::FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI)
{
    TfrmMvStayOnTop::FormBaseAfterMonitorDpiChanged(OldDPI, NewDPI);
    LayoutForm();
}

// Each new size needs a fresh layout, since neither the help link's position nor the grid columns
// are handled by a Qt layout.
void TfrmCropSetupBase::resizeEvent(QResizeEvent* aEvent)
{
    TfrmMvStayOnTop::resizeEvent(aEvent);
    LayoutForm();
}

// Only keys that the focused child has not accepted arrive here. Enter moves to the next control,
// except in multi-line editors, and returning without calling the base keeps it from being handled
// further.
void TfrmCropSetupBase::keyPressEvent(QKeyEvent* aEvent)
{
    QWidget* active = focusWidget();
    const int key = aEvent->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && active &&
        !qobject_cast<QPlainTextEdit*>(active) && !qobject_cast<QTextEdit*>(active)) {
        focusNextChild();
        return;
    }
    // Space with a modifier is left to the base, as is Space on anything but a drop-down.
    if (key == Qt::Key_Space && aEvent->modifiers() == Qt::NoModifier) {
        if (auto* combo = qobject_cast<QComboBox*>(active)) {
            combo->showPopup();
            return;
        }
    }
    TfrmMvStayOnTop::keyPressEvent(aEvent);
}
