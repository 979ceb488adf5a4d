#include "accounting/PUnitsP.h"

#include "core/log/Qv.ExceptionHandlers.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/ADatabaseProviderI.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"

namespace {

const QString SignalUnitsChanged = QStringLiteral("v4MUC");
const QString KEY1 = QStringLiteral("KEY1");
const QString KEY2 = QStringLiteral("KEY2");
const QString fUnitId = QStringLiteral("Measurement Units ID");
const QString fTypeIdField = QStringLiteral("Measurement Type ID");
const QString fFactorField = QStringLiteral("Factor");
// The measurement type whose units may carry no factor of their own.
constexpr int16_t TypeWithoutFactor = 12;

TDbDatabase& OpenDatasetDatabase()
{
    TMvDataBase* db = ServiceLocator().GetService<IDatabaseProvider>()->Database();
    if (!db)
        throw EMvException(QStringLiteral("No database for measurement units"));
    return *db;
}

// Goes back to the unit and index a caller stood on, also when an error passes.
class TPositionKeeper
{
public:
    explicit TPositionKeeper(TDbTable& aTable)
        : fTable(aTable)
        , fIndex(aTable.IndexName())
        , fId(aTable.Eof() && aTable.Bof() ? QVariant() : aTable.FieldValue(fUnitId))
    {}
    ~TPositionKeeper()
    {
        try {
            fTable.SetIndexName(KEY1);
            if (fId.isValid() && !fId.isNull())
                fTable.FindKey({fId});
            fTable.SetIndexName(fIndex);
        } catch (...) {
        }
    }
    TPositionKeeper(const TPositionKeeper&) = delete;
    TPositionKeeper& operator=(const TPositionKeeper&) = delete;

private:
    TDbTable& fTable;
    QString fIndex;
    QVariant fId;
};

} // namespace

TMeasurementType::TMeasurementType(TDbDatabase& aDatabase)
    : fTable(&aDatabase)
{
    fTable.SetTableName(QStringLiteral("MeasType"));
    fTable.SetIndexName(KEY1);
    fTable.SetReadOnly(true);
    fTable.Open();
    First();
}

void TMeasurementType::SetIndexName(const QString& aName)
{
    if (fTable.IndexName().compare(aName, Qt::CaseInsensitive) != 0)
        fTable.SetIndexName(aName);
}

void TMeasurementType::LoadBuffer()
{
    if (fTable.Eof() && fTable.Bof()) {
        fId = 0;
        fDescription.clear();
        return;
    }
    fId = int16_t(fTable.FieldByName(fTypeIdField).AsInteger());
    fDescription = fTable.FieldByName(QStringLiteral("Description")).AsString();
}

void TMeasurementType::First()
{
    fTable.First();
    LoadBuffer();
}

void TMeasurementType::Next()
{
    fTable.Next();
    LoadBuffer();
}

void TMeasurementType::Last()
{
    fTable.Last();
    LoadBuffer();
}

void TMeasurementType::Prior()
{
    fTable.Prior();
    LoadBuffer();
}

bool TMeasurementType::FindKey(const QVariantList& aKeyValues)
{
    const bool found = fTable.FindKey(aKeyValues);
    if (found)
        LoadBuffer();
    return found;
}

TMeasurementUnits::TMeasurementUnits()
    : TMeasurementUnits(OpenDatasetDatabase())
{}

TMeasurementUnits::TMeasurementUnits(TDbDatabase& aDatabase)
    : fDatabase(aDatabase)
    , fTable(&aDatabase)
{
    fTable.SetTableName(QStringLiteral("MeasUnit"));
    fTable.SetIndexName(KEY1);
    fTable.Open();
    fTable.First();
    fTypes = std::make_unique<TMeasurementType>(aDatabase);
    BlankBuffer();
    fSignals = std::make_unique<TNewSignalClient>();
    fSignals->SetOnSignalChange([this](TNewSignalClient*, const QString&, const QString&, int32_t,
                                       const TObjectPtr&) { fFactors.reset(); });
    fSignals->RegisterKey(SignalUnitsChanged);
}

TMeasurementUnits::~TMeasurementUnits()
{
    fSignals->UnRegisterKey(SignalUnitsChanged);
}

const TListFloat& TMeasurementUnits::Factors()
{
    if (fFactors)
        return *fFactors;
    auto factors = std::make_unique<TListFloat>();
    {
        TPositionKeeper keep(fTable);
        fTable.SetIndexName(KEY1);
        for (fTable.First(); !fTable.Eof(); fTable.Next()) {
            const double factor = fTable.FieldByName(fFactorField).AsFloat();
            if (factor == 0)
                throw EMeasurementUnitsError(QStringLiteral("Name is blank or invalid"),
                                             fFactorField);
            factors->InsertAt(fTable.FieldByName(fUnitId).AsInteger(), factor);
        }
    }
    fFactors = std::move(factors);
    return *fFactors;
}

