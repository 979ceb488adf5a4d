/*
 * Lets the user choose the set of books to export and makes it the session's open dataset. Each
 * change of the directory field runs CheckDataFolder, and GetValid later reads the outcome from
 * the warning label's hidden state. Select and Restore emit DatasetClosing before they touch the
 * session and DatasetOpened once the new books are open. When the export goes through a server the
 * field merely shows the dataset's label, and the session's state decides instead of the folder.
 */
#include "export/forms/ESourceF.h"

#include "core/base/MvExcept.h"
#include "core/log/Qv.Log.h"
#include "datasets/Qv.Dataset.Check.h"
#include "datasets/Qv.Dataset.ConnectionParams.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.h"
#include "export/EExportSession.h"
#include "export/forms/EDatasetRestore.h"
#include "export/forms/EMainForm.h"
#include "export/forms/EPageSupport.h"
#include "platform/db/DbDatabase.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

bool SessionActive()
{
    return QvSession() && QvSession()->State() == qvsActive;
}

// Brings two spellings of a folder to one form before they are compared: "/data/old/../books/" and
// "/data/books" both give "/data/books". A relative path is resolved against the current
// directory.
QString SameFolder(const QString& aFolder)
{
    return QDir::cleanPath(QDir(aFolder).absolutePath());
}

} // namespace

// Without a comms layer this is false, so the page then works with folders.
bool ExportThroughServer()
{
    const std::shared_ptr<TqvCommsLayer> layer = CommsLayer();
    return layer && (layer->IsLiveMode() || layer->RemoteServer());
}

bool OpenExportSessionOn(const QString& aFolder)
{
    TQuorvelSession* session = QvSession();
    if (!session)
        return false;
    QString location;
    QString alias;
    // Fills location and alias for the parameters below. A folder that is no dataset is turned
    // away here, while the books now open are still untouched.
    if (!TQvDatasetCheckEmbedded().IsQuorvelDataset(aFolder, location, alias))
        return false;
    TQvDatasetConnectionParams params;
    params.SetServerMode(TDbServerMode::smEmbedded);
    params.SetLocation(location);
    params.SetAlias(alias);
    session->SetActiveModule(TQuorvelModules::qmOstrel);
    // From here on the earlier books are closed, and a false result does not bring them back.
    session->CloseSession(false);
    session->CommitSessionChange(params);
    // Books typed here are taken only once they are read through.
    return session->State() == qvsActive && session->AwaitPagesWhole();
}

