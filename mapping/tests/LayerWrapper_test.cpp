/*
 * Checks the layer wrapper by what it leaves behind: label points, shape fields, database rows,
 * files on disk and drawn pixels. The tests share one pattern, in which a small shapefile goes
 * into the fixture's viewer, a wrapper is put round it, and the label layer is reached through
 * that wrapper. Drawing tests render a fixed map square to a picture and look at chosen pixels or
 * at runs of dark rows. Tests that need predictable ids set the symbol clock themselves, and the
 * fixture clears it afterwards.
 */
#include "LayerWrapperSupport.h"

#include "database/memtable/MvMemTable.h"
#include "mapping/layers/Map.Utils.h"
#include "mapping/layers/qvmLayerFieldsP.h"
#include "mapping/styles/Map.Style.Units.h"

#include <QImage>

namespace {

using QvMaps::Square;
using QvMaps::TFixtureGeometry;

using LayerWrapperTests = LayerWrapperTest;

// Ids one millisecond apart from 07/03/2024 02:15:09:041 PM on.
std::function<QDateTime()> SteppingClock()
{
    // The time sits behind a shared pointer, so copies of the returned function advance one common
    // clock and don't hand out the same id twice.
    auto next = std::make_shared<QDateTime>(QDate(2024, 3, 7), QTime(14, 15, 9, 41));
    return [next] {
        QDateTime now = *next;
        *next = next->addMSecs(1);
        return now;
    };
}

TEST_P(LayerWrapperTests, TheLabelLayerHoldsOnePointPerShapeBesideTheLayer)
{
    TGIS_LayerSHP* paddocks =
        AddShapefile("paddocks", TFixtureGeometry::Polygon,
                     {Square(0, 0, 100, {"North"}), Square(200, 0, 50, {"South"})});
    TQvLayerVector wrapper(paddocks);
    TGIS_LayerVector* label = wrapper.CreateLabelLayer();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Name(), "paddocks_qvlabels");
    // Asking again gives back the layer already made, not a second one.
    EXPECT_EQ(wrapper.CreateLabelLayer(), label);
    // The label layer has no new file until the viewer saves, so the save has to come before the
    // file is read back.
    fViewer.SaveData();

    const QString path = fMapDataDir + "/Farm/paddocks_qvlabels.shp";
    TGIS_LayerSHP read;
    read.SetPath(path);
    read.Open();
    ASSERT_EQ(read.Shapes().size(), 2);
    EXPECT_EQ(read.DefaultShapeType(), TGIS_ShapeType::Point);
    EXPECT_EQ(read.CS()->EPSG(), 28355);
    // The points are the centres of the squares: 0 + 100 / 2 = 50 both ways for the first, and 200
    // + 50 / 2 = 225 across and 50 / 2 = 25 up for the second.
    const QList<TGIS_Point> expected{{50, 50}, {225, 25}};
    for (int i = 0; i < 2; ++i) {
        TGIS_Shape* point = read.Shapes()[i];
        EXPECT_EQ(point->GetPart(0).front(), expected[i]);
        EXPECT_TRUE(point->GetField("SIDEKICK").toBool());
    }

    // Large and temporary layers get no label layer.
    auto large = std::make_unique<TGIS_LayerVector>();
    large->SetName("bores");
    // Exactly LargeLayerShapeCount shapes are added, so the test pins the limit itself as already
    // large.
    for (int i = 0; i < LargeLayerShapeCount; ++i)
        large->AddShape(TGIS_ShapeType::Point)->AddPart({{double(i), 0}});
    TGIS_LayerVector* bores = large.get();
    fViewer.Add(std::move(large));
    EXPECT_FALSE(TQvLayerVector(bores).CreateLabelLayer());
    auto temporary = std::make_unique<TGIS_LayerVector>();
    temporary->SetName("DrawQvTempLayer1");
    // A single shape keeps this layer far below the large limit, so its size can't be the reason
    // for the refusal.
    temporary->AddShape(TGIS_ShapeType::Point)->AddPart({{1, 1}});
    TGIS_LayerVector* temp = temporary.get();
    fViewer.Add(std::move(temporary));
    EXPECT_FALSE(TQvLayerVector(temp).CreateLabelLayer());
    // A refusal must also leave no label layer behind in the viewer, which the null result alone
    // would not show.
    EXPECT_FALSE(fViewer.Get("bores_qvlabels"));
    EXPECT_FALSE(fViewer.Get("DrawQvTempLayer1_qvlabels"));
}

