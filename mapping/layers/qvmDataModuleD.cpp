/*
 * Gives the map code its database access: one shared module that holds the map tables and a
 * general query. Layer paths are turned into table keys before they reach the SQL, and the
 * attachment methods delete, copy and count rows by that key and an object's QvUID. The area
 * methods subtract the open paddocks' areas from a parent's total. Nearly all of them run on the
 * same query object, so a result must be read before another method that uses it is called.
 */
#include "mapping/layers/qvmDataModuleD.h"

#include "accounting/PUnitsP.h"
#include "core/base/MvExcept.h"
#include "core/log/Qv.MessageService.h"
#include "database/access/ADatabaseProviderI.h"
#include "database/access/MvNexusDB.h"
#include "datasets/Qv.Session.h"
#include "mapping/layers/Map.Utils.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"

namespace {

// Both tables carry LayerName and QvUID columns, which is why the attachment methods can use one
// SQL text with the table name filled in.
const QString ImagesTable = QStringLiteral("MapObjectImages");
const QString NotesTable = QStringLiteral("MapObjectNotes");
// The day the original's date-times count from; a closing date on it means none.
const QDate ZeroDate(1899, 12, 30);

TDbDatabase& OpenDatasetDatabase()
{
    // The caller gets a reference, so a missing database has to end in an exception here.
    TMvDataBase* db = ServiceLocator().GetService<IDatabaseProvider>()->Database();
    if (!db)
        throw EMvException(QStringLiteral("No database for the map"));
    return *db;
}

std::unique_ptr<TDbTable> AttachedTable(TDbDatabase& aDatabase, const QString& aName,
                                        const QString& aIndex = {})
{
    // The table is only configured here, not opened; CopyRows opens its target when it first needs
    // it.
    auto table = std::make_unique<TDbTable>(&aDatabase);
    table->SetTableName(aName);
    table->SetIndexName(aIndex);
    return table;
}

std::unique_ptr<TMapDataModule>& TheMapDataModule()
{
    static std::unique_ptr<TMapDataModule> module;
    return module;
}

} // namespace

TMapDataModule& MapDataModule()
{
    // The module is built on first use and again after FreeMapDataModule. A reference returned
    // earlier is invalid once the module has been freed or replaced.
    if (!TheMapDataModule())
        TheMapDataModule() = std::make_unique<TMapDataModule>();
    return *TheMapDataModule();
}

void FreeMapDataModule()
{
    TheMapDataModule().reset();
}

void SetMapDataModule(std::unique_ptr<TMapDataModule> aModule)
{
    // The previous module is destroyed by the assignment. Passing null leaves the holder empty, so
    // the next MapDataModule call builds a default one.
    TheMapDataModule() = std::move(aModule);
}

TMapDataModule::TMapDataModule()
    : TMapDataModule(OpenDatasetDatabase())
{}

TMapDataModule::TMapDataModule(TDbDatabase& aDatabase, const QString& aMapDataDir)
    : fDatabase(aDatabase)
    , fMapDataDir(aMapDataDir)
    , fToday([] { return QDate::currentDate(); })
{
    // Runs after the member initialisers because the tables and the query are bound to fDatabase.
    DataModuleCreate();
}

TMapDataModule::~TMapDataModule() = default;