double TMeasurementUnits::ConvertToStandard(int UsedUnitsId, double UsedUnitsQty)
{
    return UsedUnitsQty * Factors().Value(UsedUnitsId);
}

double TMeasurementUnits::ConvertToUsed(int UsedUnitsId, double StandardUnitsQty)
{
    return StandardUnitsQty / Factors().Value(UsedUnitsId);
}

void TMeasurementUnits::BlankBuffer()
{
    fId = 0;
    fTypeId = 0;
    fTypeDescription.clear();
    fDescription.clear();
    fAbbrev.clear();
    fAbbrevPlural.clear();
    fFactor = 0;
    fStandard = uNone;
    fCommon = true;
    fPreDefined = false;
}

void TMeasurementUnits::LoadBuffer()
{
    fModified = false;
    fAddingUnit = false;
    if (fTable.Eof() && fTable.Bof()) {
        BlankBuffer();
        return;
    }
    fId = int16_t(fTable.FieldByName(fUnitId).AsInteger());
    fTypeId = int16_t(fTable.FieldByName(fTypeIdField).AsInteger());
    fDescription = fTable.FieldByName(QStringLiteral("Description")).AsString();
    fAbbrev = fTable.FieldByName(QStringLiteral("Abbrev")).AsString();
    fAbbrevPlural = fTable.FieldByName(QStringLiteral("Abbrev Plural")).AsString();
    fFactor = fTable.FieldByName(fFactorField).AsFloat();
    fStandard = TMeasurementUnitsStandard(
        fTable.FieldByName(QStringLiteral("Metric Or Imperial")).AsInteger());
    fTypes->SetIndexName(KEY1);
    if (!fTypes->FindKey({fTypeId}))
        throw EMeasurementUnitsError(QStringLiteral("Measurement Type does not exist"),
                                     fTypeIdField);
    fTypeDescription = fTypes->Description();
    fCommon = fTable.FieldByName(QStringLiteral("Common")).AsBoolean();
    fPreDefined = fTable.FieldByName(QStringLiteral("PreDefined")).AsBoolean();
}

bool TMeasurementUnits::FindKey(const QVariantList& aKeyValues)
{
    const bool found = fTable.FindKey(aKeyValues);
    if (found)
        LoadBuffer();
    return found;
}

int16_t TMeasurementUnits::FindUnitID(const QString& AName)
{
    QString name = AName.trimmed();
    const QString index = fTable.IndexName();
    struct TRestore
    {
        TDbTable& Table;
        QString Index;
        ~TRestore()
        {
            try {
                Table.SetIndexName(Index);
            } catch (...) {
            }
        }
    } restore{fTable, index};
    fTable.SetIndexName(KEY2);
    if (fTable.FindKey({name}))
        return int16_t(fTable.FieldByName(fUnitId).AsInteger());
    while (name.endsWith(QLatin1Char('s')))
        name.chop(1);
    while (name.endsWith(QLatin1Char('S')))
        name.chop(1);
    if (fTable.FindKey({name}))
        return int16_t(fTable.FieldByName(fUnitId).AsInteger());
    return 0;
}

void TMeasurementUnits::First()
{
    fTable.First();
    LoadBuffer();
}

void TMeasurementUnits::Next()
{
    fTable.Next();
    LoadBuffer();
}

void TMeasurementUnits::Last()
{
    fTable.Last();
    LoadBuffer();
}

void TMeasurementUnits::Prior()
{
    fTable.Prior();
    LoadBuffer();
}

void TMeasurementUnits::GetAll()
{
    for (fTable.First(); !fTable.Eof(); fTable.Next())
        fOnGetUnit(fTable);
}

void TMeasurementUnits::SetIndexName(const QString& aName)
{
    if (fTable.IndexName().compare(aName, Qt::CaseInsensitive) != 0)
        fTable.SetIndexName(aName);
}

QString TMeasurementUnits::AbbrevPlural() const
{
    return fAbbrevPlural.trimmed().isEmpty() ? fAbbrev : fAbbrevPlural;
}

void TMeasurementUnits::MarkModified()
{
    fModified = true;
    if (fTable.IsEmpty())
        fAddingUnit = true;
}

