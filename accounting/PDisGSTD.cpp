/*
 * Finds, adds, changes and removes records of the DissGST table. KEY1 reaches a record by the
 * account, sub-account, period and transaction it belongs to, KEY2 by its GST account, GST period
 * and GST transaction. The methods share one table object, so a successful lookup leaves the
 * cursor on the record that the next step or a handler works on. Fields outside the KEY1 values
 * are left to handlers, which get the table itself.
 */
#include "accounting/PDisGSTD.h"

#include "core/base/PExceptX.h"

namespace {
const QString Key1 = QStringLiteral("KEY1");
const QString Key2 = QStringLiteral("KEY2");

// Key values and field comparisons take the period as a QDateTime; SameTransaction recognises a
// date by that type.
QVariant Date(TDateTime aPeriod)
{
    return aPeriod.ToDateTime();
}

// The values in the field order of KEY1. The order matters, since they are matched to the key by
// position.
QVariantList DissectKey(int16_t aAccount, int16_t aSub, TDateTime aPeriod, int16_t aTrans,
                        int16_t aCount)
{
    return {int(aAccount), int(aSub), Date(aPeriod), int(aTrans), int(aCount)};
}
} // namespace

TDissectGST_D::TDissectGST_D(TReadWrite AReadWrite, TDbDatabase* ADatabase)
    : TDataAccess(QStringLiteral("DissGST"), Key1, AReadWrite, ADatabase)
{}

// Reads through the handler: on a match it gets the table positioned on the record. With no match
// the handler is not called and the result is false.
bool TDissectGST_D::GetDissect(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                               int16_t ATransNum, int16_t ACount)
{
    if (!FindKey(Key1, DissectKey(AAccountID, ASubAccountID, APeriod, ATransNum, ACount)))
        return false;
    if (FOnGetDissect)
        FOnGetDissect(*daDataTable);
    return true;
}

// Tells whether the current record has the given values, after a nearest search that may have
// stopped on another transaction or run off the end. The two lists are parallel, so aValues needs
// at least as many items as aFields.
bool TDissectGST_D::SameTransaction(const QStringList& aFields, const QVariantList& aValues)
{
    if (daDataTable->Eof())
        return false;
    for (int i = 0; i < aFields.size(); ++i) {
        const QVariant stored = daDataTable->FieldValue(aFields[i]);
        // The expected value's type picks the comparison. As integers, a null field counts as 0,
        // so it matches an expected sub-account of 0.
        const bool same = aValues[i].typeId() == QMetaType::QDateTime
                              ? stored.toDateTime() == aValues[i].toDateTime()
                              : stored.toInt() == aValues[i].toInt();
        if (!same)
            return false;
    }
    return true;
}

bool TDissectGST_D::DissectExists(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                                  int16_t ATransNum)
{
    if (!daDataTable->Active())
        daDataTable->Open();
    FindNearest(Key1, DissectKey(AAccountID, ASubAccountID, APeriod, ATransNum, 1));
    return SameTransaction({QStringLiteral("Account ID"), QStringLiteral("SubAccount ID"),
                            QStringLiteral("Period"), QStringLiteral("Trans Num")},
                           {int(AAccountID), int(ASubAccountID), Date(APeriod), int(ATransNum)});
}

bool TDissectGST_D::DissectHasGSTControlEntry(int16_t AAccountID, int16_t ASubAccountID,
                                              TDateTime APeriod, int16_t ATransNum)
{
    // The order of the tests matters: the first places the cursor on the record whose field the
    // second reads. That one record decides; later lines of the transaction are not looked at.
    return DissectExists(AAccountID, ASubAccountID, APeriod, ATransNum) &&
           daDataTable->FieldByName(QStringLiteral("GST Account ID")).AsInteger() != 0;
}

// The counterpart of GetDissect from the GST side, by KEY2 and without a sub-account.
bool TDissectGST_D::GetGSTDissect(int16_t AAccountID, TDateTime APeriod, int16_t ATransNum,
                                  int16_t ACount)
{
    if (!FindKey(Key2, {int(AAccountID), Date(APeriod), int(ATransNum), int(ACount)}))
        return false;
    if (FOnGetDissect)
        FOnGetDissect(*daDataTable);
    return true;
}

