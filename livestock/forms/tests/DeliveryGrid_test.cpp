/*
 * Exercises the delivery grid form in its two modes: the deliveries of one shearing event, and an
 * inventory chosen by client, location or storage. The fixture writes deliveries and quality
 * values straight to the tables, and Form builds a form on the same database. Tests then change
 * rows through the form and read the outcome from its rows, footers and view, or from the tables
 * with Deliveries and QualityValues. In inventory mode the Save button writes to the database; in
 * activity mode the tests call SaveNonOrphanedLivestockDelivery for that.
 */
#include "livestock/forms/FDeliveryGridFormH.h"
#include "livestock/tests/ActivityTestSupport.h"

#include "core/log/tests/RecordingMessages.h"
#include "core/options/QvProductNames.h"
#include "ui/controls/mvcxGrid.h"
#include "ui/controls/mvcxGroupedView.h"
#include "ui/controls/tests/WidgetTestSupport.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Deliveries of two fleece descriptions with a weighted, an averaged and a text quality.
class DeliveryGridTest : public ActivityTest
{
protected:
    void SetUp() override
    {
        ActivityTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* table :
             {"LivestockDelivery", "FleeceDescription", "FleeceQuality", "QualityUDef", "Strg",
              "PrdGrp", "ProdDelLoc", "Client", "Fleece"})
            fDb->CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
        Insert("MeasUnit", {{"Measurement Units ID", 3}, {"Abbrev", "kg"}});
        Insert("Fleece", {{"FleeceID", 1}, {"WeightUnitID", 3}});
        Insert("FleeceDescription",
               {{"DescriptionID", 1}, {"FleeceID", 1}, {"Description", "AAA"}, {"Active", true}});
        Insert("FleeceDescription",
               {{"DescriptionID", 2}, {"FleeceID", 1}, {"Description", "Locks"}, {"Active", true}});
        // The IDs follow the array order: 1 is Micron with calc type 3, weighted; 2 is Yield with
        // calc type 2, a plain average; 3 is Style with calc type 0, text. AddQuality takes these
        // IDs.
        const char* qualities[] = {"Micron", "Yield", "Style"};
        const int calcTypes[] = {3, 2, 0};
        for (int id = 1; id <= 3; ++id)
            Insert("FleeceQuality", {{"QualityID", id},
                                     {"FleeceID", 1},
                                     {"Quality", qualities[id - 1]},
                                     {"CalcType", calcTypes[id - 1]},
                                     {"Active", true}});
        Insert("Client", {{"Client Id", 7}, {"Client Name", "Broker"}});
        Insert("ProdDelLoc", {{"DelLocID", 4}, {"DelLoc", "Store"}});
        Insert("PrdGrp", {{"DeliveryGroupID", 2}, {"DeliveryGroup", "Wool"}, {"HomeModule", 1}});
        // AddDelivery puts its deliveries in storage 9. That storage belongs to client 7 at
        // location 4, which is how a load by client or by location reaches them.
        Insert("Strg", {{"StorageID", 9},
                        {"StorageName", "Wool store"},
                        {"StorageTypeID", 4},
                        {"ClientiD", 7},
                        {"DelLocID", 4},
                        {"DeliveryGroupID", 2}});
    }

    void AddDelivery(int aID, int aEventID, int aDescriptionID, double aNet, double aPrice,
                     double aBales = 10, double aClean = 0)
    {
        // Prices are in hundredths: a net weight of 300 at 1000 gives a total of 3000. The sale
        // date of 1 March differs from the event date Form sets, so a row added in the form can be
        // told from a stored one.
        Insert("LivestockDelivery", {{"DeliveryID", aID},
                                     {"EventID", aEventID},
                                     {"SaleDate", Stored(QDateTime(QDate(2024, 3, 1), QTime()))},
                                     {"LotRef", QStringLiteral("L%1").arg(aID)},
                                     {"NumBales", aBales},
                                     {"NetWeight", aNet},
                                     {"CleanWeight", aClean},
                                     {"IncomePerWeightUnit", aPrice},
                                     {"TotalIncome", aNet / 100 * aPrice},
                                     {"StorageID", 9},
                                     {"DescriptionID", aDescriptionID}});
    }

    void AddQuality(int aEventID, int aDeliveryID, int aQualityID, const QString& aValue)
    {
        // The value is filed under description 1, whatever description the delivery itself has.
        Insert("QualityUDef", {{"EventID", aEventID},
                               {"DeliveryID", aDeliveryID},
                               {"QualityID", aQualityID},
                               {"DescriptionID", 1},
                               {"Value", aValue}});
    }

    // Event 0 stands for an activity not yet stored; an ID above 0 opens the form as an edit of
    // that event. The event date of 2 May is the sale date that added rows are expected to get.
    std::unique_ptr<TfrmFDeliveryGridForm> Form(TDeliveryGridMode aMode, int aEventID = 0)
    {
        auto form = std::make_unique<TfrmFDeliveryGridForm>(
            TMainDatabaseFactory([this] { return fDb.get(); }), aMode);
        form->SetEventID(aEventID);
        form->SetAnEdit(aEventID > 0);
        form->SetEventDate(QDateTime(QDate(2024, 5, 2), QTime()));
        return form;
    }

    // Finds a column by its exact name, so that a test does not depend on the column order; -1
    // means there is none.
    static int ColumnNamed(TmvcxGroupedTableView& aView, const char* aName)
    {
        for (int i = 0; i < aView.ColumnCount(); ++i)
            if (aView.Column(i).Name == QLatin1String(aName))
                return i;
        return -1;
    }

    // The row's group and its footer, or "-" for a group without one.
    static QString GroupFooter(TmvcxGroupedTableView& aView, const QString& aDescription, int aItem)
    {
        // Finds the group by its text, then looks through the view's rows for the one that is its
        // footer. The separate "no group" answer keeps a misspelt description from passing as a
        // group without a footer.
        for (const auto& group : aView.Groups())
            if (group->DisplayText == aDescription) {
                for (int row = 0; row < aView.RowCount(); ++row)
                    if (aView.GroupFooterAtRow(row) == group.get())
                        return aView.GroupSummaryText(*group, aItem);
                return QStringLiteral("-");
            }
        return QStringLiteral("no group");
    }

    QStringList TableRows(const char* aSql)
    {
        // Reads the database and not the form, so it shows what was really written. A null comes
        // out as an empty field, and the bars let a test pick out one field with section().
        QSqlQuery q = fDb->Execute(QString::fromLatin1(aSql));
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join(u'|');
        }
        return rows;
    }
    QStringList Deliveries()
    {
        // Sorted by DeliveryID, so first() and last() in the tests mean the lowest and the highest
        // ID. Field 0 is the ID and field 2 the lot.
        return TableRows("SELECT \"DeliveryID\", \"EventID\", \"LotRef\", \"NumBales\", "
                         "\"NetWeight\", \"IncomePerWeightUnit\", \"TotalIncome\", "
                         "\"StorageID\", \"DescriptionID\" FROM \"LivestockDelivery\" ORDER BY 1");
    }
    QStringList QualityValues()
    {
        return TableRows("SELECT \"EventID\", \"DeliveryID\", \"QualityID\", \"Value\" FROM "
                         "\"QualityUDef\" ORDER BY 1, 2, 3");
    }
};

