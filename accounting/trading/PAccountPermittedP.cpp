/*
 * Decides which kind of trading account a dataset may open by counting the accounts it already
 * holds, and works out the dates of opening invoices. The overloads taking a database gather two
 * facts and the start switch, then pass them to the overloads taking booleans, so the rules
 * themselves can be run without a database. Refusal texts are built apart from the message box
 * that shows them. The two date functions keep no state: the due date is counted from the aging
 * date, which is tied to the opening month.
 */
#include "accounting/trading/PAccountPermittedP.h"

#include "accounting/PAcctGroupP.h"
#include "core/log/Qv.MessageService.h"
#include "database/access/MvStoredRoutineManager.h"
#include "datasets/Qv.Globals.h"
#include "platform/db/DbQuery.h"

namespace {

// Asks the group about each type number from atUndefined to atLoan and counts the accounts having
// one of the accepted types. A type numbered outside that range would go unseen, so a new account
// type beyond atLoan means moving the loop's end.
bool AccountsOfGroupExist(const TAccountGroup& aGroup, TDbDatabase* aDatabase)
{
    TDbDatabase& db = aDatabase ? *aDatabase : TMvStoredRoutineManager::DefaultDatabase();
    QStringList types;
    for (int type = atUndefined; type <= atLoan; ++type)
        if (aGroup.TypeIncluded(type))
            types << QString::number(type);
    TDbQuery q(&db);
    // Only the group's own type numbers enter the text.
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM \"Accounts\" WHERE \"Account Type\" IN (%1)")
                 .arg(types.join(QLatin1Char(','))));
    // COUNT(*) yields one row even when no account matches, so the first field can be read without
    // testing for an empty result.
    q.Open();
    return q.Fields(0).AsInteger() > 0;
}

const QString OpenItemReplacesAged = QStringLiteral(
    "Open item accounts replace the older aged trading accounts and can provide better "
    "accuracy, are more flexible and provide better reporting options.");

void ShowRefusal(const TAccountRefusal& aRefusal)
{
    // The refusal is captured by value, so its text does not depend on the caller's temporary
    // still being there when the callback runs.
    TQvMessageService::Show([aRefusal](IQvMessageService& s) {
        s.ProductTechnicalMsg(aRefusal.Title, aRefusal.Message, aRefusal.More, QString(),
                              TQvMsgType::mtInformation);
    });
}

} // namespace

bool TAccountPermitted::AgedTradingAccountsExist(TDbDatabase* aDatabase)
{
    return AccountsOfGroupExist(TAccountGroup_Trading(), aDatabase);
}

bool TAccountPermitted::OpenItemTradingAccountsExist(TDbDatabase* aDatabase)
{
    return AccountsOfGroupExist(TAccountGroup_OpenItemTrading(), aDatabase);
}

bool TAccountPermitted::OpenItemAccountsPermitted(bool aAgedExist, bool aOpenItemExist,
                                                  bool aSwitch)
{
    // Refuses in one case: aged accounts exist, no open-item account does and the switch is off. A
    // dataset with neither kind may start with open items, and one that already holds both may go
    // on adding them.
    return !aAgedExist || aOpenItemExist || aSwitch;
}

bool TAccountPermitted::AgedAccountsPermitted(bool aAgedExist, bool aOpenItemExist, bool aSwitch)
{
    // Not the opposite of the rule above. An empty dataset gives false here because aAgedExist is
    // false, so aged accounts can be added just where some are already in use and no open-item
    // account has been started. The switch overrides both conditions.
    return (aAgedExist && !aOpenItemExist) || aSwitch;
}

bool TAccountPermitted::OpenItemAccountsPermitted(TDbDatabase* aDatabase)
{
    return OpenItemAccountsPermitted(AgedTradingAccountsExist(aDatabase),
                                     OpenItemTradingAccountsExist(aDatabase), HasOIAPIUSwitch());
}

bool TAccountPermitted::AgedAccountsPermitted(TDbDatabase* aDatabase)
{
    return AgedAccountsPermitted(AgedTradingAccountsExist(aDatabase),
                                 OpenItemTradingAccountsExist(aDatabase), HasOIAPIUSwitch());
}

TAccountRefusal TAccountPermitted::AgedAccountsOpenRefusal()
{
    return {QStringLiteral("Cannot create new customer or supplier accounts. Aged trading "
                           "accounts are open. "),
            QStringLiteral("All aged trading accounts must be migrated to open item accounts "
                           "before new customer and supplier accounts may be created."),
            QStringLiteral("To migrate the aged accounts: \r\n1. Click the Aged Trading "
                           "tab\r\n2. Click the \"Migrate to Open Item\" button on the "
                           "toolbar\r\n3. Follow the instructions.")};
}

TAccountRefusal TAccountPermitted::NoNewAgedAccountsRefusal()
{
    return {QStringLiteral("Cannot create new aged trading accounts. Open item accounts have "
                           "been started. "),
            QStringLiteral("New aged trading accounts may only be opened while there are no "
                           "open item accounts."),
            OpenItemReplacesAged};
}

void TAccountPermitted::ShowAgedAccountsOpenMessage()
{
    ShowRefusal(AgedAccountsOpenRefusal());
}

void TAccountPermitted::ShowNoNewAgedAccountsMessage()
{
    ShowRefusal(NoNewAgedAccountsRefusal());
}

void TAccountPermitted::ShowNoReopenAgedAccountsMessage()
{
    ShowRefusal({QStringLiteral("Cannot re-open past aged trading accounts. Open item accounts "
                                "have been started. "),
                 QStringLiteral("Aged trading accounts may only be active while there are no open "
                                "item accounts."),
                 OpenItemReplacesAged});
}

TDateTime TAccountOpenUtil::GetAgingDate(TDateTime aPeriod, TDateTime aCurrentDate)
{
    if (aCurrentDate.Value() <= 0)
        aCurrentDate = TDateTime::Today();
    // Only year and month are compared. For a period of 1 March 2024, a current date of 15 March
    // is returned as it is, with its time of day, while 10 April gives 31 March at midnight.
    const QDate current = aCurrentDate.ToDateTime().date();
    const QDate period = aPeriod.ToDateTime().date();
    if (current.year() == period.year() && current.month() == period.month())
        return aCurrentDate;
    return TDateTime::EncodeDate(period.year(), period.month(), period.daysInMonth());
}

bool TAccountOpenUtil::GetInvoiceDueDate(TDateTime aPeriod, TAgePeriod aAgePeriod,
                                         TTradingTermsType aTradingTerms, TDateTime& resultDueDate,
                                         TDateTime aCurrentDate)
{
    const int terms = TradingTermsDays[aTradingTerms];
    const TDateTime aging = GetAgingDate(aPeriod, aCurrentDate);
    const int factor = int(aAgePeriod);
    // With terms of 30 days, apCurrent falls due 30 days after the aging date. The other buckets
    // fall due before it: factor 1 gives -1, factor 2 gives -31 and factor 3 gives -61. The extra
    // day places the due date just beyond the bucket's boundary; without it, factor 1 would be due
    // on the aging date itself and not yet overdue.
    const int days = aAgePeriod == apCurrent ? terms : -(terms * (factor - 1) + 1);
    // Whole days keep the aging date's time of day.
    resultDueDate = TDateTime(aging.Value() + days);
    return true;
}
