/*
 * Carries out the crop, paddock and inventory steps of the legacy upgrade, each a free function
 * that works on the dataset through the shared context. Most of the work is direct SQL; crop areas
 * and usage costs are handed to services looked up in the container. Steps that change rows they
 * have selected read the whole selection into memory first, so that their own updates cannot
 * disturb it. The predefined measurement units are driven by a table of rules applied one at a
 * time. Some steps test versions, flags or existing rows themselves, while others act whenever
 * they are called.
 */
#include "upgrade/legacy/Qv.LegacyUpgrade.CropsInventory.h"

#include "access/UacManager.h"
#include "accounting/shared/PPaddocksD.h"
#include "core/base/MvExcept.h"
#include "core/options/QvProductNames.h"
#include "database/access/MvDB.h"
#include "database/access/MvNexusDB.h"
#include "database/access/MvStoredRoutineRegistry.h"
#include "database/schema/MvSchemaBuilder.h"
#include "database/schema/MvSchemaTypes.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"
#include "platform/os/UserRegistry.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.CropServices.h"
#include "upgrade/pipeline/Qv.DataUpgrade.StepSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

// These numbers are compared with, or written to, type columns of the dataset, so changing one
// changes which stored rows a step finds or what a new row means.
constexpr int ExpiredAdjustmentType = 12;
constexpr int SupplementsProductType = 2;
constexpr int FlowMeasurementType = 3;
constexpr int VolumeMeasurementType = 10;
constexpr int WeightMeasurementType = 11;
constexpr int CountMeasurementType = 12;
constexpr int EnergyMeasurementType = 15;
constexpr int PlantingActivityType = 15;
constexpr int MonitoringActivityType = 65;

// The registered service; without one, a step with work for it cannot go on.
template <class TService> std::shared_ptr<TService> RequiredService(const char* aName)
{
    // Asked first so that a missing registration ends in a message naming the service, which the
    // caller passes as text because the template type has no readable name here.
    if (!ServiceLocator().HasService<TService>())
        throw EQvException(
            QStringLiteral("%1 is not available in this build").arg(QLatin1String(aName)));
    return ServiceLocator().GetService<TService>();
}

bool AnyRow(TQvLegacyUpgradeContext& aContext, const QString& aSql, const QVariantList& aValues,
            const QString& aName)
{
    // Only the first row is fetched, so the callers can select a constant from a large table
    // without reading it through.
    return aContext.RunQuery(aSql, aValues, false, aName).next();
}

bool AnyRow(TQvLegacyUpgradeContext& aContext, const QString& aSql, const QString& aName)
{
    return AnyRow(aContext, aSql, {}, aName);
}

// Factors written by older versions compare equal to the predefined ones up to the resolution
// of a double, not exactly.
bool SameFactor(const QVariant& aStored, double aWanted)
{
    // A null factor counts as different, so a rule that wants a factor fills it in.
    if (aStored.isNull())
        return false;
    const double stored = aStored.toDouble();
    // The tolerance grows with the larger value but not below that for 1.0. For 7.6 it is about
    // 1.7e-15; for 0.000001 it stays at about 2.2e-16, which still tells neighbouring small
    // factors apart.
    return std::abs(stored - aWanted) <= std::numeric_limits<double>::epsilon() *
                                             std::max({1.0, std::abs(stored), std::abs(aWanted)});
}

// What one predefined unit needs: the changes to the unit when the dataset has it under its
// type, and the row inserted when it has not.
struct TUnitRule
{
    // Part of the match: a unit with the right name under another type is not taken as found.
    int Type = 0;
    QString Description;
    QString Abbrev;
    QString AbbrevPlural;
    std::optional<double> FactorWhenFound; // a different factor becomes this one
    bool MetricWhenFound = false;          // Metric Or Imperial becomes 0
    // When set, a PreDefined that is false or null becomes true; when not set, the stored value is
    // left as it is.
    bool PredefinedWhenFound = false;
    // False makes the rule a correction only: a dataset without the unit stays without it.
    bool InsertWhenAbsent = true;
    bool Clash = false; // a user's unit of the same name under another type gives way
    // Columns of a new row beyond the type and the three names, which Apply adds itself.
    QVariantMap Inserted;
};

// Brings the measurement types and units to the set the program relies on.
class TPredefinedMeasUnits
{
public:
    // FUnits stays empty when the dataset has no unit table, and Run reads that as the sign to
    // skip the unit rules. MeasType gets no such test here, so the caller must have checked that
    // it exists.
    explicit TPredefinedMeasUnits(TQvLegacyUpgradeContext& aContext)
        : FContext(aContext)
        , FTypes(aContext.Table(QStringLiteral("MeasType")))
        , FUnits(aContext.DatasetHasTable(QStringLiteral("MeasUnit"))
                     ? aContext.Table(QStringLiteral("MeasUnit"))
                     : QString())
    {}