TEST_P(DeliveryGridTest, GroupFootersShowUnderTwoOrMoreDeliveriesWithTheWeightedPrice)
{
    AddDelivery(1, 5, 1, 100, 800);
    AddDelivery(2, 5, 1, 300, 1000);
    AddDelivery(3, 5, 2, 200, 950);
    auto form = Form(TDeliveryGridMode::dgmActivity, 5);
    form->show();
    TmvcxGroupedTableView& view = *form->DeliveryView();
    EXPECT_EQ(form->windowTitle(), "Shear/Crutch Delivery");
    EXPECT_EQ(form->RowCount(), 3);
    // (100 x 800 + 300 x 1000) / 400 = 950, where a plain average of the two prices would be 900.
    // Locks has a single delivery and so no footer.
    EXPECT_EQ(GroupFooter(view, "AAA", dfiPrice), "950.00");
    EXPECT_EQ(GroupFooter(view, "AAA", dfiNetWeight), "400.00");
    EXPECT_EQ(GroupFooter(view, "Locks", dfiPrice), "-");
    // The grid's price is weighted by net weight too: (800 + 3,000 + 1,900) / 600 kg.
    EXPECT_DOUBLE_EQ(form->FooterValue(dfiPrice).toDouble(), 950.0);
    EXPECT_DOUBLE_EQ(form->FooterValue(dfiTotalIncome).toDouble(), 800 + 3000 + 1900);
    // The kg is the abbreviation SetUp gives to unit 3, the weight unit of fleece 1.
    EXPECT_EQ(view.Column(9).Caption, "Net c/kg");
    // Event 5 has no quality values here, and all three qualities get a column. In the next test,
    // where values are stored, the qualities without one are left out.
    EXPECT_EQ(view.ColumnCount(), 13 + 3 + 1) << "a hidden total for the weighted quality";
    EXPECT_EQ(view.StorageKey(),
              GetLivestockGridsRegistryKey() + "\\ShearCrutchFDeliveryGridFormH:LivestockDelivery");
    // The two modes keep their grid settings under different keys, so a layout stored for one does
    // not replace the other's.
    auto inventory = Form(TDeliveryGridMode::dgmInventory);
    inventory->LoadDeliveriesForStorage(0);
    EXPECT_EQ(inventory->DeliveryView()->StorageKey(),
              GetLivestockGridsRegistryKey() + "\\InventoryFDeliveryGridFormH:LivestockDelivery");
}

