/*
 * Declares the option storage that works on an ini-like dataset table. The public load and save
 * entry points share Run, and the typed overrides rely on the table that Run has opened.
 */
#pragma once

// Options kept in a Section/Name/Value table of the dataset: storage attributes [0] table
// file name, [1] index name; option attribute [0] section.

#include "core/options/OptionStorageAccessP.h"

// A forward declaration is enough, because the header only holds a pointer; users of this header
// need not include the table class.
class TMvIniTable;

class TOptionStorageDB : public TOptionStorageBase
{
public:
    TOptionStorageDB(const TOptionAttributes& aStorageAttributes,
                     TAttributeResolver aAttributeFunction);

    // Makes the option containers build this storage for their dataset tables.
    static void Install();

    TOptionStorageType GetStorageType() const override { return TOptionStorageType::ostDB; }
    QString StorageName() const override;
    bool LoadOptions(IOptionContainer& aContainer) override;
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
    // Opens the table, read-only unless aSave is set, runs the load or save and closes it again.
    // Nesting is not possible: an inner run would reset FTable under the outer one.
    bool Run(IOptionContainer& aContainer, bool aSave);
    // Resolves attribute [0] anew on each call, so the section follows whatever the resolver gives
    // at that moment.
    QString Section(const TOptionAttributes& aAttributes) const;

    // Not owned, and null except during Run.
    TMvIniTable* FTable = nullptr;
};
