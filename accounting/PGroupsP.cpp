/*
 * Keeps the category group names in step with their table and converts between group codes, which
 * have a gap after the ordinary groups, and list positions, which have none. Building or
 * refreshing a TGroups has a temporary TGroups_D repair the table first and then read it into
 * cgNames, so that the read finds a row for each group. Name lookups use that list alone, so a
 * later change to the table shows only after the next Refresh.
 */
#include "accounting/PGroupsP.h"

#include "core/base/PExceptX.h"
#include "core/log/Qv.Log.h"
#include "core/signals/mvSignalClient.h"
#include "platform/db/DbTable.h"

namespace {

const QString GroupTable = QStringLiteral("CategGrp");
const QString CodeField = QStringLiteral("Category Group");
const QString NameField = QStringLiteral("Group Name");
constexpr int FirstSpecialGroup = cgNonOperating;

QString SpecialGroupName(int aCode)
{
    switch (aCode) {
    case cgNonOperating:
        return QStringLiteral("Non Operating");
    case cgCapital:
        return QStringLiteral("Capital & Development");
    case cgEquity:
        return QStringLiteral("Equity");
    default:
        return QStringLiteral("Fund Transfers");
    }
}

// The level reaches only the system log; a sink receives the bare text.
void LogTo(const TGroups::TShowMessage& aSink, const QString& aText, TLogLevel aLevel)
{
    if (aSink)
        aSink(aText);
    else
        TQvSystemLog::WriteLog(aText, aLevel);
}

} // namespace

std::unique_ptr<TGroups> gQvGroups;

TGroupSet IntToCategoryGroups(int32_t Value)
{
    return TGroupSet::FromBits(uint32_t(Value));
}

// Bit n stands for group code n, so groups 1 and 3 give 2 + 8 = 10. Code 31 takes the sign bit,
// which makes the integer negative.
int32_t CategoryGroupsToInt(TGroupSet Groups)
{
    return int32_t(Groups.Bits());
}

TGroups::TGroups(TDbDatabase* aDatabase, TShowMessage aShowError, TShowMessage aActivityLog)
    : fDatabase(aDatabase)
    , fShowError(std::move(aShowError))
    , fActivityLog(std::move(aActivityLog))
    , _sigGroups(std::make_unique<TNewSignalClient>())
{
    Refresh();
}

// Defined here because the header only forward-declares TNewSignalClient, and the unique_ptr needs
// the complete type to delete it.
TGroups::~TGroups() = default;

void TGroups::Refresh()
{
    TGroups_D table(fDatabase, [](int code) { return Index(code); });
    table.CheckTable(_sigGroups.get(), fActivityLog);
    table.Read(cgNames);
}

bool TGroups::ValidCode(int CheckCode)
{
    return (CheckCode >= cg1 && CheckCode <= cg26) ||
           (CheckCode >= FirstSpecialGroup && CheckCode <= cgFundTransfers);
}

// Closes the gap at code 27: code 26 stays 26, code 28 becomes 27 and code 31 becomes 30. An
// invalid code gives 0, which is also the list slot of "Unallocated".
int TGroups::Index(int GroupCode)
{
    if (!ValidCode(GroupCode))
        return 0;
    return GroupCode <= cg26 ? GroupCode : GroupCode - 1;
}

TCategoryGroup TGroups::Code(int GroupIndex) const
{
    if (GroupIndex < 1 || GroupIndex > NumberOfGroups()) {
        LogTo(fShowError, QStringLiteral("Invalid group index"), plError);
        return cgNone;
    }
    // The inverse of Index: position 27 is code 28.
    return TCategoryGroup(GroupIndex <= cg26 ? GroupIndex : GroupIndex + 1);
}

QString TGroups::GetName(int GroupCode) const
{
    const int position = Index(GroupCode);
    return position > 0 && position < cgNames.size() ? cgNames[position] : QString();
}

QString TGroups::GetNameByIndex(int GroupIndex) const
{
    return GetName(Code(GroupIndex));
}

// An ordinary group added by the table repair has an empty name and so counts as not entered.
bool TGroups::NameIsEntered(int GroupIndex) const
{
    return !GetNameByIndex(GroupIndex).trimmed().isEmpty();
}