TEST_P(DeliveryGridTest, AWeightedQualityIsAveragedByCleanWeight)
{
    // The clean weights are given explicitly because the helper leaves them at 0, which would give
    // the weighted average nothing to divide by.
    AddDelivery(1, 5, 1, 100, 800, 10, 100);
    AddDelivery(2, 5, 1, 300, 1000, 10, 300);
    AddQuality(5, 1, 1, "18");
    AddQuality(5, 2, 1, "22");
    AddQuality(5, 1, 2, "60");
    AddQuality(5, 2, 2, "70");
    auto form = Form(TDeliveryGridMode::dgmActivity, 5);
    form->show();
    ASSERT_EQ(form->NumQualities(), 2) << "only the qualities the activity's rows use";
    EXPECT_EQ(form->QualitiesToAdd(), QStringList({"1", "2"}));
    // Micron weighted (18 x 100 + 22 x 300) / 400; yield a plain average.
    EXPECT_DOUBLE_EQ(form->FooterValue(dfiFixedCount).toDouble(), 21.0);
    // Yield's item is two past Micron's and not one, as the weighted quality also brings a hidden
    // total. Weighting yield as well would give 67.5 and not 65.
    EXPECT_DOUBLE_EQ(form->FooterValue(dfiFixedCount + 2).toDouble(), 65.0);
}

TEST_P(DeliveryGridTest, RowFiguresFollowTheirInputs)
{
    // The steps below build on one another: each starts from the figures the one before has left,
    // so their order matters.
    auto form = Form(TDeliveryGridMode::dgmActivity);
    form->show();
    form->AddDeliveryForDescription("AAA");
    ASSERT_EQ(form->RowCount(), 1);
    EXPECT_EQ(form->RowValue(0, "SaleDate").toDateTime(), QDateTime(QDate(2024, 5, 2), QTime()));
    EXPECT_TRUE(form->btnSave->isEnabled());
    // Net 0 at 500 c/kg: a total of 1,000 gives the net.
    form->SetRowValue(0, "IncomePerWeightUnit", 500.0);
    // With no net weight yet, the total works backwards to it: 1000 x 100 / 500 = 200.
    form->SetRowValue(0, "TotalIncome", 1000.0);
    EXPECT_DOUBLE_EQ(form->RowValue(0, "NetWeight").toDouble(), 200.0);
    // A new net weight keeps the price and moves the total: 300 x 500 / 100 = 1500.
    form->SetRowValue(0, "NetWeight", 300.0);
    EXPECT_DOUBLE_EQ(form->RowValue(0, "TotalIncome").toDouble(), 1500.0);
    // Now that there is a net weight, a new total moves the price instead: 1800 x 100 / 300 = 600.
    form->SetRowValue(0, "TotalIncome", 1800.0);
    EXPECT_DOUBLE_EQ(form->RowValue(0, "IncomePerWeightUnit").toDouble(), 600.0);
    // TotalSpent is price times net weight without the division by 100 that TotalIncome has:
    // 180,000 against 1,800.
    EXPECT_DOUBLE_EQ(form->RowValue(0, "TotalSpent").toDouble(), 600.0 * 300);
    // An unknown description adds nothing.
    form->AddDeliveryForDescription("Bellies");
    EXPECT_EQ(form->RowCount(), 1);
}

TEST_P(DeliveryGridTest, SaveDropsRowsWithNothingButADateAndAGroup)
{
    AddDelivery(1, 5, 1, 100, 800);
    auto form = Form(TDeliveryGridMode::dgmActivity, 5);
    form->show();
    // The added row gets its sale date, description and storage from the form and nothing from the
    // user, which is what Save takes for an empty row.
    form->AddDeliveryForDescription("Locks");
    ASSERT_EQ(form->RowCount(), 2);
    EXPECT_EQ(form->RowValue(1, "StorageID").toInt(), 9) << "the first row's delivery group";
    QTest::mouseClick(form->btnSave, Qt::LeftButton);
    EXPECT_EQ(form->result(), mrOk);
    // Checked with ASSERT because the next line reads row 0. The row that stays must be the stored
    // one, with lot L1.
    ASSERT_EQ(form->RowCount(), 1);
    EXPECT_EQ(form->RowValue(0, "LotRef").toString(), "L1");
}

