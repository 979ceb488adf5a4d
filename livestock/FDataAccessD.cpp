/*
 * Answers the livestock module's questions about animals, devices, paddocks, properties and
 * events, and keeps the linked ledger transactions in step with births, deaths and class
 * transfers. Component makes a table on first request and caches it by name, so callers share its
 * cursor, filter and index order; methods set the order or filter they need before searching, and
 * some put the earlier state back. Other questions go as SQL through Run and HasRow and leave
 * those cursors alone. Ledger work passes through one shared record buffer, fDBPhysical, which is
 * filled or fetched first and then inserted, updated or deleted. Refusals by the user or by a
 * check come back as false or as EAbort.
 */
#include "livestock/FDataAccessD.h"

#include "core/base/MvString.h"
#include "core/log/Qv.MessageService.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/ADatabaseProviderI.h"
#include "database/access/MvNexusStoredProc.h"
#include "database/access/MvStoredRoutineManager.h"
#include "livestock/FAnimalClassesP.h"
#include "livestock/FUpdateAnimalsP.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvStayOnTopFormH.h"
#include "upgrade/checks/Fin.DataSource.Interfaces.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSqlQuery>
#include <mutex>

namespace {

// The constructor registers this signal key and the destructor gives it up. A change under it
// refreshes tblApplyProduct if that table is open.
const QString KeyPPC = QStringLiteral("iPPC");
// The wording names both outcomes because ReducePhysical deletes the transaction when its quantity
// runs out and otherwise just lowers the quantity.
const QString PhysicalLinkDeleteQuestion =
    QStringLiteral("This record is linked to a Quorvel Financial physical transaction. Deleting "
                   "it will delete or update the Financial physical transaction.\r\n\r\n"
                   "Continue delete?");

// The module's components: name, table, and the order set when the component is made (an
// index name, or field names after "=").
struct TComponentDef
{
    // The key under which Component caches the table. It is matched with its exact case.
    const char* Name;
    // Several components may name the same table. Each gets its own TDbTable, so a lookup can be
    // filtered or moved while the main cursor stays where it is.
    const char* Table;
    // "=Description" loses its first character and becomes the index field Description, "Key1" is
    // set as an index name, and an empty text sets no order.
    const char* Order;
};

// The sequence matters to GetTable, which takes the first entry for a table: "Product" gives
// tblProduct, not ltProduct. Put a new lookup component after the main one of its table.
const TComponentDef ComponentDefs[] = {
    {"tblAnimal", "Animal", ""},
    {"tblAnimalClass", "AnimalClass", "=Description"},
    {"tblAnimalType", "AnimalType", "=Description"},
    {"tblAnimalWeight", "AnimalWeight", ""},
    {"tblApplyProduct", "ApplyProduct", ""},
    {"tblApplyProductLU", "ApplyProduct", ""},
    {"tblChanges", "Changes", ""},
    {"tblComments", "Comments", ""},
    {"tblDevices", "Devices", ""},
    {"tblDevicesLookup", "Devices", ""},
    {"tblEvents", "Events", ""},
    {"tblEventsLookup", "Events", ""},
    {"tblLifeEvents", "LifeEvents", ""},
    {"tblLifeEventsQty", "LifeEventsQty", "KeyEventID"},
    {"tblPaddock", "Paddock", ""},
    {"tblPaddockLU", "Paddock", ""},
    {"tblProduct", "Product", ""},
    {"ltProduct", "Product", ""},
    {"tblProductTypesLU", "ProdType", ""},
    {"tblProductAnimals", "ProductAnimals", ""},
    {"tblProperty", "Property", "=PropertyName"},
    {"tblPropertyLU", "Property", ""},
    {"tblStockTrans", "StockTrans", ""},
    {"tblTests", "Tests", ""},
    {"tblGeneralEvents", "GeneralEvents", ""},
    {"tblGeneralEventsTypes", "GeneralEventsTypes", ""},
    {"tblTestTypes", "TestTypes", ""},
    {"tblTestResults", "TestResults", ""},
    {"tblTestResultUDef", "TestResultUDef", ""},
    {"tblBreed", "Breed", ""},
    {"ltBreed", "Breed", ""},
    {"tblBreedAnimalTypeLink", "BreedAnimalTypeLink", ""},
    {"ltBreedAnimalTypeLink", "BreedAnimalTypeLink", ""},
    {"tblBreedType", "BreedType", ""},
    {"tblFleece", "Fleece", ""},
    {"tblFleeceDescription", "FleeceDescription", ""},
    {"ltFleeceDescription", "FleeceDescription", ""},
    {"tblFleeceQuality", "FleeceQuality", ""},
    {"ltFleeceQuality", "FleeceQuality", ""},
    {"ltQualityUDef", "QualityUDef", ""},
    {"tblAccounts", "Accounts", "Key1"},
    {"tblAccsub", "Accsub", ""},
    {"tblClient", "Client", ""},
    {"tblClientAddr", "ClientAd", ""},
    {"tblMeasType", "MeasType", ""},
    {"tblMeasUnit", "MeasUnit", ""},
    {"ltMeasUnit", "MeasUnit", ""},
    {"tblAddAnimal", "AddAnimal", ""},
};

// The detail tables of the events that hold an animal's history, in the order they are tried.
const char* const HistoryTables[] = {
    "AnimalWeight", "Changes",      "Tests",         "StockTrans",        "LifeEvents",
    "Comments",     "ApplyProduct", "GeneralEvents", "ShearCrutchEvents", "FeedDemandMob"};

// The name goes between the quotes as it is, which suits the fixed names of this unit. A table
// name handed in by a caller goes through TableExists and QuoteName instead, as in
// CountLaterEvents.
QString Quoted(const char* aName)
{
    return QLatin1Char('"') + QLatin1String(aName) + QLatin1Char('"');
}

// The body of the routine that GetPropertyIDForPaddockID runs by name; the parameter names here
// and there have to agree.
void PaddockPropertyID(TMvRoutineCall& aCall)
{
    QSqlQuery q =
        aCall.Database().Execute(QStringLiteral("SELECT \"PropertyID\" FROM \"Paddock\" WHERE "
                                                "\"PaddockID\" = ?"),
                                 {aCall.Param(QStringLiteral("aPaddockID")).toInt()});
    // An unknown paddock yields a null output, not an error; the calling method turns that null
    // into 0.
    aCall.SetParam(QStringLiteral("aPropertyID"), q.next() ? q.value(0) : QVariant());
}

void RegisterLivestockRoutines()
{
    // Several data modules can be made in one process, also from different threads, yet the
    // registration is done a single time. If it throws, the flag stays unset and the next module
    // tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterAllStoredRoutines();
        TMvStoredRoutineRegistry::Instance().Register(
            QStringLiteral("Common_GetPropertyIDForPaddockID"), PaddockPropertyID);
    });
}

// The table's filter, as it was when made, back when it goes.
class TFilterKeeper
{
public:
    // The constructor just reads the state, so the caller changes the filter after making the
    // keeper. The table is held by reference and has to outlive the keeper.
    explicit TFilterKeeper(TDbTable& aTable)
        : fTable(aTable)
        , fFilter(aTable.Filter())
        , fFiltered(aTable.Filtered())
    {}
    ~TFilterKeeper()
    {
        try {
            // Filtering is off while the text is swapped, and the old on/off state comes last, so
            // the table is not filtered by a half-restored state.
            fTable.SetFiltered(false);
            fTable.SetFilter(fFilter);
            fTable.SetFiltered(fFiltered);
        } catch (...) { // a failure on the way out must not hide the one that led here
        }
    }
    // A copy would restore the filter a second time, possibly over a newer one.
    TFilterKeeper(const TFilterKeeper&) = delete;
    TFilterKeeper& operator=(const TFilterKeeper&) = delete;

private:
    TDbTable& fTable;
    QString fFilter;
    bool fFiltered;
};

// The busy indicator for the length of a check.
class TBusy
{
public:
    // The destructor balances this call on early returns and exceptions too. Objects nest:
    // ClassEmptyOrHasNoHistory holds one while AnimalHasHistory makes its own, and each begin gets
    // its end.
    TBusy() { BeginBusy(); }
    ~TBusy() { EndBusy(); }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;
};

// A table that is already open is not reread, so callers that need rows posted since then call
// Refresh as well.
void OpenIfClosed(TDbTable& aTable)
{
    if (!aTable.Active())
        aTable.Open();
}

// A filter constant: the text between single quotes, each quote inside it doubled.
QString FilterText(const QString& aText)
{
    // O'Brien becomes 'O''Brien'; without the doubling the filter constant would end after the O.
    // DeviceExistsMsg uses the same quoting for display.
    QString doubled = aText;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// A null gives the default TDateTime and does not reach the parser.
TDateTime DateOf(const QVariant& aValue)
{
    return aValue.isNull() ? TDateTime()
                           : TDateTime::FromDateTime(TDbDialect::ParseDateTime(aValue));
}

QString NameAt(QStringView aName)
{
    return aName.toString();
}

// Turns a stored number into its name. With three names, 2 gives the last one, while 3, -1 or a
// value that does not convert to a number gives aOutside.
template <std::size_t N>
QString NameOf(const std::array<QStringView, N>& aNames, const QVariant& aValue,
               const QString& aOutside)
{
    bool ok = false;
    const int index = aValue.toInt(&ok);
    // The range is tested before the cast to size_t, where a negative index would turn into a huge
    // one.
    return ok && index >= 0 && index < int(N) ? NameAt(aNames[std::size_t(index)]) : aOutside;
}

// Births give "A"; deaths give "U" for a ration and "L" otherwise; other activities give an empty
// code. CreateQvPhysicalTransfer does not come here: it passes "O" and "I" to WritePhysical
// itself.
QString MoveCodeOf(TActivityType aActivityType, bool aIsRation)
{
    switch (aActivityType) {
    case atBirth:
    case atBirthByClass:
        return QStringLiteral("A");
    case atDeath:
        return aIsRation ? QStringLiteral("U") : QStringLiteral("L");
    default:
        return QString();
    }
}

} // namespace

// TdmQvFarmsData -----------------------------------------------------------------------------

TdmQvFarmsData::TdmQvFarmsData(TDbDatabase* aDatabase)
    : fQvFarmsDatabase(aDatabase)
{
    // A database passed in wins; without one the module uses the database of the globally
    // registered provider.
    if (!fQvFarmsDatabase)
        fQvFarmsDatabase = GlobalContainer().Resolve<IDatabaseProvider>()->Database();
    // The provider may have no database either. This has to be settled before the members below,
    // which dereference the pointer.
    if (!fQvFarmsDatabase)
        throw EDbError(QStringLiteral("No dataset is open"), DbErrorCode::BadState);
    // Has to happen before GetPropertyIDForPaddockID can run its routine by name.
    RegisterLivestockRoutines();
    fDBPhysical =
        std::make_unique<TPhysical_D>(QStringLiteral("PhyTrans.nx1"), QStringLiteral("KEY1"),
                                      TReadWrite::rwReadWrite, fQvFarmsDatabase);
    // Stays open for the life of the module. The object is both the file access and the current
    // record, so a Get or a write replaces what the previous step left in it.
    fDBPhysical->TableOpen();
    fMeasUnits = std::make_unique<TMeasurementUnits>(*fQvFarmsDatabase);
    // No register exists here: the module keeps its own location data, in the stand-in.
    fRegister = std::make_unique<TAnimalRegisterStandIn>(*fQvFarmsDatabase);
    sigDataAccess = std::make_unique<TNewSignalClient>();
    sigDataAccess->SetOnSignalChange(
        [this](TNewSignalClient*, const QString& aKey, const QString&, int32_t, const TObjectPtr&) {
            // Signals for other keys can pass through the same handler and are ignored.
            if (aKey != KeyPPC)
                return;
            // Searches the cache directly because Component would create the table. One that is
            // not there or not open needs no refresh: it reads its rows when it opens.
            if (const auto found = fComponents.find(QStringLiteral("tblApplyProduct"));
                found != fComponents.end() && (*found)->Active())
                (*found)->Refresh();
        });
    // Comes after the handler is set and the module is built, so the first signal finds both
    // ready.
    sigDataAccess->RegisterKey(KeyPPC);
}

