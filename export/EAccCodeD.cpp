/*
 * Keeps the alternative account codes used for export: it looks them up by account and sub-account
 * and saves the ones edited on a page. The first lookup reads the whole map table into a sorted
 * cache, and later lookups search that cache. Codes for GST kinds are stored under the GST control
 * account, with the kind as the sub-account. Saving replaces the given rows in one transaction and
 * then drops the cache, so the next lookup reads the table again.
 */
#include "export/EAccCodeD.h"

#include "datasets/PTypesX.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbTransaction.h"

#include <QSqlQuery>

#include <algorithm>

using TCode = EAccCodeD::TAccountCode;
using TCodeComparer = EAccCodeD::TAccountCodeComparer;

namespace {

// The account id before the first ";" (0 when it is no number) and the code between it and the
// next ":".
TCode ParseCodeLine(const QString& line)
{
    // "42;4-1000:Sales" gives id 42 and code "4-1000". Without a ":" the code runs to the end of
    // the line, because left(-1) returns the whole string. Without a ";" the whole line is tried
    // as the id and the code is empty.
    const int semicolon = line.indexOf(u';');
    TCode code;
    code.AccountId = line.left(semicolon).trimmed().toInt();
    const QString rest = semicolon < 0 ? QString() : line.mid(semicolon + 1);
    code.AltCode = rest.left(rest.indexOf(u':'));
    return code;
}

} // namespace

TEAccCodeD::TEAccCodeD(TDbDatabase& db)
    : FDb(db)
{}

// A missing table gives an empty cache, which still counts as loaded, so lookups do not query
// again. The returned reference holds until the cache is refilled or reset.
const std::vector<TCode>& TEAccCodeD::PopulateCodes()
{
    std::vector<TCode> codes;
    if (FDb.TableExists(AccMapTableName)) {
        const QString account = FDb.QuoteName(QStringLiteral("AccountId"));
        const QString sub = FDb.QuoteName(QStringLiteral("SubAccountId"));
        // The order is needed for more than display: AltCodeForId does a binary search and relies
        // on rows sorted by account, then sub-account.
        QSqlQuery q = FDb.Execute(QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %1, %2")
                                      .arg(account, sub, FDb.QuoteName(QStringLiteral("AltCode")),
                                           FDb.QuoteName(FDb.ResolveTableName(AccMapTableName))));
        while (q.next())
            codes.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
    }
    return FCodes.emplace(std::move(codes));
}

QString TEAccCodeD::AltCodeForId(int32_t accountId, int32_t subAccountId)
{
    const std::vector<TCode>& codes = FCodes ? *FCodes : PopulateCodes();
    const TCode key{accountId, subAccountId, QString()};
    const auto it = std::lower_bound(codes.begin(), codes.end(), key, TCodeComparer());
    // lower_bound stops at the first entry not below the key, which may be a later one. With (1,0)
    // and (3,0) cached, (2,0) stops at (3,0), and the comparison then shows there is no match.
    // Callers get an empty string both for a missing row and for a blank code.
    if (it == codes.end() || TCodeComparer()(key, *it))
        return QString();
    return it->AltCode;
}

QString TEAccCodeD::AltCodeForGSTId(TOstrelGSTAccountType kind)
{
    const std::optional<int32_t> gst = GSTAccountId();
    return gst ? AltCodeForId(*gst, kind) : QString();
}

std::optional<int32_t> TEAccCodeD::GSTAccountId()
{
    // Two levels of optional: the outer one empty means not asked yet, the inner one empty means
    // there is no such account. That way "none" is remembered too and not queried each time.
    if (!FGSTAccountId) {
        QSqlQuery q =
            FDb.Execute(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ?")
                            .arg(FDb.QuoteName(QStringLiteral("Account ID")),
                                 FDb.QuoteName(FDb.ResolveTableName(QStringLiteral("Accounts"))),
                                 FDb.QuoteName(QStringLiteral("Account Type"))),
                        {int(atGSTControl)});
        // MAX over no rows still returns one row, holding NULL, so next() alone does not show that
        // an account was found.
        FGSTAccountId = (q.next() && !q.value(0).isNull())
                            ? std::optional<int32_t>(q.value(0).toInt())
                            : std::nullopt;
    }
    return *FGSTAccountId;
}

// The list holds the account lines first, then the GST lines for the flags that are set:
// adjustment, paid, collected.
void TEAccCodeD::SaveCodes(const QStringList& codeList, bool showAdjustment, bool showPaidCollected)
{
    if (!FDb.TableExists(AccMapTableName))
        return;
    const int gstLines = (showAdjustment ? 1 : 0) + (showPaidCollected ? 2 : 0);
    const int accountLines = std::max(0, int(codeList.size()) - gstLines);
    std::vector<TCode> rows;
    rows.reserve(size_t(accountLines) + 3);
    for (int i = 0; i < accountLines; ++i)
        rows.push_back(ParseCodeLine(codeList[i]));
    // The size test keeps the indexing below inside the list. Without a GST control account the
    // GST lines are left out, and the account lines are still saved.
    if (const std::optional<int32_t> gst = GSTAccountId(); gst && codeList.size() >= gstLines) {
        int line = accountLines;
        // Takes only the code from the line: the ids come from the GST account and the kind. Each
        // call moves one line on, so the calls must keep the order of the list.
        auto gstRow = [&](TOstrelGSTAccountType kind) {
            rows.push_back({*gst, int(kind), ParseCodeLine(codeList[line++]).AltCode});
        };
        if (showAdjustment)
            gstRow(OGATAdjustment);
        if (showPaidCollected) {
            gstRow(OGATPaid);
            gstRow(OGATCollected);
        }
    }

    const QString table = FDb.QuoteName(FDb.ResolveTableName(AccMapTableName));
    const QString account = FDb.QuoteName(QStringLiteral("AccountId"));
    const QString sub = FDb.QuoteName(QStringLiteral("SubAccountId"));
    const QString remove =
        QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?").arg(table, account, sub);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                               .arg(table, account, sub, FDb.QuoteName(QStringLiteral("AltCode")));
    // Only the rows the page shows are replaced: the codes of accounts exported another time
    // stay for that time.
    TDbTransaction transaction(FDb);
    // Deleting a pair that is not stored matches nothing, so new and changed codes go the same
    // way.
    for (const TCode& row : rows)
        FDb.Execute(remove, {row.AccountId, row.SubAccountId});
    for (const TCode& row : rows)
        FDb.Execute(insert, {row.AccountId, row.SubAccountId, row.AltCode});
    transaction.Commit();
    // Dropped only after the commit, so the next lookup reads the saved codes. An exception before
    // this point leaves the cache as it was.
    FCodes.reset();
}