TEST_P(DeliveryGridTest, CancelPutsTheRowsBackAsTheyWereWhenShown)
{
    AddDelivery(1, 5, 1, 100, 800);
    auto form = Form(TDeliveryGridMode::dgmActivity, 5);
    form->show();
    // One stored row is edited and one is added, both after show(), so Cancel has to undo two
    // kinds of change.
    form->SetRowValue(0, "NetWeight", 50.0);
    form->AddDeliveryForDescription("Locks");
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    EXPECT_EQ(form->result(), mrCancel);
    ASSERT_EQ(form->RowCount(), 1);
    EXPECT_DOUBLE_EQ(form->RowValue(0, "NetWeight").toDouble(), 100.0);
    // With the rows restored there is nothing left to save.
    EXPECT_FALSE(form->btnSave->isEnabled());
}

TEST_P(DeliveryGridTest, OneAnimalOfThreeSeesAThirdOfTheAmounts)
{
    // Inserted directly and not with AddDelivery, so that the price stays null and the net weight
    // is 0: the two cases that scaling must leave alone.
    Insert("LivestockDelivery", {{"DeliveryID", 1},
                                 {"EventID", 5},
                                 {"NumBales", 30},
                                 {"NetWeight", 0},
                                 {"TotalIncome", 3000},
                                 {"DescriptionID", 1}});
    auto form = Form(TDeliveryGridMode::dgmActivity, 5);
    form->SetScale(1.0 / 3);
    form->show();
    ASSERT_EQ(form->RowCount(), 1);
    // 30 bales x 1/3 = 10, and 3000 x 1/3 = 1000. A third has no exact binary form, so the total
    // is compared with a tolerance.
    EXPECT_DOUBLE_EQ(form->RowValue(0, "NumBales").toDouble(), 10.0);
    EXPECT_NEAR(form->RowValue(0, "TotalIncome").toDouble(), 1000.0, 1e-9);
    EXPECT_DOUBLE_EQ(form->RowValue(0, "NetWeight").toDouble(), 0.0) << "zero stays zero";
    EXPECT_TRUE(form->RowValue(0, "IncomePerWeightUnit").isNull()) << "empty stays empty";
}

TEST_P(DeliveryGridTest, MoneyBelowZeroIsRedWhereTheLocaleAsksForIt)
{
    AddDelivery(1, 5, 1, 100, -800);
    AddDelivery(2, 5, 1, 100, 800);
    for (const bool negativesRed : {true, false}) {
        // Declared before the form, and so destroyed after it: the form is given a pointer to the
        // controller.
        TFixedFormatController controller(TFormatSettings(), negativesRed);
        auto form = Form(TDeliveryGridMode::dgmActivity, 5);
        form->SetFormatController(&controller);
        form->show();
        TmvcxGroupedTableView& view = *form->DeliveryView();
        const int lot = ColumnNamed(view, "DeliveryViewLotRefColumn");
        // Colours are collected by lot and not by row number, because group rows stand between the
        // deliveries. Those have no lot and are skipped.
        QMap<QString, QStringList> colours;
        for (int row = 0; row < view.model()->rowCount(); ++row) {
            const QString lotRef = view.model()->index(row, lot).data().toString();
            if (lotRef.isEmpty())
                continue;
            for (const char* money :
                 {"DeliveryViewIncomePerWeightUnitColumn", "DeliveryViewTotalIncomeColumn",
                  "DeliveryViewTotalSpentColumn", "DeliveryViewNetWeightColumn"})
                colours[lotRef] << view.model()
                                       ->index(row, ColumnNamed(view, money))
                                       .data(Qt::ForegroundRole)
                                       .value<QColor>()
                                       .name();
        }
        // L1 has a price of -800 and a total of 100 x -800 / 100 = -800, and its spent figure is
        // negative too. Net weight is the control: it is 100 and no money, so it stays plain in
        // both runs.
        const QString red = QColor(Qt::red).name();
        // A cell without a foreground colour converts to an invalid QColor, so its name is the
        // value to compare with.
        const QString none = QColor().name();
        EXPECT_EQ(colours.value("L1"), negativesRed ? QStringList({red, red, red, none})
                                                    : QStringList({none, none, none, none}));
        EXPECT_EQ(colours.value("L2"), QStringList({none, none, none, none}));
    }
}

