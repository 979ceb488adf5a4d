/*
 * Reads, writes and numbers movement rows through a field buffer, and seeds the table of movement
 * types the rows refer to. A row is found by account, sub-account and transaction number; its type
 * is then looked up by ID, which leaves the types table's cursor on the type of the movement in
 * the buffer. The sign of an amount comes from that cursor, so picking a type signs the held
 * amount again. A caller fills the buffer, sets code and amount, then inserts or updates. Both
 * tables must be open first.
 */
#include "accounting/PPhysicalD.h"

#include "accounting/LedgerKeyReads.h"

#include "core/base/MvDate.h"
#include "core/base/MvNumber.h"
#include "core/base/PExceptX.h"
#include "core/log/Qv.RuntimeErrors.h"
#include "datasets/Qv.Globals.h"
#include "platform/db/DbTransaction.h"

#include <limits>

namespace {

const QString KEY1 = QStringLiteral("KEY1");
const QString KEY2 = QStringLiteral("KEY2");
const QString fAccount = QStringLiteral("Account ID");
const QString fSubAccount = QStringLiteral("SubAccount ID");
const QString fTransNum = QStringLiteral("Trans Num");
const QString fMoveTypeId = QStringLiteral("Movement Type ID");
const QString fSeason = QStringLiteral("Season_ID");
const QString LinkFields[] = {QStringLiteral("Link Account ID"),
                              QStringLiteral("Link SubAccount ID"), QStringLiteral("Link Period"),
                              QStringLiteral("Link Trans Num"),
                              QStringLiteral("Link Dissect Count")};
constexpr int StandardMovementTypes = 32;

// A cursor at both ends at once has no row to stand on. Under a range this tells whether the range
// holds a row, not whether the table does.
bool Empty(TDbTable& aTable)
{
    return aTable.Eof() && aTable.Bof();
}

} // namespace

// Filling needs write access, so a read-only table is reopened for writing, filled and put back to
// read-only, on success and on failure alike. A table with even one row is left as it is.
void TPhysicalMovement_D::TableOpen()
{
    TDataAccess::TableOpen();
    TMvTable& table = DB_Table();
    if (!table.IsEmpty())
        return;
    const bool readOnly = table.ReadOnly();
    const auto setReadOnly = [&table](bool aValue) {
        table.Close();
        table.SetReadOnly(aValue);
        table.Open();
    };
    if (readOnly)
        setReadOnly(false);
    try {
        // The transaction lives inside the try block, so on an error its destructor has run before
        // the handler cancels the edit and reopens the table.
        TDbTransaction transaction(*table.Database());
        for (int n = 1; n <= StandardMovementTypes; ++n) {
            TMovementTypeRec type;
            PhysicalMovementTypeInfo(n, type);
            table.Append();
            table.SetFieldValue(QStringLiteral("Movement Type Code"), type.Code);
            table.SetFieldValue(QStringLiteral("Description"), type.Desc);
            table.SetFieldValue(QStringLiteral("Inward"), type.Inwards);
            table.SetFieldValue(QStringLiteral("Reserved"), type.Reserved);
            table.SetFieldValue(QStringLiteral("Account Type"), int(type.AccountType));
            table.Post();
        }
        transaction.Commit();
    } catch (...) {
        // A failure between Append and Post leaves a half-filled row in the table's edit buffer;
        // it is dropped before the table is closed to change its mode.
        if (table.State() != TDbDataSetState::dsBrowse)
            table.Cancel();
        if (readOnly)
            setReadOnly(true);
        throw;
    }
    if (readOnly)
        setReadOnly(true);
}

bool TPhysicalBase_D::TransactionsEnteredForAccount(int16_t AAccountID)
{
    return EntriesAtOrAfter({AAccountID});
}

bool TPhysicalBase_D::TransactionsEnteredForSubAccount(int16_t AAccountID, int16_t ASubAcctID)
{
    return EntriesAtOrAfter({AAccountID, ASubAcctID});
}

// Narrows the table to one pair and takes the date at one end of the range, which relies on KEY2
// ordering a pair's rows by date. The date is cut back to its month: a last movement on 17 March
// answers 1 March. Without a movement APeriod is the zero date and the answer is false.
bool TPhysicalBase_D::MovementPeriod(int16_t AAccountID, int16_t ASubAcctID, bool ALast,
                                     TDateTime& APeriod)
{
    APeriod = TDateTime();
    ChangeKeyUsed(KEY2);
    SetRange({AAccountID, ASubAcctID}, {AAccountID, ASubAcctID});
    TMvTable& table = DB_Table();
    bool found = false;
    try {
        ALast ? table.Last() : table.First();
        if (!Empty(table)) {
            APeriod = FirstDayOfMonth(DateField(table, QStringLiteral("Date")));
            found = true;
        }
    } catch (...) {
        // The range has to go on the error path too, or later reads through this object would
        // still see just this pair.
        CancelRange();
        throw;
    }
    CancelRange();
    return found;
}