TdmQvFarmsData::~TdmQvFarmsData()
{
    // Given up before the tables close, so that a signal arriving meanwhile does not lead the
    // handler to a table being closed.
    sigDataAccess->UnRegisterKey(KeyPPC);
    // The cast to const keeps the loop from detaching the Qt container, which would copy it if it
    // were shared.
    for (const auto& table : std::as_const(fComponents))
        if (table->Active())
            table->Close();
}

// Returns the cached table or makes it, with its order and handlers but not opened; callers open
// it themselves. The reference stays good when more components are added, because the cache holds
// pointers and the tables themselves do not move.
TDbTable& TdmQvFarmsData::Component(const QString& aName)
{
    if (const auto found = fComponents.find(aName); found != fComponents.end())
        return **found;
    for (const TComponentDef& def : ComponentDefs) {
        if (aName != QLatin1String(def.Name))
            continue;
        auto table = std::make_shared<TDbTable>(fQvFarmsDatabase);
        table->SetTableName(QLatin1String(def.Table));
        const QString order = QLatin1String(def.Order);
        if (order.startsWith(QLatin1Char('=')))
            table->SetIndexFieldNames(order.mid(1));
        else if (!order.isEmpty())
            table->SetIndexName(order);
        // The handlers are in place before the table is handed out, so its first post is already
        // checked. They ask for other components when they fire, not now, so making one table does
        // not make another.
        InstallHandlers(aName, *table);
        fComponents.insert(aName, table);
        return *table;
    }
    // An unknown name is treated as a programming error, unlike in GetTable, where it is an
    // ordinary answer.
    throw EDbError(QStringLiteral("The livestock data has no component %1").arg(aName),
                   DbErrorCode::BadState);
}

// Finds a table by its database name, ignoring case, and returns the component's shared cursor,
// not a new one. The result is nullptr for a table that no component uses.
TDbTable* TdmQvFarmsData::GetTable(const QString& aTableName)
{
    for (const TComponentDef& def : ComponentDefs)
        if (aTableName.compare(QLatin1String(def.Table), Qt::CaseInsensitive) == 0)
            return &Component(QLatin1String(def.Name));
    return nullptr;
}

// The values bind to the question marks in the order they appear in the SQL; several callers build
// both lists side by side.
QSqlQuery TdmQvFarmsData::Run(const QString& aSql, const QVariantList& aValues)
{
    return fQvFarmsDatabase->Execute(aSql, aValues);
}

// Fetches at most the first row, so the columns selected do not matter.
bool TdmQvFarmsData::HasRow(const QString& aSql, const QVariantList& aValues)
{
    QSqlQuery q = Run(aSql, aValues);
    return q.next();
}

// Cuts the seconds and milliseconds: 14:37:52 becomes 14:37:00. Used for dates bound into event
// queries, so an event of the same minute is not missed by ">=" over a few seconds.
QVariant TdmQvFarmsData::Minute(TDateTime aDate)
{
    QDateTime at = aDate.ToDateTime();
    at.setTime(QTime(at.time().hour(), at.time().minute()));
    return at;
}

// --- handlers of the lookup tables ----------------------------------------------------------

void TdmQvFarmsData::InstallHandlers(const QString& aComponent, TDbTable& aTable)
{
    // The two fleece lookups share their checks and differ just in the field and lookup names
    // passed. A check stops the post or the delete by throwing.
    if (aComponent == QLatin1String("tblFleeceQuality")) {
        aTable.SetBeforePost([this](TDbTable& aRow) {
            CheckFleeceLookupPost(aRow, QStringLiteral("ltFleeceQuality"),
                                  QStringLiteral("Quality"), QStringLiteral("QualityID"),
                                  QStringLiteral("Qualities"));
        });
        aTable.SetBeforeDelete([this](TDbTable& aRow) {
            CheckFleeceLookupDelete(aRow, QStringLiteral("QualityID"), QStringLiteral("Quality"));
        });
    } else if (aComponent == QLatin1String("tblFleeceDescription")) {
        aTable.SetBeforePost([this](TDbTable& aRow) {
            CheckFleeceLookupPost(aRow, QStringLiteral("ltFleeceDescription"),
                                  QStringLiteral("Description"), QStringLiteral("DescriptionID"),
                                  QStringLiteral("Descriptions"));
        });
        aTable.SetBeforeDelete([this](TDbTable& aRow) {
            CheckFleeceLookupDelete(aRow, QStringLiteral("DescriptionID"),
                                    QStringLiteral("Description"));
        });
    } else if (aComponent == QLatin1String("tblTestResults")) {
        // A new test result takes the TestID of the row on which the shared tblTestTypes cursor
        // stands, so moving that cursor decides the default. With no test types the field becomes
        // null.
        aTable.SetAfterInsert([this](TDbTable& aRow) {
            TDbTable& types = Component(QStringLiteral("tblTestTypes"));
            OpenIfClosed(types);
            aRow.SetFieldValue(QStringLiteral("TestID"),
                               types.IsEmpty() ? QVariant()
                                               : types.FieldValue(QStringLiteral("TestID")));
        });
    }
}

// Tells whether a QualityUDef row refers to the value. aID is put into the SQL as a column name,
// so it has to be one of the fixed names from InstallHandlers.
bool TdmQvFarmsData::QualityUDefUses(const QString& aID, const QVariant& aValue)
{
    // A row that has no id yet cannot be referred to.
    if (aValue.isNull())
        return false;
    return HasRow(QStringLiteral("SELECT 1 FROM \"QualityUDef\" WHERE \"%1\" = ?").arg(aID),
                  {aValue});
}

// After a refused lookup post the fleece record is put back into edit. A table that is closed,
// empty or already being edited is left as it is, so pending entries survive.
void TdmQvFarmsData::ReopenFleeceForEdit()
{
    TDbTable& fleece = Component(QStringLiteral("tblFleece"));
    if (fleece.Active() && fleece.State() == TDbDataSetState::dsBrowse && !fleece.IsEmpty())
        fleece.Edit();
}

// Compares the text about to be posted with the stored rows, seen through a second cursor on the
// same table. Say "Fine" has id 5. Renamed to an unused text it finds no match and is refused if
// id 5 has history; renamed to the text of id 7 it finds that row and is refused as a duplicate;
// left unchanged it finds itself and passes.
void TdmQvFarmsData::CheckFleeceLookupPost(TDbTable& aTable, const QString& aLookup,
                                           const QString& aText, const QString& aID,
                                           const QString& aWhat)
{
    const QString text = aTable.FieldValue(aText).toString();
    const QVariant id = aTable.FieldValue(aID);
    // The filter goes on the lookup cursor because aTable is in the middle of its post, and
    // filtering it would disturb the row being saved.
    TDbTable& lookup = Component(aLookup);
    lookup.SetFiltered(false);
    lookup.SetFilter(aText + QLatin1Char('=') + FilterText(text));
    lookup.SetFiltered(true);
    // An open lookup may hold old rows, so it is reread; a closed one reads them on opening.
    if (lookup.Active())
        lookup.Refresh();
    else
        lookup.Open();
    // The throw comes last, after the message and the return to edit. Since refuse does not come
    // back, the code after a call to it runs just for texts that passed.
    const auto refuse = [this](const QString& aMessage) {
        ShowMsg(aMessage);
        ReopenFleeceForEdit();
        throw EAbort(aMessage);
    };
    // One match means either that the text is unchanged or that another row has it; the loop below
    // finds out which. Other counts on a row in use mean that recorded history would change its
    // text.
    if (lookup.RecordCount() != 1 && QualityUDefUses(aID, id))
        refuse(QStringLiteral("Cannot edit %1: History attached").arg(aText));
    const QString duplicate = QStringLiteral("No Duplicate %1 Allowed").arg(aWhat);
    // A new row is not stored yet, so even one match belongs to somebody else.
    if (aTable.State() == TDbDataSetState::dsInsert) {
        if (!lookup.IsEmpty())
            refuse(duplicate);
        return;
    }
    // For an edited row the match with its own id is no duplicate.
    for (lookup.First(); !lookup.Eof(); lookup.Next())
        if (lookup.FieldValue(aID) != id)
            refuse(duplicate);
}

// Silent when nothing refers to the row. Otherwise it tells the user and throws, which stops the
// delete; tblFleece is not touched here.
void TdmQvFarmsData::CheckFleeceLookupDelete(TDbTable& aTable, const QString& aID,
                                             const QString& aWhat)
{
    if (!QualityUDefUses(aID, aTable.FieldValue(aID)))
        return;
    const QString message = QStringLiteral("Cannot delete %1: History attached").arg(aWhat);
    ShowMsg(message);
    throw EAbort(message);
}

// Restricts ltBreed to the active breeds linked to the animal type and hands the same filter text
// back. Links to breeds 3 and 8 give (Active=True) AND ((BreedID=3) OR (BreedID=8)).
QString TdmQvFarmsData::FilterBreed(int32_t aAnimalTypeID)
{
    TDbTable& links = Component(QStringLiteral("ltBreedAnimalTypeLink"));
    links.SetFiltered(false);
    links.SetFilter(QStringLiteral("AnimalTypeID=%1").arg(aAnimalTypeID));
    links.SetFiltered(true);
    OpenIfClosed(links);
    // The link cursor may have been open since an earlier call, so links added since then are read
    // in now.
    links.Refresh();
    QString filter;
    for (links.First(); !links.Eof(); links.Next()) {
        const QString breed = QString::number(links.FieldValue(QStringLiteral("BreedID")).toInt());
        filter += filter.isEmpty() ? QStringLiteral("(Active=True) AND ((BreedID=%1)").arg(breed)
                                   : QStringLiteral(" OR (BreedID=%1)").arg(breed);
    }
    // A type without links selects id -1 instead of getting an empty filter, which would let the
    // whole breed list through. Otherwise the bracket opened by the first breed is closed here.
    filter = filter.isEmpty() ? QStringLiteral("BreedID=-1") : filter + QLatin1Char(')');
    TDbTable& breeds = Component(QStringLiteral("ltBreed"));
    breeds.SetFiltered(false);
    breeds.SetFilter(filter);
    breeds.SetFiltered(true);
    OpenIfClosed(breeds);
    breeds.Refresh();
    return filter;
}

// --- calculated fields -----------------------------------------------------------------------

QString TdmQvFarmsData::DeviceStatusAsStr(const QVariant& aStatus)
{
    return NameOf(DeviceStatusNames, aStatus, QStringLiteral("Unused"));
}

