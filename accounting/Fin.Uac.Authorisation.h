#pragma once

// What the accounting data sources ask before a call and of each row after it. The access
// control registers the answer in the container; where none is registered (a program or test
// without access control) every call and every row passes.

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

// The given authorisation, else the container's, else one that passes everything.
std::shared_ptr<IUacAuthorisation> AuthorisationOrPassAll(std::shared_ptr<IUacAuthorisation> aAuth);
