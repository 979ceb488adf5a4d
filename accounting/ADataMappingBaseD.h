#pragma once

// The base of the data mappers: a data source, the caller's authorisation and the turning of a
// result row into a dictionary of column name to value.

#include "accounting/AFactoryI.h"
#include "accounting/Fin.Uac.Authorisation.h"

#include <QStringList>

class TDbQuery;
class TDbDatabase;

// The current row's columns, less the ignored ones, under their mapped names.
TRowValues RowToDict(TDbQuery& aRow, const QStringList& aIgnoreFields = {},
                     const QMap<QString, QString>& aNameMap = {});

template <class I> class TDataMapperBaseD
{
public:
    explicit TDataMapperBaseD(std::shared_ptr<IUacAuthorisation> aPermission = nullptr,
                              TDbDatabase* aDatabase = nullptr)
        : FDatabase(aDatabase)
        , FAuth(AuthorisationOrPassAll(std::move(aPermission)))
    {}
    virtual ~TDataMapperBaseD() = default;

protected:
    TRowValues Row(TDbQuery& aRow) const { return RowToDict(aRow, FIgnoreFields, FNameMap); }

    std::shared_ptr<I> FDataSource;
    TDbDatabase* FDatabase;
    std::shared_ptr<IUacAuthorisation> FAuth;
    QMap<QString, QString> FNameMap;
    QStringList FIgnoreFields;
};
