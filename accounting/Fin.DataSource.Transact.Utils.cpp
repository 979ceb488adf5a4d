/*
 * Answers each question with one parameterised SELECT on Transact, joined to Accounts, Accsub or
 * Accper where the answer lies there. The public methods choose the SQL and the named parameters,
 * FirstRow runs the query and copies the first row into a map keyed by column name, and the caller
 * converts the values it needs. As the row is a copy, the query is closed before any conversion
 * starts. The methods share the database taken in the constructor and keep no result between
 * calls, so they can be called in any order.
 */
#include "accounting/Fin.DataSource.Transact.Utils.h"

#include "accounting/PAcctGroupP.h"
#include "accounting/PTransD.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbQuery.h"

namespace {

// TransactionFrom reads these columns by name. A column dropped here would reach it as an invalid
// QVariant and turn into 0 or empty text without an error. The trailing space lets a WHERE clause
// be appended directly.
const QString TransColumns =
    QStringLiteral("SELECT \"ID\", \"Account ID\", \"SubAccount ID\", \"Period\", \"Trans Num\", "
                   "\"Date\", \"Type\", \"Reference\", \"Description\", \"Amount\", \"GST Status\" "
                   "FROM \"Transact\" ");
// The placeholder names have to match the keys LegacyKey puts in its map.
const QString ByLegacyKey =
    QStringLiteral("WHERE \"Account ID\" = :aAccountID AND \"SubAccount ID\" = :aSubAccountID "
                   "AND \"Period\" = :aPeriod AND \"Trans Num\" = :aTransNum");

QVariantMap LegacyKey(int16_t aAccountID, int16_t aSubAccountID, TDateTime aPeriod,
                      int16_t aTransNum)
{
    return {{QStringLiteral("aAccountID"), aAccountID},
            {QStringLiteral("aSubAccountID"), aSubAccountID},
            {QStringLiteral("aPeriod"), aPeriod.ToDateTime()},
            {QStringLiteral("aTransNum"), aTransNum}};
}

// The ID is widened to a signed 64-bit value so that the upper half of the uint32_t range stays
// positive: 3000000000 is bound as 3000000000, where a signed 32-bit value would turn negative.
QVariantMap ById(uint32_t aTransID)
{
    return {{QStringLiteral("aTransId"), QVariant::fromValue<qint64>(aTransID)}};
}

// A NULL date becomes the default TDateTime, which the period lookup below also uses for "none".
TDateTime DateOf(const QVariant& aValue)
{
    return aValue.isNull() ? TDateTime() : TDateTime::FromDateTime(aValue.toDateTime());
}

} // namespace

TFinancialTransactUtils::TFinancialTransactUtils(const TTransactUtilsDbFactory& aDbFactory)
    : FDatabase(aDbFactory())
{}

// Defined here because unique_ptr needs the complete TDbDatabase to delete it, and the header has
// just a forward declaration.
TFinancialTransactUtils::~TFinancialTransactUtils() = default;

// The optional tells "no row" apart from a row whose values are NULL, a difference the MAX query
// depends on.
std::optional<QVariantMap> TFinancialTransactUtils::FirstRow(const QString& aSql,
                                                             const QVariantMap& aParams)
{
    TDbQuery query(FDatabase.get());
    query.SetSQL(aSql);
    for (auto it = aParams.begin(); it != aParams.end(); ++it)
        query.SetParam(it.key(), it.value());
    query.Open();
    std::optional<QVariantMap> row;
    // Further matching rows are ignored without notice.
    if (!query.Eof()) {
        QVariantMap values;
        // The map holds one value per name, so two result columns of the same name would collapse
        // into the later one; joined queries need distinct names or aliases.
        for (int i = 0; i < query.FieldCount(); ++i)
            values.insert(query.Fields(i).FieldName(), query.Fields(i).Value());
        row = values;
    }
    query.Close();
    return row;
}

