/*
 * Stores notes as numbered text lines, one table row per line, grouped by note ID and note type.
 * The methods share one table cursor: a lookup picks a key and leaves the cursor on a row, which
 * the caller then reads, edits or deletes, so a further lookup in between changes the row acted
 * on. Reading methods hand each row to FOnGetRecord, which has to be set beforehand. Writing
 * methods look for an existing line first and take a new note ID only when the type has none yet.
 */
#include "accounting/PNotesD.h"

#include "accounting/LedgerKeyReads.h"
#include "accounting/PAccOptD.h"

#include "core/base/MvString.h"
#include "platform/db/DbDatabase.h"

#include <QSqlQuery>

namespace {

// KEY1 orders by type, note ID and line number, KEY2 by note ID and line number, KEY3 by type,
// text and note ID. The value lists passed to the searches must follow these orders.
const QString KEY1 = QStringLiteral("KEY1");
const QString KEY2 = QStringLiteral("KEY2");
const QString KEY3 = QStringLiteral("KEY3");
const QString fId = QStringLiteral("Notes ID");
const QString fNum = QStringLiteral("Notes Num");
const QString fNote = QStringLiteral("Note");
const QString fType = QStringLiteral("Notes Type");
// Above every note ID in use.
constexpr int32_t HighestNoteID = 32767;

int32_t Int(TDbTable& aTable, const QString& aField)
{
    return aTable.FieldByName(aField).AsInteger();
}

// Whether the cursor stands on a row; after a move to the last row Eof is set as well.
bool HasRow(TDbTable& aTable)
{
    return !(aTable.Eof() && aTable.Bof());
}

} // namespace

// Gives 0 when the type has no rows; callers take 0 as "no note yet".
int32_t TNotes_D::FirstNoteIDOfType(TNotesType AType)
{
    ChangeKeyUsed(KEY1);
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    table.FindNearest({int(AType)});
    // The nearest row may belong to a later type, or be the last row of the table, so its type has
    // to be checked.
    if (!HasRow(table) || Int(table, fType) != AType)
        return 0;
    return Int(table, fId);
}

bool TNotes_D::LocateLine(TNotesType AType, int32_t ANoteID, int32_t ANoteNum)
{
    return FindKey(KEY1, {int(AType), ANoteID, ANoteNum});
}

bool TNotes_D::LocateText(TNotesType AType, const QString& AText, int32_t ANoteID)
{
    return FindKey(KEY3, {int(AType), AText, ANoteID});
}

bool TNotes_D::StatementCommentExists(const QString& AText)
{
    ChangeKeyUsed(KEY3);
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    table.FindNearest({int(ntStatementComments), AText});
    // The search may stop at the next greater text, hence the comparison of the text itself.
    return HasRow(table) && Int(table, fType) == ntStatementComments &&
           table.FieldByName(fNote).AsString() == AText;
}

bool TNotes_D::Get(int32_t ANoteID, int32_t ANoteNum)
{
    if (ANoteID == 0)
        return false;
    // Line number 0 asks for the whole note, which the loop below delivers in line order until the
    // ID changes.
    if (ANoteNum != 0) {
        if (!FindKey(KEY2, {ANoteID, ANoteNum}))
            return false;
        FOnGetRecord(DB_Table());
        return true;
    }
    ChangeKeyUsed(KEY2);
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    table.FindNearest({ANoteID});
    bool found = false;
    for (; !table.Eof() && Int(table, fId) == ANoteID; table.Next()) {
        found = true;
        FOnGetRecord(table);
    }
    return found;
}

bool TNotes_D::GetType(TNotesType AType, int32_t ANoteNum, bool AlphaSorted)
{
    const int32_t noteId = FirstNoteIDOfType(AType);
    if (noteId == 0)
        return false;
    // The sorted read covers all note IDs of the type and ignores ANoteNum; the other stays within
    // the first note ID.
    return AlphaSorted ? GetAllForType(AType) : Get(noteId, ANoteNum);
}

bool TNotes_D::GetAllForType(TNotesType ANoteType)
{
    ChangeKeyUsed(KEY3);
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    table.FindNearest({int(ANoteType)});
    bool found = false;
    for (; !table.Eof() && Int(table, fType) == ANoteType; table.Next()) {
        found = true;
        FOnGetRecord(table);
    }
    return found;
}

QString TNotes_D::GetNote(TNotesType AType, int32_t ANoteNum)
{
    QString text;
    // Replaces any handler set before. It refers to a local variable, so it must be cleared before
    // the method returns. With ANoteNum 0 each line overwrites the one before and the last
    // remains.
    FOnGetRecord = [&text](TDbTable& aTable) { text = aTable.FieldByName(fNote).AsString(); };
    const bool found = GetType(AType, ANoteNum, false);
    FOnGetRecord = {};
    return found ? text : QString();
}

int32_t TNotes_D::GetTypeCount(TNotesType AType)
{
    ChangeKeyUsed(KEY1);
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    table.FindNearest({int(AType), HighestNoteID});
    if (table.Eof() && table.Bof())
        return 0;
    // The search normally stops on the first row of the next type, so the wanted row is one back.
    // For the last type in the table it stays on that type's own last row and no step is needed.
    if (Int(table, fType) != AType) {
        table.Prior();
        if (table.Bof() || Int(table, fType) != AType)
            return 0;
    }
    return Int(table, fNum);
}

bool TNotes_D::RemitNoteIDExists(int32_t ANoteID)
{
    TDbDatabase& db = *DB_Table().Database();
    if (!db.TableExists(QStringLiteral("Accopt")))
        return false;
    return TAccountOptionsDS(&db).RemitNoteIDExists(ANoteID);
}

