#pragma once

// The category data source: each operation runs one stored routine or one statement.

#include "accounting/AAccountsDS.h"

class ICategoryDS
{
public:
    virtual ~ICategoryDS() = default;
    virtual void ReadAll(const TOnRows& aCallback) = 0;
    virtual void ReadAllSub(const TOnRows& aCallback, int32_t aCatID) = 0;
    // Code, group set, type, name and GST rate ID; answers the new category and sub-category IDs.
    virtual bool Insert(const QVariantList& aValues, int32_t& aCatID, int32_t& aSubCatID) = 0;
    // The group set as an integer and the category ID.
    virtual void UpdateGroup(const QVariantList& aValues) = 0;
};

class TCategoryDS : public ICategoryDS
{
public:
    explicit TCategoryDS(TDbDatabase* aDatabase = nullptr);

    void ReadAll(const TOnRows& aCallback) override;
    void ReadAllSub(const TOnRows& aCallback, int32_t aCatID) override;
    bool Insert(const QVariantList& aValues, int32_t& aCatID, int32_t& aSubCatID) override;
    void UpdateGroup(const QVariantList& aValues) override;

private:
    TDbDatabase& Database() const;

    TDbDatabase* fDatabase;
};
