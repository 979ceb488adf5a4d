/*
 * Finds, walks and changes dissection records on one data table, whose index, range and cursor the
 * methods share. A method that sets a range therefore picks its index first and cancels the range
 * afterwards. Field contents travel through the handlers, which get the table standing on the
 * record; the read by full key, insert, update and whole-table calls run their handler untested,
 * so it must be set first. Deletes also remove the matching memos from a second table within one
 * database transaction.
 */
#include "accounting/PDissectD.h"

#include "accounting/PTransD.h"
#include "core/base/MvNumber.h"
#include "core/base/PExceptX.h"
#include "core/log/Qv.ExceptionHandlers.h"
#include "platform/db/DbTransaction.h"

namespace {

const QString KEY1 = QStringLiteral("KEY1");
const QString KEY2 = QStringLiteral("KEY2");
const QString fCategory = QStringLiteral("Category ID");
const QString fSubCategory = QStringLiteral("SubCategory ID");
const QString fQuantity = QStringLiteral("Quantity");
const QString fUnits = QStringLiteral("Measurement Units ID");

// The first four fields of KEY1. With the count added they name one dissection; used as both ends
// of a range they take in every count, so {3, 0, period, 17} covers dissections 1, 2 and 3 of
// transaction 17.
QVariantList TransKey(int16_t aAccountID, int16_t aSubAccountID, TDateTime aPeriod,
                      int16_t aTransNum)
{
    return {aAccountID, aSubAccountID, DateKey(aPeriod), aTransNum};
}

// A table of the dissection's own database, opened for one call.
std::unique_ptr<TDbTable> OpenSideTable(TDbDatabase* aDb, const QString& aTable,
                                        const QString& aIndex)
{
    auto table = std::make_unique<TDbTable>(aDb);
    table->SetTableName(aTable);
    table->SetIndexName(aIndex);
    table->Open();
    return table;
}

std::unique_ptr<TDbTable> OpenMemos(TDbDatabase* aDb)
{
    return OpenSideTable(aDb, QStringLiteral("DissectMem"), KEY1);
}

} // namespace

// On success the cursor stays on the record found, and the callers read, edit or delete at that
// position.
bool TDissect_D::Locate(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                        int16_t ATransNum, int16_t ACount)
{
    QVariantList key = TransKey(AAccountID, ASubAccountID, APeriod, ATransNum);
    key << ACount;
    return FindKey(KEY1, key);
}

// An exception from the handler also ends the walk here, so the caller may have had part of the
// records and gets no sign of it beyond the error display.
void TDissect_D::WalkRangeShowingErrors(const QVariantList& aFrom, const QVariantList& aTo)
{
    try {
        SetRange(aFrom, aTo);
        TMvTable& table = DB_Table();
        for (table.First(); !table.Eof(); table.Next())
            if (FOnGetDissect)
                FOnGetDissect(table);
    } catch (const std::exception& e) {
        // The range goes before the error is shown; left in place, it would hide records from the
        // next user of the table.
        CancelRange();
        TQvExceptionHandlers::HandleException(e);
        return;
    }
    CancelRange();
}

void TDissect_D::GetTrans(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                          int16_t ATransNum)
{
    ChangeKeyUsed(KEY1);
    const QVariantList key = TransKey(AAccountID, ASubAccountID, APeriod, ATransNum);
    WalkRangeShowingErrors(key, key);
}

void TDissect_D::GetCategory(int16_t ACatID, TDateTime AStart, TDateTime AEnd)
{
    ChangeKeyUsed(KEY2);
    WalkRangeShowingErrors({ACatID, DateKey(AStart)}, {ACatID, DateKey(AEnd)});
}

// Walks one category at a time, each by period. The handler's result is not used, so returning
// false does not stop this walk as it does in IterateAll.
void TDissect_D::ForEach_ByCat(TDateTime AStartPeriod, TDateTime AFinishPeriod, void* Other)
{
    ChangeKeyUsed(KEY2);
    TDbDatabase* db = DB_Table().Database();
    const auto categories = OpenSideTable(db, QStringLiteral("Category"), QStringLiteral("Key1"));
    const auto subCategories =
        OpenSideTable(db, QStringLiteral("CategSub"), QStringLiteral("Key1"));
    CancelRange();
    const int total = int(categories->RecordCount());
    int k = 0;
    for (categories->First(); !categories->Eof(); categories->Next()) {
        const int category = categories->FieldByName(fCategory).AsInteger();
        if (fonProgress) {
            ++k;
            const QString name =
                subCategories->FindKey({category, 0})
                    ? subCategories->FieldByName(QStringLiteral("SubCategory Name")).AsString()
                    : QString();
            fonProgress(k, total, name);
        }
        SetRange({category, DateKey(AStartPeriod)}, {category, DateKey(AFinishPeriod)});
        TMvTable& table = DB_Table();
        for (table.First(); !table.Eof(); table.Next())
            FOnEachDissect(table, Other);
        CancelRange();
    }
}

void TDissect_D::IterateAll(const QString& AKey, void* Other)
{
    ChangeKeyUsed(AKey);
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    table.First();
    bool goOn = true;
    while (goOn && !table.Eof()) {
        goOn = FOnEachDissect(table, Other);
        // Runs after a false result too, leaving the cursor one record further on. A handler must
        // not delete the record, since deletion already moves to the next one and this step would
        // skip it.
        table.Next();
    }
}

void TDissect_D::Get(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                     int16_t ATransNum, int16_t ACount)
{
    if (!Locate(AAccountID, ASubAccountID, APeriod, ATransNum, ACount))
        throw EDissectionNotFound(QStringLiteral("Record not found - get dissection"));
    FOnGetDissect(DB_Table());
}

