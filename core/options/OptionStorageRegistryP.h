#pragma once

// Options kept under the current user's registry keys: option attributes [0] root key name
// (only "HKEY_CURRENT_USER"), [1] key path.

#include "core/options/OptionStorageAccessP.h"

class TOptionStorageRegistry : public TOptionStorageBase
{
public:
    explicit TOptionStorageRegistry(TAttributeResolver aAttributeFunction);

    TOptionStorageType GetStorageType() const override { return TOptionStorageType::ostRegistry; }
    QString StorageName() const override { return QStringLiteral("REGISTRY"); }
    bool LoadOptions(IOptionContainer& aContainer) override;
    // True when at least one modified option was visited.
    bool SaveOptions(IOptionContainer& aContainer) override;

    bool LoadInteger(const QString& aItem, const TOptionAttributes& aAttributes, int32_t& aValue,
                     int32_t aDefault) override;
    bool LoadDouble(const QString& aItem, const TOptionAttributes& aAttributes, double& aValue,
                    double aDefault) override;
    bool LoadString(const QString& aItem, const TOptionAttributes& aAttributes, QString& aValue,
                    const QString& aDefault) override;
    bool LoadBoolean(const QString& aItem, const TOptionAttributes& aAttributes, bool& aValue,
                     bool aDefault) override;
    bool SaveInteger(const QString& aItem, const TOptionAttributes& aAttributes,
                     int32_t aValue) override;
    bool SaveDouble(const QString& aItem, const TOptionAttributes& aAttributes,
                    double aValue) override;
    bool SaveString(const QString& aItem, const TOptionAttributes& aAttributes,
                    const QString& aValue) override;
    bool SaveBoolean(const QString& aItem, const TOptionAttributes& aAttributes,
                     bool aValue) override;

private:
    // The key of one value, created when missing; raises for a root other than the user's.
    QString Key(const TOptionAttributes& aAttributes);
};