TEST_P(LayerWrapperTests, AnOldLabelSetStaysUntilTheNewOneIsWrittenOverIt)
{
    TGIS_LayerSHP* paddocks =
        AddShapefile("paddocks", TFixtureGeometry::Polygon,
                     {Square(0, 0, 100, {"North"}), Square(200, 0, 50, {"South"})});
    // Labels on disk that the map does not hold, with a settings file of their own.
    const QString path = QvMaps::WriteLabelLayer(paddocks->Path(), {{{5, 5}, "old"}}, 28355);
    QvTest::WriteFile(path + ".ttkstyle", "[TatukGIS Layer]\r\nMarker.Size=9\r\n");
    const QString folder = fMapDataDir + "/Farm";
    // The snapshot maps the folder's files to their bytes, so a later comparison notices added,
    // removed and altered files alike.
    const QMap<QString, QByteArray> before = QvMaps::FolderContents(folder);
    ASSERT_TRUE(TQvLayerVector(paddocks).CreateLabelLayer());
    // Not written yet: the old set is as it was.
    EXPECT_EQ(QvMaps::FolderContents(folder), before);

    fViewer.SaveData();
    // The file is read back independently of the viewer's layers, so the check covers what reached
    // the disk.
    const QvMaps::TGdalLayer read = QvMaps::GdalReadShapefile(path);
    // The old set had one point. Two features mean that the new set replaced it; appending would
    // have given three.
    EXPECT_EQ(read.Features.size(), 2);
    EXPECT_EQ(read.Column("SIDEKICK"), (QStringList{"T", "T"}));
    // The old set's own settings went with it.
    EXPECT_FALSE(QFile::exists(path + ".ttkstyle"));
}

TEST_P(LayerWrapperTests, LabelPointsStandOffPointsAndCanBeHiddenAndSentHome)
{
    // The stand-off is given in screen pixels and turned into map units when a label is placed, so
    // the zoom must be set before the first label. At zoom 2 it is 15 / 2 = 7.5 metres, which
    // takes (10, 20) to (17.5, 27.5).
    fViewer.SetZoom(2);
    TGIS_LayerSHP* bores = AddShapefile("bores", TFixtureGeometry::Point,
                                        {PointAt(10, 20, "Bore 1"), PointAt(30, 40, "Bore 2")});
    TQvLayerVector wrapper(bores);
    TGIS_Shape* first = bores->GetShape(1);
    TGIS_Shape* second = bores->GetShape(2);
    // Adding one label makes the whole label layer when there is none, which is why the second
    // bore has its point below without a call of its own.
    wrapper.AddLabel(first, true);
    TGIS_LayerVector* label = wrapper.LabelLayer();
    ASSERT_TRUE(label);
    // 15 screen pixels right and up at two pixels a metre.
    EXPECT_EQ(wrapper.GetLabelShape(first)->GetPart(0).front(), (TGIS_Point{17.5, 27.5}));
    EXPECT_EQ(wrapper.GetLabelShape(second)->GetPart(0).front(), (TGIS_Point{37.5, 47.5}));
    const qsizetype points = label->Shapes().size();
    // A shape that has its label point gets no second one, so the count must hold.
    wrapper.AddLabel(first, true);
    EXPECT_EQ(label->Shapes().size(), points);
    // The old point is deleted first, because a shape with a label point keeps it. The new one
    // then goes to the end of the list and takes the given position without the stand-off.
    wrapper.DeleteLabel(2);
    wrapper.AddLabel(second, TGIS_Point{100, 200}, true);
    EXPECT_EQ(label->Shapes().back()->GetPart(0).front(), (TGIS_Point{100, 200}));

    EXPECT_TRUE(wrapper.HasLabel(first));
    // The point is moved away before hiding, so that the restore further down has a position to
    // put right as well as a flag.
    wrapper.GetLabelShape(first)->SetPosition({500, 500});
    wrapper.HideLabel(first);
    EXPECT_FALSE(wrapper.HasLabel(first));
    // Hiding keeps the label point and sets a flag on it. HasLabel answers for visible labels,
    // while GetLabelShape still finds the hidden one.
    EXPECT_TRUE(wrapper.GetLabelShape(first)->GetField("HIDE").toBool());
    const TGIS_FieldInfo& hide = label->Fields().at(label->FindField("HIDE"));
    EXPECT_EQ(hide.FieldType, TGIS_FieldType::Boolean);
    // The HIDE field is itself marked hidden in the layer's field list.
    EXPECT_TRUE(hide.Hidden);
    wrapper.RestoreLabel(first);
    EXPECT_TRUE(wrapper.HasLabel(first));
    EXPECT_EQ(wrapper.GetLabelShape(first)->GetPart(0).front(), (TGIS_Point{17.5, 27.5}));

    // A label point sent home through the label layer finds its shape in the main layer.
    wrapper.GetLabelShape(first)->SetPosition({0, 0});
    // Here the wrapper is put round the label layer, so the bore's position has to be looked up
    // from the label point and not the other way round.
    TQvLayerLabel(label).SendLabelHome(wrapper.GetLabelShape(first));
    EXPECT_EQ(wrapper.GetLabelShape(first)->GetPart(0).front(), (TGIS_Point{17.5, 27.5}));
}