TEST_P(DeliveryGridTest, TheRowBeingEditedShowsItsMoneyWithoutTheRedStyle)
{
    // Both rows are below zero, so the one difference between them later is that L1 is being
    // edited.
    AddDelivery(1, 5, 1, 100, -800);
    AddDelivery(2, 5, 1, 100, -500);
    TFixedFormatController controller(TFormatSettings(), true);
    auto form = Form(TDeliveryGridMode::dgmActivity, 5);
    form->SetFormatController(&controller);
    form->show();
    form->activateWindow();
    // An editor gets the keyboard focus only in an active window, and the focus is how the test
    // tells further down that it has opened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TmvcxGroupedTableView& view = *form->DeliveryView();
    const int lot = ColumnNamed(view, "DeliveryViewLotRefColumn");
    const int total = ColumnNamed(view, "DeliveryViewTotalIncomeColumn");
    // Looks the row up by lot on each call, so the test does not rely on where the grid puts its
    // deliveries and group rows.
    auto rowOf = [&](const QString& aLotRef) {
        for (int row = 0; row < view.model()->rowCount(); ++row)
            if (view.model()->index(row, lot).data().toString() == aLotRef)
                return row;
        return -1;
    };
    auto colour = [&](const QString& aLotRef) {
        return view.model()
            ->index(rowOf(aLotRef), total)
            .data(Qt::ForegroundRole)
            .value<QColor>()
            .name();
    };
    const QString red = QColor(Qt::red).name();
    EXPECT_EQ(colour("L1"), red);
    EXPECT_EQ(colour("L2"), red);
    const QModelIndex edited = view.model()->index(rowOf("L1"), lot);
    view.setCurrentIndex(edited);
    view.edit(edited);
    // Lets pending events run, so that the editor has opened and taken the focus before the
    // checks.
    QApplication::processEvents();
    // If the view itself still had the focus, no cell would be in edit and the colour check below
    // would prove nothing.
    ASSERT_NE(QApplication::focusWidget(), &view) << "an editor is open";
    EXPECT_EQ(colour("L1"), QColor().name()) << "the row being edited";
    EXPECT_EQ(colour("L2"), red);
}

TEST_P(DeliveryGridTest, GroupsTheUserMakesShowTheirValueUnderTheGroupedColumn)
{
    AddDelivery(1, 5, 1, 100, 800);
    AddDelivery(2, 5, 1, 300, 1000);
    auto form = Form(TDeliveryGridMode::dgmActivity, 5);
    form->resize(1200, 500);
    form->show();
    TmvcxGroupedTableView& view = *form->DeliveryView();
    const int lot = ColumnNamed(view, "DeliveryViewLotRefColumn");
    // The form's own handler is kept before the test puts its wrapper in the same place; the
    // wrapper calls it twice, once on an image and once for the real drawing.
    const auto formDraws = view.OnCustomDrawGroupRow;
    ASSERT_TRUE(formDraws);
    // Where the form's drawing of each group row begins, read from a copy drawn on its own.
    QStringList drawn;
    view.OnCustomDrawGroupRow = [&](const TcxGroupRowDrawInfo& aInfo) {
        QImage image(aInfo.RowRect.size(), QImage::Format_ARGB32);
        // Starts fully transparent, so any pixel with some opacity was put there by the form.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // The row's rectangle is in the view's coordinates; the shift brings its top left corner
        // to the image's origin.
        painter.translate(-aInfo.RowRect.topLeft());
        // Everything but the painter stays as the view passed it. With the view's painter left in,
        // the trial drawing would land on the grid and the image would stay empty.
        TcxGroupRowDrawInfo copy = aInfo;
        copy.Painter = &painter;
        const bool byForm = formDraws(copy);
        painter.end();
        int left = -1;
        // Goes through the image column by column from the left and stops at the first one with a
        // drawn pixel. An image left empty keeps -1.
        for (int x = 0; x < image.width() && left < 0; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qAlpha(image.pixel(x, y)) > 0) {
                    left = x;
                    break;
                }
        // "L1:1:240" means that the form drew the row of group L1 itself, starting 240 pixels in.
        // A 0 in the middle means that it left the row to the view.
        drawn << QStringLiteral("%1:%2:%3").arg(aInfo.Group->DisplayText).arg(byForm).arg(left);
        return formDraws(aInfo);
    };
    (void)view.viewport()->grab();
    // Grabbing the viewport paints it at once, so the list is already filled here. For its own
    // grouping by description the form returns false and draws nothing.
    EXPECT_EQ(drawn, QStringList({"AAA:0:-1"})) << "the description groups are the view's";

    drawn.clear();
    // Grouping by lot gives two groups, as each delivery has its own lot.
    view.SetGrouping({lot});
    (void)view.viewport()->grab();
    // The lot column runs from this position to its width further right; the drawn value has to
    // begin inside that span.
    const int header = view.horizontalHeader()->sectionViewportPosition(lot);
    ASSERT_EQ(drawn.size(), 2) << drawn.join(',').toStdString();
    for (const QString& row : drawn) {
        const QStringList parts = row.split(u':');
        EXPECT_EQ(parts[1], "1") << row.toStdString();
        const int left = parts[2].toInt();
        EXPECT_GE(left, header) << row.toStdString();
        EXPECT_LT(left, header + view.columnWidth(lot)) << row.toStdString();
    }
    EXPECT_TRUE(drawn[0].startsWith("L1:")) << drawn.join(',').toStdString();
}