bool TDissectGST_D::GSTDissectExists(int16_t AAccountID, TDateTime APeriod, int16_t ATransNum,
                                     const TOnGetDBRecord& ACallBack)
{
    if (!daDataTable->Active())
        daDataTable->Open();
    // Nearest search and check as in DissectExists, over the three GST fields.
    FindNearest(Key2, {int(AAccountID), Date(APeriod), int(ATransNum), 1});
    const bool found =
        SameTransaction({QStringLiteral("GST Account ID"), QStringLiteral("GST Period"),
                         QStringLiteral("GST Trans Num")},
                        {int(AAccountID), Date(APeriod), int(ATransNum)});
    if (found && ACallBack)
        ACallBack(*daDataTable);
    return found;
}

// Writes the five key fields, then has the post handler fill in the rest before the record is
// posted. The handler is called without a test, so it must be set beforehand.
void TDissectGST_D::Insert(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                           int16_t ATransNum, int16_t ACount)
{
    TDbTable& t = *daDataTable;
    if (!t.Active())
        t.Open();
    t.Append();
    try {
        const QVariantList key = DissectKey(AAccountID, ASubAccountID, APeriod, ATransNum, ACount);
        const QStringList fields = {QStringLiteral("Account ID"), QStringLiteral("SubAccount ID"),
                                    QStringLiteral("Period"), QStringLiteral("Trans Num"),
                                    QStringLiteral("Dissect Count")};
        for (int i = 0; i < fields.size(); ++i)
            t.FieldByName(fields[i]).SetValue(key[i]);
        // Comes after the key fields, so the handler can already read them from the new record.
        FOnPostDissect(t, ACount);
        t.Post();
    } catch (...) {
        // Drops the half-filled record, so the shared table does not stay in insert mode, and
        // passes the error on.
        t.Cancel();
        throw;
    }
}

// The key fields are not written here; the post handler, which must be set, makes the changes.
void TDissectGST_D::Update(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                           int16_t ATransNum, int16_t ACount)
{
    if (!FindKey(Key1, DissectKey(AAccountID, ASubAccountID, APeriod, ATransNum, ACount)))
        throw EDissectionNotFound(QStringLiteral("Record not found - updating dissection"));
    daDataTable->Edit();
    try {
        FOnPostDissect(*daDataTable, ACount);
        daDataTable->Post();
    } catch (...) {
        daDataTable->Cancel();
        throw;
    }
}

void TDissectGST_D::Delete(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                           int16_t ATransNum, int16_t ACount)
{
    if (!FindKey(Key1, DissectKey(AAccountID, ASubAccountID, APeriod, ATransNum, ACount)))
        throw EDissectionNotFound(QStringLiteral("Record not found - deleting dissection"));
    // Called before the deletion, while the record's values can still be read.
    if (FOnDeleteDissect)
        FOnDeleteDissect(*daDataTable);
    daDataTable->Delete();
}

// Deletes the lines of one transaction and raises EDissectionNotFound when it has none. Lines
// deleted before an error are not put back here.
void TDissectGST_D::DeleteAll(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                              int16_t ATransNum)
{
    ChangeKeyUsed(Key1);
    if (!daDataTable->Active())
        daDataTable->Open();
    const QVariantList range = {int(AAccountID), int(ASubAccountID), Date(APeriod), int(ATransNum)};
    // Four of the five key fields, with the same values as start and end, so the range takes in
    // the transaction's lines whatever their count.
    daDataTable->SetRange(range, range);
    try {
        daDataTable->First();
        if (daDataTable->Eof())
            throw EDissectionNotFound(QStringLiteral("No records found - deleting dissections"));
        // There is no Next: after a deletion the cursor is on the following record, and stepping
        // on would skip every second line.
        while (!daDataTable->Eof()) {
            if (FOnDeleteDissect)
                FOnDeleteDissect(*daDataTable);
            daDataTable->Delete();
        }
    } catch (...) {
        // The range has to go on both ways out, or later searches on the shared table would see
        // just this transaction.
        daDataTable->CancelRange();
        throw;
    }
    daDataTable->CancelRange();
}

// Walks the table in the order of AKey and passes Other through to the handler untouched. The
// handler must be set; when it returns false the walk stops with the cursor still on that record.
void TDissectGST_D::IterateAll(const QString& AKey, void* Other)
{
    ChangeKeyUsed(AKey);
    if (!daDataTable->Active())
        daDataTable->Open();
    for (daDataTable->First(); !daDataTable->Eof(); daDataTable->Next())
        if (!FOnEachDissect(*daDataTable, Other))
            return;
}
