/*
 * Loads the options of an account or sub-account into memory, tracks edits against the loaded copy
 * and writes the differences back in one transaction. Init lays the sub-account's row over the
 * account's and keeps the result twice: F takes the edits, FCur stays as the baseline. Update
 * compares the two to choose the fields to write, and decides whether a sub-account needs a row at
 * all. The table objects are shared, so callbacks are set just for one read and the cursor
 * position matters between steps. Change signals reload the options unless there are unsaved
 * edits.
 */
#include "accounting/PAccOptP.h"

#include "accounting/PDataAccessD.h"
#include "core/base/PExceptX.h"
#include "core/signals/mvSignalClient.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransaction.h"

#include <algorithm>

namespace {

const QString Key1 = QStringLiteral("Key1");
const QString fRemitNoteID = QStringLiteral("Remit Note ID");

// The option fields of a row with their values, in the row's order.
QList<std::pair<QString, QVariant>> RowValues(const TAccountOptionValues& aValues)
{
    // WriteOptions pairs two of these lists by position, so the order must not depend on the
    // values. The payment terms are stored as their number; their text and the remittance note's
    // ID are not listed, the ID being written by WriteRow.
    return {{QStringLiteral("Invoice Stat ID"), aValues.InvoiceStationery},
            {QStringLiteral("Statement Stat ID"), aValues.StatementStationery},
            {QStringLiteral("Credit Limit"), aValues.CreditLimit},
            {QStringLiteral("Trading Terms"), int(aValues.TradingTerms)},
            {QStringLiteral("Print Statement"), aValues.PrintStatement},
            {QStringLiteral("Pay Terms Note ID"), aValues.PaymentTermsID},
            {QStringLiteral("Pay Terms Note Num"), aValues.PaymentTermsNum},
            {QStringLiteral("PayTermsDayOfMonth"), aValues.PaymentTermsDayOfMonth},
            {QStringLiteral("Invoice Output Type"), int(aValues.InvoiceOutput)},
            {QStringLiteral("Overdue Message"), aValues.OverdueMessage},
            {QStringLiteral("Document Group"), int(aValues.DocumentGroup)},
            {QStringLiteral("ShowDisclaimer"), aValues.ShowDisclaimer},
            {QStringLiteral("PrintRCTI"), aValues.PrintRCTI},
            {QStringLiteral("StatementType"), int(aValues.StatementType)}};
}

// Brings a stored number into the enum's range, so that a bad row cannot yield a value outside it:
// -1 becomes 0, and anything above the last value becomes the last.
template <class T> T Clamped(int aValue, T aLast)
{
    return T(std::clamp(aValue, 0, int(aLast)));
}

// The options a row holds; the remittance lines are not in it.
TAccountOptionValues ReadValues(TDbTable& aRow, TAccountOptionValues aInto, int32_t& aRemitNoteID)
{
    // The target is a copy of the caller's values, so fields that are not read here, such as the
    // payment terms text and the remittance lines, pass through unchanged.
    const auto i = [&aRow](const char* aField) {
        return aRow.FieldByName(QLatin1String(aField)).AsInteger();
    };
    const auto b = [&aRow](const char* aField) {
        return aRow.FieldByName(QLatin1String(aField)).AsBoolean();
    };
    aInto.InvoiceStationery = i("Invoice Stat ID");
    aInto.StatementStationery = i("Statement Stat ID");
    aRemitNoteID = i("Remit Note ID");
    aInto.CreditLimit = aRow.FieldByName(QStringLiteral("Credit Limit")).AsFloat();
    aInto.TradingTerms = Clamped(i("Trading Terms"), ttt30days);
    aInto.DocumentGroup = TDocumentGroup(std::clamp(i("Document Group"), 0, 99));
    aInto.PrintStatement = b("Print Statement");
    aInto.PaymentTermsID = i("Pay Terms Note ID");
    aInto.PaymentTermsNum = i("Pay Terms Note Num");
    // The number keeps the stored value as it is, and only the enum derived from it is limited.
    aInto.PaymentTerms = Clamped(aInto.PaymentTermsNum, pttDueSpecifiedDayOfNextMonth);
    aInto.PaymentTermsDayOfMonth = i("PayTermsDayOfMonth");
    aInto.InvoiceOutput = Clamped(i("Invoice Output Type"), iotEmail);
    aInto.OverdueMessage = b("Overdue Message");
    aInto.ShowDisclaimer = b("ShowDisclaimer");
    aInto.PrintRCTI = b("PrintRCTI");
    aInto.StatementType = Clamped(i("StatementType"), stUnpaidInvoices);
    return aInto;
}

} // namespace