bool TPhysicalBase_D::LastTransPeriodForSubAccount(int16_t AAccountID, int16_t ASubAcctID,
                                                   TDateTime& APeriod)
{
    return MovementPeriod(AAccountID, ASubAcctID, true, APeriod);
}

bool TPhysicalBase_D::FirstTransPeriodForSubAccount(int16_t AAccountID, int16_t ASubAcctID,
                                                    TDateTime& APeriod)
{
    return MovementPeriod(AAccountID, ASubAcctID, false, APeriod);
}

// The movements open first because the own types table takes its database from them. The own
// object is made once and kept, so closing and opening again reuses it.
void TPhysical_D::TableOpen()
{
    TPhysicalBase_D::TableOpen();
    if (!_DBMovements) {
        fOwnMovements = std::make_unique<TPhysicalMovement_D>(
            QStringLiteral("MoveType.nx1"), KEY1, TReadWrite::rwReadWrite, DB_Table().Database());
        _DBMovements = fOwnMovements.get();
    }
    _DBMovements->TableOpen();
}

void TPhysical_D::TableClose()
{
    TPhysicalBase_D::TableClose();
    if (_DBMovements)
        _DBMovements->TableClose();
}

// The season column is optional. Without it SeasonID is neither read nor written, and reading a
// row leaves the buffer's earlier value in place.
bool TPhysical_D::HasSeason()
{
    return DB_Table().FindField(fSeason).IsValid();
}

bool TPhysical_D::LocateBuffer()
{
    return FindKey(KEY1, {AcctID, SubAcctID, TransNum});
}

// A miss empties the buffer, so the fields of the movement read before cannot be taken for the one
// asked for.
bool TPhysical_D::Get(int16_t AAccountID, int16_t ASubAccountID, int16_t ATransNum)
{
    if (FindKey(KEY1, {AAccountID, ASubAccountID, ATransNum})) {
        ReadRecord();
        return true;
    }
    ClearRecord();
    return false;
}

// Codes are looked up within an account type. The find leaves the types cursor on the chosen row,
// and the held amount is then set again to take that row's direction: 50 held under an inward type
// becomes -50 under an outward one. An unknown code throws before a buffer field changes.
void TPhysical_D::SetMoveCode(const QString& ACode, TAccountType AAcctType)
{
    if (!_DBMovements->FindKey(KEY2, {int(AAcctType), ACode}))
        throw EMovementCodeNotFound(QStringLiteral("Movement code ") + ACode +
                                    QStringLiteral(" not found"));
    TMvTable& types = _DBMovements->DB_Table();
    FMoveID = types.FieldByName(fMoveTypeId).AsInteger();
    FMoveCode = types.FieldByName(QStringLiteral("Movement Type Code")).AsString();
    FMoveDesc = types.FieldByName(QStringLiteral("Description")).AsString();
    SetAmount(FAmount);
}

// The caller's sign is dropped and the type's direction decides. That direction is read from the
// current row of the types table, not from FMoveID, so SetMoveCode or a record read has to come
// first. With an empty types table the amount counts as inward.
void TPhysical_D::SetAmount(double aValue)
{
    if (IsNearZero(aValue)) {
        FAmount = std::abs(aValue);
        return;
    }
    TMvTable& types = _DBMovements->DB_Table();
    const bool inward = Empty(types) || types.FieldByName(QStringLiteral("Inward")).AsBoolean();
    FAmount = inward ? std::abs(aValue) : -std::abs(aValue);
}

void TPhysical_D::ReadRecord()
{
    TMvTable& table = DB_Table();
    AcctID = int16_t(table.FieldByName(fAccount).AsInteger());
    SubAcctID = int16_t(table.FieldByName(fSubAccount).AsInteger());
    TransNum = int16_t(table.FieldByName(fTransNum).AsInteger());
    Date = DateField(table, QStringLiteral("Date"));
    FMoveID = table.FieldByName(fMoveTypeId).AsInteger();
    Ref = table.FieldByName(QStringLiteral("Reference")).AsString();
    Desc = table.FieldByName(QStringLiteral("Description")).AsString();
    Qty = table.FieldByName(QStringLiteral("Quantity")).AsFloat();
    // Taken as stored, sign included. Going through SetAmount here would sign it by whatever type
    // the cursor was left on earlier.
    FAmount = table.FieldByName(QStringLiteral("Amount")).AsFloat();
    LinkID = int16_t(table.FieldByName(LinkFields[0]).AsInteger());
    LinkSubID = int16_t(table.FieldByName(LinkFields[1]).AsInteger());
    LinkPeriod = DateField(table, LinkFields[2]);
    LinkTransNum = int16_t(table.FieldByName(LinkFields[3]).AsInteger());
    LinkCount = int16_t(table.FieldByName(LinkFields[4]).AsInteger());
    if (HasSeason())
        SeasonID = table.FieldByName(fSeason).AsInteger();
    // Besides giving the code and description, this find puts the types cursor where a later
    // SetAmount expects it.
    if (!_DBMovements->FindKey(KEY1, {FMoveID}))
        throw EMovementCodeNotFound(QStringLiteral("Movement code not found for ID ") +
                                    QString::number(FMoveID));
    TMvTable& types = _DBMovements->DB_Table();
    FMoveCode = types.FieldByName(QStringLiteral("Movement Type Code")).AsString();
    FMoveDesc = types.FieldByName(QStringLiteral("Description")).AsString();
}

