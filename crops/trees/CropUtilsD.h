#pragma once

// The fills of the crop navigation trees from the open dataset: locations, activities, dates,
// machinery, product batches, storages and seasons; the product check list; and the captions of
// seasons. Every node it adds carries a TCropNavTreeNode that the tree owns, and state index 2.
// A fill empties the tree first; database failures reach the caller with the tree usable again.

#include "core/options/MvFormatSettings.h"
#include "platform/db/DbTable.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>

class IUacPermission;
class TMvCheckList;
class TMvTreeNode;
class TMvTreeView;

// The current row of a "Property" table may be used in the cropping module by the user.
bool PropertyAllowedForCropping(IUacPermission& aPermission, TDbTable& aProperty);

// The year, month and day nodes of a crop date tree, from dates given newest first: a year
// node, "Jan" to "Dec" month nodes under it and day nodes such as "21st Mon"; a date of the
// day added last adds nothing.
class TCropDateTreeBuilder
{
public:
    explicit TCropDateTreeBuilder(TMvTreeView& aTree);
    void Add(const QDate& aDate);

private:
    TMvTreeView& fTree;
    TFormatSettings fFormats;
    int fLastYear = -1;
    int fLastMonth = -1;
    int fLastDay = -1;
    TMvTreeNode* fYear = nullptr;
    TMvTreeNode* fMonth = nullptr;
};

class TdmCropUtils
{
public:
    // On the open dataset's database; aPermission answers the access checks of the fills
    // asked to make them (the container's permission when none is given).
    explicit TdmCropUtils(TDbDatabase* aDatabase = nullptr,
                          std::shared_ptr<IUacPermission> aPermission = nullptr);
    ~TdmCropUtils();
    TdmCropUtils(const TdmCropUtils&) = delete;
    TdmCropUtils& operator=(const TdmCropUtils&) = delete;

    // Cropping properties, their paddocks and sub-paddocks, sorted by name and expanded.
    // aLocationCount: the cropping properties (before the access check) and the paddock nodes.
    void PopulateLocationTree(TMvTreeView& aTree, int& aLocationCount, bool aCheckUac);
    // Activity types (never the crop plan) and their activities, with the soil-moisture and
    // rainfall entries under the water use index. A filter, when given, limits both tables in
    // place of the types' own filter, which leaves out the tests.
    void PopulateActivityTree(TMvTreeView& aTree, int& aActivityCount, const QString& aFilter);
    // Years, months and days of the activities of a season, newest first.
    void PopulateDateTreeView(TMvTreeView& aTree);
    void PopulateMachineryTree(TMvTreeView& aTree, int& aMachineCount);
    // Products by name and their batches; a batch number is shown once, under the first
    // product that has it.
    void PopulateProductBatchTree(TMvTreeView& aTree, int& aBatchCount);
    // Properties, storage types and storages by name; with aWaterStorage, the water storages
    // directly under their property.
    void PopulateStoragesTree(TMvTreeView& aTree, int& aStorageCount, bool aCheckUac,
                              bool aWaterStorage);
    // Properties and their stock storages.
    void PopulateInventoryLocationTree(TMvTreeView& aTree, int& aStorageCount);
    // Cropping properties and the seasons on their paddocks, each season once per property.
    // aSeasonCount: the season nodes.
    void PopulateSeasonTree(TMvTreeView& aTree, int& aSeasonCount, bool aCheckUac);

    // The crop type's and the growing period's names with a blank between, and " [P]" for a
    // perennial season; a key not found gives an empty name.
    QString GetSeasonDescription(int32_t aCropTypeID, int32_t aGrowingPeriodID, bool aPerennial);

    // The products, of one type when aProductTypeID is above 0, as TCropOperatorItem objects.
    void PopulateProductList(TMvCheckList& aCheckList, int32_t aProductTypeID);

private:
    bool PropertyAllowed(TDbTable& aProperty);
    // Positions tblProperty on the property for the access check.
    bool PropertyIDAllowed(int32_t aPropertyID);
    IUacPermission& Permission();

    TDbDatabase* fDatabase;
    std::shared_ptr<IUacPermission> fPermission;
    TDbTable tblProperty;
    TDbTable tblPaddock;
    TDbTable tblSubPaddock;
    TDbTable tblActivityTypes;
    TDbTable tblActivities;
    TDbTable tblMachinery;
    TDbTable tblProduct;
    TDbTable tblStorageBatch;
    TDbTable tblCropTypes;
    TDbTable tblGrowingPeriods;
};
