#pragma once

// A dataset holding the theme tables, with the mapping services in the global container on it,
// for the tests of theme storage and of the theme service on both engines.

#include "StyleSupport.h"

#include "accounting/tests/support/LedgerTestSupport.h"
#include "datasets/Qv.Session.Services.h"
#include "mapping/styles/Map.Style.Creator.h"
#include "mapping/styles/Map.Style.DataSource.h"
#include "mapping/styles/Map.Style.Utils.h"
#include "mapping/styles/Map.Themes.h"
#include "mapping/themes/Qv.DataUpgrade.Mapping.Interfaces.h"
#include "platform/gis/GisLayer.h"

#include <QSqlQuery>
#include <QSqlRecord>

// Keeps the lines of the session log.
class TLinesLogger : public IQvSessionLogger
{
public:
    void Log(const QString& logMessage) override { Lines << logMessage; }
    QStringList Lines;
};

// The upgrade's field remover, noting the layers it was given.
class TFieldRemover : public IDeleteUnusedLayerFields
{
public:
    std::shared_ptr<IQvDataUpgradeResult> UpgradeMappingProject(TGIS_Viewer&) override
    {
        return {};
    }
    bool RemoveUnusedFields(TGIS_LayerVector& aLayer) override
    {
        Layers << aLayer.Name();
        return true;
    }
    QStringList Layers;
};

class ThemeDatasetTest : public TLedgerTest
{
protected:
    void SetUp() override
    {
        TLedgerTest::SetUp();
        if (IsSkipped())
            return;
        CreateTables(
            {"Theme", "StyleLabel", "StyleSection", "StylePolygon", "StyleLine", "StylePoint"});
        ResetGlobalContainer();
        RegisterMappingServices(GlobalContainer());
        GlobalContainer().RegisterInstance<TMainDatabaseFactory>(
            std::make_shared<TMainDatabaseFactory>([this] { return fDb.get(); }));
        GlobalContainer().RegisterInstance<IQvSessionLogger>(fLog);
        RegisterDoubles(GlobalContainer());
        GlobalContainer().Build();
        TStyleUnit::SetMapProperties(fProperties);
    }

    void TearDown() override
    {
        TStyleUnit::SetMapProperties(nullptr);
        ResetGlobalContainer();
        TLedgerTest::TearDown();
    }

    // Stand-ins for the services of other parts that a suite registers before the build.
    virtual void RegisterDoubles(TContainer& /*aContainer*/) {}

    static IThemeDataSourcePtr Source(const QString& aKind)
    {
        return GlobalContainer().Resolve<IThemeDataSource>(aKind);
    }

    // A theme of sections named A, B ... of the style type.
    static IThemePtr NewTheme(const QString& aName, TStyleType aType, int aSections)
    {
        TThemeBuilder builder;
        IThemePtr theme = builder.NewTheme(aType, aSections > 0, aName);
        while (theme->GetStyleSectionCount() < aSections)
            builder.NewStyleSection();
        return theme;
    }

    // Every row of a table, all its columns, in row order.
    QStringList Rows(const QString& aTable)
    {
        QSqlQuery q =
            fDb->Execute(QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"Id\"").arg(aTable));
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join(u'|');
        }
        return rows;
    }

    // The engine refuses to insert a style section of this name.
    void RefuseSectionNamed(const QString& aName)
    {
        if (Remote()) {
            fDb->Execute(QStringLiteral("CREATE FUNCTION \"RefuseSection\"() RETURNS trigger AS "
                                        "$$ BEGIN IF NEW.\"Name\" = '%1' THEN RAISE EXCEPTION "
                                        "'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                             .arg(aName));
            fDb->Execute(QStringLiteral("CREATE TRIGGER \"RefuseSection\" BEFORE INSERT ON "
                                        "\"StyleSection\" FOR EACH ROW EXECUTE FUNCTION "
                                        "\"RefuseSection\"()"));
        } else {
            fDb->Execute(QStringLiteral("CREATE TRIGGER \"RefuseSection\" BEFORE INSERT ON "
                                        "\"StyleSection\" WHEN NEW.\"Name\" = '%1' BEGIN "
                                        "SELECT RAISE(ABORT, 'refused'); END")
                             .arg(aName));
        }
    }

    void AllowSections()
    {
        fDb->Execute(Remote() ? QStringLiteral("DROP TRIGGER \"RefuseSection\" ON \"StyleSection\"")
                              : QStringLiteral("DROP TRIGGER \"RefuseSection\""));
    }

    std::shared_ptr<TLinesLogger> fLog = std::make_shared<TLinesLogger>();
    std::shared_ptr<TFixedMapProperties> fProperties = std::make_shared<TFixedMapProperties>();
};