TfrmSource::TfrmSource(QWidget* parent)
    : TfrmPanelClient(parent)
{
    setObjectName(QStringLiteral("frmSource"));
    lblFolderOrAlias = new QLabel(QStringLiteral("Data Directory"), this);
    lblFolderOrAlias->setObjectName(QStringLiteral("lblFolderOrAlias"));
    edtSourceDirectory = new QLineEdit(this);
    edtSourceDirectory->setObjectName(QStringLiteral("edtSourceDirectory"));
    SetHint(edtSourceDirectory, QStringLiteral("|Location of the Quorvel data to be exported"));
    lblFileWarning = new QLabel(QStringLiteral("Quorvel data does not exist in current directory! "
                                               "Run restore or change directory before continuing"),
                                this);
    lblFileWarning->setObjectName(QStringLiteral("lblFileWarning"));
    lblFileWarning->setWordWrap(true);
    btnSelect = new QPushButton(QStringLiteral("&Select..."), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    SetHint(btnSelect,
            QStringLiteral("Select Quorvel Data|Select a Quorvel set of books to export"));
    btnRestore = new QPushButton(QStringLiteral("&Restore..."), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    SetHint(btnRestore, QStringLiteral("Quorvel Restore|Run a Quorvel restore and place data in "
                                       "the specified data directory"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblFolderOrAlias, 0, 0, 1, 3);
    layout->addWidget(edtSourceDirectory, 1, 0, 1, 3);
    layout->addWidget(btnSelect, 2, 0);
    layout->addWidget(btnRestore, 2, 1);
    layout->addWidget(lblFileWarning, 3, 0, 1, 3);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(4, 1);

    // textChanged also fires when code sets the text, so Execute and SelectClick refresh the
    // warning through it as well as typing does.
    connect(edtSourceDirectory, &QLineEdit::textChanged, this, [this] { CheckDataFolder(); });
    connect(btnSelect, &QPushButton::clicked, this, [this] { SelectClick(); });
    connect(btnRestore, &QPushButton::clicked, this, [this] { RestoreClick(); });
}

void TfrmSource::Execute(const QString& aDataDir)
{
    // Only an empty field is filled, so a folder the user typed survives another call.
    if (edtSourceDirectory->text().isEmpty())
        edtSourceDirectory->setText(
            ExportThroughServer() && QvSession() ? QvSession()->DatasetLabel() : aDataDir);
    // Called directly because an unchanged text sends no signal, though the folder's contents or
    // the session may have changed since the last check.
    CheckDataFolder();
}

void TfrmSource::CheckDataFolder()
{
    const bool found =
        ExportThroughServer()
            ? SessionActive()
            : TQvDatasetCheckEmbedded::FolderHoldsDataset(edtSourceDirectory->text().trimmed());
    lblFileWarning->setVisible(!found);
    SetFolderLabel();
}

void TfrmSource::SetFolderLabel()
{
    lblFolderOrAlias->setText(ExportThroughServer() ? QStringLiteral("Data Alias")
                                                    : QStringLiteral("Data Directory"));
}

// The message is set before any test and stays set on success, so it means something only after a
// false result.
bool TfrmSource::GetValid()
{
    FInvalid = QStringLiteral("Cannot Find Quorvel data\rEnsure Directory selected contains \"%1\"")
                   .arg(DatasetFileName);
    // isHidden() reads the flag CheckDataFolder set. isVisible() would also be false whenever the
    // page itself is not on screen, and the warning would then be missed.
    if (!lblFileWarning->isHidden())
        return false;
    // The writers read the session's dataset: a different folder typed here becomes it.
    if (!IsOtherDataset())
        return true;
    const QString folder = edtSourceDirectory->text().trimmed();
    if (!OpenExportSessionOn(folder)) {
        if (TQvDatasetCheckEmbedded::DatasetFileDamaged(folder))
            FInvalid = QStringLiteral("The Quorvel data in this folder is damaged\rRestore the set "
                                      "of books from a backup (the Restore... button) or "
                                      "select another set of books");
        return false;
    }
    emit DatasetOpened();
    return true;
}

bool TfrmSource::IsOtherDataset() const
{
    if (ExportThroughServer())
        return false;
    // A session that is not active counts as another dataset, so GetValid opens the folder. That
    // test comes first and also keeps a null session from being dereferenced.
    return !SessionActive() || SameFolder(QvSession()->DataDir_Long()) !=
                                   SameFolder(edtSourceDirectory->text().trimmed());
}

QString TfrmSource::GetDirName() const
{
    if (ExportThroughServer() && SessionActive())
        return QvSession()->DataDir();
    return edtSourceDirectory->text().trimmed();
}

// Through a server the dataset's label stands in for the folder, under a caption of its own;
// otherwise the result is like "SOURCE DIR|/data/books".
QString TfrmSource::GetSummary() const
{
    if (ExportThroughServer() && QvSession())
        return QStringLiteral("SOURCE DATA|") + QvSession()->DatasetLabel();
    return QStringLiteral("SOURCE DIR|") + GetDirName();
}

void TfrmSource::FormBaseShow()
{
    TfrmPanelClient::FormBaseShow();
    // Decided at each showing, since the session may have changed between folder and server. A
    // restore writes to the folder named in the field, which has no such meaning through a server.
    btnRestore->setVisible(!ExportThroughServer());
    AssignGlyph();
    SetFolderLabel();
}

void TfrmSource::FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI)
{
    TfrmPanelClient::FormBaseAfterMonitorDpiChanged(OldDPI, NewDPI);
    AssignGlyph();
}

void TfrmSource::AssignGlyph()
{
    // The size depends on the monitor's scaling, so this runs again after a DPI change as well as
    // on showing.
    const int size = ScaleValue(16);
    btnRestore->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    btnRestore->setIconSize(QSize(size, size));
}

void TfrmSource::SelectClick()
{
    // Sent before the session is touched, so that listeners can let go of the present books first.
    emit DatasetClosing();
    if (!OpenExportSession(QString())) {
        DataNotAvailable();
        return;
    }
    // The field is set before DatasetOpened goes out, so a listener that calls GetDirName already
    // gets the new source.
    edtSourceDirectory->setText(ExportThroughServer() ? QvSession()->DatasetLabel()
                                                      : QvSession()->DataDir_Long());
    emit DatasetOpened();
}

void TfrmSource::RestoreClick()
{
    // Read once, so the folder named in the warning is the one restored and opened, give or take
    // surrounding spaces. No is the default answer.
    const QString folder = edtSourceDirectory->text();
    // Nothing is touched unless the user agrees to lose the folder's data.
    if (WarningQuestionMsgDefault(QString(),
                                  QStringLiteral("WARNING\rAll Data in <") + folder +
                                      QStringLiteral("> will be destroyed!") + u'\r' +
                                      QStringLiteral("Do you want to continue?"),
                                  QString(), mbYesNo, mrNo) != mrYes)
        return;
    emit DatasetClosing();
    QvSession()->ReconnectDatasetSession(false, false);
    try {
        ResolveDatasetRestore(GlobalContainer())->RunDatasetRestore(folder.trimmed());
    } catch (const std::exception& e) {
        // The error is shown and not passed on, so the reconnection below still runs. Exceptions
        // other than EMvException have their what() text read as UTF-8.
        const auto* error = dynamic_cast<const EMvException*>(&e);
        ErrorMsg(error ? error->Message() : QString::fromUtf8(e.what()));
    }
    // Reconnected whatever the restore did; a dataset that cannot be connected is reported by
    // the open that follows.
    try {
        QvSession()->ReconnectDatasetSession(true, false);
    } catch (const std::exception& e) {
        TQvSystemLog::WriteLog(QStringLiteral("Reconnecting after the restore failed: ") +
                                   QString::fromUtf8(e.what()),
                               plError);
    }
    // Tried after a failed restore too: if the folder still holds readable books the page carries
    // on with them, otherwise the program ends.
    if (!OpenExportSessionOn(folder.trimmed())) {
        DataNotAvailable();
        return;
    }
    emit DatasetOpened();
    // The restore leaves the field's text as it was, so no signal refreshes the warning. Without
    // this call a warning from before the restore would remain and GetValid would refuse the
    // folder.
    CheckDataFolder();
}

void TfrmSource::DataNotAvailable()
{
    InfoMsg(QStringLiteral("Data not available. Ostrel will now exit..."));
    // exit() only tells the event loop to stop and then returns, so callers must return straight
    // after this method.
    QApplication::exit(0);
}