TGroupSet TGroups::ValidateChange(TGroupSet OldGroups, TGroupSet NewGroups)
{
    // Only newly set groups matter; a change that merely removes groups passes as it is.
    const uint32_t added = NewGroups.Bits() & ~OldGroups.Bits();
    if (added == 0)
        return NewGroups;
    // The lowest added code decides. From {3} to {3, 29} the result is {29}; from {28} to {3, 28}
    // it is {3}. If an ordinary and a special group are added together, the ordinary one wins.
    for (int position = 1; position <= NumberOfGroups(); ++position) {
        const int code = position <= cg26 ? position : position + 1;
        if ((added & (1u << code)) == 0)
            continue;
        if (code >= FirstSpecialGroup)
            return TGroupSet({TCategoryGroup(code)});
        break;
    }
    TGroupSet result = NewGroups;
    for (int code = FirstSpecialGroup; code <= cgFundTransfers; ++code)
        result.Exclude(TCategoryGroup(code));
    return result;
}

TGroups_D::TGroups_D(TDbDatabase* aDatabase, std::function<int(int)> aIndex)
    : fDatabase(aDatabase)
    , Index(std::move(aIndex))
{}

void TGroups_D::CheckTable(TNewSignalClient* ASigGroups, const TGroups::TShowMessage& aActivityLog)
{
    TDbTable table(fDatabase);
    table.SetTableName(GroupTable);
    table.SetIndexName(QStringLiteral("Key1"));
    table.Open();
    QList<int> missingOrdinary;
    QList<int> missingSpecial;
    for (int code = cg1; code <= cg26; ++code)
        missingOrdinary << code;
    for (int code = FirstSpecialGroup; code <= cgFundTransfers; ++code)
        missingSpecial << code;
    table.First();
    while (!table.Eof()) {
        const int code = table.FieldByName(CodeField).AsInteger();
        // Code 27 lies inside these bounds, so such a row stays in the table; Read skips it
        // because its Index is 0.
        if (code < 1 || code > cgFundTransfers) {
            table.Delete();
            // The delete leaves the cursor on the following row, so calling Next here would pass
            // over one unchecked.
            continue;
        }
        missingOrdinary.removeOne(code);
        missingSpecial.removeOne(code);
        table.Next();
    }
    for (const QList<int>* missing : {&missingOrdinary, &missingSpecial}) {
        if (missing->isEmpty())
            continue;
        LogTo(aActivityLog, QStringLiteral("Group repair"), plInfo);
        for (int code : *missing) {
            table.Append();
            table.FieldByName(CodeField).SetAsInteger(code);
            table.FieldByName(NameField).SetAsString(
                code >= FirstSpecialGroup ? SpecialGroupName(code) : QString());
            table.Post();
        }
    }
    // The list still holds the codes added above, since adding a row does not take its code off.
    if (!missingSpecial.isEmpty() && ASigGroups)
        ASigGroups->ChangeForKey(QStringLiteral("v4CGPA"), QString(), 0, nullptr);
    table.Close();
}

void TGroups_D::Read(QStringList& NamesList)
{
    NamesList.clear();
    TDbTable table(fDatabase);
    table.SetTableName(GroupTable);
    table.SetIndexName(QStringLiteral("Key1"));
    table.Open();
    // The rows must arrive in ascending code order, because each name is appended and its place in
    // the list has to equal its position.
    for (table.First(); !table.Eof(); table.Next()) {
        const int position = Index(table.FieldByName(CodeField).AsInteger());
        if (position == 0)
            continue;
        // Fills slot 0, so that position 1 lands at list index 1.
        if (position == 1)
            NamesList << QStringLiteral("Unallocated");
        NamesList << table.FieldByName(NameField).AsString();
        // With slot 0 filled, the list holds position + 1 entries after each append. A skipped
        // group makes it shorter and a duplicate row makes it longer; both raise.
        if (NamesList.size() != position + 1)
            throw ECategoryGroupEntryMissing(
                QStringLiteral("Category group entry, code %1, is missing.\nPlease call technical "
                               "support.")
                    .arg(NamesList.size()));
    }
}