    void Run()
    {
        // A dataset recorded below 5.80 has both the DSE and LSU factors reset. From 5.80 on, F+
        // resets DSE and F resets LSU, so either switch set alone touches only one of them.
        const bool resetFactors = FContext.RecordedBelow(QStringLiteral("5.80"));
        const bool resetFeedDemand = resetFactors || FContext.ForcePlus();
        // Has to be worked out before the rules run: they mark units as predefined themselves, and
        // a count taken afterwards would no longer show that the dataset started with none.
        const bool noPredefined =
            !FContext.IsTemplateDataset() && !FUnits.isEmpty() &&
            Count(QStringLiteral("SELECT COUNT(\"PreDefined\") AS NumPredefinedUnits FROM %1 "
                                 "WHERE \"PreDefined\" = ?")
                      .arg(FUnits),
                  {true}) == 0;
        // An empty type table ends the step before TypeID can add rows to it.
        if (Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(FTypes), {}) == 0)
            return;
        // The id is looked up by name and may differ between datasets, whereas the volume, count,
        // weight and energy rules use fixed ids.
        const int feedDemand = TypeID(QStringLiteral("Feed Demand"));
        // Called for its side effect of adding the type when it is absent; the id is not used.
        TypeID(QStringLiteral("Energy"));
        // A unit table without rows is left empty, so the rules only complete a set that already
        // exists.
        if (!FUnits.isEmpty() &&
            Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(FUnits), {}) > 0) {
            for (const TUnitRule& rule :
                 FeedDemandRules(feedDemand, resetFeedDemand, resetFactors || FContext.Force()))
                Apply(rule);
            for (const TUnitRule& rule : VolumeAndCountRules())
                Apply(rule);
            CottonBale();
            for (const TUnitRule& rule : EnergyAndHeadRules())
                Apply(rule);
        }
        // Runs after the rules so that a DSE unit they have just added can be found. Only classes
        // without a unit are filled, so a unit already chosen is kept.
        if (resetFeedDemand && FContext.DatasetHasTable(QStringLiteral("AnimalClass")))
            FContext.RunQuery(
                QStringLiteral("UPDATE %1 SET \"FeedDemandUnitID\" = (SELECT \"Measurement Units "
                               "ID\" FROM %2 WHERE \"Abbrev\" = 'DSE') WHERE "
                               "\"FeedDemandUnitID\" IS NULL")
                    .arg(FContext.Table(QStringLiteral("AnimalClass")), FUnits),
                {}, true, Name());
        // Uses the answer taken before the rules ran. The loader is optional: when it is not
        // registered, this part is passed over without an error.
        if (noPredefined && ServiceLocator().HasService<IMeasUnitDataLoader>())
            ServiceLocator().GetService<IMeasUnitDataLoader>()->UpdatePredefinedMeasUnitData();
    }

