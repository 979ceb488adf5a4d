// "Storage Setup" over a real dataset: the read-only rule of the modules, the delivery page's
// access, the property tree and its filter, names unique over every storage, the capacity held
// by the history, the refused and the whole deletes, the water storage's meters and licences,
// failures part-way that change nothing, delivery storages and the form made by the container.

#include "crops/forms/CropTreeRulesP.h"
#include "crops/forms/Crops.Forms.Registration.h"
#include "crops/forms/setup/CropDeliveryListsH.h"
#include "crops/forms/setup/CropMachinerySetupH.h"
#include "crops/forms/setup/CropSetupControlsH.h"
#include "crops/forms/setup/CropStorageSetupH.h"
#include "crops/forms/setup/CropWaterStorageDetailsH.h"
#include "crops/forms/tests/CropSetupTestSupport.h"
#include "crops/inventory/CropInventoryI.h"
#include "crops/tests/CropsTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "access/UacAuth.h"
#include "core/app/Qv.Service.ActiveModuleProvider.h"
#include "core/options/QvOptionsIntf.h"
#include "core/options/QvOptionsRegModule.h"
#include "core/options/db/OptionStorageDbP.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "crops/forms/inventory/CropInventoryFormsI.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/options/QvFixedOptionsContext.h"
#include "ui/controls/MvDBGrid.h"
#include "ui/controls/MvTreeView.h"
#include "ui/forms/MvValid.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// The crop main window, as far as the storage set-up asks whether it exists.
class TCropMain : public ICropActivityMain
{
public:
    // The constructor registers the object and the destructor takes the registration back, so a
    // test has a crop main window exactly as long as its local TCropMain lives. Tests declare it
    // before the form, so that it is destroyed after the form.
    TCropMain() { SetCropActivityMain(this); }
    ~TCropMain() override { SetCropActivityMain(nullptr); }
    // The three tree accessors hand out the same empty tree, because these tests only need the
    // window to exist, not to show anything.
    TMvTreeView* LocationTree() override { return &fTree; }
    TMvTreeView* SeasonTree() override { return &fTree; }
    TMvTreeView* DateTree() override { return &fTree; }
    TCropCentreForm CentreForm() override { return ccfNone; }
    bool OpenSeasonChanged() override { return false; }
    void DoActivityHistoryByLocation() override {}
    ICropTreeActivity* TreeActivity() override { return nullptr; }

private:
    TMvTreeView fTree;
};

// A curve of straight lines between its points, sorted by height.
class TStraightCurve : public ILevelVolumeCurve
{
public:
    void AddPoint(const TCurvePoint& aPoint) override { fPoints.push_back(aPoint); }
    // Smoothing and fragment count are ignored: the curve is always made of straight pieces, so
    // the expected volumes can be worked out by hand.
    void SetInterpolated(bool) override {}
    void SetFragments(int32_t) override {}
    // X is the volume and Y the height. The points are copied and sorted, so they may be added in
    // any order. With (20, 0) and (40, 2), height 1 gives 20 + 20 * 1 / 2 = 30. A height on the
    // joint of two pieces is answered once, from the lower piece.
    bool KnownY(float aY, std::vector<TCurvePoint>& aHits) override
    {
        std::vector<TCurvePoint> points = fPoints;
        std::sort(points.begin(), points.end(),
                  [](const TCurvePoint& a, const TCurvePoint& b) { return a.Y < b.Y; });
        for (size_t i = 1; i < points.size(); ++i) {
            const TCurvePoint& low = points[i - 1];
            const TCurvePoint& high = points[i];
            // Two points at the same height are passed over here, as the interpolation below would
            // divide by zero. Heights outside the piece go on to the next one.
            if (aY < low.Y || aY > high.Y || high.Y == low.Y)
                continue;
            aHits.push_back({low.X + (high.X - low.X) * (aY - low.Y) / (high.Y - low.Y), aY});
            return true;
        }
        // A height below the lowest or above the highest point is not extrapolated: aHits stays
        // untouched and the caller gets false. Fewer than two points end here as well.
        return false;
    }

private:
    std::vector<TCurvePoint> fPoints;
};

// Makes a new curve for each request, so points added for one calculation cannot leak into the
// next.
class TStraightCurves : public ILevelVolumeCurveFactory
{
public:
    std::unique_ptr<ILevelVolumeCurve> CreateCurve() override
    {
        return std::make_unique<TStraightCurve>();
    }
};

// The default rights of Form(). In the case table of the first test, 19 is the item that brings
// the delivery page in Cropping, so this set lets a Cropping form edit and show that page.
const std::set<int32_t> Cropping{CroppingSetupAccessItem, 19, PropertyAccessItemID};

class CropStorageSetupTest : public CropsTest
{
protected:
    // Builds the data the tests share. The identifiers are fixed by hand because tests refer to
    // them by number: property 1 is Hillside, unit 2 the tonne, unit 3 the megalitre, unit 4 the
    // metre.
    void SetUp() override
    {
        CropsTest::SetUp();
        // A skip raised in the base set-up only returns from that function, so it must be asked
        // for here before the tables are touched.
        if (IsSkipped())
            return;
        CreateTables({"Strg", "Meter", "WatStoLic", "VolDetails", "ProdDelLoc", "PrdGrp",
                      "Property", "MeasUnit", "WST", "Client", "CropTypes", "Machinery", "WatLic",
                      "StrgH", "StrBaH", "Delivery"});
        Insert("Property", {{"PropertyID", 1},
                            {"PropertyName", "Hillside"},
                            {"QvCropping", true},
                            {"QvLivestock", true}});
        // Creek Flats is not a livestock property, which is what the livestock form's shorter tree
        // is checked against. It also sorts before Hillside although its number is higher, so
        // trees ordered by name and by number differ.
        Insert("Property", {{"PropertyID", 2},
                            {"PropertyName", "Creek Flats"},
                            {"QvCropping", true},
                            {"QvLivestock", false}});
        // Kilogram and tonne share a measurement type, and their factors 1 and 1000 let quantities
        // be converted: 500 kg * 1 / 1000 = 0.5 t. The megalitre and the metre below belong to
        // other types.
        Insert("MeasUnit", {{"Measurement Units ID", 1},
                            {"Measurement Type ID", 11},
                            {"Abbrev", "kg"},
                            {"Description", "kilogram"},
                            {"Factor", 1.0},
                            {"Common", true}});
        Insert("MeasUnit", {{"Measurement Units ID", 2},
                            {"Measurement Type ID", 11},
                            {"Abbrev", "t"},
                            {"Description", "tonne"},
                            {"Factor", 1000.0},
                            {"Common", true}});
        Insert("MeasUnit", {{"Measurement Units ID", 3},
                            {"Measurement Type ID", 10},
                            {"Abbrev", "ML"},
                            {"Description", "megalitre"},
                            {"Factor", 1.0},
                            {"Common", true}});
        Insert("MeasUnit", {{"Measurement Units ID", 4},
                            {"Measurement Type ID", 5},
                            {"Abbrev", "m"},
                            {"Description", "metre"},
                            {"Factor", 1.0},
                            {"Common", true}});
        // A dam has calibration details and an allocation has a tick instead, so the two rows
        // cover both layouts of the water page.
        Insert("WST", {{"WaterStorageTypeID", 1}, {"WaterStorageType", "Dam"}});
        Insert("WST", {{"WaterStorageTypeID", 2}, {"WaterStorageType", "Allocation"}});
    }

    std::unique_ptr<TfrmCropStorageSetup>
    Form(TQuorvelModules aModule = TQuorvelModules::qmCropping,
         std::set<int32_t> aGranted = Cropping)
    {
        // The form works on the test's own database object, so queries in the tests run on the
        // same one as the form's changes, including those of an edit that is not saved yet.
        auto form = std::make_unique<TfrmCropStorageSetup>(
            nullptr, std::make_shared<TModule>(aModule),
            std::make_shared<TGrantedItems>(std::move(aGranted)),
            TMainDatabaseFactory([this] { return fDb.get(); }));
        // Dialogs go to Answer instead of waiting for a user. Answer is looked up when a dialog
        // opens, not when the form is made, so a test can change it between clicks. While it is
        // empty a dialog returns 0 at once.
        form->SetModalRunner([this](QDialog& aDialog) { return Answer ? Answer(aDialog) : 0; });
        return form;
    }

