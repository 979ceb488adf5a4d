#pragma once

// The catalogue of the dataset's named stored routines: each routine's name, kind and parameters
// in their order, declared once per process, and the way to run one by name. The bodies live in
// TMvStoredRoutineRegistry; a routine that is declared here but has no body in this program fails
// when it runs, with the engine's "routine does not exist".
//
// Every run names the database it runs on. The open dataset's database is only the default of
// the overloads without one, read when the call is made, so a connection that a caller opened
// for one piece of work and freed afterwards is never used by anyone else.

#include "database/access/MvNexusStoredProc.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <memory>
#include <mutex>

// The values of one call, in the order of the routine's parameters. Fewer values than
// parameters leave the rest empty, to be written by name before the run.
using TMvRoutineValues = QVariantList;

enum class TStoredRoutineKind {
    srkFunction,  // table-valued: its rows are read from the runner's dataset
    srkProcedure, // writes records, returns values in output parameters
    srkScalar     // one value, used inside SQL text
};

struct TStoredRoutineParamDecl
{
    QString Name;
    TFieldType FieldType = TFieldType::ftUnknown;
    TParamType ParamType = TParamType::ptInput;
};

struct TStoredRoutineInfo
{
    QString RoutineName;
    TStoredRoutineKind Kind = TStoredRoutineKind::srkFunction;
    QList<TStoredRoutineParamDecl> Params;
    // The position in the value list of the first parameter's value.
    int FirstValue = 0;
};

// The catalogue in its fixed order.
const QList<TStoredRoutineInfo>& StoredRoutineCatalogue();

class TMvStoredRoutineManager
{
public:
    static TMvStoredRoutineManager& Instance();

    TMvStoredRoutineManager(const TMvStoredRoutineManager&) = delete;
    TMvStoredRoutineManager& operator=(const TMvStoredRoutineManager&) = delete;

    int RoutineCount() const;
    // Raises EMvException "Duplicate stored routine %s" for a name already declared.
    void AddRoutine(const TStoredRoutineInfo& aRoutine);
    void ClearAllRoutines();
    // The declaration of the routine, names compared without case; raises "No such stored
    // routine" for a name that is not declared.
    TStoredRoutineInfo Routine(const QString& aRoutineName) const;

    // An alias of the database's session that runners and queries use while it holds a
    // character above a blank.
    QString TempAlias() const;
    void SetTempAlias(const QString& aAliasName);
    void ClearTempAlias();

    // Clears the runner's parameters, names it after the routine and declares each parameter
    // with its value from the list.
    void Get(TMvNexusStoredRoutineBase& aSR, const QString& aRoutineName,
             const TMvRoutineValues& aValues = {}) const;
    // Runners on the given database, declared and ready to run; the caller owns them.
    std::unique_ptr<TMvNexusStoredFunction> GetFunction(TDbDatabase& aDB,
                                                        const QString& aRoutineName,
                                                        const TMvRoutineValues& aValues = {}) const;
    std::unique_ptr<TMvNexusStoredProcedure>
    GetProcedure(TDbDatabase& aDB, const QString& aRoutineName,
                 const TMvRoutineValues& aValues = {}) const;
    // Runs the procedure once; a time-out above 0 replaces the runner's.
    void DoProcedure(TDbDatabase& aDB, const QString& aRoutineName,
                     const TMvRoutineValues& aValues = {}, int aTimeout = 0) const;
    // A query for free-form SQL on the given database; the caller owns it.
    std::unique_ptr<TMvNexusQuery> GetQuery(TDbDatabase& aDB) const;

    // The same on the open dataset's database.
    std::unique_ptr<TMvNexusStoredFunction> GetFunction(const QString& aRoutineName,
                                                        const TMvRoutineValues& aValues = {}) const;
    std::unique_ptr<TMvNexusStoredProcedure>
    GetProcedure(const QString& aRoutineName, const TMvRoutineValues& aValues = {}) const;
    void DoProcedure(const QString& aRoutineName, const TMvRoutineValues& aValues = {},
                     int aTimeout = 0) const;
    std::unique_ptr<TMvNexusQuery> GetQuery() const;
    // The open dataset's database (the upgrade's while it works on its own); raises EMvException
    // "No database for stored routines" when no dataset is open.
    static TDbDatabase& DefaultDatabase();

    // Whether the dataset can run the function: this program holds its body.
    bool FunctionExists(const QString& aStoredFuncName) const;

    // Declares one parameter on the runner with the value at aParamIdx (empty past the end).
    // Raises "GetVariant: Unhandled variant type %d" for a pointer or an object.
    static void AddParamWithValue(TMvNexusStoredRoutineBase& aSR, const QString& aParamName,
                                  TFieldType aParamFieldType, TParamType aParamType,
                                  const TMvRoutineValues& aValues, int aParamIdx);

private:
    TMvStoredRoutineManager() = default;

    mutable std::mutex fMutex;
    QMap<QString, TStoredRoutineInfo> fStoredRoutines; // lower-case name -> declaration
    QString fTempAliasName;
};

// Declares the whole catalogue when nothing is declared yet; later calls change nothing.
void RegisterAllStoredRoutines();
