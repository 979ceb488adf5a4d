/*
 * Gives each test freshly built global mapping state and a private folder of shapefiles. SetUp
 * fills the container, then the style units' map properties, then the data module and the
 * attachments; a test adds its layers through AddShapefile and counts database rows with
 * CountRows. The container, data module, symbol clock and map properties are shared by the whole
 * process, so TearDown clears them before the base class takes the dataset down.
 */
#pragma once

// A dataset with the map tables, the mapping services in the global container on it, the map
// data module on its map data folder, and a viewer to put layers in.

#include "ThemeSupport.h"

#include "database/datasource/tests/DataSourceTestSupport.h"
#include "mapping/layers/qvmDataModuleD.h"
#include "mapping/layers/qvmLayerWrapperP.h"
#include "mapping/layers/qvmShapeAttachmentD.h"
#include "platform/gis/GisViewer.h"
#include "testing/maps/MapFixtures.h"

#include <QDir>

class LayerWrapperTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        // The base set-up may skip the test. The rest needs fDb, so nothing below may run in that
        // case.
        if (IsSkipped())
            return;
        CreateTables({"Theme", "StyleLabel", "StyleSection", "StylePolygon", "StyleLine",
                      "StylePoint", "MapObjectImages", "MapObjectNotes", "MapLayerLink",
                      "EnterpriType"});
        ResetGlobalContainer();
        RegisterMappingServices(GlobalContainer());
        // The factory hands out a plain pointer to the dataset that the fixture owns, so the
        // container must be reset before the dataset goes.
        GlobalContainer().RegisterInstance<TMainDatabaseFactory>(
            std::make_shared<TMainDatabaseFactory>([this] { return fDb.get(); }));
        GlobalContainer().RegisterInstance<IQvSessionLogger>(std::make_shared<TLinesLogger>());
        GlobalContainer().RegisterInstance<IDeleteUnusedLayerFields>(fFieldRemover);
        auto provider = std::make_shared<TTestDatabaseProvider>();
        provider->Db = fDb.get();
        GlobalContainer().RegisterInstance<IDatabaseProvider>(provider);
        GlobalContainer().Build();
        TStyleUnit::SetMapProperties(fProperties);
        fMapDataDir = QvTest::TempPath("QvMapData");
        QDir().mkpath(fMapDataDir + "/Farm");
        SetMapDataModule(std::make_unique<TMapDataModule>(*fDb, fMapDataDir));
        fAttachments = std::make_unique<TShapeAttachmentD>(fDb.get(), fMapDataDir);
    }

    void TearDown() override
    {
        fViewer.Close();
        fAttachments.reset();
        SetMapDataModule(nullptr);
        SetQvSymbolClock({});
        TStyleUnit::SetMapProperties(nullptr);
        ResetGlobalContainer();
        TLedgerTest::TearDown();
    }

    // A shapefile of the farm folder, opened and added to the viewer under its file name.
    TGIS_LayerSHP* AddShapefile(const QString& aName, QvMaps::TFixtureGeometry aGeometry,
                                const QList<QvMaps::TFixtureShape>& aShapes, int aEpsg = 28355)
    {
        const QString path = fMapDataDir + "/Farm/" + aName + ".shp";
        QvMaps::WriteShapefile(
            path, aGeometry, {{"TEXT", QvMaps::TFixtureFieldType::String, 40, 0}}, aShapes, aEpsg);
        // The viewer takes ownership on Add, so the plain pointer is fetched before the move. It
        // is valid while the viewer holds the layer.
        auto layer = std::make_unique<TGIS_LayerSHP>();
        layer->SetPath(path);
        layer->SetName(aName);
        layer->Open();
        TGIS_LayerSHP* added = layer.get();
        fViewer.Add(std::move(layer));
        return added;
    }

    static QvMaps::TFixtureShape PointAt(double aX, double aY, const QString& aText)
    {
        // One part of one point, followed by the single value for the TEXT field.
        return {{{TGIS_Point{aX, aY}}}, {aText}};
    }

    int CountRows(const QString& aTable, const QString& aQvUID)
    {
        QSqlQuery q =
            fDb->Execute(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"QvUID\" = '%2'")
                             .arg(aTable, aQvUID));
        // A result without a row gives -1, so it can't pass for a count of zero.
        return q.next() ? q.value(0).toInt() : -1;
    }

    QString fMapDataDir;
    TGIS_Viewer fViewer;
    std::unique_ptr<TShapeAttachmentD> fAttachments;
    std::shared_ptr<TFixedMapProperties> fProperties = std::make_shared<TFixedMapProperties>();
    // Tests read the names of the layers it was called for.
    std::shared_ptr<TFieldRemover> fFieldRemover = std::make_shared<TFieldRemover>();
};
