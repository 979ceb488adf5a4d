/*
 * Answers single questions about accounts from the Accounts, Accsub and Accper tables. Nearly
 * every question goes through Ask, which sets the text, binds the values, opens the one shared
 * query, lets a lambda read the rows and then resets the query. Since that query is shared, a
 * lambda must not call Ask again; the closed-period check that runs while rows are being read has
 * its own query. Results are set to their defaults before the query runs, so they stand when no
 * row is found.
 */
#include "accounting/Fin.DataSource.AccountInfo.h"

#include "core/base/MvExcept.h"
#include "database/access/ADatabaseProviderI.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbQuery.h"

namespace {

QDateTime DateParam(TDateTime aDate)
{
    return aDate.ToDateTime();
}

// A null column gives a default TDateTime, the same value the callers start from.
TDateTime DateField(TDbQuery& aQuery, int aIndex)
{
    const TDbField field = aQuery.Fields(aIndex);
    return field.IsNull() ? TDateTime() : TDateTime::FromDateTime(field.AsDateTime());
}

} // namespace

// The query is built from the member because the argument has been moved from by then; this needs
// fDatabaseProvider to stay declared before fQuery.
TAccountInfoDS::TAccountInfoDS(std::shared_ptr<IDatabaseProvider> aDatabaseProvider)
    : fDatabaseProvider(std::move(aDatabaseProvider))
    , fQuery(std::make_unique<TDbQuery>(fDatabaseProvider->Database()))
{}

// The provider stays null here; after construction only the query is used.
TAccountInfoDS::TAccountInfoDS(TDbDatabase* aDatabase)
    : fQuery(std::make_unique<TDbQuery>(aDatabase))
{}

// Defined here, where TDbQuery is a complete type; the header only declares it, which is not
// enough for unique_ptr to delete it.
TAccountInfoDS::~TAccountInfoDS() = default;

void TAccountInfoDS::Ask(const QString& aSql, const QVariantMap& aValues,
                         const std::function<void(TDbQuery&)>& aRead)
{
    // Set up before the text is assigned, so its destructor also resets the query when binding,
    // opening or reading throws.
    struct TReset
    {
        TDbQuery& Query;
        ~TReset()
        {
            Query.Close();
            Query.SetSQL(QString());
        }
    } reset{*fQuery};
    fQuery->SetSQL(aSql);
    for (auto it = aValues.begin(); it != aValues.end(); ++it)
        fQuery->ParamByName(it.key()).Value = it.value();
    fQuery->Open();
    aRead(*fQuery);
}

// Tells only whether a first row exists; no column is read, so the selected column doesn't matter.
bool TAccountInfoDS::HasRow(const QString& aSql, const QVariantMap& aValues)
{
    bool found = false;
    Ask(aSql, aValues, [&found](TDbQuery& q) { found = !q.Eof(); });
    return found;
}

QString TAccountInfoDS::AccountNameForID(int32_t aAccountID)
{
    QString name;
    Ask(QStringLiteral(
            "SELECT \"Account Name\" FROM \"Accounts\" WHERE \"Account ID\" = :aAccountID"),
        {{QStringLiteral("aAccountID"), aAccountID}}, [&name](TDbQuery& q) {
            if (!q.Eof())
                name = q.Fields(0).AsString();
        });
    return name;
}

QString TAccountInfoDS::AccountNameForID(int32_t aAccountID, int32_t aSubAcctID)
{
    // Sub-account IDs start at 1 for this purpose; 0 or less means the account itself.
    if (aSubAcctID < 1)
        return AccountNameForID(aAccountID);
    QString account;
    QString sub;
    AccountNamesForIDs(aAccountID, aSubAcctID, account, sub);
    // An account "Loans" with sub-account "Tractor" gives "Loans - Tractor"; if the sub-account
    // has no name, the account name stands alone.
    return sub.isEmpty() ? account : account + QStringLiteral(" - ") + sub;
}

void TAccountInfoDS::AccountNamesForIDs(int32_t aAccountID, int32_t aSubAcctID,
                                        QString& AAccountName, QString& ASubAccountName)
{
    // Cleared first so that the caller's old text doesn't survive when no row is found.
    AAccountName.clear();
    ASubAccountName.clear();
    if (aSubAcctID < 1) {
        AAccountName = AccountNameForID(aAccountID);
        return;
    }
    // The join requires the sub-account to belong to the given account. If it belongs to another
    // one, no row comes back and both names stay empty, even though the account exists.
    Ask(QStringLiteral("SELECT a.\"Account Name\", s.\"Name\" FROM \"Accounts\" a "
                       "JOIN \"Accsub\" s ON s.\"Account ID\" = a.\"Account ID\" "
                       "WHERE a.\"Account ID\" = :aAccountID AND s.\"SubAccount ID\" = "
                       ":aSubAccountID"),
        {{QStringLiteral("aAccountID"), aAccountID}, {QStringLiteral("aSubAccountID"), aSubAcctID}},
        [&](TDbQuery& q) {
            if (q.Eof())
                return;
            AAccountName = q.Fields(0).AsString();
            ASubAccountName = q.Fields(1).AsString();
        });
}

