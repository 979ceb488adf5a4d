#pragma once

// The base of the typed table wrappers: cursor access to one dataset table through IMvTable.
// The table is opened lazily by the first operation that needs it; until then index name,
// filter and filtered flag are only kept.

#include "database/access/ADatabaseProviderI.h"
#include "database/access/MvNexusDB.h"
#include "database/datasource/MvValue.h"

#include <QVariantList>
#include <memory>
#include <optional>

class IMvTable
{
public:
    virtual ~IMvTable() = default;
    virtual bool IsDatabaseActive() = 0;
    virtual bool GetEof() = 0;
    virtual QString GetIndexName() = 0;
    virtual int GetRecordCount() = 0;
    virtual bool GetMutable() = 0;
    virtual QString GetFilter() = 0;
    virtual bool GetFiltered() = 0;
    virtual void SetFiltered(bool aValue) = 0;
    virtual void SetFilter(const QString& aValue) = 0;
    virtual void SetIndexName(const QString& aValue) = 0;
    virtual void SetMutable(bool aValue) = 0;
    virtual void Next() = 0;
    virtual void First() = 0;
    virtual bool FindKey(const QVariantList& aKeyValues) = 0;
    virtual void SetRange(const QVariantList& aStartValues, const QVariantList& aEndValues) = 0;
    virtual void SetRange(const TValueArray& aStartValues, const TValueArray& aEndValues) = 0;
    virtual void CancelRange() = 0;
    virtual void SaveBookmark() = 0;
    virtual void GoToBookmark() = 0;
    virtual void Edit() = 0;
    virtual void Post() = 0;
};

class TMvTableInterfaced : public virtual IMvTable
{
public:
    explicit TMvTableInterfaced(std::shared_ptr<IDatabaseProvider> aProvider);
    explicit TMvTableInterfaced(TDbDatabase* aDatabase);
    ~TMvTableInterfaced() override;
    TMvTableInterfaced(const TMvTableInterfaced&) = delete;
    TMvTableInterfaced& operator=(const TMvTableInterfaced&) = delete;

    bool IsDatabaseActive() override;
    bool GetEof() override;
    // The default index until another is set.
    QString GetIndexName() override;
    int GetRecordCount() override;
    bool GetMutable() override { return fMutable; }
    QString GetFilter() override;
    bool GetFiltered() override;
    void SetFiltered(bool aValue) override;
    void SetFilter(const QString& aValue) override;
    void SetIndexName(const QString& aValue) override;
    void SetMutable(bool aValue) override { fMutable = aValue; }
    void Next() override;
    void First() override;
    bool FindKey(const QVariantList& aKeyValues) override;
    void SetRange(const QVariantList& aStartValues, const QVariantList& aEndValues) override;
    // Typed key values: a derived class that supports them converts and calls the list form.
    void SetRange(const TValueArray& aStartValues, const TValueArray& aEndValues) override;
    void CancelRange() override;
    void SaveBookmark() override;
    void GoToBookmark() override;
    void Edit() override;
    void Post() override;

    QString IndexName() { return GetIndexName(); }
    bool Eof() { return GetEof(); }
    int RecordCount() { return GetRecordCount(); }
    bool Mutable() { return GetMutable(); }

protected:
    virtual QString GetTableName() const = 0;
    virtual QString GetDefaultIndexName() const = 0;
    TDbDatabase* GetDatabase() const;
    // The open table, made and opened on the first call.
    TMvTable& EnsureTable();
    bool HasTable() const { return fTable != nullptr; }

private:
    std::unique_ptr<TMvTable> fTable;
    std::shared_ptr<IDatabaseProvider> fProvider;
    TDbDatabase* fDatabase = nullptr;
    std::optional<QString> fIndexName;
    QString fFilter;
    bool fMutable = true;
    bool fFiltered = false;
    TDbBookmark fBookmark;
};

QV_DECLARE_EXCEPTION(EAbstractError, EMvException);