void TPhysical_D::WriteRecord()
{
    TMvTable& table = DB_Table();
    table.FieldByName(fAccount).SetAsInteger(AcctID);
    table.FieldByName(fSubAccount).SetAsInteger(SubAcctID);
    table.FieldByName(fTransNum).SetAsInteger(TransNum);
    table.FieldByName(QStringLiteral("Date")).SetValue(DateKey(Date));
    table.FieldByName(fMoveTypeId).SetAsInteger(FMoveID);
    table.FieldByName(QStringLiteral("Reference")).SetAsString(Ref);
    table.FieldByName(QStringLiteral("Description")).SetAsString(Desc);
    table.FieldByName(QStringLiteral("Quantity")).SetAsFloat(Qty);
    table.FieldByName(QStringLiteral("Amount")).SetAsFloat(FAmount);
    if (HasSeason())
        table.FieldByName(fSeason).SetAsInteger(SeasonID);
    // LinkID decides for all five link fields: at 0 they are cleared, so an updated row loses a
    // link it had before.
    if (LinkID != 0) {
        table.FieldByName(LinkFields[0]).SetAsInteger(LinkID);
        table.FieldByName(LinkFields[1]).SetAsInteger(LinkSubID);
        table.FieldByName(LinkFields[2]).SetValue(DateKey(LinkPeriod));
        table.FieldByName(LinkFields[3]).SetAsInteger(LinkTransNum);
        table.FieldByName(LinkFields[4]).SetAsInteger(LinkCount);
    } else {
        for (const QString& field : LinkFields)
            table.FieldByName(field).Clear();
    }
    // An amount of 100 without a quantity is refused, while a quantity without an amount passes.
    if (!IsNearZero(FAmount) && IsNearZero(Qty))
        throw EDatabaseError(QStringLiteral("Number or quantity must be entered"));
}

void TPhysical_D::ClearRecord()
{
    AcctID = SubAcctID = TransNum = 0;
    Date = TDateTime();
    FMoveID = 0;
    FMoveCode.clear();
    FMoveDesc.clear();
    Ref.clear();
    Desc.clear();
    Qty = 0;
    FAmount = 0;
    LinkID = LinkSubID = 0;
    LinkPeriod = TDateTime();
    LinkTransNum = LinkCount = 0;
    SeasonID = 0;
}

// AcctID and SubAcctID must be set beforehand, as they choose the pair whose highest number is
// looked up. A TransNum given by the caller is overwritten.
void TPhysical_D::Insert()
{
    ChangeKeyUsed(KEY1);
    LeaveKeyRange(*this);
    TMvTable& table = DB_Table();
    TransNum = NextSmallNumber(
        table.KeyMaximum({AcctID, SubAcctID}, fTransNum, std::numeric_limits<int16_t>::max()));
    table.Insert();
    table.PostChange([&] { WriteRecord(); });
}

// The row is found by the buffer's own key fields, so a movement cannot be given another account
// or number this way: a changed key looks for a different row, and throws when there is none.
void TPhysical_D::Update()
{
    if (!LocateBuffer())
        throw EDissectionNotFound(QStringLiteral("Record not found - updating dissection"));
    TMvTable& table = DB_Table();
    table.Edit();
    table.PostChange([&] { WriteRecord(); });
}

void TPhysical_D::DeleteRecord()
{
    if (!LocateBuffer())
        throw EDissectionNotFound(QStringLiteral("Record not found - deleting dissection"));
    DB_Table().Delete();
    ClearRecord();
}

void TPhysical_D::DeleteAll(int16_t AAccountID, int16_t ASubAccountID)
{
    ChangeKeyUsed(KEY1);
    SetRange({AAccountID, ASubAccountID}, {AAccountID, ASubAccountID});
    TMvTable& table = DB_Table();
    try {
        table.First();
        if (Empty(table))
            throw EDissectionNotFound(QStringLiteral("No records found - deleting dissections"));
        // Delete brings the next row of the range under the cursor, so the loop has no Next. The
        // range is what stops it from running on into other sub-accounts.
        while (!table.Eof())
            table.Delete();
    } catch (...) {
        CancelRange();
        throw;
    }
    ClearRecord();
    CancelRange();
}
