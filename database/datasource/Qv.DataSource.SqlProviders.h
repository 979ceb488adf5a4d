#pragma once

// Hands the schema builder the scripts of the dataset's stored routines, triggers and views.

#include "database/datasource/Qv.DataSource.ProgramData.h"

#include <QRegularExpression>
#include <QStringList>
#include <memory>
#include <optional>

class IProvideSql
{
public:
    virtual ~IProvideSql() = default;
    // Lists the provider owns and keeps: each is loaded once in the provider's life.
    virtual const QStringList& GetRoutines() = 0;
    virtual const QStringList& GetTriggers() = 0;
    virtual const QStringList& GetViews() = 0;
};

class TQvSqlProvider : public IProvideSql
{
public:
    const QStringList& GetRoutines() override;
    const QStringList& GetTriggers() override;
    const QStringList& GetViews() override;

    const QStringList& Routines() { return GetRoutines(); }
    const QStringList& Triggers() { return GetTriggers(); }
    const QStringList& Views() { return GetViews(); }

protected:
    virtual void LoadRoutines(QStringList& aList) = 0;
    virtual void LoadTriggers(QStringList& aList) = 0;
    virtual void LoadViews(QStringList& aList) = 0;
    // The statement trimmed and ended with ";".
    virtual QString TerminateStatement(const QString& aText);

private:
    std::optional<QStringList> fRoutines;
    std::optional<QStringList> fTriggers;
    std::optional<QStringList> fViews;
    std::unique_ptr<QRegularExpression> fRegEx;
};

// The scripts from the program's enciphered data files.
class TQvSqlProgramData : public TQvSqlProvider
{
public:
    explicit TQvSqlProgramData(std::shared_ptr<IQvProgramDataStreamReader> aReader);

protected:
    void LoadRoutines(QStringList& aList) override;
    void LoadTriggers(QStringList& aList) override;
    void LoadViews(QStringList& aList) override;

private:
    void LoadWhole(TQvProgramDataType aDataType, QStringList& aList);

    std::shared_ptr<IQvProgramDataStreamReader> fReader;
};