TAccountType TAccountInfoDS::AccountTypeForID(int32_t aAccountID)
{
    int type = 0;
    Ask(QStringLiteral(
            "SELECT \"Account Type\" FROM \"Accounts\" WHERE \"Account ID\" = :aAccountID"),
        {{QStringLiteral("aAccountID"), aAccountID}}, [&type](TDbQuery& q) {
            if (!q.Eof())
                type = q.Fields(0).AsInteger();
        });
    // Checked before the cast so that no value outside the enum's range gets out. An account with
    // no row leaves type at 0, which passes the check and raises no error.
    if (type < 0 || type > int(atLoan))
        throw EQvException(QStringLiteral("Invalid account type - Account ID %1").arg(aAccountID));
    return TAccountType(type);
}

bool TAccountInfoDS::AccountIsNewNeverOpened(int32_t aAccountID, int32_t aSubAcctID)
{
    // One period row of any date is enough to count as opened, hence the LIMIT 1. The sub-account
    // ID is matched exactly, so periods of other sub-accounts don't count.
    return !HasRow(QStringLiteral("SELECT \"Period\" FROM \"Accper\" WHERE \"Account ID\" = "
                                  ":aAccountID AND \"SubAccount ID\" = :aSubAccountID LIMIT 1"),
                   {{QStringLiteral("aAccountID"), aAccountID},
                    {QStringLiteral("aSubAccountID"), aSubAcctID}});
}

bool TAccountInfoDS::AccountOpenedInLaterPeriod(int32_t aAccountID, int32_t aSubAcctID,
                                                TDateTime aPeriod)
{
    // Looks for a period on or before the given one and negates the answer. An account whose first
    // period is July gives true for May and false for July. One with no periods at all also gives
    // true; AccountIsNewNeverOpened tells the two cases apart.
    return !HasRow(QStringLiteral("SELECT \"Period\" FROM \"Accper\" WHERE \"Account ID\" = "
                                  ":aAccountID AND \"SubAccount ID\" = :aSubAccountID AND "
                                  "\"Period\" <= :aPeriod LIMIT 1"),
                   {{QStringLiteral("aAccountID"), aAccountID},
                    {QStringLiteral("aSubAccountID"), aSubAcctID},
                    {QStringLiteral("aPeriod"), DateParam(aPeriod)}});
}

bool TAccountInfoDS::AccountIsClosed(int32_t aAccountID, int32_t aSubAcctID)
{
    // A single closed period marks the account as closed, whatever its date and whatever other
    // periods are open.
    return HasRow(QStringLiteral("SELECT \"Period\" FROM \"Accper\" WHERE \"Account ID\" = "
                                 ":aAccountID AND \"SubAccount ID\" = :aSubAccountID AND "
                                 "\"Closed\" = :closed"),
                  {{QStringLiteral("aAccountID"), aAccountID},
                   {QStringLiteral("aSubAccountID"), aSubAcctID},
                   {QStringLiteral("closed"), true}});
}

bool TAccountInfoDS::GSTAccountHasClosedPeriod(int32_t aAccountID)
{
    // A query of its own: the caller's rows are still being read.
    TDbQuery q(fQuery->Database());
    // Both conditions must hold: an account of another type gives false even if it has closed
    // periods. The date plays no part, so a period closed later counts as well.
    q.SetSQL(QStringLiteral("SELECT p.\"Account ID\" FROM \"Accounts\" a JOIN \"Accper\" p ON "
                            "p.\"Account ID\" = a.\"Account ID\" WHERE a.\"Account Type\" = "
                            ":aAcctType AND a.\"Account ID\" = :aAccountID AND p.\"Closed\" = "
                            ":closed"));
    q.ParamByName(QStringLiteral("aAcctType")).Value = int(atGSTControl);
    q.ParamByName(QStringLiteral("aAccountID")).Value = aAccountID;
    q.ParamByName(QStringLiteral("closed")).Value = true;
    q.Open();
    return !q.Eof();
}