// The grid on a display of 144 dots per inch.
class TLargeDisplayGrid : public TfrmFDeliveryGridForm
{
public:
    using TfrmFDeliveryGridForm::TfrmFDeliveryGridForm;
    // 144 dots per inch over the usual 96 is 1.5. Overriding the factor keeps the result
    // independent of the screen the test runs on.
    float ScaleFactor() const override { return 1.5F; }
};

TEST_P(DeliveryGridTest, TheToolBarAndTheSaveButtonAreSizedForTheDisplay)
{
    const TMainDatabaseFactory database([this] { return fDb.get(); });
    TLargeDisplayGrid activity(database, TDeliveryGridMode::dgmActivity);
    activity.show();
    EXPECT_EQ(activity.TBarAdd->width(), 208);
    EXPECT_TRUE(activity.btnSave->styleSheet().contains("padding-left: 21px"))
        << activity.btnSave->styleSheet().toStdString();
    TLargeDisplayGrid inventory(database, TDeliveryGridMode::dgmInventory);
    inventory.show();
    // In inventory mode the bar has no fixed width: it follows the delete button's size hint plus
    // a margin of 6.
    EXPECT_EQ(inventory.TBarAdd->width(), inventory.btnDelete->sizeHint().width() + 6);
}

TEST_P(DeliveryGridTest, AShareOfTheWoolKeepsItsPricePerWeightUnit)
{
    // 300 at 900 makes a total of 2700. A third of both is 100 and 900, and since the two shrink
    // alike the price is still 900. The equal figures for total and price are a coincidence of
    // these inputs.
    AddDelivery(1, 5, 1, 300, 900);
    auto form = Form(TDeliveryGridMode::dgmActivity, 5);
    form->SetScale(1.0 / 3);
    form->show();
    ASSERT_EQ(form->RowCount(), 1);
    EXPECT_NEAR(form->RowValue(0, "NetWeight").toDouble(), 100.0, 1e-9);
    EXPECT_NEAR(form->RowValue(0, "TotalIncome").toDouble(), 900.0, 1e-9);
    EXPECT_DOUBLE_EQ(form->RowValue(0, "IncomePerWeightUnit").toDouble(), 900.0);
    EXPECT_NEAR(form->FooterValue(dfiPrice).toDouble(), 900.0, 1e-9);
}

TEST_P(DeliveryGridTest, InventoryLoadsBySelection)
{
    AddDelivery(1, 5, 1, 100, 800);
    AddDelivery(2, 6, 2, 100, 800);
    // A second storage at the same location 4 but for client 8: loading by client 7 must leave it
    // out and loading by location must take it in.
    Insert("Strg", {{"StorageID", 10}, {"StorageTypeID", 4}, {"ClientiD", 8}, {"DelLocID", 4}});
    Insert("LivestockDelivery",
           {{"DeliveryID", 3}, {"EventID", 6}, {"StorageID", 10}, {"DescriptionID", 2}});
    AddQuality(5, 1, 3, "long");
    auto form = Form(TDeliveryGridMode::dgmInventory);
    form->LoadDeliveriesForClient(7);
    EXPECT_EQ(form->RowCount(), 2);
    EXPECT_EQ(form->QualitiesToAdd(), QStringList({"3"}));
    // The number in Quality1 is a place among the qualities loaded and not a QualityID: here it
    // holds the value of quality 3, the one in use.
    EXPECT_EQ(form->RowValue(0, "Quality1").toString(), "long");
    form->LoadDeliveriesForLocation(4);
    EXPECT_EQ(form->RowCount(), 3);
    form->LoadDeliveriesForStorage(10);
    EXPECT_EQ(form->RowCount(), 1);
    EXPECT_EQ(form->TableFilter(), "StorageID=10");
    // Each load replaces the rows and the qualities of the one before. Delivery 3 has no quality
    // values, so none are left.
    EXPECT_EQ(form->NumQualities(), 0);

    // A client without delivery groups: no rows and no quality columns.
    form->LoadDeliveriesForClient(99);
    EXPECT_EQ(form->RowCount(), 0);
    EXPECT_EQ(form->NumQualities(), 0);
    // The 13 fixed columns alone, with no quality column remaining from an earlier load.
    EXPECT_EQ(form->DeliveryView()->ColumnCount(), 13);
}

