#include "backup/warehouse/forms/PTokSendH.h"

#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "backup/warehouse/Qv.Warehouse.KeyFolders.h"
#include "core/base/MvExcept.h"
#include "core/base/MvString.h"
#include "ui/reports/MvEmailI.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace QvWarehouseForms;
using namespace QvWarehouseKeys;

namespace {

// The tree's node record, kept in the item's data roles.
enum TNodeRole {
    roleDescription = Qt::UserRole,
    roleActualName,
    roleDirectory,
    roleAlreadyRead,
    roleIsAParent,
    roleOwnerID,
    roleBookSuffix
};

QString Text(const QTreeWidgetItem* aItem, TNodeRole aRole)
{
    return aItem->data(0, aRole).toString();
}

// "File saved dd/mm/yy hh:nn:ss" from the time stamp that ends a backup's name.
QString FileDescription(const QString& aName)
{
    if (aName.size() != 31)
        return QStringLiteral("File saved < unknown >");
    const QString stamp = QFileInfo(aName).completeBaseName().right(12);
    return QStringLiteral("File saved %1/%2/%3 %4:%5:%6")
        .arg(stamp.mid(4, 2), stamp.mid(2, 2), stamp.mid(0, 2), stamp.mid(6, 2), stamp.mid(8, 2),
             stamp.mid(10, 2));
}

QPushButton* MakeButton(QWidget* aParent, const char* aName, const QString& aCaption)
{
    auto* button = new QPushButton(aCaption, aParent);
    button->setObjectName(QLatin1String(aName));
    return button;
}

} // namespace

