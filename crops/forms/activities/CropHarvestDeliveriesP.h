#pragma once

// The checks of a harvest's delivery rows before they are saved, and the deliveries an
// activity being deleted takes out of inventory.

#include <QString>
#include <cstdint>
#include <vector>

class IDbDataSet;
class TDbDatabase;

// Drops the rows nobody filled in (no number, no amounts, no storage, no grade), then checks
// the others in order: the message for the first row without a storage or a quantity, empty
// when every row passes. The rows' filter is lifted meanwhile and put back.
QString CheckDeliveryRows(IDbDataSet& aDeliveries);

// The DeliveryID of every row, the rows' filter lifted meanwhile.
std::vector<int32_t> DeliveryIDsOf(IDbDataSet& aDeliveries);

// The stored deliveries of the activity.
std::vector<int32_t> StoredDeliveryIDs(TDbDatabase& aDb, int32_t aActivityHistoryID);