QString TdmQvFarmsData::ProductRateAsStr(double aDefaultRate)
{
    // Rates of 0.005 or less, zero and negatives included, show as blank: 0.004 would otherwise
    // print as 0.00. A rate of 12.5 gives 12.50, padded to seven characters and followed by a
    // space.
    return aDefaultRate <= 0.005 ? QString() : QString::asprintf("%7.2f ", aDefaultRate);
}

QString TdmQvFarmsData::PaddockTotalAreaAsStr(double aTotalArea)
{
    // A zero area does print, as 0.00 padded to nine characters, unlike a zero product rate.
    return QString::asprintf("%9.2f ", aTotalArea);
}

QString TdmQvFarmsData::ClassMobStatusAsStr(const QVariant& aMobStatus)
{
    return NameOf(AnimalRecordTypeNames, aMobStatus, QStringLiteral("Managed Individually"));
}

QString TdmQvFarmsData::ClassStatusAsStr(const QVariant& aClassStatus)
{
    return NameOf(AnimalClassStatusNames, aClassStatus, QStringLiteral("Inactive"));
}

QString TdmQvFarmsData::AnimalStatusStr(const QVariant& aStatus)
{
    // The fallbacks differ by kind: an animal status outside the names reads Active, a class
    // status outside its names reads Inactive.
    return NameOf(AnimalStatusNames, aStatus, QStringLiteral("Active"));
}

// --- devices and animals ---------------------------------------------------------------------

bool TdmQvFarmsData::DeviceExists(QString& aNLISID, QString& aRFID, QString& aMgtTag,
                                  bool IgnoreMgtTag, TDeviceStatus& aDeviceStatus,
                                  TMatchedIDTypeSet& aMatchedIDSet, int32_t& aDeviceID,
                                  bool ReturnDBDeviceInfo)
{
    // RFID and NLIS ID are both tried, the tag just when neither matched. The set and the id are
    // reset first; aDeviceStatus is not, so after a false result it still holds the caller's
    // value.
    aMatchedIDSet = TMatchedIDTypeSet();
    aDeviceID = -1;
    TDbTable& devices = Component(QStringLiteral("tblDevices"));
    OpenIfClosed(devices);
    // Puts back the filter but not the index order: the table stays ordered by the last field
    // searched.
    const TFilterKeeper keeper(devices);
    devices.SetFiltered(false);
    // A device hidden by a leftover filter would look as if it did not exist.
    devices.SetFilter(QString());
    TDbBookmark hit;
    // A later hit replaces the bookmark while the set keeps both kinds. If the RFID belongs to one
    // device and the NLIS ID to another, the device of the NLIS ID is reported.
    const auto lookUp = [&](const QString& aField, const QString& aValue, TMatchedIDType aType) {
        // FindKey searches by the current order, so the field is set before the search.
        devices.SetIndexFieldNames(aField);
        if (devices.FindKey({aValue})) {
            aMatchedIDSet.Include(aType);
            hit = devices.GetBookmark();
        }
    };
    if (!IsBlank(aRFID))
        lookUp(QStringLiteral("RFID"), aRFID, mitRFID);
    if (!IsBlank(aNLISID))
        lookUp(QStringLiteral("NLISID"), aNLISID, mitNLISID);
    // A blank tag is no identifier: it would find any device without one.
    if (!IgnoreMgtTag && aMatchedIDSet.IsEmpty() && !IsBlank(aMgtTag))
        lookUp(QStringLiteral("Tag"), aMgtTag, mitMgtTag);
    if (aMatchedIDSet.IsEmpty())
        return false;
    // A search after the hit may have moved the cursor, so the device is found again by its
    // bookmark.
    devices.GotoBookmark(hit);
    aDeviceStatus = TDeviceStatus(devices.FieldValue(QStringLiteral("Status")).toInt());
    aDeviceID = devices.FieldValue(QStringLiteral("DeviceID")).toInt();
    // The caller's identifiers are overwritten with the stored ones, blanks included, so keep a
    // copy if the entered values are still needed.
    if (ReturnDBDeviceInfo) {
        aMgtTag = devices.FieldValue(QStringLiteral("Tag")).toString();
        aNLISID = devices.FieldValue(QStringLiteral("NLISID")).toString();
        aRFID = devices.FieldValue(QStringLiteral("RFID")).toString();
    }
    return true;
}

// Lists the matched kinds as NLIS ID, RF ID, Mgt Tag, whatever order DeviceExists found them in. A
// match on the first two reads like NLIS ID: 'A1', RF ID: 'B2'; an empty set gives an empty text.
QString TdmQvFarmsData::DeviceExistsMsg(const QString& aNLISID, const QString& aRFID,
                                        const QString& aMgtTag, TMatchedIDTypeSet aMatchedIDSet)
{
    QStringList parts;
    const std::tuple<TMatchedIDType, const char*, const QString*> kinds[] = {
        {mitNLISID, "NLIS ID: ", &aNLISID},
        {mitRFID, "RF ID: ", &aRFID},
        {mitMgtTag, "Mgt Tag: ", &aMgtTag}};
    for (const auto& [kind, label, value] : kinds)
        if (aMatchedIDSet.Contains(kind))
            parts << QLatin1String(label) + FilterText(*value);
    return parts.join(QStringLiteral(", "));
}

// Takes the device away from the first animal found with it, by setting the link to null. The
// device row itself is not changed.
void TdmQvFarmsData::ClearAnimalDevice(int32_t aDeviceID)
{
    TDbTable& animals = Component(QStringLiteral("tblAnimal"));
    animals.SetIndexName(QStringLiteral("Key_Animal_DeviceID"));
    OpenIfClosed(animals);
    if (animals.FindKey({aDeviceID})) {
        animals.Edit();
        animals.PostChange([&] { animals.SetFieldValue(QStringLiteral("DeviceID"), QVariant()); });
    }
    // This closes the shared tblAnimal cursor, so code that was using it has to open it again and
    // find its row anew.
    animals.Close();
}

// Follows the animal's DeviceID to the device row and sets the status there. Both tables get back
// the index order they had, but not their former row.
void TdmQvFarmsData::SetAnimalDeviceStatus(int32_t aAnimalID, int32_t aStatus)
{
    TDbTable& animals = Component(QStringLiteral("tblAnimal"));
    TDbTable& devices = Component(QStringLiteral("tblDevices"));
    const auto keepOrder = [](TDbTable& aTable) {
        return std::pair{aTable.IndexName(), aTable.GetIndexFieldNames()};
    };
    // An order is set either by field names or by an index name. Field names, when there are any,
    // are put back; otherwise the index name is.
    const auto restore = [](TDbTable& aTable, const std::pair<QString, QString>& aOrder) {
        if (!aOrder.second.isEmpty())
            aTable.SetIndexFieldNames(aOrder.second);
        else
            aTable.SetIndexName(aOrder.first);
    };
    // Both orders are read before either table is changed.
    const auto animalOrder = keepOrder(animals);
    const auto deviceOrder = keepOrder(devices);
    animals.SetIndexName(QStringLiteral("PK_Animal_AnimalID"));
    OpenIfClosed(animals);
    // A missing animal gives -1, and a null DeviceID becomes 0. If no device has that id, nothing
    // is posted.
    const int32_t device =
        animals.FindKey({aAnimalID}) ? animals.FieldValue(QStringLiteral("DeviceID")).toInt() : -1;
    devices.SetIndexName(QStringLiteral("PK_Devices_DeviceID"));
    OpenIfClosed(devices);
    if (devices.FindKey({device})) {
        devices.Edit();
        devices.PostChange([&] { devices.SetFieldValue(QStringLiteral("Status"), aStatus); });
    }
    restore(animals, animalOrder);
    restore(devices, deviceOrder);
}

// Tries RFID, then NLIS ID, then tag, and takes the first one that leads to an animal. The inner
// join passes over a device without an animal, so an RFID of such a device still lets the NLIS ID
// decide. Returns -1 when none leads anywhere.
int32_t TdmQvFarmsData::GetAnimalID(const QString& aNLISId, const QString& aRFID,
                                    const QString& aTagNo)
{
    const std::pair<const char*, const QString*> lookUps[] = {
        {"RFID", &aRFID}, {"NLISID", &aNLISId}, {"Tag", &aTagNo}};
    for (const auto& [field, value] : lookUps) {
        // A blank value would match devices that have that field empty.
        if (IsBlank(*value))
            continue;
        // If several animals share the device, the lowest AnimalID is returned. The column name
        // comes from the fixed list above, the searched value is bound.
        QSqlQuery q = Run(QStringLiteral("SELECT A.\"AnimalID\" FROM \"Animal\" A INNER JOIN "
                                         "\"Devices\" D ON (A.\"DeviceID\"=D.\"DeviceID\") "
                                         "WHERE D.\"%1\" = ? ORDER BY A.\"AnimalID\"")
                              .arg(QLatin1String(field)),
                          {*value});
        if (q.next())
            return q.value(0).toInt();
    }
    return -1;
}

// An unknown animal and a type other than artMob both count as individual. The search leaves
// tblAnimal ordered by AnimalID.
TAnimalRecordType TdmQvFarmsData::AnimalRecordType(int32_t aAnimalID)
{
    TDbTable& animals = Component(QStringLiteral("tblAnimal"));
    animals.SetIndexFieldNames(QStringLiteral("AnimalID"));
    OpenIfClosed(animals);
    if (!animals.FindKey({aAnimalID}))
        return artIndiv;
    return animals.FieldValue(QStringLiteral("AnimalType")).toInt() == artMob ? artMob : artIndiv;
}

// --- properties ------------------------------------------------------------------------------

void TdmQvFarmsData::SetPropertyModulesMask(int32_t modulesMask)
{
    fModulesBitMask = modulesMask;
    // The flag makes LoadProperties test the rows with tblPropertyFilterRecord; SetFiltered below
    // just switches the table's own filter text on.
    fPropertyRecordFilter = true;
    Component(QStringLiteral("tblProperty")).SetFiltered(true);
}

void TdmQvFarmsData::ClearPropertyModulesMask()
{
    // All 31 value bits are set, so no module is excluded by the mask any more.
    fModulesBitMask = 0x7FFFFFFF;
    fPropertyRecordFilter = false;
    Component(QStringLiteral("tblProperty")).SetFiltered(false);
}

// Passes an open property that has the flag of at least one module in the mask. Mask 6 is 2 + 4,
// so QvLiveStock or QvMapping suffices and QvWeather alone does not; mask 0 passes nothing.
bool TdmQvFarmsData::tblPropertyFilterRecord(TDbTable& aDataSet) const
{
    // A closed property fails here whatever the mask is, so under a module mask lvoClosedLocations
    // does not bring it back.
    if (!aDataSet.FieldValue(QStringLiteral("ClosedDate")).isNull())
        return false;
    const auto flag = [&aDataSet](const char* aField) {
        return aDataSet.FieldValue(QLatin1String(aField)).toBool();
    };
    return ((fModulesBitMask & 2) && flag("QvLiveStock")) ||
           ((fModulesBitMask & 4) && flag("QvMapping")) ||
           ((fModulesBitMask & 8) && flag("QvWeather"));
}