TfrmGrantPermissions::TfrmGrantPermissions(QWidget* aOwner, IQvSessionLogPtr aSessionLog,
                                           const TAccessKeyFiles& aFiles, TStoreFactory aStore)
    : TfrmMvStayOnTop(aOwner)
    , FSessionLog(std::move(aSessionLog))
    , FFiles(aFiles)
    , FStoreFactory(std::move(aStore))
{
    setObjectName(QStringLiteral("frmGrantPermissions"));
    setWindowTitle(QStringLiteral("Grant Permissions"));
    nbRequests = new QListWidget(this);
    nbRequests->setObjectName(QStringLiteral("nbRequests"));
    lblSentTo = new QLabel(this);
    lblSentTo->setObjectName(QStringLiteral("lblSentTo"));
    lblRequestedBy = new QLabel(this);
    lblRequestedBy->setObjectName(QStringLiteral("lblRequestedBy"));
    memRequestComment = new QPlainTextEdit(this);
    memRequestComment->setObjectName(QStringLiteral("memRequestComment"));
    memRequestComment->setReadOnly(true);
    tvFTPsite = new QTreeWidget(this);
    tvFTPsite->setObjectName(QStringLiteral("tvFTPsite"));
    tvFTPsite->setHeaderHidden(true);
    chkLimitFiles = new QCheckBox(QStringLiteral("Limit access to individual files only"), this);
    chkLimitFiles->setObjectName(QStringLiteral("chkLimitFiles"));
    chkAllowBackup = new QCheckBox(QStringLiteral("Allow this person to backup"), this);
    chkAllowBackup->setObjectName(QStringLiteral("chkAllowBackup"));
    btnApply = MakeButton(this, "btnApply", QStringLiteral("&Apply"));
    btnClear = MakeButton(this, "btnClear", QStringLiteral("&Clear"));
    memSummary = new QPlainTextEdit(this);
    memSummary->setObjectName(QStringLiteral("memSummary"));
    memSummary->setReadOnly(true);
    btnSave = MakeButton(this, "btnSave", QStringLiteral("Save"));
    btnSend = MakeButton(this, "btnSend", QStringLiteral("Send"));
    btnClose = MakeButton(this, "btnClose", QStringLiteral("&Close"));
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->hide();

    auto* tools = new QHBoxLayout;
    tools->addWidget(btnSave);
    tools->addWidget(btnSend);
    tools->addStretch(1);
    tools->addWidget(btnClose);
    auto* panels = new QVBoxLayout;
    panels->addWidget(new QLabel(QStringLiteral("Request sent to"), this));
    panels->addWidget(lblSentTo);
    panels->addWidget(new QLabel(QStringLiteral("Requested by"), this));
    panels->addWidget(lblRequestedBy);
    panels->addWidget(memRequestComment);
    auto* body = new QHBoxLayout;
    body->addWidget(nbRequests);
    body->addLayout(panels);
    auto* picks = new QHBoxLayout;
    picks->addWidget(btnApply);
    picks->addWidget(btnClear);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(body);
    layout->addWidget(tvFTPsite);
    layout->addWidget(chkLimitFiles);
    layout->addWidget(chkAllowBackup);
    layout->addLayout(picks);
    layout->addWidget(new QLabel(QStringLiteral("Summary of Permissions Set"), this));
    layout->addWidget(memSummary);
    layout->addWidget(lblProgress);
    layout->addWidget(pbProgress);

    for (QWidget* w : std::initializer_list<QWidget*>{tvFTPsite, chkLimitFiles, chkAllowBackup,
                                                      btnApply, btnClear, btnSave, btnSend})
        w->setEnabled(false);
    connect(nbRequests, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ChooseRequest(row);
    });
    connect(tvFTPsite, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { LoadFiles(item); });
    connect(chkLimitFiles, &QCheckBox::toggled, this, [this](bool limited) {
        UntickAll();
        if (limited)
            tvFTPsite->expandAll();
        else
            tvFTPsite->collapseAll();
    });
    connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnSend, &QPushButton::clicked, this, [this] { btnSendClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmGrantPermissions::Log(const QString& aLine)
{
    LogTo(FSessionLog, aLine);
}

void TfrmGrantPermissions::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    FRequestDir = RequestsDir();
    FProcessedDir = ProcessedDir();
    FGrantedDir = GrantedDir();
    const std::pair<QString, QString> folders[] = {
        {FRequestDir, QStringLiteral("Could not create Requests folder.")},
        {FGrantedDir, QStringLiteral("Could not create Granted folder.")},
        {FProcessedDir, QStringLiteral("Could not create Processed folder.")}};
    for (const auto& [folder, failure] : folders) {
        if (!EnsureFolder(folder)) {
            ErrorMsg(failure);
            Log(QStringLiteral("QvWarehouse - Could not create ") + folder +
                QStringLiteral("in PTokSendH."));
        }
    }
    FOwnerID = OwnerId();
    if (FOwnerID.isEmpty() || !FindMasterToken(FOwnerID + QStringLiteral("*.TOK"), true)) {
        ErrorMsg(QStringLiteral("Failed to find access key.\r\nCannot connect to Quorvel "
                                "Warehouse."));
        Log(QStringLiteral("QvWarehouse - Failed to find a token in PTokSendH."));
        return;
    }
    LoadRequests();
    lblProgress->setText(QStringLiteral("Connecting to Quorvel Warehouse..."));
    FStore = FStoreFactory ? FStoreFactory() : nullptr;
    const TQvWarehouseMasterKey& master = WarehouseSettings().MasterKey;
    if (!FStore) {
        lblProgress->setText(QStringLiteral("Connect failed. Reached max hosts."));
        return;
    }
    if (!ConnectToWarehouse(*FStore, master.LoginID, master.LoginPass,
                            {lblProgress, pbProgress, FSessionLog, false}))
        return;
    LoadBookSets();
    pbProgress->hide();
}

void TfrmGrantPermissions::done(int aResult)
{
    lblProgress->setText(QStringLiteral("Logging off..."));
    if (FStore)
        FStore->Quit();
    TfrmMvStayOnTop::done(aResult);
}

