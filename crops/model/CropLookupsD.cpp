/*
 * Binds nine tables and a query to one database and opens the tables at once, so they can be read
 * as soon as the object exists; the query gets no SQL here.
 */
#include "crops/model/CropLookupsD.h"

#include "database/access/ADatabaseProvider.h"

TdmCropLookups::TdmCropLookups(TDbDatabase* aDatabase)
{
    TDbDatabase* db = aDatabase ? aDatabase : TDatabaseProvider().Database();
    const std::pair<TMvTable*, const char*> tables[] = {
        {&tblPaddock, "Paddock"},
        {&tblCropVarieties, "CVar"},
        {&tblCropTypes, "CropTypes"},
        {&tblCropSeasons, "CropSeasons"},
        {&tblActivityHistory, "AH"},
        {&tblPadActHist, "PAH"},
        {&tblProductHistory, "ProdH"},
        {&tblVarGroStg, "VarGStg"},
        {&tblGrowthStagesHistory, "GroStgH"},
    };
    for (const auto& [table, name] : tables) {
        table->SetDatabase(db);
        table->SetTableName(QString::fromLatin1(name));
    }
    // Set before the tables are opened, so this one opens with each activity's stages in order of
    // days.
    tblGrowthStagesHistory.SetIndexFieldNames(QStringLiteral("ActivityHistoryID;DaysFromPlanting"));
    for (const auto& [table, name] : tables)
        table->Open();
    qry.SetDatabase(db);
}

TdmCropLookups::~TdmCropLookups() = default;