private:
    static QString Name() { return QStringLiteral("UpdatePredefinedMeasUnits"); }

    static QVariantMap Values(const QVariant& aFactor, const QVariant& aMetric,
                              const QVariant& aCommon = {}, const QVariant& aPredefined = {})
    {
        // Null arguments leave their column out of the insert altogether, while false is kept and
        // written. Values(1, {}) yields only Factor; Values(1000, 0, false) yields Factor, Metric
        // Or Imperial and a Common of false.
        QVariantMap values{{QStringLiteral("Factor"), aFactor}};
        if (!aMetric.isNull())
            values.insert(QStringLiteral("Metric Or Imperial"), aMetric);
        if (!aCommon.isNull())
            values.insert(QStringLiteral("Common"), aCommon);
        if (!aPredefined.isNull())
            values.insert(QStringLiteral("PreDefined"), aPredefined);
        return values;
    }

    static std::vector<TUnitRule> FeedDemandRules(int aType, bool aResetDse, bool aResetLsu)
    {
        // No value means that a factor already stored is left alone, whatever it is.
        const auto reset = [](bool aReset, double aFactor) {
            return aReset ? std::optional<double>(aFactor) : std::nullopt;
        };
        // With aResetLsu set, a stored LSU factor of 50 becomes 53.2; without it, 50 stays. The
        // Animal Equivalent carries its 72.6 unconditionally, so it is corrected on each run. All
        // four make a unit of the same name under another type give way before they are inserted.
        return {
            {aType, QStringLiteral("Dry Sheep Equivalent"), QStringLiteral("DSE"),
             QStringLiteral("DSE"), reset(aResetDse, 7.6), false, true, true, true,
             Values(7.6, 2, {}, true)},
            {aType, QStringLiteral("Livestock Units"), QStringLiteral("LSU"), QStringLiteral("LSU"),
             reset(aResetLsu, 53.2), false, true, true, true, Values(53.2, 2, {}, true)},
            {aType, QStringLiteral("Megajoules per day"), QStringLiteral("MJ/day"),
             QStringLiteral("MJ/day"), std::nullopt, true, true, true, true,
             Values(1, 0, true, true)},
            {aType, QStringLiteral("Animal Equivalent"), QStringLiteral("AE"), QStringLiteral("AE"),
             72.6, false, false, true, true, Values(72.6, 2, true, true)},
        };
    }

    static std::vector<TUnitRule> VolumeAndCountRules()
    {
        const auto volume = [](const char* aName, const char* aAbbrev, double aFactor,
                               bool aMetricWhenFound) {
            // The factor goes only into the inserted row. With no FactorWhenFound, a volume unit
            // already present keeps its own factor, and at most its Metric Or Imperial is
            // corrected.
            return TUnitRule{VolumeMeasurementType,
                             QLatin1String(aName),
                             QLatin1String(aAbbrev),
                             QLatin1String(aAbbrev),
                             std::nullopt,
                             aMetricWhenFound,
                             false,
                             true,
                             false,
                             Values(aFactor, 0)};
        };
        // The first rule only corrects the factor of an existing unit. Its abbreviations and
        // insert values are empty because InsertWhenAbsent is false and Apply returns before using
        // them.
        return {
            {FlowMeasurementType,
             QStringLiteral("millilitres per sec"),
             {},
             {},
             0.000001,
             false,
             false,
             false,
             false,
             {}},
            volume("millilitre", "ml", 0.000001, false),
            volume("kilolitre", "kl", 1, false),
            volume("megalitre", "Ml", 1000, false),
            volume("100 Litres", "100 l", 0.1, true),
            volume("5 Litres", "5 l", 0.005, true),
            {CountMeasurementType, QStringLiteral("tray"), QStringLiteral("tray"),
             QStringLiteral("trays"), std::nullopt, false, false, true, false, Values(1, 2)},
            {CountMeasurementType, QStringLiteral("tree"), QStringLiteral("tree"),
             QStringLiteral("trees"), std::nullopt, false, false, true, false, Values(1, {})},
        };
    }

    static std::vector<TUnitRule> EnergyAndHeadRules()
    {
        // The two energy units are inserted with Common false, which is a written value and not an
        // omitted one. Only "head" also marks a unit already present as predefined.
        return {
            {EnergyMeasurementType, QStringLiteral("kilowatt hour"), QStringLiteral("kWh"),
             QStringLiteral("kWh"), std::nullopt, false, false, true, false,
             Values(1000, 0, false)},
            {EnergyMeasurementType, QStringLiteral("megawatt hour"), QStringLiteral("MWh"),
             QStringLiteral("MWh"), std::nullopt, false, false, true, false,
             Values(1000000, 0, false)},
            {CountMeasurementType, QStringLiteral("head"), QStringLiteral("hd"),
             QStringLiteral("hd"), std::nullopt, false, true, true, false,
             Values(1, 2, true, true)},
        };
    }

    int Count(const QString& aSql, const QVariantList& aValues)
    {
        QSqlQuery q = FContext.RunQuery(aSql, aValues, false, Name());
        // A query without a row counts as 0, so callers need no separate test for it.
        return q.next() ? q.value(0).toInt() : 0;
    }

    // The type's id by its name (compared as its index compares: without case); a type the
    // dataset lacks is added first.
    int TypeID(const QString& aDescription)
    {
        QSqlQuery q = FContext.RunQuery(
            QStringLiteral("SELECT \"Measurement Type ID\" FROM %1 WHERE LOWER(\"Description\") = "
                           "LOWER(?)")
                .arg(FTypes),
            {aDescription}, false, Name());
        if (q.next())
            return q.value(0).toInt();
        // Naming the key column makes the append hand back the new row's id, which the caller
        // needs for its rules.
        return AppendRoutineRow(FContext.Database(), QStringLiteral("MeasType"),
                                {{QStringLiteral("Description"), aDescription},
                                 {QStringLiteral("RelatedTypes"), true}},
                                QStringLiteral("Measurement Type ID"))
            .toInt();
    }

    struct TFound
    {
        // Kept as variants so that null stays distinct from 0: Apply treats a null Metric Or
        // Imperial as needing the change to 0, which a plain integer would hide.
        QVariant ID;
        QVariant Factor;
        QVariant Metric;
        QVariant Predefined;
    };

    std::optional<TFound> Find(const QString& aWhere, const QVariantList& aValues)
    {
        // The condition goes into the statement as text, so it must be written in code with a
        // question mark for each value. Callers get only the first matching row, and no order is
        // set among several.
        QSqlQuery q = FContext.RunQuery(
            QStringLiteral("SELECT \"Measurement Units ID\", \"Factor\", \"Metric Or Imperial\", "
                           "\"PreDefined\" FROM %1 WHERE %2")
                .arg(FUnits, aWhere),
            aValues, false, Name());
        if (!q.next())
            return std::nullopt;
        return TFound{q.value(0), q.value(1), q.value(2), q.value(3)};
    }

    void Set(const QVariant& aID, const QVariantMap& aValues)
    {
        QStringList assignments;
        QVariantList values;
        // Names and values are gathered in one pass so that the placeholders line up. Changes to
        // Factor and PreDefined give "Factor" = ?, "PreDefined" = ? with 7.6 and true, followed by
        // the id.
        for (auto it = aValues.cbegin(); it != aValues.cend(); ++it) {
            assignments << QStringLiteral("%1 = ?").arg(
                FContext.Database().Dialect().QuoteName(it.key()));
            values << it.value();
        }
        // The id belongs to the WHERE clause, so it must be bound last. An empty map would leave
        // nothing to set, which is why Apply tests for changes before it calls.
        values << aID;
        FContext.RunQuery(QStringLiteral("UPDATE %1 SET %2 WHERE \"Measurement Units ID\" = ?")
                              .arg(FUnits, assignments.join(QStringLiteral(", "))),
                          values, true, Name());
    }

    void Apply(const TUnitRule& aRule)
    {
        // Both type and name must match, the name without regard to case. A unit called "dse" is
        // therefore not found by the rule described as "Dry Sheep Equivalent".
        const std::optional<TFound> found = Find(
            QStringLiteral("\"Measurement Type ID\" = ? AND LOWER(\"Description\") = LOWER(?)"),
            {aRule.Type, aRule.Description});
        if (found) {
            QVariantMap changes;
            if (aRule.FactorWhenFound && !SameFactor(found->Factor, *aRule.FactorWhenFound))
                changes.insert(QStringLiteral("Factor"), *aRule.FactorWhenFound);
            // Null is tested separately because it converts to 0 and would otherwise pass as
            // metric already.
            if (aRule.MetricWhenFound && (found->Metric.isNull() || found->Metric.toInt() != 0))
                changes.insert(QStringLiteral("Metric Or Imperial"), 0);
            if (aRule.PredefinedWhenFound && !found->Predefined.toBool())
                changes.insert(QStringLiteral("PreDefined"), true);
            // A unit that already agrees with its rule causes no write, so repeating the step
            // leaves it untouched.
            if (!changes.isEmpty())
                Set(found->ID, changes);
            return;
        }
        if (!aRule.InsertWhenAbsent)
            return;
        // Must come before the insert: GiveWay searches by description alone and would otherwise
        // put the star on the new predefined row as well.
        if (aRule.Clash)
            GiveWay(aRule.Description);
        // Starts from the rule's own columns; the type and names are then set from the rule's
        // fields and would replace entries of the same key.
        QVariantMap values = aRule.Inserted;
        values.insert(QStringLiteral("Measurement Type ID"), aRule.Type);
        values.insert(QStringLiteral("Description"), aRule.Description);
        values.insert(QStringLiteral("Abbrev"), aRule.Abbrev);
        values.insert(QStringLiteral("Abbrev Plural"), aRule.AbbrevPlural);
        AppendRoutineRow(FContext.Database(), QStringLiteral("MeasUnit"), values);
    }

    // A user's unit of the predefined name under another type keeps its place with "*" in front
    // of its names, cut to their fields so that the row can still be written.
    void GiveWay(const QString& aDescription)
    {
        // Field widths are taken from the dataset's own definition, since the names must fit the
        // table as it stands now.
        const TDbTableDef def = FContext.Database().TableDefinition(QStringLiteral("MeasUnit"));
        const auto marked = [&def](const QString& aField, const QVariant& aValue) {
            const TDbFieldDef* field = def.FindField(aField);
            const QString text = QLatin1Char('*') + aValue.toString();
            // With a width of 10, "Animal Equivalent" becomes "*Animal Eq", ten characters with
            // the star counted. A field that is not found, or has no width, leaves the text uncut.
            return field && field->Units > 0 ? text.left(field->Units) : text;
        };
        QSqlQuery q = FContext.RunQuery(
            QStringLiteral("SELECT \"Measurement Units ID\", \"Description\", \"Abbrev\", "
                           "\"Abbrev Plural\" FROM %1 WHERE LOWER(\"Description\") = LOWER(?)")
                .arg(FUnits),
            {aDescription}, false, Name());
        // The clashing rows are collected before the first is renamed, because a new name takes
        // its row out of the very condition the query is reading by.
        std::vector<std::pair<QVariant, QVariantMap>> clashes;
        while (q.next())
            clashes.emplace_back(
                q.value(0), QVariantMap{{QStringLiteral("Description"),
                                         marked(QStringLiteral("Description"), q.value(1))},
                                        {QStringLiteral("Abbrev"),
                                         marked(QStringLiteral("Abbrev"), q.value(2))},
                                        {QStringLiteral("Abbrev Plural"),
                                         marked(QStringLiteral("Abbrev Plural"), q.value(3))}});
        for (const auto& [id, names] : clashes)
            Set(id, names);
    }

    // Older versions named the cotton bale in four ways; the first found becomes the predefined
    // one, and without any it is added.
    void CottonBale()
    {
        // An existing bale takes over this whole set, type and factor included, so values entered
        // for it by hand are replaced.
        const QVariantMap values{{QStringLiteral("Measurement Type ID"), WeightMeasurementType},
                                 {QStringLiteral("Description"), QStringLiteral("bale-cotton")},
                                 {QStringLiteral("Abbrev"), QStringLiteral("bale")},
                                 {QStringLiteral("Abbrev Plural"), QStringLiteral("bales")},
                                 {QStringLiteral("Factor"), 227},
                                 {QStringLiteral("Metric Or Imperial"), 0},
                                 {QStringLiteral("Common"), true}};
        // The comparison ignores case, so "Bale-Cotton" also finds the "bale-cotton" written by an
        // earlier run and a repeat adds no second row. The type is not part of the search.
        for (const char* name : {"BALE C", "BaleC", "Bale-Cotton", "Bale Cotton"}) {
            const std::optional<TFound> found =
                Find(QStringLiteral("LOWER(\"Description\") = LOWER(?)"), {QLatin1String(name)});
            if (found) {
                Set(found->ID, values);
                // Stops at the first hit. Units under the remaining names stay as they are, so
                // that two rows do not end up with the same description.
                return;
            }
        }
        AppendRoutineRow(FContext.Database(), QStringLiteral("MeasUnit"), values);
    }

    // Held by reference, so the context must outlive this object.
    TQvLegacyUpgradeContext& FContext;
    QString FTypes;
    // Already quoted for use in statement text; empty when the dataset has no MeasUnit table.
    QString FUnits;
};

