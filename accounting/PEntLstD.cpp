/*
 * Keeps the enterprise records in memory and answers lookups from there, with one of them as the
 * current enterprise. The table access passes records to a handler, which the list uses to build
 * its items. A change signal clears the list, loads it again and selects the same ID anew, so
 * references obtained from Item do not survive a signal.
 */
#include "accounting/PEntLstD.h"

#include "core/log/Qv.ExceptionHandlers.h"
#include "core/signals/mvSignalClient.h"

TEnt_D::TEnt_D(TReadWrite AReadWrite, TDbDatabase* ADatabase, const QString& aIndex)
    : TDataAccess(QStringLiteral("Enterpri"), aIndex, AReadWrite, ADatabase)
{}

void TEnt_D::GetEnt(int32_t AEntID)
{
    try {
        if (FindKey(QStringLiteral("KEY2"), {AEntID}) && FOnGetEnt)
            FOnGetEnt(*daDataTable);
    } catch (const std::exception& e) {
        TQvExceptionHandlers::HandleException(e);
    }
}

void TEnt_D::GetAll()
{
    try {
        for (daDataTable->First(); !daDataTable->Eof(); daDataTable->Next())
            if (FOnGetEnt)
                FOnGetEnt(*daDataTable);
    } catch (const std::exception& e) {
        TQvExceptionHandlers::HandleException(e);
    }
}

TEnterprises::TEnterprises(TDbDatabase* aDatabase)
    : fDatabase(aDatabase)
{
    Load();
    _EntChange = std::make_unique<TNewSignalClient>();
    _EntChange->RegisterKey(QStringLiteral("v4EC"));
    _EntChange->RegisterKey(QStringLiteral("rEC"));
    _EntChange->SetOnSignalChange(
        [this](TNewSignalClient*, const QString&, const QString&, int32_t, const TObjectPtr&) {
            // Saved first because ClearList sets it to 0. If the enterprise is gone after the
            // reload, none is current.
            const int32_t current = FID;
            ClearList();
            Load();
            ChangeToID(current);
        });
}

// Defined here, where the signal client's type is complete, as the unique_ptr needs to destroy it.
TEnterprises::~TEnterprises() = default;

void TEnterprises::Load()
{
    TEnt_D table(TReadWrite::rwReadOnly, fDatabase, QStringLiteral("KEY1"));
    table.SetOnGetEnt([this](TDbTable& t) {
        fItems.push_back(std::make_unique<TDBEnterprise>(
            t.FieldByName(QStringLiteral("Ent ID")).AsInteger(),
            TEntCode(t.FieldByName(QStringLiteral("Ent Code")).AsInteger()),
            t.FieldByName(QStringLiteral("Ent Name")).AsString()));
    });
    table.TableOpen();
    table.GetAll();
    table.TableClose();
}

void TEnterprises::ClearList()
{
    fItems.clear();
    FID = 0;
    FCode = 0;
}

void TEnterprises::ClearCurrent()
{
    FID = 0;
    FCode = 0;
    FName.clear();
}

void TEnterprises::MakeCurrent(const TDBEnterprise& aEnt)
{
    FID = aEnt.entID();
    FCode = aEnt.entCode();
    FName = aEnt.entName();
}

void TEnterprises::ChangeToID(int32_t AId)
{
    // Cleared before the search, so an unknown ID leaves ID 0 and an empty name.
    ClearCurrent();
    for (const auto& ent : fItems)
        if (ent->entID() == AId) {
            MakeCurrent(*ent);
            return;
        }
}

void TEnterprises::ChangeToCode(TEntCode ACode)
{
    ClearCurrent();
    for (const auto& ent : fItems)
        if (ent->entCode() == ACode) {
            MakeCurrent(*ent);
            return;
        }
}

void TEnterprises::SetDisplayCode(const QString& aValue)
{
    // "2C" gives (2 - 1) * 26 + 3 = 29. The code stays current just when the list holds it;
    // otherwise it falls back to 0.
    FCode = EntCodeFromDisplay(aValue);
    ChangeToCode(FCode);
}

TEntCode TEnterprises::IndexToCode(int AIndex) const
{
    return AIndex >= 0 && AIndex < Count() ? fItems[size_t(AIndex)]->entCode() : 0;
}

int32_t TEnterprises::IndexToID(int AIndex) const
{
    return AIndex >= 0 && AIndex < Count() ? fItems[size_t(AIndex)]->entID() : 0;
}

void TEnterprises::GetAll() const
{
    if (!FForEachEnt)
        return;
    // The handler must not bring about a reload, which would empty the list under this loop.
    for (const auto& ent : fItems)
        FForEachEnt(*ent);
}