// Remittance lines are compared by their text, so two different notes with the same wording count
// as equal. The payment terms text is not compared.
bool TAccountOptionValues::SameOptions(const TAccountOptionValues& aOther) const
{
    return RowValues(*this) == RowValues(aOther) && RemitNote1 == aOther.RemitNote1 &&
           RemitNote2 == aOther.RemitNote2;
}

namespace {

TdmQvData& OpenLedger()
{
    if (!gQvDataAccess)
        throw EQvException(QStringLiteral("The ledger data module is not open"));
    return *gQvDataAccess;
}

} // namespace

TAccountOption::TAccountOption()
    : TAccountOption(OpenLedger().AcctOption(), OpenLedger().Notes())
{}

// Opens both tables, which the destructor closes again, and listens for changes to accounts and
// sub-accounts. The table objects are held by reference and must outlive this object.
TAccountOption::TAccountOption(TAccountOption_D& aOptions, TNotes_D& aNotes)
    : _DBAccountOption(aOptions)
    , _DBNotes(aNotes)
    , FSignal(std::make_unique<TNewSignalClient>())
{
    _DBAccountOption.TableOpen();
    _DBNotes.TableOpen();
    FSignal->SetOnSignalChange([this](TNewSignalClient*, const QString& aKey, const QString&,
                                      int32_t aId, const TObjectPtr&) { SignalChange(aKey, aId); });
    FSignal->RegisterKey(QStringLiteral("v4AC"));
    FSignal->RegisterKey(QStringLiteral("v4SAC"));
}

TAccountOption::~TAccountOption()
{
    FSignal->UnRegisterKey(QStringLiteral("v4AC"));
    FSignal->UnRegisterKey(QStringLiteral("v4SAC"));
    // An exception leaving a destructor would end the program, so a failure to close is swallowed.
    try {
        _DBNotes.TableClose();
        _DBAccountOption.TableClose();
    } catch (...) {
    }
}

void TAccountOption::SignalChange(const QString& aKey, int32_t aId)
{
    // Unsaved edits win over a change made elsewhere; a reload would discard them.
    if (FModified)
        return;
    if ((aKey == QLatin1String("v4AC") && aId == FAccountID) ||
        (aKey == QLatin1String("v4SAC") && FSubAcctID != 0 && aId == FSubAcctID))
        Init(FAccountID, FSubAcctID, true);
}

void TAccountOption::Changed()
{
    FModified = true;
    if (OnChange)
        OnChange();
}

// Changes only the target: the options in memory stay, no row is read and OnChange is not called.
// Marking them modified keeps Update from returning early.
void TAccountOption::SetAccountID(int16_t aValue)
{
    if (aValue != FAccountID) {
        FAccountID = aValue;
        FModified = true;
    }
}

void TAccountOption::SetSubAcctID(int16_t aValue)
{
    if (aValue != FSubAcctID) {
        FSubAcctID = aValue;
        FModified = true;
    }
}

// Does not go through Set, because the number and the text must follow the new terms before
// OnChange tells listeners to look.
void TAccountOption::SetPaymentTerms(TPaymentTermsType aValue)
{
    if (aValue == F.PaymentTerms)
        return;
    F.PaymentTerms = aValue;
    F.PaymentTermsNum = int32_t(aValue);
    FModified = true;
    ReadPaymentTermsText();
    if (OnChange)
        OnChange();
}

void TAccountOption::ReadRow(TDbTable& aRow)
{
    F = ReadValues(aRow, F, FRemitNoteID);
}

void TAccountOption::ReadPaymentTermsText()
{
    _DBNotes.SetOnGetRecord([this](TDbTable& aNote) {
        // With no note ID yet, the note is looked up by type and its ID is taken over, so later
        // lookups go by ID.
        if (F.PaymentTermsID == 0)
            F.PaymentTermsID = aNote.FieldByName(QStringLiteral("Notes ID")).AsInteger();
        F.PaymentTermsAsString = aNote.FieldByName(QStringLiteral("Note")).AsString();
    });
    try {
        if (F.PaymentTermsID != 0)
            _DBNotes.Get(F.PaymentTermsID, F.PaymentTermsNum);
        else
            _DBNotes.GetType(ntInvoicePaymentTerms, F.PaymentTermsNum, false);
    } catch (...) {
        // The callback captures this object while the notes table is shared, so it must not stay
        // behind after a failure.
        _DBNotes.SetOnGetRecord({});
        throw;
    }
    _DBNotes.SetOnGetRecord({});
}

