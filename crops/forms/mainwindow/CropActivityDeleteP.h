#pragma once

// The delete of an activity from the main window's list: a hidden form of the activity's type
// is asked whether it may go and does its own part (inventory given back, a season re-opened),
// and the store deletes the activity's rows, all in one database transaction. Types without a
// form (growth stages, produce rows, crop plans, to-do items) are not deleted.

#include <cstdint>

class TFrmCropActivityMain;

bool DeleteActivityThroughForm(TFrmCropActivityMain& aMain, int32_t aActivityTypeID,
                               int32_t aActivityHistoryID, int32_t aSeasonID);
