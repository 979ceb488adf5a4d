#pragma once

// The dataset's named stored routines are C++ functions here, run through the connection so
// that they work on either engine. Units register their routines by name; the runners of
// MvNexusStoredProc look them up.

#include "database/access/MvDBTypes.h"
#include "platform/db/DbDatabase.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <mutex>

struct TMvRoutineParam
{
    QString Name;
    TFieldType FieldType = TFieldType::ftUnknown;
    TParamType ParamType = TParamType::ptInput;
    QVariant Value;
};

// One call of a routine: its database, its parameters (outputs are written back) and, for a
// routine that returns rows, the SELECT that gives them with its bound values.
class TMvRoutineCall
{
public:
    TMvRoutineCall(TDbDatabase& aDatabase, QList<TMvRoutineParam>& aParams, int aTimeOut)
        : fDatabase(aDatabase)
        , fParams(aParams)
        , fTimeOut(aTimeOut)
    {}

    TDbDatabase& Database() const { return fDatabase; }
    int TimeOut() const { return fTimeOut; }
    const QList<TMvRoutineParam>& Params() const { return fParams; }
    // Raises "Parameter '%s' not found" for a name the call does not have.
    QVariant Param(const QString& aName) const;
    void SetParam(const QString& aName, const QVariant& aValue);

    // The rows: a SELECT with ":Name" placeholders and the values bound to them.
    void SetResult(const QString& aSql, const QVariantMap& aValues = {});
    bool HasResult() const { return !fResultSql.isEmpty(); }
    const QString& ResultSql() const { return fResultSql; }
    const QVariantMap& ResultValues() const { return fResultValues; }

private:
    TDbDatabase& fDatabase;
    QList<TMvRoutineParam>& fParams;
    int fTimeOut;
    QString fResultSql;
    QVariantMap fResultValues;
};

using TMvRoutineBody = std::function<void(TMvRoutineCall&)>;

// What routine bodies write with: appends a row through the table, which fills its defaults and
// assigns its auto-increment field, and answers aIdField's value (null without one).
QVariant AppendRoutineRow(TDbDatabase& aDb, const QString& aTable, const QVariantMap& aValues,
                          const QString& aIdField = QString());

// Raises the platform's parameter-not-found error.
[[noreturn]] void RaiseParameterNotFound(const QString& aName);

// Routine names compare without case, as the engine compares them.
class TMvStoredRoutineRegistry
{
public:
    static TMvStoredRoutineRegistry& Instance();

    // Registering a name again replaces its body.
    void Register(const QString& aName, TMvRoutineBody aBody);
    void Unregister(const QString& aName);
    bool Contains(const QString& aName) const;
    // Raises EDbError (the engine's "routine does not exist", code 15521) for an unknown name.
    TMvRoutineBody Find(const QString& aName) const;

private:
    mutable std::mutex fMutex;
    QHash<QString, TMvRoutineBody> fBodies; // lower-case name -> body
};