void TMapDataModule::DataModuleCreate()
{
    const QString key1 = QStringLiteral("Key1");
    ftblEnterpri = AttachedTable(fDatabase, QStringLiteral("Enterpri"), key1);
    ftblEnterpriType = AttachedTable(fDatabase, QStringLiteral("EnterpriType"), key1);
    ftblSeasons = AttachedTable(fDatabase, QStringLiteral("Seasons"), key1);
    ftblMapLayerLink = AttachedTable(fDatabase, QStringLiteral("MapLayerLink"), key1);
    ftblWaypoints =
        AttachedTable(fDatabase, QStringLiteral("Waypoints"), QStringLiteral("keyName"));
    ftblAnimalType = AttachedTable(fDatabase, QStringLiteral("AnimalType"),
                                   QStringLiteral("PK_AnimalType_AnimalTypeID"));
    ftblAnimalClass = AttachedTable(fDatabase, QStringLiteral("AnimalClass"),
                                    QStringLiteral("Key_AnimalClass_Animaltypeid"));
    ftblPaddocks = AttachedTable(fDatabase, QStringLiteral("Paddock"), QStringLiteral("Primary"));
    ftblProperty = AttachedTable(fDatabase, QStringLiteral("Property"),
                                 QStringLiteral("PK_Property_PropertyID"));
    ftblClientAd = AttachedTable(fDatabase, QStringLiteral("ClientAd"), key1);
    ftblMapImages = AttachedTable(fDatabase, ImagesTable);
    ftblMapNotes = AttachedTable(fDatabase, NotesTable);
    ftblCropTypes = AttachedTable(fDatabase, QStringLiteral("CropTypes"));
    ftblCropVarieties = AttachedTable(fDatabase, QStringLiteral("CVar"));
    ftblGrowingPeriod = AttachedTable(fDatabase, QStringLiteral("GroPer"));
    ftblCropSeasons = AttachedTable(fDatabase, QStringLiteral("CropSeasons"));
    ftblMeasUnit = AttachedTable(fDatabase, QStringLiteral("MeasUnit"));
    fqGeneral = std::make_unique<TDbQuery>(&fDatabase);
}

QString TMapDataModule::LayerKey(const QString& aLayerFullPath) const
{
    // A folder given to the constructor wins over the session's. With the folder "C:/Maps",
    // "C:/Maps/Farm/a.shp" becomes "\Farm\a.shp".
    return fMapDataDir.isEmpty() ? LayerPathInMapData(aLayerFullPath)
                                 : LayerPathInMapData(aLayerFullPath, fMapDataDir);
}

// A null aQvUID widens the delete to the whole layer. An empty string is not null, so it still
// restricts the delete to rows whose QvUID is empty.
void TMapDataModule::DeleteAttachments(const QString& aLayerFullPath, const QString* aQvUID)
{
    for (const QString& table : {NotesTable, ImagesTable}) {
        fqGeneral->Close();
        fqGeneral->SetSQL(
            QStringLiteral("DELETE FROM \"%1\" WHERE \"LayerName\" = :LayerName%2")
                .arg(table, aQvUID ? QStringLiteral(" AND \"QvUID\" = :QvUID") : QString()));
        fqGeneral->SetParam(QStringLiteral("LayerName"), LayerKey(aLayerFullPath));
        // The parameter is set only when the condition naming it was added to the SQL.
        if (aQvUID)
            fqGeneral->SetParam(QStringLiteral("QvUID"), *aQvUID);
        fqGeneral->ExecSQL();
    }
}

void TMapDataModule::DeleteLayerAttachments(const QString& aLayerFullPath)
{
    DeleteAttachments(aLayerFullPath, nullptr);
}

void TMapDataModule::DeleteObjectAttachments(const QString& aLayerFullPath, const QString& aQvUID)
{
    DeleteAttachments(aLayerFullPath, &aQvUID);
}

