/*
 * Gathers stand-alone helpers that judge what a folder holds, turn dates, terms and names into
 * text, and tell whether the running program may do a task. The folder checks build on each other:
 * IsInvalidDataFolder asks DatasetFolderKind, which asks FolderDatabaseHoldsTable, which opens the
 * dataset file. Tasks needing sole use rest on the shared DatabaseProviderState, so their answers
 * change as the main database opens and closes. MonthYearText and PhysicalMovementTypeInfo leave
 * their output argument untouched for some input, so callers must fill it beforehand.
 */
#include "datasets/Qv.Globals.h"

#include "core/base/AVersionInfoP.h"
#include "core/base/MvFiles.h"
#include "core/base/MvNumber.h"
#include "core/options/ALocaleFactoryP.h"
#include "core/options/MvLocaleP.h"
#include "core/options/QvOptionsIntf.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/ADatabaseProvider.h"
#include "datasets/Qv.DataIdent.Types.h"
#include "datasets/Qv.Dataset.NewBooks.h"
#include "datasets/Qv.LegacyDataId.h"
#include "platform/db/QvDb.h"
#include "platform/ioc/ServiceLocator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

void ShowInformation(const QString& aText)
{
    TQvMessageService::Show(
        [aText](IQvMessageService& s) { s.ProductInfoMsgEx(aText, QString()); });
}

// Takes off separators of both kinds but stops at one character, so that the root "/" does not
// become an empty path.
QString WithoutTrailingSeparators(QString aFolder)
{
    while (aFolder.size() > 1 && (aFolder.endsWith(u'/') || aFolder.endsWith(u'\\')))
        aFolder.chop(1);
    return aFolder;
}

// Embedded mode counts as sole use by itself; in other modes the database must have been opened
// exclusively. No main database, or a closed one, gives false.
bool OpenExclusiveTasksPermitted()
{
    const TDbDatabase* db = DatabaseProviderState().MainDatabase;
    return db && db->Active() && (db->ServerMode() == TDbServerMode::smEmbedded || db->Exclusive());
}

// The order is part of the meaning, because PhysicalMovementTypeInfo finds a record by its
// position: numbers 1 to 16 are the commodity types and 17 to 32 the livestock types, with the
// same letters in the same order. A record put in the middle would renumber those after it.
const std::array<TMovementTypeRec, 32> MovementTypes = {{
    {atCommodity, QStringLiteral("A"), QStringLiteral("Produced"), true, true},
    {atCommodity, QStringLiteral("I"), QStringLiteral("Transfer In"), true, true},
    {atCommodity, QStringLiteral("P"), QStringLiteral("Purchase"), true, true},
    {atCommodity, QStringLiteral("1"), QString(), false, true},
    {atCommodity, QStringLiteral("2"), QString(), false, true},
    {atCommodity, QStringLiteral("3"), QString(), false, true},
    {atCommodity, QStringLiteral("4"), QString(), false, true},
    {atCommodity, QStringLiteral("L"), QStringLiteral("Loss/Wastage"), true, false},
    {atCommodity, QStringLiteral("O"), QStringLiteral("Transfer Out"), true, false},
    {atCommodity, QStringLiteral("S"), QStringLiteral("Sale"), true, false},
    {atCommodity, QStringLiteral("5"), QString(), false, false},
    {atCommodity, QStringLiteral("U"), QStringLiteral("Used/Fed Out"), true, false},
    {atCommodity, QStringLiteral("6"), QString(), false, false},
    {atCommodity, QStringLiteral("7"), QString(), false, false},
    {atCommodity, QStringLiteral("8"), QString(), false, false},
    {atCommodity, QStringLiteral("V"), QStringLiteral("Valuation"), true, false},
    {atLivestock, QStringLiteral("A"), QStringLiteral("Natural Increase"), true, true},
    {atLivestock, QStringLiteral("I"), QStringLiteral("Transfer In"), true, true},
    {atLivestock, QStringLiteral("P"), QStringLiteral("Purchase"), true, true},
    {atLivestock, QStringLiteral("1"), QString(), false, true},
    {atLivestock, QStringLiteral("2"), QString(), false, true},
    {atLivestock, QStringLiteral("3"), QString(), false, true},
    {atLivestock, QStringLiteral("4"), QString(), false, true},
    {atLivestock, QStringLiteral("L"), QStringLiteral("Death/Loss"), true, false},
    {atLivestock, QStringLiteral("O"), QStringLiteral("Transfer Out"), true, false},
    {atLivestock, QStringLiteral("S"), QStringLiteral("Sale"), true, false},
    {atLivestock, QStringLiteral("5"), QString(), false, false},
    {atLivestock, QStringLiteral("U"), QStringLiteral("Rations Used"), false, false},
    {atLivestock, QStringLiteral("6"), QString(), false, false},
    {atLivestock, QStringLiteral("7"), QString(), false, false},
    {atLivestock, QStringLiteral("8"), QString(), false, false},
    {atLivestock, QStringLiteral("V"), QStringLiteral("Valuation"), true, false},
}};

} // namespace