void TdmQvFarmsData::LoadProperties(QComboBox* aCombo, TPropertyOwnershipSet aOwnership,
                                    TLocationVisibilityOptions aOptions)
{
    if (!aCombo)
        return;
    ClearComboObjects(aCombo);
    TDbTable& properties = Component(QStringLiteral("tblProperty"));
    // tblProperty is shared, so its filter is put back when the combo is filled or something
    // throws.
    const TFilterKeeper keeper(properties);
    const TPropertyOwnershipSet both = PropertyOwnership(poOwn) | PropertyOwnership(poOther);
    properties.SetFiltered(false);
    // Both kinds of ownership need no condition. A set holding neither leaves the filter text the
    // table already had.
    if (aOwnership == both)
        properties.SetFilter(QString());
    else if (aOwnership == PropertyOwnership(poOwn))
        properties.SetFilter(QStringLiteral("[Ownership] = 0"));
    else if (aOwnership == PropertyOwnership(poOther))
        properties.SetFilter(QStringLiteral("[Ownership] = 1"));
    properties.SetFiltered(true);
    OpenIfClosed(properties);
    properties.Refresh();
    // The option names a bit position, so it is shifted before the test.
    const bool closedToo = (aOptions & (1u << lvoClosedLocations)) != 0;
    QList<std::pair<QString, int32_t>> items;
    for (properties.First(); !properties.Eof(); properties.Next()) {
        if (fPropertyRecordFilter && !tblPropertyFilterRecord(properties))
            continue;
        if (!closedToo && !properties.FieldValue(QStringLiteral("ClosedDate")).isNull())
            continue;
        // The caption is the name and the PIC, the same form GetPropertyCaption builds. The id
        // travels as item data, where GetIndexFromProperty looks for it.
        items.append({properties.FieldValue(QStringLiteral("PropertyName")).toString() +
                          QStringLiteral(" - ") +
                          properties.FieldValue(QStringLiteral("PIC")).toString(),
                      properties.FieldValue(QStringLiteral("PropertyID")).toInt()});
    }
    // Repainting is off while the items go in, so the combo is not redrawn for each one.
    aCombo->setUpdatesEnabled(false);
    for (const auto& [caption, id] : std::as_const(items))
        aCombo->addItem(caption, id);
    aCombo->setUpdatesEnabled(true);
}

// Loads the combo under a temporary module mask. A mask set earlier is not kept: afterwards the
// mask is cleared, and just the table's Filtered state is as it was.
void TdmQvFarmsData::LoadPropertiesForModules(QComboBox* aCombo, TPropertyOwnershipSet aOwnership,
                                              int32_t aModulesMask,
                                              TLocationVisibilityOptions aOptions)
{
    TDbTable& properties = Component(QStringLiteral("tblProperty"));
    // Read before SetPropertyModulesMask, which switches filtering on.
    const bool filtered = properties.Filtered();
    SetPropertyModulesMask(aModulesMask);
    try {
        LoadProperties(aCombo, aOwnership, aOptions);
    } catch (...) {
        // The same clean-up as after success, then the error goes on to the caller.
        ClearPropertyModulesMask();
        properties.SetFiltered(filtered);
        throw;
    }
    // Clearing the mask also switches filtering off, so the saved state has to be put back after
    // it.
    ClearPropertyModulesMask();
    properties.SetFiltered(filtered);
}

// Works on combos filled by LoadProperties, whose item data is the property id. A missing combo
// and an unknown property both give -1.
int TdmQvFarmsData::GetIndexFromProperty(const QComboBox* aComboBox, int32_t aPropertyID)
{
    return aComboBox ? aComboBox->findData(aPropertyID) : -1;
}

// Uses the lookup cursor, so the order and row of tblProperty stay untouched. An unknown property
// is not visible; whether a property is closed is not asked.
bool TdmQvFarmsData::PropertyVisibleInLivestock(int32_t aPropertyID)
{
    TDbTable& properties = Component(QStringLiteral("tblPropertyLU"));
    properties.SetIndexName(QStringLiteral("PK_Property_PropertyID"));
    OpenIfClosed(properties);
    return properties.FindKey({aPropertyID}) &&
           properties.FieldValue(QStringLiteral("QvLiveStock")).toBool();
}

// A paddock without a property arrives as id 0 and is then looked up like any other id.
bool TdmQvFarmsData::EventFilterAnimalsOnVisibleProperty(int32_t aPaddockID)
{
    return PropertyVisibleInLivestock(GetPropertyIDForPaddockID(aPaddockID));
}

// A mob is shown if at least one of its paddocks lies on a visible property: with paddocks 3 and
// 9, visibility of 9 alone is enough. Animals that are not mobs, and mobs the register cannot
// read, are left out.
bool TdmQvFarmsData::EventFilterMobsOnVisibleProperty(int32_t aAnimalID, int32_t aAnimalType)
{
    if (aAnimalType != artMob)
        return false;
    // The location list below is reached through this object, which therefore stays in scope for
    // the whole loop.
    const auto mob = fRegister->ReadAnimal(aAnimalID);
    if (!mob)
        return false;
    const TAbstractAnimalLocationList* locations = mob->AnimalLocations();
    // A mob that is nowhere yet would otherwise vanish from the list, so it is shown.
    if (!locations || locations->LocationCount() == 0)
        return true;
    for (int i = 0; i < locations->LocationCount(); ++i)
        if (EventFilterAnimalsOnVisibleProperty(locations->GetAnimalLocation(i)->PaddockID()))
            return true;
    return false;
}

QString TdmQvFarmsData::GetPropertyCaption(int32_t aPropertyID)
{
    TDbTable& properties = Component(QStringLiteral("tblPropertyLU"));
    properties.SetIndexName(QStringLiteral("PK_Property_PropertyID"));
    OpenIfClosed(properties);
    // An unknown id gives a readable placeholder rather than an exception, so a caption can be
    // displayed in either case.
    if (!properties.FindKey({aPropertyID}))
        return QStringLiteral("<Property ID %1 not found>").arg(aPropertyID);
    return properties.FieldValue(QStringLiteral("PropertyName")).toString() +
           QStringLiteral(" - ") + properties.FieldValue(QStringLiteral("PIC")).toString();
}

// Asks the routine registered by the constructor. An unknown paddock and one with a null
// PropertyID both give 0.
int32_t TdmQvFarmsData::GetPropertyIDForPaddockID(int32_t aPaddockID)
{
    TMvNexusStoredProcedure routine(fQvFarmsDatabase,
                                    QStringLiteral("Common_GetPropertyIDForPaddockID"));
    routine.AddInputParam(QStringLiteral("aPaddockID"), TFieldType::ftInteger, aPaddockID);
    routine.AddOutputParam(QStringLiteral("aPropertyID"), TFieldType::ftInteger);
    routine.Run();
    const QVariant property = routine.Read(QStringLiteral("aPropertyID"));
    return property.isNull() ? 0 : property.toInt();
}

// --- paddocks --------------------------------------------------------------------------------

bool TdmQvFarmsData::PaddockFree(int32_t aPaddockID)
{
    // A paddock is free when no animal row names it, the register puts no animal on it, no type-1
    // change leads to or from it and no activity used it. The tests run in this order and stop at
    // the first that fails.
    QSqlQuery animals = Run(
        QStringLiteral("SELECT COUNT(*) FROM \"Animal\" WHERE \"PaddockID\" = ?"), {aPaddockID});
    // A count that cannot be fetched is taken as not free, which blocks the delete rather than
    // allowing it.
    if (!animals.next() || animals.value(0).toInt() != 0 ||
        fRegister->IsAnimalOnPaddock(aPaddockID))
        return false;
    // The id is bound twice, once for each direction of the move.
    QSqlQuery changes =
        Run(QStringLiteral("SELECT COUNT(*) FROM \"Changes\" WHERE "
                           "(\"ChangeType\" = 1) AND ((\"To\" = ?) OR (\"From\" = ?))"),
            {aPaddockID, aPaddockID});
    return changes.next() && changes.value(0).toInt() == 0 &&
           !fRegister->IsPaddockUsedInActivity(aPaddockID);
}

// Tells the user the reason itself, so callers just act on the result and show no second message.
bool TdmQvFarmsData::OKToDeleteLivestockSubPaddock(int32_t aSubPaddockID)
{
    TDbTable& paddocks = Component(QStringLiteral("tblPaddockLU"));
    paddocks.SetIndexName(QStringLiteral("Primary"));
    OpenIfClosed(paddocks);
    // Rereads the table so that a paddock deleted elsewhere is noticed before the search.
    paddocks.Refresh();
    if (!paddocks.FindKey({aSubPaddockID})) {
        InfoMsg(QStringLiteral("Another user has deleted this entry."));
        return false;
    }
    if (PaddockFree(aSubPaddockID))
        return true;
    InfoMsg(QStringLiteral("Cannot delete paddocks that have animals or Livestock history."));
    return false;
}

// Gives the direct children, not deeper levels. They are read into a vector first, so callers can
// run further queries for each child without one result still being open.
std::vector<int32_t> TdmQvFarmsData::ChildPaddocks(int32_t aPaddockID)
{
    std::vector<int32_t> children;
    QSqlQuery q = Run(QStringLiteral("SELECT \"PaddockID\" FROM \"Paddock\" WHERE "
                                     "\"ParentPaddockID\" = ? ORDER BY \"PaddockID\""),
                      {aPaddockID});
    while (q.next())
        children.push_back(q.value(0).toInt());
    return children;
}

// The paddock is tested before its direct children and the first refusal ends the check, so the
// user sees one message at most.
bool TdmQvFarmsData::OKToDeleteLivestockPaddock(int32_t aPaddockID)
{
    if (!OKToDeleteLivestockSubPaddock(aPaddockID))
        return false;
    for (const int32_t child : ChildPaddocks(aPaddockID))
        if (!OKToDeleteLivestockSubPaddock(child))
            return false;
    return true;
}

// Tells whether stock moved in on the date would still be within a period of some treatment of the
// paddock. Treated on 1 March with a WHP of 14 and an ESI of 28 days, the ends are 15 and 29
// March: moving in on 20 March gives true, on 30 March false.
bool TdmQvFarmsData::OnePaddockInsideWHP(int32_t aPaddockID, TDateTime aMoveStockInDate)
{
    QSqlQuery q = Run(QStringLiteral("SELECT A.\"ActivityDate\", PH.\"ProductID\", PA.\"WHP\", "
                                     "PA.\"ESI\" FROM \"PAH\" PAH INNER JOIN \"AH\" A ON "
                                     "A.\"ActivityHistoryID\" = PAH.\"ActivityHistoryID\" INNER "
                                     "JOIN \"ProdH\" PH ON PH.\"ActivityHistoryID\" = "
                                     "A.\"ActivityHistoryID\" INNER JOIN \"ProductAnimals\" PA ON "
                                     "PA.\"ProductID\" = PH.\"ProductID\" WHERE PAH.\"PaddockID\" "
                                     "= ? ORDER BY A.\"ActivityDate\" DESC"),
                      {aPaddockID});
    const QDate moveIn = aMoveStockInDate.ToDate();
    // A product can have several ProductAnimals rows with different periods. Going through them
    // all lets the longest one decide.
    while (q.next()) {
        // Just the dates count; times of day are dropped on both sides.
        const QDate treated = DateOf(q.value(0)).ToDate();
        const QDate whpEnd = treated.addDays(q.value(2).toInt());
        const QDate esiEnd = treated.addDays(q.value(3).toInt());
        // The last day still counts as inside. A null period reads as 0 days, which leaves the day
        // of treatment itself.
        if (moveIn <= esiEnd || moveIn <= whpEnd)
            return true;
    }
    return false;
}