// Expects table keys, not file paths, for both layers. A failure is shown to the user and not
// passed on, so the caller cannot tell that the copy did not happen.
void TMapDataModule::CopyRows(const QString& aTable, TDbTable& aTarget, const QStringList& aFields,
                              const QString& aSourceLayer, const QString& aSourceQvUID,
                              const QString& aTargetLayer, const QString& aTargetQvUID)
{
    try {
        fqGeneral->Close();
        fqGeneral->SetSQL(QStringLiteral("SELECT * FROM \"%1\" WHERE \"LayerName\" = :LayerName "
                                         "AND \"QvUID\" = :QvUID")
                              .arg(aTable));
        fqGeneral->SetParam(QStringLiteral("LayerName"), aSourceLayer);
        fqGeneral->SetParam(QStringLiteral("QvUID"), aSourceQvUID);
        fqGeneral->Open();
        // One transaction covers all rows of this table, and the commit comes only after the last
        // Post.
        TDbTransaction transaction(fDatabase);
        // The target stays open after the copy, so later copies into the same table reuse it.
        if (!aTarget.Active())
            aTarget.Open();
        for (fqGeneral->First(); !fqGeneral->Eof(); fqGeneral->Next()) {
            aTarget.Append();
            aTarget.SetFieldValue(QStringLiteral("LayerName"), aTargetLayer);
            aTarget.SetFieldValue(QStringLiteral("QvUID"), aTargetQvUID);
            // Only the listed fields come from the source row; the layer and object were already
            // set to the target's.
            for (const QString& field : aFields)
                aTarget.SetFieldValue(field, fqGeneral->FieldByName(field).Value());
            aTarget.Post();
        }
        transaction.Commit();
        fqGeneral->Close();
    } catch (const std::exception& e) {
        // The exception may come between Append and Post. Cancel drops that unfinished row, which
        // matters because the table stays open for the next copy.
        if (aTarget.Active())
            aTarget.Cancel();
        fqGeneral->Close();
        const QString message = QString::fromUtf8(e.what());
        TQvMessageService::Show(
            [message](IQvMessageService& service) { service.ShowMessage(message); });
    }
}

void TMapDataModule::CopyObjectAttachments(const QString& aSourceLayerPath,
                                           const QString& aSourceQvUID,
                                           const QString& aTargetLayerPath,
                                           const QString& aTargetQvUID)
{
    const QString source = LayerKey(aSourceLayerPath);
    const QString target = LayerKey(aTargetLayerPath);
    // Notes and images are copied by separate calls, each with its own transaction and error
    // handling, so images are still attempted when the notes fail.
    CopyRows(NotesTable, *ftblMapNotes, {QStringLiteral("Note")}, source, aSourceQvUID, target,
             aTargetQvUID);
    CopyRows(ImagesTable, *ftblMapImages,
             {QStringLiteral("Image"), QStringLiteral("ImageFormat"), QStringLiteral("ImageName"),
              QStringLiteral("ImageTimestamp"), QStringLiteral("Note")},
             source, aSourceQvUID, target, aTargetQvUID);
}

int TMapDataModule::CountOf(const QString& aTable, const QString& aLayerPath, const QString& aQvUID)
{
    fqGeneral->Close();
    // COUNT(*) without grouping returns one row even when nothing matches, so the field can be
    // read without testing Eof.
    fqGeneral->SetSQL(QStringLiteral("SELECT COUNT(*) AS \"Attachments\" FROM \"%1\" WHERE "
                                     "\"LayerName\" = :LayerName AND \"QvUID\" = :QvUID")
                          .arg(aTable));
    fqGeneral->SetParam(QStringLiteral("LayerName"), LayerKey(aLayerPath));
    fqGeneral->SetParam(QStringLiteral("QvUID"), aQvUID);
    fqGeneral->Open();
    const int count = fqGeneral->FieldByName(QStringLiteral("Attachments")).AsInteger();
    fqGeneral->Close();
    return count;
}

bool TMapDataModule::ObjectHasAttachment(const QString& aLayerPath, const QString& aQvUID)
{
    // Notes are counted only when the object has no images.
    return CountOf(ImagesTable, aLayerPath, aQvUID) > 0 ||
           CountOf(NotesTable, aLayerPath, aQvUID) > 0;
}

bool TMapDataModule::IsOpen(const QVariant& aClosedDate) const
{
    // A missing, unreadable or ZeroDate value means the paddock was never closed. A closing date
    // counts from the day itself: if today is 10 May, a paddock closing on 10 May is closed and
    // one closing on 11 May is still open.
    const QDateTime closed = aClosedDate.toDateTime();
    return aClosedDate.isNull() || !closed.isValid() || closed.date() == ZeroDate ||
           closed.date() > fToday();
}

