/*
 * Builds parameterised SQL by filling a template's markers with the clauses gathered in a
 * TSqlBuilder. Each added clause joins a named group and raises the builder's sequence number; a
 * template compares that number with the one it last resolved at and rebuilds text and parameters
 * together when they differ. Templates keep a plain pointer to their builder, so the builder must
 * outlive them. CreateQueryFromTemplate carries the result over to a database query.
 */
#include "database/sql/MvSqlBuilder.h"

#include "database/access/MvNexusDB.h"

// A null aOther gives an empty set, so optional parameters can be handed on without a check.
TDynamicParameters::TDynamicParameters(const TDynamicParameters* aOther)
{
    AddDynamicParams(aOther);
}

void TDynamicParameters::Add(const QString& aName, const QVariant& aValue)
{
    if (Contains(aName))
        throw EListError(QStringLiteral("Duplicates not allowed"));
    fItems.append({aName, aValue});
}

// Stops at the first name already present, with the items before it already added. ResolveIfStale
// therefore fills a fresh set, which is dropped when this throws.
void TDynamicParameters::AddDynamicParams(const TDynamicParameters* aOther)
{
    if (!aOther)
        return;
    for (const auto& item : aOther->fItems)
        Add(item.first, item.second);
}

bool TDynamicParameters::Contains(const QString& aName) const
{
    for (const auto& item : fItems)
        if (item.first == aName)
            return true;
    return false;
}

// An unknown name gives an invalid QVariant, not an error; Contains tells it apart from a stored
// empty value.
QVariant TDynamicParameters::Value(const QString& aName) const
{
    for (const auto& item : fItems)
        if (item.first == aName)
            return item.second;
    return {};
}

// Takes its own copy of the parameters, so the caller's set may be a local that ends right after
// the call, as in the overloads that take one name and value.
TClause::TClause(const QString& aSql, const TDynamicParameters* aParameters)
    : fSql(aSql)
    , fParameters(aParameters ? std::make_unique<TDynamicParameters>(aParameters) : nullptr)
{}

TClauses::TClauses(const QString& aJoiner, const QString& aPrefix, const QString& aPostfix)
    : fJoiner(aJoiner)
    , fPrefix(aPrefix)
    , fPostfix(aPostfix)
{}

QString TClauses::Resolve(TDynamicParameters& aParameters) const
{
    QStringList texts;
    for (const auto& clause : fItems) {
        aParameters.AddDynamicParams(clause->fParameters.get());
        texts << clause->fSql;
    }
    return fPrefix + texts.join(fJoiner) + fPostfix;
}

// The pattern is lazy, so two markers on one line are removed separately and the text between them
// stays. Its dot does not match a line break, so a marker has to sit on one line.
TTemplate::TTemplate(const QString& aSql, const TSqlBuilder* aBuilder,
                     std::unique_ptr<TDynamicParameters> aInitParams)
    : fSql(aSql)
    , fBuilder(aBuilder)
    , fInitParams(aInitParams ? std::move(aInitParams) : std::make_unique<TDynamicParameters>())
    , fRegEx(QStringLiteral("/\\*\\*.+?\\*\\*/"),
             QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption)
{
    fRegEx.optimize();
}

QString TTemplate::RawSql()
{
    ResolveIfStale();
    return fRawSql;
}

const TDynamicParameters& TTemplate::Parameters()
{
    ResolveIfStale();
    return *fParameters;
}

// The cached members change only after every clause has resolved, so a duplicate name leaves the
// earlier result in place and the next call tries again.
void TTemplate::ResolveIfStale()
{
    if (fDataSeq == fBuilder->fSeq && fParameters)
        return;
    auto parameters = std::make_unique<TDynamicParameters>(fInitParams.get());
    QString raw = fSql;
    // The map runs by name, so parameters come as initial, innerjoin, orderby, where, whatever the
    // order of the calls. A clause's parameters are collected even when the template has no marker
    // for it.
    for (const auto& [name, clauses] : fBuilder->fClauses) {
        const QString text = clauses->Resolve(*parameters);
        raw.replace(QStringLiteral("/**") + name + QStringLiteral("**/"), text, Qt::CaseSensitive);
    }
    fParameters = std::move(parameters);
    // Has to follow the replacements, or the markers would be gone before their text could go in.
    raw.remove(fRegEx);
    fRawSql = raw;
    fDataSeq = fBuilder->fSeq;
}