bool FolderDatabaseHoldsTable(const QString& aFolder, const QString& aTableName)
{
    const QString file = QDir(aFolder).filePath(DatasetFileName);
    // Books whose making never ended hold no dataset, whatever their file holds so far.
    if (!QFileInfo(file).isFile() || HalfMadeSetOfBooks(aFolder))
        return false;
    // Engine errors are turned into an answer here, so callers get no EDbError from a folder they
    // are merely testing. Apart from damage, such an error means the table is not known to be
    // there.
    try {
        // Read-only, so that testing a folder never changes it.
        TDbDatabase db(std::make_shared<TDbSession>());
        db.SetDatabaseFile(file);
        db.SetReadOnly(true);
        db.SetFileCheck(TDbDatabase::TFileCheck::fcHeader);
        db.Open();
        return db.TableExists(aTableName);
    } catch (const EDbError& e) {
        // A damaged dataset is still the folder's dataset: whoever opens it is told it is
        // damaged, and it is never taken for a folder where new books could be made.
        return e.Code() == DbErrorCode::Damaged;
    }
}

// The first match decides: the dataset file, then the marker files in the order listed, and last
// whether the folder is missing, has files or is empty. Half-made books fail the first test, so
// with no marker from the list beside them their files make the folder dfkOtherFiles.
int DatasetFolderKind(const QString& aFolder)
{
    const QDir dir(WithoutTrailingSeparators(aFolder));
    if (FolderDatabaseHoldsTable(dir.path(), DataIDTableName(didcDataset)))
        return GetProgramVersionInfo()->GetMajor() < 6 ? dfkLegacyIdFile : dfkCurrent;
    const std::pair<QString, TDatasetFolderKind> markers[] = {
        {LegacyIdFileName, dfkLegacyIdFile},
        {LegacyIdFileNameAlt, dfkLegacyIdFile},
        {QStringLiteral("INIT.MCJ"), dfkVersion5},
        {QStringLiteral("IDENT.QRL"), dfkVersion6},
        {QStringLiteral("IDENT7.QRL"), dfkVersion7}};
    for (const auto& [name, kind] : markers)
        if (QFileInfo::exists(dir.filePath(name)))
            return kind;
    if (!dir.exists())
        return dfkMissing;
    // Hidden and system files count, but subfolders do not: a folder holding nothing except an
    // "Images" folder is dfkEmpty.
    const bool hasFiles =
        !dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
    return hasFiles ? dfkOtherFiles : dfkEmpty;
}

// Narrower than DatasetFolderKind: the markers of versions 5, 6 and 7 do not make a folder a
// dataset folder here.
bool IsDatasetFolder(const QString& aFolder)
{
    const QDir dir(WithoutTrailingSeparators(aFolder));
    return FolderDatabaseHoldsTable(dir.path(), DataIDTableName(didcDataset)) ||
           QFileInfo::exists(dir.filePath(LegacyIdFileName)) ||
           QFileInfo::exists(dir.filePath(LegacyIdFileNameAlt));
}

