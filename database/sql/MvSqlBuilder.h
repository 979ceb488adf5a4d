#pragma once

// Composes a parameterised statement from a fixed template and clauses added at run time. A
// template marks where optional parts go with "/**name**/"; markers with no clause vanish.

#include "core/base/RtlExcept.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

// Parameter name to value, in the order added. A name given twice raises EListError
// "Duplicates not allowed".
class TDynamicParameters
{
public:
    TDynamicParameters() = default;
    explicit TDynamicParameters(const TDynamicParameters* aOther);

    void Add(const QString& aName, const QVariant& aValue);
    void AddDynamicParams(const TDynamicParameters* aOther);

    bool Contains(const QString& aName) const;
    QVariant Value(const QString& aName) const;
    int Count() const { return int(fItems.size()); }
    const QList<QPair<QString, QVariant>>& Items() const { return fItems; }

private:
    QList<QPair<QString, QVariant>> fItems;
};

class TClause
{
public:
    TClause(const QString& aSql, const TDynamicParameters* aParameters);

    QString fSql;
    std::unique_ptr<TDynamicParameters> fParameters;
    bool fIsInclusive = false;
};

class TClauses
{
public:
    TClauses(const QString& aJoiner, const QString& aPrefix, const QString& aPostfix);

    void Add(std::unique_ptr<TClause> aClause) { fItems.push_back(std::move(aClause)); }
    // The clauses' text, their parameters added to aParameters in clause order.
    QString Resolve(TDynamicParameters& aParameters) const;

private:
    std::vector<std::unique_ptr<TClause>> fItems;
    QString fJoiner;
    QString fPrefix;
    QString fPostfix;
};

class TSqlBuilder;

class TTemplate
{
public:
    TTemplate(const QString& aSql, const TSqlBuilder* aBuilder,
              std::unique_ptr<TDynamicParameters> aInitParams);

    QString RawSql();
    const TDynamicParameters& Parameters();

private:
    void ResolveIfStale();

    QString fSql;
    const TSqlBuilder* fBuilder;
    std::unique_ptr<TDynamicParameters> fInitParams;
    std::unique_ptr<TDynamicParameters> fParameters;
    QString fRawSql;
    int fDataSeq = -1;
    QRegularExpression fRegEx;
};

class TSqlBuilder
{
public:
    TSqlBuilder() = default;

    // With aOwns the template takes aParams; otherwise it keeps a copy of them.
    std::unique_ptr<TTemplate> AddTemplate(const QString& aSql,
                                           std::unique_ptr<TDynamicParameters> aParams);
    std::unique_ptr<TTemplate> AddTemplate(const QString& aSql, const TDynamicParameters* aParams);

    TSqlBuilder& Where(const QString& aSql, const TDynamicParameters* aParams = nullptr);
    TSqlBuilder& Where(const QString& aSql, const QString& aParamName, const QVariant& aValue);
    TSqlBuilder& InnerJoin(const QString& aSql, const TDynamicParameters* aParams = nullptr);
    TSqlBuilder& InnerJoin(const QString& aSql, const QString& aParamName, const QVariant& aValue);
    TSqlBuilder& OrderBy(const QString& aSql, const TDynamicParameters* aParams = nullptr);
    TSqlBuilder& OrderBy(const QString& aSql, const QString& aParamName, const QVariant& aValue);

private:
    friend class TTemplate;
    TSqlBuilder& AddClause(const QString& aName, const QString& aSql,
                           const TDynamicParameters* aParams);

    std::map<QString, std::unique_ptr<TClauses>> fClauses;
    int fSeq = 0;
};

class TDbDatabase;
class TMvQuery;

// A new query on aDatabase with the template's SQL and every parameter of the template set by
// name; a parameter the SQL does not name raises "Parameter '%s' not found". Queries carry no
// component name here, so aComponentName is not kept.
std::unique_ptr<TMvQuery> CreateQueryFromTemplate(TTemplate& aTemplate, TDbDatabase* aDatabase,
                                                  const QString& aComponentName = QString());