TEST_P(LayerWrapperTests, NewShapesKeepAValidIdAndGetAFreshOneOtherwise)
{
    TGIS_LayerSHP* paddocks =
        AddShapefile("paddocks", TFixtureGeometry::Polygon,
                     {Square(0, 0, 10, {"A"}), Square(20, 0, 10, {"B"}), Square(40, 0, 10, {"C"})});
    // The fields must exist before ids are written to them. The three shapes then cover the cases:
    // a well-formed id, no id, and text that is no id.
    TQvLayerFields::CreateQuorvelLayerFields(*paddocks);
    TQvLayerFields::SetShapeFieldValue(*paddocks->GetShape(1), "QVSYMBOL",
                                       "01/02/2024 10:11:12:013 AM");
    TQvLayerFields::SetShapeFieldValue(*paddocks->GetShape(3), "QVSYMBOL", "1234");
    SetQvSymbolClock(SteppingClock());
    TQvLayerVector wrapper(paddocks);
    // Shape 2 gets the clock's first time and shape 3 the second, so the shape that kept its id
    // used up no time.
    for (TGIS_Shape* shape : paddocks->Shapes())
        wrapper.InitialiseShape(shape, false);
    EXPECT_EQ(paddocks->GetShape(1)->GetField("QVSYMBOL").toString(), "01/02/2024 10:11:12:013 AM");
    EXPECT_EQ(paddocks->GetShape(2)->GetField("QVSYMBOL").toString(), "07/03/2024 02:15:09:041 PM");
    EXPECT_EQ(paddocks->GetShape(3)->GetField("QVSYMBOL").toString(), "07/03/2024 02:15:09:042 PM");
    // Initialising shapes also gave each of them a label point, although the test didn't ask for a
    // label layer.
    EXPECT_EQ(wrapper.LabelLayer()->Shapes().size(), 3);
    // An id is recognised inside longer text, but its AM or PM has to be in capitals.
    EXPECT_TRUE(IsValidQvSymbol("x 07/03/2024 02:15:09:041 PM y"));
    EXPECT_FALSE(IsValidQvSymbol("07/03/2024 02:15:09:041 pm"));

    // A clock that stands still finds no free id.
    SetQvSymbolClock([] { return QDateTime(QDate(2024, 3, 7), QTime(14, 15, 9, 41)); });
    TGIS_Shape* fresh = paddocks->AddShape(TGIS_ShapeType::Polygon);
    fresh->AddPart({{0, 0}, {0, 5}, {5, 5}, {0, 0}});
    try {
        wrapper.InitialiseShape(fresh, false);
        // FAIL leaves the test at once. It is reached when no exception comes, and an exception of
        // another type passes the catch below and fails the test as well.
        FAIL() << "no error";
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(),
                  "TQvLayerVector.CreateUniqueIdForShape: could not create unique QVSYMBOL field");
    }
}

