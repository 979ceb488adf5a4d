#pragma once

// The family's version interfaces: the program's and a dataset's versions, and the version
// information of the running program.

#include "core/base/Mv.Version.h"

#include <QString>

#include <memory>

class IQvVersion : public virtual IVersion
{
public:
    using IVersion::LessThan;

    // Major and minor only: the dataset format the version belongs to.
    virtual std::shared_ptr<IQvVersion> GetDataVersion() const = 0;
    virtual QString ToDataVersionString() const = 0;
    virtual void Clear() = 0;
    // All four parts 0; the suffix is not looked at.
    virtual bool IsEmpty() const = 0;
    // Raises what parsing the text raises.
    virtual bool LessThan(const QString& aVersion) const = 0;

    std::shared_ptr<IQvVersion> DataVersion() const { return GetDataVersion(); }
};

class IQvVersionInfo : public virtual IQvVersion
{
public:
    virtual QString GetLegalCopyrightString() const = 0;
    virtual QString GetProductName() const = 0;
    virtual bool GetIsQuorvel() const = 0;
    virtual bool GetIsOstrel() const = 0;
    virtual bool GetIsAnyBudgets() const = 0;
    virtual void LoadVersionFromFile(const QString& aFilename) = 0;
};
