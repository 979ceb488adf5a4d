/*
 * Reads and writes one row of table EmailConfig, found by user and e-mail method, and keeps its
 * values in fields that the getters answer from. Load copies the row into the fields; Save copies
 * the given values into the fields and from there into the row. Each call opens a table object of
 * its own, so no cursor lives on between calls. The password passes through as the text it arrives
 * as, in both directions.
 */
#include "database/datasource/Qv.DataSource.EmailConfig.h"

#include "database/access/MvNexusDB.h"

namespace {

const QString EmailConfigTable = QStringLiteral("EmailConfig");

// Turns a provider without a database into a NotConnected error, so that callers can use the
// reference without a test of their own.
TMvDataBase& DatabaseOf(IDatabaseProvider& aProvider)
{
    TMvDataBase* db = aProvider.Database();
    if (!db)
        throw EDbError(QStringLiteral("No database for the e-mail configuration"),
                       DbErrorCode::NotConnected);
    return *db;
}

// Positions the open table on the user's row for the method.
bool FindAccount(TMvTable& aTable, int32_t aUserId, int32_t aEmailMethod)
{
    // The index has to be chosen before the search, since the key values are matched to its fields
    // in order: user first, then method.
    aTable.SetIndexName(QStringLiteral("idxUserIDEmailMethod"));
    return aTable.FindKey({aUserId, aEmailMethod});
}

} // namespace

TEmailConfigDS::TEmailConfigDS(std::shared_ptr<IDatabaseProvider> aDatabaseProvider)
    : fDatabaseProvider(std::move(aDatabaseProvider))
{}

bool TEmailConfigDS::Load(int32_t aUserId, int32_t aEmailMethod)
{
    TMvTable table(&DatabaseOf(*fDatabaseProvider));
    table.SetTableName(EmailConfigTable);
    table.SetReadOnly(true);
    table.Open();
    // Leaving before the first assignment is what keeps the earlier values when no row is found.
    if (!FindAccount(table, aUserId, aEmailMethod))
        return false;
    const auto text = [&table](const char* aName) {
        return table.FieldValue(QLatin1String(aName)).toString();
    };
    // An empty field reads as 0, because toInt gives 0 for a null value.
    const auto code = [&table](const char* aName) {
        return int16_t(table.FieldValue(QLatin1String(aName)).toInt());
    };
    fId = table.FieldValue(QStringLiteral("ID")).toUInt();
    fAccountName = text("AccountName");
    fAccountType = code("AccountType");
    fEmailAddress = text("EmailAddress");
    fReplyAddress = text("ReplyAddress");
    fUsername = text("Username");
    fPassword = text("Password");
    fIncomingMailServer = text("IncomingHost");
    fOutgoingMailServer = text("OutgoingHost");
    fPort = uint16_t(table.FieldValue(QStringLiteral("Port")).toUInt());
    FSSLMethod = code("SSLMethod");
    fSSLMode = code("SSLMode");
    fAuthType = code("AuthType");
    fUseTLS = code("UseTLS");
    return true;
}

void TEmailConfigDS::Save(int32_t aUserId, int32_t aEmailMethod, const IEmailAccountValues& aConfig,
                          bool aNewRecord)
{
    // The fields take the new values before the database is touched, so the getters already show
    // them if a later step raises or finds no row.
    fAccountName = aConfig.GetAccountName();
    fAccountType = aConfig.GetAccountType();
    fEmailAddress = aConfig.GetEmailAddress();
    fPassword = aConfig.GetPassword();
    fPort = aConfig.GetPort();
    fReplyAddress = aConfig.GetReplyAddress();
    FSSLMethod = aConfig.GetSSLMethod();
    fSSLMode = aConfig.GetSSLMode();
    fUsername = aConfig.GetUsername();
    fIncomingMailServer = aConfig.GetIncomingMailServer();
    fOutgoingMailServer = aConfig.GetOutgoingMailServer();
    fAuthType = aConfig.GetAuthType();
    fUseTLS = aConfig.GetUseTLS();

    TMvTable table(&DatabaseOf(*fDatabaseProvider));
    table.SetTableName(EmailConfigTable);
    table.Open();
    if (aNewRecord) {
        table.Insert();
    } else {
        // An update needs an existing row to edit; without one the call ends here and writes
        // nothing.
        if (!FindAccount(table, aUserId, aEmailMethod))
            return;
        table.Edit();
    }
    table.PostChange([&] {
        // The two key fields are written for a new row alone. An update found its row by these
        // same values, so they already stand.
        if (aNewRecord) {
            table.SetFieldValue(QStringLiteral("UserID"), aUserId);
            table.SetFieldValue(QStringLiteral("EmailMethod"), aEmailMethod);
        }
        table.SetFieldValue(QStringLiteral("AccountName"), fAccountName);
        table.SetFieldValue(QStringLiteral("AccountType"), fAccountType);
        table.SetFieldValue(QStringLiteral("EmailAddress"), fEmailAddress);
        table.SetFieldValue(QStringLiteral("ReplyAddress"), fReplyAddress);
        table.SetFieldValue(QStringLiteral("Username"), fUsername);
        table.SetFieldValue(QStringLiteral("Password"), fPassword);
        table.SetFieldValue(QStringLiteral("IncomingHost"), fIncomingMailServer);
        table.SetFieldValue(QStringLiteral("OutgoingHost"), fOutgoingMailServer);
        table.SetFieldValue(QStringLiteral("Port"), fPort);
        table.SetFieldValue(QStringLiteral("SSLMethod"), FSSLMethod);
        table.SetFieldValue(QStringLiteral("SSLMode"), fSSLMode);
        table.SetFieldValue(QStringLiteral("AuthType"), fAuthType);
        table.SetFieldValue(QStringLiteral("UseTLS"), fUseTLS);
    });
    // The new row's identity is read back after the change is posted. An update leaves fId as Load
    // or an earlier insert set it.
    if (aNewRecord)
        fId = table.FieldValue(QStringLiteral("ID")).toUInt();
}
