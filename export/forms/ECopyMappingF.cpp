/*
 * Asks for a destination and copies the open dataset's mapping to that folder. The source field is
 * only a display, refreshed by FillSource from the session, while CopyClick takes the database
 * itself. The destination field is shared by Execute, the browse dialog and CopyClick, which uses
 * just its folder. OK closes the dialog only when CopyClick reports success, so a refused or
 * failed copy leaves the entries in place for another try.
 */
#include "export/forms/ECopyMappingF.h"

#include "core/base/MvWin32.h"
#include "datasets/Qv.Session.DBUtil.h"
#include "datasets/Qv.Session.h"
#include "export/EExportSession.h"
#include "export/EExportTypes.h"
#include "export/EMappingFiles.h"
#include "export/forms/EMainForm.h"
#include "export/forms/EOutputF.h"
#include "export/forms/EPageSupport.h"
#include "platform/db/DbDatabase.h"
#include "ui/forms/MvValid.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmCopyMappingFile::TFrmCopyMappingFile(QWidget* parent)
    : TfrmMvStayOnTop(parent)
{
    setObjectName(QStringLiteral("FrmCopyMappingFile"));
    setWindowTitle(QStringLiteral("Copy Account Codes"));
    // Shows a refusal beside the destination field; CopyClick relies on it.
    FLocalMessage = new TMvValidation(this);
    auto* heading = new QLabel(QStringLiteral("Copy Mapped Account Codes"), this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* text =
        new QLabel(QStringLiteral("Copy the mapped account codes for return to client"), this);
    EdtSource = new QLineEdit(this);
    EdtSource->setObjectName(QStringLiteral("EdtSource"));
    // The source is the open dataset: it changes only by opening another one.
    EdtSource->setReadOnly(true);
    SetHint(EdtSource, QStringLiteral("Mapping File|Displays the name of the mapping file to be "
                                      "copied"));
    btnBrowseSource = new QPushButton(QStringLiteral("&Browse"), this);
    btnBrowseSource->setObjectName(QStringLiteral("btnBrowseSource"));
    SetHint(btnBrowseSource, QStringLiteral("Browse|Selects the mapping file to be copied"));
    EdtDest = new QLineEdit(this);
    EdtDest->setObjectName(QStringLiteral("EdtDest"));
    SetHint(EdtDest, QStringLiteral("Target Destination|Displays the destination for the file"));
    btnBrowseDest = new QPushButton(QStringLiteral("B&rowse"), this);
    btnBrowseDest->setObjectName(QStringLiteral("btnBrowseDest"));
    SetHint(btnBrowseDest,
            QStringLiteral("Browse Destination|Selects the destination for the mapping file"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(heading, 0, 0, 1, 3);
    layout->addWidget(text, 1, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Copy mapping file from"), this), 2, 0);
    layout->addWidget(EdtSource, 2, 1);
    layout->addWidget(btnBrowseSource, 2, 2);
    layout->addWidget(new QLabel(QStringLiteral("to"), this), 3, 0);
    layout->addWidget(EdtDest, 3, 1);
    layout->addWidget(btnBrowseDest, 3, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons, 4, 0, 1, 3);
    layout->setColumnStretch(1, 1);

    // Called after EdtSource exists, since it writes straight into that field.
    FillSource();
    // The tables go into the target folder's mapping file: that file is what the user will find.
    EdtDest->setText(CombinePath(GetOstrelDocsFolder(), MappingFileName));

    connect(btnBrowseSource, &QPushButton::clicked, this, [this] { BrowseSourceClick(); });
    connect(btnBrowseDest, &QPushButton::clicked, this, [this] { BrowseDestClick(); });
    // accept() depends on the result, so an accepted dialog means that CopyMappingFiles returned
    // true.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (CopyClick())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Without an active session the field is emptied, so the name of a dataset that is no longer open
// does not linger. In live mode the dataset's label is shown in place of a path built from the
// data folder.
void TFrmCopyMappingFile::FillSource()
{
    TQuorvelSession* session = QvSession();
    if (!session || session->State() != qvsActive) {
        EdtSource->clear();
        return;
    }
    const std::shared_ptr<TqvCommsLayer> layer = CommsLayer();
    // The layer may be null, which counts as not hosted and leads to the path.
    const bool hosted = layer && layer->IsLiveMode();
    EdtSource->setText(hosted ? session->DatasetLabel()
                              : CombinePath(session->DataDir(), DatasetFileName));
}

// An empty name keeps what the field already holds, at first the default set in the constructor.
// The result is that of exec(): accepted after a copy, rejected on Cancel.
int TFrmCopyMappingFile::Execute(const QString& aFileName)
{
    if (!aFileName.isEmpty())
        EdtDest->setText(aFileName);
    return exec();
}

void TFrmCopyMappingFile::BrowseSourceClick()
{
    // The field is refilled whatever came of the call, so it shows the session that is open
    // afterwards.
    OpenExportSession(QString());
    FillSource();
}

void TFrmCopyMappingFile::BrowseDestClick()
{
    // Starts in the folder now entered and proposes the mapping file's name there. An empty result
    // means the user cancelled, and the field keeps its text.
    const QString chosen = QFileDialog::getSaveFileName(
        this, QString(), CombinePath(FolderOfPath(EdtDest->text()), MappingFileName));
    if (!chosen.isEmpty())
        EdtDest->setText(chosen);
}

// Works on the database of the open session, not on the text in EdtSource. The file name typed in
// the destination is dropped and only its folder is passed on.
bool TFrmCopyMappingFile::CopyClick()
{
    TDbDatabase& source = ExportFormsDatabase(nullptr);
    const QString target = FolderOfPath(EdtDest->text());
    // Asked before anything is copied: a text returned here is the reason to refuse, and an empty
    // one lets the copy go ahead.
    const QString refusal = MappingCopyRefusal(source, target);
    if (!refusal.isEmpty()) {
        FLocalMessage->Display(refusal, EdtDest);
        return false;
    }
    return CopyMappingFiles(source, target);
}
