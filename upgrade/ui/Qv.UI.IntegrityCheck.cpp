/*
 * Mirrors a tree of integrity checks as tickable rows and runs the ticked ones on the calling
 * thread. AddRows pairs each row with its node in fNodes, and RunChecks and RefreshResults go
 * through that map to reach the checks and their results. During a run, DoProgress pumps the event
 * loop, so button clicks and window events arrive while RunChecks is still on the stack. Two flags
 * govern that nesting: fRunning keeps a second run from starting and the dialog from closing, and
 * the tree's terminate flag carries a stop request to the loop.
 */
#include "upgrade/ui/Qv.UI.IntegrityCheck.h"

#include "core/options/QvProductNames.h"
#include "platform/db/DbSnapshotRows.h"
#include "ui/forms/Mv.UI.HighDPI.h"
#include "upgrade/checks/Qv.Check.Interfaces.h"
#include "upgrade/ui/Qv.UI.IntegrityCheckErrors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString Caption = QStringLiteral("Quorvel Data Integrity Check");
// The colours of the result column, and of the status line when errors were found.
const QColor PassedColour(0, 128, 0);
const QColor FailedColour(255, 0, 0);
const QColor ErrorTextColour(0xE6, 0x00, 0x00);
const QColor BarColour(40, 211, 0);
// The advanced panel's own height, by which the dialog grows when it opens.
constexpr int ExpandedPanelHeight = 220;

// The parent is passed last, as Qt widget constructors expect, so extra arguments such as a
// label's text come before it. The object name lets findChild locate the widget.
template <class TWidget, class... TArgs>
TWidget* Named(const char* aName, QWidget* aParent, TArgs&&... aArgs)
{
    auto* widget = new TWidget(std::forward<TArgs>(aArgs)..., aParent);
    widget->setObjectName(QLatin1String(aName));
    return widget;
}

void SetTextColour(QWidget* aWidget, const QColor& aColour)
{
    QPalette palette = aWidget->palette();
    palette.setColor(QPalette::WindowText, aColour);
    aWidget->setPalette(palette);
}

} // namespace

TfrmIntegrityCheck::TfrmIntegrityCheck(QWidget* aOwner,
                                       const std::shared_ptr<IIntegrityCheckProvider>& aProvider)
    : TfrmMvStayOnTop(aOwner)
    , fCheckTree(aProvider->GetChecks())
{
    // The controls must exist before AddRows fills vTree. Their signals are live from here on, and
    // UpdateButtons reads fCheckTree, which the initialiser list has already set.
    CreateControls();
    AddRows(nullptr, fCheckTree, 0);
    btnStart->setEnabled(true);
    btnClose->setEnabled(true);
    btnShowErrors->setEnabled(false);
    SetExpanded(false);
    UpdateButtons();
}

TfrmIntegrityCheck::~TfrmIntegrityCheck() = default;