    // Adds a storage directly, past the form's checks, and returns its number. aMore holds further
    // column and value pairs, set after the common columns, so a column named again there takes
    // the later value.
    int32_t AddStorage(int32_t aType, const QString& aName, int32_t aProperty, TValues aMore = {})
    {
        TDbTable t(fDb.get());
        t.SetTableName("Strg");
        t.Open();
        t.Append();
        t.FieldByName("StorageTypeID").SetValue(aType);
        t.FieldByName("StorageName").SetValue(aName);
        t.FieldByName("PropertyID").SetValue(aProperty);
        for (const auto& [field, value] : aMore)
            t.FieldByName(QString::fromLatin1(field)).SetValue(value);
        t.Post();
        // The number is read after Post, when the new row has its key.
        return t.FieldByName("StorageID").Value().toInt();
    }

    // Takes the first node with exactly this text, at any depth of the tree, without the
    // indentation that Texts shows. Node texts looked up this way should therefore be unique in
    // the tree.
    static void SelectNode(TMvTreeView* aTree, const QString& aText)
    {
        for (TMvTreeNode* node = aTree->First(); node; node = aTree->Next(node))
            if (node->Text() == aText) {
                aTree->setCurrentItem(node);
                return;
            }
        // A missing node marks the test as failed but does not stop it, and the selection stays
        // where it was.
        ADD_FAILURE() << "no node " << aText.toStdString();
    }
    // Acts as a user picking an entry. Setting the index alone does not emit activated in Qt, so
    // handlers tied to a user's choice would not run without the explicit emit.
    static void Choose(QComboBox* aCombo, const QString& aText)
    {
        const int index = aCombo->findText(aText);
        // The assertion leaves only this helper; the calling test goes on with the combo
        // unchanged, so later failures may follow from this one.
        ASSERT_GE(index, 0) << aText.toStdString();
        aCombo->setCurrentIndex(index);
        emit aCombo->activated(index);
    }
    // setText does not emit textEdited, which Qt keeps for typing by the user, so the signal is
    // sent by hand to start what real typing would start.
    static void Type(QLineEdit* aEdit, const QString& aText)
    {
        aEdit->setText(aText);
        emit aEdit->textEdited(aText);
    }
    // Names come in the order of the storage numbers. A delivery storage, whose name is NULL,
    // still adds an empty entry, so an empty list means that no storage row is left at all.
    QStringList StorageNames()
    {
        QStringList names;
        QSqlQuery q = fDb->Execute("SELECT \"StorageName\" FROM \"Strg\" ORDER BY \"StorageID\"");
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
    // Installs a trigger that makes the database reject aEvent, an SQL verb such as DELETE, on
    // aTable. It fires for a row, so the table needs rows affected by the statement before
    // anything is refused. The word "refused" reaches the message box, where tests look for it.
    void RefuseOn(const QString& aTable, const QString& aEvent)
    {
        if (Remote()) {
            // PostgreSQL needs a function for the trigger to call, while the other branch can
            // raise the error within the trigger itself.
            fDb->Execute("CREATE OR REPLACE FUNCTION refuse_change() RETURNS trigger LANGUAGE "
                         "plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$");
            fDb->Execute(QString("CREATE TRIGGER refuse BEFORE %1 ON \"%2\" FOR EACH ROW "
                                 "EXECUTE FUNCTION refuse_change()")
                             .arg(aEvent, aTable));
        } else {
            fDb->Execute(QString("CREATE TRIGGER refuse BEFORE %1 ON \"%2\" BEGIN SELECT "
                                 "RAISE(ABORT, 'refused'); END")
                             .arg(aEvent, aTable));
        }
    }
    // The tables a water storage spreads over. Comparing Rows(WaterTables) before and after a
    // failed or cancelled change shows whether any of them was left half changed.
    const QStringList WaterTables{"Strg", "Meter", "WatStoLic", "VolDetails"};
    // What the user does in the dialog the form opens.
    std::function<int(QDialog&)> Answer;

    // The levels of the storage as the details grid shows them, and as stored.
    static QStringList GridLevels(TfrmWaterStorageDetails& aDetails)
    {
        // An entry is the displayed depth, a blank and the displayed volume, such as "2 40". These
        // are the formatted texts, so the number of decimals counts in comparisons.
        QStringList levels;
        QAbstractItemModel* model = aDetails.grdVolumes->model();
        for (int row = 0; row < model->rowCount(); ++row)
            levels << model->index(row, 0).data().toString() + u' ' +
                          model->index(row, 1).data().toString();
        return levels;
    }
    QList<double> StoredDepths()
    {
        QList<double> depths;
        // The query does not filter by storage, so the result is only meaningful in a test with
        // one water storage. The highest level comes first, as in the grid.
        QSqlQuery q = fDb->Execute("SELECT \"Depth\" FROM \"VolDetails\" ORDER BY \"Depth\" DESC");
        while (q.next())
            depths << q.value(0).toDouble();
        return depths;
    }
    // Opens the details of the selected water storage and acts in them.
    void InDetails(TfrmCropStorageSetup& aForm, std::function<void(TfrmWaterStorageDetails&)> aAct)
    {
        bool opened = false;
        // The lambda holds references to locals of this function. That works because the click
        // runs it before returning, and Answer is emptied before the locals go out of scope.
        Answer = [&](QDialog& aDialog) {
            auto* details = dynamic_cast<TfrmWaterStorageDetails*>(&aDialog);
            opened = details != nullptr;
            if (details) {
                // The modal runner never executes the dialog's event loop, so the dialog is shown
                // by hand before the test clicks in it.
                details->show();
                aAct(*details);
            }
            return 0;
        };
        QTest::mouseClick(aForm.btnCapacity, Qt::LeftButton);
        // Fails if the button opened nothing or another dialog. Without this check the
        // expectations within aAct could be left out silently.
        EXPECT_TRUE(opened);
        Answer = {};
    }
};

} // namespace

TEST_P(CropStorageSetupTest, TheModuleAndTheAccessDecideReadOnlyAndTheDeliveryPage)
{
    // Item 19 opens the delivery page in Cropping but not in Livestock, where the row granting 5
    // and 20 has it. Financial is read-only even with the items that let the other two modules
    // edit.
    const struct
    {
        TQuorvelModules Module;
        std::set<int32_t> Granted;
        bool ReadOnly;
        bool DeliveryShown;
    } cases[] = {
        {TQuorvelModules::qmCropping, {CroppingSetupAccessItem, 19}, false, true},
        {TQuorvelModules::qmCropping, {CroppingSetupAccessItem}, false, false},
        {TQuorvelModules::qmCropping, {19}, true, true},
        {TQuorvelModules::qmLivestock, {CroppingSetupAccessItem, 5, 20}, false, true},
        {TQuorvelModules::qmLivestock, {CroppingSetupAccessItem, 19}, true, false},
        {TQuorvelModules::qmFinancial, {CroppingSetupAccessItem, 5, 19, 20}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Module));
        // No crop main window exists within this loop, so the water page is hidden and the fleece
        // caption appears even for the Cropping rows: the caption depends on the window, not on
        // the module.
        auto form = Form(c.Module, c.Granted);
        EXPECT_EQ("Storage Setup", form->windowTitle());
        EXPECT_EQ(c.ReadOnly, form->IsReadOnly());
        EXPECT_EQ(!c.ReadOnly, form->actNew->isEnabled());
        EXPECT_EQ(c.DeliveryShown, form->pcMain->isTabVisible(spDelivery));
        EXPECT_FALSE(form->pcMain->isTabVisible(spWater)) << "no crop main window";
        EXPECT_EQ("&Fleece Delivery", form->pcMain->tabText(spDelivery));
    }
    // With the window registered, the same default form gains the water page and the produce
    // caption. The form has to be made afresh after the window for this.
    TCropMain main;
    auto form = Form();
    EXPECT_TRUE(form->pcMain->isTabVisible(spWater));
    EXPECT_EQ("Prod&uce Delivery", form->pcMain->tabText(spDelivery));
}