// Common of each unit of the template dataset, by its description in lower case; none when the
// template has no unit table.
std::optional<QHash<QString, QVariant>> TemplateCommonFlags(const QString& aTemplateDir)
{
    const QString file = QDir(aTemplateDir).filePath(TemplateDatasetFileName);
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    // A separate read-only connection that lasts for this function only; the flags leave it as
    // plain values in the hash.
    TDbDatabase source;
    source.SetDatabaseFile(file);
    source.SetReadOnly(true);
    source.Open();
    if (!source.TableExists(QStringLiteral("MeasUnit")))
        return std::nullopt;
    QHash<QString, QVariant> common;
    QSqlQuery q = source.Execute(
        QStringLiteral("SELECT \"Description\", \"Common\" FROM \"MeasUnit\" ORDER BY rowid DESC"));
    // Read last to first so that, as a lookup by name finds the first, the first row wins.
    while (q.next())
        common.insert(q.value(0).toString().toLower(), q.value(1));
    // An empty hash is not the same as no value: a template with an empty unit table makes the
    // caller set each null Common to true, while no value makes it change nothing.
    return common;
}

} // namespace

void UpdateProductRateUnits(TQvLegacyUpgradeContext& aContext)
{
    const QString product = aContext.Table(QStringLiteral("Product"));
    // Each row of both tables is overwritten, including one that already has a rate unit. Where
    // the product is missing or has no default, the subquery yields null and so does the row.
    for (const char* table : {"ProdH", "RecPro"})
        aContext.RunQuery(QStringLiteral("UPDATE %1 SET \"RateUnitID\" = (SELECT \"DefRateUnitID\" "
                                         "FROM %2 WHERE %2.\"ProductID\" = %1.\"ProductID\")")
                              .arg(aContext.Table(QLatin1String(table)), product),
                          {}, true, QStringLiteral("UpdateProductRateUnits"));
}

void UpdatePaddockPropertyIds(TQvLegacyUpgradeContext& aContext)
{
    QSqlQuery q = aContext.RunQuery(QStringLiteral("SELECT \"PaddockID\" FROM %1")
                                        .arg(aContext.Table(QStringLiteral("Paddock"))),
                                    {}, false, QStringLiteral("UpdatePaddockPropertyIds"));
    // The ids are read to the end before the service starts, so its updates do not run beneath an
    // open query on the same table.
    QVector<int32_t> paddocks;
    while (q.next())
        paddocks << q.value(0).toInt();
    TPaddocksService service(aContext.Database());
    for (const int32_t id : paddocks)
        service.UpdatePropertyId(id);
}

