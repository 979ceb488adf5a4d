/*
 * Runs the dialog that copies one transfer file. The constructor proposes a source and a target;
 * from then on the two line edits are the only store of the paths, so typing, browsing and the
 * setters all end in the same text. In hosted mode the source field shows a label in place of the
 * data folder, so its text goes through Shown on the way in and Path on the way out. accept checks
 * both paths, turns a folder into a full file name, and closes the dialog only after the copy has
 * succeeded.
 */
#include "export/forms/ECopyTransferFiles.h"

#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.h"
#include "export/EExportSession.h"
#include "export/EExportTypes.h"
#include "export/EMappingFiles.h"
#include "export/forms/EOutputF.h"
#include "ui/forms/MvMsgBox.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// True only when a comms layer exists and reports live mode; without a layer the paths are shown
// and read unchanged.
bool Hosted()
{
    const std::shared_ptr<TqvCommsLayer> layer = CommsLayer();
    return layer && layer->IsLiveMode();
}

// Cleaned here because Shown compares it as text with a cleaned folder path; a trailing slash on
// one side alone would make equal folders differ. Empty without a session.
QString DataFolder()
{
    return QvSession() ? QDir::cleanPath(QvSession()->DataDir_Long()) : QString();
}

QString DatasetLabel()
{
    return QvSession() ? QvSession()->DatasetLabel() : QString();
}

} // namespace

