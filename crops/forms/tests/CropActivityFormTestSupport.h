/*
 * Puts rows into a test database, shows the real crop window over them, and reads the database
 * back after a test has acted. Rows go in first, because the host's store loads its history tables
 * when Host runs. Open then brings up the host if there is none, ticks the activity's paddocks and
 * returns the form found in the centre panel. Stored and Count query the database and not the
 * store's tables, so they show what a save or delete really wrote. The host works on the fixture's
 * database through a raw pointer and is destroyed before it.
 */
#pragma once

// The harvesting and irrigation forms' tests: a small generated farm (one property of three
// paddocks, each on its own open season), the crop host over it with the main window shown, and
// the form of an activity opened through the dispatcher as a user opens it.

#include "crops/forms/mainwindow/CropActivityHistoryListI.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/forms/tests/CropMainTestPermission.h"
#include "crops/tests/CropActivityTestSupport.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "platform/db/DbQuery.h"

// Stands in for the main window's history list, so the window has something to notify without a
// list being shown.
class TNoHistoryList : public ICropActivityHistoryList
{
public:
    void LoadByLocation() override {}
    void LoadBySeason() override {}
    void LoadByDate() override {}
    void UpdateSummaryTotals() override {}
    void GetCropArea(double& aCropArea, double& aProjected) override
    {
        // Both results are set, so a caller never reads an uninitialised area.
        aCropArea = 0;
        aProjected = 0;
    }
    void Clear() override {}
    void FocusActivity(int32_t) override {}
};

class CropActivityFormTest : public CropActivityTest
{
protected:
    void SetUp() override
    {
        CropActivityTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it is tested again here
        // before the database is used.
        if (IsSkipped())
            return;
        // The tables must exist before anything is inserted: AStat is filled below, Act by the
        // tests themselves.
        CreateTables({"GroPer", "Act", "AStat", "VolDetails", "WatLic", "WatStoLic"});
        QvTest::TCropHistoryShape shape;
        shape.Properties = 1;
        shape.PaddocksPerProperty = 3;
        shape.Seasons = 3;
        // No generated activities: tests add their own with AddActivity, under ids they know.
        shape.Activities = 0;
        QvTest::GenerateCropHistory(*fDb, shape);
        for (const char* status : {"Done", "Planned", "Overdue", "Hidden"})
            Insert("AStat", {{"ActivityStatus", status}});
    }

    void TearDown() override
    {
        // The host goes while the database it points to is still there. The reset does nothing
        // when a test opened no host.
        fHost.reset();
        CropActivityTest::TearDown();
    }

