/*
 * Runs stored routines that are registered as program code rather than sent to a server by name. A
 * runner collects parameters, and Run passes them to the registered body through Call, which may
 * answer with a SQL statement and its values. The procedure runner only prepares that statement in
 * its dataset, whereas the function runner requires one and opens it, sorted if an ordering is
 * set. The database is bound once, in the constructor, before the dataset is attached to it.
 */
#include "database/access/MvNexusStoredProc.h"

#include "platform/db/DbSession.h"

#include <QRegularExpression>

namespace {

// A character above code 32: anything but blanks and control characters.
bool HasVisibleChar(const QString& aText)
{
    for (QChar c : aText)
        if (c.unicode() > 32)
            return true;
    return false;
}

} // namespace

QVariant TMvNexusStoredRoutineBase::Read(const QString& aParamName)
{
    return GetParam(aParamName).Value;
}

void TMvNexusStoredRoutineBase::Write(const QString& aParamName, const QVariant& aValue)
{
    // Only the value changes, so the function runner's built text, which holds just parameter
    // names, stays valid.
    GetParam(aParamName).Value = aValue;
}

void TMvNexusStoredRoutineBase::AddInputParam(const QString& aParamName, TFieldType aFieldType,
                                              const QVariant& aParamValue)
{
    Add(aParamName, aFieldType, TParamType::ptInput, aParamValue);
}

void TMvNexusStoredRoutineBase::AddInputParam(const QString& aParamName, TFieldType aFieldType)
{
    Add(aParamName, aFieldType, TParamType::ptInput, QVariant());
}

void TMvNexusStoredRoutineBase::AddOutputParam(const QString& aParamName, TFieldType aFieldType)
{
    Add(aParamName, aFieldType, TParamType::ptOutput, QVariant());
}

// Names compare without case, and the first match wins if a name was added twice. The reference
// points into fParams, so it must not be kept across a later Add or Clear.
TMvRoutineParam& TMvNexusStoredRoutineBase::GetParam(const QString& aParamName)
{
    for (auto& param : fParams)
        if (param.Name.compare(aParamName, Qt::CaseInsensitive) == 0)
            return param;
    RaiseParameterNotFound(aParamName);
}

void TMvNexusStoredRoutineBase::BindDatabase(TDbDatabase* aDatabase, const QString& aAliasName)
{
    if (aDatabase && HasVisibleChar(aAliasName))
        fAliasDatabase = OpenOtherAlias(*aDatabase, aAliasName);
    // OpenOtherAlias gives null for the database's own alias, and the given database then serves.
    // A null aDatabase is accepted here and raises only in Call.
    fDatabase = fAliasDatabase ? fAliasDatabase.get() : aDatabase;
}

void TMvNexusStoredRoutineBase::AppendParam(const QString& aParamName, TFieldType aFieldType,
                                            TParamType aParamType, const QVariant& aParamValue)
{
    fParams.append({aParamName, aFieldType, aParamType, aParamValue});
}

TMvRoutineCall TMvNexusStoredRoutineBase::Call(const QString& aRoutineName, int aTimeOut)
{
    // The routine is looked up before the database is checked, so the lookup comes first even for
    // a runner without a database.
    const TMvRoutineBody body = TMvStoredRoutineRegistry::Instance().Find(aRoutineName);
    if (!fDatabase)
        throw EDbError(QStringLiteral("No database for stored routine %1").arg(aRoutineName),
                       DbErrorCode::NotConnected);
    TMvRoutineCall call(*fDatabase, fParams, aTimeOut);
    body(call);
    return call;
}

// --- procedure ---

TMvNexusStoredProcedure::TMvNexusStoredProcedure(TDbDatabase* aDatabase,
                                                 const QString& aRoutineName,
                                                 const QString& aAliasName)
    : fProcName(aRoutineName)
    , fInternalProc(std::make_unique<TMvQuery>())
{
    BindDatabase(aDatabase, aAliasName);
    fInternalProc->SetDatabase(RoutineDatabase());
}

// The dataset belongs to this class and the alias database to the base, so the dataset is
// destroyed first, while its database still exists.
TMvNexusStoredProcedure::~TMvNexusStoredProcedure() = default;

void TMvNexusStoredProcedure::Add(const QString& aParamName, TFieldType aFieldType,
                                  TParamType aParamType, const QVariant& aParamValue)
{
    AppendParam(aParamName, aFieldType, aParamType, aParamValue);
}

void TMvNexusStoredProcedure::Clear()
{
    // Only the parameters go; unlike the function runner's Clear, this leaves the dataset alone.
    fParams.clear();
}

void TMvNexusStoredProcedure::Run()
{
    // Rows of an earlier run are closed before the body runs and the statement is replaced.
    fInternalProc->Close();
    const TMvRoutineCall call = Call(fProcName, fInternalProc->TimeOut());
    if (call.HasResult()) {
        // The statement is prepared but not opened; the caller opens the dataset to read the rows.
        fInternalProc->SetSQL(call.ResultSql());
        for (auto it = call.ResultValues().begin(); it != call.ResultValues().end(); ++it)
            fInternalProc->SetParam(it.key(), it.value());
    }
}

// --- function ---

TMvNexusStoredFunction::TMvNexusStoredFunction(TDbDatabase* aDatabase, const QString& aRoutineName,
                                               const QString& aAliasName)
    : fQry(std::make_unique<TMvQuery>())
{
    BindDatabase(aDatabase, aAliasName);
    fQry->SetDatabase(RoutineDatabase());
    SetRoutineName(aRoutineName);
}

