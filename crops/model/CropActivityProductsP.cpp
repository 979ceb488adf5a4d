/*
 * Keeps a list of activities with their product rows that grows with each Load until Reset empties
 * it. Load moves the activities already held into a map keyed by activity id, reads the new rows
 * into the same map batch by batch, then rebuilds the vector from it, which is what puts the list
 * in ascending id order. Activities hands out a reference to that member vector, so references to
 * its elements must not be kept across a Load or Reset. The factory function makes a separate
 * object, with a list of its own, at each call.
 */
#include "crops/model/CropActivityProductsP.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbRowReader.h"
#include "platform/ioc/IocContainer.h"

#include <algorithm>
#include <map>

namespace {

// So many activities to one statement. The ids are the statement's own integers, not bound
// values: an engine binds a few hundred values at a time, and slowly.
constexpr qsizetype kActivitiesPerRead = 5000;

class TCropActivityProductsService : public ICropActivityProductsService
{
public:
    void Reset() override { fActivities.clear(); }

    void Load(TDbDatabase& aDb, const QList<int32_t>& aActivityHistoryIDs) override
    {
        // std::unique drops only neighbouring duplicates, so the sort must come first: 7, 3, 7
        // becomes 3, 7. A repeated id that fell into two batches would otherwise have its products
        // added twice.
        QList<int32_t> ids = aActivityHistoryIDs;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        std::map<int32_t, TCropActivityProducts> loaded;
        for (TCropActivityProducts& activity : fActivities)
            loaded[activity.ActivityHistoryID] = std::move(activity);
        // 12000 distinct ids make three reads, of 5000, 5000 and 2000. An empty list makes none,
        // so no statement is built with an empty IN list.
        for (qsizetype start = 0; start < ids.size(); start += kActivitiesPerRead)
            Read(aDb, ids.mid(start, kActivitiesPerRead), loaded);
        fActivities.clear();
        for (auto& [id, activity] : loaded)
            fActivities.push_back(std::move(activity));
    }

    const std::vector<TCropActivityProducts>& Activities() const override { return fActivities; }

private:
    static void Read(TDbDatabase& aDb, const QList<int32_t>& aIDs,
                     std::map<int32_t, TCropActivityProducts>& aLoaded)
    {
        QStringList ids;
        ids.reserve(aIDs.size());
        for (int32_t id : aIDs)
            ids << QString::number(id);
        // The LEFT JOINs keep a product row whose product or rate unit is not found.
        const QString sql =
            QStringLiteral(
                "SELECT p.\"ProductHistoryID\", p.\"ActivityHistoryID\", a.\"ActivityTypeID\", "
                "p.\"ProductID\", pr.\"ProductName\", COALESCE(p.\"DominantRate\", 0), p.\"Rate\", "
                "p.\"WaterPercentFloat\", u.\"Abbrev\" "
                "FROM \"ProdH\" p INNER JOIN \"AH\" a ON a.\"ActivityHistoryID\" = "
                "p.\"ActivityHistoryID\" "
                "LEFT JOIN \"Product\" pr ON pr.\"ProductID\" = p.\"ProductID\" "
                "LEFT JOIN \"MeasUnit\" u ON u.\"Measurement Units ID\" = p.\"RateUnitID\" "
                "WHERE p.\"ActivityHistoryID\" IN (%1) "
                "ORDER BY p.\"ActivityHistoryID\", p.\"ProductHistoryID\"")
                .arg(ids.join(u','));
        ForEachDbRow(aDb, sql, {}, [&aLoaded](const TDbRowReader& aRow) {
            // The map entry is created by an activity's first row, so an activity without rows
            // never gets one.
            TCropActivityProducts& activity = aLoaded[aRow.Int(1)];
            activity.ActivityHistoryID = aRow.Int(1);
            activity.ActivityTypeID = aRow.Int(2);
            TCropActivityProduct product;
            product.ProductHistoryID = aRow.Int(0);
            product.ProductID = aRow.Int(3);
            product.ProductName = aRow.Text(4);
            product.DominantRate = int16_t(aRow.Int(5));
            // A dominant row is driven by its share of the spray water, the others by the rate.
            product.ApplicationRate = product.DominantRate != 0 ? aRow.Double(7) : aRow.Double(6);
            product.UnitText1 = aRow.IsNull(8) ? QString() : aRow.Text(8);
            product.UnitText2 =
                product.DominantRate != 0 ? QStringLiteral("/100L") : QStringLiteral("/ha");
            activity.Products.push_back(std::move(product));
        });
    }

    std::vector<TCropActivityProducts> fActivities;
};

} // namespace

std::shared_ptr<ICropActivityProductsService> CreateCropActivityProductsService()
{
    return std::make_shared<TCropActivityProductsService>();
}

void RegisterCropActivityProductsService(TContainer& aContainer)
{
    aContainer.RegisterType<ICropActivityProductsService, TCropActivityProductsService>()
        .AsTransient();
}