TEST_P(CropStorageSetupTest, ThePropertyTreeItsFilterAndAPropertyNodeWithNothingToDelete)
{
    // The numbers run against the alphabet: Shed is stored before Barn, yet Barn under Creek Flats
    // is the first storage in the tree. The silo has another type and must stay off the inventory
    // page.
    AddStorage(InventoryStorageType, "Shed", 1);
    AddStorage(InventoryStorageType, "Barn", 2);
    AddStorage(ProduceStorageType, "Silo", 1);
    auto form = Form();
    EXPECT_EQ(QStringList({"Creek Flats", "  Barn", "Hillside", "  Shed"}),
              Texts(*form->tvStorage));
    EXPECT_EQ("Barn", form->dbedtInvStorageName->text()) << "the first storage is selected";
    EXPECT_EQ("Creek Flats", form->cmbInvProperty->currentText());

    // The filter is shared by the pages: after it is set on the inventory page, the produce page
    // also shows Hillside alone. It narrows the property combo of the details too.
    Choose(form->CmbPropFilter, "Hillside");
    EXPECT_EQ(QStringList({"Hillside", "  Shed"}), Texts(*form->tvStorage));
    EXPECT_EQ(2, form->cmbInvProperty->count()) << "the blank and the chosen property";
    form->pcMain->setCurrentIndex(spProduce);
    EXPECT_EQ(QStringList({"Hillside", "  Silo"}), Texts(*form->tvStorage));
    Choose(form->CmbPropFilter, "Show All");
    // A property without a storage of the page's type keeps its node while no filter is set, so
    // Creek Flats is listed although its only storage is the barn.
    EXPECT_EQ(QStringList({"Creek Flats", "Hillside", "  Silo"}), Texts(*form->tvStorage));

    // Livestock sees only its properties.
    auto livestock = Form(TQuorvelModules::qmLivestock, {5, PropertyAccessItemID});
    EXPECT_EQ(QStringList({"Hillside", "  Shed"}), Texts(*livestock->tvStorage));

    // Boxes are answered and recorded from here on; the object has to exist before an action that
    // may show one.
    TBoxAnswerer boxes;
    SelectNode(form->tvStorage, "Creek Flats");
    // A property node stands for no storage, so the detail fields are detached from the data and
    // empty. Otherwise they would still show the storage selected before, and Delete could reach
    // it.
    EXPECT_TRUE(form->StorageDetailsDetached());
    EXPECT_TRUE(form->dbedtprodStorageName->text().isEmpty());
    form->actDelete->trigger();
    // One box means that Delete stopped before asking for confirmation.
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("No item is currently selected.\rPlease select an item from the Tree View.\r\rThank "
              "you.",
              boxes.Last().Text);
    EXPECT_EQ(3, StorageNames().size());
}