TMvNexusStoredFunction::~TMvNexusStoredFunction()
{
    Clear();
}

void TMvNexusStoredFunction::SetRoutineName(const QString& aName)
{
    fFunctionName = aName;
    // An empty fQueryText marks the call text as out of date, and Run then rebuilds it. Changing
    // the name, adding a parameter and Clear all reset it.
    fQueryText.clear();
}

void TMvNexusStoredFunction::Add(const QString& aParamName, TFieldType aFieldType,
                                 TParamType aParamType, const QVariant& aParamValue)
{
    AppendParam(aParamName, aFieldType, aParamType, aParamValue);
    fQueryText.clear();
}

void TMvNexusStoredFunction::Clear()
{
    fParams.clear();
    fQueryText.clear();
    fQry->Close();
}

void TMvNexusStoredFunction::ConstructQueryText()
{
    QStringList arguments;
    // Every parameter is listed, whatever its direction, in the order of adding: GetRows with a
    // and b gives "GetRows(:a,:b)", and without parameters "GetRows()".
    for (const auto& param : fParams)
        arguments << QLatin1Char(':') + param.Name;
    const QString call =
        fFunctionName + QLatin1Char('(') + arguments.join(QLatin1Char(',')) + QLatin1Char(')');
    // This text serves QueryText only; Run executes the statement that the routine's body
    // supplies.
    if (!fOrderByText.isEmpty())
        fQueryText = QStringLiteral("SELECT * FROM (TABLE(") + call +
                     QStringLiteral(")) ORDER BY ") + fOrderByText;
    else
        fQueryText = call;
}

QString TMvNexusStoredFunction::CheckedOrderBy(const QStringList& aColumns) const
{
    // A term is a quoted name or one or more bare words, then an optional direction. The lazy
    // repeat leaves a final ASC or DESC to the second group: "Order Date desc" gives the name
    // "Order Date" and the direction "desc".
    static const QRegularExpression kTerm(
        QStringLiteral("^\\s*(\"[^\"]+\"|[^\\s\"]+(?:\\s+[^\\s\"]+)*?)(?:\\s+(ASC|DESC))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList terms;
    // The split ignores quotes, so a quoted name containing a comma falls into two pieces that do
    // not match and is refused. An empty term, as after a trailing comma, is refused too.
    for (const QString& term : fOrderByText.split(QLatin1Char(','))) {
        const auto match = kTerm.match(term);
        QString name = match.hasMatch() ? match.captured(1) : QString();
        if (name.startsWith(QLatin1Char('"')))
            name = name.mid(1, name.size() - 2);
        QString column;
        // The column is taken over as the rows spell it, not as the caller typed it, and quoted
        // below, so none of the caller's own text enters the ORDER BY list.
        for (const QString& candidate : aColumns)
            if (!name.isEmpty() && candidate.compare(name, Qt::CaseInsensitive) == 0)
                column = candidate;
        if (column.isEmpty())
            throw EDbError(QStringLiteral("The rows of %1 have no column %2 to order by")
                               .arg(fFunctionName, term.trimmed()),
                           DbErrorCode::BadName);
        const bool descending =
            match.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        // ASC is left out because ascending is SQL's default.
        terms << RoutineDatabase()->QuoteName(column) +
                     (descending ? QStringLiteral(" DESC") : QString());
    }
    return terms.join(QStringLiteral(", "));
}

void TMvNexusStoredFunction::Run()
{
    if (fQueryText.isEmpty())
        ConstructQueryText();
    fQry->Close();
    const TMvRoutineCall call = Call(fFunctionName, fQry->TimeOut());
    // A function must yield rows, so a body that sets no result is an error here, while the
    // procedure runner accepts it.
    if (!call.HasResult())
        throw EDbError(QStringLiteral("Stored routine %1 returns no rows").arg(fFunctionName),
                       DbErrorCode::BadState);
    const auto bind = [&] {
        for (auto it = call.ResultValues().begin(); it != call.ResultValues().end(); ++it)
            fQry->SetParam(it.key(), it.value());
    };
    fQry->SetSQL(call.ResultSql());
    bind();
    // With an ordering, this first opening also supplies the column names for the check; the
    // statement is then wrapped as a subquery and opened again, so it runs twice.
    fQry->Open();
    if (fOrderByText.isEmpty())
        return;
    // The ordering names columns of the routine's rows: each is checked against them before
    // it reaches the statement.
    const QString orderBy = CheckedOrderBy(fQry->FieldNames());
    fQry->Close();
    fQry->SetSQL(QStringLiteral("SELECT * FROM (") + call.ResultSql() +
                 QStringLiteral(") AS qv_rows ORDER BY ") + orderBy);
    // The wrapped statement contains the same parameters, so they are set again for it.
    bind();
    fQry->Open();
}

// --- query ---

TMvNexusQuery::TMvNexusQuery(TDbDatabase* aDatabase, const QString& aAliasName)
{
    if (aDatabase && HasVisibleChar(aAliasName))
        fAliasDatabase = OpenOtherAlias(*aDatabase, aAliasName);
    SetDatabase(fAliasDatabase ? fAliasDatabase.get() : aDatabase);
}

// The query lets go of its rows before a database of its own closes.
TMvNexusQuery::~TMvNexusQuery()
{
    // Members of this class are destroyed before the TMvQuery base, so without this call the alias
    // database would go while the base could still have rows open on it.
    Close();
}