TEST_P(LayerWrapperTests, ALayerLinkIsInsertedThenEditedAndShapesFollowIt)
{
    // The link stores the type's ID, while the name shown comes from the Comment column: SHEEP
    // gives "Sheep".
    fDb->Execute("INSERT INTO \"EnterpriType\" (\"Season_Type\", \"Parent_ID\", \"ID\", "
                 "\"Comment\") VALUES (0, '', 'CROP', 'Cropping'), (0, '', 'SHEEP', 'Sheep')");
    TGIS_LayerSHP* paddocks = AddShapefile("paddocks", TFixtureGeometry::Polygon,
                                           {Square(0, 0, 10, {"A"}), Square(20, 0, 10, {"B"})});
    TQvLayerFields::CreateQuorvelLayerFields(*paddocks);
    TQvLayerVector wrapper(paddocks);
    wrapper.CreateLabelLayer();
    // Shape 1 is linked to a season first, so the later link of the layer has something to clear.
    // Its ENT_ID goes from 7 back to 0 and its ENTERPRISE from "Wheat" to empty.
    wrapper.LinkShapeToEntSeason(paddocks->GetShape(1), 7, "Wheat", 3, "2024");
    EXPECT_EQ(wrapper.GetLabelShape(paddocks->GetShape(1))->GetField("ENTERPRISE").toString(),
              "Wheat");
    wrapper.LinkToEnterpriseType("CROP");
    // The second link has to change the row that the first one inserted. The row is found by the
    // layer's path, and a second row would fail the last q.next() check.
    wrapper.LinkToEnterpriseType("SHEEP");
    QSqlQuery q = fDb->Execute("SELECT \"LayerName\", \"EntType\" FROM \"MapLayerLink\"");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), paddocks->Path());
    EXPECT_EQ(q.value(1).toString(), "SHEEP");
    EXPECT_FALSE(q.next());
    EXPECT_EQ(wrapper.GetEnterpriseTypeName(), "Sheep");
    for (TGIS_Shape* shape : paddocks->Shapes()) {
        EXPECT_EQ(shape->GetField("TYPE_ID").toString(), "SHEEP");
        EXPECT_EQ(shape->GetField("ENT_TYPE").toString(), "Sheep");
        EXPECT_EQ(shape->GetField("ENT_ID").toInt(), 0);
        EXPECT_EQ(shape->GetField("ENTERPRISE").toString(), "");
    }
    const TGIS_FieldInfo& entId = paddocks->Fields().at(paddocks->FindField("ENT_ID"));
    EXPECT_EQ(entId.FieldType, TGIS_FieldType::Number);
    // The linked field is a number with room for 256 characters and 4 decimals, although it holds
    // whole ids.
    EXPECT_EQ(entId.Width, 256);
    EXPECT_EQ(entId.Decimal, 4);

    wrapper.LinkShapeToPaddock(paddocks->GetShape(2), 12, "Creek", cntSubPaddock);
    EXPECT_EQ(paddocks->GetShape(2)->GetField("PADDOCK_ID").toInt(), 12);
    // The node type is stored as its number, and cntSubPaddock is 2.
    EXPECT_EQ(paddocks->GetShape(2)->GetField("NODETYPE").toInt(), 2);
}