bool TdmQvFarmsData::PaddockInsideWHP(int32_t aPaddockID, TDateTime aMoveStockInDate)
{
    if (OnePaddockInsideWHP(aPaddockID, aMoveStockInDate))
        return true;
    QSqlQuery parent =
        Run(QStringLiteral("SELECT \"ParentPaddockID\" FROM \"Paddock\" WHERE \"PaddockID\" = ?"),
            {aPaddockID});
    // A paddock with a parent is judged by its own treatments alone. Its children are looked at
    // just when the parent id is null or 0.
    if (parent.next() && parent.value(0).toInt() != 0)
        return false;
    for (const int32_t child : ChildPaddocks(aPaddockID))
        if (OnePaddockInsideWHP(child, aMoveStockInDate))
            return true;
    return false;
}

// --- history ---------------------------------------------------------------------------------

bool TdmQvFarmsData::AnimalHasHistory(int32_t aAnimalID)
{
    // The checks below may run many queries; the indicator goes off on whichever return is taken.
    const TBusy busy;
    for (const char* table : HistoryTables) {
        // An opening balance is where an animal's history starts, not history of its own.
        const QString openings =
            qstrcmp(table, "Changes") == 0 ? QStringLiteral(" AND \"ChangeType\" <> 8") : QString();
        // The table names come from the fixed list and the animal is bound. The second placeholder
        // stays empty for the tables other than Changes.
        if (HasRow(QStringLiteral("SELECT 1 FROM %1 WHERE \"AnimalID\" = ?%2")
                       .arg(Quoted(table), openings),
                   {aAnimalID}))
            return true;
    }
    return false;
}

// Looks for history besides the given event. With a date, a row counts if its event has a higher
// id and is dated at that minute or later; without one, another event id is enough. An opening
// balance counts here, unlike in AnimalHasHistory.
bool TdmQvFarmsData::AnimalHasHistoryExcept(int32_t aAnimalID, int32_t aEventID, TDateTime aDate)
{
    const TBusy busy;
    for (const char* table : HistoryTables) {
        // For event 40 on 10 May, event 41 on 11 May is found, but event 39 on 11 May is not,
        // since its id is lower. A date value of 0 stands for no date and selects the second
        // query.
        const bool found =
            aDate.Value() != 0
                ? HasRow(QStringLiteral("SELECT T.\"AnimalID\", T.\"EventID\", E.\"Date\" FROM "
                                        "%1 T INNER JOIN \"Events\" E ON "
                                        "(T.\"EventID\"=E.\"EventID\") WHERE T.\"AnimalID\"=? "
                                        "AND T.\"EventID\">? AND E.\"Date\" >= ?")
                             .arg(Quoted(table)),
                         {aAnimalID, aEventID, Minute(aDate)})
                : HasRow(QStringLiteral("SELECT 1 FROM %1 WHERE \"AnimalID\"=? AND "
                                        "\"EventID\"<>?")
                             .arg(Quoted(table)),
                         {aAnimalID, aEventID});
        if (found)
            return true;
    }
    return false;
}

// The class may still hold animals: true means that none of them has history and that no life
// event names the class, either as the class or as the parent class.
bool TdmQvFarmsData::ClassEmptyOrHasNoHistory(int32_t aClassID)
{
    const TBusy busy;
    std::vector<int32_t> animals;
    QSqlQuery q = Run(QStringLiteral("SELECT \"AnimalID\" FROM \"Animal\" WHERE \"ClassID\" = ?"),
                      {aClassID});
    // The ids are collected first because AnimalHasHistory runs its own queries for each animal.
    while (q.next())
        animals.push_back(q.value(0).toInt());
    for (const int32_t animal : animals)
        if (AnimalHasHistory(animal))
            return false;
    QSqlQuery count = Run(QStringLiteral("SELECT count(*) FROM \"LifeEvents\" WHERE "
                                         "(\"ClassID\" = ?) OR (\"ParentClassID\" = ?)"),
                          {aClassID, aClassID});
    return count.next() && count.value(0).toInt() == 0;
}

// Leaves aQuery open on the class ids; the caller owns it. Closing it first lets the same query
// object be used for one type after another.
void TdmQvFarmsData::FindClassesForType(int32_t aAnimalTypeID, TDbQuery& aQuery)
{
    aQuery.Close();
    aQuery.SetSQL(QStringLiteral("SELECT \"ClassID\" FROM \"AnimalClass\"\r\nWHERE "
                                 "\"AnimalTypeID\" = :AnimalTypeID"));
    aQuery.SetParam(QStringLiteral("AnimalTypeID"), aAnimalTypeID);
    aQuery.Open();
}

// True when the classes of the type all pass ClassEmptyOrHasNoHistory, and so also for a type that
// has no classes.
bool TdmQvFarmsData::AnimalTypeEmptyOrHasNoHistory(int32_t aAnimalTypeID)
{
    TDbQuery classes(fQvFarmsDatabase);
    FindClassesForType(aAnimalTypeID, classes);
    std::vector<int32_t> ids;
    for (classes.First(); !classes.Eof(); classes.Next())
        ids.push_back(classes.FieldByName(QStringLiteral("ClassID")).AsInteger());
    for (const int32_t id : ids)
        if (!ClassEmptyOrHasNoHistory(id))
            return false;
    return true;
}

// Asks just for animals in the class. Unlike ClassEmptyOrHasNoHistory it takes no account of life
// events that name it.
bool TdmQvFarmsData::AnimalClassIsEmpty(int32_t aClassID)
{
    const TBusy busy;
    return !HasRow(QStringLiteral("SELECT \"AnimalID\" FROM \"Animal\" WHERE \"ClassID\" = ?"),
                   {aClassID});
}

bool TdmQvFarmsData::AnimalHasChangeHistory(const std::vector<TChangesType>& aChangeTypes,
                                            int32_t aAnimalID)
{
    // Without types the condition would become IN (), which is not valid SQL.
    if (aChangeTypes.empty())
        return false;
    // The animal comes first to match its question mark; each type then adds a value and a mark
    // together. Two types give IN (?,?) and three values.
    QVariantList values{aAnimalID};
    QStringList marks;
    for (const TChangesType type : aChangeTypes) {
        values << int(type);
        marks << QStringLiteral("?");
    }
    return HasRow(QStringLiteral("SELECT \"AnimalID\" FROM \"Changes\" WHERE \"AnimalID\" = ? "
                                 "AND \"ChangeType\" IN (%1)")
                      .arg(marks.join(QLatin1Char(','))),
                  values);
}

// Looks at what was recorded about the paddock, not at the animals standing there now; PaddockFree
// covers those too. The register is asked last, when the tables gave nothing.
bool TdmQvFarmsData::PaddockHasHistory(int32_t aPaddockID)
{
    const TBusy busy;
    // As the original reads it: a type-1 change from the paddock, or any change to it.
    if (HasRow(QStringLiteral("SELECT \"EventID\" FROM \"Changes\" WHERE \"ChangeType\" = 1 "
                              "AND \"From\" = ? OR \"To\" = ?"),
               {aPaddockID, aPaddockID}) ||
        HasRow(QStringLiteral("SELECT \"Paddock\" FROM \"StockTrans\" WHERE \"Paddock\" = ?"),
               {aPaddockID}) ||
        HasRow(QStringLiteral("SELECT \"PaddockID\" FROM \"LifeEvents\" WHERE \"PaddockID\" = ?"),
               {aPaddockID}))
        return true;
    return fRegister->IsPaddockUsedInActivity(aPaddockID);
}

// Counts the rows of the shared tblGeneralEvents under a filter on the type. The filter stays on
// afterwards, so the next user of that component sets its own.
bool TdmQvFarmsData::GeneralEventTypeHasHistory(int32_t aGeneralEventTypeID)
{
    TDbTable& events = Component(QStringLiteral("tblGeneralEvents"));
    events.SetFiltered(false);
    events.SetFilter(QStringLiteral("GeneralEventTypeID=%1").arg(aGeneralEventTypeID));
    events.SetFiltered(true);
    OpenIfClosed(events);
    events.Refresh();
    return events.RecordCount() > 0;
}

// Works like GeneralEventTypeHasHistory, on tblTests, and likewise leaves its filter on.
bool TdmQvFarmsData::TestTypeHasHistory(int32_t aTestID)
{
    TDbTable& tests = Component(QStringLiteral("tblTests"));
    tests.SetFiltered(false);
    tests.SetFilter(QStringLiteral("TestID=%1").arg(aTestID));
    tests.SetFiltered(true);
    OpenIfClosed(tests);
    tests.Refresh();
    return tests.RecordCount() > 0;
}

// The result says that progeny exist, not that the user agreed; the answer is in aRemoveAll. Both
// flags belong to the caller, so a run over many animals asks once and uses that answer for the
// rest.
bool TdmQvFarmsData::ExistAnimalProgenyLinks(int32_t aAnimalId,
                                             TUpdateAnimals* aUpdateModifiedAnimals,
                                             bool& aWasAsked, bool& aRemoveAll)
{
    std::vector<int32_t> progeny;
    QSqlQuery q = Run(QStringLiteral("SELECT \"AnimalID\" FROM \"Animal\" WHERE "
                                     "(\"SireAnimalID\" = ?) OR (\"DamAnimalID\" = ?)"),
                      {aAnimalId, aAnimalId});
    while (q.next())
        progeny.push_back(q.value(0).toInt());
    // Without progeny there is nothing to ask, and both flags stay as they were.
    if (progeny.empty())
        return false;
    if (!aWasAsked) {
        aRemoveAll = TQvMessageService::AskYesNo(
            QString(),
            QStringLiteral("The animal is a Sire/Dam of a progeny. Deleting it will remove the "
                           "Sire/Dam link from the progeny.\r\n\r\nDo you wish to continue?"),
            QStringLiteral("Warning"), TQvMsgType::mtWarning, false);
        aWasAsked = true;
    }
    // Just notes the affected progeny in the caller's update list. The links themselves are
    // removed by ClearAnimalProgenyLinks.
    if (aRemoveAll && aUpdateModifiedAnimals)
        for (const int32_t id : progeny)
            aUpdateModifiedAnimals->AddAnimalID(id);
    return true;
}

// Writes 0 for no parent, not null. Sire and dam are separate updates, so each clears its own
// column and leaves the other parent in place.
void TdmQvFarmsData::ClearAnimalProgenyLinks(int32_t aAnimalId)
{
    for (const char* field : {"SireAnimalID", "DamAnimalID"})
        Run(QStringLiteral("UPDATE \"Animal\" SET %1 = 0 WHERE (%1 = ?)").arg(Quoted(field)),
            {aAnimalId});
}

// --- event order -----------------------------------------------------------------------------

