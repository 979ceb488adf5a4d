#pragma once

// The livestock client options kept through the options service (per user, per dataset) and
// the dataset's options table QvStart.

#include "core/options/QvOptionsIntf.h"
#include "livestock/FOptionsP.h"

class TFarmsClientGlobalSettingsImpl : public TFarmsClientGlobalSettings, public IQvOptionsObject
{
public:
    // On a given database nothing is loaded until LoadValues; without one, the open dataset's
    // database is taken and loaded when a session is active.
    explicit TFarmsClientGlobalSettingsImpl(TDbDatabase* aDataBase = nullptr);

    QString ModuleText() const override { return QStringLiteral("Livestock"); }
    std::vector<TOptionDescriptor> OptionDescriptors() override;

    int GetViewSireSettings(TViewSireTagType aIndex) override;
    int GetViewDamSettings(TViewDamTagType aIndex) override;
    void SetViewSireSettings(TViewSireTagType aIndex, int aOrder) override;
    void SetViewDamSettings(TViewDamTagType aIndex, int aOrder) override;
    void LoadValues() override;
    void WriteValuesToFile() override;

    QString NLISTransfersDir() override;
    void SetNLISTransfersDir(const QString& aValue) override;
    QString StockFilesDir() override;
    void SetStockFilesDir(const QString& aValue) override;
    bool IsDayFractionVisible() override;
    void SetIsDayFractionVisible(bool aValue) override;
    TAnimalViewType AnimalView() const override { return FAnimalView; }
    bool DoNotShowMovementDoc() const override { return FDoNotShowMovementDoc; }
    TViewBreedOption BreedOptions() const override { return FBreedDisplay; }
    TSireDamOrderArray ViewSireOrder() override;
    TSireDamOrderArray ViewDamOrder() override;

    TAnimalViewType LivestockAnimalView() const { return FAnimalView; }

private:
    IQvOptions& QvOptions();
    int TagPosition(const QString& aKey, int aKind);
    TSireDamOrderArray& RefreshOrder(TSireDamOrderArray& aOrder, const QString& aPrefix);

    TSireDamOrderArray fViewSireOrder{vstMgtTag, vstMgtTag, vstMgtTag, vstMgtTag};
    TSireDamOrderArray fViewDamOrder{vstMgtTag, vstMgtTag, vstMgtTag, vstMgtTag};
    IQvOptionsPtr fQvOptions;
    TAnimalViewType FAnimalView = avtIndividuals;
    TViewBreedOption FBreedDisplay = vboAbbrev;
    bool FDoNotShowMovementDoc = false;
};