int32_t TNotes_D::NewNoteID()
{
    // The maximum must be taken over the whole table, not over a key range still in effect.
    LeaveKeyRange(*this);
    ChangeKeyUsed(KEY2);
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    int32_t id = table.KeyMaximum({}, fId).toInt() + 1;
    // An account option may still refer to an ID that has no rows here. With 7 as the highest ID
    // and 8 referred to, the result is 9.
    while (RemitNoteIDExists(id))
        ++id;
    return id;
}

void TNotes_D::InsertLine(int32_t ANoteID, int32_t ANoteNum, TNotesType AType, const QString& AText)
{
    TMvTable& table = DB_Table();
    table.Insert();
    table.PostChange([&] {
        table.FieldByName(fId).SetAsInteger(ANoteID);
        table.FieldByName(fNum).SetAsInteger(ANoteNum);
        table.FieldByName(fType).SetAsInteger(AType);
        table.FieldByName(fNote).SetAsString(AText);
    });
}

int32_t TNotes_D::UpdateFromArray(int32_t ANoteID, TNotesType ANoteType, const QStringList& ANote)
{
    // The ID passed in is returned unless a line is written, so a new note with an empty array
    // returns 0.
    int32_t result = ANoteID;
    const int32_t noteId = ANoteID != 0 ? ANoteID : NewNoteID();
    TMvTable& table = DB_Table();
    int32_t line = 0;
    for (const QString& text : ANote) {
        ++line;
        // A text the note already holds keeps its present line number, and a repeated text is
        // stored once.
        if (LocateText(ANoteType, text, noteId))
            continue;
        // Deleting a stored blank line makes the next lookup miss, so the text goes in as a new
        // row.
        if (LocateLine(ANoteType, noteId, line) && IsBlank(table.FieldByName(fNote).AsString()))
            table.Delete();
        if (LocateLine(ANoteType, noteId, line)) {
            table.Edit();
            table.PostChange([&] { table.FieldByName(fNote).SetAsString(text); });
        } else {
            InsertLine(noteId, line, ANoteType, text);
        }
        result = noteId;
        // A blank line is not kept; an empty text is stored as no text, so the line is found
        // by its number.
        if (IsBlank(text) && LocateLine(ANoteType, noteId, line))
            table.Delete();
    }
    // Overdue messages keep their numbers: each stands for how far overdue an account is.
    int32_t next = 0;
    // Closes the gaps left by blank or repeated lines. For A, A, B the rows are 1 and 3; number 2
    // is not found, and B moves from 3 to 2. Going upwards ensures that the target number is
    // already free.
    for (int32_t k = 1; k <= ANote.size(); ++k) {
        if (!FindKey(KEY2, {noteId, k}) || Int(table, fType) == ntOverdueMessages)
            continue;
        ++next;
        if (next == k)
            continue;
        table.Edit();
        table.PostChange([&] { table.FieldByName(fNum).SetAsInteger(next); });
    }
    return result;
}

int32_t TNotes_D::UpdateTypeFromArray(TNotesType ANoteType, const QStringList& ANote)
{
    return UpdateFromArray(FirstNoteIDOfType(ANoteType), ANoteType, ANote);
}

bool TNotes_D::Add_StmtComment(const QString& ANote)
{
    if (StatementCommentExists(ANote))
        return false;
    ChangeKeyUsed(KEY1);
    LeaveKeyRange(*this);
    const QVariantList last = DB_Table().LastUnderKey({int(ntStatementComments)}, {fId, fNum});
    int32_t noteId = 0;
    int32_t line = 1;
    if (!last.isEmpty()) {
        noteId = last[0].toInt();
        line = last[1].toInt() + 1;
    }
    ChangeKeyUsed(KEY3);
    if (noteId == 0)
        noteId = NewNoteID();
    InsertLine(noteId, line, ntStatementComments, ANote);
    return true;
}

// Returns true only when a line was inserted; editing or deleting an existing line gives false, as
// does a text that is already present.
bool TNotes_D::Update_StmtComment(int32_t ANoteNum, const QString& ANote)
{
    if (StatementCommentExists(ANote))
        return false;
    const int32_t noteId = FirstNoteIDOfType(ntStatementComments);
    TMvTable& table = DB_Table();
    if (noteId != 0 && LocateLine(ntStatementComments, noteId, ANoteNum)) {
        if (ANote.isEmpty()) {
            table.Delete();
        } else if (table.FieldByName(fNote).AsString() != ANote) {
            table.Edit();
            table.PostChange([&] { table.FieldByName(fNote).SetAsString(ANote); });
        }
        return false;
    }
    if (IsBlank(ANote))
        return false;
    if (noteId != 0)
        InsertLine(noteId, ANoteNum, ntStatementComments, ANote);
    else
        Add_StmtComment(ANote);
    return true;
}

void WriteDefaultNotes(TNotes_D& aNotes)
{
    aNotes.TableOpen();
    // Closes the table however the function is left, also by an exception. It is set up after the
    // open, so a failed open is not followed by a close.
    struct TCloser
    {
        TNotes_D& Notes;
        ~TCloser() { Notes.TableClose(); }
    } closer{aNotes};
    aNotes.UpdateTypeFromArray(ntOverdueMessages,
                               QStringList(OverdueMessages.begin(), OverdueMessages.end()));
    aNotes.UpdateTypeFromArray(ntCustomerMessages,
                               QStringList(CustomerMessages.begin(), CustomerMessages.end()));
    aNotes.UpdateTypeFromArray(ntInvoicePaymentTerms, QStringList(PaymentTermsLongNames.begin() + 1,
                                                                  PaymentTermsLongNames.end()));
}