TEST_P(LayerWrapperTests, DeletingAShapeTakesItsLabelPointNotesAndImages)
{
    TGIS_LayerSHP* paddocks = AddShapefile("paddocks", TFixtureGeometry::Polygon,
                                           {Square(0, 0, 10, {"A"}), Square(20, 0, 10, {"B"})});
    SetQvSymbolClock(SteppingClock());
    TQvLayerVector wrapper(paddocks);
    // The id field has to be there before InitialiseShape writes to it. The stepping clock then
    // gives the two shapes different ids, on which the row counts below depend.
    TQvLayerFields::CreateQuorvelLayerFields(*paddocks);
    for (TGIS_Shape* shape : paddocks->Shapes())
        wrapper.InitialiseShape(shape, false);
    const QString gone = paddocks->GetShape(1)->GetField("QVSYMBOL").toString();
    const QString kept = paddocks->GetShape(2)->GetField("QVSYMBOL").toString();
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    for (const QString& id : {gone, kept}) {
        // Notes and images are keyed by the layer's path together with the shape's id. Both shapes
        // get one of each, so a delete that ignored the id would show in the counts for the kept
        // shape.
        fAttachments->AddShapeNote({paddocks->Path(), id}, "note");
        fAttachments->AddAttachedImage({paddocks->Path(), id}, {picture, "JPEG"}, "photo",
                                       QDateTime(QDate(2024, 6, 1), QTime(9, 0)), "");
    }

    wrapper.DeleteVector(1, true, true, true);
    // The remaining shape keeps its number after the delete: shape 2 is still found as 2, in the
    // main layer and in the label layer.
    EXPECT_FALSE(paddocks->GetShape(1));
    EXPECT_FALSE(wrapper.LabelLayer()->GetShape(1));
    EXPECT_TRUE(wrapper.LabelLayer()->GetShape(2));
    EXPECT_EQ(CountRows("MapObjectNotes", gone), 0);
    EXPECT_EQ(CountRows("MapObjectImages", gone), 0);
    EXPECT_EQ(CountRows("MapObjectNotes", kept), 1);
    EXPECT_EQ(CountRows("MapObjectImages", kept), 1);

    // HasShape looks at the visible extent and not at the whole layer. The remaining square covers
    // 20 to 30 across and 0 to 10 up, so it lies outside this extent and inside the next one.
    fViewer.SetVisibleExtent({100, 100, 200, 200});
    EXPECT_FALSE(wrapper.HasShape());
    fViewer.SetVisibleExtent({0, 0, 50, 50});
    EXPECT_TRUE(wrapper.HasShape());
    // Clearing the layer has to take the label points and the attached rows too, as deleting a
    // single shape did.
    wrapper.Clear();
    EXPECT_FALSE(wrapper.HasShape());
    EXPECT_TRUE(paddocks->Shapes().isEmpty());
    EXPECT_TRUE(wrapper.LabelLayer()->Shapes().isEmpty());
    EXPECT_EQ(CountRows("MapObjectNotes", kept), 0);
    EXPECT_EQ(CountRows("MapObjectImages", kept), 0);
}

// A white 100 by 100 picture of the map's square from (0, 0) to (100, 100), one pixel a metre.
QImage DrawMap(TGIS_Viewer& aViewer)
{
    // A hundred metres on a hundred pixels gives the scale. Picture rows count downwards while map
    // y counts upwards, so the map point (5, 5) is looked up near pixel (5, 95).
    aViewer.SetVisibleExtent({0, 0, 100, 100});
    QImage image(100, 100, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it must be filled before the drawing is compared
    // with white.
    image.fill(Qt::white);
    aViewer.Draw(image);
    return image;
}

// The rows of the picture holding dark pixels, in runs.
int InkBands(const QImage& aImage, int aLeft, int aRight)
{
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < aImage.height(); ++y) {
        bool ink = false;
        // One dark pixel settles the row, so the scan stops there. The column aRight itself is not
        // looked at.
        for (int x = aLeft; x < aRight && !ink; ++x)
            ink = qGray(aImage.pixel(x, y)) < 128;
        // A band is counted where it starts, on a dark row after a light one. Dark rows 10 to 18
        // and 25 to 33 therefore give 2.
        if (ink && !inBand)
            ++bands;
        inBand = ink;
    }
    return bands;
}

TEST_P(LayerWrapperTests, LabelsAreDrawnAtTheirPointsWithALeaderLineFromAPoint)
{
    TGIS_LayerSHP* bores =
        AddShapefile("bores", TFixtureGeometry::Point, {PointAt(20, 50, "Bore")});
    bores->Params().SetAsText("Label.Field", "TEXT");
    // The leader line takes its colour from the label's outline, so red tells it apart from the
    // black and white around it.
    bores->Params().SetAsColor("Label.OutlineColor", Qt::red);
    TQvLayerVector wrapper(bores);
    wrapper.CreateLabelLayer();
    wrapper.GetLabelShape(bores->GetShape(1))->SetPosition({80, 50});
    const QImage image = DrawMap(fViewer);
    // The line runs along the row y = 50 from x = 20 to x = 80.
    auto reddish = [](QRgb aPixel) { return qRed(aPixel) > qGreen(aPixel) + 60; };
    // Map y = 50 falls on the border between pixel rows 49 and 50, so either row may carry the
    // line.
    EXPECT_TRUE(reddish(image.pixel(50, 49)) || reddish(image.pixel(50, 50)));
    EXPECT_EQ(image.pixel(50, 20), qRgb(255, 255, 255));
    // The label is drawn at its point, not on the shape.
    EXPECT_GE(InkBands(image, 70, 95), 1);
    // The leader line crosses these columns too but is not counted as ink. Spread evenly over two
    // rows, red on white has a qGray of about 171, above the limit of 128 in InkBands.
    EXPECT_EQ(InkBands(image, 25, 40), 0);

    // Text made of a space counts as no label, and without a label the leader line must go as
    // well.
    bores->GetShape(1)->SetField("TEXT", " ");
    const QImage blank = DrawMap(fViewer);
    EXPECT_EQ(blank.pixel(50, 50), qRgb(255, 255, 255));
    EXPECT_EQ(blank.pixel(50, 49), qRgb(255, 255, 255));
}

