#pragma once

// Crop lookup tables opened for one task and freed afterwards: paddocks, varieties, crop types,
// seasons, the activity history with its paddock and product rows, and the growth stages of
// varieties with those generated for activities.

#include "database/access/MvNexusDB.h"

class TdmCropLookups
{
public:
    // Opens every table on the database provider's database when none is given.
    explicit TdmCropLookups(TDbDatabase* aDatabase = nullptr);
    ~TdmCropLookups();
    TdmCropLookups(const TdmCropLookups&) = delete;
    TdmCropLookups& operator=(const TdmCropLookups&) = delete;

    TMvTable tblPaddock;
    TMvTable tblCropVarieties;
    TMvTable tblCropTypes;
    TMvTable tblCropSeasons;
    TMvTable tblActivityHistory;
    TMvTable tblPadActHist;
    TMvTable tblProductHistory;
    TMvTable tblVarGroStg;
    TMvTable tblGrowthStagesHistory; // ordered ActivityHistoryID;DaysFromPlanting
    TMvQuery qry;
};
