#pragma once

// The map module's data: the dataset tables the map lists and links, the attachments of layers
// and shapes, and the area of a paddock or property not yet given to its paddocks.

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class TDbDatabase;
class TDbQuery;
class TDbTable;

class TMapDataModule
{
public:
    // On the open dataset's database and its map data folder.
    TMapDataModule();
    // Layer keys relative to aMapDataDir; empty: the open dataset's map data folder.
    explicit TMapDataModule(TDbDatabase& aDatabase, const QString& aMapDataDir = {});
    ~TMapDataModule();
    TMapDataModule(const TMapDataModule&) = delete;
    TMapDataModule& operator=(const TMapDataModule&) = delete;

    void DeleteLayerAttachments(const QString& aLayerFullPath);
    void DeleteObjectAttachments(const QString& aLayerFullPath, const QString& aQvUID);
    // A table whose copy fails is rolled back and reported to the user; the next one follows.
    void CopyObjectAttachments(const QString& aSourceLayerPath, const QString& aSourceQvUID,
                               const QString& aTargetLayerPath, const QString& aTargetQvUID);
    bool ObjectHasAttachment(const QString& aLayerPath, const QString& aQvUID);
    // In the unit aResultMeasUnitID; the paddocks that are open today count as used.
    double AvailablePaddockArea(int aParentPaddockID, int aResultMeasUnitID,
                                int aExcludeSubPaddockID);
    double AvailablePropertyArea(int aPropertyID, int aResultMeasUnitID, int aExcludePaddockID);

    // The day a paddock's closing date is compared with; the current date by default.
    void SetToday(std::function<QDate()> aToday) { fToday = std::move(aToday); }

    TDbTable& tblEnterpri() { return *ftblEnterpri; }
    TDbTable& tblEnterpriType() { return *ftblEnterpriType; }
    TDbTable& tblSeasons() { return *ftblSeasons; }
    TDbTable& tblMapLayerLink() { return *ftblMapLayerLink; }
    TDbTable& tblWaypoints() { return *ftblWaypoints; }
    TDbTable& tblAnimalType() { return *ftblAnimalType; }
    TDbTable& tblAnimalClass() { return *ftblAnimalClass; }
    TDbTable& tblPaddocks() { return *ftblPaddocks; }
    TDbTable& tblProperty() { return *ftblProperty; }
    TDbTable& tblClientAd() { return *ftblClientAd; }
    TDbTable& tblMapImages() { return *ftblMapImages; }
    TDbTable& tblMapNotes() { return *ftblMapNotes; }
    TDbTable& tblCropTypes() { return *ftblCropTypes; }
    TDbTable& tblCropVarieties() { return *ftblCropVarieties; }
    TDbTable& tblGrowingPeriod() { return *ftblGrowingPeriod; }
    TDbTable& tblCropSeasons() { return *ftblCropSeasons; }
    TDbTable& tblMeasUnit() { return *ftblMeasUnit; }
    TDbQuery& qGeneral() { return *fqGeneral; }

private:
    void DataModuleCreate();
    QString LayerKey(const QString& aLayerFullPath) const;
    void DeleteAttachments(const QString& aLayerFullPath, const QString* aQvUID);
    void CopyRows(const QString& aTable, TDbTable& aTarget, const QStringList& aFields,
                  const QString& aSourceLayer, const QString& aSourceQvUID,
                  const QString& aTargetLayer, const QString& aTargetQvUID);
    int CountOf(const QString& aTable, const QString& aLayerPath, const QString& aQvUID);
    double UsedArea(const QString& aSelection, const QVariantList& aValues);
    bool IsOpen(const QVariant& aClosedDate) const;

    TDbDatabase& fDatabase;
    QString fMapDataDir;
    std::function<QDate()> fToday;
    std::unique_ptr<TDbTable> ftblEnterpri;
    std::unique_ptr<TDbTable> ftblEnterpriType;
    std::unique_ptr<TDbTable> ftblSeasons;
    std::unique_ptr<TDbTable> ftblMapLayerLink;
    std::unique_ptr<TDbTable> ftblWaypoints;
    std::unique_ptr<TDbTable> ftblAnimalType;
    std::unique_ptr<TDbTable> ftblAnimalClass;
    std::unique_ptr<TDbTable> ftblPaddocks;
    std::unique_ptr<TDbTable> ftblProperty;
    std::unique_ptr<TDbTable> ftblClientAd;
    std::unique_ptr<TDbTable> ftblMapImages;
    std::unique_ptr<TDbTable> ftblMapNotes;
    std::unique_ptr<TDbTable> ftblCropTypes;
    std::unique_ptr<TDbTable> ftblCropVarieties;
    std::unique_ptr<TDbTable> ftblGrowingPeriod;
    std::unique_ptr<TDbTable> ftblCropSeasons;
    std::unique_ptr<TDbTable> ftblMeasUnit;
    std::unique_ptr<TDbQuery> fqGeneral;
};

// The map module's one data module: made on the open dataset's database when first needed,
// freed when the session closes.
TMapDataModule& MapDataModule();
void FreeMapDataModule();
// Puts the module in place of the one made on need (a map of its own, tests); null frees it.
void SetMapDataModule(std::unique_ptr<TMapDataModule> aModule);
