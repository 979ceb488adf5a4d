#pragma once

// The small table-creation service of the library: creates missing tables from dictionary
// builders and runs stored-routine scripts. It never restructures a table or copies templates.

#include "database/schema/dictionary/QvDataDictionary.h"
#include "platform/db/DbDatabase.h"

#include <memory>
#include <span>

struct TStoredFuncProcSQLRec
{
    QString SQLText;
};

class IMvNexusDatabaseBuilder
{
public:
    virtual ~IMvNexusDatabaseBuilder() = default;
    virtual void SetDatabase(TDbDatabase* database) = 0;
    virtual TDbDatabase* Database() const = 0;
    virtual void SetPassword(const QString& password) = 0;
    virtual QString Password() const = 0;
    virtual void BuildDatabase(std::span<const TnxcgTableInfo> tableInfos) = 0;
    virtual int GetTableCount(std::span<const TnxcgTableInfo> tableInfos) const = 0;
    virtual TnxDataDictionaryPtr
    GetTableDictionary(const QString& tableName,
                       std::span<const TnxcgTableInfo> tableInfos) const = 0;
    virtual void BuildTable(const QString& tableName,
                            TnxcgCreateDictCallback createDictCallback) = 0;
    virtual void BuildStoredRoutines(std::span<const TStoredFuncProcSQLRec> storedRoutines) = 0;
};

class TMvNexusDatabaseBuilder : public IMvNexusDatabaseBuilder
{
public:
    explicit TMvNexusDatabaseBuilder(TDbDatabase* database = nullptr)
        : FDatabase(database)
    {}

    void SetDatabase(TDbDatabase* database) override { FDatabase = database; }
    TDbDatabase* Database() const override { return FDatabase; }
    void SetPassword(const QString& password) override { FPassword = password; }
    QString Password() const override { return FPassword; }
    void BuildDatabase(std::span<const TnxcgTableInfo> tableInfos) override;
    int GetTableCount(std::span<const TnxcgTableInfo> tableInfos) const override;
    TnxDataDictionaryPtr
    GetTableDictionary(const QString& tableName,
                       std::span<const TnxcgTableInfo> tableInfos) const override;
    // An existing table is left as it is, whatever its structure; a null builder does nothing.
    void BuildTable(const QString& tableName, TnxcgCreateDictCallback createDictCallback) override;
    // One batch of every script, one line each, in order.
    void BuildStoredRoutines(std::span<const TStoredFuncProcSQLRec> storedRoutines) override;

private:
    TDbDatabase& Db() const;
    TDbDatabase* FDatabase = nullptr;
    QString FPassword;
};
