#pragma once

// What the accounting data sources ask before a call and of each row after it. Until the access
// control answers these questions every call and every row passes.

#include <QString>
#include <QVariantMap>
#include <memory>

class IUacAuthorisation
{
public:
    virtual ~IUacAuthorisation() = default;
    virtual bool CallPermitted(const QString& aOperation) = 0;
    virtual bool RowPermitted(const QString& aOperation, const QVariantMap& aRow) = 0;
};

class TUacPassAll : public IUacAuthorisation
{
public:
    bool CallPermitted(const QString&) override { return true; }
    bool RowPermitted(const QString&, const QVariantMap&) override { return true; }
};

// The given authorisation, or one that passes everything when none is given.
inline std::shared_ptr<IUacAuthorisation>
AuthorisationOrPassAll(std::shared_ptr<IUacAuthorisation> aAuth)
{
    return aAuth ? std::move(aAuth) : std::make_shared<TUacPassAll>();
}
