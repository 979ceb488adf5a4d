#pragma once

// The livestock module's client options: how animals are listed and breeds shown, whether the
// movement document is offered, the display order of a sire's and a dam's tag kinds (per user,
// per dataset), two folders for livestock files and whether an activity's day fraction shows
// (in the dataset's options table).

#include "core/options/OptionContainerP.h"
#include "livestock/FTypesX.h"

class TFarmsClientGlobalSettings : public TModuleOptions
{
public:
    // Without a database the container has none until DataBase is written.
    explicit TFarmsClientGlobalSettings(TDbDatabase* aDataBase = nullptr);

    // The stored display position of one tag kind; -1 for the none kind.
    virtual int GetViewSireSettings(TViewSireTagType aIndex) = 0;
    virtual int GetViewDamSettings(TViewDamTagType aIndex) = 0;
    // Nothing for the none kind.
    virtual void SetViewSireSettings(TViewSireTagType aIndex, int aOrder) = 0;
    virtual void SetViewDamSettings(TViewDamTagType aIndex, int aOrder) = 0;
    virtual void LoadValues() = 0;
    virtual void WriteValuesToFile() = 0;

    virtual QString NLISTransfersDir() = 0;
    virtual void SetNLISTransfersDir(const QString& aValue) = 0;
    virtual QString StockFilesDir() = 0;
    virtual void SetStockFilesDir(const QString& aValue) = 0;
    virtual bool IsDayFractionVisible() = 0;
    virtual void SetIsDayFractionVisible(bool aValue) = 0;
    virtual TAnimalViewType AnimalView() const = 0;
    virtual bool DoNotShowMovementDoc() const = 0;
    virtual TViewBreedOption BreedOptions() const = 0;
    // Element p is the kind shown at position p.
    virtual TSireDamOrderArray ViewSireOrder() = 0;
    virtual TSireDamOrderArray ViewDamOrder() = 0;

    // Connects the container to the database and loads every option.
    virtual void SetDataBase(TDbDatabase* aDataBase) override;
    bool Loaded() const { return fLoaded; }
    bool Modified() const { return fModified; }

protected:
    bool fLoaded = false;
    // Saving is explicit: unlike other module options these are not saved when freed.
    bool fModified = false;
};