// With the inner join, a transaction whose account is not in Accounts gives no row, just like an
// unknown ID.
std::optional<QVariantMap> TFinancialTransactUtils::AccountRow(uint32_t ATransID)
{
    return FirstRow(
        QStringLiteral("SELECT t.\"Account ID\", a.\"Account Type\", a.\"Account Name\" "
                       "FROM \"Transact\" t INNER JOIN \"Accounts\" a "
                       "ON t.\"Account ID\" = a.\"Account ID\" WHERE t.\"ID\" = :aTransId"),
        ById(ATransID));
}

bool TFinancialTransactUtils::TransactionFrom(const std::optional<QVariantMap>& aRow,
                                              ITransPtr& ATransact) const
{
    // Reset before the row is looked at, so a caller that gets false holds null and not the
    // transaction of an earlier call.
    ATransact = nullptr;
    if (!aRow)
        return false;
    const QVariantMap& row = *aRow;
    auto trans = std::make_shared<TTrans>();
    trans->SetId(row.value(QStringLiteral("ID")).toUInt());
    // toInt yields 0 for NULL, and the cast keeps 16 bits, so the stored number has to fit
    // int16_t.
    trans->SetAccountID(int16_t(row.value(QStringLiteral("Account ID")).toInt()));
    trans->SetSubAccountID(int16_t(row.value(QStringLiteral("SubAccount ID")).toInt()));
    trans->SetPeriod(DateOf(row.value(QStringLiteral("Period"))));
    trans->SetTransNum(int16_t(row.value(QStringLiteral("Trans Num")).toInt()));
    trans->SetDate(DateOf(row.value(QStringLiteral("Date"))));
    // Type, like GST Status below, is stored as the enum's number; renumbering either enum would
    // change the meaning of existing rows.
    trans->SetTransType(TTransEntryType(row.value(QStringLiteral("Type")).toInt()));
    trans->SetReference(row.value(QStringLiteral("Reference")).toString());
    trans->SetDescription(row.value(QStringLiteral("Description")).toString());
    trans->SetAmount(row.value(QStringLiteral("Amount")).toDouble());
    trans->SetTaxStatus(TGSTStatus(row.value(QStringLiteral("GST Status")).toInt()));
    ATransact = trans;
    return true;
}

// The inverse of TransactionIdFromLegacyIndex: an ID goes in and the four-part key comes out.
std::shared_ptr<ITransBase> TFinancialTransactUtils::TransactionLegacyIndex(uint32_t ATransID)
{
    const auto row = FirstRow(QStringLiteral("SELECT \"Account ID\", \"SubAccount ID\", "
                                             "\"Period\", \"Trans Num\" FROM \"Transact\" "
                                             "WHERE \"ID\" = :aTransId"),
                              ById(ATransID));
    if (!row)
        return nullptr;
    return std::make_shared<TTransInterfaced>(
        int16_t(row->value(QStringLiteral("Account ID")).toInt()),
        int16_t(row->value(QStringLiteral("SubAccount ID")).toInt()),
        DateOf(row->value(QStringLiteral("Period"))),
        int16_t(row->value(QStringLiteral("Trans Num")).toInt()));
}

bool TFinancialTransactUtils::TryGetTransactionForID(uint32_t ATransID, ITransPtr& ATransact)
{
    return TransactionFrom(
        FirstRow(TransColumns + QStringLiteral("WHERE \"ID\" = :aTransId"), ById(ATransID)),
        ATransact);
}

bool TFinancialTransactUtils::TryGetTransactionForLegacyIndex(int16_t AAccountID,
                                                              int16_t ASubAccountID,
                                                              TDateTime APeriod, int16_t ATransNum,
                                                              ITransPtr& ATransact)
{
    return TransactionFrom(FirstRow(TransColumns + ByLegacyKey,
                                    LegacyKey(AAccountID, ASubAccountID, APeriod, ATransNum)),
                           ATransact);
}