bool TdmQvFarmsData::MostRecentOf(const QString& aDetailTable, const QString& aCondition,
                                  const QVariantList& aConditionValues, TDateTime aEventDate,
                                  int32_t aEventID, int32_t aAnimalID, bool NewRecord)
{
    // The values follow the question marks: the animal, then those of the extra condition, then
    // the date. A condition with its own marks relies on this order.
    QVariantList values{aAnimalID};
    values << aConditionValues << Minute(aEventDate);
    // Of the animal's events at or after the minute, the one with the highest id comes first and
    // is the one compared. For a new record the comparison is strict, so events at exactly that
    // minute do not count.
    QSqlQuery q = Run(
        QStringLiteral("SELECT E.\"EventID\", E.\"Date\", D.\"AnimalID\" FROM "
                       "\"Events\" E INNER JOIN \"%1\" D ON (D.\"EventID\" = "
                       "E.\"EventID\") WHERE D.\"AnimalID\" = ?%2 AND E.\"Date\" "
                       "%3 ? ORDER BY E.\"EventID\" DESC")
            .arg(aDetailTable, aCondition, NewRecord ? QStringLiteral(">") : QStringLiteral(">=")),
        values);
    // No such event means that nothing follows this one.
    if (!q.next())
        return true;
    const int32_t rowEvent = q.value(0).toInt();
    const QDateTime rowDate = TDbDialect::ParseDateTime(q.value(1));
    const QDateTime eventDate = aEventDate.ToDateTime();
    // The row found can be the event itself. It can also be earlier: the bound was cut to the
    // minute, so for an event at 10:00:30 a row at 10:00:00 is still returned.
    if (rowEvent == aEventID || eventDate > rowDate)
        return true;
    // At equal times the higher id is the later event: event 12 is not the most recent if event 15
    // has the same time.
    return eventDate == rowDate && rowEvent < aEventID;
}

// The change has to be the latest in Changes, for movements also in StockTrans, and in
// GeneralTransactions for whatever type. The first table with something later decides.
bool TdmQvFarmsData::IsMostRecentChange(TChangesType aChangeType, TDateTime aEventDate,
                                        int32_t aEventID, int32_t aAnimalID, bool NewRecord)
{
    // ctMoveOrAgistment stands for two types at once, so it becomes a condition on both 1 and 2.
    const bool movement = aChangeType == ctMoveOrAgistment;
    const QString condition =
        movement ? QStringLiteral(" AND (D.\"ChangeType\" = 1 OR D.\"ChangeType\" = 2)")
                 : QStringLiteral(" AND D.\"ChangeType\" = ?");
    // The movement condition has its numbers written in and no question mark, so it must bring no
    // value along.
    const QVariantList values = movement ? QVariantList() : QVariantList{int(aChangeType)};
    if (!MostRecentOf(QStringLiteral("Changes"), condition, values, aEventDate, aEventID, aAnimalID,
                      NewRecord))
        return false;
    if ((aChangeType == ctMovePaddock || aChangeType == ctAgistment || movement) &&
        !MostRecentOf(QStringLiteral("StockTrans"), QString(), {}, aEventDate, aEventID, aAnimalID,
                      NewRecord))
        return false;
    return MostRecentOf(QStringLiteral("GeneralTransactions"), QString(), {}, aEventDate, aEventID,
                        aAnimalID, NewRecord);
}

// Checks that an event can take a new date without passing its neighbours. The old date tells
// which events come before and after; the new one has to lie strictly between them. With
// neighbours on 5 and 12 May, moving from 8 to 10 May is fine, moving to 12 May is not.
bool TdmQvFarmsData::ChangeWithinRange(TChangesType aChangeType, TDateTime aEventDate,
                                       TDateTime aEventPrevDate, int32_t aEventID)
{
    const bool movement = aChangeType == ctMoveOrAgistment;
    const QString typeCondition = movement ? QStringLiteral("(c.\"ChangeType\" = 1 OR "
                                                            "c.\"ChangeType\" = 2)")
                                           : QStringLiteral("c.\"ChangeType\" = ?");
    // The movements of the event's animals, and their general transactions.
    const QString changes =
        QStringLiteral("WITH herd AS (SELECT \"AnimalID\" FROM \"Changes\" WHERE \"EventID\" = "
                       "?), moves AS (SELECT c.\"EventID\", 1 AS IsMovement FROM \"Changes\" c "
                       "WHERE c.\"AnimalID\" IN (SELECT \"AnimalID\" FROM herd) AND %1 UNION "
                       "SELECT g.\"EventID\", 0 AS IsMovement FROM \"GeneralTransactions\" g "
                       "WHERE g.\"AnimalID\" IN (SELECT \"AnimalID\" FROM herd)) ")
            .arg(typeCondition);
    // The event id serves the herd part and the type, if there is one, the moves part. The values
    // for the comparisons are added after these.
    QVariantList values{aEventID};
    if (!movement)
        values << int(aChangeType);
    const QVariant previous = Minute(aEventPrevDate);
    const QDateTime eventDate = aEventDate.ToDateTime();
    // Finds the nearest neighbour on one side: MIN with ">" for the next event, MAX with "<" for
    // the last one. A movement has to be on that side by id and by date, a general transaction by
    // date alone.
    const auto side = [&](const char* aAggregate, const char* aCompare) {
        QSqlQuery q = Run(changes + QStringLiteral("SELECT %1(E.\"Date\") FROM \"Events\" E "
                                                   "INNER JOIN moves C ON (C.\"EventID\" = "
                                                   "E.\"EventID\") WHERE (E.\"EventID\" %2 ? AND "
                                                   "C.IsMovement = 1 AND E.\"Date\" %2 ?) OR "
                                                   "(C.IsMovement = 0 AND E.\"Date\" %2 ?)")
                                        .arg(QLatin1String(aAggregate), QLatin1String(aCompare)),
                          values + QVariantList{aEventID, previous, previous});
        // An aggregate over no rows gives one row with a null: there is no neighbour on this side,
        // hence no limit.
        if (!q.next() || q.value(0).isNull())
            return true;
        const QDateTime bound = TDbDialect::ParseDateTime(q.value(0));
        return qstrcmp(aCompare, ">") == 0 ? bound > eventDate : bound < eventDate;
    };
    return side("MIN", ">") && side("MAX", "<");
}

// Takes the animal's events at or after the minute and compares the highest id with this event's.
// If 21 and 18 are found, event 21 gives true and event 18 false. An empty type field looks at all
// types.
bool TdmQvFarmsData::NoLaterEventOf(const QString& aDetailTable, const QString& aTypeField,
                                    const QVariant& aType, TDateTime aEventDate, int32_t aEventID,
                                    int32_t aAnimalID)
{
    QVariantList values{aAnimalID, Minute(aEventDate)};
    // The value is bound just when the query below gets the matching condition; otherwise the
    // counts of marks and values would differ.
    if (!aTypeField.isEmpty())
        values << aType;
    QSqlQuery q =
        Run(QStringLiteral("SELECT E.\"EventID\" FROM \"Events\" E INNER JOIN \"%1\" D ON "
                           "(D.\"EventID\" = E.\"EventID\") WHERE D.\"AnimalID\" = ? AND "
                           "E.\"Date\" >= ?%2 ORDER BY E.\"EventID\" DESC")
                .arg(aDetailTable, aTypeField.isEmpty()
                                       ? QString()
                                       : QStringLiteral(" AND D.\"%1\" = ?").arg(aTypeField)),
            values);
    return !q.next() || aEventID >= q.value(0).toInt();
}

// With AllTrans the type condition is dropped and aTranType has no effect.
bool TdmQvFarmsData::IsMostRecentGeneralTrans(TGeneralTransactionType aTranType,
                                              TDateTime aEventDate, int32_t aEventID,
                                              int32_t aAnimalID, bool AllTrans)
{
    return NoLaterEventOf(QStringLiteral("GeneralTransactions"),
                          AllTrans ? QString() : QStringLiteral("TransactionTypeID"),
                          int(aTranType), aEventDate, aEventID, aAnimalID);
}

bool TdmQvFarmsData::IsMostRecentStockTrans(TStockTransType aStockTransType, TDateTime aEventDate,
                                            int32_t aEventID, int32_t aAnimalID)
{
    return NoLaterEventOf(QStringLiteral("StockTrans"), QStringLiteral("TransType"),
                          int(aStockTransType), aEventDate, aEventID, aAnimalID);
}

bool TdmQvFarmsData::IsMostRecentLifeEvent(TLifeEventType aLifeEventType, TDateTime aEventDate,
                                           int32_t aEventID, int32_t aAnimalID)
{
    return NoLaterEventOf(QStringLiteral("LifeEvents"), QStringLiteral("LifeType"),
                          int(aLifeEventType), aEventDate, aEventID, aAnimalID);
}

// Counts the animal's events that come after the given date and event, in order of date and then
// id. For event 7 at 10:00 with rows (10:00, 5), (10:00, 9) and (11:00, 3), the first row is taken
// off and the second ends the loop, which leaves 2.
int TdmQvFarmsData::CountLaterEvents(const QString& aEventsDetailTableName, int32_t aAnimalID,
                                     TDateTime aEventDate, int32_t aIgnoreEventID,
                                     const QString& aCriteria)
{
    // The table name comes from the caller's data: only a table of the dataset reaches the SQL.
    if (!fQvFarmsDatabase->TableExists(aEventsDetailTableName))
        throw EDbMissingTable(
            QStringLiteral("Table %1 does not exist").arg(aEventsDetailTableName));
    // Grouping makes an event with several detail rows count once. aCriteria is a condition on the
    // aliases E and D without a leading AND, which is added here.
    QSqlQuery q =
        Run(QStringLiteral("SELECT E.\"EventID\", E.\"Date\"\r\nFROM \"Events\" "
                           "E\r\nINNER JOIN %1 D ON (D.\"EventID\" = "
                           "E.\"EventID\")\r\nWHERE E.\"Date\" >= ?\r\nAND "
                           "E.\"EventID\" <> ?\r\nAND D.\"AnimalID\" = ?\r\n%2\r\nGROUP "
                           "BY E.\"EventID\", E.\"Date\"\r\nORDER BY E.\"Date\", "
                           "E.\"EventID\"")
                .arg(fQvFarmsDatabase->QuoteName(aEventsDetailTableName),
                     aCriteria.isEmpty() ? QString() : QStringLiteral("AND ") + aCriteria),
            {Minute(aEventDate), aIgnoreEventID, aAnimalID});
    std::vector<std::pair<QDateTime, int32_t>> rows;
    while (q.next())
        rows.emplace_back(TDbDialect::ParseDateTime(q.value(1)), q.value(0).toInt());
    int count = int(rows.size());
    const QDateTime date = aEventDate.ToDateTime();
    // The query starts at the minute, so it can include events just before the given moment. They
    // come first in the order and are taken off until the first later one.
    for (const auto& [rowDate, rowEvent] : rows) {
        if (rowDate > date || rowEvent > aIgnoreEventID)
            break;
        --count;
    }
    return count;
}

// Both counts leave out the event itself, so they differ exactly when the new date puts another
// number of events behind it. Two later events before and two after mean no move past others; two
// and then one mean there was.
bool TdmQvFarmsData::EventWillMoveBeyondOthers(const QString& aEventsDetailTableName,
                                               int32_t aAnimalID, int32_t aEventID,
                                               TDateTime aCurrentEventDate, TDateTime aNewEventDate,
                                               const QString& aCriteria)
{
    return CountLaterEvents(aEventsDetailTableName, aAnimalID, aCurrentEventDate, aEventID,
                            aCriteria) !=
           CountLaterEvents(aEventsDetailTableName, aAnimalID, aNewEventDate, aEventID, aCriteria);
}

// --- the ledger's physical records -----------------------------------------------------------