TfrmCopyTransferFiles::TfrmCopyTransferFiles(QWidget* parent)
    : TfrmMvStayOnTop(parent)
{
    setObjectName(QStringLiteral("frmCopyTransferFiles"));
    setWindowTitle(QStringLiteral("Copy Transfer Files"));
    auto* memo =
        new QLabel(QStringLiteral("Copy the Transfer file to another directory or drive"), this);
    memo->setObjectName(QStringLiteral("memCopy"));
    EdtSource = new QLineEdit(this);
    EdtSource->setObjectName(QStringLiteral("EdtSource"));
    EdtDest = new QLineEdit(this);
    EdtDest->setObjectName(QStringLiteral("EdtDest"));
    btnSource = new QPushButton(QStringLiteral("&Browse"), this);
    btnSource->setObjectName(QStringLiteral("btnSource"));
    btnDest = new QPushButton(QStringLiteral("B&rowse"), this);
    btnDest->setObjectName(QStringLiteral("btnDest"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(memo, 0, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Source"), this), 1, 0);
    layout->addWidget(EdtSource, 1, 1);
    layout->addWidget(btnSource, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Destination"), this), 2, 0);
    layout->addWidget(EdtDest, 2, 1);
    layout->addWidget(btnDest, 2, 2);
    layout->addWidget(buttons, 3, 0, 1, 3);
    layout->setColumnMinimumWidth(1, 360);

    connect(btnSource, &QPushButton::clicked, this, [this] { btnSourceClick(); });
    connect(btnDest, &QPushButton::clicked, this, [this] { btnDestClick(); });
    // QDialog::accept is virtual, so this connection reaches the override below and its checks,
    // not the plain closing of the base class.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The export writes its transfer files where the user last chose, not to the data folder.
    QString proposed = LastTransferFile();
    // An empty path and a file deleted since the export both fail here, and the search by type
    // starts with a cleared proposal.
    if (!QFileInfo(proposed).isFile()) {
        proposed.clear();
        const QDir folder(LastTransferFolder(QString()));
        // Tries each type's key plus its extension in type order and stops at the first file that
        // exists, so a lower type wins when several are present.
        for (int type = 0; type < ExportTypeCount && proposed.isEmpty(); ++type) {
            const QString name = ExportTypeKeys[type] + QLatin1Char('.') +
                                 TransferFileExtension(static_cast<TExportType>(type));
            if (QFileInfo(folder.filePath(name)).isFile())
                proposed = folder.filePath(name);
        }
    }
    // With nothing to propose both fields stay empty, and accept asks for a source if the user
    // fills none in.
    if (proposed.isEmpty())
        return;
    SetSource(proposed);
    // A copy onto the file itself is no copy: the user names the place then.
    const QString target = QDir(GetOstrelDocsFolder()).filePath(QFileInfo(proposed).fileName());
    if (!SameFile(target, proposed))
        SetDestination(target);
}

// Compares absolute paths, so a relative and an absolute spelling of one file match.
bool TfrmCopyTransferFiles::SameFile(const QString& aOne, const QString& aOther)
{
    return QFileInfo(aOne).absoluteFilePath() == QFileInfo(aOther).absoluteFilePath();
}

// Only a file directly in the data folder is shortened. With the folder /data/acme and the label
// Acme, /data/acme/x.TFR shows as Acme/x.TFR, while /data/acme/old/x.TFR shows in full.
QString TfrmCopyTransferFiles::Shown(const QString& aPath) const
{
    const QFileInfo file(aPath);
    if (Hosted() && !DataFolder().isEmpty() && QDir::cleanPath(file.path()) == DataFolder())
        return DatasetLabel() + QLatin1Char('/') + file.fileName();
    return aPath;
}

QString TfrmCopyTransferFiles::Path(const QString& aShown) const
{
    const QString label = DatasetLabel() + QLatin1Char('/');
    if (Hosted() && !DatasetLabel().isEmpty() && aShown.startsWith(label))
        return QDir(DataFolder()).filePath(aShown.mid(label.size()));
    return aShown;
}

// Gives the real path behind the field's text, which is what file operations need; the text itself
// may begin with the label.
QString TfrmCopyTransferFiles::Source() const
{
    return Path(EdtSource->text());
}

QString TfrmCopyTransferFiles::Destination() const
{
    return EdtDest->text();
}

void TfrmCopyTransferFiles::SetSource(const QString& aPath)
{
    EdtSource->setText(Shown(aPath));
}

// The destination is shown and read back as it stands; the label applies to the source alone.
void TfrmCopyTransferFiles::SetDestination(const QString& aPath)
{
    EdtDest->setText(aPath);
}

void TfrmCopyTransferFiles::btnSourceClick()
{
    const QString chosen = QFileDialog::getOpenFileName(
        this, QString(), Source(), QStringLiteral("Transfer Files (*.TFR *.CSV);;All Files (*)"));
    // A cancelled dialog returns an empty name, which must not wipe the present source.
    if (!chosen.isEmpty())
        SetSource(chosen);
}

void TfrmCopyTransferFiles::btnDestClick()
{
    QFileDialog dialog(this, QString(), Destination(),
                       QStringLiteral("Transfer Files (*.Tfr);;All Files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed in this dialog without an extension gets one, so "jan" comes back as jan.Tfr
    // and accept takes it for a file. The same "jan" typed straight into the field would name a
    // folder.
    dialog.setDefaultSuffix(QStringLiteral("Tfr"));
    if (!Destination().isEmpty())
        dialog.selectFile(Destination());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString chosen = dialog.selectedFiles().first();
        // The folder must exist; only the file may be new.
        if (QFileInfo(QFileInfo(chosen).absolutePath()).isDir())
            SetDestination(chosen);
    }
}

void TfrmCopyTransferFiles::accept()
{
    const QString source = Source().trimmed();
    QString target = Destination().trimmed();
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        ErrorMsg(source.isEmpty() ? QStringLiteral("Choose the transfer file to copy.")
                                  : QStringLiteral("The transfer file %1 was not found.")
                                        .arg(QDir::toNativeSeparators(source)));
        return;
    }
    if (target.isEmpty()) {
        ErrorMsg(QStringLiteral("Choose the folder to copy the transfer file to."));
        return;
    }
    // For the source GL.TFR, an existing folder D:/Backup becomes D:/Backup/GL.TFR, and so does a
    // missing D:/New, which has no extension. D:/New/jan.tfr stays as the file name. A missing
    // folder with a dot in its name, such as D:/v1.2, counts as a folder only with a trailing
    // slash.
    if (QFileInfo(target).isDir() || target.endsWith(QLatin1Char('/')) ||
        QFileInfo(target).suffix().isEmpty())
        target = QDir(target).filePath(QFileInfo(source).fileName());
    // Must follow the step above: choosing the source's own folder matches the source only once
    // the file name has been added.
    if (SameFile(source, target)) {
        ErrorMsg(QStringLiteral("The destination is the transfer file itself: choose another "
                                "folder or drive."));
        return;
    }
    // Without a copy the dialog stays open with both fields intact, so another target can be
    // tried.
    if (!CopyFileAsking(source, target))
        return;
    ProductInfoMsg(QStringLiteral("The transfer file was copied to %1.")
                       .arg(QDir::toNativeSeparators(target)));
    TfrmMvStayOnTop::accept();
}