// aSelection is placed in the SQL as text and must name its parameters :P0, :P1 and so on, in the
// order of aValues. Paddock columns need the prefix p. The join leaves out paddocks whose unit has
// no row in MeasUnit.
double TMapDataModule::UsedArea(const QString& aSelection, const QVariantList& aValues)
{
    fqGeneral->Close();
    fqGeneral->SetSQL(
        QStringLiteral("SELECT p.\"TotalArea\", u.\"Factor\", p.\"ClosedDate\" FROM \"Paddock\" p "
                       "JOIN \"MeasUnit\" u ON u.\"Measurement Units ID\" = p.\"TotalAreaUnitID\" "
                       "WHERE ") +
        aSelection);
    for (int i = 0; i < aValues.size(); ++i)
        fqGeneral->SetParam(QStringLiteral("P%1").arg(i), aValues[i]);
    fqGeneral->Open();
    double used = 0;
    // Each area is multiplied by its unit's factor before adding, so paddocks in different units
    // can be summed: 5 with factor 2 and 3 with factor 1 give 13.
    for (fqGeneral->First(); !fqGeneral->Eof(); fqGeneral->Next())
        if (IsOpen(fqGeneral->FieldByName(QStringLiteral("ClosedDate")).Value()))
            used += fqGeneral->FieldByName(QStringLiteral("TotalArea")).AsFloat() *
                    fqGeneral->FieldByName(QStringLiteral("Factor")).AsFloat();
    fqGeneral->Close();
    return used;
}

// The excluded sub-paddock's own area counts as available. With a parent of 100 and open subs of
// 30 and 20, all in one unit, excluding the 20 gives 70. The result is not clamped and goes below
// zero when the subs exceed the parent.
double TMapDataModule::AvailablePaddockArea(int aParentPaddockID, int aResultMeasUnitID,
                                            int aExcludeSubPaddockID)
{
    TMeasurementUnits units(fDatabase);
    double total = 0;
    fqGeneral->Close();
    fqGeneral->SetSQL(QStringLiteral("SELECT \"TotalArea\", \"TotalAreaUnitID\" FROM \"Paddock\" "
                                     "WHERE \"PaddockID\" = :PaddockID"));
    fqGeneral->SetParam(QStringLiteral("PaddockID"), aParentPaddockID);
    fqGeneral->Open();
    // A parent that is not found leaves the total at 0.
    if (!fqGeneral->Eof())
        total = units.ConvertToStandard(
            fqGeneral->FieldByName(QStringLiteral("TotalAreaUnitID")).AsInteger(),
            fqGeneral->FieldByName(QStringLiteral("TotalArea")).AsFloat());
    // UsedArea closes and reuses fqGeneral, so the parent's total has to be read before this call.
    const double used =
        UsedArea(QStringLiteral("p.\"ParentPaddockID\" = :P0 AND p.\"PaddockID\" <> :P1"),
                 {aParentPaddockID, aExcludeSubPaddockID});
    return units.ConvertToUsed(aResultMeasUnitID, total - used);
}

double TMapDataModule::AvailablePropertyArea(int aPropertyID, int aResultMeasUnitID,
                                             int aExcludePaddockID)
{
    TMeasurementUnits units(fDatabase);
    fqGeneral->Close();
    fqGeneral->SetSQL(QStringLiteral("SELECT \"TotalArea\", \"TotalAreaUnitID\" FROM \"Property\" "
                                     "WHERE \"PropertyID\" = :PropertyID"));
    fqGeneral->SetParam(QStringLiteral("PropertyID"), aPropertyID);
    fqGeneral->Open();
    // An unknown property returns 0 at once, without looking at any paddocks.
    if (fqGeneral->Eof()) {
        fqGeneral->Close();
        return 0;
    }
    const double total = units.ConvertToStandard(
        fqGeneral->FieldByName(QStringLiteral("TotalAreaUnitID")).AsInteger(),
        fqGeneral->FieldByName(QStringLiteral("TotalArea")).AsFloat());
    // Only paddocks with parent 0 are summed, since a sub-paddock's area is already part of its
    // parent's. A paddock of 40 holding a sub of 10 uses 40, not 50.
    const double used =
        UsedArea(QStringLiteral("p.\"PropertyID\" = :P0 AND "
                                "p.\"ParentPaddockID\" = 0 AND p.\"PaddockID\" <> :P1"),
                 {aPropertyID, aExcludePaddockID});
    return units.ConvertToUsed(aResultMeasUnitID, total - used);
}