void UpdateCropAreas(TQvLegacyUpgradeContext& aContext)
{
    // From major version 6 on, the areas are recomputed only when the force switch is given.
    if (!(aContext.Force() || aContext.RecordedMajor() < 6))
        return;
    // A missing service is tolerated only when no paddock has a Season1ID above 0; a null id does
    // not count. Otherwise execution goes on to the request below, which raises the error.
    if (!ServiceLocator().HasService<ICropAreaUpdater>() &&
        !AnyRow(aContext,
                QStringLiteral("SELECT 1 FROM %1 WHERE \"Season1ID\" > 0")
                    .arg(aContext.Table(QStringLiteral("Paddock"))),
                QStringLiteral("UpdateCropAreas")))
        return;
    RequiredService<ICropAreaUpdater>("ICropAreaUpdater")
        ->UpdateAllPaddocksCropArea(aContext.Database());
}

void AddExpiredAdjustmentType(TQvLegacyUpgradeContext& aContext)
{
    const QString name = QStringLiteral("AddExpiredAdjustmentType");
    // The test is by id, not by name, so a row already holding this id is kept under whatever name
    // it has, and repeating the step adds nothing.
    if (AnyRow(aContext,
               QStringLiteral("SELECT 1 FROM %1 WHERE \"AdjustmentTypeID\" = ?")
                   .arg(aContext.Table(QStringLiteral("AdjTy"))),
               {ExpiredAdjustmentType}, name))
        return;
    AppendRoutineRow(aContext.Database(), QStringLiteral("AdjTy"),
                     {{QStringLiteral("AdjustmentTypeID"), ExpiredAdjustmentType},
                      {QStringLiteral("AdjustmentType"), QStringLiteral("Expired")},
                      {QStringLiteral("InventoryAdjustment"), true},
                      {QStringLiteral("WaterAdjustment"), false}});
}

void UpdateProductTypes(TQvLegacyUpgradeContext& aContext)
{
    const QString name = QStringLiteral("UpdateProductTypes");
    const QString types = aContext.Table(QStringLiteral("ProdType"));
    // Types are found by name as their index finds them: without regard to case.
    const auto rename = [&](const QString& aOld, const QString& aNew) {
        // Does nothing when the old name is absent, so the renames can be repeated on a dataset
        // that already has the new names.
        aContext.RunQuery(QStringLiteral("UPDATE %1 SET \"ProductType\" = ? WHERE "
                                         "LOWER(\"ProductType\") = LOWER(?)")
                              .arg(types),
                          {aNew, aOld}, true, name);
    };
    rename(QStringLiteral("Treatments"), QStringLiteral("Veterinary"));
    // Searched by name but inserted with a fixed id, so code that refers to the type by number
    // finds the new row.
    if (!AnyRow(aContext,
                QStringLiteral("SELECT 1 FROM %1 WHERE LOWER(\"ProductType\") = 'supplements'")
                    .arg(types),
                name))
        AppendRoutineRow(aContext.Database(), QStringLiteral("ProdType"),
                         {{QStringLiteral("ProductTypeID"), SupplementsProductType},
                          {QStringLiteral("ProductType"), QStringLiteral("Supplements")}});
    rename(QStringLiteral("Defoliant"), QStringLiteral("Defoliants"));
    rename(QStringLiteral("Plant Growth Regulator"), QStringLiteral("Plant Growth Regulators"));
    rename(QStringLiteral("Rodenticide"), QStringLiteral("Rodenticides"));
}

void ClearMeasTypeRelatedTypes(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.DatasetHasTable(QStringLiteral("MeasType")))
        return;
    // Limited to the count type; the flag of the other measurement types is not touched.
    aContext.RunQuery(
        QStringLiteral("UPDATE %1 SET \"RelatedTypes\" = ? WHERE \"Measurement Type ID\" = ?")
            .arg(aContext.Table(QStringLiteral("MeasType"))),
        {false, CountMeasurementType}, true, QStringLiteral("ClearMeasTypeRelatedTypes"));
}

void UpdatePredefinedMeasUnits(TQvLegacyUpgradeContext& aContext)
{
    if (!aContext.DatasetHasTable(QStringLiteral("MeasType")))
        return;
    // Created only after the test above, because its constructor asks for the quoted name of
    // MeasType straight away.
    TPredefinedMeasUnits units(aContext);
    units.Run();
}

void SetMeasUnitCommonFlags(TQvLegacyUpgradeContext& aContext)
{
    const QString name = QStringLiteral("SetMeasUnitCommonFlags");
    if (!aContext.DatasetHasTable(QStringLiteral("MeasUnit")))
        return;
    // The template's units are read where they are; no copy of its table enters the dataset.
    const std::optional<QHash<QString, QVariant>> templateCommon =
        TemplateCommonFlags(aContext.TemplateDir());
    // Without a template table there is nothing to compare with, so null flags stay null and no
    // default is applied.
    if (!templateCommon)
        return;
    const QString units = aContext.Table(QStringLiteral("MeasUnit"));
    // Only units with no flag at all are selected, so a Common that was set to true or false is
    // kept.
    QSqlQuery rows = aContext.RunQuery(
        QStringLiteral("SELECT \"Measurement Units ID\", \"Description\" FROM %1 WHERE "
                       "\"Common\" IS NULL")
            .arg(units),
        {}, false, name);
    // Collected first because setting Common removes a row from the IS NULL condition being read.
    std::vector<std::pair<QVariant, QVariant>> changes;
    while (rows.next()) {
        const QString description = rows.value(1).toString().toLower();
        // Both sides are in lower case, so a unit stored as "Tray" picks up the flag of the
        // template's "tray". A unit the template does not know, such as one added by the user,
        // counts as common.
        const QVariant common = templateCommon->contains(description)
                                    ? templateCommon->value(description)
                                    : QVariant(true);
        // A unit that the template holds with a null flag is skipped and keeps its own null,
        // unlike a unit the template lacks, which becomes true.
        if (!common.isNull())
            changes.emplace_back(rows.value(0), common);
    }
    for (const auto& [id, common] : changes)
        aContext.RunQuery(QStringLiteral("UPDATE %1 SET \"Common\" = ? WHERE "
                                         "\"Measurement Units ID\" = ?")
                              .arg(units),
                          {common.toBool(), id}, true, name);
}