TEST_P(LayerWrapperTests, LabelsSizedInMapUnitsAreDrawnAtMost24Points)
{
    TGIS_LayerSHP* paddocks =
        AddShapefile("paddocks", TFixtureGeometry::Polygon, {Square(20, 20, 60, {"Hg"})});
    paddocks->Params().SetAsText("Label.Field", "TEXT");
    // With a white area and a white outline the label is the one thing that can differ between the
    // pictures.
    paddocks->Params().SetAsColor("Area.Color", Qt::white);
    paddocks->Params().SetAsColor("Line.Color", Qt::white);
    TQvLayerVector wrapper(paddocks);
    wrapper.CreateLabelLayer();
    auto drawnAt = [&](double aPoints) {
        // The size is set on the layer, and drawing puts the limited size on the label shape. That
        // is why the label shape is asked after a draw and not before.
        paddocks->Params().SetLabelFontSize(TStyleUnit::PointsToMapUnitTwips(aPoints));
        return DrawMap(fViewer);
    };
    const QImage at30 = drawnAt(30);
    EXPECT_EQ(wrapper.GetLabelShape(paddocks->GetShape(1))->ParamsOrLayer().LabelFontSize(),
              TStyleUnit::PointsToMapUnitTwips(24));
    const QImage at24 = drawnAt(24);
    // Drawing at 20 points after the capped sizes shows that the cap is not kept on the label
    // shape: the size follows the layer down again.
    const QImage at20 = drawnAt(20);
    EXPECT_EQ(wrapper.GetLabelShape(paddocks->GetShape(1))->ParamsOrLayer().LabelFontSize(),
              TStyleUnit::PointsToMapUnitTwips(20));
    EXPECT_TRUE(at30 == at24);
    // A difference here proves that the font size does change the picture. Without it the equality
    // above would also hold if no label were drawn.
    EXPECT_FALSE(at20 == at24);
}

TEST_P(LayerWrapperTests, TheLivestockLabelListsTheMobsOfThePaddockOnLines)
{
    TGIS_LayerSHP* paddocks = AddShapefile("paddocks", TFixtureGeometry::Polygon,
                                           {Square(0, 0, 100, {"N"}), Square(200, 0, 10)});
    TQvLayerVector wrapper(paddocks);
    wrapper.CreateLabelLayer();
    wrapper.LinkShapeToPaddock(paddocks->GetShape(1), 4, "North", cntPaddock);
    TMvMemTable stock;
    for (const char* field : {"PaddockID", "PaddockName", "MobName", "ClassName"})
        stock.AddField(field, field == std::string("PaddockID") ? TFieldType::ftInteger
                                                                : TFieldType::ftString);
    // Number is added last because Insert takes its values in the order of the fields: paddock id,
    // paddock name, mob, class, number.
    stock.AddField("Number", TFieldType::ftInteger);
    stock.Insert({4, "North", "Ewes", "Merino ewes", 120});
    // Stock of another paddock, which must stay out of the label for paddock 4.
    stock.Insert({5, "South", "Wethers", "Wethers", 40});
    // Without a mob name the line takes the class name, which gives "Rams: 3" beside "Ewes: 120".
    stock.Insert({4, "North", "", "Rams", 3});
    wrapper.SetLivestockMemtable(&stock);
    // The event refers to local variables of this test while the layer stays in the viewer until
    // TearDown, so the map must not be drawn after the test body ends.
    paddocks->PaintLabelEvent = [&](TGIS_LayerVector& aSender, TGIS_Shape& aShape, QPainter&) {
        wrapper.PaintLivestockLabels(aSender, aShape);
    };
    paddocks->Params().SetAsColor("Area.Color", Qt::white);
    paddocks->Params().SetAsColor("Line.Color", Qt::white);
    paddocks->Params().SetLabelFontSize(200);
    const QImage image = DrawMap(fViewer);
    TGIS_Shape* north = paddocks->GetShape(1);
    // A carriage return separates the lines of a label value. The paddock's name comes first,
    // followed by one line for each row of stock.
    EXPECT_EQ(north->ParamsOrLayer().LabelValue(), QStringLiteral("North\rEwes: 120\rRams: 3"));
    EXPECT_EQ(wrapper.GetLabelShape(north)->ParamsOrLayer().LabelValue(),
              north->ParamsOrLayer().LabelValue());
    // Three separate runs of dark rows show that the three lines are drawn below each other and
    // not as one.
    EXPECT_EQ(InkBands(image, 0, 100), 3);
    // A paddock without stock has no label.
    EXPECT_EQ(paddocks->GetShape(2)->ParamsOrLayer().LabelValue(), "");
}