void TfrmGrantPermissions::LoadRequests()
{
    FRequestArray.clear();
    nbRequests->clear();
    for (const QString& name :
         QDir(FRequestDir).entryList({QStringLiteral("REQ*.TOK")}, QDir::Files, QDir::Name)) {
        const QString path = QDir(FRequestDir).filePath(name);
        if (QFileInfo::exists(QDir(FProcessedDir).filePath(name))) {
            QFile::remove(path);
            continue;
        }
        try {
            const TRequestLines lines = FFiles.ReadRequest(path);
            const auto value = [&lines](const char* aKey) {
                return TAccessKeyFiles::RequestValue(lines, QLatin1String(aKey));
            };
            TRequestRec request{path,
                                value("OwnerName"),
                                value("OwnerCompany"),
                                value("OwnerEmail"),
                                value("RequesterName"),
                                value("RequesterCompany"),
                                value("RequesterEmail"),
                                {}};
            for (int i = 1;; ++i) {
                const QString key = QStringLiteral("Comment%1").arg(i);
                const auto found = std::find_if(lines.begin(), lines.end(),
                                                [&key](const auto& l) { return l.first == key; });
                if (found == lines.end())
                    break;
                request.Comment << found->second;
            }
            FRequestArray.append(request);
            nbRequests->addItem(QStringLiteral("Request %1").arg(FRequestArray.size()));
        } catch (const std::exception& e) {
            Log(QString::fromUtf8(e.what()));
        }
    }
}

void TfrmGrantPermissions::ChooseRequest(int aIndex)
{
    if (aIndex < 0 || aIndex >= FRequestArray.size())
        return;
    for (QWidget* w :
         std::initializer_list<QWidget*>{tvFTPsite, chkLimitFiles, chkAllowBackup, btnApply})
        w->setEnabled(true);
    FRequestIdx = aIndex;
    if (aIndex != FPrevIdx)
        UntickAll();
    FPrevIdx = aIndex;
    const TRequestRec& request = FRequestArray.at(aIndex);
    lblSentTo->setText(QStringList({request.OwnerName, request.OwnerCompany, request.OwnerEmail})
                           .join(QLatin1Char('\n')));
    lblRequestedBy->setText(
        QStringList({request.RequesterName, request.RequesterCompany, request.RequesterEmail})
            .join(QLatin1Char('\n')));
    memRequestComment->setPlainText(request.Comment.join(QLatin1Char('\n')));
}

void TfrmGrantPermissions::LoadBookSets()
{
    lblProgress->setText(QStringLiteral("Connected. Loading folders..."));
    tvFTPsite->clear();
    for (const TWarehouseBookSet& set : FStore->ListSets()) {
        auto* item = new QTreeWidgetItem(tvFTPsite, {set.Description});
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, roleDescription, set.Description);
        item->setData(0, roleActualName,
                      set.Folder.chopped(std::min<qsizetype>(2, set.Folder.size())));
        item->setData(0, roleDirectory, set.Folder);
        item->setData(0, roleIsAParent, true);
        item->setData(0, roleAlreadyRead, false);
        item->setData(0, roleBookSuffix, set.Folder.right(2));
    }
    lblProgress->clear();
}

void TfrmGrantPermissions::LoadFiles(QTreeWidgetItem* aSet)
{
    if (!aSet || !aSet->data(0, roleIsAParent).toBool() ||
        aSet->data(0, roleAlreadyRead).toBool() || !FStore)
        return;
    lblProgress->setText(QStringLiteral("Loading files..."));
    const TQvWarehouseMasterKey& master = WarehouseSettings().MasterKey;
    QStringList owners{master.OwnerID};
    for (const QString& old : master.OldOwnerIDs)
        owners << old;
    const QStringList names = FStore->ListFiles(Text(aSet, roleDirectory));
    for (const QString& name : names) {
        if (name.size() != 31)
            Log(QStringLiteral("Line 399 PTokSendH - Wrong backup filename length: ") + name);
        const QString owner = name.mid(8, 8);
        const auto match = std::find_if(owners.begin(), owners.end(), [&owner](const QString& id) {
            return !id.isEmpty() && QString::compare(id, owner, Qt::CaseInsensitive) == 0;
        });
        if (match == owners.end())
            continue;
        auto* file = new QTreeWidgetItem(aSet, {FileDescription(name)});
        file->setCheckState(0, Qt::Unchecked);
        file->setData(0, roleDescription, FileDescription(name));
        file->setData(0, roleActualName, name);
        file->setData(0, roleOwnerID, *match);
        file->setData(0, roleIsAParent, false);
        if (QString::compare(*match, FOwnerID, Qt::CaseInsensitive) != 0)
            file->setForeground(0, Qt::red);
    }
    if (aSet->childCount() > 0)
        aSet->setData(0, roleAlreadyRead, true);
    else
        lblProgress->setText(names.isEmpty() ? QStringLiteral("Directory listing returned no items")
                                             : QStringLiteral("No matching files"));
}