void MigrateStorageBatches(TQvLegacyUpgradeContext& aContext)
{
    // This comes before the table test, so the stored grid key is removed even when the dataset
    // has no StrBa table.
    QvOs::TUserRegistry registry;
    const QString gridKey = GetCroppingGridsRegistryKey() + QStringLiteral("\\Inventory");
    if (registry.KeyExists(gridKey))
        registry.DeleteKey(gridKey);
    if (!aContext.DatasetHasTable(QStringLiteral("StrBa")))
        return;
    struct TBatch
    {
        QVariant StorageID;
        QVariant ProductID;
        QVariant BatchNumber;
        QVariant ExpiryDate;
    };
    // The expiry dates are held in memory so that the updates to StrgH do not run while the query
    // on StrBa is still open.
    std::vector<TBatch> batches;
    QSqlQuery rows = aContext.RunQuery(
        QStringLiteral("SELECT \"StorageID\", \"ProductID\", \"BatchNumber\", \"ExpiryDate\" "
                       "FROM %1 WHERE NOT \"ExpiryDate\" IS NULL")
            .arg(aContext.Table(QStringLiteral("StrBa"))),
        {}, false, QStringLiteral("MigrateStorageBatches"));
    while (rows.next())
        batches.push_back({rows.value(0), rows.value(1), rows.value(2), rows.value(3)});
    // The product is bound before the storage, the reverse of their order in TBatch, so the
    // argument list below must follow this text. All history rows of the same storage, product and
    // batch number receive the date.
    const QString update = QStringLiteral("UPDATE %1 SET \"ExpiryDate\" = ? WHERE \"ProductID\" = "
                                          "? AND \"StorageID\" = ? AND \"BatchNumber\" = ?")
                               .arg(aContext.Table(QStringLiteral("StrgH")));
    TMvDataBase& db = aContext.Database();
    for (const TBatch& batch : batches) {
        // Parsed only for the log message. The update binds the value as it was read, so its
        // stored form is carried over unchanged.
        const QDateTime expiry = TDbDialect::ParseDateTime(batch.ExpiryDate);
        try {
            // One batch that cannot be written must not take the others' writes with it.
            TDbTransaction transaction(db);
            db.Execute(update,
                       {batch.ExpiryDate, batch.ProductID, batch.StorageID, batch.BatchNumber});
            // Committed batch by batch, so batches already written stay when a later one fails.
            transaction.Commit();
        } catch (const std::exception& e) {
            // The failure is logged and the loop goes on to the next batch. The last three texts
            // are passed in one arg call, so a batch number containing "%5" is not mistaken for a
            // placeholder.
            aContext.LogInfo(
                QStringLiteral("TfrmMvUpdate.MigrateStorageBatches: exception %1 for batch "
                               "(StorageID=%2 ProductID=%3 BatchNumber=<%4> ExpiryDate=%5)\r\n%6")
                    .arg(ExceptionClassName(e))
                    .arg(batch.StorageID.toInt())
                    .arg(batch.ProductID.toInt())
                    .arg(batch.BatchNumber.toString(),
                         expiry.date().toString(QStringLiteral("dd-MM-yyyy")),
                         QString::fromUtf8(e.what())));
        }
    }
}

void DeleteOrphanBatchHistory(TQvLegacyUpgradeContext& aContext)
{
    const QString history = aContext.Table(QStringLiteral("StrBaH"));
    // A null ActivityHistoryID means the row claims no activity, so it is kept. Only a row
    // pointing to an activity that ProdH no longer holds is removed.
    aContext.RunQuery(
        QStringLiteral("DELETE FROM %1 WHERE NOT %1.\"ActivityHistoryID\" IS NULL AND "
                       "NOT EXISTS (   SELECT *   FROM %2   WHERE "
                       "%2.\"ActivityHistoryID\" = %1.\"ActivityHistoryID\" )")
            .arg(history, aContext.Table(QStringLiteral("ProdH"))),
        {}, true, QStringLiteral("DeleteOrphanBatchHistory"));
    // The same test for the other link. A row with both links filled has to pass both statements:
    // with a valid activity but an EventID absent from ApplyProduct, it is deleted here.
    aContext.RunQuery(QStringLiteral("DELETE FROM %1 WHERE NOT %1.\"EventID\" IS NULL AND NOT "
                                     "EXISTS (   SELECT *   FROM %2 AP   WHERE AP.\"EventID\" = "
                                     "%1.\"EventID\" )")
                          .arg(history, aContext.Table(QStringLiteral("ApplyProduct"))),
                      {}, true, QStringLiteral("DeleteOrphanBatchHistory"));
}