TEST_P(DeliveryGridTest, InventorySaveWritesAtOnceAndCancelRestores)
{
    AddDelivery(1, 5, 1, 100, 800);
    AddDelivery(2, 6, 2, 200, 900);
    AddQuality(6, 2, 2, "70");
    auto form = Form(TDeliveryGridMode::dgmInventory);
    form->show();
    ASSERT_EQ(form->RowCount(), 2);
    EXPECT_FALSE(form->btnAdd->isVisible());
    EXPECT_FALSE(form->DeliveryView()->isColumnHidden(1)) << "the activity button";
    // The total has to follow when saved: 300 x 900 / 100 = 2700.
    form->SetRowValue(1, "NetWeight", 300.0);
    form->SetRowValue(1, "Quality2", 72.0);
    QTest::mouseClick(form->btnSave, Qt::LeftButton);
    EXPECT_FALSE(form->btnSave->isEnabled());
    EXPECT_EQ(Deliveries(),
              QStringList({"1|5|L1|10|100|800|800|9|1", "2|6|L2|10|300|900|2700|9|2"}));
    EXPECT_TRUE(QualityValues().contains("6|2|2|72")) << QualityValues().join(' ').toStdString();

    // A failed save is shown and keeps the change for another Save.
    fDb->Execute("DROP TABLE \"QualityUDef\"");
    {
        // Covers the failing save only. The boxes are recorded in place of being shown, so the
        // test does not wait for someone to close one.
        TRecordingMessagesScope messages;
        form->SetRowValue(1, "NetWeight", 400.0);
        QTest::mouseClick(form->btnSave, Qt::LeftButton);
        EXPECT_EQ(messages.Messages->Shown.size(), 1);
        EXPECT_TRUE(form->btnSave->isEnabled());
        // The net weight of 400 must not be in the table although it belongs to LivestockDelivery,
        // which still exists: the failure on the quality table undoes the whole save.
        EXPECT_EQ(Deliveries().last(), "2|6|L2|10|300|900|2700|9|2");
    }
    fDb->CreateTable(BuildTableDefinition("QualityUDef")->Table);
    QTest::mouseClick(form->btnSave, Qt::LeftButton);
    // The form still held the change, so a second click is enough: 400 x 900 / 100 = 3600.
    EXPECT_EQ(Deliveries().last(), "2|6|L2|10|400|900|3600|9|2");

    form->SetRowValue(0, "NetWeight", 1.0);
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    // Cancel after a save goes back to the saved rows; the 1.0 did not reach the database, as the
    // next line confirms.
    EXPECT_DOUBLE_EQ(form->RowValue(0, "NetWeight").toDouble(), 100.0);
    EXPECT_EQ(Deliveries().first(), "1|5|L1|10|100|800|800|9|1");

    // The activity of a delivery opens only when it has animals.
    try {
        // The test gives event 5 a delivery but no animals, so the call has to throw.
        form->DeliveryViewEventColumnPropertiesButtonClick(0);
        FAIL() << "no exception";
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(), "GetAnimalTypeForShearCrutchEvent: No animals for shearing event 5");
    }
}

TEST_P(DeliveryGridTest, SaveWritesQualitiesUnderTheDeliveryJustWritten)
{
    AddDelivery(1, 5, 1, 100, 800);
    AddDelivery(2, 5, 1, 300, 1000);
    AddQuality(5, 1, 2, "60");
    AddQuality(5, 2, 2, "70");
    auto form = Form(TDeliveryGridMode::dgmActivity, 5);
    form->show();
    // View rows count the group heading too, so row 2 is not the third delivery. The column only
    // has to be one that can be current.
    form->DeliveryView()->setCurrentIndex(form->DeliveryView()->model()->index(2, 4));
    // Answers the delete confirmation with Yes. The runner is cleared right after the deletion, so
    // that a later dialog is not answered unnoticed.
    SetTaskDialogRunner([](QDialog&) { return int(mrYes); });
    form->btnDeleteClick();
    SetTaskDialogRunner({});
    ASSERT_EQ(form->RowCount(), 1);
    // Which delivery went depends on the grid's row order, so the test reads the lot that is left
    // and works out the rest from it.
    const QString kept = form->RowValue(0, "LotRef").toString();
    form->SetRowValue(0, "Quality1", 65.0);
    form->AddDeliveryForDescription("AAA");
    form->SetRowValue(1, "LotRef", "New");
    form->SetRowValue(1, "Quality1", 75.0);
    // Writes three kinds of change in one call: the deletion, the edited row and the new row.
    form->SaveNonOrphanedLivestockDelivery(true, 5);

    // The two IDs add up to 3: if L1 was kept, 2 was removed and 1 stays.
    const int removed = kept == "L1" ? 2 : 1;
    const int stays = 3 - removed;
    QStringList lots;
    for (const QString& row : Deliveries())
        lots << row.section(u'|', 2, 2);
    EXPECT_EQ(lots, QStringList({QStringLiteral("L%1").arg(stays), "New"}));
    const QString newID = Deliveries().last().section(u'|', 0, 0);
    // Both values have quality ID 2, because Yield is the one quality in use. The new delivery's
    // value must carry the ID the delivery got when written, and the deleted delivery's value must
    // be gone.
    EXPECT_EQ(QualityValues(), QStringList({QStringLiteral("5|%1|2|65").arg(stays),
                                            QStringLiteral("5|%1|2|75").arg(newID)}));
    // The form's row has to take over the stored ID: without it the second save below could not
    // find the delivery again and would add another.
    EXPECT_EQ(form->RowValue(1, "DeliveryID").toString(), newID);
    // A second save edits what the first wrote, keeping the measure as entered.
    form->SetRowValue(1, "Quality1", 80.1234567);
    form->SaveNonOrphanedLivestockDelivery(true, 5);
    EXPECT_EQ(Deliveries().size(), 2);
    // The value is stored with all its decimals and is not rounded to what a column might display.
    EXPECT_EQ(QualityValues().last(), QStringLiteral("5|%1|2|80.1234567").arg(newID));
}

