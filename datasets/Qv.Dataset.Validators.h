#pragma once

// Whether this program can upgrade a dataset's data, and whether a text will do as an alias
// name: for creating a dataset (at most 32 characters) and for opening one (at most 64).

#include "core/base/Qv.Version.Interfaces.h"

#include <QList>
#include <QString>
#include <memory>

class IQvAliasDetails;

class IQvDatasetValidator
{
public:
    virtual ~IQvDatasetValidator() = default;
    virtual bool CanUpgrade(const IQvAliasDetails& aDetails) const = 0;
};

class TQvDatasetValidator : public IQvDatasetValidator
{
public:
    explicit TQvDatasetValidator(std::shared_ptr<IQvVersion> aCurrentVersion);
    // Never a locked alias; otherwise data of 4.50 or later.
    bool CanUpgrade(const IQvAliasDetails& aDetails) const override;

private:
    std::shared_ptr<IQvVersion> fCurrentVersion;
};

class IQvAliasNameValidator
{
public:
    virtual ~IQvAliasNameValidator() = default;
    virtual QList<QChar> GetInvalidAliasNameChars() const = 0;
    virtual QList<QChar> GetInvalidAliasNameLeadingChars() const = 0;
    virtual bool ValidAliasName(const QString& aName) const = 0;
    virtual bool ValidAliasNameForOpening(const QString& aName) const = 0;
};

// File-name validity is judged by the Windows rules on every platform, so that a name made
// here is a name on every installation.
class TQvAliasNameValidator : public IQvAliasNameValidator
{
public:
    QList<QChar> GetInvalidAliasNameChars() const override;
    QList<QChar> GetInvalidAliasNameLeadingChars() const override;
    bool ValidAliasName(const QString& aName) const override;
    bool ValidAliasNameForOpening(const QString& aName) const override;

    static bool ValidName(const QString& aName, int aMaxLength);
};