void TfrmGrantPermissions::UntickAll()
{
    for (int i = 0; i < tvFTPsite->topLevelItemCount(); ++i) {
        QTreeWidgetItem* set = tvFTPsite->topLevelItem(i);
        set->setCheckState(0, Qt::Unchecked);
        for (int j = 0; j < set->childCount(); ++j)
            set->child(j)->setCheckState(0, Qt::Unchecked);
    }
}

void TfrmGrantPermissions::btnApplyClick()
{
    FAllowBackup = chkAllowBackup->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    FSummary.clear();
    FTokenArray.clear();
    const TRequestRec& request = FRequestArray.at(FRequestIdx);
    const TQvWarehouseMasterKey& master = WarehouseSettings().MasterKey;
    FSummary << QString()
             << QStringLiteral("You are giving ") + request.RequesterName +
                    (FAllowBackup == QLatin1String("TRUE")
                         ? QStringLiteral(" restore and backup permissions.")
                         : QStringLiteral(" restore permissions only."))
             << QString();
    if (chkLimitFiles->isChecked()) {
        FSummary << QStringLiteral("You are limiting access to these individual files:  ");
        for (int i = 0; i < tvFTPsite->topLevelItemCount(); ++i) {
            QTreeWidgetItem* set = tvFTPsite->topLevelItem(i);
            for (int j = 0; j < set->childCount(); ++j) {
                QTreeWidgetItem* file = set->child(j);
                if (file->checkState(0) != Qt::Checked)
                    continue;
                FSummary << QStringLiteral(" - ") + Text(set, roleDescription) + QLatin1Char('\\') +
                                Text(file, roleDescription);
                TTokenRec key;
                key.Filter =
                    Text(set, roleDirectory) + QLatin1Char('\\') + Text(file, roleActualName);
                key.BookID = Text(set, roleActualName);
                key.BookDesc = Text(set, roleDescription);
                key.OwnerID = Text(file, roleOwnerID);
                key.BookSuffix = Text(set, roleBookSuffix);
                FTokenArray.append(key);
            }
        }
    } else {
        FSummary << QStringLiteral("You are allowing access to these sets of books:  ");
        for (int i = 0; i < tvFTPsite->topLevelItemCount(); ++i) {
            QTreeWidgetItem* set = tvFTPsite->topLevelItem(i);
            if (set->checkState(0) != Qt::Checked)
                continue;
            FSummary << QStringLiteral(" - ") + Text(set, roleDescription);
            TTokenRec key;
            key.BookID = Text(set, roleDirectory);
            key.Filter = key.BookID + QStringLiteral("\\*.") + QStringLiteral("QV");
            key.BookDesc = Text(set, roleDescription);
            key.OwnerID = master.OwnerID;
            key.OldOwnerID1 = master.OldOwnerIDs[0];
            key.OldOwnerID2 = master.OldOwnerIDs[1];
            key.OldOwnerID3 = master.OldOwnerIDs[2];
            key.OldOwnerID4 = master.OldOwnerIDs[3];
            key.OldOwnerID5 = master.OldOwnerIDs[4];
            key.OldOwnerID6 = master.OldOwnerIDs[5];
            key.BookSuffix = Text(set, roleBookSuffix);
            FTokenArray.append(key);
        }
    }
    if (FTokenArray.isEmpty()) {
        memSummary->clear();
        FSummary.clear();
        for (QPushButton* b : {btnSave, btnSend, btnClear})
            b->setEnabled(false);
        InfoMsg(QStringLiteral("You must select the files or set of books \r\nthat you wish to "
                               "grant permissions to."));
        return;
    }
    memSummary->setPlainText(FSummary.join(QLatin1Char('\n')));
    for (QPushButton* b : {btnSave, btnSend, btnClear})
        b->setEnabled(true);
}

void TfrmGrantPermissions::btnClearClick()
{
    UntickAll();
    memSummary->clear();
    FSummary.clear();
    FTokenArray.clear();
    btnSave->setEnabled(false);
    btnSend->setEnabled(false);
}