bool TFinancialTransactUtils::TryGetPeriodOfMostRecentTransaction(
    int16_t AAccountID, int16_t ASubAccountID, TDateTime& AMostRecentTransactionPeriod)
{
    AMostRecentTransactionPeriod = TDateTime();
    QString sql = QStringLiteral(
        "SELECT MAX(\"Period\") AS \"MaxPeriod\" FROM \"Transact\" WHERE \"Account ID\" = "
        ":aAccountID");
    QVariantMap params{{QStringLiteral("aAccountID"), AAccountID}};
    // Sub-account 0 stands for the whole account and drops the filter. Account 12 with sub-account
    // 3 binds both numbers; account 12 with 0 binds just the account, and the maximum runs over
    // all its rows.
    if (ASubAccountID != 0) {
        sql += QStringLiteral(" AND \"SubAccount ID\" = :aSubAccountID");
        params.insert(QStringLiteral("aSubAccountID"), ASubAccountID);
    }
    const auto row = FirstRow(sql, params);
    // MAX without GROUP BY gives one row even when nothing matches, with NULL as its value, so the
    // null test is what detects an account without transactions.
    if (!row || row->value(QStringLiteral("MaxPeriod")).isNull())
        return false;
    AMostRecentTransactionPeriod = DateOf(row->value(QStringLiteral("MaxPeriod")));
    return true;
}

// 0 means that no transaction has this key, so callers must test for it before using the result as
// an ID.
uint32_t TFinancialTransactUtils::TransactionIdFromLegacyIndex(int16_t AAccountID,
                                                               int16_t ASubAccountID,
                                                               TDateTime APeriod, int16_t ATransNum)
{
    const auto row = FirstRow(QStringLiteral("SELECT \"ID\" FROM \"Transact\" ") + ByLegacyKey,
                              LegacyKey(AAccountID, ASubAccountID, APeriod, ATransNum));
    return row ? row->value(QStringLiteral("ID")).toUInt() : 0;
}

TAccountType TFinancialTransactUtils::TransactionAccountType(uint32_t ATransID)
{
    const auto row = AccountRow(ATransID);
    return row ? TAccountType(row->value(QStringLiteral("Account Type")).toInt()) : atUndefined;
}

TAccountGroupsDef TFinancialTransactUtils::TransactionAccountGroup(uint32_t ATransID)
{
    TAccountType type = atUndefined;
    return TransactionAccountGroup(ATransID, type);
}

TAccountGroupsDef TFinancialTransactUtils::TransactionAccountGroup(uint32_t ATransID,
                                                                   TAccountType& AAccountType)
{
    // The type has to be fetched first because the group is derived from it; an unknown ID passes
    // on atUndefined.
    AAccountType = TransactionAccountType(ATransID);
    return AccountGroupOfType(AAccountType);
}

QString TFinancialTransactUtils::TransactionAccountName(uint32_t ATransID)
{
    const auto row = AccountRow(ATransID);
    return row ? row->value(QStringLiteral("Account Name")).toString() : QString();
}

QString TFinancialTransactUtils::TransactionSubAccountName(uint32_t ATransID)
{
    const auto row = FirstRow(
        QStringLiteral("SELECT t.\"Account ID\", s.\"Name\" FROM \"Transact\" t "
                       "INNER JOIN \"Accsub\" s ON t.\"SubAccount ID\" = s.\"SubAccount ID\" "
                       "WHERE t.\"ID\" = :aTransId"),
        ById(ATransID));
    return row ? row->value(QStringLiteral("Name")).toString() : QString();
}

// The inner join keeps the transaction if an Accper row has exactly the same Period. An unknown ID
// also answers false, so false alone does not prove that the transaction exists.
bool TFinancialTransactUtils::TransactionHasValidPeriod(uint32_t ATransID)
{
    return FirstRow(QStringLiteral("SELECT DISTINCT t.\"ID\" FROM \"Transact\" t "
                                   "INNER JOIN \"Accper\" a ON t.\"Period\" = a.\"Period\" "
                                   "WHERE t.\"ID\" = :aTransId"),
                    ById(ATransID))
        .has_value();
}
