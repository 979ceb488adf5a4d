/*
 * Reads the access key files in the tokens folder and works out which of them supplies the
 * Warehouse login for a dataset or a named key. TWarehouseAccessKeys does this in a fixed order:
 * ReadAccessKeys fills and sorts the key array, IdentifyDataset settles the dataset's owner id,
 * and ChooseCredentials uses both to pick keys through SelectKeyByMask. The selection leaves its
 * result in the object's fields, from which LoginOf builds the login. TWarehouseKeyLogins wraps
 * these steps for callers and builds a new key object on each call, so changes to the key files
 * are seen the next time.
 */
#include "backup/warehouse/Qv.Warehouse.AccessKeys.h"

#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "core/base/MvString.h"
#include "core/base/MvWin32.h"
#include "core/crypto/Mv1wayEncrypt.h"
#include "core/log/Qv.MessageService.h"
#include "core/options/QvOptionsIntf.h"
#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.Session.h"
#include "platform/ioc/ServiceLocator.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Compared as text and in full, so a key with version "2" is refused.
const QString RequiredVersion = QStringLiteral("002");
// Key types are compared with exact case. A key of some other type is still loaded, but the
// selection passes over it.
const QString Master = QStringLiteral("MASTER");
const QString Guest = QStringLiteral("GUEST");

void Tell(const QString& aText)
{
    TQvMessageService::Show([aText](IQvMessageService& s) { s.ShowMessage(aText); });
}

// The login and rights of the key the selection took.
TWarehouseLogin LoginOf(const TWarehouseAccessKeys& aKeys)
{
    TWarehouseLogin login;
    login.UserId = aKeys.FUserId();
    login.Password = aKeys.FPassword();
    login.OwnerId = aKeys.FOwnerKey();
    // The current owner id comes first, then the old ones that are filled in: with A as current, B
    // as first and C as third old id, the list is A, B, C.
    login.OwnerIds << aKeys.FOwnerKey();
    for (int i = 1; i <= 6; ++i)
        if (!aKeys.FOldOwnerID(i).isEmpty())
            login.OwnerIds << aKeys.FOldOwnerID(i);
    // A suffix in the key wins over the configured one.
    login.BookSuffix =
        aKeys.FTokBookSuffix().isEmpty() ? WarehouseBookSuffix() : aKeys.FTokBookSuffix();
    // The two filter lists run in parallel, one entry per selected key, and must be appended to
    // together. Book id, description and ownership are left for the caller to fill in.
    for (int i = 0; i < aKeys.FFilterList().size(); ++i)
        login.Filters.append({aKeys.FFilterList().at(i), aKeys.FFilterFromMaster().value(i)});
    login.AllowBackup = aKeys.FAllowBackup();
    return login;
}

} // namespace

// Both comparisons put the right side first, which sorts downwards: MASTER comes before GUEST, and
// within a type a name ending in 00000002.TOK comes before one ending in 00000001.TOK.
// SelectKeyByMask and FindOwnerKey depend on masters coming first.
int TTokenComparer::Compare(const TTokenRec& aLeft, const TTokenRec& aRight)
{
    const int byType = QString::compare(aRight.TokenType, aLeft.TokenType, Qt::CaseSensitive);
    if (byType != 0)
        return byType;
    return QString::compare(aRight.LongFilename.right(12), aLeft.LongFilename.right(12),
                            Qt::CaseSensitive);
}

// The converted pattern is anchored, so the whole name has to match, in any letter case. In Qt's
// conversion a * does not match across a path separator.
bool MatchesMask(const QString& aName, const QString& aMask)
{
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(aMask),
                                     QRegularExpression::CaseInsensitiveOption);
    return pattern.match(aName).hasMatch();
}