TEST_P(LayerWrapperTests, CroppingPaddocksAreFilledAndLabelledFromTheCroppingLists)
{
    TGIS_LayerSHP* paddocks =
        AddShapefile("paddocks", TFixtureGeometry::Polygon,
                     {Square(0, 0, 40, {"A"}), Square(60, 0, 40, {"B"}), Square(0, 60, 40, {"C"})});
    TQvLayerVector wrapper(paddocks);
    wrapper.CreateLabelLayer();
    wrapper.LinkShapeToPaddock(paddocks->GetShape(1), 4, "North", cntPaddock);
    wrapper.LinkShapeToPaddock(paddocks->GetShape(2), 9, "South", cntPaddock);
    wrapper.LinkShapeToPaddock(paddocks->GetShape(3), 11, "East", cntPaddock);
    // Windows colours: red in the low byte, blue in the third.
    CroppingDisplayList1() = std::make_shared<TCroppingDisplayList>(
        TCroppingDisplayList{{4, "Wheat", 0x0000FF, Qt::SolidLine, Qt::SolidPattern}});
    // Paddock 4 is in both lists with different crops and colours, and the first list has to win.
    // Paddock 9 is found in the second list alone, and paddock 11 in neither.
    CroppingDisplayList2() = std::make_shared<TCroppingDisplayList>(
        TCroppingDisplayList{{9, "Barley", 0xFF0000, Qt::SolidLine, Qt::SolidPattern},
                             {4, "Oats", 0x00FF00, Qt::SolidLine, Qt::SolidPattern}});
    paddocks->Params().SetAsColor("Area.Color", Qt::white);
    paddocks->PaintShapeEvent = [&](TGIS_LayerVector& aSender, TGIS_Shape& aShape, QPainter&) {
        wrapper.Event_PaintCroppingShape(aSender, aShape);
    };
    paddocks->PaintLabelEvent = [&](TGIS_LayerVector& aSender, TGIS_Shape& aShape, QPainter&) {
        wrapper.PaintCroppingLabels(aSender, aShape);
    };
    const QImage image = DrawMap(fViewer);
    // The lists are global, so they are emptied as soon as the picture is made. The expectations
    // below need just the picture and the label values.
    CroppingDisplayList1().reset();
    CroppingDisplayList2().reset();
    // These pixels are the map points (5, 5), (65, 5) and (5, 65), one inside each square. Red and
    // blue also show that the low byte is read as red, since swapped bytes would exchange the two.
    EXPECT_EQ(image.pixel(5, 95), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(65, 95), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(5, 35), qRgb(255, 255, 255));
    EXPECT_EQ(wrapper.GetLabelShape(paddocks->GetShape(1))->ParamsOrLayer().LabelValue(), "Wheat");
    EXPECT_EQ(wrapper.GetLabelShape(paddocks->GetShape(2))->ParamsOrLayer().LabelValue(), "Barley");
    EXPECT_EQ(wrapper.GetLabelShape(paddocks->GetShape(3))->ParamsOrLayer().LabelValue(), "");
}

// A TEST_P suite runs nothing until it is instantiated, which this line does with the database
// engines as parameters.
QV_ON_EACH_ENGINE(LayerWrapperTests);

} // namespace
