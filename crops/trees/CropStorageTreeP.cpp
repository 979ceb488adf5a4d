/*
 * Fills a tree with clients, their delivery locations and, below those, one node for each storage,
 * named by its delivery group. Two queries supply the rows; they are kept in an object owned by
 * the tree, so that a refill with the same arguments and an unchanged data stamp skips the
 * reading. The nodes are built apart from the tree in three passes, clients, then locations, then
 * groups, each finding its parents through the maps filled by the pass before. A scope object
 * brackets the whole fill with the tree's update lock and the progress window, also when an
 * exception ends it.
 */
#include "crops/trees/CropStorageTreeP.h"

#include "core/base/MvExcept.h"
#include "crops/trees/CropTreeUtilsP.h"
#include "database/access/ADatabaseProvider.h"
#include "platform/db/DbDataStamp.h"
#include "platform/db/DbDatabase.h"
#include "ui/controls/MvTreeCombo.h"
#include "ui/controls/MvTreeView.h"
#include "ui/forms/MvMeter.h"

#include <QHash>
#include <QSqlQuery>
#include <optional>

namespace {

constexpr int32_t DeliveryStorageType = 4;

// The conditions both queries share, with their values in order.
QString SharedConditions(int32_t aClientID, int32_t aHomeModule, QVariantList& aValues)
{
    // The placeholders are bound by position, so each piece of SQL and its value have to be added
    // together. The detail query appends its active condition after these, and its values must
    // follow in the same order.
    QString sql = QStringLiteral("WHERE (\"Strg\".\"StorageTypeID\" = ?)\n");
    aValues << DeliveryStorageType;
    // A client ID of 0 asks for all clients.
    if (aClientID != 0) {
        sql += QStringLiteral("AND (\"Strg\".\"ClientiD\" = ?)\n");
        aValues << aClientID;
    }
    sql += QStringLiteral("AND (PDG.\"HomeModule\" = ?)\n");
    aValues << aHomeModule;
    return sql;
}

QString ActiveCondition(bool aShowActive, bool aShowInactive, QVariantList& aValues)
{
    if (aShowActive && aShowInactive)
        return {};
    if (aShowActive || aShowInactive) {
        // Exactly one flag is set here, so aShowActive alone tells which: true selects the active
        // groups, false the inactive ones. A group whose flag is null matches neither, but does
        // appear when both flags are set and no condition is added.
        aValues << aShowActive;
        return QStringLiteral("AND (PDG.\"Active\" = ?)\n");
    }
    // Neither: no storage is shown.
    aValues << true << false;
    // No row can be both true and false, so the query stays valid and returns nothing.
    return QStringLiteral("AND (PDG.\"Active\" = ?) AND (PDG.\"Active\" = ?)\n");
}

// What a tree was last filled from, kept with the tree: a refill that asks for the same rows of
// books that cannot have changed since (the same stamp, taken before they were read) builds from
// the rows read then, which a reading would give again. On the server, and inside a
// transaction, there is no stamp and every fill reads.
class TStorageTreeSource : public QObject
{
public:
    // Everything that changes the rows has to be a member here. A new filter argument left out of
    // it would compare equal and bring back the rows of the earlier request.
    struct TAsked
    {
        int32_t ClientID = 0;
        int32_t HomeModule = 0;
        bool UseActiveFilter = false;
        bool ShowActive = false;
        bool ShowInactive = false;
        bool operator==(const TAsked&) const = default;
    };

    using QObject::QObject;

    // The object is a child of the tree and is deleted with it. The class has no Q_OBJECT macro,
    // so it has to be found by dynamic_cast and not by qobject_cast. The first call for a tree
    // creates it.
    static TStorageTreeSource& Of(TMvTreeView& aTree)
    {
        for (QObject* child : aTree.children())
            if (auto* source = dynamic_cast<TStorageTreeSource*>(child))
                return *source;
        return *new TStorageTreeSource(&aTree);
    }

    const TStorageTreeRows& Rows(TDbDatabase& aDatabase, const TAsked& aAsked)
    {
        // Taken before the reading, so a write that lands meanwhile leaves the older stamp with
        // the rows and the next fill reads again.
        const std::optional<TDbDataStamp> stamp = DataStamp(aDatabase);
        // Without a stamp the kept rows are not used, even if the arguments match.
        if (stamp && fStamp == stamp && fAsked == aAsked)
            return fRows;
        // Forgotten first, so that a reading that fails leaves nothing to stand for the books.
        fStamp.reset();
        fRows = LoadStorageTreeRows(aDatabase, aAsked.ClientID, aAsked.HomeModule,
                                    aAsked.UseActiveFilter, aAsked.ShowActive, aAsked.ShowInactive);
        fAsked = aAsked;
        // Set last, since a stored stamp is what marks the rows and arguments as belonging
        // together.
        fStamp = stamp;
        return fRows;
    }

private:
    TAsked fAsked;
    std::optional<TDbDataStamp> fStamp;
    TStorageTreeRows fRows;
};

// Ends the update and puts the progress away however the fill ends.
class TFillScope
{
public:
    explicit TFillScope(TMvTreeView& aTree)
        : fTree(aTree)
    {
        fProgress.Execute(QStringLiteral("Loading Storages..."));
        // The last step of the constructor: if showing the progress throws, no update has begun
        // and the destructor, which would end it, does not run.
        fTree.BeginUpdate();
    }
    ~TFillScope()
    {
        fTree.EndUpdate();
        fProgress.HideProgress();
    }
    // A copy would end the same update a second time.
    TFillScope(const TFillScope&) = delete;
    TFillScope& operator=(const TFillScope&) = delete;

