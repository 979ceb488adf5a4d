#pragma once

// The family's version: the general version value with the data version (major.minor, which
// names the dataset format) and the old display form of versions below 6.

#include "core/base/Mv.Version.h"
#include "core/base/Qv.Version.Interfaces.h"

class TQvVersion : public TVersion, public virtual IQvVersion
{
public:
    using IQvVersion::LessThan;
    using TVersion::LessThan;

    TQvVersion(int32_t aMajor, int32_t aMinor, int32_t aRevision, int32_t aBuild);

    // From 6 on the general form; below 6, "5.03" for two fields and "5.03.012" for any other
    // count (the build is never shown and no count raises).
    QString ToString(int aFieldCount = 4, bool aAppendSuffix = false) const override;
    std::shared_ptr<IQvVersion> GetDataVersion() const override;
    // "11.8" for 11.8.2.100; "5.03" for 5.3.12.0.
    QString ToDataVersionString() const override;
    void Clear() override;
    bool IsEmpty() const override;
    bool LessThan(const QString& aVersion) const override;
};