void UpdateInventoryUsageCosts(TQvLegacyUpgradeContext& aContext)
{
    // The flag comes from the environment's version, not the dataset's recorded one, and must have
    // been decided before this step.
    if (!aContext.Flags().InventoryUsageCostUpdate)
        return;
    // With neither a registered service nor a row in StrgH, the re-costing is skipped. Rows
    // without a service make RequiredService raise, so stale costs are not passed over unnoticed.
    if (ServiceLocator().HasService<IInventoryUsageCostUpdater>() ||
        AnyRow(aContext,
               QStringLiteral("SELECT 1 FROM %1").arg(aContext.Table(QStringLiteral("StrgH"))),
               QStringLiteral("UpdateInventoryUsageCosts")))
        RequiredService<IInventoryUsageCostUpdater>("IInventoryUsageCostUpdater")
            ->UpdateDatabaseUsageCosts(aContext.Database(), [&aContext](int aDone, int aTotal) {
                // The updater counts its own events; the context scales them into the part of the
                // overall bar reserved for this step.
                aContext.ShowOverallProgress(aDone, aTotal);
            });
    // Follows the re-costing so that costs it writes for these storages are cleared as well. The
    // alias SHI separates the inner copy of the history table from the row being updated.
    aContext.RunQuery(
        QStringLiteral("UPDATE %1 SET \"Cost\" = NULL WHERE EXISTS (   SELECT *   FROM %1 SHI   "
                       "INNER JOIN %2 S ON (SHI.\"StorageID\" = S.\"StorageID\")   WHERE "
                       "SHI.\"StorageHistoryID\" = %1.\"StorageHistoryID\"   AND "
                       "\"StorageTypeID\" = 1 )")
            .arg(aContext.Table(QStringLiteral("StrgH")), aContext.Table(QStringLiteral("Strg"))),
        {}, true, QStringLiteral("UpdateInventoryUsageCosts"));
    // A batch that matches a purchase by product and number loses its own unit cost. Rows with a
    // null batch number are not matched, since null equals nothing in SQL.
    aContext.RunQuery(
        QStringLiteral("UPDATE %1 SET \"CostPerUnit\" = NULL WHERE EXISTS (   SELECT *   FROM %2 P "
                       "  WHERE P.\"ProductID\" = %1.\"ProductID\"   AND P.\"BatchNumber\" = "
                       "%1.\"BatchNumber\" )")
            .arg(aContext.Table(QStringLiteral("StrBaH")),
                 aContext.Table(QStringLiteral("Purchases"))),
        {}, true, QStringLiteral("UpdateInventoryUsageCosts"));
}

void UpdateActivitySubtypes(TQvLegacyUpgradeContext& aContext)
{
    const QString name = QStringLiteral("UpdateActivitySubtypes");
    const QString paddocks = aContext.Table(QStringLiteral("PAH"));
    // The condition on PAH in the WHERE clause drops activities without a paddock row, despite the
    // left join. Ordering by date and then by id gives plantings on the same day a fixed order,
    // which the loop relies on.
    QSqlQuery rows = aContext.RunQuery(
        QStringLiteral("SELECT PAH.\"ActivityHistoryID\", PAH.\"PaddockID\", AH.\"SeasonID\", "
                       "AH.\"ActivityDate\" FROM %1 AH LEFT JOIN %2 PAH ON "
                       "AH.\"ActivityHistoryID\" = PAH.\"ActivityHistoryID\" WHERE "
                       "AH.\"ActivityTypeID\" = ? AND PAH.\"ActivitySubTypeID\" = ? ORDER BY "
                       "AH.\"ActivityDate\", AH.\"ActivityHistoryID\"")
            .arg(aContext.Table(QStringLiteral("AH")), paddocks),
        {PlantingActivityType, 1}, false, name);
    // Every row is read before the first is rewritten: the rewrite changes what the filter sees.
    std::vector<std::pair<QVariant, int>> subtypes;
    QVariant paddock;
    QVariant season;
    bool first = true;
    while (rows.next()) {
        // Each row is compared only with the one directly before it. The first row has no
        // predecessor, so it is not treated as a repeat.
        const bool same = !first && rows.value(1) == paddock && rows.value(2) == season;
        // The first of a run for one paddock and season gets 2, those right after it 3. Rows for
        // paddock and season (7, 1), (7, 1), (8, 1) become 2, 3, 2.
        subtypes.emplace_back(rows.value(0), same ? 3 : 2);
        paddock = rows.value(1);
        season = rows.value(2);
        first = false;
    }
    // Starts only once the list is complete; the new subtypes 2 and 3 no longer meet the filter on
    // subtype 1, so a second run does not pick these rows up again.
    for (const auto& [history, subtype] : subtypes)
        aContext.RunQuery(QStringLiteral("UPDATE %1 SET \"ActivitySubTypeID\" = ? WHERE "
                                         "\"ActivityHistoryID\" = ?")
                              .arg(paddocks),
                          {subtype, history}, true, name);
}

void DeleteEmptyLabourCosts(TQvLegacyUpgradeContext& aContext)
{
    // Null counts as zero, and all four figures must be zero for the row to go. A row with 3 hours
    // and no costs is therefore kept.
    aContext.RunQuery(QStringLiteral("DELETE FROM %1 WHERE COALESCE(\"CostPerHectare\", 0) = 0 AND "
                                     "COALESCE(\"CostPerHour\", 0) = 0 AND "
                                     "COALESCE(\"HectarePerHour\", 0) = 0 AND "
                                     "COALESCE(\"NumberOfHours\", 0) = 0")
                          .arg(aContext.Table(QStringLiteral("LabCostH"))),
                      {}, true, QStringLiteral("DeleteEmptyLabourCosts"));
}

