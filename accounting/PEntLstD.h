#pragma once

// The dataset's enterprises in code order, with one current enterprise, reloaded when another
// part of the program announces a change.

#include "accounting/PEntsP.h"
#include "database/access/MvDB.h"

#include <functional>
#include <memory>
#include <vector>

class TNewSignalClient;

class TEnt_D : public TDataAccess
{
public:
    using TOnGetEnt = std::function<void(TDbTable& AEntTable)>;

    TEnt_D(TReadWrite AReadWrite, TDbDatabase* ADatabase, const QString& aIndex);

    void SetOnGetEnt(TOnGetEnt aValue) { FOnGetEnt = std::move(aValue); }
    // Both show a failure through the program's exception handlers and return.
    void GetEnt(int32_t AEntID);
    void GetAll();

private:
    TOnGetEnt FOnGetEnt;
};

class TEnterprises
{
public:
    using TOnGetEnterprise = std::function<void(const TDBEnterprise& AEnt)>;

    // Raises when the table cannot be opened.
    explicit TEnterprises(TDbDatabase* aDatabase);
    ~TEnterprises();

    int Count() const { return int(fItems.size()); }
    const TDBEnterprise& Item(int aIndex) const { return *fItems[size_t(aIndex)]; }
    void SetForEachEnt(TOnGetEnterprise aValue) { FForEachEnt = std::move(aValue); }
    int32_t ID() const { return FID; }
    TEntCode Code() const { return FCode; }
    const QString& EntName() const { return FName; }
    QString DisplayCode() const { return EntDisplayCode(FCode); }
    void SetDisplayCode(const QString& aValue);

    void ClearList();
    void ChangeToID(int32_t AId);
    void ChangeToCode(TEntCode ACode);
    bool EnterpriseExists() const { return FID != 0; }
    TEntCode IndexToCode(int AIndex) const;
    int32_t IndexToID(int AIndex) const;
    void GetAll() const;

private:
    void Load();
    void ClearCurrent();
    void MakeCurrent(const TDBEnterprise& aEnt);

    TDbDatabase* fDatabase;
    std::unique_ptr<TNewSignalClient> _EntChange;
    std::vector<std::unique_ptr<TDBEnterprise>> fItems;
    TOnGetEnterprise FForEachEnt;
    int32_t FID = 0;
    TEntCode FCode = 0;
    QString FName;
};