int32_t TdmQvFarmsData::ClassSubAccount(int32_t aClassID)
{
    // Returns the class's sub-account, -1 for an unknown class and 0 for a null. Neither of those
    // is positive, so ClassMappedToQvSubAcct treats both as not linked.
    TDbTable& classes = Component(QStringLiteral("tblAnimalClass"));
    const TFilterKeeper keeper(classes);
    const QString indexFields = classes.GetIndexFieldNames();
    const QString index = classes.IndexName();
    // A filter left on the shared table could hide the class. The keeper switches it back on
    // return.
    classes.SetFiltered(false);
    classes.SetIndexName(QStringLiteral("PK_AnimalClass_ClassID"));
    OpenIfClosed(classes);
    const int32_t sub = classes.FindKey({aClassID})
                            ? classes.FieldValue(QStringLiteral("SubAccountID")).toInt()
                            : -1;
    // The index order is not part of what the keeper restores, so it is put back here.
    if (!indexFields.isEmpty())
        classes.SetIndexFieldNames(indexFields);
    else
        classes.SetIndexName(index);
    return sub;
}

// The output is filled even when the result is false, so it is the result that tells whether the
// number may be used.
bool TdmQvFarmsData::ClassMappedToQvSubAcct(int32_t aClassID, int16_t& QvPhysicalSubAcct)
{
    QvPhysicalSubAcct = int16_t(ClassSubAccount(aClassID));
    return QvPhysicalSubAcct > 0;
}

// Returns the name for display and, on the way, puts the owning account into aDetails. If the
// sub-account is not found the name is empty and AccountID stays as it was.
QString TdmQvFarmsData::LookUpSubAccount(int16_t aSubAccountID,
                                         TPhysicalTransactionDetails& aDetails)
{
    const auto subAccounts = GlobalContainer().Resolve<IAccsubTable>();
    subAccounts->SetIndexName(QStringLiteral("Key6"));
    if (!subAccounts->FindKey({aSubAccountID}))
        return QString();
    aDetails.AccountID = int16_t(subAccounts->GetAccountID());
    return subAccounts->GetSubAccountName();
}

// A missing account is an error here, since the move code cannot be set without its type.
// WritePhysical comes here before anything is stored, so the throw leaves no partial transaction.
TAccountType TdmQvFarmsData::AccountType(int32_t AccountID)
{
    const auto accounts = GlobalContainer().Resolve<IAccountsTable>();
    accounts->SetIndexName(QStringLiteral("Key1"));
    if (!accounts->FindKey({AccountID}))
        throw EMvException(QStringLiteral("Could not find Finacial Account when creating the "
                                          "physical transaction: %1")
                               .arg(AccountID));
    return accounts->GetAccountType();
}

// Just fills the shared buffer; the caller adds links if needed and then inserts.
void TdmQvFarmsData::WritePhysical(int16_t aAccountID, int16_t aSubAccountID, TDateTime aDate,
                                   double aQty, const QString& aMoveCode, const QString& aClassName,
                                   int32_t aEventID, double aAmount)
{
    TPhysical_D& physical = *fDBPhysical;
    // Removes what an earlier Get or write left in the buffer, such as the links of another
    // transaction.
    physical.ClearRecord();
    physical.AcctID = aAccountID;
    physical.SubAcctID = aSubAccountID;
    physical.Date = aDate;
    physical.Qty = aQty;
    physical.SetMoveCode(aMoveCode, AccountType(aAccountID));
    // Uses the move description, so it comes after the move code has been set.
    physical.Desc = physical.MoveDesc() + QStringLiteral("-") + aClassName;
    // Ties the ledger entry to the event: event 512 gives F512.
    physical.Ref = QStringLiteral("F%1").arg(aEventID);
    physical.SetAmount(aAmount);
}

// Offers to write the ledger entry for a birth or death. False means that none was written,
// because the class is not linked or the user did not say yes; true means the details hold the
// keys of the new transaction.
bool TdmQvFarmsData::CreateQvPhysicalRecord(int32_t aClassID, const QString& aClassName,
                                            int32_t aEventID, TDateTime aEventDate,
                                            TActivityType aActivityType, int32_t aQty,
                                            TPhysicalTransactionDetails& aTransactionDetails,
                                            bool aIsRation, double aRationVal)
{
    aTransactionDetails = TPhysicalTransactionDetails();
    int16_t sub = 0;
    if (!ClassMappedToQvSubAcct(aClassID, sub))
        return false;
    aTransactionDetails.SubAccountID = sub;
    // Besides giving the name for the question, this fills in the account that WritePhysical
    // needs.
    const QString subName = LookUpSubAccount(sub, aTransactionDetails);
    if (ProductYesNoMsg(mtConfirmation,
                        QStringLiteral("Create the equivalent Financial physical transaction?"),
                        QStringLiteral("Animal class \"%1\" is linked to Quorvel Financial "
                                       "livestock subaccount \"%2\".")
                            .arg(aClassName, subName),
                        QStringLiteral("&Yes"), QStringLiteral("&No"), mrYes) != mrYes)
        return false;
    WritePhysical(aTransactionDetails.AccountID, aTransactionDetails.SubAccountID, aEventDate, aQty,
                  MoveCodeOf(aActivityType, aIsRation), aClassName, aEventID, aRationVal);
    fDBPhysical->Insert();
    // The number is known just after the insert. The details are what the caller needs to find the
    // transaction again.
    aTransactionDetails.TransNum = fDBPhysical->TransNum;
    return true;
}

// Writes a transfer as two linked entries, "O" for the class left and "I" for the class entered.
// False comes just from the user's No; true is also returned when no entry was needed, and then
// TransNum stays -1.
bool TdmQvFarmsData::CreateQvPhysicalTransfer(int32_t aFromClassID, int32_t aToClassID,
                                              const QString& aFromClassName,
                                              const QString& aToClassName, int32_t aEventID,
                                              TDateTime aEventDate, int32_t aQty,
                                              TPhysicalTransactionDetails& aFromTransactionDetails,
                                              TPhysicalTransactionDetails& aToTransactionDetails)
{
    aFromTransactionDetails = {-1, -1, -1};
    aToTransactionDetails = {-1, -1, -1};
    int16_t fromSub = 0;
    int16_t toSub = 0;
    const bool fromMapped = ClassMappedToQvSubAcct(aFromClassID, fromSub);
    const bool toMapped = ClassMappedToQvSubAcct(aToClassID, toSub);
    const QString notCreated =
        QStringLiteral(" Financial physical transaction will not be created.");
    if (fromMapped && toMapped && fromSub == toSub) {
        InfoMsg(QStringLiteral("Both animal classes are linked to the same Quorvel Financial "
                               "livestock subaccount.") +
                notCreated);
    } else if (fromMapped != toMapped) {
        // Exactly one class is linked, so the other half of the transfer would have no account.
        // When neither is linked no branch applies and nothing is said.
        InfoMsg(QStringLiteral("Only one animal class is linked to a Quorvel Financial livestock "
                               "subaccount.") +
                notCreated);
    } else if (fromMapped) {
        // Both classes are linked here, and to different sub-accounts, since the earlier branches
        // took the other cases.
        aFromTransactionDetails.SubAccountID = fromSub;
        const QString fromName = LookUpSubAccount(fromSub, aFromTransactionDetails);
        if (ProductYesNoMsg(mtConfirmation,
                            QStringLiteral("Create the equivalent Financial physical transaction?"),
                            QStringLiteral("Animal class \"%1\" is linked to Quorvel Financial "
                                           "livestock subaccount \"%2\".")
                                .arg(aFromClassName, fromName),
                            QStringLiteral("&Yes"), QStringLiteral("&No"), mrYes) == mrNo) {
            QCoreApplication::processEvents();
            return false;
        }
        TPhysical_D& physical = *fDBPhysical;
        // The "O" entry is stored first and without a link, because the number of its partner does
        // not exist yet.
        WritePhysical(aFromTransactionDetails.AccountID, fromSub, aEventDate, aQty,
                      QStringLiteral("O"), aFromClassName, aEventID, 0);
        physical.Insert();
        aFromTransactionDetails.TransNum = physical.TransNum;
        aToTransactionDetails.SubAccountID = toSub;
        LookUpSubAccount(toSub, aToTransactionDetails);
        // Refills the same buffer for the "I" entry, so the number of the first one was copied out
        // before.
        WritePhysical(aToTransactionDetails.AccountID, toSub, aEventDate, aQty, QStringLiteral("I"),
                      aToClassName, aEventID, 0);
        // Set after WritePhysical, whose ClearRecord would wipe them. If "O" is number 40 and "I"
        // becomes 41, entry 41 gets its link to 40 here, and 40 gets its link to 41 below.
        physical.LinkID = aFromTransactionDetails.AccountID;
        physical.LinkSubID = aFromTransactionDetails.SubAccountID;
        physical.LinkTransNum = aFromTransactionDetails.TransNum;
        physical.LinkPeriod = aEventDate;
        physical.Insert();
        aToTransactionDetails.TransNum = physical.TransNum;
        // The buffer holds the "I" entry by now, so the first one is read back before its link is
        // written; without this the update would hit the wrong record.
        physical.Get(aFromTransactionDetails.AccountID, aFromTransactionDetails.SubAccountID,
                     aFromTransactionDetails.TransNum);
        physical.LinkID = aToTransactionDetails.AccountID;
        physical.LinkSubID = aToTransactionDetails.SubAccountID;
        physical.LinkTransNum = aToTransactionDetails.TransNum;
        physical.LinkPeriod = aEventDate;
        physical.Update();
    }
    QCoreApplication::processEvents();
    return true;
}

// Brings the linked entry up to date after a birth or death was edited. False means the user
// refused; a missing life event or ledger entry gives true, since there is nothing to update.
bool TdmQvFarmsData::UpdateDeathBirthQvLink(int32_t aEventID, int32_t aAnimalID,
                                            TDateTime aEventDate, bool IsMob,
                                            TActivityType aActivityType, const QString& aClassName,
                                            bool aShowConfirm,
                                            TPhysicalTransactionDetails& aTransactionDetails,
                                            int32_t aQuantity)
{
    QSqlQuery row = Run(QStringLiteral("SELECT \"QvAcctID\", \"QvSubAcctID\", \"QvTransNum\", "
                                       "\"RationValuation\" FROM \"LifeEvents\" WHERE \"EventID\" "
                                       "= ? AND \"AnimalID\" = ?"),
                        {aEventID, aAnimalID});
    if (!row.next())
        return true;
    aTransactionDetails = {int16_t(row.value(0).toInt()), int16_t(row.value(1).toInt()),
                           int16_t(row.value(2).toInt())};
    const double rationValuation = row.value(3).toDouble();
    // A negative quantity asks for the stored one; without a stored row it counts as 0.
    if (aQuantity < 0) {
        QSqlQuery qty = Run(QStringLiteral("SELECT \"Qty\" FROM \"LifeEventsQty\" WHERE "
                                           "\"EventID\" = ?"),
                            {aEventID});
        aQuantity = qty.next() ? qty.value(0).toInt() : 0;
    }
    TPhysical_D& physical = *fDBPhysical;
    if (!physical.Get(aTransactionDetails.AccountID, aTransactionDetails.SubAccountID,
                      aTransactionDetails.TransNum))
        return true;
    if (aShowConfirm) {
        // Ends the busy state before the question, however deeply it was nested.
        EndAllBusy();
        if (ConfirmMsg(QStringLiteral("This record is linked to a Quorvel physical "
                                      "transaction.\r\nDo you wish to update the Quorvel physical "
                                      "transaction?"),
                       mbYesNo) == mrNo)
            return false;
    }
    physical.Date = aEventDate;
    double amount = rationValuation;
    // A mob has one life event, so its quantity and valuation apply directly. Individual animals
    // of an event can share one entry: its quantity stays and its amount becomes the sum over the
    // rows with the same keys. Three deaths at -20 give -60.
    if (IsMob) {
        physical.Qty = aQuantity;
    } else {
        QSqlQuery total = Run(QStringLiteral("SELECT SUM(\"RationValuation\") AS TotalValue FROM "
                                             "\"LifeEvents\" WHERE \"EventID\" = ? AND "
                                             "\"QvAcctID\" = ? AND \"QvSubAcctID\" = ? AND "
                                             "\"QvTransNum\" = ?"),
                              {aEventID, aTransactionDetails.AccountID,
                               aTransactionDetails.SubAccountID, aTransactionDetails.TransNum});
        amount = total.next() ? total.value(0).toDouble() : 0;
    }
    // A negative amount marks a ration, so the death in that example gets "U" instead of "L".
    physical.SetMoveCode(MoveCodeOf(aActivityType, amount < 0),
                         AccountType(aTransactionDetails.AccountID));
    physical.SetAmount(amount);
    physical.Desc = physical.MoveDesc() + QStringLiteral("-") + aClassName;
    physical.Update();
    return true;
}

