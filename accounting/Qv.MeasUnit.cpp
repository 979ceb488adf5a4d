/*
 * Supplies measurement units to the whole process and converts quantities between them. A data
 * source runs a stored routine and lends its dataset to a callback, where the mapper turns each
 * row into a dictionary and the factory turns that into a unit for the list. The service reads the
 * list on first demand and refills it when a signal arrives. A unit object fetched before a refill
 * keeps its old values, since the refill builds new ones.
 */
#include "accounting/Qv.MeasUnit.h"

#include "core/log/Qv.Log.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/MvStoredRoutineManager.h"

namespace {

const QString SignalDatasetOpened = QStringLiteral("v6DIN");
const QString SignalUnitsChanged = QStringLiteral("v4MUC");

} // namespace

TMeasUnit::TMeasUnit(int32_t aId, const QString& aDescription, const QString& aAbbrev,
                     const QString& aAbbrevPlural, double aFactor, int32_t aMeasTypeId)
    : FID(aId)
    , FDescription(aDescription)
    , FAbbrev(aAbbrev)
    , FAbbrevPlural(aAbbrevPlural)
    , FFactor(aFactor)
    , FMeasTypeId(aMeasTypeId)
{}

IMeasUnitPtr TMeasUnitList::GetMeasUnit(int32_t aId) const
{
    for (const IMeasUnitPtr& unit : FList)
        if (unit->GetID() == aId)
            return unit;
    return nullptr;
}

IMeasUnitPtr TMeasUnitList::GetMeasUnitByAbbrev(const QString& aAbbrev) const
{
    for (const IMeasUnitPtr& unit : FList)
        if (unit->GetAbbrev().compare(aAbbrev, Qt::CaseInsensitive) == 0)
            return unit;
    return nullptr;
}

void TMeasUnitDS::ReadMeasUnits(const TDataSetCallback& aCallback)
{
    TDbDatabase& db = FDatabase ? *FDatabase : TMvStoredRoutineManager::DefaultDatabase();
    // The rows have to be consumed inside the callback, while the function that supplies the
    // dataset is still held here.
    const auto function =
        TMvStoredRoutineManager::Instance().GetFunction(db, QStringLiteral("A_MeasUnit_GetAll"));
    function->Run();
    aCallback(*function->GetDataset());
}

IMeasUnitPtr TMeasUnitFactory::GetInstance(const TMvValueDict& aValues) const
{
    auto unit = std::make_shared<TMeasUnit>();
    // An absent key gives a default value, which becomes 0 or an empty string below.
    const auto value = [&aValues](const char* aKey) {
        return aValues.value(QString::fromLatin1(aKey));
    };
    unit->SetID(value("Measurement Units ID").toInt());
    unit->SetDescription(value("Description").toString());
    unit->SetAbbrev(value("Abbrev").toString());
    unit->SetAbbrevPlural(value("Abbrev Plural").toString());
    unit->SetFactor(value("Factor").toDouble());
    unit->SetMeasTypeId(value("Measurement Type ID").toInt());
    return unit;
}

TMeasUnitD::TMeasUnitD(std::shared_ptr<IMeasUnitDS> aDataSource)
    : FDictMapper(std::make_shared<TMvDictMapper>())
    , FDataSource(std::move(aDataSource))
{}

void TMeasUnitD::LoadMeasUnits(IMeasUnitList& aMeasUnitList)
{
    FDataSource->ReadMeasUnits([this, &aMeasUnitList](TDbQuery& aDataSet) {
        // A source may hand over its dataset open or closed; the loop needs it open.
        if (!aDataSet.Active())
            aDataSet.Open();
        for (aDataSet.First(); !aDataSet.Eof(); aDataSet.Next())
            aMeasUnitList.Add(FFactory.GetInstance(
                FDictMapper->FieldsToDict(FieldsOf(aDataSet), FIgnoreFields, &FNameMap)));
    });
}

TMeasUnitSvc::TMeasUnitSvc()
    : FSignals(std::make_unique<TNewSignalClient>())
{
    FSignals->SetOnSignalChange(
        [this](TNewSignalClient*, const QString&, const QString&, int32_t, const TObjectPtr&) {
            // Before the first GetInstance there is no list to refresh, and that call reads the
            // current units itself.
            if (FInstance)
                Load();
        });
    FSignals->RegisterKey(SignalDatasetOpened);
    FSignals->RegisterKey(SignalUnitsChanged);
}

TMeasUnitSvc::~TMeasUnitSvc()
{
    FSignals->UnRegisterKey(SignalDatasetOpened);
    FSignals->UnRegisterKey(SignalUnitsChanged);
}

TMeasUnitSvc& TMeasUnitSvc::Instance()
{
    static TMeasUnitSvc service;
    return service;
}

void TMeasUnitSvc::SetDataSource(std::shared_ptr<IMeasUnitDS> aDataSource)
{
    // A list that is already loaded stays as it is; the new source takes effect at the next Load.
    Instance().FDataSource = std::move(aDataSource);
}

void TMeasUnitSvc::Reset()
{
    TMeasUnitSvc& service = Instance();
    // Holders of the old list keep it, but later signals refill only the list created after this.
    service.FInstance.reset();
    service.FDataSource.reset();
}

void TMeasUnitSvc::Load()
{
    if (!FInstance)
        FInstance = std::make_shared<TMeasUnitList>();
    TMeasUnitD mapper(FDataSource ? FDataSource : std::make_shared<TMeasUnitDS>());
    FInstance->Clear();
    mapper.LoadMeasUnits(*FInstance);
}

IMeasUnitListPtr TMeasUnitSvc::GetInstance()
{
    TMeasUnitSvc& service = Instance();
    if (!service.FInstance)
        service.Load();
    return service.FInstance;
}

double TMeasUnitSvc::ConvertQty(int32_t aSourceUnitId, int32_t aTargetUnitId, double aSourceQty)
{
    const IMeasUnitListPtr list = GetInstance();
    const IMeasUnitPtr source = list->GetMeasUnit(aSourceUnitId);
    const IMeasUnitPtr target = list->GetMeasUnit(aTargetUnitId);
    // When both units are missing, the message names the source id.
    if (!source || !target) {
        TQvSystemLog::WriteLog(
            QStringLiteral("ConvertQty: measurement unit %1 is not in the unit list")
                .arg(source ? aTargetUnitId : aSourceUnitId),
            plWarn);
        return aSourceQty;
    }
    if (source->GetMeasTypeId() != target->GetMeasTypeId() || target->GetFactor() == 0)
        return aSourceQty;
    // Goes through the common base unit: 3 of a unit with factor 1000, wanted in a unit with
    // factor 500, gives 3 * 1000 / 500 = 6.
    return aSourceQty * source->GetFactor() / target->GetFactor();
}