void TMeasurementUnits::SetTypeDescription(const QString& aValue)
{
    if (Unchanged(aValue == fTypeDescription))
        return;
    fTypes->SetIndexName(KEY2);
    if (!fTypes->FindKey({aValue}))
        throw EMeasurementUnitsError(QStringLiteral("Measurement Type does not exist"),
                                     QStringLiteral("Description"));
    fTypeId = fTypes->Id();
    fTypeDescription = aValue;
    MarkModified();
}

void TMeasurementUnits::SetDescription(const QString& aValue)
{
    if (Unchanged(aValue == fDescription))
        return;
    if (aValue.isEmpty())
        throw EMeasurementUnitsError(QStringLiteral("Entry cannot be blank"),
                                     QStringLiteral("Description"));
    fDescription = aValue;
    MarkModified();
}

void TMeasurementUnits::SetAbbrev(const QString& aValue)
{
    if (Unchanged(aValue == fAbbrev))
        return;
    if (aValue.isEmpty())
        throw EMeasurementUnitsError(QStringLiteral("Entry cannot be blank"),
                                     QStringLiteral("Abbrev"));
    fAbbrev = aValue;
    MarkModified();
}

void TMeasurementUnits::SetAbbrevPlural(const QString& aValue)
{
    if (Unchanged(aValue == fAbbrevPlural))
        return;
    fAbbrevPlural = aValue;
    MarkModified();
}

void TMeasurementUnits::SetFactor(double aValue)
{
    if (Unchanged(aValue == fFactor))
        return;
    if (aValue != 0)
        fFactor = aValue;
    else if (fTypeId == TypeWithoutFactor)
        fFactor = 1;
    else
        throw EMeasurementUnitsError(QStringLiteral("Entry cannot be blank"), fFactorField);
    fFactors.reset();
    MarkModified();
}

void TMeasurementUnits::SetStandard(TMeasurementUnitsStandard aValue)
{
    if (Unchanged(aValue == fStandard))
        return;
    fStandard = aValue;
    MarkModified();
}

void TMeasurementUnits::SetCommon(bool aValue)
{
    if (Unchanged(aValue == fCommon))
        return;
    fCommon = aValue;
    MarkModified();
}

void TMeasurementUnits::AppendBlankUnit()
{
    fAddingUnit = true;
    fModified = false;
    BlankBuffer();
}

void TMeasurementUnits::Cancel()
{
    fModified = false;
    fAddingUnit = false;
    LoadBuffer();
}

void TMeasurementUnits::ValidateDataFields()
{
    SetTypeDescription(fTypeDescription);
    SetDescription(fDescription);
    SetAbbrev(fAbbrev);
    SetFactor(fFactor);
}

bool TMeasurementUnits::PostUnit()
{
    try {
        TDbTransaction transaction(fDatabase);
        fPosting = true;
        ValidateDataFields();
        if (fAddingUnit)
            fTable.Insert();
        else
            fTable.Edit();
        try {
            fTable.SetFieldValue(fTypeIdField, fTypeId);
            fTable.SetFieldValue(QStringLiteral("Description"), fDescription);
            fTable.SetFieldValue(QStringLiteral("Abbrev"), fAbbrev);
            fTable.SetFieldValue(QStringLiteral("Abbrev Plural"), fAbbrevPlural);
            fTable.SetFieldValue(fFactorField, fFactor);
            fTable.SetFieldValue(QStringLiteral("Metric Or Imperial"), int(fStandard));
            fTable.SetFieldValue(QStringLiteral("Common"), fCommon);
            fTable.SetFieldValue(QStringLiteral("PreDefined"), fPreDefined);
            fTable.Post();
        } catch (...) {
            fTable.Cancel();
            throw;
        }
        fId = int16_t(fTable.FieldByName(fUnitId).AsInteger());
        transaction.Commit();
    } catch (const EMeasurementUnitsError&) {
        fPosting = false;
        throw;
    } catch (const std::exception& e) {
        fPosting = false;
        TQvExceptionHandlers::HandleException(e);
        return false;
    }
    fModified = false;
    fAddingUnit = false;
    fPosting = false;
    fSignals->ChangeForKey(SignalUnitsChanged, QString(), -1, {});
    return true;
}

bool TMeasurementUnits::DeleteUnit()
{
    try {
        fTable.Delete();
    } catch (const std::exception& e) {
        TQvExceptionHandlers::HandleException(e);
        return false;
    }
    BlankBuffer();
    fModified = false;
    fAddingUnit = false;
    fSignals->ChangeForKey(SignalUnitsChanged, QString(), -1, {});
    return true;
}