// Copies field by field, so a field added to TTokenRec stays at its default until it is also
// copied here.
TTokenRec TokenToRec(const TToken& aToken)
{
    TTokenRec rec;
    rec.TokenType = aToken.TokenType();
    rec.TokenVersion = aToken.TokenVersion();
    rec.LongFilename = aToken.LongFilename();
    rec.OwnerID = aToken.OwnerID();
    rec.OldOwnerID1 = aToken.OldOwnerID1();
    rec.OldOwnerID2 = aToken.OldOwnerID2();
    rec.OldOwnerID3 = aToken.OldOwnerID3();
    rec.OldOwnerID4 = aToken.OldOwnerID4();
    rec.OldOwnerID5 = aToken.OldOwnerID5();
    rec.OldOwnerID6 = aToken.OldOwnerID6();
    rec.HostAddr = aToken.HostAddr();
    rec.HostIP = aToken.HostIP();
    rec.BackupHostAddr = aToken.BackupHostAddr();
    rec.BackupHostIP = aToken.BackupHostIP();
    rec.LoginID = aToken.LoginID();
    rec.LoginPass = aToken.LoginPass();
    rec.GuestID = aToken.GuestID();
    rec.GuestPass = aToken.GuestPass();
    rec.Filter = aToken.Filter();
    rec.AllowBackup = aToken.AllowBackup();
    rec.ReceiptNo = aToken.ReceiptNo();
    rec.BookSuffix = aToken.BookSuffix();
    rec.UserType = aToken.UserType();
    rec.BookDesc = aToken.BookDesc();
    return rec;
}

// Reads no files yet. The owner id may be blank, which means the installation has no key of its
// own. fLog is called without a check, so it must be callable.
TWarehouseAccessKeys::TWarehouseAccessKeys(const TAccessKeyFiles& aFiles, const QString& aTokenDir,
                                           const QString& aCalcOwnerID, TLog aLog)
    : fFiles(aFiles)
    , fTokenDir(aTokenDir)
    , fCalcOwnerID(aCalcOwnerID)
    , fLog(std::move(aLog))
{}

// Starts afresh on each call. A file that cannot be read or has the wrong version is logged and
// skipped, so one bad key does not hide the others.
void TWarehouseAccessKeys::ReadAccessKeys()
{
    fTokenArray.clear();
    fMasterTokenFound = false;
    // A link to a key that is gone is a key that cannot be read, and is logged as one.
    const QStringList files = QDir(fTokenDir).entryList({QStringLiteral("*.TOK")},
                                                        QDir::Files | QDir::System, QDir::Name);
    // Tells only that key files exist; all of them may still be refused below, leaving the array
    // empty.
    fTokenFound = !files.isEmpty();
    for (const QString& file : files) {
        try {
            const TToken token = fFiles.ReadToken(QDir(fTokenDir).filePath(file));
            if (token.TokenVersion() != RequiredVersion) {
                fLog(QStringLiteral("Invalid access key found: ") +
                     QDir::toNativeSeparators(fTokenDir) + QDir::separator() + file +
                     QStringLiteral(". Version ") + token.TokenVersion() +
                     QStringLiteral(" found. Version ") + RequiredVersion +
                     QStringLiteral(" required."));
                continue;
            }
            // Set after the version check, so an outdated master key does not count.
            if (token.TokenType() == Master)
                fMasterTokenFound = true;
            fTokenArray.append(TokenToRec(token));
        } catch (const std::exception& e) {
            fLog(QStringLiteral("Exception line 2539 PBackupH ") + QString::fromUtf8(e.what()));
        }
    }
    // Being stable, the sort keeps keys that compare equal in the file name order of the folder
    // listing.
    std::stable_sort(
        fTokenArray.begin(), fTokenArray.end(),
        [](const TTokenRec& a, const TTokenRec& b) { return TTokenComparer::Compare(a, b) < 0; });
}