TEST_P(CropStorageSetupTest, NamesAreUniqueOverEveryStorageAndAQuoteIsStoredAsTyped)
{
    // The existing name belongs to a produce storage on the other property, while the new one is
    // an inventory storage, so the clash is found only if the check covers types and properties
    // together.
    AddStorage(ProduceStorageType, "Bob's Silo", 2);
    auto form = Form();
    TBoxAnswerer boxes;
    form->actNew->trigger();
    ASSERT_EQ(sdsNew, form->SetupState());
    // The save checks one thing at a time and stops at the first that fails: the property, then
    // the name, then whether the name is taken. The form stays in the new state, so the test can
    // put right one field after another.
    form->actSave->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Please enter a property", boxes.Last().Text);
    Choose(form->cmbInvProperty, "Hillside");
    form->actSave->trigger();
    EXPECT_EQ("Please enter a storage name", boxes.Last().Text);
    // Outer blanks and case are ignored in the comparison, so this equals "Bob's Silo". The
    // apostrophe also has to get through the lookup without breaking it.
    Type(form->dbedtInvStorageName, "  bob's SILO ");
    form->actSave->trigger();
    ASSERT_EQ(3u, boxes.Shown.size());
    EXPECT_EQ("Storage name already exists - please choose another name", boxes.Last().Text)
        << "another type and property, other case and blanks";
    Type(form->dbedtInvStorageName, "Tom's Shed");
    form->actSave->trigger();
    // The count is still three, so this save raised no box.
    EXPECT_EQ(3u, boxes.Shown.size());
    EXPECT_EQ(sdsBrowse, form->SetupState());
    EXPECT_EQ(QStringList({"Bob's Silo", "Tom's Shed"}), StorageNames());
    EXPECT_EQ(QStringList({"Creek Flats", "Hillside", "  Tom's Shed"}), Texts(*form->tvStorage));

    // Editing keeps the storage's own name.
    form->actEdit->trigger();
    // Only the notes change. The uniqueness check has to leave out the row being edited, or the
    // storage would be refused because of its own name.
    form->memInvStorageNotes->setPlainText("Near the gate");
    form->actSave->trigger();
    EXPECT_EQ(3u, boxes.Shown.size());
    QSqlQuery q = fDb->Execute("SELECT \"UserNotes\", \"StorageTypeID\", \"PropertyID\" FROM "
                               "\"Strg\" WHERE \"StorageName\" = 'Tom''s Shed'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ("Near the gate", q.value(0).toString());
    EXPECT_EQ(InventoryStorageType, q.value(1).toInt());
    EXPECT_EQ(1, q.value(2).toInt());
}

TEST_P(CropStorageSetupTest, ACapacityBelowWhatTheHistoryHoldsNeedsAConfirmation)
{
    // The silo takes 2 t and its history holds 500 kg. The different units make sure that the
    // comparison converts before it decides.
    const int32_t silo = AddStorage(ProduceStorageType, "Silo", 1,
                                    {{"TotalCapacity", 2.0}, {"TotalCapacityUnitID", 2}});
    Insert("StrgH", {{"StorageID", silo}, {"Quantity", 500.0}, {"UnitID", 1}});
    // Neither a nought nor a row in a unit that is gone counts.
    Insert("StrgH", {{"StorageID", silo}, {"Quantity", 0.0}, {"UnitID", 1}});
    // Unit 99 is not in MeasUnit, so there is no factor to convert with. If the row were added as
    // it stands, the quantity would no longer be 500 kg.
    Insert("StrgH", {{"StorageID", silo}, {"Quantity", 900.0}, {"UnitID", 99}});
    auto form = Form();
    form->pcMain->setCurrentIndex(spProduce);
    // The quantity is returned in the unit asked for: 500 * 1 / 1000 = 0.5 in tonnes, and 500 * 1
    // / 1 = 500 in kilograms.
    EXPECT_DOUBLE_EQ(0.5, form->CurrentStorageQuantity(silo, 2));
    EXPECT_DOUBLE_EQ(500, form->CurrentStorageQuantity(silo, 1));
    EXPECT_FALSE(form->ComboProdCapacity->isEnabled()) << "the unit the history is held in";

    TBoxAnswerer boxes;
    form->actEdit->trigger();
    // 0.4 t is 400 kg, less than the 500 kg held, so the save has to ask first.
    Type(form->dbedtCapacity, "0.4");
    boxes.Answers = {"btnCancel", ""};
    form->actSave->trigger();
    // Cancelling the question brings a second box with the reason, and the form stays in edit with
    // nothing stored. Confirming it below adds only the third box and stores 0.4.
    ASSERT_EQ(2u, boxes.Shown.size());
    EXPECT_EQ("Current Storage Quantity exceeds this Capacity.  Change anyway?",
              boxes.Shown[0].Text);
    EXPECT_EQ("Please select a quantity greater than the current quantity in the storage",
              boxes.Last().Text);
    EXPECT_EQ(sdsEdit, form->SetupState());
    boxes.Answers = {"btnOK"};
    form->actSave->trigger();
    EXPECT_EQ(3u, boxes.Shown.size());
    EXPECT_EQ(sdsBrowse, form->SetupState());
    QSqlQuery q = fDb->Execute("SELECT \"TotalCapacity\" FROM \"Strg\"");
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(0.4, q.value(0).toDouble());
}

TEST_P(CropStorageSetupTest, HistoryKeepsAStorageAndAWaterStorageGoesWithItsRows)
{
    TCropMain main;
    const int32_t shed = AddStorage(InventoryStorageType, "Shed", 1);
    // A batch history row is enough to keep an inventory storage. The dam gets the same kind of
    // row further down and can still be deleted, so the rule depends on the storage type.
    Insert("StrBaH", {{"StorageID", shed}, {"Quantity", 1.0}});
    const int32_t dam = AddStorage(WaterStorageType, "Top Dam", 1,
                                   {{"WaterStorageTypeID", 1}, {"VolumeUnitID", 3}});
    const int32_t tank = AddStorage(WaterStorageType, "Tank", 1, {{"WaterStorageTypeID", 1}});
    Insert("StrBaH", {{"StorageID", dam}, {"Quantity", 1.0}});
    // Both water storages get the same dependent rows, so that the delete of one can be checked
    // for taking its own rows and leaving those of the other.
    for (int32_t storage : {dam, tank}) {
        Insert("Meter", {{"StorageID", storage}, {"MeterName", "M"}, {"MachineID", 1}});
        Insert("WatStoLic", {{"StorageID", storage}, {"WaterLicenceID", 4}});
        Insert("VolDetails", {{"StorageID", storage}, {"Depth", 2.0}, {"Volume", 10.0}});
    }
    auto form = Form();
    TBoxAnswerer boxes;
    boxes.Answers = {"btnYes", ""};
    // The form opens with the shed selected, the only inventory storage. The user is asked first
    // and the history is checked after the yes, hence two boxes.
    form->actDelete->trigger();
    ASSERT_EQ(2u, boxes.Shown.size());
    EXPECT_EQ("There are History records attached.\rThis record cannot be deleted.",
              boxes.Last().Text);

    form->pcMain->setCurrentIndex(spWater);
    // Needed because Tank sorts before Top Dam and would otherwise be the one selected.
    SelectNode(form->tvStorage, "Top Dam");
    EXPECT_EQ(1, form->dbgrdMeters->rowCount());
    EXPECT_TRUE(form->btnCapacity->isVisibleTo(form.get()));
    const QStringList before = Rows(WaterTables);
    // The meters and licences do not refuse their deletes, so a delete without a transaction would
    // lose them and keep the storage. The comparison below shows that the part already done is
    // taken back.
    RefuseOn("VolDetails", "DELETE");
    boxes.Answers = {"btnYes", ""};
    form->actDelete->trigger();
    ASSERT_EQ(4u, boxes.Shown.size());
    EXPECT_TRUE(boxes.Last().Text.contains("refused")) << qPrintable(boxes.Last().Text);
    EXPECT_EQ(before, Rows(WaterTables)) << "the last delete failed: nothing went";
    // PostgreSQL names the table when a trigger is dropped; SQLite finds the trigger by its name
    // alone.
    fDb->Execute(Remote() ? "DROP TRIGGER refuse ON \"VolDetails\"" : "DROP TRIGGER refuse");

    SelectNode(form->tvStorage, "Top Dam");
    boxes.Answers = {"btnYes"};
    form->actDelete->trigger();
    EXPECT_EQ(QStringList({"Shed", "Tank"}), StorageNames()) << "batch rows alone do not keep it";
    // Exactly one row is left in each table and it is the tank's: the dam's row went, and the
    // delete was limited to its storage number.
    for (const QString& table : {"Meter", "WatStoLic", "VolDetails"}) {
        QSqlQuery q =
            fDb->Execute(QString("SELECT \"StorageID\" FROM %1").arg(fDb->QuoteName(table)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(tank, q.value(0).toInt()) << table.toStdString();
        EXPECT_FALSE(q.next()) << table.toStdString();
    }
}

TEST_P(CropStorageSetupTest, MetersAndLicencesOfANewWaterStorage)
{
    TCropMain main;
    // Takes storage number 1, which makes the expected number of the new water storage 2.
    AddStorage(InventoryStorageType, "Shed", 1);
    const int32_t pump = Insert("Machinery", {{"MachineName", "Bore Pump"}}).toInt();
    Insert("Machinery", {{"MachineName", "River Pump"}});
    const int32_t licence = Insert("WatLic", {{"WatLic", "WL-1"}, {"IsActive", true}}).toInt();
    Insert("WatLic", {{"WatLic", "WL-old"}, {"IsActive", false}});
    auto form = Form();
    form->pcMain->setCurrentIndex(spWater);
    TBoxAnswerer boxes;
    form->actNew->trigger();
    // The number is there as soon as New is pressed, before any save, so meter and licence rows
    // can refer to the storage while it is still being entered.
    EXPECT_EQ(2, form->dsStorage.Field("StorageID").Value().toInt()) << "above the highest";
    Choose(form->cmbWaterProperty, "Hillside");
    Type(form->dbedtWaterStorageName, "Top Dam");
    Choose(form->cmbVolUnit, "ML");
    Choose(form->cmbWaterStorageType, "Dam");

    // An empty row goes without a word; a pump serves one meter.
    QTest::mouseClick(form->btnMeters_New, Qt::LeftButton);
    // Row 1 is left empty between two filled rows on purpose. The save drops it, so South moves
    // from row 2 to row 1, where the count and the current row are checked.
    QTest::mouseClick(form->btnMeters_New, Qt::LeftButton);
    Choose(CellCombo(form->dbgrdMeters, 0, 0), "Bore Pump");
    form->dbgrdMeters->item(0, 1)->setText("North");
    QTest::mouseClick(form->btnMeters_New, Qt::LeftButton);
    Choose(CellCombo(form->dbgrdMeters, 2, 0), "Bore Pump");
    form->dbgrdMeters->item(2, 1)->setText("South");
    form->actSave->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Please select a different Pump. This Pump has already been used.",
              boxes.Last().Text);
    // The refusal removes only the empty row. Both filled rows remain, and the current row is the
    // second one, whose pump is the repeat.
    EXPECT_EQ(2, form->dbgrdMeters->rowCount());
    EXPECT_EQ(1, form->dbgrdMeters->currentRow());
    // Row 1 still has the pump already used by row 0, yet the message is about the name: a missing
    // name is reported before a repeated pump. Both are put right before the next save.
    form->dbgrdMeters->item(1, 1)->setText("");
    form->actSave->trigger();
    EXPECT_EQ("Please enter a Meter Name", boxes.Last().Text);
    form->dbgrdMeters->item(1, 1)->setText("South");
    Choose(CellCombo(form->dbgrdMeters, 1, 0), "River Pump");

    // Unlike an empty meter row, an empty licence row is not dropped silently: it stops the save
    // with a message.
    QTest::mouseClick(form->btnLicence_New, Qt::LeftButton);
    QComboBox* first = CellCombo(form->dbgrdWaterLicence, 0, 0);
    EXPECT_EQ(-1, first->findText("WL-old")) << "inactive licences are not offered";
    form->actSave->trigger();
    EXPECT_EQ("Please select a Water Licence", boxes.Last().Text);
    Choose(first, "WL-1");
    QTest::mouseClick(form->btnLicence_New, Qt::LeftButton);
    Choose(CellCombo(form->dbgrdWaterLicence, 1, 0), "WL-1");
    form->actSave->trigger();
    EXPECT_EQ("This Licence is already selected\rfor this Water Storage", boxes.Last().Text);
    EXPECT_EQ(1, form->dbgrdWaterLicence->rowCount()) << "the second is not kept";
    // The count is remembered so that the next save can be shown to raise no box. It succeeds
    // without further changes because the repeated licence row is already gone.
    const size_t shown = boxes.Shown.size();
    form->actSave->trigger();
    EXPECT_EQ(shown, boxes.Shown.size());
    EXPECT_EQ(sdsBrowse, form->SetupState());

    QSqlQuery meters = fDb->Execute(
        "SELECT \"StorageID\", \"MachineID\", \"MeterName\" FROM \"Meter\" ORDER BY \"MeterName\"");
    ASSERT_TRUE(meters.next());
    EXPECT_EQ(2, meters.value(0).toInt());
    EXPECT_EQ(pump, meters.value(1).toInt());
    EXPECT_EQ("North", meters.value(2).toString());
    ASSERT_TRUE(meters.next());
    EXPECT_EQ("South", meters.value(2).toString());
    EXPECT_FALSE(meters.next());
    // If the database's own numbering had not moved past 2, this insert would clash with the new
    // water storage or repeat its number.
    EXPECT_EQ(3, AddStorage(InventoryStorageType, "Barn", 2)) << "numbering goes on above it";
    QSqlQuery licences =
        fDb->Execute("SELECT \"StorageID\", \"WaterLicenceID\" FROM \"WatStoLic\"");
    ASSERT_TRUE(licences.next());
    EXPECT_EQ(2, licences.value(0).toInt());
    EXPECT_EQ(licence, licences.value(1).toInt());

    // A failure part-way through the next save leaves every row as it was.
    const QStringList before = Rows(WaterTables);
    form->actEdit->trigger();
    Type(form->dbedtWaterStorageName, "Big Dam");
    QTest::mouseClick(form->btnMeters_Delete, Qt::LeftButton);
    // The edit touches the name and a meter but no licence, and the save still meets this trigger,
    // so it writes the licence rows anew. By then other changes may already have been made, and
    // they must be undone.
    RefuseOn("WatStoLic", "INSERT");
    form->actSave->trigger();
    EXPECT_TRUE(boxes.Last().Text.contains("refused")) << qPrintable(boxes.Last().Text);
    EXPECT_EQ(sdsEdit, form->SetupState());
    EXPECT_EQ(before, Rows(WaterTables));
    // The failed save leaves the form in edit with the user's entries. Cancel then has to bring
    // back the stored name and the meter deleted in the grid.
    form->actCancel->trigger();
    EXPECT_EQ(before, Rows(WaterTables));
    EXPECT_EQ("Top Dam", form->dbedtWaterStorageName->text());
    EXPECT_EQ(2, form->dbgrdMeters->rowCount());
}

TEST_P(CropStorageSetupTest, ADeliveryStorageHasNoNameAndOneForEachClientLocationAndGroup)
{
    const int32_t client = Insert("Client", {{"Client Name", "O'Brien Grain"}}).toInt();
    const int32_t location = Insert("ProdDelLoc", {{"DelLoc", "Depot"}, {"Active", true}}).toInt();
    const int32_t group =
        Insert("PrdGrp", {{"DeliveryGroup", "Wool"}, {"HomeModule", 1}, {"Active", true}}).toInt();
    // The delivery storage is identified by its client, location and group together. The helper
    // insists on a name and a property, so these are given here and set to NULL by the next
    // statement.
    const int32_t existing =
        AddStorage(DeliveryStorageType, QString(), 0,
                   {{"ClientiD", client}, {"DelLocID", location}, {"DeliveryGroupID", group}});
    // Brings the row to the shape a delivery storage has when stored. No condition is needed, as
    // it is the only storage.
    fDb->Execute("UPDATE \"Strg\" SET \"PropertyID\" = NULL, \"StorageName\" = NULL");
    auto form = Form(TQuorvelModules::qmLivestock, {CroppingSetupAccessItem, 5, 20});
    form->pcMain->setCurrentIndex(spDelivery);
    // The delivery tree has three levels, client, location and group, and the group node stands
    // for the storage. That is why the test selects "Wool".
    EXPECT_EQ(QStringList({"O'Brien Grain", "  Depot", "    Wool"}), Texts(*form->tvDelivery));
    EXPECT_EQ(QStringList({"Show All", "O'Brien Grain"}), [&] {
        QStringList items;
        for (int i = 0; i < form->cmbClientFilter->count(); ++i)
            items << form->cmbClientFilter->itemText(i);
        return items;
    }());
    TBoxAnswerer boxes;
    form->actNew->trigger();
    form->actSave->trigger();
    EXPECT_EQ("Please enter a name", boxes.Last().Text);
    // The same three values as the existing storage. Changing any one of them would make another
    // combination, which the rule does not forbid.
    Choose(form->cmbName, "O'Brien Grain");
    Choose(form->cmbLocation, "Depot");
    Choose(form->cmbDeliveryGroup, "Wool");
    form->actSave->trigger();
    EXPECT_EQ("Duplicate delivery groups are not allowed in the same location", boxes.Last().Text);
    form->actCancel->trigger();

    // A delivery stays while a delivery is recorded against it.
    Insert("Delivery", {{"StorageID", existing}});
    SelectNode(form->tvDelivery, "Wool");
    boxes.Answers = {"btnYes", ""};
    // Only the Delivery table has a row for this storage, so it is this table that makes the form
    // refuse. Once its rows are deleted, the same delete goes through at the end of the test.
    form->actDelete->trigger();
    EXPECT_EQ("There are History records attached.\rThis record cannot be deleted.",
              boxes.Last().Text);
    fDb->Execute("DELETE FROM \"Delivery\"");

    // The edit stores no property and no name.
    SelectNode(form->tvDelivery, "Wool");
    form->actEdit->trigger();
    form->memDeliveryNotes->setPlainText("Bales only");
    form->actSave->trigger();
    QSqlQuery q = fDb->Execute(
        "SELECT \"PropertyID\", \"StorageName\", \"UserNotes\", \"StorageTypeID\" FROM \"Strg\"");
    ASSERT_TRUE(q.next());
    // NULL is checked rather than zero or an empty text, which a save could easily write from
    // controls that the delivery page does not use.
    EXPECT_TRUE(q.value(0).isNull());
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_EQ("Bales only", q.value(2).toString());
    EXPECT_EQ(DeliveryStorageType, q.value(3).toInt());
    boxes.Answers = {"btnYes"};
    SelectNode(form->tvDelivery, "Wool");
    form->actDelete->trigger();
    EXPECT_TRUE(StorageNames().isEmpty());
    // The client and location nodes go with their last storage, whereas the property trees keep a
    // property that has none.
    EXPECT_EQ(0, form->tvDelivery->RootCount());
}

TEST_P(CropStorageSetupTest, WhatTheDialogsAddCanBeChosenAtOnce)
{
    TCropMain main;
    AddStorage(WaterStorageType, "Top Dam", 1, {{"WaterStorageTypeID", 1}, {"VolumeUnitID", 3}});
    Insert("Client", {{"Client Name", "Smith"}});
    auto form = Form();
    // Lists the entries of a combo in order, including the blank one at the top, so the tests can
    // compare the whole choice offered.
    const auto items = [](const QComboBox* aCombo) {
        QStringList texts;
        for (int i = 0; i < aCombo->count(); ++i)
            texts << aCombo->itemText(i);
        return texts;
    };

    // A licence posted in its dialog is offered by the rows already there.
    form->pcMain->setCurrentIndex(spWater);
    // The row, and its combo, exist before the dialog opens, so a new licence can only appear if
    // the form refills combos already in the grid. Adding the row also puts the form in edit.
    QTest::mouseClick(form->btnLicence_New, Qt::LeftButton);
    EXPECT_EQ(sdsEdit, form->SetupState());
    Answer = [](QDialog& aDialog) {
        // The cast is to a reference, so opening any other dialog throws instead of quietly doing
        // nothing.
        auto& licences = dynamic_cast<TfrmCropWaterLicence&>(aDialog);
        licences.dsWaterLicence.Append();
        licences.dsWaterLicence.SetFieldValue("WatLic", "WL-2");
        licences.dsWaterLicence.Post();
        return 0;
    };
    QTest::mouseClick(form->btnOpenWaterLicenceSetup, Qt::LeftButton);
    EXPECT_EQ(QStringList({"", "WL-2"}), items(CellCombo(form->dbgrdWaterLicence, 0, 0)));

    // The pumps come from the machinery set-up the container makes.
    ResetGlobalContainer();
    // The pumps button gets its dialog from the global container, so the set-up forms are
    // registered there for this step and cleared right after the click, keeping them from later
    // tests.
    RegisterSetupForms(GlobalContainer(), fDb.get(), Cropping);
    bool machinery = false;
    Answer = [&](QDialog& aDialog) {
        machinery = dynamic_cast<TfrmCropMachinerySetup*>(&aDialog) != nullptr;
        // The pump is inserted directly, as the test only needs to know which dialog opened and
        // that the combo is filled again afterwards.
        Insert("Machinery", {{"MachineName", "Bore Pump"}});
        return 0;
    };
    QTest::mouseClick(form->btnMeters_New, Qt::LeftButton);
    QTest::mouseClick(form->btnPumps, Qt::LeftButton);
    ResetGlobalContainer();
    EXPECT_TRUE(machinery);
    EXPECT_EQ(QStringList({"", "Bore Pump"}), items(CellCombo(form->dbgrdMeters, 0, 0)));
    form->actCancel->trigger();

    // The groups dialog shows and makes the cropping side's groups while the crop window exists.
    form->pcMain->setCurrentIndex(spDelivery);
    form->actNew->trigger();
    int homeModule = -1;
    Answer = [&](QDialog& aDialog) {
        auto& groups = dynamic_cast<TfrmCropDeliveryGroup&>(aDialog);
        // The value is copied out and checked after the click. It is 0 while the crop main window
        // exists. The group is posted through the dialog's own data source, so it gets its home
        // module from the dialog.
        homeModule = groups.HomeModule;
        groups.dsDeliveryGroup.Append();
        groups.dsDeliveryGroup.SetFieldValue("DeliveryGroup", "Barley");
        groups.dsDeliveryGroup.Post();
        return 0;
    };
    QTest::mouseClick(form->btnOpenDeliveryGroup, Qt::LeftButton);
    EXPECT_EQ(0, homeModule);
    EXPECT_EQ(QStringList({"", "Barley"}), items(form->cmbDeliveryGroup));
    Answer = [](QDialog& aDialog) {
        auto& locations = dynamic_cast<TfrmCropDeliveryLocation&>(aDialog);
        locations.dsDeliveryLocations.Append();
        locations.dsDeliveryLocations.SetFieldValue("DelLoc", "Port");
        locations.dsDeliveryLocations.Post();
        return 0;
    };
    QTest::mouseClick(form->btnOpenDeliveryLocations, Qt::LeftButton);
    EXPECT_EQ(QStringList({"", "Port"}), items(form->cmbLocation));
    // Refreshing the combos after a dialog must not reload or end the storage being entered.
    EXPECT_EQ(sdsNew, form->SetupState()) << "the new storage is still being made";

    // What the dialogs stored stays when the storage's edit is cancelled.
    form->actCancel->trigger();
    // One row in each table shows that what the dialogs stored was not rolled back with the edits,
    // although both happened on the same database.
    for (const char* table : {"WatLic", "PrdGrp", "ProdDelLoc", "Machinery"}) {
        QSqlQuery q = fDb->Execute(QString("SELECT COUNT(*) FROM %1").arg(fDb->QuoteName(table)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(1, q.value(0).toInt()) << table;
    }
}

TEST_P(CropStorageSetupTest, TheDetailsGenerateLevelsDownToTheDepthBelowGround)
{
    TCropMain main;
    AddStorage(WaterStorageType, "Top Dam", 1, {{"WaterStorageTypeID", 1}, {"VolumeUnitID", 3}});
    auto form = Form();
    form->pcMain->setCurrentIndex(spWater);
    ASSERT_TRUE(form->btnCapacity->isVisibleTo(form.get())) << "a dam is calibrated";
    // Depths lists the levels expected in the database, while Top and Bottom are grid texts. The
    // decimals shown follow the increment: "2.0" for 0.5, "3" for 1 and "0.30" for 0.01. An empty
    // list means that the levels are checked by count instead.
    const struct
    {
        QString Height, Depth, Increment;
        QList<double> Depths;
        QString Top, Bottom;
    } cases[] = {
        {"2", "-3", "0.5", {2, 1.5, 1, 0.5, 0, -0.5, -1, -1.5, -2, -2.5, -3}, "2.0 0", "-3.0 0"},
        // An increment that does not divide the range still ends at the depth below ground.
        {"2", "1", "0.7", {2, 1.3, 0.6, -0.1, -0.8, -1}, "2.0 0", "-1.0 0"},
        {"3", "0", "1", {3, 2, 1, 0}, "3 0", "0 0"},
        // Levels a hundredth apart build no error on the way down.
        {"0.3", "0", "0.01", {}, "0.30 0", "0.00 0"},
    };
    TBoxAnswerer boxes;
    // The cases run on one storage without saving, so from the second case on there are levels to
    // replace and the confirmation appears.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Increment.toStdString());
        InDetails(*form, [&](TfrmWaterStorageDetails& aDetails) {
            EXPECT_EQ("Water Storage Details", aDetails.windowTitle());
            EXPECT_FALSE(aDetails.btnCalculate->isEnabled() && c.Increment.isEmpty());
            Type(aDetails.edtHeight, c.Height);
            Type(aDetails.edtDepth, c.Depth);
            // Typing here does not move the focus, so the exit handler is called directly. It
            // drops a minus sign: "-3" and "3" both mean three below ground.
            aDetails.edtDepthExit();
            Type(aDetails.edtIncrement, c.Increment);
            Choose(aDetails.cmbFullheight, "m");
            EXPECT_EQ("m", aDetails.cmbDepth->currentText()) << "the depth follows the height";
            ASSERT_TRUE(aDetails.btnCalculate->isEnabled());
            boxes.Answers = {"btnYes"};
            QTest::mouseClick(aDetails.btnCalculate, Qt::LeftButton);
            const QStringList shown = GridLevels(aDetails);
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_EQ(c.Top, shown.first());
            EXPECT_EQ(c.Bottom, shown.last());
            EXPECT_EQ(1, shown.filter(c.Bottom).size()) << "the lowest level once";
        });
        // The levels are already in the database when the details close, although the storage's
        // edit is still open and can be cancelled.
        const QList<double> depths = StoredDepths();
        if (!c.Depths.isEmpty()) {
            ASSERT_EQ(c.Depths.size(), depths.size());
            for (int i = 0; i < depths.size(); ++i)
                EXPECT_NEAR(c.Depths[i], depths[i], 1e-9) << i;
        } else {
            // From 0.3 to 0 in steps of 0.01 makes 30 steps and so 31 levels.
            ASSERT_EQ(31, depths.size());
            // Index 29 is the last level before the bottom, 0.3 - 29 * 0.01 = 0.01. Subtracting
            // 0.01 again and again would gather rounding errors, which this close comparison would
            // notice.
            EXPECT_DOUBLE_EQ(0.3 - 29 * 0.01, depths[29]);
        }
    }
    // Four calculations and three questions: the first found no rows to replace.
    EXPECT_EQ(3u, boxes.Shown.size()) << "each new calculation over existing rows asks first";
    EXPECT_EQ("All existing Volume data for this storage will be deleted if you proceed.\r\r"
              "Proceed?",
              boxes.Last().Text);

    // No keeps the rows; the save stores the storage's calibration with its rows.
    InDetails(*form, [&](TfrmWaterStorageDetails& aDetails) {
        // The fields still hold the values of the last case, so the 31 levels can be counted again
        // after the refusal.
        boxes.Answers = {"btnNo"};
        QTest::mouseClick(aDetails.btnCalculate, Qt::LeftButton);
        EXPECT_EQ(31, GridLevels(aDetails).size());
        Type(aDetails.edtHeight, "2");
        Type(aDetails.edtDepth, "-3");
        aDetails.edtDepthExit();
        EXPECT_EQ("3", aDetails.edtDepth->text());
        Type(aDetails.edtIncrement, "0.5");
        boxes.Answers = {"btnYes"};
        QTest::mouseClick(aDetails.btnCalculate, Qt::LeftButton);
    });
    form->actSave->trigger();
    EXPECT_EQ(sdsBrowse, form->SetupState());
    QSqlQuery stored = fDb->Execute("SELECT \"HtAboveGrnd\", \"DpthBlwGrnd\", \"Increment\", "
                                    "\"HtAboveGrndUnitID\" FROM \"Strg\"");
    ASSERT_TRUE(stored.next());
    EXPECT_DOUBLE_EQ(2, stored.value(0).toDouble());
    EXPECT_DOUBLE_EQ(3, stored.value(1).toDouble()) << "-3 is stored as 3";
    EXPECT_DOUBLE_EQ(0.5, stored.value(2).toDouble());
    EXPECT_EQ(4, stored.value(3).toInt());
    // From 2 down to -3 in steps of 0.5 makes 10 steps and so 11 levels.
    EXPECT_EQ(11, StoredDepths().size());

    // A cancelled edit takes the new levels away with it.
    InDetails(*form, [&](TfrmWaterStorageDetails& aDetails) {
        // With an increment of 1 the same range has 6 levels, which tells the new rows from the 11
        // saved ones when the edit is cancelled.
        Type(aDetails.edtIncrement, "1");
        boxes.Answers = {"btnYes"};
        QTest::mouseClick(aDetails.btnCalculate, Qt::LeftButton);
        EXPECT_EQ(6, GridLevels(aDetails).size());
        // Without a registered curve the volumes are checked and left as typed.
        TMvDataSource& levels = form->dsVolDetails;
        // Rows 0 and 2 are the depths 2 and 0, and the formula gives them 50 and 30. Two volumes,
        // one at the top, are what the update asks for. Each pass starts from First because MoveBy
        // counts from the current row.
        for (int row : {0, 2}) {
            levels.First();
            levels.MoveBy(row);
            levels.Edit();
            levels.SetFieldValue("Volume", 50.0 - row * 10);
            levels.Post();
        }
        // Calculating and typing have not redrawn the graph, so it still has the 11 points it got
        // on opening, not 6.
        const int drawn = aDetails.Series1->count();
        QTest::mouseClick(aDetails.btnUpdateChart, Qt::LeftButton);
        EXPECT_EQ(QStringList({"2 50", "1 0", "0 30", "-1 0", "-2 0", "-3 0"}),
                  GridLevels(aDetails));
        EXPECT_EQ(11, drawn) << "the graph of the stored levels, drawn on opening";
        EXPECT_EQ(drawn, aDetails.Series1->count()) << "not drawn again";
    });
    form->actCancel->trigger();
    EXPECT_EQ(11, StoredDepths().size());
}

TEST_P(CropStorageSetupTest, UpdateFillsTheVolumesFromTheCurveAndTheTableAndGraphPrint)
{
    TCropMain main;
    const int32_t dam =
        AddStorage(WaterStorageType, "Top Dam", 1,
                   {{"WaterStorageTypeID", 1}, {"VolumeUnitID", 3}, {"HtAboveGrndUnitID", 4}});
    // Five levels with no volume yet: the first update therefore has nothing to build a curve
    // from.
    for (double depth : {2.0, 1.0, 0.0, -1.0, -2.0})
        Insert("VolDetails", {{"StorageID", dam}, {"Depth", depth}, {"Volume", 0.0}});
    // The curve factory has to be registered and the container built before the details ask for
    // it. It is cleared after use, since other tests rely on no curve being registered.
    ResetGlobalContainer();
    GlobalContainer()
        .RegisterInstance<ILevelVolumeCurveFactory>(std::make_shared<TStraightCurves>())
        .Implements<ILevelVolumeCurveFactory>();
    GlobalContainer().Build();
    auto form = Form();
    form->pcMain->setCurrentIndex(spWater);
    // Declared before the dialog step so that the printed files are still there when they are
    // read, and removed with the folder at the end.
    QTemporaryDir folder;
    int printed = 0;
    InDetails(*form, [&](TfrmWaterStorageDetails& aDetails) {
        auto* panel = aDetails.findChild<TMvValidation*>();
        ASSERT_NE(nullptr, panel);
        QTest::mouseClick(aDetails.btnUpdateChart, Qt::LeftButton);
        EXPECT_EQ("Please enter the maximum Volume (at 2 m) and at least one other volume in the "
                  "grid next to the chart.",
                  panel->Label()->text());
        TMvDataSource& levels = form->dsVolDetails;
        // The first row is the highest level, 2 m, whose volume the message asks for. With it
        // alone the update goes on to the second message, as one volume gives no curve.
        levels.First();
        levels.Edit();
        levels.SetFieldValue("Volume", 40.0);
        levels.Post();
        QTest::mouseClick(aDetails.btnUpdateChart, Qt::LeftButton);
        EXPECT_EQ("Please enter at least two Volumes for Depths, in the grid next to the chart.",
                  panel->Label()->text());
        // Two steps down from 2 lead to depth 0, leaving a gap at 1 for the curve to fill.
        levels.Next();
        levels.Next();
        levels.Edit();
        levels.SetFieldValue("Volume", 20.0);
        levels.Post();
        QTest::mouseClick(aDetails.btnUpdateChart, Qt::LeftButton);
        // With (40, 2), (20, 0) and (0, -2), height 1 gives 20 + 20 * 1 / 2 = 30 and height -1
        // gives 0 + 20 * 1 / 2 = 10.
        EXPECT_EQ(QStringList({"2 40", "1 30", "0 20", "-1 10", "-2 0"}), GridLevels(aDetails))
            << "every level from the curve; the lowest keeps 0";
        EXPECT_EQ(5, aDetails.Series1->count());
        // A point of the graph is volume first, then height.
        EXPECT_EQ(QPointF(0, -2), aDetails.Series1->at(0)) << "drawn from the lowest level";
        ASSERT_EQ(3, aDetails.ChartTitle().size());
        EXPECT_TRUE(aDetails.ChartTitle()[2].startsWith("Hillside - Top Dam at "));

        // Called once for each document, it makes a new PDF file each time: print1.pdf, then
        // print2.pdf. The counter also tells how many documents were printed.
        aDetails.SetPrinterFactory([&] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(folder.filePath(QString("print%1.pdf").arg(++printed)));
            return printer;
        });
        QTest::mouseClick(aDetails.btnPrintChart, Qt::LeftButton);
    });
    ResetGlobalContainer();
    // An assertion, because the checks below read both files.
    ASSERT_EQ(2, printed) << "the table, then the graph";
    const auto text = [&](int aFile) {
        QProcess p;
        // Needs the pdftotext tool on the machine; without it the text is empty and the checks
        // below fail. The layout option keeps a table row on one line, so a depth can be matched
        // with the volume beside it.
        p.start("pdftotext", {"-layout", folder.filePath(QString("print%1.pdf").arg(aFile)), "-"});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString table = text(1);
    EXPECT_TRUE(table.contains("Volumetric Data")) << qPrintable(table);
    EXPECT_TRUE(table.contains("Hillside - Top Dam at")) << qPrintable(table);
    EXPECT_TRUE(table.contains(QRegularExpression("-1\\s+10"))) << qPrintable(table);
    const QString graph = text(2);
    EXPECT_TRUE(graph.contains("Volumetric Graph")) << qPrintable(graph);
    EXPECT_TRUE(graph.contains("Volume in ML")) << qPrintable(graph);
}

TEST_P(CropStorageSetupTest, ReadOnlyDetailsStillOpenAndChangeNothing)
{
    TCropMain main;
    const int32_t dam =
        AddStorage(WaterStorageType, "Top Dam", 1, {{"WaterStorageTypeID", 1}, {"Increment", 1.0}});
    Insert("VolDetails", {{"StorageID", dam}, {"Depth", 1.0}, {"Volume", 5.0}});
    // Financial is read-only even with the default rights, which would allow editing in Cropping.
    auto form = Form(TQuorvelModules::qmFinancial);
    form->pcMain->setCurrentIndex(spWater);
    ASSERT_TRUE(form->IsReadOnly());
    // The button is no edit in itself, so it stays usable: it is the way to look at the levels.
    // What must not change is locked within the dialog.
    EXPECT_TRUE(form->btnCapacity->isEnabled());
    EXPECT_TRUE(form->dbgrdMeters->isEnabled()) << "the grids still scroll";
    // The grid is kept from editing by its triggers rather than by being disabled, as a disabled
    // grid could not be scrolled.
    EXPECT_EQ(QAbstractItemView::NoEditTriggers, form->dbgrdMeters->editTriggers());
    InDetails(*form, [&](TfrmWaterStorageDetails& aDetails) {
        EXPECT_TRUE(aDetails.IsReadOnly());
        EXPECT_FALSE(aDetails.btnCalculate->isEnabled());
        EXPECT_FALSE(aDetails.btnUpdateChart->isEnabled());
        EXPECT_FALSE(aDetails.edtHeight->isEnabled());
        EXPECT_TRUE(aDetails.btnClose->isEnabled());
        EXPECT_FALSE(aDetails.grdVolumes->Options().testFlag(TMvDBGrid::dgEditing));
        EXPECT_EQ(QStringList({"1 5"}), GridLevels(aDetails));
    });
    // Without levels there is nothing to print.
    fDb->Execute("DELETE FROM \"VolDetails\"");
    // The rows were deleted behind the form's back, so it has to read the storages again before
    // the details are opened.
    form->RefreshStorageTrees();
    InDetails(*form, [&](TfrmWaterStorageDetails& aDetails) {
        int printers = 0;
        aDetails.SetPrinterFactory([&] {
            ++printers;
            return std::make_unique<QPrinter>();
        });
        QTest::mouseClick(aDetails.btnPrintChart, Qt::LeftButton);
        // The check for data comes before a printer is asked for, so the user does not go through
        // printing only to learn that there is nothing to print.
        EXPECT_EQ(0, printers);
        EXPECT_EQ("No data to print", aDetails.findChild<TMvValidation*>()->Label()->text());
    });
    EXPECT_EQ(sdsBrowse, form->SetupState());
}

TEST_P(CropStorageSetupTest, AStorageAnotherUserDeletedIsReportedAndTheTreeRebuilt)
{
    TCropMain main;
    AddStorage(InventoryStorageType, "Shed", 1);
    const int32_t barn = AddStorage(InventoryStorageType, "Barn", 1);
    AddStorage(WaterStorageType, "Tank", 1,
               {{"WaterStorageTypeID", 2}, {"VolumeUnitID", 3}, {"ManagedByAllocation", true}});
    auto form = Form();
    TBoxAnswerer boxes;
    SelectNode(form->tvStorage, "Barn");
    // Stands for the other user: the row goes while the form still shows and has selected the
    // barn.
    fDb->Execute("DELETE FROM \"Strg\" WHERE \"StorageID\" = ?", {barn});
    // Edit has to look at the stored row again instead of trusting the tree. It reports the loss,
    // stays in browse and rebuilds the tree without the barn.
    form->actEdit->trigger();
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("This storage has been deleted by another user. Click OK to refresh the list of "
              "storages.",
              boxes.Last().Text);
    EXPECT_EQ(sdsBrowse, form->SetupState());
    EXPECT_EQ(QStringList({"Creek Flats", "Hillside", "  Shed"}), Texts(*form->tvStorage));

    // An allocation shows its tick, not the calibration.
    form->pcMain->setCurrentIndex(spWater);
    EXPECT_TRUE(form->chkMgdByAllocation->isVisibleTo(form.get()));
    EXPECT_TRUE(form->chkMgdByAllocation->isChecked());
    EXPECT_FALSE(form->btnCapacity->isVisibleTo(form.get()));
    form->chkMgdByAllocation->click();
    EXPECT_EQ(sdsEdit, form->SetupState()) << "the tick starts the edit";
    form->actSave->trigger();
    // Still the one box from the barn, so the allocation was saved without a complaint about
    // missing calibration or meters.
    EXPECT_EQ(1u, boxes.Shown.size());
    QSqlQuery q = fDb->Execute("SELECT \"ManagedByAllocation\" FROM \"Strg\" WHERE "
                               "\"StorageTypeID\" = 3");
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.value(0).toBool());
}

TEST_P(CropStorageSetupTest, HelpFollowsTheModuleAndTheAnimalViewAndTheInventoryReloadsAfter)
{
    // Each row is a module, an animal view and the help topic expected for them. Only Livestock is
    // tried with two views, and they lead to different topics.
    ExpectSetupHelpTopics(*fDb,
                          {{TQuorvelModules::qmCropping, "avtMobs", 14020},
                           {TQuorvelModules::qmLivestock, "avtMobs", 15190},
                           {TQuorvelModules::qmLivestock, "avtIndividuals", 12200},
                           {TQuorvelModules::qmFinancial, "", 12200}},
                          [this](TQuorvelModules aModule) { return Form(aModule); });

    // Stands in for the open inventory window and counts how often it is told to reload.
    struct TInventory : ICropInventoryWindow
    {
        int Reloads = 0;
        void pgMainChange() override { ++Reloads; }
    } inventory;
    CropInventoryWindow() = &inventory;
    // Made and destroyed at once without a change. The single reload covers the form's whole life,
    // so merely closing it is enough to cause one.
    Form().reset();
    // The shared pointer refers to a local, so it is cleared before the function ends; otherwise a
    // later form would call into an object that is gone.
    CropInventoryWindow() = nullptr;
    EXPECT_EQ(1, inventory.Reloads) << "the inventory shows what the set-up changed";
}

TEST_P(CropStorageSetupTest, TheContainerMakesTheFormAndTheSharedReferenceIsClearedWithIt)
{
    AddStorage(InventoryStorageType, "Shed", 1);
    // A container of its own, so that the global one stays as it is and needs no reset.
    TContainer container;
    // Resolving the form needs the active module, which the set-up registration is not given, so
    // the provider is registered alongside it.
    container
        .RegisterInstance<IQvActiveModuleProvider>(
            std::make_shared<TModule>(TQuorvelModules::qmCropping))
        .Implements<IQvActiveModuleProvider>();
    RegisterSetupForms(container, fDb.get(), Cropping);
    auto form = container.Resolve<TfrmCropStorageSetup>();
    ASSERT_NE(nullptr, form);
    EXPECT_FALSE(form->IsReadOnly());
    EXPECT_EQ("Shed", form->dbedtInvStorageName->text());
    // Sets the shared reference by hand, as the code opening the form would. Destroying the form
    // must clear it, or later users would follow a pointer to a deleted form.
    frmCropStorageSetup() = form.get();
    form.reset();
    EXPECT_EQ(nullptr, frmCropStorageSetup());
}

// Tests written with TEST_P run only when instantiated. This runs the suite for the database
// engines, which is why RefuseOn and the trigger drop have two forms.
QV_ON_EACH_ENGINE(CropStorageSetupTest);
