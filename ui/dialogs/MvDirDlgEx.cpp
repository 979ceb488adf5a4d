/*
 * Shows a folder tree under a path edit and keeps the two in step: picking a folder in the tree
 * writes the edit, while SetDirectory writes the edit and then moves the tree. The edit's text is
 * the result that Directory returns. The tree reads the file system model through a filter that
 * asks FolderAllowed about its rows, so an index has to be mapped whenever it passes between model
 * and view. OK checks the text, creates a missing folder when that is switched on, and ends the
 * dialog with 1.
 */
#include "ui/dialogs/MvDirDlgEx.h"

#include "core/base/MvExcept.h"
#include "core/base/MvFiles.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The system's own folders, which a restricted picker keeps the user out of.
const QStringList& SystemFolders()
{
    // Entries carry no trailing slash, because FolderAllowed compares them whole first and then
    // adds the slash itself.
    static const QStringList folders = {
        QStringLiteral("/bin"),   QStringLiteral("/boot"), QStringLiteral("/dev"),
        QStringLiteral("/etc"),   QStringLiteral("/lib"),  QStringLiteral("/lib32"),
        QStringLiteral("/lib64"), QStringLiteral("/proc"), QStringLiteral("/run"),
        QStringLiteral("/sbin"),  QStringLiteral("/sys"),  QStringLiteral("/usr"),
        QStringLiteral("/var"),
    };
    return folders;
}

class TFolderFilter : public QSortFilterProxyModel
{
public:
    explicit TFolderFilter(const TfrmSelectDirectoryEx& aPicker, QObject* parent)
        : QSortFilterProxyModel(parent)
        , fPicker(aPicker)
    {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        // The cast holds because the constructor gives this filter fModel, a QFileSystemModel, as
        // its source. Rejecting a folder also takes its whole subtree out of the tree, since the
        // view reaches children only through accepted parents.
        auto* model = static_cast<QFileSystemModel*>(sourceModel());
        return fPicker.FolderAllowed(model->filePath(model->index(row, 0, parent)));
    }

private:
    const TfrmSelectDirectoryEx& fPicker;
};

} // namespace

TfrmSelectDirectoryEx::TfrmSelectDirectoryEx(QWidget* AOwner, bool aRestricted)
    : TfrmSelectDirectoryEx(AOwner, QDir::rootPath(), aRestricted)
{}

TfrmSelectDirectoryEx::TfrmSelectDirectoryEx(QWidget* AOwner, TRootFolder aRootFolder,
                                             bool aRestricted)
    : TfrmSelectDirectoryEx(AOwner, QDir::rootPath(), aRestricted)
{
    // The delegated constructor has finished by now, so a throw here runs the destructor and the
    // child widgets go with the form.
    if (aRootFolder != TRootFolder::rfThisPC)
        throw EMvException(
            QStringLiteral("Unmapped TRootFolder value in TfrmSelectDirectoryEx.Create"));
}