std::unique_ptr<TTemplate> TSqlBuilder::AddTemplate(const QString& aSql,
                                                    std::unique_ptr<TDynamicParameters> aParams)
{
    return std::make_unique<TTemplate>(aSql, this, std::move(aParams));
}

std::unique_ptr<TTemplate> TSqlBuilder::AddTemplate(const QString& aSql,
                                                    const TDynamicParameters* aParams)
{
    return std::make_unique<TTemplate>(aSql, this, std::make_unique<TDynamicParameters>(aParams));
}

// The first clause of a name fixes its group's joiner, prefix and postfix. Names other than where
// and innerjoin get the ORDER BY form, so a new kind of clause needs its own branch. Joins U and V
// resolve to "\r\nINNER JOIN U\r\nINNER JOIN V\r\n".
TSqlBuilder& TSqlBuilder::AddClause(const QString& aName, const QString& aSql,
                                    const TDynamicParameters* aParams)
{
    auto& clauses = fClauses[aName];
    if (!clauses) {
        if (aName == QLatin1String("where"))
            clauses = std::make_unique<TClauses>(QStringLiteral(" AND "), QStringLiteral("WHERE "),
                                                 QStringLiteral("\r\n"));
        else if (aName == QLatin1String("innerjoin"))
            clauses = std::make_unique<TClauses>(QStringLiteral("\r\nINNER JOIN "),
                                                 QStringLiteral("\r\nINNER JOIN "),
                                                 QStringLiteral("\r\n"));
        else
            clauses = std::make_unique<TClauses>(QStringLiteral(" , "), QStringLiteral("ORDER BY "),
                                                 QStringLiteral("\r\n"));
    }
    clauses->Add(std::make_unique<TClause>(aSql, aParams));
    // Makes every template of this builder stale, including those created before this clause.
    ++fSeq;
    return *this;
}

namespace {
TDynamicParameters OneParameter(const QString& aName, const QVariant& aValue)
{
    TDynamicParameters params;
    params.Add(aName, aValue);
    return params;
}
} // namespace

TSqlBuilder& TSqlBuilder::Where(const QString& aSql, const TDynamicParameters* aParams)
{
    return AddClause(QStringLiteral("where"), aSql, aParams);
}

TSqlBuilder& TSqlBuilder::Where(const QString& aSql, const QString& aParamName,
                                const QVariant& aValue)
{
    const auto params = OneParameter(aParamName, aValue);
    return Where(aSql, &params);
}

TSqlBuilder& TSqlBuilder::InnerJoin(const QString& aSql, const TDynamicParameters* aParams)
{
    return AddClause(QStringLiteral("innerjoin"), aSql, aParams);
}

TSqlBuilder& TSqlBuilder::InnerJoin(const QString& aSql, const QString& aParamName,
                                    const QVariant& aValue)
{
    const auto params = OneParameter(aParamName, aValue);
    return InnerJoin(aSql, &params);
}

TSqlBuilder& TSqlBuilder::OrderBy(const QString& aSql, const TDynamicParameters* aParams)
{
    return AddClause(QStringLiteral("orderby"), aSql, aParams);
}

TSqlBuilder& TSqlBuilder::OrderBy(const QString& aSql, const QString& aParamName,
                                  const QVariant& aValue)
{
    const auto params = OneParameter(aParamName, aValue);
    return OrderBy(aSql, &params);
}

std::unique_ptr<TMvQuery> CreateQueryFromTemplate(TTemplate& aTemplate, TDbDatabase* aDatabase,
                                                  const QString& aComponentName)
{
    Q_UNUSED(aComponentName);
    auto query = std::make_unique<TMvQuery>(aDatabase);
    // The text goes in first because the parameters are then looked up by the names it holds.
    query->SetSQL(aTemplate.RawSql());
    for (const auto& [name, value] : aTemplate.Parameters().Items())
        query->ParamByName(name).Value = value;
    return query;
}
