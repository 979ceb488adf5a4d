/*
 * Writes each attachment in "Images" to the detached-files folder, drops the table, then grants
 * permissions to user roles. DoUpgrade goes on to the grants only when DetachFiles returns true.
 * DetachFiles asks the user once, then takes each row through name cleaning, the transaction
 * lookup and SaveFile. A file that cannot be saved raises an exception, so the table is deleted
 * only after every row has been written out. The log and the counter of generated names belong to
 * the step object and are shared by these calls.
 */
#include "upgrade/steps/Qv.DataUpgrade.FileLibrary.h"

#include "accounting/Fin.DataSource.AccountInfo.h"
#include "accounting/Fin.DataSource.Transact.Utils.h"
#include "core/base/MvDateTime.h"
#include "core/log/MvTxtLog.h"
#include "database/access/MvNexusDB.h"
#include "upgrade/pipeline/Qv.DataUpgrade.AddOneUacPermission.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QVector>

namespace {

const QString ImagesTable = QStringLiteral("Images");
constexpr qint64 DetachedLogMaxSize = 2097152;
constexpr qsizetype CopyChunk = 1048576;
// The numbered names tried after the name itself: _1 to _998.
constexpr int LastNameNumber = 998;
// The prompt result that AskToDetach treats as a cancel, because the question's Yes button is the
// cancelling one.
constexpr int AnswerYes = 6;
constexpr int WarningDialog = 0; // mtWarning
constexpr int FileLibraryAccessTypes = 1;

struct TGrant
{
    int Role;
    QVector<int> Items;
};

const QVector<int> AllItems = {82, 83, 84, 85, 86, 87, 88, 89, 90};
const QVector<int> FileItems = {82, 83, 84, 85};
const QVector<int> UploadItems = {82, 83};
const QVector<int> ViewItems = {82};

// Must stay below the item lists: globals of one source file are initialised in order, and these
// entries copy the lists. Changing a list changes each role that uses it, for example roles 4 and
// 8 for FileItems.
const TGrant Grants[] = {{1, AllItems},   {2, AllItems},    {4, FileItems},  {3, UploadItems},
                         {15, ViewItems}, {13, ViewItems},  {5, AllItems},   {6, AllItems},
                         {8, FileItems},  {7, UploadItems}, {16, ViewItems}, {14, ViewItems}};

TQvUpgradeQuestion DetachQuestion()
{
    TQvUpgradeQuestion question;
    question.DialogType = WarningDialog;
    question.Title = QStringLiteral("Ostrel cannot upload to the File Library");
    question.Text = QStringLiteral("This data has files attached to financial transactions. As of "
                                   "Quorvel version 11, these files will be moved to your new "
                                   "Quorvel File Library cloud storage. ") +
                    QStringLiteral("Ostrel is unable to upload files to the File Library.");
    // Yes cancels and No continues. Swapping the captions without changing the test in AskToDetach
    // would reverse the user's choice.
    question.YesCaption = QStringLiteral("Cancel the upgrade");
    question.YesHint = QStringLiteral("Don't upgrade. Leave the data as is.");
    question.NoCaption = QStringLiteral("Remove all attached files and continue the upgrade");
    question.NoHint = QStringLiteral(
        "Remove the files attached to financial transactions. Save the detached files to a "
        "DetachedFiles folder inside the data folder. The files may be manually uploaded and "
        "reattached to the financial transactions at a later time.");
    question.DefaultResult = AnswerYes;
    return question;
}

QString PeriodText(const TDateTime& aPeriod)
{
    return aPeriod.ToDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// A link counts as taken, whether or not it leads anywhere.
bool NameTaken(const QString& aPath)
{
    const QFileInfo info(aPath);
    // exists() follows a link and is false when its target is missing, so isSymLink() is needed to
    // catch a dangling one.
    return info.exists() || info.isSymLink();
}

// Puts the number before the last dot: "plan.v2.pdf" with 3 gives "plan.v2_3.pdf". A name with no
// dot, or only a leading one, gets it at the end: ".jpg" gives ".jpg_3".
QString NumberedName(const QString& aName, int aNumber)
{
    const qsizetype dot = aName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return aName + QStringLiteral("_%1").arg(aNumber);
    return aName.left(dot) + QStringLiteral("_%1").arg(aNumber) + aName.mid(dot);
}

bool WriteWhole(const QString& aPath, const QByteArray& aBytes)
{
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves no
    // partial file under the target name. Empty content skips the loop and still commits an empty
    // file.
    QSaveFile file(aPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (qsizetype at = 0; at < aBytes.size(); at += CopyChunk) {
        const qsizetype length = std::min(CopyChunk, aBytes.size() - at);
        if (file.write(aBytes.constData() + at, length) != length) {
            // After cancelWriting, commit() returns false, which is how a short write reaches the
            // caller as a failure.
            file.cancelWriting();
            break;
        }
    }
    return file.commit();
}

} // namespace

QString DetachedFileName(const QString& aStoredName)
{
    QString name = aStoredName;
    // Without a separator both searches give -1, so the cut below starts at 0 and keeps the whole
    // name.
    const qsizetype separator =
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(separator + 1);
    // A drive prefix survives the cut above only when no separator follows it: "C:scan.pdf"
    // becomes "scan.pdf" here.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
        name = name.mid(2);
    for (QChar& c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    // These would name the folder itself or its parent. The test comes after the prefix is cut so
    // that "C:.." is caught too; the empty result makes DetachFiles use a generated name.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

struct TAddFileLibrary::TImageRow
{
    int AccountID = 0;
    int SubAccountID = 0;
    TDateTime Period;
    int TransNum = 0;
    QByteArray Bytes;
};

TAddFileLibrary::TAddFileLibrary(std::shared_ptr<TMainDatabaseFactory> aDatabases,
                                 std::shared_ptr<IQvDataUpgradeEnvironment> aEnvironment,
                                 std::shared_ptr<IFinancialTransactUtils> aTransactUtils)
    : TQvDatabaseUpgradeItem(std::move(aDatabases))
    , FEnvironment(std::move(aEnvironment))
    , FTransactUtils(std::move(aTransactUtils))
{}

// Defined here because the header only forward-declares TTextLog, and the unique_ptr needs the
// complete type to delete it.
TAddFileLibrary::~TAddFileLibrary() = default;

std::shared_ptr<IQvDataUpgradeResult> TAddFileLibrary::DoUpgrade()
{
    TMvDataBase& db = Database();
    // A cancel changes nothing, so the data is as it was even before the snapshot comes back;
    // the empty error text tells the pipeline the upgrade was cancelled.
    if (!DetachFiles(db))
        return StepResult(TQvDataUpgradeStatus::durError);
    GrantFileLibraryItems(db);
    return StepResult(TQvDataUpgradeStatus::durOk);
}

bool TAddFileLibrary::DetachFiles(TMvDataBase& aDb)
{
    // With no table there is nothing to detach, and true lets the grants go ahead.
    if (!aDb.TableExists(ImagesTable))
        return true;
    {
        // This reader is destroyed at the end of the block, before DeleteTable is called on the
        // same table.
        TMvTable images(&aDb);
        images.SetTableName(ImagesTable);
        images.SetReadOnly(true);
        images.Open();
        const qint64 count = images.RecordCount();
        // An empty table raises no question and is simply dropped below.
        if (count > 0 && !AskToDetach())
            return false;
        // Without the "ImageName" column, every file gets a generated name.
        const bool named = images.FindField(QStringLiteral("ImageName")).IsValid();
        int number = 0;
        for (images.First(); !images.Eof(); images.Next()) {
            ++number;
            TImageRow row;
            row.AccountID = images.FieldByName(QStringLiteral("Account ID")).AsInteger();
            row.SubAccountID = images.FieldByName(QStringLiteral("SubAccount ID")).AsInteger();
            row.Period =
                TDateTime::FromDateTime(images.FieldByName(QStringLiteral("Period")).AsDateTime());
            row.TransNum = images.FieldByName(QStringLiteral("Trans Num")).AsInteger();
            row.Bytes = images.FieldByName(QStringLiteral("Image")).AsBytes();
            const QString stored =
                named ? images.FieldByName(QStringLiteral("ImageName")).AsString() : QString();
            QString name = DetachedFileName(stored);
            if (name.isEmpty())
                name = NextGeneratedName();
            // Messages and the log quote the stored name unaltered, not the cleaned one used on
            // disk.
            const QString original = named ? stored : name;
            const uint32_t transaction = FTransactUtils->TransactionIdFromLegacyIndex(
                int16_t(row.AccountID), int16_t(row.SubAccountID), row.Period,
                int16_t(row.TransNum));
            // 0 means no transaction was found. The file is saved either way; only the messages
            // differ.
            if (transaction != 0) {
                // Rows without a transaction are counted too but report no progress, so if row 10
                // is one of them the next progress line comes at row 20.
                if (number % 10 == 0)
                    Logger().Info(
                        QStringLiteral("Exporting file number %1 of %2").arg(number).arg(count));
                if (SaveFile(aDb, original, name, row).isEmpty()) {
                    QString text =
                        QStringLiteral("Unable to save the file %1 for Account Name: %2, ")
                            .arg(original, FTransactUtils->TransactionAccountName(transaction));
                    if (row.SubAccountID > 0)
                        text += QStringLiteral("Sub Account Name: %1, ")
                                    .arg(FTransactUtils->TransactionSubAccountName(transaction));
                    text += QStringLiteral("Period: %1, Trans Num: %2")
                                .arg(PeriodText(row.Period))
                                .arg(row.TransNum);
                    throw EQvDataUpgradeFileLibraryException(text);
                }
            } else {
                Logger().Warn(QStringLiteral("File could not be uploaded ") + original +
                              QStringLiteral(". The file is linked to a transaction that doesn't "
                                             "exist."));
                PrepareDetachedFilesLog();
                // "Images" goes at the end: a file that is not saved now is lost for good.
                if (SaveFile(aDb, original, name, row).isEmpty())
                    throw EQvDataUpgradeFileLibraryException(
                        QStringLiteral("Unable to save the file %1. The file is linked to a "
                                       "transaction that doesn't exist.")
                            .arg(original));
            }
        }
    }
    aDb.DeleteTable(ImagesTable);
    return true;
}

bool TAddFileLibrary::AskToDetach()
{
    Logger().Warn(QStringLiteral("Data was upgraded using Ostrel"));
    // Unasked (no one shows the upgrade) is the default answer: cancel.
    if (TQvDataUpgradePrompt::Ask(DetachQuestion(), AnswerYes) == AnswerYes)
        return false;
    Logger().Warn(QStringLiteral("All attached files will be saved to the DetachedFiles folder"));
    // Must happen before the first SaveFile, which uses FDetachedLog without testing for null.
    PrepareDetachedFilesLog();
    return true;
}

void TAddFileLibrary::PrepareDetachedFilesLog()
{
    const QString folder = FEnvironment->GetDetachedFilesDirectory();
    // mkpath also succeeds when the folder is already there. It runs ahead of the log check, so
    // each call makes sure of the folder even when the log is already on.
    if (!QDir().mkpath(folder))
        throw EQvDataUpgradeFileLibraryException(
            QStringLiteral("Unable to create the folder %1").arg(folder));
    if (FDetachedLog && FDetachedLog->Enabled())
        return;
    if (!FDetachedLog)
        FDetachedLog = std::make_unique<TTextLog>();
    FDetachedLog->SetLogFileName(
        QDir(folder).filePath(QStringLiteral("DetachedFilesTransactions.log")));
    FDetachedLog->SetMaxFileSize(DetachedLogMaxSize);
    FDetachedLog->SetEnabled(true);
}

// Gives "Image.jpg", then "Image_1.jpg", "Image_2.jpg" and so on. The counter is not reset between
// rows; a clash with a file already on disk is left to SaveFile.
QString TAddFileLibrary::NextGeneratedName()
{
    const int number = FGeneratedNames++;
    return number == 0 ? QStringLiteral("Image.jpg") : QStringLiteral("Image_%1.jpg").arg(number);
}

// An empty result also stands for a failed write, and the callers turn it into an exception. The
// log must have been prepared first.
QString TAddFileLibrary::SaveFile(TMvDataBase& aDb, const QString& aOriginal, const QString& aName,
                                  const TImageRow& aRow)
{
    const QDir folder(FEnvironment->GetDetachedFilesDirectory());
    QString target = folder.filePath(aName);
    // Each number is applied to the first name, so "a.txt" is followed by "a_1.txt" and "a_2.txt",
    // not "a_1_2.txt". Once "_998" is taken too, the search gives up.
    for (int number = 1; NameTaken(target); ++number) {
        if (number > LastNameNumber)
            return {};
        target = folder.filePath(NumberedName(aName, number));
    }
    // Logging comes after the write, so a file that failed gets no entry.
    if (!WriteWhole(target, aRow.Bytes))
        return {};
    QString account;
    QString subAccount;
    // Looked up by the row's own ids, which also works for a row whose transaction is gone.
    TAccountInfoDS(&aDb).AccountNamesForIDs(aRow.AccountID, aRow.SubAccountID, account, subAccount);
    QString event = QStringLiteral("Transaction for Account Name: %1, ").arg(account);
    if (aRow.SubAccountID > 0)
        event += QStringLiteral("Sub Account Name: %1, ").arg(subAccount);
    // File names are joined with + rather than arg(), so a "%1" inside one is not taken for a
    // placeholder.
    event += QStringLiteral("Period: %1, Trans Num: %2 had the file ")
                 .arg(PeriodText(aRow.Period))
                 .arg(aRow.TransNum) +
             QLatin1Char('"') + aOriginal + QLatin1Char('"') + QStringLiteral(" saved as ") +
             QLatin1Char('"') + target + QLatin1Char('"');
    FDetachedLog->LogEvent(event);
    return target;
}

void TAddFileLibrary::GrantFileLibraryItems(TMvDataBase& aDb)
{
    TAddOneUacPermission grant(aDb, BorrowedLogger());
    // A false result ends only the current role's items; the loop carries on with the next role
    // and the step still succeeds.
    for (const TGrant& role : Grants)
        for (const int item : role.Items)
            if (!grant.AddOneUACPermission(role.Role, item, FileLibraryAccessTypes))
                break;
}
