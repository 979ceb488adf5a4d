#pragma once

// Runners for one call of a named stored routine: a procedure (results in output parameters,
// rows in its dataset once the caller opens it) or a table-valued function (rows in its
// dataset after Run). The caller owns a runner.

#include "database/access/MvNexusDB.h"
#include "database/access/MvStoredRoutineRegistry.h"

#include <memory>

class IMvNexusStoredRoutine
{
public:
    virtual ~IMvNexusStoredRoutine() = default;
    virtual QString GetRoutineName() const = 0;
    virtual void SetRoutineName(const QString& aName) = 0;
    virtual void Add(const QString& aParamName, TFieldType aFieldType, TParamType aParamType,
                     const QVariant& aParamValue) = 0;
    virtual void AddInputParam(const QString& aParamName, TFieldType aFieldType) = 0;
    virtual void AddInputParam(const QString& aParamName, TFieldType aFieldType,
                               const QVariant& aParamValue) = 0;
    virtual void AddOutputParam(const QString& aParamName, TFieldType aFieldType) = 0;
    virtual void Clear() = 0;
    virtual QVariant Read(const QString& aParamName) = 0;
    virtual void Write(const QString& aParamName, const QVariant& aValue) = 0;
    virtual void Run() = 0;
    virtual TMvQuery* GetDataset() = 0;
};

class TMvNexusStoredRoutineBase : public IMvNexusStoredRoutine
{
public:
    QVariant Read(const QString& aParamName) override;
    void Write(const QString& aParamName, const QVariant& aValue) override;
    void AddInputParam(const QString& aParamName, TFieldType aFieldType,
                       const QVariant& aParamValue) override;
    // Declared without a value, through Add, so that each runner's own bookkeeping applies.
    void AddInputParam(const QString& aParamName, TFieldType aFieldType) override;
    void AddOutputParam(const QString& aParamName, TFieldType aFieldType) override;

    // The parameter of that name; raises "Parameter '%s' not found".
    virtual TMvRoutineParam& GetParam(const QString& aParamName);
    const QList<TMvRoutineParam>& Params() const { return fParams; }

    QString RoutineName() const { return GetRoutineName(); }
    TMvQuery* Dataset() { return GetDataset(); }

protected:
    // The database the routine runs on: the given one, or one on the named alias of its session.
    void BindDatabase(TDbDatabase* aDatabase, const QString& aAliasName);
    TDbDatabase* RoutineDatabase() const { return fDatabase; }
    void AppendParam(const QString& aParamName, TFieldType aFieldType, TParamType aParamType,
                     const QVariant& aParamValue);
    // Runs the registered body of the routine with this runner's parameters.
    TMvRoutineCall Call(const QString& aRoutineName, int aTimeOut);

    QList<TMvRoutineParam> fParams;

private:
    TDbDatabase* fDatabase = nullptr;
    std::unique_ptr<TMvDataBase> fAliasDatabase;
};

class TMvNexusStoredProcedure : public TMvNexusStoredRoutineBase
{
public:
    TMvNexusStoredProcedure(TDbDatabase* aDatabase, const QString& aRoutineName,
                            const QString& aAliasName = QString());
    ~TMvNexusStoredProcedure() override;

    QString GetRoutineName() const override { return fProcName; }
    void SetRoutineName(const QString& aName) override { fProcName = aName; }
    void Add(const QString& aParamName, TFieldType aFieldType, TParamType aParamType,
             const QVariant& aParamValue) override;
    void Clear() override;
    // Runs the procedure; rows it returns are read by opening Dataset afterwards.
    void Run() override;
    TMvQuery* GetDataset() override { return fInternalProc.get(); }

    int Timeout() const { return fInternalProc->TimeOut(); }
    void SetTimeout(int aValue) { fInternalProc->SetTimeOut(aValue); }

private:
    QString fProcName;
    std::unique_ptr<TMvQuery> fInternalProc;
};

class TMvNexusStoredFunction final : public TMvNexusStoredRoutineBase
{
public:
    TMvNexusStoredFunction(TDbDatabase* aDatabase, const QString& aRoutineName,
                           const QString& aAliasName = QString());
    ~TMvNexusStoredFunction() override;

    QString GetRoutineName() const override { return fFunctionName; }
    void SetRoutineName(const QString& aName) override;
    void Add(const QString& aParamName, TFieldType aFieldType, TParamType aParamType,
             const QVariant& aParamValue) override;
    void Clear() override;
    // Builds the call when the signature changed since the last run, then opens the rows.
    void Run() override;
    TMvQuery* GetDataset() override { return fQry.get(); }

    // Result columns, each optionally followed by ASC or DESC, separated by commas; set it
    // before the first Run. Every column must be one that the routine's rows have.
    const QString& OrderByText() const { return fOrderByText; }
    void SetOrderByText(const QString& aValue) { fOrderByText = aValue; }
    int Timeout() const { return fQry->TimeOut(); }
    void SetTimeout(int aValue) { fQry->SetTimeOut(aValue); }

    // The call as the server would be asked: "Name(:a,:b)", or with an ordering
    // "SELECT * FROM (TABLE(Name(...))) ORDER BY ...". Empty until built.
    const QString& QueryText() const { return fQueryText; }

private:
    void ConstructQueryText();
    // The ORDER BY list over the routine's own columns; raises for any other name.
    QString CheckedOrderBy(const QStringList& aColumns) const;

    std::unique_ptr<TMvQuery> fQry;
    QString fOrderByText;
    QString fFunctionName;
    QString fQueryText;
};

// A plain query that the routine catalogue hands out for free-form SQL.
class TMvNexusQuery : public TMvQuery
{
public:
    using TMvQuery::TMvQuery;
    // On the named alias of aDatabase's session when the name holds a character above a blank,
    // else on aDatabase.
    TMvNexusQuery(TDbDatabase* aDatabase, const QString& aAliasName);
    ~TMvNexusQuery() override;

private:
    std::unique_ptr<TMvDataBase> fAliasDatabase;
};