bool TAccountInfoDS::GSTControlAccountIsOpen(int16_t& aGSTAcctID)
{
    aGSTAcctID = 0;
    bool open = false;
    Ask(QStringLiteral("SELECT \"Account ID\" FROM \"Accounts\" WHERE \"Account Type\" = "
                       ":aAcctType ORDER BY \"Account ID\""),
        {{QStringLiteral("aAcctType"), int(atGSTControl)}}, [&](TDbQuery& q) {
            // Accounts come in ascending ID order and the first without a closed period wins: if 5
            // has one and 9 has none, the result is true with 9. If none qualifies, the ID of the
            // last one tried remains, or 0 when there is no GST control account, so the ID means
            // an open account only when the result is true.
            for (; !q.Eof(); q.Next()) {
                aGSTAcctID = int16_t(q.Fields(0).AsInteger());
                open = !GSTAccountHasClosedPeriod(aGSTAcctID);
                if (open)
                    return;
            }
        });
    return open;
}

bool TAccountInfoDS::TryGetGSTControlAccountAtDate(TDateTime aAtDate, int32_t& aAccountID)
{
    aAccountID = 0;
    struct TRow
    {
        int32_t ID;
        bool Closed;
    };
    // The rows are copied out first, so the shared query is already closed when the accounts are
    // examined below.
    QList<TRow> rows;
    try {
        Ask(QStringLiteral("SELECT a.\"Account ID\", p.\"Closed\" FROM \"Accounts\" a JOIN "
                           "\"Accper\" p ON p.\"Account ID\" = a.\"Account ID\" WHERE "
                           "a.\"Account Type\" = :aAcctType AND p.\"Period\" <= :aPeriod "
                           "ORDER BY p.\"Period\", a.\"Account ID\""),
            {{QStringLiteral("aAcctType"), int(atGSTControl)},
             {QStringLiteral("aPeriod"), DateParam(aAtDate)}},
            [&rows](TDbQuery& q) {
                for (; !q.Eof(); q.Next())
                    rows.append({q.Fields(0).AsInteger(), q.Fields(1).AsBoolean()});
            });
        // Walks backwards through the ascending order, so the latest period up to the date comes
        // first and, within one period, the highest account ID. With open rows for account 5 in
        // May and account 9 in June, a date in July tries 9 first. The row's own flag is tested
        // before the extra query, which then rejects an account closed in any period, even one
        // after the date.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            if (!it->Closed && !GSTAccountHasClosedPeriod(it->ID)) {
                aAccountID = it->ID;
                return true;
            }
    } catch (...) {
        aAccountID = 0;
        throw;
    }
    return false;
}

TGSTType TAccountInfoDS::GSTTypeForAccount(int16_t aAccountID)
{
    // An account that doesn't exist is reported as untracked.
    int type = gtUntracked;
    Ask(QStringLiteral("SELECT \"GST Type\" FROM \"Accounts\" WHERE \"Account ID\" = :aAccountID"),
        {{QStringLiteral("aAccountID"), int(aAccountID)}}, [&type](TDbQuery& q) {
            if (!q.Eof())
                type = q.Fields(0).AsInteger();
        });
    return TGSTType(type);
}

TDateTime TAccountInfoDS::SystemStart(bool& SystemStarted)
{
    TDateTime start;
    SystemStarted = false;
    // Ascending order with LIMIT 1 picks the pseudo-account's earliest period.
    Ask(QStringLiteral("SELECT \"Period\" FROM \"Accper\" WHERE \"Account ID\" = :aAccountID "
                       "ORDER BY \"Period\" LIMIT 1"),
        {{QStringLiteral("aAccountID"), SystemAccountID}}, [&](TDbQuery& q) {
            if (q.Eof())
                return;
            start = DateField(q, 0);
            // Set only when a row was found, so the caller can tell a real start from the default
            // date returned otherwise.
            SystemStarted = true;
        });
    return start;
}

// The system start is the pseudo-account's earliest period, whatever other periods it holds.
TDateTime TAccountInfoDS::GSTStart()
{
    TDateTime start;
    // Takes the earliest period of the GST control accounts that is not before the system start;
    // with a start in July, a period in May is passed over and one in August is returned. If the
    // pseudo-account has no period, the inner MIN is null, the comparison matches nothing and no
    // start is found.
    Ask(QStringLiteral("SELECT MIN(p.\"Period\") AS \"FirstPeriod\" FROM \"Accper\" p "
                       "JOIN \"Accounts\" a ON p.\"Account ID\" = a.\"Account ID\" "
                       "WHERE a.\"Account Type\" = :aAcctType AND p.\"Period\" >= "
                       "(SELECT MIN(s.\"Period\") FROM \"Accper\" s WHERE s.\"Account ID\" = "
                       ":aAccountID)"),
        {{QStringLiteral("aAcctType"), int(atGSTControl)},
         {QStringLiteral("aAccountID"), SystemAccountID}},
        [&start](TDbQuery& q) {
            // MIN without grouping returns one row even when nothing matched, its value then being
            // null; DateField turns that into the default date.
            if (!q.Eof())
                start = DateField(q, 0);
        });
    return start;
}