// Settles who owns the dataset and returns true only if an owner id is known at the end. A stored
// owner is taken as it is. An unowned dataset can be marked with this installation's id, but only
// during a backup, with a key file present and the user's consent. If the user declines, or no
// backup is running, the result is false without a further message.
bool TWarehouseAccessKeys::IdentifyDataset(TDataIdentification& aIdentity, bool aBackingUp,
                                           const Tmv1WayEncrypt& aOneWay,
                                           const TSaveIdentity& aSave)
{
    // Cleared first so that a failure cannot leave the owner of an earlier dataset in place.
    fStoredOwnerID.clear();
    fStoredBookID.clear();
    try {
        fBookDescription = aIdentity.DataName1();
        if (!IsBlank(aIdentity.OwnerID())) {
            fStoredOwnerID = aIdentity.OwnerID();
            fStoredBookID = aIdentity.BookID();
        } else if (KeyFileExists(fCalcOwnerID)) {
            if (aBackingUp &&
                TQvMessageService::AskYesNo(
                    QString(),
                    QStringLiteral(
                        "Quorvel is ready to mark this data as belonging to you.\r\nOnce this is "
                        "done no one else can access this data from\r\nQuorvel Warehouse except "
                        "you and the people you \r\ngrant permissions to. If you are not the owner "
                        "of this data\r\nplease click No.\r\n\r\nMark this data as belonging to "
                        "you?"),
                    QString(), TQvMsgType::mtInformation, false)) {
                aIdentity.SetOwnerID(fCalcOwnerID);
                Tell(QStringLiteral(
                    "This data has been marked as belonging to you.\r\nNow only you will be able "
                    "to backup and restore this\r\ndata through the Quorvel Warehouse. Other "
                    "people will\r\nonly be able to access this data if you have issued them\r\n"
                    "with an access key."));
                QString user;
                GetNetworkUserName(user);
                fLog(QStringLiteral("Data marked by user: ") + user.left(256));
                // The current time is part of the seed, so datasets with the same names get
                // different seeds when they are marked at different seconds.
                const QString seed = StripNonAlphaNumeric(
                    aIdentity.DataName1() + aIdentity.DataName2() + aIdentity.ACNNumber() +
                    QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
                QString bookId;
                // If no book id can be made, the marking goes on with the owner id alone.
                if (!IsBlank(seed) && aOneWay.Encrypt1way(bookId, seed, 8)) {
                    aIdentity.SetBookID(bookId);
                    fLog(QStringLiteral("BookID written to ID file"));
                }
                // When saving fails, the identity in memory is emptied again; otherwise the next
                // call would find an owner id there and treat the dataset as marked.
                if (!aSave(aIdentity)) {
                    fLog(QStringLiteral("Could not write DataID Warehouse info"));
                    aIdentity.SetOwnerID(QString());
                    aIdentity.SetBookID(QString());
                    return false;
                }
                fStoredOwnerID = aIdentity.OwnerID();
                fStoredBookID = aIdentity.BookID();
            }
        } else {
            const QString text =
                QStringLiteral("No valid access key found for this machine.\r\nNo master access "
                               "key matches the Owner ID.");
            Tell(text);
            fLog(text);
        }
    } catch (const std::exception& e) {
        fStoredOwnerID.clear();
        Tell(QStringLiteral("Failed creating Owner ID. Files may be read-only."));
        fLog(QStringLiteral("Failed writing OwnerID/BookID to Id file: ") +
             QString::fromUtf8(e.what()));
    }
    // Rests on the owner id alone; the book id may be blank even when this is true.
    return !IsBlank(fStoredOwnerID);
}

// Replaces the login fields as a set, so values from two keys do not mix. Filters are not touched
// here, because they add up over several keys.
void TWarehouseAccessKeys::TakeKey(const TTokenRec& aKey)
{
    fUserId = aKey.LoginID;
    fPassword = aKey.LoginPass;
    fOwnerKey = aKey.OwnerID;
    // The order matters: FOldOwnerID(1) reads the first entry.
    fOldOwnerIDs = {aKey.OldOwnerID1, aKey.OldOwnerID2, aKey.OldOwnerID3,
                    aKey.OldOwnerID4, aKey.OldOwnerID5, aKey.OldOwnerID6};
    fUserType = aKey.UserType;
    fTokBookSuffix = aKey.BookSuffix;
    // Anything but "true", in any letter case, denies backup, a blank value included.
    fAllowBackup = aKey.AllowBackup.toUpper() == QLatin1String("TRUE");
}

// Picks the login among the keys whose file name fits the mask. The first matching master is taken
// at once. Without one, each matching guest adds its filter and the guest with the highest stamp
// supplies the login. Filters are appended to those already held, so a caller that wants a fresh
// list must clear it first.
bool TWarehouseAccessKeys::SelectKeyByMask(const QString& aMask)
{
    if (fStatus)
        fStatus(QStringLiteral("Reading access key..."));
    // Points into fTokenArray, which must not change before TakeKey has read the key.
    const TTokenRec* candidate = nullptr;
    for (const TTokenRec& key : fTokenArray) {
        const bool matches =
            MatchesMask(key.LongFilename, aMask + QLatin1Char('*')) ||
            MatchesMask(key.LongFilename, QLatin1Char('*') + aMask + QLatin1Char('*'));
        if (!matches)
            continue;
        if (key.TokenType == Master) {
            fFilterList.append(key.Filter);
            fFilterFromMaster.append(true);
            TakeKey(key);
            return true;
        }
        if (key.TokenType != Guest)
            continue;
        fFilterList.append(key.Filter);
        fFilterFromMaster.append(false);
        // Takes 14 characters and leaves out the last five of the name: a name ending in
        // 12345678901234X.TOK gives 12345678901234. On equal stamps the key met first stays, since
        // only a greater one replaces it.
        const auto stamp = [](const TTokenRec& k) { return k.LongFilename.right(19).left(14); };
        if (!candidate || QString::compare(stamp(key), stamp(*candidate), Qt::CaseInsensitive) > 0)
            candidate = &key;
    }
    if (!candidate)
        return false;
    TakeKey(*candidate);
    return true;
}

// An old owner id counts as much as the current one, so data marked under an earlier id is still
// recognised. Empty ids are skipped, so a blank aOwnerID matches no key.
bool TWarehouseAccessKeys::NamesOwner(const TTokenRec& aKey, const QString& aOwnerID)
{
    for (const QString& id : {aKey.OwnerID, aKey.OldOwnerID1, aKey.OldOwnerID2, aKey.OldOwnerID3,
                              aKey.OldOwnerID4, aKey.OldOwnerID5, aKey.OldOwnerID6})
        if (!id.isEmpty() && QString::compare(id, aOwnerID, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Returns the first match in sorted order, so a master key is found ahead of a guest key naming
// the same owner; -1 means none.
int TWarehouseAccessKeys::FindOwnerKey(const QString& aOwnerID) const
{
    for (int i = 0; i < fTokenArray.size(); ++i)
        if (NamesOwner(fTokenArray.at(i), aOwnerID))
            return i;
    return -1;
}

// Gives positions in fTokenArray, valid until the keys are read again.
QList<int> TWarehouseAccessKeys::ListOwnerKeys(const QString& aOwnerID) const
{
    QList<int> found;
    for (int i = 0; i < fTokenArray.size(); ++i)
        if (NamesOwner(fTokenArray.at(i), aOwnerID))
            found.append(i);
    return found;
}

// Looks at file names on disk, not at the loaded array, so a key that was refused for its version
// still counts here.
bool TWarehouseAccessKeys::KeyFileExists(const QString& aOwnerID) const
{
    // Without an owner id the installation holds no key of its own.
    if (IsBlank(aOwnerID))
        return false;
    return !QDir(fTokenDir).entryList({aOwnerID + QStringLiteral("*.TOK")}, QDir::Files).isEmpty();
}

// Needs the keys read and the dataset identified. There are three situations: the installation has
// no key file of its own, the dataset carries the installation's own id, or it carries an id that
// one of the loaded keys names. Returns false if no key could be selected.
bool TWarehouseAccessKeys::ChooseCredentials()
{
    fIsOwner = false;
    fMatchedOwnerID.clear();
    if (!KeyFileExists(fCalcOwnerID)) {
        fFilterList.clear();
        fFilterFromMaster.clear();
        bool any = false;
        // The call stands to the left of || so that it runs for each key; the other way round,
        // selection would stop after the first success and the later keys' filters would be
        // missing. The login fields are those of the last key selected.
        for (const int i : ListOwnerKeys(fStoredOwnerID))
            any = SelectKeyByMask(fTokenArray.at(i).LongFilename) || any;
        return any;
    }
    if (QString::compare(fStoredOwnerID, fCalcOwnerID, Qt::CaseInsensitive) == 0) {
        fIsOwner = true;
        return SelectKeyByMask(fStoredOwnerID + QStringLiteral("*.TOK"));
    }
    // The dataset carries an id other than the installation's own, for instance one it had earlier
    // that a key still lists as an old id.
    const int first = FindOwnerKey(fStoredOwnerID);
    if (first < 0)
        return false;
    fMatchedOwnerID = fStoredOwnerID;
    // A master key naming that id makes the user the owner, and the login then comes from the keys
    // under the present id. A guest key is selected by its own file name and leaves fIsOwner
    // false.
    if (fTokenArray.at(first).TokenType == Master) {
        fIsOwner = true;
        return SelectKeyByMask(fCalcOwnerID + QStringLiteral("*.TOK"));
    }
    return SelectKeyByMask(fTokenArray.at(first).LongFilename);
}

// Counts from 1, like the key's field names; an index out of range gives an empty string.
QString TWarehouseAccessKeys::FOldOwnerID(int aIndex) const
{
    return aIndex >= 1 && aIndex <= fOldOwnerIDs.size() ? fOldOwnerIDs.at(aIndex - 1) : QString();
}

// Returns the configured suffix without surrounding spaces, so " 02 " gives "02". A blank value, a
// missing options service or an exception gives "01", so callers get a usable suffix in each case.
QString WarehouseBookSuffix()
{
    QString fallback = QStringLiteral("01");
    try {
        // The container is asked first, so the service locator is not used before it is built.
        if (!GlobalContainer().IsBuilt() || !ServiceLocator().HasService<IQvOptions>())
            return fallback;
        QString value;
        ServiceLocator().GetService<IQvOptions>()->LoadSingleString(
            QStringLiteral("Warehouse"), TOptionType::otData, QStringLiteral("BookSuffix"), value,
            fallback);
        return value.trimmed().isEmpty() ? fallback : value.trimmed();
    } catch (const std::exception&) {
        return fallback;
    }
}

// aOwnerId may be empty, which is treated as a blank owner id. aOneWay is dereferenced in
// LoginForDataset and must not be null there.
TWarehouseKeyLogins::TWarehouseKeyLogins(const TAccessKeyFiles& aFiles,
                                         std::shared_ptr<Tmv1WayEncrypt> aOneWay,
                                         std::function<QString()> aOwnerId)
    : fFiles(aFiles)
    , fOneWay(std::move(aOneWay))
    , fOwnerId(std::move(aOwnerId))
{}

// An empty result comes with aProblem filled in when there is no usable key or no owner id, but
// aProblem is left untouched when no key fits the owner. Callers should therefore test the result
// and not the text.
std::optional<TWarehouseLogin> TWarehouseKeyLogins::LoginForDataset(const QString& aDataFolder,
                                                                    QString& aProblem)
{
    const QString ownerId = fOwnerId ? fOwnerId() : QString();
    TWarehouseAccessKeys keys(fFiles, TMvWinPath::GetTokensDir(), ownerId, LogWarehouse);
    keys.ReadAccessKeys();
    // Without a readable key there is nothing to identify the data for, and nobody to ask.
    if (keys.FTokenArray().isEmpty()) {
        aProblem = QStringLiteral("No access key");
        return std::nullopt;
    }
    // The open dataset's identity is the one a backup marks; another folder's is only read.
    TDataIdentification folderIdentity;
    // An open dataset takes precedence; aDataFolder is read only when none is open.
    TDataIdentification* identity = QvDataID();
    const bool openDataset = identity != nullptr;
    if (!openDataset) {
        folderIdentity.LoadFromEmbeddedDB(AllDataIDCategories, aDataFolder);
        identity = &folderIdentity;
    }
    // For a folder that is merely read this returns false and writes nothing. For the open dataset
    // only the Warehouse category is saved.
    const auto save = [openDataset](TDataIdentification& aIdentity) {
        return openDataset && aIdentity.SaveToCurrentQuorvelDB({didcWarehouse}) == didrOk;
    };
    if (!keys.IdentifyDataset(*identity, openDataset, *fOneWay, save)) {
        aProblem = QStringLiteral("No Owner ID");
        return std::nullopt;
    }
    if (!keys.ChooseCredentials())
        return std::nullopt;
    // LoginOf knows only the key, so what comes from the dataset is added here.
    TWarehouseLogin login = LoginOf(keys);
    login.BookId = keys.FStoredBookID();
    login.BookDescription = keys.FBookDescription();
    login.IsOwner = keys.FIsOwner();
    return login;
}

// Lists each owner once, whatever number of keys name it. Master keys together give the single
// entry MY DATA, and it comes first because the array is sorted that way.
QList<TWarehouseKeyOwner> TWarehouseKeyLogins::KeyOwners()
{
    const QString ownerId = fOwnerId ? fOwnerId() : QString();
    TWarehouseAccessKeys keys(fFiles, TMvWinPath::GetTokensDir(), ownerId, LogWarehouse);
    keys.ReadAccessKeys();
    QList<TWarehouseKeyOwner> owners;
    // Holds the list by reference, so it also sees the entries added during the loop below.
    const auto known = [&owners](const QString& aKeyName) {
        return std::any_of(owners.begin(), owners.end(), [&](const TWarehouseKeyOwner& o) {
            return o.KeyName.compare(aKeyName, Qt::CaseInsensitive) == 0;
        });
    };
    // A guest is known by the first eight characters of its file name: ABCD1234-x.TOK gives
    // ABCD1234, a name LoginForKey accepts. Where several keys share them, the first in sorted
    // order supplies the description.
    for (const TTokenRec& key : keys.FTokenArray()) {
        // Without an owner id of the installation the user's own books have no key.
        if (key.TokenType == Master && !IsBlank(ownerId) && !known(ownerId))
            owners.append({QStringLiteral("MY DATA"), ownerId, true});
        else if (key.TokenType == Guest && !known(key.LongFilename.left(8)))
            owners.append({key.BookDesc, key.LongFilename.left(8), false});
    }
    return owners;
}

std::optional<TWarehouseLogin> TWarehouseKeyLogins::LoginForKey(const QString& aKeyName)
{
    const QString ownerId = fOwnerId ? fOwnerId() : QString();
    TWarehouseAccessKeys keys(fFiles, TMvWinPath::GetTokensDir(), ownerId, LogWarehouse);
    keys.ReadAccessKeys();
    // A blank name is refused because the mask would become *.TOK and fit keys of other owners
    // too.
    if (IsBlank(aKeyName) || !keys.SelectKeyByMask(aKeyName + QStringLiteral("*.TOK")))
        return std::nullopt;
    TWarehouseLogin login = LoginOf(keys);
    // Selection ends at a master key, so if one was taken its filter is the last in the list. No
    // dataset is involved here, so the book id and description are not set.
    login.IsOwner = !login.Filters.isEmpty() && login.Filters.last().Master;
    return login;
}
