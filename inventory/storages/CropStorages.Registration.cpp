/*
 * Puts thin adapters over the water storage module and the spline, so that users of the container
 * see only interfaces. Control runs from the container to a factory, from the factory to a new
 * adapter, and from there straight into the object the adapter holds by value. Each factory call
 * makes a fresh adapter, so two users never share a module or the points of a curve.
 */
#include "inventory/storages/CropStorages.Registration.h"

#include "crops/inventory/CropInventoryI.h"
#include "inventory/engine/BSplines.h"
#include "inventory/storages/CropWaterStorageD.h"
#include "platform/ioc/IocContainer.h"

namespace {

// An irrigation's water taken out of a storage, on the open dataset's database.
class TIrrigationWaterStorage : public IWaterStorage
{
public:
    // The module takes the same values in another order, and neighbouring arguments share a type,
    // so a swapped pair would still compile. Match them by name when either signature changes. The
    // result code goes back as a plain number.
    int32_t DoOutput(int32_t aStorageHistoryID, int32_t aStorageID, int32_t aWaterLicenceID,
                     int32_t aActivityHistoryID, bool aPromptOnCapacityError, const QString& aNotes,
                     double aLabourCost, double aMachineryCost, double aWaterCost,
                     double aOutputQuantity, const QDateTime& aDate) override
    {
        return FModule.DoOutput(aStorageHistoryID, aStorageID, aDate, aOutputQuantity, aWaterCost,
                                aMachineryCost, aLabourCost, aNotes, aPromptOnCapacityError,
                                aActivityHistoryID, aWaterLicenceID);
    }
    int32_t DeleteWaterStorageEvent(int32_t aStorageHistoryID, bool aPromptOnCapacityError,
                                    bool aDeleteMachineryAndLabour) override
    {
        return FModule.DeleteWaterStorageEvent(aStorageHistoryID, aPromptOnCapacityError,
                                               aDeleteMachineryAndLabour);
    }
    int32_t GetStorageHistoryForActivity(int32_t aActivityHistoryID) override
    {
        return FModule.GetStorageHistoryForActivity(aActivityHistoryID);
    }

private:
    TdmWaterStorage FModule;
};

class TIrrigationWaterStorageFactory : public IWaterStorageFactory
{
public:
    std::unique_ptr<IWaterStorage> CreateWaterStorage() override
    {
        return std::make_unique<TIrrigationWaterStorage>();
    }
};

class TLevelVolumeCurve : public ILevelVolumeCurve
{
public:
    void AddPoint(const TCurvePoint& aPoint) override { FSpline.AddPoint({aPoint.X, aPoint.Y}); }
    void SetInterpolated(bool aInterpolated) override { FSpline.SetInterpolated(aInterpolated); }
    void SetFragments(int32_t aFragments) override { FSpline.SetFragments(aFragments); }
    // Replaces whatever aHits held, even when nothing is found.
    bool KnownY(float aY, std::vector<TCurvePoint>& aHits) override
    {
        T2DResults results;
        const bool found = FSpline.KnownY(aY, results);
        aHits.clear();
        // The spline's hits count from 1, so the loop runs up to and including NumberOfHits.
        for (int32_t n = 1; n <= results.NumberOfHits; ++n)
            aHits.push_back({results.Point[size_t(n)].X, results.Point[size_t(n)].Y});
        return found;
    }

private:
    TBSpline FSpline;
};

class TLevelVolumeCurveFactory : public ILevelVolumeCurveFactory
{
public:
    std::unique_ptr<ILevelVolumeCurve> CreateCurve() override
    {
        return std::make_unique<TLevelVolumeCurve>();
    }
};

} // namespace

void RegisterCropStorageServices(TContainer& aContainer)
{
    aContainer.RegisterType<IWaterStorageFactory, TIrrigationWaterStorageFactory>();
    aContainer.RegisterType<ILevelVolumeCurveFactory, TLevelVolumeCurveFactory>();
}
