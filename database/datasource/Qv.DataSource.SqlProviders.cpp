/*
 * Loads three lists of SQL scripts on demand and keeps them. Each getter calls its virtual loader
 * the first time and then returns the kept list; the program data class fills a list with one
 * entry, the whole text of a file.
 */
#include "database/datasource/Qv.DataSource.SqlProviders.h"

const QStringList& TQvSqlProvider::GetRoutines()
{
    // The optional tells "not loaded" from "loaded but empty". Since the list is built in a local,
    // a loader that raises leaves it unset and the next call tries again.
    if (!fRoutines) {
        QStringList loaded;
        LoadRoutines(loaded);
        for (QString& statement : loaded)
            statement = TerminateStatement(statement);
        fRoutines = std::move(loaded);
    }
    return *fRoutines;
}

const QStringList& TQvSqlProvider::GetTriggers()
{
    if (!fTriggers) {
        QStringList loaded;
        LoadTriggers(loaded);
        fTriggers = std::move(loaded);
    }
    return *fTriggers;
}

const QStringList& TQvSqlProvider::GetViews()
{
    if (!fViews) {
        QStringList loaded;
        LoadViews(loaded);
        fViews = std::move(loaded);
    }
    return *fViews;
}

QString TQvSqlProvider::TerminateStatement(const QString& aText)
{
    if (!fRegEx)
        fRegEx = std::make_unique<QRegularExpression>(QStringLiteral(";$"));
    // Trimming comes first so that a ";" followed by a line break still counts as the end: "A; "
    // gives "A;" and "A" gives "A;".
    const QString trimmed = aText.trimmed();
    return fRegEx->match(trimmed).hasMatch() ? trimmed : trimmed + QLatin1Char(';');
}

TQvSqlProgramData::TQvSqlProgramData(std::shared_ptr<IQvProgramDataStreamReader> aReader)
    : fReader(std::move(aReader))
{}

void TQvSqlProgramData::LoadWhole(TQvProgramDataType aDataType, QStringList& aList)
{
    // Closes the shared reader on leaving the method, also when Open or the read raises.
    struct TCloser
    {
        IQvProgramDataStreamReader& Reader;
        ~TCloser() { Reader.Close(); }
    } closer{*fReader};
    fReader->Open(aDataType);
    aList.append(fReader->ReadToEnd());
}

void TQvSqlProgramData::LoadRoutines(QStringList& aList)
{
    LoadWhole(TQvProgramDataType::pdtSqlRoutines, aList);
}

void TQvSqlProgramData::LoadTriggers(QStringList& aList)
{
    LoadWhole(TQvProgramDataType::pdtSqlTriggers, aList);
}

void TQvSqlProgramData::LoadViews(QStringList& aList)
{
    LoadWhole(TQvProgramDataType::pdtSqlViews, aList);
}