bool TfrmGrantPermissions::MakeKeys(const QString& aFolder, const QString& aCopyFolder,
                                    bool aSending,
                                    const std::function<void(const QString&)>& aWritten)
{
    FError = false;
    const TQvWarehouseMasterKey& master = WarehouseSettings().MasterKey;
    const std::array<QString, 4>& hosts = WarehouseSettings().Hosts;
    const QDateTime now = Now();
    const int count = int(FTokenArray.size());
    for (int i = 0; i < count; ++i) {
        TTokenRec& entry = FTokenArray[i];
        const QString name = GrantedKeyFileName(FOwnerID, entry.BookID, now, i);
        if (IsBlank(master.GuestID) || IsBlank(master.GuestPass))
            throw EQvException(
                QStringLiteral("Unable to grant permissions. Guest login details are missing."));
        const QString path = QDir(aFolder).filePath(name);
        try {
            TToken token;
            token.SetTokenType(QStringLiteral("GUEST"));
            token.SetTokenVersion(master.TokenVersion);
            token.SetLongFilename(name);
            token.SetOwnerID(entry.OwnerID);
            token.SetOldOwnerID1(entry.OldOwnerID1);
            token.SetOldOwnerID2(entry.OldOwnerID2);
            token.SetOldOwnerID3(entry.OldOwnerID3);
            token.SetOldOwnerID4(entry.OldOwnerID4);
            token.SetOldOwnerID5(entry.OldOwnerID5);
            token.SetOldOwnerID6(entry.OldOwnerID6);
            token.SetHostIP(hosts[0]);
            token.SetHostAddr(hosts[1]);
            token.SetBackupHostIP(hosts[2]);
            token.SetBackupHostAddr(hosts[3]);
            token.SetLoginID(master.GuestID);
            token.SetLoginPass(master.GuestPass);
            token.SetFilter(entry.Filter);
            token.SetAllowBackup(FAllowBackup);
            token.SetBookSuffix(entry.BookSuffix);
            token.SetBookDesc(FRequestArray.at(FRequestIdx).OwnerName);
            FFiles.WriteToken(path, token);
            entry.LongFilename = name;
            if (aWritten)
                aWritten(path);
            try {
                FFiles.WriteToken(QDir(aCopyFolder).filePath(name), token);
            } catch (const std::exception&) {
                Log(QStringLiteral("QvWarehouse - failed creating token copy %1 of %2")
                        .arg(i)
                        .arg(count - 1) +
                    (aSending ? QStringLiteral(" : ") : QStringLiteral(" . Line 739 PTokSendH: ")) +
                    QDir(aCopyFolder).filePath(name));
            }
        } catch (const EQvException&) {
            throw;
        } catch (const std::exception&) {
            FError = true;
            Log(QStringLiteral("QvWarehouse - failed creating token %1 of %2")
                    .arg(i)
                    .arg(count - 1) +
                (aSending ? QStringLiteral(" : ") : QStringLiteral(" . Line 589 PTokSendH: ")) +
                path);
            return false;
        }
    }
    return true;
}

void TfrmGrantPermissions::WriteReference(const QString& aFolder)
{
    const TRequestRec& request = FRequestArray.at(FRequestIdx);
    QStringList lines{QStringLiteral("This access key is for:"),
                      QStringLiteral("Name:    ") + request.RequesterName,
                      QStringLiteral("Company: ") + request.RequesterCompany,
                      QStringLiteral("Email:   ") + request.RequesterEmail,
                      QStringLiteral("Comment: ") + request.Comment.join(QLatin1Char(' ')),
                      QStringLiteral("Summary of Permissions Set: ")};
    lines << FSummary;
    QSaveFile file(QDir(aFolder).filePath(QStringLiteral("REF.TXT")));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(lines.join(QStringLiteral("\r\n")).toLocal8Bit() + "\r\n");
        file.commit();
    }
}

bool TfrmGrantPermissions::PrepareFolder(const QString& aFolder, const QString& aFailure)
{
    if (QFileInfo(aFolder).isDir()) {
        DeleteFilesIn(aFolder);
        return true;
    }
    if (EnsureFolder(aFolder))
        return true;
    ErrorMsg(aFailure);
    return false;
}

