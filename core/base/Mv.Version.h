#pragma once

// A four-part version value (major, minor, revision, build) with an optional suffix that is
// shown but never compared.

#include "core/base/RtlExcept.h"

#include <QString>

#include <cstdint>
#include <memory>

class IVersion
{
public:
    virtual ~IVersion() = default;

    virtual int32_t GetMajor() const = 0;
    virtual void SetMajor(int32_t aValue) = 0;
    virtual int32_t GetMinor() const = 0;
    virtual void SetMinor(int32_t aValue) = 0;
    virtual int32_t GetRevision() const = 0;
    virtual void SetRevision(int32_t aValue) = 0;
    virtual int32_t GetBuild() const = 0;
    virtual void SetBuild(int32_t aValue) = 0;
    virtual QString GetVersionSuffix() const = 0;
    virtual void SetVersionSuffix(const QString& aValue) = 0;
    // This version's first differing part minus aVersion's; 0 when all four are equal.
    virtual int CompareTo(const IVersion& aVersion) const = 0;
    virtual QString ToString(int aFieldCount = 4, bool aAppendSuffix = false) const = 0;
    virtual bool Equals(const IVersion& aVersion) const = 0;
    virtual bool Equals(const QString& aVersion) const = 0;
    virtual bool GreaterThan(const IVersion& aVersion) const = 0;
    virtual bool GreaterThanOrEqual(const IVersion& aVersion) const = 0;
    virtual bool GreaterThanOrEqual(const QString& aVersion) const = 0;
    virtual bool Inequality(const IVersion& aVersion) const = 0;
    virtual bool LessThan(const IVersion& aVersion) const = 0;
    virtual bool LessThanOrEqual(const IVersion& aVersion) const = 0;
};

class TVersion : public virtual IVersion
{
public:
    TVersion(int32_t aMajor, int32_t aMinor, int32_t aRevision, int32_t aBuild);
    // Raises what Parse raises.
    explicit TVersion(const QString& aInput);

    // "1.2", "1.2.3" or "1.2.3.4". Raises EArgumentNilException for a blank input,
    // EArgumentException for fewer than 2 or more than 4 parts and EConvertError for a part
    // that is not a 32-bit integer.
    static std::shared_ptr<IVersion> Parse(const QString& aInput);
    // Never raises; aResult is empty when the input does not parse.
    static bool TryParse(const QString& aInput, std::shared_ptr<IVersion>& aResult);

    int32_t GetMajor() const override { return fMajor; }
    void SetMajor(int32_t aValue) override { fMajor = aValue; }
    int32_t GetMinor() const override { return fMinor; }
    void SetMinor(int32_t aValue) override { fMinor = aValue; }
    int32_t GetRevision() const override { return fRevision; }
    void SetRevision(int32_t aValue) override { fRevision = aValue; }
    int32_t GetBuild() const override { return fBuild; }
    void SetBuild(int32_t aValue) override { fBuild = aValue; }
    QString GetVersionSuffix() const override { return fVersionSuffix; }
    void SetVersionSuffix(const QString& aValue) override { fVersionSuffix = aValue; }

    int32_t Major() const { return fMajor; }
    int32_t Minor() const { return fMinor; }
    int32_t Revision() const { return fRevision; }
    int32_t Build() const { return fBuild; }
    QString VersionSuffix() const { return fVersionSuffix; }

    int CompareTo(const IVersion& aVersion) const override;
    // 1 to 4 parts joined by "."; raises EArgumentException for any other count.
    QString ToString(int aFieldCount = 4, bool aAppendSuffix = false) const override;
    bool Equals(const IVersion& aVersion) const override;
    bool Equals(const QString& aVersion) const override;
    bool GreaterThan(const IVersion& aVersion) const override;
    bool GreaterThanOrEqual(const IVersion& aVersion) const override;
    bool GreaterThanOrEqual(const QString& aVersion) const override;
    bool Inequality(const IVersion& aVersion) const override;
    bool LessThan(const IVersion& aVersion) const override;
    bool LessThanOrEqual(const IVersion& aVersion) const override;

protected:
    // " (suffix)" when asked for and the suffix holds more than blanks.
    QString SuffixText(bool aAppendSuffix) const;

    int32_t fMajor = 0;
    int32_t fMinor = 0;
    int32_t fRevision = 0;
    int32_t fBuild = 0;
    QString fVersionSuffix;
};