    void Stage(const QString& aMessage) { fProgress.SetCaption(aMessage); }
    void Progress(int aCount, int aTotal) { fProgress.ShowOptimisedProgress(aCount, aTotal); }

private:
    TMvTreeView& fTree;
    TfrmProgress fProgress;
};

} // namespace

TStorageTreeRows LoadStorageTreeRows(TDbDatabase& aDatabase, int32_t aClientID, int32_t aHomeModule,
                                     bool aUseActiveFilter, bool aShowActive, bool aShowInactive)
{
    QVariantList detailValues;
    QString detail = QStringLiteral("SELECT\n"
                                    "\"Strg\".\"StorageID\",\n"
                                    "\"Strg\".\"DelLocID\",\n"
                                    "PDG.\"DeliveryGroup\",\n"
                                    "\"Strg\".\"ClientiD\",\n"
                                    "\"ProdDelLoc\".\"DelLoc\"\n"
                                    "FROM\n"
                                    "\"Strg\"\n"
                                    "INNER JOIN \"ProdDelLoc\" ON\n"
                                    "(\"Strg\".\"DelLocID\" = \"ProdDelLoc\".\"DelLocID\")\n"
                                    "INNER JOIN \"PrdGrp\" PDG USING (\"DeliveryGroupID\")\n") +
                     SharedConditions(aClientID, aHomeModule, detailValues);
    // Only the storages are filtered by activity. The client query does not take this condition,
    // so a client whose groups are all filtered out still gets its root node.
    if (aUseActiveFilter)
        detail += ActiveCondition(aShowActive, aShowInactive, detailValues);
    // The second and third passes over these rows look up a node only when client or location
    // changes, which relies on equal pairs standing together.
    detail += QStringLiteral("ORDER BY\n"
                             "\"Strg\".\"ClientiD\",\n"
                             "\"ProdDelLoc\".\"DelLoc\",\n"
                             "PDG.\"DeliveryGroup\"");

    QVariantList clientValues;
    const QString clientName = QStringLiteral("\"Client\".\"Client Name\"");
    // PostgreSQL requires the sort column of a SELECT DISTINCT to be in its select list, so the
    // same name expression is used in both places.
    const QString clients =
        QStringLiteral("SELECT DISTINCT\n"
                       "\"Strg\".\"ClientiD\",\n") +
        clientName +
        QStringLiteral(
            "\nFROM\n"
            "\"Strg\"\n"
            "INNER JOIN \"Client\" ON (\"Strg\".\"ClientiD\" = \"Client\".\"Client Id\")\n"
            "INNER JOIN \"PrdGrp\" PDG USING (\"DeliveryGroupID\")\n") +
        SharedConditions(aClientID, aHomeModule, clientValues) + QStringLiteral("ORDER BY\n") +
        clientName;

    TStorageTreeRows rows;
    // The column numbers here and in the next loop follow the select lists above; reordering a
    // list means changing them too.
    QSqlQuery clientRows = aDatabase.Execute(clients, clientValues);
    while (clientRows.next())
        rows.Clients.push_back({clientRows.value(0).toInt(), clientRows.value(1).toString()});
    QSqlQuery storageRows = aDatabase.Execute(detail, detailValues);
    while (storageRows.next())
        rows.Storages.push_back({storageRows.value(0).toInt(), storageRows.value(1).toInt(),
                                 storageRows.value(2).toString(), storageRows.value(3).toInt(),
                                 storageRows.value(4).toString()});
    return rows;
}

void PopulateStorageTree(TMvTreeView& aTree, int32_t aClientID, int32_t aHomeModule,
                         bool aUseActiveFilter, bool aShowActive, bool aShowInactive)
{
    TMvDataBase* database = TDatabaseProvider().Database();
    // Checked before the tree is touched, so the tree keeps its nodes when no dataset is open.
    if (!database)
        throw EMvException(QStringLiteral("No dataset is open"));
    PopulateStorageTree(*database, aTree, aClientID, aHomeModule, aUseActiveFilter, aShowActive,
                        aShowInactive);
}