void TAccountOption::ReadRemitNotes()
{
    TDbQuery q(_DBNotes.DB_Table().Database());
    q.SetSQL(QStringLiteral("SELECT \"Notes Num\", \"Note\" FROM \"notes\" WHERE \"Notes ID\" = "
                            ":id ORDER BY \"Notes Num\" LIMIT 2"));
    q.ParamByName(QStringLiteral("id")).Value = FRemitNoteID;
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const int line = q.Fields(0).AsInteger();
        if (line == 1)
            F.RemitNote1 = q.Fields(1).AsString();
        else if (line == 2)
            F.RemitNote2 = q.Fields(1).AsString();
    }
}

void TAccountOption::Init(int16_t AAccountID, int16_t ASubAcctID, bool AAllOptions)
{
    F = TAccountOptionValues();
    // The baseline is reset together with the values, so a failed read does not leave the previous
    // account's baseline behind.
    FCur = F;
    FRemitNoteID = 0;
    FModified = false;
    FAccountID = AAccountID;
    FSubAcctID = ASubAcctID;
    if (AAllOptions)
        ReadPaymentTermsText();
    if (AAccountID != 0) {
        _DBAccountOption.SetOnGetRecord([this](TDbTable& aRow) { ReadRow(aRow); });
        try {
            // The order matters: the account's row comes first and the sub-account's overwrites
            // it. When the sub-account has no row, the account's options simply remain.
            _DBAccountOption.Get(AAccountID, 0);
            if (ASubAcctID != 0)
                _DBAccountOption.Get(AAccountID, ASubAcctID);
        } catch (...) {
            _DBAccountOption.SetOnGetRecord({});
            throw;
        }
        _DBAccountOption.SetOnGetRecord({});
        if (AAllOptions && FRemitNoteID != 0)
            ReadRemitNotes();
    }
    // From here on, edits are measured against what was just loaded.
    FCur = F;
}

bool TAccountOption::RemitNotesChanged() const
{
    return F.RemitNote1 != FCur.RemitNote1 || F.RemitNote2 != FCur.RemitNote2;
}

void TAccountOption::SaveRemitNotes(bool aInserting)
{
    if (!aInserting && !RemitNotesChanged())
        return;
    // A new row with two empty lines gets note ID 0 and no note is written. An edit that empties
    // both lines still goes to the notes table, so the old text does not survive.
    if (!F.RemitNote1.isEmpty() || !F.RemitNote2.isEmpty() || !aInserting)
        FRemitNoteID = _DBNotes.UpdateFromArray(FRemitNoteID, ntNone, {F.RemitNote1, F.RemitNote2});
    else
        FRemitNoteID = 0;
}

// Both lists come from RowValues and so match index by index. If just the credit limit went from
// 500 to 800, that field alone is written and the row keeps its other values.
void TAccountOption::WriteOptions(TDbTable& aRow, bool aAll) const
{
    const auto values = RowValues(F);
    const auto loaded = RowValues(FCur);
    for (int i = 0; i < values.size(); ++i)
        if (aAll || values[i].second != loaded[i].second)
            aRow.FieldByName(values[i].first).SetValue(values[i].second);
}

void TAccountOption::WriteRow(TDbTable& aRow, bool aInserting)
{
    // Must come first, since it can change the note ID that is stored below.
    SaveRemitNotes(aInserting);
    WriteOptions(aRow, aInserting);
    if (aInserting || aRow.FieldByName(fRemitNoteID).AsInteger() != FRemitNoteID)
        aRow.FieldByName(fRemitNoteID).SetAsInteger(FRemitNoteID);
}

void TAccountOption::InsertRow(int16_t aSubAcctID)
{
    TMvTable& table = _DBAccountOption.DB_Table();
    table.Append();
    table.PostChange([&] {
        table.FieldByName(QStringLiteral("Account ID")).SetAsInteger(FAccountID);
        table.FieldByName(QStringLiteral("SubAccount ID")).SetAsInteger(aSubAcctID);
        WriteRow(table, true);
    });
}