    // An activity of the type on the paddocks (each with its whole area), in its paddocks'
    // first season.
    int32_t AddActivity(int32_t aActivityHistoryID, int32_t aTypeID, int32_t aActivityID,
                        const std::vector<int32_t>& aPaddocks, TValues aFields = {})
    {
        // Sums the paddocks' areas for the activity row: 10 ha and 5 ha for paddocks 1 and 2 give
        // 15.
        double area = 0;
        int32_t season = 0;
        for (int32_t paddock : aPaddocks) {
            QVariant total;
            QVariant seasonID;
            SelectPaddock(paddock, total, seasonID);
            area += total.toDouble();
            // Zero means no season taken yet, so the first paddock listed decides and the seasons
            // of the others are ignored.
            if (season == 0)
                season = seasonID.toInt();
            // The row id is built from both ids: activity 2 on paddocks 1 and 2 gives 21 and 22.
            // It stays unique while paddock ids are below 10, and tests rely on it to attach
            // paddock yields.
            Insert("PAH", {{"PadActHistID", aActivityHistoryID * 10 + paddock},
                           {"ActivityHistoryID", aActivityHistoryID},
                           {"PropertyID", 1},
                           {"PaddockID", paddock},
                           {"TotalArea", total},
                           {"TotalAreaUnitID", 1},
                           {"ArableArea", total},
                           {"CropArea", total},
                           {"ActivityArea", total},
                           {"ActivityAreaInHectares", total}});
        }
        const QVariant id = Insert("AH", {{"ActivityHistoryID", aActivityHistoryID},
                                          {"ActivityDate", QDateTime(QDate(2024, 3, 4), QTime())},
                                          {"SeasonID", season},
                                          {"SeasonPercent", 100.0},
                                          {"OwnerShare", 100.0},
                                          {"ActivityTypeID", aTypeID},
                                          {"ActivityID", aActivityID},
                                          {"ActivityArea", area}});
        // Extra fields are written once the row exists, so they can also replace the values given
        // above. Names are quoted into the statement, values are bound.
        for (const auto& [field, value] : aFields)
            fDb->Execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                             .arg(fDb->QuoteName(QStringLiteral("AH")),
                                  fDb->QuoteName(QLatin1String(field)),
                                  fDb->QuoteName(QStringLiteral("ActivityHistoryID"))),
                         {value, aActivityHistoryID});
        return id.toInt();
    }

    // The host over the dataset, shown, with the store loaded.
    TFrmCropsMain& Host()
    {
        fHost = std::make_unique<TFrmCropsMain>(fDb.get(), CropMainPermission({10}));
        fHost->Store().LoadAllHistoryTables();
        // The detail tables follow the activity row, as the store's delete expects.
        fHost->Store().Controller().SetHistoryMasterLinks(false);
        Main().SetHistoryList(std::make_unique<TNoHistoryList>());
        fHost->resize(1280, 800);
        fHost->show();
        return *fHost;
    }
    // This and Store dereference fHost, so Host or Open must have run first.
    TFrmCropActivityMain& Main() const { return fHost->ActivityMain(); }
    TdmCropActivity& Store() const { return fHost->Store(); }

    // The form of the activity (0: a new one of the type) opened in the centre panel, its
    // paddocks ticked first.
    template <class TForm> TForm* Open(int16_t aTypeID, int32_t aActivityHistoryID)
    {
        // A host already there is kept, so a test can call Host first and tick paddocks or make it
        // read-only before the form opens.
        if (!fHost)
            Host();
        // A new activity has no paddocks of its own, so whatever the test ticked is left as it is.
        if (aActivityHistoryID > 0)
            Main().TickNodesForActivity(aActivityHistoryID);
        fHost->ShowCropActivityForm(aTypeID, aActivityHistoryID, 0);
        // The cast gives null when the panel holds no form or one of another type. EXPECT does not
        // stop the test, so callers check the pointer before using it.
        auto* form = dynamic_cast<TForm*>(Main().CentrePanel()->Form());
        EXPECT_NE(nullptr, form);
        return form;
    }

    // Gives the first matching row's field as a number, or -1 when there is no row.
    double Stored(const char* aTable, const char* aField, const char* aKey, int32_t aID)
    {
        TDbQuery query(fDb.get());
        query.SetSQL(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :ID")
                         .arg(fDb->QuoteName(QLatin1String(aField)),
                              fDb->QuoteName(QLatin1String(aTable)),
                              fDb->QuoteName(QLatin1String(aKey))));
        query.SetParam(QStringLiteral("ID"), aID);
        query.Open();
        return query.Eof() ? -1 : query.Fields(0).AsFloat();
    }
    int Count(const char* aTable, const char* aKey, int32_t aID)
    {
        TDbQuery query(fDb.get());
        query.SetSQL(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :ID")
                .arg(fDb->QuoteName(QLatin1String(aTable)), fDb->QuoteName(QLatin1String(aKey))));
        query.SetParam(QStringLiteral("ID"), aID);
        query.Open();
        // COUNT(*) returns one row even when nothing matches, so no end check is needed.
        return query.Fields(0).AsInteger();
    }

    std::unique_ptr<TFrmCropsMain> fHost;
    // Answers lists the buttons to press, in the order the boxes will come; Shown keeps the boxes
    // that appeared.
    TBoxAnswerer fBoxes;

private:
    // The fields are read without an end check, so the paddock must be one the generator made (1
    // to 3).
    void SelectPaddock(int32_t aPaddockID, QVariant& aArea, QVariant& aSeasonID)
    {
        TDbQuery query(fDb.get());
        query.SetSQL(QStringLiteral("SELECT \"TotalArea\", \"Season1ID\" FROM \"Paddock\" WHERE "
                                    "\"PaddockID\" = :ID"));
        query.SetParam(QStringLiteral("ID"), aPaddockID);
        query.Open();
        aArea = query.Fields(0).Value();
        aSeasonID = query.Fields(1).Value();
    }
};