// A No leaves by EAbort, so callers place this before their first change to the ledger.
void TdmQvFarmsData::ConfirmPhysicalDelete()
{
    EndAllBusy();
    if (ConfirmMsg(PhysicalLinkDeleteQuestion, mbYesNo) == mrNo)
        throw EAbort(QStringLiteral("Delete cancelled"));
}

// Works on the entry now in the buffer, so a successful Get has to come before. The callback
// learns the keys and whether the entry was deleted or edited.
void TdmQvFarmsData::ReducePhysical(double aQty, double aRationValuation, bool aWhole,
                                    const TTransactionCallback& aCallback)
{
    TPhysical_D& physical = *fDBPhysical;
    // Copied out first because the callback still needs them after the entry is deleted.
    const int16_t acct = physical.AcctID;
    const int16_t sub = physical.SubAcctID;
    const int16_t trans = physical.TransNum;
    physical.Qty -= aQty;
    // Taking 2 from 5 leaves 3 and an update; taking 5 leaves 0 and deletes. Quantities are whole
    // numbers, which a double holds exactly, so the comparison with 0 works.
    if (aWhole || physical.Qty == 0) {
        physical.DeleteRecord();
        if (aCallback)
            aCallback(acct, sub, trans, saDelete);
        return;
    }
    physical.SetAmount(physical.Amount() + aRationValuation);
    physical.Update();
    if (aCallback)
        aCallback(acct, sub, trans, saEdit);
}

// Takes one animal, or with -1 all animals of the event, out of the linked ledger entries.
void TdmQvFarmsData::DeleteDeathBirthQvLink(int32_t aEventID, int32_t aAnimalID, bool aShowConfirm,
                                            const TTransactionCallback& aTransactionCallback)
{
    QSqlQuery count = Run(
        QStringLiteral("SELECT COUNT(*) FROM \"LifeEvents\" WHERE \"EventID\" = ?"), {aEventID});
    // When the event has just one life event, removing that animal removes the event's whole
    // share, so the entry is deleted whatever its quantity.
    const bool whole = aAnimalID == -1 || (count.next() && count.value(0).toInt() == 1);
    struct TLink
    {
        int16_t Acct, Sub, Trans;
        int32_t Animal;
        double Ration;
    };
    // Read in full first, because the loop below runs other searches and ledger writes for each
    // row.
    std::vector<TLink> links;
    QSqlQuery rows =
        aAnimalID == -1
            ? Run(QStringLiteral("SELECT \"QvAcctID\", \"QvSubAcctID\", \"QvTransNum\", "
                                 "\"AnimalID\", \"RationValuation\" FROM \"LifeEvents\" WHERE "
                                 "\"EventID\" = ? ORDER BY \"AnimalID\""),
                  {aEventID})
            : Run(QStringLiteral("SELECT \"QvAcctID\", \"QvSubAcctID\", \"QvTransNum\", "
                                 "\"AnimalID\", \"RationValuation\" FROM \"LifeEvents\" WHERE "
                                 "\"EventID\" = ? AND \"AnimalID\" = ?"),
                  {aEventID, aAnimalID});
    while (rows.next())
        links.push_back({int16_t(rows.value(0).toInt()), int16_t(rows.value(1).toInt()),
                         int16_t(rows.value(2).toInt()), rows.value(3).toInt(),
                         rows.value(4).toDouble()});
    if (links.empty())
        return;
    QSqlQuery qty = Run(
        QStringLiteral("SELECT \"Qty\" FROM \"LifeEventsQty\" WHERE \"EventID\" = ?"), {aEventID});
    const int32_t eventQty = qty.next() ? qty.value(0).toInt() : 0;
    bool ask = aShowConfirm;
    for (const TLink& link : links) {
        // A mob row stands for the event's stored quantity, a single animal for one head.
        const double rowQty = AnimalRecordType(link.Animal) == artMob ? eventQty : 1;
        // Rows can share an entry. Once the first has deleted it, the others find nothing and are
        // passed over.
        if (!fDBPhysical->Get(link.Acct, link.Sub, link.Trans))
            continue;
        // Asked at the first entry that exists and not again. At that point nothing has been
        // changed, so a No leaves the ledger as it was.
        if (ask) {
            ConfirmPhysicalDelete();
            ask = false;
        }
        ReducePhysical(rowQty, link.Ration, whole, aTransactionCallback);
    }
}

// Takes a quantity out of both halves of a transfer: 4 heads from entries of 10 leave 6 in each.
// ShowConfirmMsg belongs to the caller, so a series of shifts asks once.
void TdmQvFarmsData::DeleteShiftQvLink(int32_t aQvAcctID, int32_t aQvSubAcctID, int32_t aQvTransNum,
                                       int32_t aQvQty, bool& ShowConfirmMsg,
                                       const TTransactionCallback& aTransactionCallback)
{
    TPhysical_D& physical = *fDBPhysical;
    TPhysicalTransactionDetails linked;
    if (physical.Get(int16_t(aQvAcctID), int16_t(aQvSubAcctID), int16_t(aQvTransNum))) {
        if (ShowConfirmMsg) {
            // Cleared before the question, so the caller sees it as asked even when a No throws.
            ShowConfirmMsg = false;
            ConfirmPhysicalDelete();
        }
        // The link has to be read now: the next line may delete the entry, and the second Get
        // replaces the buffer.
        linked = {physical.LinkID, physical.LinkSubID, physical.LinkTransNum};
        ReducePhysical(aQvQty, 0, false, aTransactionCallback);
        QCoreApplication::processEvents();
    }
    // The partner takes the same reduction. If the first entry was missing, this search runs with
    // the default keys and the question may still be due.
    if (physical.Get(linked.AccountID, linked.SubAccountID, linked.TransNum)) {
        if (ShowConfirmMsg) {
            ShowConfirmMsg = false;
            ConfirmPhysicalDelete();
        }
        ReducePhysical(aQvQty, 0, false, aTransactionCallback);
        QCoreApplication::processEvents();
    }
}

// The cost is rate times time times quantity. If the hours come to 2 units of the rate, a rate of
// 0.50 for 10 heads costs 10.
double TdmQvFarmsData::CalcAgistmentCost(int32_t aAnimalID, TDateTime aAgistStartDate,
                                         double aAgistRateCost, int32_t aAgistRateTime,
                                         int32_t aAgistQty, bool QtyIsNull, int32_t aPaddockID)
{
    // A mob can stand on several paddocks, so its stay ends just with a movement that
    // AnimalLocationChange records for aPaddockID. For a single animal the next movement is
    // enough.
    const bool mob = AnimalRecordType(aAnimalID) == artMob;
    const QVariant start = aAgistStartDate.ToDateTime();
    // The agistment ends with the animal's next movement: the earliest later one.
    QSqlQuery q =
        mob ? Run(QStringLiteral("SELECT e.\"Date\" FROM \"Changes\" c INNER JOIN \"Events\" e ON "
                                 "c.\"EventID\" = e.\"EventID\" INNER JOIN "
                                 "\"AnimalLocationChange\" a ON e.\"EventID\" = a.\"EventID\" AND "
                                 "c.\"AnimalID\" = a.\"AnimalID\" WHERE c.\"ChangeType\" IN (2, 1) "
                                 "AND c.\"AnimalID\" = ? AND e.\"Date\" > ? AND a.\"PaddockID\" = "
                                 "? AND a.\"ChangeType\" IN (1, 5) ORDER BY e.\"Date\", "
                                 "e.\"EventID\""),
                  {aAnimalID, start, aPaddockID})
            : Run(QStringLiteral("SELECT e.\"Date\" FROM \"Changes\" c INNER JOIN \"Events\" e ON "
                                 "c.\"EventID\" = e.\"EventID\" WHERE c.\"ChangeType\" IN (2, 1) "
                                 "AND c.\"AnimalID\" = ? AND e.\"Date\" > ? ORDER BY e.\"Date\", "
                                 "e.\"EventID\""),
                  {aAnimalID, start});
    // Without a later movement the stay is still running and is counted up to the start of today.
    const QDateTime end = q.next() ? TDbDialect::ParseDateTime(q.value(0))
                                   : QDateTime(QDate::currentDate(), QTime(0, 0));
    // Whole hours, the rest dropped: 90 minutes count as 1. The absolute value keeps the result
    // positive when the start lies after the end.
    const qint64 hours = std::abs(aAgistStartDate.ToDateTime().msecsTo(end)) / 3600000;
    const double time = fMeasUnits->ConvertToUsed(aAgistRateTime, double(hours));
    double quantity = aAgistQty;
    // Without a given quantity a single animal counts as 1 and a mob by its current MobCount; a
    // mob that is not found gives 0 and so no cost.
    if (QtyIsNull) {
        quantity = 1;
        if (mob) {
            QSqlQuery count =
                Run(QStringLiteral("SELECT \"MobCount\" FROM \"Animal\" WHERE \"AnimalID\" = ?"),
                    {aAnimalID});
            quantity = count.next() ? count.value(0).toDouble() : 0;
        }
    }
    return aAgistRateCost * time * quantity;
}

// The delta is subtracted: 10 with a delta of 3 leaves 7, and a negative delta raises the
// quantity. A row that reaches 0 stays until DeleteLifeEventsQtyRecord removes it.
void TdmQvFarmsData::UpdateLifeEventsQtyByDelta(int32_t aEventID, int32_t aQtyDelta)
{
    Run(QStringLiteral("UPDATE \"LifeEventsQty\" SET \"Qty\" = \"Qty\" - ? WHERE \"EventID\" = ?"),
        {aQtyDelta, aEventID});
}

void TdmQvFarmsData::DeleteLifeEventsQtyRecord(int32_t aEventID)
{
    Run(QStringLiteral("DELETE FROM \"LifeEventsQty\" WHERE \"EventID\" = ?"), {aEventID});
}

void ClearComboObjects(QComboBox* aCombo)
{
    // The items carry their ids as item data: nothing of theirs needs freeing.
    if (aCombo)
        aCombo->clear();
}