// True means the folder must not be used. The tests run in order and the first that fails gives
// the one message shown; aSilent holds back the message, not the answer.
bool IsInvalidDataFolder(const QString& aFolder, TDbServerMode aServerMode, bool aSilent)
{
    const QString folder = WithoutTrailingSeparators(aFolder);
    const QString program = WithoutTrailingSeparators(QCoreApplication::applicationDirPath());
    // Both paths are cleaned first, so "/opt/app/../app" equals "/opt/app". Letter case is ignored
    // on every platform.
    if (QDir::cleanPath(folder).compare(QDir::cleanPath(program), Qt::CaseInsensitive) == 0) {
        if (!aSilent)
            ShowInformation(QStringLiteral("Cannot use program folder for data"));
        return true;
    }
    const int kind = DatasetFolderKind(folder);
    // Missing, empty and version 7 folders pass this test; just the two older kinds are refused.
    if (kind == dfkVersion5 || kind == dfkVersion6) {
        if (!aSilent)
            ShowInformation(QStringLiteral("Folder < %1 > contains Quorvel %2.\n - data must be "
                                           "version 7 or later")
                                .arg(folder, kind == dfkVersion5
                                                 ? QStringLiteral("version 5 data")
                                                 : QStringLiteral("version 6 data")));
        return true;
    }
    if (aServerMode == TDbServerMode::smEmbedded && IsUncPath(folder)) {
        if (!aSilent)
            ShowInformation(
                QStringLiteral("Work Folder in single user mode must use a local drive letter"));
        return true;
    }
    return false;
}

bool FoldersAccessible(const QString& aFirst, const QString& aSecond, bool aSilent)
{
    if (QFileInfo(aFirst).isDir() && QFileInfo(aSecond).isDir())
        return true;
    if (!aSilent)
        ShowInformation(QStringLiteral("Cannot access the directory \r\n%1\r\nPlease ensure you "
                                       "have rights to this directory.")
                            .arg(aSecond));
    return false;
}

// QFile::rename does not overwrite, so the answer is false when the target name is already taken,
// as well as when the source is missing.
bool RenameLegacyIdFile(const QString& aFolder, bool aToOld)
{
    const QDir dir(aFolder);
    const QString current = dir.filePath(LegacyIdFileName);
    const QString old = dir.filePath(QStringLiteral("Id-old.qvn"));
    return aToOld ? QFile::rename(current, old) : QFile::rename(old, current);
}