void FixDuplicateMonitoringActivityIDs(TQvLegacyUpgradeContext& aContext)
{
    const QString name = QStringLiteral("FixDuplicateMonitoringActivityIDs");
    TMvDataBase& db = aContext.Database();
    const QString activities = aContext.Table(QStringLiteral("Act"));
    try {
        // A cheap first look: a dataset without repeated ids leaves here before a transaction is
        // opened. It finds repeats of any kind, while the query below narrows them to those that
        // need a new id.
        if (!AnyRow(aContext,
                    QStringLiteral("SELECT \"ActivityID\" FROM %1 GROUP BY \"ActivityID\" HAVING "
                                   "COUNT(\"ActivityID\") > 1")
                        .arg(activities),
                    name))
            return;
        // Taken before any id is changed, so the numbers counted up from here lie above every id
        // in the activity table.
        QSqlQuery next = aContext.RunQuery(
            QStringLiteral("SELECT (MAX(\"ActivityID\") + 1) AS NextFreeActivityID FROM %1")
                .arg(activities),
            {}, false, name);
        int newID = next.next() ? next.value(0).toInt() : 1;
        // One transaction spans the renumbering of all ids, because the three tables must agree on
        // the new number: a change kept in only one of them would break the link.
        TDbTransaction transaction(db);
        // Selects ids used by a monitoring activity and also by one of another type. An id
        // repeated only among monitoring activities, or only among other types, is not selected.
        QSqlQuery sharedRows = aContext.RunQuery(
            QStringLiteral(
                "SELECT DISTINCT m.\"ActivityID\" FROM %1 m WHERE m.\"ActivityTypeID\" = "
                "? AND EXISTS (SELECT 1 FROM %1 o WHERE o.\"ActivityID\" = "
                "m.\"ActivityID\" AND o.\"ActivityTypeID\" <> ?) ORDER BY "
                "m.\"ActivityID\"")
                .arg(activities),
            {MonitoringActivityType, MonitoringActivityType}, false, name);
        // The ids are listed before the updates start, since each update removes its id from the
        // set this query describes.
        QVariantList shared;
        while (sharedRows.next())
            shared << sharedRows.value(0);
        for (const QVariant& oldID : shared) {
            // The monitoring activity moves and the other keeps its id. If id 40 is shared and the
            // highest id is 200, the monitoring row becomes 201 here and in the next two tables,
            // and the following shared id gets 202.
            aContext.RunQuery(QStringLiteral("UPDATE %1 SET \"ActivityID\" = ? WHERE "
                                             "\"ActivityID\" = ? AND \"ActivityTypeID\" = ?")
                                  .arg(activities),
                              {newID, oldID, MonitoringActivityType}, true, name);
            // No type condition here: all rows of ActMon with the old id follow the monitoring
            // activity.
            aContext.RunQuery(
                QStringLiteral("UPDATE %1 SET \"ActivityID\" = ? WHERE \"ActivityID\" = ?")
                    .arg(aContext.Table(QStringLiteral("ActMon"))),
                {newID, oldID}, true, name);
            // The history table holds entries for both activities under the old id, so the type
            // decides which ones move; without it the other activity would lose its history.
            aContext.RunQuery(QStringLiteral("UPDATE %1 SET \"ActivityID\" = ? WHERE "
                                             "\"ActivityID\" = ? AND \"ActivityTypeID\" = ?")
                                  .arg(aContext.Table(QStringLiteral("AH"))),
                              {newID, oldID, MonitoringActivityType}, true, name);
            ++newID;
        }
        transaction.Commit();
    } catch (const std::exception& e) {
        // Any failure, including one in the first queries, is logged and the upgrade continues
        // with the next step.
        aContext.LogInfo(QStringLiteral("Exception in FixDuplicateMonitoringActivityIDs - %1: %2")
                             .arg(ExceptionClassName(e), QString::fromUtf8(e.what())));
    }
}

void ValidateHarvestYieldData(TQvLegacyUpgradeContext& aContext)
{
    const QString name = QStringLiteral("ValidateHarvestYieldData");
    // A yield belongs to its activity only when the activity's own yield types include it.
    const QString valid =
        QStringLiteral("SELECT Y.\"ActivityHistoryID\" FROM %1 Y JOIN %2 A ON "
                       "A.\"ActivityHistoryID\" = Y.\"ActivityHistoryID\" JOIN %3 T ON "
                       "T.\"ActivityID\" = A.\"ActivityID\" AND T.\"YieldTypeID\" = "
                       "Y.\"YieldTypeID\" WHERE Y.\"ActivityHistoryID\" = %4.\"ActivityHistoryID\" "
                       "AND Y.\"YieldTypeID\" = %4.\"YieldTypeID\"")
            .arg(aContext.Table(QStringLiteral("YldH")), aContext.Table(QStringLiteral("AH")),
                 aContext.Table(QStringLiteral("YieldType")));
    // Both tables are tested against YldH. A PadYield row therefore also goes when its activity
    // has no YldH row of the same yield type, even if the activity allows that type.
    for (const char* table : {"YldH", "PadYield"}) {
        const QString quoted = aContext.Table(QLatin1String(table));
        // If an activity's YieldType rows list types 1 and 2, a stored yield of type 3 finds no
        // match and is deleted. A yield whose activity is gone fails the join and is deleted too.
        aContext.RunQuery(
            QStringLiteral("DELETE FROM %1 WHERE NOT EXISTS (%2)").arg(quoted, valid.arg(quoted)),
            {}, true, name);
    }
}

void MigrateContractors(TQvLegacyUpgradeContext& aContext)
{
    const QString table = QStringLiteral("ActivityContractorLink");
    // The existence of the link table marks the migration as done, so links the user has changed
    // since are not added again.
    if (aContext.DatasetHasTable(table))
        return;
    CreateOrUpgradeNamedTable(aContext.Database(), table, QString(), aContext.Uac());
    const QString name = QStringLiteral("MigrateContractors");
    QSqlQuery count = aContext.RunQuery(
        QStringLiteral("SELECT Count(*) FROM %1").arg(aContext.Table(table)), {}, false, name);
    // Rows already in the new table after its creation mean the links are there, and copying would
    // double them.
    if (count.next() && count.value(0).toInt() > 0)
        return;
    // Books whose activities never had a contractor have none to link.
    if (aContext.FieldMissing(QStringLiteral("AH"), QStringLiteral("ContractorId")))
        return;
    // The column is quoted with the spelling of the dataset's own definition. FindField cannot
    // return null here, because FieldMissing has just ruled out both a missing table and a missing
    // field.
    const QString contractor =
        aContext.Database().Dialect().QuoteName(aContext.Database()
                                                    .TableDefinition(QStringLiteral("AH"))
                                                    .FindField(QStringLiteral("ContractorId"))
                                                    ->Name);
    // Each activity with a contractor gives one link row; those without are left out. The old
    // column is only read, so its values stay in AH.
    aContext.RunQuery(
        QStringLiteral("INSERT INTO %1 (\"ActivityHistoryId\", \"ClientId\") SELECT "
                       "AH.\"ActivityHistoryID\", AH.%3 FROM %2 AH WHERE AH.%3 is "
                       "not null")
            .arg(aContext.Table(table), aContext.Table(QStringLiteral("AH")), contractor),
        {}, true, name);
}