// Edits whichever row the cursor stands on, so the caller must have found the row immediately
// before.
void TAccountOption::EditCurrentRow()
{
    TMvTable& table = _DBAccountOption.DB_Table();
    table.Edit();
    table.PostChange([&] { WriteRow(table, false); });
}

// Runs before Update refreshes the baseline, so FCur still holds the old account options and the
// differences are exactly what the user changed. The rows are first collected and then changed,
// because deleting or searching would disturb the walk over the range.
void TAccountOption::OverwriteSubAccounts()
{
    QList<std::pair<int32_t, bool>> subAccounts;
    _DBAccountOption.SetOnGetRecord([&](TDbTable& aRow) {
        int32_t remitNoteID = 0;
        // Starting from F gives the row the account's own remittance lines, so SameOptions decides
        // on the stored fields alone and the note IDs are compared separately.
        TAccountOptionValues row = ReadValues(aRow, F, remitNoteID);
        subAccounts.append({aRow.FieldByName(QStringLiteral("SubAccount ID")).AsInteger(),
                            row.SameOptions(F) && remitNoteID == FRemitNoteID});
    });
    try {
        _DBAccountOption.GetSubAccounts(FAccountID);
    } catch (...) {
        _DBAccountOption.SetOnGetRecord({});
        throw;
    }
    _DBAccountOption.SetOnGetRecord({});
    for (const auto& [subAcctID, same] : subAccounts) {
        // A row equal to the account's options is no longer needed; the sub-account then uses the
        // account's row.
        if (same) {
            _DBAccountOption.DeleteSubAcct(FAccountID, subAcctID);
        } else if (_DBAccountOption.FindKey(Key1, {int(FAccountID), subAcctID})) {
            TMvTable& table = _DBAccountOption.DB_Table();
            table.Edit();
            // Writes just the changed options, so a sub-account keeps its other differences; its
            // remittance note is left alone.
            table.PostChange([&] { WriteOptions(table, false); });
        }
    }
}

void TAccountOption::Update(bool AOverwriteSubAccounts)
{
    if (!FModified)
        return;
    // Notes and option rows are saved together or not at all; an exception before Commit skips the
    // lines that clear the modified flag.
    TDbTransaction transaction(*_DBAccountOption.DB_Table().Database());
    if (!_DBAccountOption.FindKey(Key1, {int(FAccountID), 0})) {
        InsertRow(0);
    } else if (FSubAcctID == 0) {
        EditCurrentRow();
        if (AOverwriteSubAccounts)
            OverwriteSubAccounts();
    } else {
        int32_t accountNoteID = 0;
        // The cursor still stands on the account's row found by the search above.
        TAccountOptionValues account =
            ReadValues(_DBAccountOption.DB_Table(), TAccountOptionValues(), accountNoteID);
        const TAccountOptionValues own = F;
        // ReadRemitNotes fills F, so F is lent to the account's values for the read and the user's
        // values are put back afterwards.
        F = account;
        FRemitNoteID = accountNoteID;
        if (accountNoteID != 0)
            ReadRemitNotes();
        account = F;
        F = own;
        // Also places the cursor for EditCurrentRow below, so nothing may move it in between.
        const bool hasOwnRow = _DBAccountOption.FindKey(Key1, {int(FAccountID), int(FSubAcctID)});
        const int32_t ownNoteID =
            hasOwnRow ? _DBAccountOption.DB_Table().FieldByName(fRemitNoteID).AsInteger()
                      : accountNoteID;
        FRemitNoteID = ownNoteID;
        if (F.SameOptions(account)) {
            if (hasOwnRow)
                _DBAccountOption.DeleteSubAcct(FAccountID, FSubAcctID);
            // With its own row gone, the sub-account refers to its account's note again.
            FRemitNoteID = accountNoteID;
        } else if (hasOwnRow) {
            // A sub-account never changes the note it shares with its account.
            if (ownNoteID == accountNoteID && RemitNotesChanged())
                FRemitNoteID = 0;
            EditCurrentRow();
        } else {
            if (RemitNotesChanged())
                FRemitNoteID = 0;
            InsertRow(FSubAcctID);
        }
    }
    transaction.Commit();
    // Reached only after the commit: the saved values become the new baseline, so the next save
    // writes only later edits.
    FCur = F;
    FModified = false;
}

// Removes the rows of the sub-accounts too, as Delete goes by the account alone. The options in
// memory stay as they are.
void TAccountOption::DeleteAll()
{
    _DBAccountOption.Delete(FAccountID);
}