void TfrmGrantPermissions::FinishRequest()
{
    const TRequestRec request = FRequestArray.at(FRequestIdx);
    const QString name = QFileInfo(request.FilePath).fileName();
    if (CopyKeyFile(request.FilePath, FProcessedDir, name))
        QFile::remove(request.FilePath);
    FRequestArray.removeAt(FRequestIdx);
    delete nbRequests->takeItem(FRequestIdx);
    lblSentTo->clear();
    lblRequestedBy->clear();
    memRequestComment->clear();
    memSummary->clear();
    FSummary.clear();
    FTokenArray.clear();
    UntickAll();
    FPrevIdx = -1;
    for (QWidget* w : std::initializer_list<QWidget*>{tvFTPsite, chkLimitFiles, chkAllowBackup,
                                                      btnApply, btnClear, btnSave, btnSend})
        w->setEnabled(false);
}

void TfrmGrantPermissions::btnSaveClick()
{
    const QString chosen =
        ChooseFolder(this, QStringLiteral("Save to"),
                     QStringLiteral("Select the folder where the access key is to be saved"));
    if (chosen.isEmpty())
        return;
    const QString person = RequesterFolderName(FRequestArray.at(FRequestIdx).RequesterName);
    const QString folder = QDir(chosen).filePath(person);
    const QString copies = QDir(PermissionCopiesDir()).filePath(person);
    const QString failure = QStringLiteral(
        "Could not create folder. It may be that your drive is read-only \r\nor has security "
        "permissions implemented.");
    if (!PrepareFolder(folder, failure) || !PrepareFolder(copies, failure))
        return;
    try {
        if (!MakeKeys(folder, copies, false, {})) {
            ErrorMsg(QStringLiteral("Failed creating access key."));
            return;
        }
    } catch (const EQvException& e) {
        ErrorMsg(e.Message());
        return;
    }
    WriteReference(folder);
    WriteReference(copies);
    InfoMsg(QStringLiteral("Permissions saved to ") + folder);
    Log(QStringLiteral("3rd-party access permissions granted. Saved to ") + folder);
    FinishRequest();
}

void TfrmGrantPermissions::btnSendClick()
{
    const std::shared_ptr<IMvEmail> mail = ContainerMail();
    if (!mail) {
        ErrorMsg(NoEmailMethodText());
        return;
    }
    const TRequestRec& request = FRequestArray.at(FRequestIdx);
    const QString recipient = request.RequesterEmail;
    mail->SetSubject(QStringLiteral("Quorvel Warehouse - Permission Granted"));
    mail->SetEmailTo(recipient);
    mail->AddBodyTextLine(
        QStringLiteral("Your request for access to my data on Quorvel Warehouse has been granted. "
                       "Import the access key by selecting \"Import Permissions/Requests\" from "
                       "the Quorvel Warehouse menu under \"Tasks\"."),
        true);
    mail->ClearAttachments();
    const QString person = RequesterFolderName(request.RequesterName);
    const QString folder = QDir(FGrantedDir).filePath(person);
    const QString copies = QDir(PermissionCopiesDir()).filePath(person);
    const QString failure = QStringLiteral("Could not create folder.\r\nIt may be that your drive "
                                           "is read-only or has security permissions implemented.");
    if (!PrepareFolder(folder, failure) || !PrepareFolder(copies, failure))
        return;
    try {
        if (!MakeKeys(folder, copies, true,
                      [&mail](const QString& path) { mail->AddFileAttachment(path); })) {
            ErrorMsg(QStringLiteral("Failed creating access key."));
            return;
        }
    } catch (const EQvException& e) {
        ErrorMsg(e.Message());
        return;
    }
    WriteReference(folder);
    WriteReference(copies);
    if (mail->ShowModal() != mrOk) {
        ErrorMsg(QStringLiteral("Email failed or was cancelled."));
        return;
    }
    InfoMsg(QStringLiteral("The access key for %1 (%2)\r\nhas been attached to an email and sent "
                           "to your default email program,\r\nwhich will handle the actual sending "
                           "of the email.")
                .arg(request.RequesterName, recipient));
    Log(QStringLiteral("QvWarehouse - third party access permissions granted. Emailed to ") +
        recipient);
    FinishRequest();
}