void PopulateStorageTree(TDbDatabase& aDatabase, TMvTreeView& aTree, int32_t aClientID,
                         int32_t aHomeModule, bool aUseActiveFilter, bool aShowActive,
                         bool aShowInactive)
{
    // Declared first so that it is destroyed on every way out. The tree is cleared before the rows
    // are read, so a failed reading leaves it empty rather than showing old nodes.
    TFillScope fill(aTree);
    ClearTreeViewNodes(aTree);
    const TStorageTreeRows& rows = TStorageTreeSource::Of(aTree).Rows(
        aDatabase, {aClientID, aHomeModule, aUseActiveFilter, aShowActive, aShowInactive});

    // The tree is built apart and added at once. The client and location found for a row are
    // those a search of the tree would find: a client's ID names one root (the client query is
    // distinct), and a pair of client and location the first location node made for it.
    std::vector<std::unique_ptr<TMvTreeNode>> roots;
    QHash<int32_t, TMvTreeNode*> clientNodes;
    fill.Stage(QStringLiteral("Names..."));
    const int clientCount = int(rows.Clients.size());
    for (int i = 0; i < clientCount; ++i) {
        const TStorageTreeRows::TClient& client = rows.Clients[size_t(i)];
        fill.Progress(i + 1, clientCount);
        roots.push_back(TMvTreeView::NewNode(
            client.Name, NewCropNodeData(cntClientName, client.ClientID, client.Name)));
        SetCropNodeSlots(*roots.back(), QString::number(client.ClientID), client.Name);
        // The map holds plain pointers to nodes the vector owns. They stay valid while the vector
        // grows, because only the owning pointers move.
        clientNodes.insert(client.ClientID, roots.back().get());
    }

    // The rows come by client and location, so a node is looked up once per change of either.
    using TPair = std::pair<int32_t, int32_t>;
    QHash<TPair, TMvTreeNode*> locationNodes;
    const int storageCount = int(rows.Storages.size());
    fill.Stage(QStringLiteral("Locations..."));
    TPair previous{0, 0};
    for (int i = 0; i < storageCount; ++i) {
        const TStorageTreeRows::TStorage& storage = rows.Storages[size_t(i)];
        fill.Progress(i + 1, storageCount);
        const TPair pair{storage.ClientID, storage.DelLocID};
        if (pair != previous) {
            // A storage whose client has no record in the client table has no root here, and gets
            // no location node.
            if (TMvTreeNode* client = clientNodes.value(storage.ClientID)) {
                const QString clientText = QString::number(storage.ClientID);
                TMvTreeNode* location = TMvTreeView::AddDetachedChild(
                    *client, storage.DelLoc,
                    NewCropNodeData(cntProdLocation, storage.DelLocID, storage.DelLoc));
                // The second string joins the two IDs without a separator: client 12 and location
                // 3 give 123.
                SetCropNodeSlots(*location, clientText,
                                 clientText + QString::number(storage.DelLocID));
                // The rows are sorted by location name and not by ID, so a pair can come back
                // after another location of the same name. The first node made for it stays the
                // one that the groups are added to.
                if (!locationNodes.contains(pair))
                    locationNodes.insert(pair, location);
            }
        }
        previous = pair;
    }

    fill.Stage(QStringLiteral("Delivery Groups..."));
    previous = {0, 0};
    // Kept from row to row while the pair stays the same. It is null for a pair without a location
    // node, and those storages are passed over.
    TMvTreeNode* location = nullptr;
    for (int i = 0; i < storageCount; ++i) {
        const TStorageTreeRows::TStorage& storage = rows.Storages[size_t(i)];
        fill.Progress(i + 1, storageCount);
        const TPair pair{storage.ClientID, storage.DelLocID};
        if (pair != previous)
            location = locationNodes.value(pair);
        if (location) {
            // The node shows the group's name but carries the storage's ID, so two storages of one
            // group at the same location give two nodes.
            TMvTreeNode* group = TMvTreeView::AddDetachedChild(
                *location, storage.DeliveryGroup,
                NewCropNodeData(cntProdGroup, storage.StorageID, storage.DeliveryGroup));
            SetCropNodeSlots(*group, QString::number(storage.StorageID), QString());
        }
        previous = pair;
    }
    // Hands the finished nodes to the tree in one step; the vector must not be used after this.
    aTree.AddRoots(std::move(roots));

    // The order shown comes from this sort, over all levels; the order of the queries serves the
    // building.
    aTree.SortAlphabetically();
    aTree.FullExpand();
}

void ClearTreeViewNodes(TMvTreeView& aTree)
{
    aTree.Clear();
}

void ClearTreeComboNodes(TMvTreeCombo& aCombo)
{
    aCombo.Clear();
}