void TfrmIntegrityCheck::CreateControls()
{
    setObjectName(QStringLiteral("frmIntegrityCheck"));
    setWindowTitle(Caption);
    // Asks for a title bar without a close box, which leaves btnClose as the visible way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetCentredOnOwner(true);

    pnlTree = Named<QWidget>("pnlTree", this);
    pnlStatus = Named<QLabel>("pnlStatus", pnlTree, QStringLiteral("Ready"));
    pnlStatus->setAlignment(Qt::AlignCenter);
    pBar = Named<QProgressBar>("pBar", pnlTree);
    pBar->setRange(0, 100);
    pBar->setValue(0);
    pBar->setTextVisible(false);
    pBar->setAlignment(Qt::AlignCenter);
    btnStart = Named<QPushButton>("btnStart", pnlTree, QStringLiteral("Run Checks"));
    btnShowErrors = Named<QPushButton>("btnShowErrors", pnlTree, QStringLiteral("Show Errors"));
    btnClose = Named<QPushButton>("btnClose", pnlTree, QStringLiteral("&Close"));
    auto* top = new QVBoxLayout(pnlTree);
    top->addWidget(pnlStatus);
    top->addWidget(pBar);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnStart);
    buttons->addWidget(btnShowErrors);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    top->addLayout(buttons);

    Panel1 = Named<QWidget>("Panel1", this);
    CategoryPanelGroup1 = Named<QScrollArea>("CategoryPanelGroup1", Panel1);
    CategoryPanelGroup1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CategoryPanelGroup1->setWidgetResizable(true);
    CategoryPanelGroup1->setFrameShape(QFrame::NoFrame);
    catTree = Named<QWidget>("catTree", nullptr);
    catTreeHeader = Named<QToolButton>("catTreeHeader", catTree);
    catTreeHeader->setText(QStringLiteral("Advanced"));
    catTreeHeader->setCheckable(true);
    catTreeHeader->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    catTreeHeader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    vTree = Named<QTreeWidget>("vTree", catTree);
    vTree->setColumnCount(2);
    vTree->setHeaderHidden(true);
    vTree->setColumnWidth(0, 265);
    vTree->setColumnWidth(1, 75);
    auto* panel = new QVBoxLayout(catTree);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addWidget(catTreeHeader);
    panel->addWidget(vTree, 1);
    // catTree was made without a parent; the scroll area takes ownership of it here.
    CategoryPanelGroup1->setWidget(catTree);
    auto* client = new QVBoxLayout(Panel1);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(CategoryPanelGroup1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlTree);
    layout->addWidget(Panel1, 1);

    connect(btnStart, &QPushButton::clicked, this, [this] { RunChecks(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    connect(btnShowErrors, &QPushButton::clicked, this, [this] { btnShowErrorsClick(); });
    connect(catTreeHeader, &QToolButton::toggled, this, [this](bool on) { SetExpanded(on); });
    // itemChanged fires for a row's text and colour as well as its tick, so RefreshResults
    // triggers this too. UpdateButtons must therefore not change any row, or it would call itself
    // again.
    connect(vTree, &QTreeWidget::itemChanged, this, [this] { UpdateButtons(); });
}

// Every row starts ticked; a row with children ticks as its children do.
void TfrmIntegrityCheck::AddRows(QTreeWidgetItem* aParent,
                                 const std::shared_ptr<IIntegrityCheckTree>& aNode, int aLevel)
{
    for (int i = 0; i < aNode->GetChildCount(); ++i) {
        const std::shared_ptr<IIntegrityCheckTree> child = aNode->GetChildren(i);
        auto* row = aParent ? new QTreeWidgetItem(aParent) : new QTreeWidgetItem(vTree);
        // The map shares ownership of the node, while the tree widget owns the row. A key is valid
        // only as long as its row exists.
        fNodes[row] = child;
        Qt::ItemFlags flags = row->flags() | Qt::ItemIsUserCheckable;
        if (child->GetChildCount() > 0)
            flags |= Qt::ItemIsAutoTristate;
        row->setFlags(flags);
        // Top-level rows stand for modules and take the product's name for them; deeper rows use
        // the node's own name.
        row->setText(0, aLevel == 0 ? QuorvelModuleName(child->GetModule()) : child->GetName());
        row->setTextAlignment(1, Qt::AlignCenter);
        AddRows(row, child, aLevel + 1);
        // A row shows a tick box only once it has a check state. The children get theirs first, in
        // the recursive call, so an auto-tristate parent has ticked children to sum up.
        row->setCheckState(0, Qt::Checked);
    }
    // Only the outermost call has no parent row, so the results are filled in once, after the
    // whole tree is built.
    if (!aParent)
        RefreshResults();
}

IIntegrityCheckTree& TfrmIntegrityCheck::NodeOf(QTreeWidgetItem* aRow) const
{
    // Throws std::out_of_range for a row that AddRows did not register.
    return *fNodes.at(aRow);
}

int TfrmIntegrityCheck::ErrorCount() const
{
    return fCheckTree->GetErrorCount();
}

bool TfrmIntegrityCheck::Terminated() const
{
    return fCheckTree->GetTerminate();
}

void TfrmIntegrityCheck::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    pnlTree->setFixedHeight(ScaleValue(105));
    setMinimumWidth(ScaleValue(360));
    setMaximumWidth(ScaleValue(600));
    catTreeHeader->setFixedHeight(ScaleValue(24));
    for (const auto& [row, node] : fNodes)
        row->setSizeHint(0, QSize(-1, ScaleValue(18)));
    // Applies the height limits again at show time without changing the panel's state.
    SetExpanded(catTreeHeader->isChecked());
    QPalette palette = pBar->palette();
    palette.setColor(QPalette::Highlight, BarColour);
    pBar->setPalette(palette);
}

void TfrmIntegrityCheck::SetExpanded(bool aExpanded)
{
    // Without the blocker, setChecked would emit toggled and enter this method a second time.
    const QSignalBlocker blocker(catTreeHeader);
    catTreeHeader->setChecked(aExpanded);
    catTreeHeader->setArrowType(aExpanded ? Qt::DownArrow : Qt::RightArrow);
    const int minimum = ScaleValue(170);
    // isHidden reads the tree's own state, whereas isVisible would also be false whenever the
    // dialog itself is not shown.
    const bool wasExpanded = !vTree->isHidden();
    vTree->setVisible(aExpanded);
    setMinimumHeight(minimum);
    if (aExpanded) {
        // The maximum has to rise before the resize below, which would otherwise be held to the
        // collapsed height. In unscaled units, a dialog of 170 opens to 170 + 220 = 390, within
        // the limit of 800.
        setMaximumHeight(ScaleValue(800));
        // Only a real opening adds height; a repeated call with the panel already open leaves the
        // user's size alone.
        if (!wasExpanded)
            resize(width(), height() + ScaleValue(ExpandedPanelHeight));
    } else {
        // Collapsed, the dialog cannot be stretched.
        setMaximumHeight(minimum);
    }
}

bool TfrmIntegrityCheck::event(QEvent* aEvent)
{
    if (aEvent->type() == QEvent::WindowActivate && fForceExecute && !fRunning) {
        // A forced run leaves nothing out. It starts once the activation is over, and again on
        // every later activation (after the error log closes).
        CategoryPanelGroup1->hide();
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Tested again because things may have changed since the call was queued: the
                // dialog may have closed, or a second activation may have queued another call that
                // a running check's event processing now delivers.
                if (!fRunning && isVisible())
                    RunChecks();
            },
            Qt::QueuedConnection);
    }
    return TfrmMvStayOnTop::event(aEvent);
}