void TDissect_D::Insert(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                        int16_t ATransNum, int16_t ACount)
{
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    table.Insert();
    table.PostChange([&] {
        table.FieldByName(QStringLiteral("Account ID")).SetAsInteger(AAccountID);
        table.FieldByName(QStringLiteral("SubAccount ID")).SetAsInteger(ASubAccountID);
        table.FieldByName(QStringLiteral("Period")).SetValue(DateKey(APeriod));
        table.FieldByName(QStringLiteral("Trans Num")).SetAsInteger(ATransNum);
        table.FieldByName(QStringLiteral("Dissect Count")).SetAsInteger(ACount);
        // Runs after the key fields are filled, so the handler can read them and has just the rest
        // to set.
        FOnPostDissect(table, ACount);
    });
}

void TDissect_D::Update(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                        int16_t ATransNum, int16_t ACount)
{
    if (!Locate(AAccountID, ASubAccountID, APeriod, ATransNum, ACount))
        throw EDissectionNotFound(QStringLiteral("Record not found - updating dissection"));
    TMvTable& table = DB_Table();
    table.Edit();
    table.PostChange([&] { FOnPostDissect(table, ACount); });
}

void TDissect_D::Delete(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                        int16_t ATransNum, int16_t ACount)
{
    if (!Locate(AAccountID, ASubAccountID, APeriod, ATransNum, ACount))
        throw EDissectionNotFound(QStringLiteral("Record not found - deleting dissection"));
    TMvTable& table = DB_Table();
    // Begun after the lookup, so a missing record raises with no transaction open.
    TDbTransaction transaction(*table.Database());
    // Runs while the record still exists, so the handler can read its fields.
    if (FOnDeleteDissect)
        FOnDeleteDissect(table);
    table.Delete();
    const auto memos = OpenMemos(table.Database());
    QVariantList key = TransKey(AAccountID, ASubAccountID, APeriod, ATransNum);
    key << ACount;
    if (memos->FindKey(key))
        memos->Delete();
    transaction.Commit();
}

void TDissect_D::DeleteAll(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                           int16_t ATransNum)
{
    ChangeKeyUsed(KEY1);
    const QVariantList key = TransKey(AAccountID, ASubAccountID, APeriod, ATransNum);
    SetRange(key, key);
    TMvTable& table = DB_Table();
    try {
        table.First();
        // Both ends at once means an empty range.
        if (table.Eof() && table.Bof())
            throw EDissectionNotFound(QStringLiteral("No records found - deleting dissections"));
        TDbTransaction transaction(*table.Database());
        // No Next: deleting brings the following record under the cursor, so three dissections
        // take three passes before Eof.
        while (!table.Eof()) {
            if (FOnDeleteDissect)
                FOnDeleteDissect(table);
            table.Delete();
        }
        const auto memos = OpenMemos(table.Database());
        memos->SetRange(key, key);
        for (memos->First(); !memos->Eof();)
            memos->Delete();
        transaction.Commit();
    } catch (...) {
        // By now the transaction object has been destroyed without a commit, so the range is
        // cancelled after the transaction has ended.
        CancelRange();
        throw;
    }
    CancelRange();
}

bool TDissect_D::UpdateQty(int16_t AAccountID, int16_t ASubAccountID, TDateTime APeriod,
                           int16_t ATransNum, int16_t ACount, double AQty, int32_t AUnitsID)
{
    if (!Locate(AAccountID, ASubAccountID, APeriod, ATransNum, ACount))
        return false;
    TMvTable& table = DB_Table();
    // An unchanged quantity and unit skip the write but still return true; false means the
    // dissection was not found.
    if (IsNearZero(table.FieldByName(fQuantity).AsFloat() - AQty) &&
        table.FieldByName(fUnits).AsInteger() == AUnitsID)
        return true;
    table.Edit();
    table.PostChange([&] {
        table.FieldByName(fQuantity).SetAsFloat(AQty);
        table.FieldByName(fUnits).SetAsInteger(AUnitsID);
    });
    return true;
}

bool TDissect_D::CategoryAllocated(int16_t ACatID)
{
    ChangeKeyUsed(KEY2);
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    // Lands on the first key at or after the category, so the result must be compared: with
    // categories 5 and 9 in use, a search for 7 stops at 9 and gives false.
    table.FindNearest({ACatID});
    return !(table.Eof() && table.Bof()) && table.FieldByName(fCategory).AsInteger() == ACatID;
}

bool TDissect_D::SubcategoryAllocated(int16_t ACatID, int16_t ASubCatID)
{
    ChangeKeyUsed(KEY2);
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    table.FindNearest({ACatID});
    // KEY2 orders by period within a category, not by subcategory, so the records are read one by
    // one until one matches or the next category begins.
    for (; !table.Eof(); table.Next()) {
        if (table.FieldByName(fCategory).AsInteger() != ACatID)
            return false;
        if (table.FieldByName(fSubCategory).AsInteger() == ASubCatID)
            return true;
    }
    return false;
}

bool TDissect_D::EnterpriseAllocated(int16_t AEntID)
{
    ChangeKeyUsed(KEY1);
    TMvTable& table = DB_Table();
    if (!table.Active())
        table.Open();
    // KEY1 leads with the account, not the enterprise, so a false answer costs a read of the whole
    // table.
    for (table.First(); !table.Eof(); table.Next())
        if (table.FieldByName(QStringLiteral("Ent ID")).AsInteger() == AEntID)
            return true;
    return false;
}