TEST_P(DeliveryGridTest, AFailurePartWayLeavesTheDatasetAndTheRowsAsTheyWere)
{
    AddDelivery(1, 5, 1, 100, 800);
    AddDelivery(2, 5, 1, 300, 1000);
    AddQuality(5, 1, 2, "60");
    AddQuality(5, 2, 2, "70");
    auto form = Form(TDeliveryGridMode::dgmActivity, 5);
    form->show();
    form->DeliveryView()->setCurrentIndex(form->DeliveryView()->model()->index(1, 4));
    // Confirms the deletion in the test's place; the deletion itself is still unwritten and is
    // part of the save that fails.
    SetTaskDialogRunner([](QDialog&) { return int(mrYes); });
    form->btnDeleteClick();
    SetTaskDialogRunner({});
    form->SetRowValue(0, "NetWeight", 50.0);
    form->AddDeliveryForDescription("AAA");
    form->SetRowValue(1, "Quality1", 75.0);
    // The new delivery's quality value is the last write, refused by the engine.
    if (Remote())
        fDb->ExecuteBatch(
            "CREATE FUNCTION \"RefuseRow\"() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
            "'refused'; END; $$ LANGUAGE plpgsql; CREATE TRIGGER \"Refuse\" BEFORE INSERT ON "
            "\"QualityUDef\" FOR EACH ROW EXECUTE FUNCTION \"RefuseRow\"()");
    else
        fDb->Execute("CREATE TRIGGER \"Refuse\" BEFORE INSERT ON \"QualityUDef\" BEGIN SELECT "
                     "RAISE(ABORT, 'refused'); END");
    // Taken after the edits, which so far exist in the form alone, so this is the state the failed
    // save must lead back to.
    const QStringList deliveries = Deliveries();
    const QStringList qualities = QualityValues();
    // The error is passed on to the caller here, unlike the inventory's Save button, which shows
    // it in a box.
    EXPECT_THROW(form->SaveNonOrphanedLivestockDelivery(true, 5), std::exception);
    EXPECT_EQ(Deliveries(), deliveries);
    EXPECT_EQ(QualityValues(), qualities);
    ASSERT_EQ(form->RowCount(), 2);
    // The entered figure survives the failure, so the user's work is not lost with the rolled-back
    // write.
    EXPECT_DOUBLE_EQ(form->RowValue(0, "NetWeight").toDouble(), 50.0);
    // A negative ID marks a row that is not stored yet. If the row kept an ID from the failed
    // save, the retry would look for a delivery that was rolled back.
    EXPECT_LT(form->RowValue(1, "DeliveryID").toInt(), 0) << "the new row is still to write";

    // Once the engine takes it, the same rows are written once, the deletion included.
    fDb->Execute("DROP TRIGGER \"Refuse\"" + QString(Remote() ? " ON \"QualityUDef\"" : ""));
    form->SaveNonOrphanedLivestockDelivery(true, 5);
    // The kept and the new delivery. A count of 3 would mean that the failed attempt had used up
    // the deletion, or that the new row was written twice.
    EXPECT_EQ(Deliveries().size(), 2);
    EXPECT_EQ(QualityValues().size(), 2);
}

// Runs the cases above on the engines the macro supplies; Remote() picks the PostgreSQL branch
// where the SQL differs.
QV_ON_EACH_ENGINE(DeliveryGridTest);

} // namespace