bool TfrmIntegrityCheck::ModulePasses(IIntegrityCheckTree& aNode) const
{
    // An empty set lets every module through. With restrictions 5 (bits 0 and 2), module 2 passes
    // because 5 & 4 is 4, and module 1 does not because 5 & 2 is 0.
    return fModuleRestrictions == 0 ||
           (fModuleRestrictions & (1u << unsigned(aNode.GetModule()))) != 0;
}

void TfrmIntegrityCheck::RunChecks()
{
    // Drops a stop request left from an earlier run, which would end the loop at its first row.
    fCheckTree->SetTerminate(false);
    fRunning = true;
    // Called with fRunning already set, so that btnStart is disabled before any check lets events
    // in.
    UpdateButtons();
    // Turns false when a stop is seen with a row still waiting, which keeps the dialog from
    // closing by itself.
    bool ended = true;
    {
        // On server books the checks' long reads share one connection of their own.
        const TDbKeptReadConnection readConnection;
        // Whatever escapes the loop, the dialog is ready again and shows what was found.
        const auto ready = qScopeGuard([this] {
            // fRunning must fall before UpdateButtons, which reads it to choose the idle captions
            // and the status colour. The guard is declared after the connection, so it runs while
            // that is still held.
            fRunning = false;
            ShowResult();
            UpdateButtons();
        });
        vTree->clearSelection();
        // The rows are collected first, so ticks changed during the run do not alter what it
        // covers. The iterator also returns partly ticked parents.
        std::vector<QTreeWidgetItem*> rows;
        for (QTreeWidgetItemIterator it(vTree, QTreeWidgetItemIterator::Checked); *it; ++it)
            rows.push_back(*it);
        // All collected rows are cleared before the first check runs, so old results do not stand
        // beside new ones.
        for (QTreeWidgetItem* row : rows)
            NodeOf(row).Clear();
        RefreshResults();
        for (QTreeWidgetItem* row : rows) {
            if (fCheckTree->GetTerminate()) {
                ended = false;
                break;
            }
            IIntegrityCheckTree& node = NodeOf(row);
            // Groups are collected along with their checks; GetIsCheck filters them out here.
            if (!ModulePasses(node) || !node.GetIsCheck())
                continue;
            pnlStatus->setText(QStringLiteral("Checking %1...").arg(node.GetName()));
            node.SetProgressCallback([this](IIntegrityCheck&, int aCurrent, int aTotal) {
                DoProgress(aCurrent, aTotal);
            });
            node.Execute(false);
            RefreshResults();
        }
    }
    // Reached only when no exception left the block, and with fRunning already false, since
    // closeEvent refuses to close during a run. The close is queued so that this method returns
    // first.
    if (ended && fCheckTree->GetErrorCount() == 0 && fAutoClose)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TfrmIntegrityCheck::DoProgress(int aCurrent, int aTotal)
{
    pBar->setTextVisible(true);
    // A check with nothing to walk shows itself done, and one that counts past its total (or
    // below nothing) keeps the bar within its ends.
    const int position = aTotal > 0 ? RoundHalfEven(double(aCurrent) / aTotal * 100) : 100;
    // QProgressBar ignores a value outside its range, so 12 of 8, which gives 150, would leave the
    // bar where it was; clamped, it shows 100. 50 of 200 gives 25.
    pBar->setValue(std::clamp(position, 0, 100));
    pBar->setFormat(QStringLiteral("%1 / %2").arg(aCurrent).arg(aTotal));
    // Delivers waiting clicks in the middle of a check. This is how btnCloseClick gets to set the
    // terminate flag during a run.
    QApplication::processEvents();
}

void TfrmIntegrityCheck::ShowResult()
{
    pBar->setTextVisible(false);
    const int errors = fCheckTree->GetErrorCount();
    pnlStatus->setText(errors == 0 ? QStringLiteral("No Errors")
                                   : QStringLiteral("%1 Error(s)").arg(errors));
    // The bar is filled however the run ended, stopped runs included.
    pBar->setValue(100);
}

void TfrmIntegrityCheck::UpdateButtons()
{
    QTreeWidgetItemIterator checked(vTree, QTreeWidgetItemIterator::Checked);
    // The iterator points to null when no row is ticked, so there is nothing to start.
    btnStart->setEnabled(*checked != nullptr && !fRunning);
    const bool noErrors = fCheckTree->GetErrorCount() == 0;
    btnShowErrors->setEnabled(!(noErrors || fRunning));
    SetTextColour(pnlStatus,
                  noErrors || fRunning ? palette().color(QPalette::WindowText) : ErrorTextColour);
    if (!fRunning) {
        btnClose->setText(QStringLiteral("&Close"));
        btnClose->setEnabled(true);
        return;
    }
    // An ordinary run can be stopped; a forced one only with fAllowAbort. A forced run without it
    // shows a disabled "Stop", even when fShowIsOptional is set.
    btnClose->setEnabled(!fForceExecute || fAllowAbort);
    const bool optional = fShowIsOptional && btnClose->isEnabled();
    setWindowTitle(optional ? Caption + QStringLiteral(" (optional)") : Caption);
    btnClose->setText(optional ? QStringLiteral("Skip") : QStringLiteral("Stop"));
}

void TfrmIntegrityCheck::RefreshResults()
{
    const QColor notRun = palette().color(QPalette::Button);
    for (const auto& [row, node] : fNodes) {
        const int errors = node->GetErrorCount();
        // Errors count as a result even if the check did not finish: stopped after 3 errors it
        // shows "Failed", stopped with none it shows "Not Run".
        const bool ran = node->GetExecuteFinished() || errors > 0;
        row->setText(1, !ran          ? QStringLiteral("Not Run")
                        : errors == 0 ? QStringLiteral("Passed")
                                      : QStringLiteral("Failed"));
        row->setBackground(1, !ran ? notRun : errors == 0 ? PassedColour : FailedColour);
    }
    vTree->viewport()->update();
}

void TfrmIntegrityCheck::btnCloseClick()
{
    // During a run this only raises the flag. The dialog stays open, and RunChecks looks at the
    // flag before its next row.
    if (fRunning)
        fCheckTree->SetTerminate(true);
    else
        close();
}

void TfrmIntegrityCheck::btnShowErrorsClick()
{
    TfrmErrorLog log(this);
    log.ShowErrors(*fCheckTree);
    log.exec();
    // Not every window system hands the activation back when the log closes; a forced dialog
    // runs again on it.
    activateWindow();
}

void TfrmIntegrityCheck::reject()
{
    // RunChecks may be on the stack beneath this call and still needs the dialog and its rows, so
    // the request is dropped.
    if (!fRunning)
        TfrmMvStayOnTop::reject();
}

void TfrmIntegrityCheck::closeEvent(QCloseEvent* aEvent)
{
    // The same rule as in reject, for a close that comes from the window system or from close().
    if (fRunning)
        aEvent->ignore();
    else
        TfrmMvStayOnTop::closeEvent(aEvent);
}
