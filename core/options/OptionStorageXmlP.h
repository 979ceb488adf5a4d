/*
 * Declares the storage that backs the base class's load and save runs with an XML file.
 * LoadOptions and SaveOptions both lead to Run, which sets FStore for as long as the primitives
 * need it. The object therefore carries state during a run, and two runs on the same object must
 * not overlap.
 */
#pragma once

// Options kept in an XML file store: storage attributes [0] file name, [1] folder; option
// attributes [0] main section, [1] section.

#include "core/options/OptionStorageAccessP.h"

// A forward declaration is enough here, since the class holds only a pointer to the store.
class TMvXMLFileStore;

class TOptionStorageXML : public TOptionStorageBase
{
public:
    TOptionStorageXML(const TOptionAttributes& aStorageAttributes,
                      TAttributeResolver aAttributeFunction);

    TOptionStorageType GetStorageType() const override { return TOptionStorageType::ostXML; }
    QString StorageName() const override;
    bool LoadOptions(IOptionContainer& aContainer) override;
    bool SaveOptions(IOptionContainer& aContainer) override;

    // The primitives are public as part of IPrimitiveAccess, but the ones that use the store need
    // a run in progress.
    bool LoadInteger(const QString& aItem, const TOptionAttributes& aAttributes, int32_t& aValue,
                     int32_t aDefault) override;
    // Raises EMvException, as does SaveDouble: this storage takes no doubles.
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
    // Does the work of both directions; aSave chooses between them. Exceptions from the primitives
    // pass through to the caller.
    bool Run(IOptionContainer& aContainer, bool aSave);
    // The section of one value; sets the store's main section on the way.
    QString Section(const TOptionAttributes& aAttributes);

    // Not owned: points to a local of Run and is null outside a run.
    TMvXMLFileStore* FStore = nullptr;
};