// Cuts at the last separator of either kind and then at the last dot: "C:\Data\books.2024.zip"
// gives "books.2024". A name whose sole dot comes first, such as ".profile", gives an empty text.
QString FileNameWithoutPathAndExt(const QString& aPath)
{
    QString name = aPath.mid(qMax(aPath.lastIndexOf(u'/'), aPath.lastIndexOf(u'\\')) + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 ? name.left(dot) : name;
}

void MonthYearText(bool aYearFirst, TDateTime aDate, QString& aText)
{
    // A zero date stands for no date and leaves aText as the caller had it.
    if (aDate.Value() == 0)
        return;
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    const QDate date = aDate.ToDate();
    // Months count from 1 and the name list from 0. With English names, March 2024 gives "Mar
    // 2024", or "2024 Mar" when the year goes first.
    const QString month = fs.ShortMonthNames.at(date.month() - 1);
    aText = aYearFirst ? QStringLiteral("%1 %2").arg(date.year()).arg(month)
                       : QStringLiteral("%1 %2").arg(month).arg(date.year());
}

QString DateRangeText(bool aArrow, TDateTime aFirst, TDateTime aSecond)
{
    // Both texts start empty, so a zero date leaves its side blank: with no first date the result
    // reads " to Jun 2024".
    QString first;
    QString second;
    MonthYearText(false, aFirst, first);
    MonthYearText(false, aSecond, second);
    return first + (aArrow ? QStringLiteral(" -> ") : QStringLiteral(" to ")) + second;
}

QString PeriodMonthsText(int aMonths, bool aShortYear, TDateTime aDate)
{
    // A single month goes through MonthYearText, so aShortYear has no effect on it and a zero date
    // gives an empty text.
    if (aMonths == 1) {
        QString text;
        MonthYearText(false, aDate, text);
        return text;
    }
    TFormatSettings fs;
    LocaleFormatSettings(fs);
    auto monthText = [&](const QDate& d) {
        // The short year brings no blank of its own and is padded to two digits: July 2005 reads
        // "Jul'05", or "Jul 2005" in the long form.
        const QString year =
            aShortYear ? QStringLiteral("'%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'))
                       : QStringLiteral(" %1").arg(d.year());
        return fs.ShortMonthNames.at(d.month() - 1).left(3) + year;
    };
    const QDate first = aDate.ToDate();
    // The first month is itself one of aMonths, hence the minus one: 12 months from July 2023 end
    // in June 2024, "Jul'23 - Jun'24".
    return monthText(first) + QStringLiteral(" - ") + monthText(first.addMonths(aMonths - 1));
}

QString TradingTermsText(TTradingTermsSet aTerms, const QString& aPrefix)
{
    // The full set is answered without the prefix. Otherwise "Terms: " with 7 and 30 days gives
    // "Terms: 7 Day & 30 Day", and an empty set gives the prefix alone.
    if (aTerms == TTradingTermsSet{ttt7days, ttt14days, ttt30days})
        return QStringLiteral("All Terms");
    QStringList parts;
    if (aTerms.Contains(ttt7days))
        parts << QStringLiteral("7 Day");
    if (aTerms.Contains(ttt14days))
        parts << QStringLiteral("14 Day");
    if (aTerms.Contains(ttt30days))
        parts << QStringLiteral("30 Day");
    return aPrefix + parts.join(QStringLiteral(" & "));
}

// Country 64 is the code that TQvDataset::GetCountryCode gives for the New Zealand locales. Any
// other code, 0 included, gets the second mask; BankBranchEditMask chooses the same way.
QString BankAccountEditMask(uint16_t aCountryCode)
{
    return aCountryCode == 64 ? QStringLiteral("9999999-999;1; ")
                              : QStringLiteral("cccccccccccccccccccc;0; ");
}

QString BankBranchEditMask(uint16_t aCountryCode)
{
    return aCountryCode == 64 ? QStringLiteral("99-9999;1; ") : QStringLiteral("999-999;1; ");
}

QString LeftChars(const QString& aText, int aCount)
{
    // QString::left returns the whole text for a negative count; raising the count to 0 gives an
    // empty text instead.
    return aText.left(qMax(aCount, 0));
}

// Positions count from 1, and 0 means not found: "b" in "abcb" gives 4. An empty aSub is answered
// first, because lastIndexOf would report a match for it.
int LastPos(const QString& aSub, const QString& aText)
{
    if (aSub.isEmpty())
        return 0;
    return int(aText.lastIndexOf(aSub)) + 1;
}

// Replaces character for character, so the length stays the same and different texts can end up
// equal. "Müller & Co" becomes "Müller___Co": "ü" (252) lies within 161 to 255, while the blanks
// and "&" do not.
QString SafeNameChars(const QString& aText)
{
    QString result = aText;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        const bool safe = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') ||
                          (u >= u'a' && u <= u'z') || (u >= 161 && u <= 255);
        if (!safe)
            c = u'_';
    }
    return result;
}

void ShowTechnicalMessage(const QString& aMessage, const QString& aDetail, TQvMsgType aKind,
                          const QString& aCaption)
{
    // The texts are captured by copy, so the function passed on does not depend on the caller's
    // strings.
    TQvMessageService::Show([=](IQvMessageService& s) {
        s.ProductTechnicalMsg(aMessage, QString(), aDetail, aCaption, aKind);
    });
}

bool BalanceIsCreditForType(TAccountType aType, double aAmount)
{
    // For the two purchase types an amount above the tolerance is a credit; for the other types it
    // is one below it. The sign is thus read the opposite way round.
    if (aType == atOpenItemCreditPurchase || aType == atCreditPurchase)
        return IsAboveTolerance(aAmount);
    return IsBelowTolerance(aAmount);
}

// Takes a number from 1, so 17 gives the first livestock record. A number outside 1 to 32 leaves
// aRec unchanged.
void PhysicalMovementTypeInfo(int aType, TMovementTypeRec& aRec)
{
    if (aType >= 1 && aType <= int(MovementTypes.size()))
        aRec = MovementTypes.at(aType - 1);
}

bool IsBudgetExecutable()
{
    // Without an options service there is no list to compare with, and the answer is false.
    if (!ServiceLocator().HasService<IQvOptions>())
        return false;
    QString names;
    ServiceLocator().GetService<IQvOptions>()->LoadSingleString(
        QStringLiteral("Program"), TOptionType::otComputer, QStringLiteral("BudgetExecutables"),
        names, QString());
    // The file name alone is compared, not its folder. Entries are parted by ";", empty ones are
    // skipped, and blanks around a name and its letter case do not matter.
    const QString running = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    for (const QString& name : names.split(u';', Qt::SkipEmptyParts))
        if (name.trimmed().compare(running, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool HasOIAPIUSwitch()
{
    return HasOIAPIUSwitch(QCoreApplication::arguments());
}

namespace {

// A parameter from the second on that, less its switch sign, is aName in any letter case.
bool SwitchGiven(const QStringList& aArguments, QLatin1String aName)
{
    // Index 0 is the program and index 1 the first parameter, so "prog data /S" has the switch and
    // "prog /S" does not. The first character is dropped whatever it is, which makes "-s" and "/S"
    // equal.
    for (qsizetype i = 2; i < aArguments.size(); ++i)
        if (aArguments.at(i).mid(1).compare(aName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

bool HasOIAPIUSwitch(const QStringList& aArguments)
{
    return SwitchGiven(aArguments, QLatin1String("OIAPIU"));
}

bool SwitchSGiven()
{
    return SwitchSGiven(QCoreApplication::arguments());
}

bool SwitchSGiven(const QStringList& aArguments)
{
    return SwitchGiven(aArguments, QLatin1String("S"));
}

// Falls back on the operating system's formats when the program's locale raises LocaleException,
// so the date texts above can still be made. Other exceptions go on to the caller.
void LocaleFormatSettings(TFormatSettings& aSettings)
{
    try {
        aSettings = TQvLocaleFactory::GetQvLocale()->FormatSettings();
    } catch (const LocaleException&) {
        aSettings = CreateOsLocale()->GetFormatSettings(0);
    }
}

// Sole use is tested first, and the signal client is not asked without it. With no client, sole
// use alone decides.
bool DatabaseReorganiseAllowed(TNewSignalClient* aSignalClient)
{
    if (!OpenExclusiveTasksPermitted())
        return false;
    return !aSignalClient || aSignalClient->AllowDatabaseReorganise();
}

// Repeats the sole-use test to choose the reason: where access is already enough, the task must
// have been stopped by other work in progress; otherwise the user is told how to get exclusive
// access.
QString ExclusiveAccessTaskMessage(const QString& aTaskName)
{
    if (OpenExclusiveTasksPermitted())
        return QStringLiteral("Cannot %1 while editing, browsing or reporting").arg(aTaskName);
    return QStringLiteral("Cannot %1 unless you open the data with Exclusive Access.\r\n(The "
                          "Exclusive Access checkbox is\r\navailable from the Select Set of Books "
                          "window.)")
        .arg(aTaskName);
}