TfrmSelectDirectoryEx::TfrmSelectDirectoryEx(QWidget* AOwner, const QString& aRootPath,
                                             bool aRestricted)
    : TfrmMvStayOnTop(AOwner)
{
    setObjectName(QStringLiteral("frmSelectDirectoryEx"));
    setWindowTitle(QStringLiteral("Select Folder"));
    resize(394, 346);

    edtDirectory = new QLineEdit(this);
    edtDirectory->setObjectName(QStringLiteral("edtDirectory"));
    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    lblPrompt->hide();
    fModel = new QFileSystemModel(this);
    // Without QDir::Hidden in the filter, hidden folders are not listed.
    fModel->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    fModel->setReadOnly(true);
    fFilter = new TFolderFilter(*this, this);
    fFilter->setSourceModel(fModel);
    tvShell = new QTreeView(this);
    tvShell->setObjectName(QStringLiteral("tvShell"));
    tvShell->setModel(fFilter);
    tvShell->setHeaderHidden(true);
    for (int column = 1; column < fModel->columnCount(); ++column)
        tvShell->hideColumn(column);
    tvShell->setContextMenuPolicy(Qt::NoContextMenu);
    lnkHelp = new QLabel(QStringLiteral("<a href=\"#\">Learn more...</a>"), this);
    lnkHelp->setObjectName(QStringLiteral("lnkHelp"));
    btnOk = new QPushButton(QStringLiteral("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lnkHelp);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edtDirectory);
    layout->addWidget(lblPrompt);
    layout->addWidget(tvShell);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    // Cancel gives 2, which is non-zero like the 1 of OK, so a caller has to test for 1 itself.
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(lnkHelp, &QLabel::linkActivated, this, [this] { QvApp::HelpContext(fHelpContext); });
    // The view gets its selection model from setModel, so this connection has to come after it;
    // another setModel would leave it on the old selection model.
    connect(tvShell->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { tvShellChange(); });
    // FRestricted is still false here, so the root is mapped while the filter accepts everything;
    // SetRestricted then filters again.
    SetRoot(aRootPath);
    SetRestricted(aRestricted);
}

TfrmSelectDirectoryEx* TfrmSelectDirectoryEx::CreateCustom(QWidget* AOwner,
                                                           const QString& CustomCaption)
{
    auto* picker = new TfrmSelectDirectoryEx(AOwner, true);
    picker->setWindowTitle(CustomCaption);
    return picker;
}

void TfrmSelectDirectoryEx::SetRoot(const QString& aRootPath)
{
    const QModelIndex root = fModel->setRootPath(aRootPath);
    // The view's model is the filter, so it needs the filter's index and not the one setRootPath
    // returns.
    tvShell->setRootIndex(fFilter->mapFromSource(root));
}

void TfrmSelectDirectoryEx::SetRestricted(bool aValue)
{
    FRestricted = aValue;
    // The filter keeps its earlier verdicts until it is invalidated, so the flag is stored first
    // and the rows are then judged anew.
    fFilter->invalidate();
}

bool TfrmSelectDirectoryEx::FolderAllowed(const QString& aPath) const
{
    if (!FRestricted)
        return true;
    // The callback can only narrow the choice: when it returns true, the checks below still apply.
    if (AllowDirectory && !AllowDirectory(aPath))
        return false;
    const QString path = QDir::cleanPath(aPath);
    // The added slash stops a match on a mere prefix: "/usr" and "/usr/share" are refused,
    // "/usrdata" is not. Cleaning comes first, so "/home/../etc" is compared as "/etc".
    for (const QString& system : SystemFolders())
        if (path == system || path.startsWith(system + QLatin1Char('/')))
            return false;
    // These names count anywhere in the path and in any case, so "/mnt/c/Program Files/App" is
    // refused.
    const QString lower = path.toLower();
    return !lower.contains(QLatin1String("program files")) &&
           !lower.contains(QLatin1String("control panel"));
}

QString TfrmSelectDirectoryEx::Directory() const
{
    return edtDirectory->text();
}

void TfrmSelectDirectoryEx::SetDirectory(const QString& aValue)
{
    edtDirectory->setText(aValue);
    // Text that names no existing folder stays in the edit and the tree does not move, which lets
    // a caller propose a folder that OK will create.
    if (!QFileInfo(aValue).isDir())
        return;
    const QModelIndex index = fFilter->mapFromSource(fModel->index(aValue));
    // The index is invalid when the filter hides the folder; the tree then keeps its place. Moving
    // the tree runs tvShellChange, which may rewrite the edit in the model's form, "/home/me/"
    // becoming "/home/me".
    if (index.isValid() && index != tvShell->currentIndex())
        tvShell->setCurrentIndex(index);
}

void TfrmSelectDirectoryEx::SetExplanation(const QString& aValue)
{
    if (aValue.trimmed().isEmpty()) {
        lblPrompt->clear();
        lblPrompt->hide();
        return;
    }
    // "Pick a folder" becomes "Pick a folder...", while a text with "..." anywhere in it is left
    // alone.
    lblPrompt->setText(aValue.contains(QLatin1String("...")) ? aValue
                                                             : aValue + QStringLiteral("..."));
    lblPrompt->show();
}

void TfrmSelectDirectoryEx::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    // The link's visibility is settled here, so the help context has to be set before the form is
    // shown; 0 means no link.
    lnkHelp->setVisible(fHelpContext != 0);
}

void TfrmSelectDirectoryEx::showEvent(QShowEvent* event)
{
    TfrmMvStayOnTop::showEvent(event);
    edtDirectory->selectAll();
}

void TfrmSelectDirectoryEx::tvShellChange()
{
    const QString path = fModel->filePath(fFilter->mapToSource(tvShell->currentIndex()));
    // An equal text is not set again, since setText would move the cursor and drop the selection.
    if (!path.isEmpty() && QFileInfo(path).isDir() && path != edtDirectory->text())
        edtDirectory->setText(path);
}

void TfrmSelectDirectoryEx::btnOkClick()
{
    const QString text = edtDirectory->text();
    const int check = ValidateFileName(text);
    if (check != 0) {
        // A positive result is the 1-based position of the bad character, so 3 reports text.at(2);
        // a negative one refuses the name as a whole.
        if (check > 0)
            InfoMsg(
                QStringLiteral("Cannot use the %1 character in the name.").arg(text.at(check - 1)));
        else
            InfoMsg(QStringLiteral("Folder name %1 is invalid.").arg(text));
        edtDirectory->setFocus();
        return;
    }
    if (!QFileInfo(text).isDir() && fCreateDirectories) {
        // mkpath also creates missing parents; the second test makes sure a folder really stands
        // at the path.
        if (!QDir().mkpath(text) || !QFileInfo(text).isDir()) {
            InfoMsg(QStringLiteral("Folder name %1 is invalid.").arg(text));
            edtDirectory->setFocus();
            return;
        }
        SetDirectory(QDir::cleanPath(text));
    }
    done(1);
}
