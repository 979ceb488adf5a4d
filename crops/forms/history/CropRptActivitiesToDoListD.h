#pragma once

// The paddock activity worksheets of the activities ticked in the to-do list: a page for each,
// with the activity's machinery, paddocks, spray details, products with their load per tank,
// the mix of every tank, the weather and delivery boxes its type asks for, its notes and a line
// to sign, laid out for filling in by hand in the paddock; or a blank worksheet for one activity
// type, its boxes empty (a test or monitoring worksheet listing the chosen activity's
// elements). The machinery worksheets print a page for each machinery job given (its details
// and the machine's), or one blank page to fill in.

#include "crops/forms/history/CropRptBaseD.h"
#include "crops/model/CropTypesX.h"

#include <QList>
#include <QVariantMap>

class TDbDatabase;

class TdmCropRptActivitiesTodoList : public TdmCropRptBase
{
    Q_OBJECT
public:
    explicit TdmCropRptActivitiesTodoList(TDbDatabase& aDatabase, QObject* AOwner = nullptr,
                                          TServices aServices = {});

    TCropToDoListPrintButton ReportKind() const { return fReportKind; }
    void SetReportKind(TCropToDoListPrintButton aValue) { fReportKind = aValue; }
    // The activities to print, in order.
    void SetActivityHistoryIDs(const QList<int32_t>& aIDs) { fActivityHistoryIDs = aIDs; }
    // The machinery jobs (MachAct rows by MachineActivityID) the machinery worksheets print, in
    // order.
    void SetMachineActivityIDs(const QList<int32_t>& aIDs) { fMachineActivityIDs = aIDs; }
    // Every tank's mix is printed (the to-do list's print settings).
    bool IncludeTankMixes() const { return fIncludeTankMixes; }
    void SetIncludeTankMixes(bool aValue) { fIncludeTankMixes = aValue; }

    // For a blank worksheet: the activity type it is for and, for tests or monitoring, the set-up
    // activity whose elements it lists. Any other kind keeps the types of the activities printed.
    void SetReportActivityProperties(TCropToDoListPrintButton aKind, int32_t aActivityTypeID,
                                     int32_t aActivityID);

    // The activity type of the worksheet being printed.
    bool Tests() const { return fActivityTypeID == CropActivityType::Tests; }
    bool Monitoring() const { return fActivityTypeID == CropActivityType::Monitoring; }
    bool Recommendation() const { return fActivityTypeID == CropActivityType::Recommendation; }
    bool Harvesting() const { return fActivityTypeID == CropActivityType::Harvesting; }
    bool Irrigation() const { return fActivityTypeID == CropActivityType::Irrigation; }
    // Cultivating, spraying, planting, fertilising or other.
    bool SprayLikeActivity() const;

    TppReport* GetReport() override;

    TppReport rptActivityWorksheets;
    TppReport rptBlankActivityWorksheets;
    TppReport rptMachineActivityWorksheets;
    TppReport rptBlankMachineActivityWorksheets;
    TppJITPipeline plMtActHistGrid{QStringLiteral("plMtActHistGrid")};
    TppJITPipeline plBlankPages{QStringLiteral("plBlankPages")};
    TppJITPipeline plMachineActivities{QStringLiteral("plMachineActivities")};
    TppJITPipeline plBlankMachinePages{QStringLiteral("plBlankMachinePages")};

protected:
    QString GetReportName() const override { return QStringLiteral("ActivityWorksheet"); }
    void InitReport() override;
    void BeforeLoadData() override {}
    // The pages of every activity, each built as the list reaches the activity.
    void LoadData() override;
    void AfterLoadData() override {}

private:
    using TRows = QList<QVariantMap>;
    void BuildLayout();
    // A page a record of the pipeline, its lines those of the page built.
    void AddPageBand(TppReport& aReport, TppJITPipeline& aPipeline);
    QList<QStringList> BlankWorksheetPages();
    // The test or monitoring elements of the table's rows whose key field holds the key, under
    // their captions; nothing without rows.
    QStringList ElementLines(const QString& aTable, const QString& aShortName,
                             const QString& aKeyField, int32_t aKey, const QString& aHeading);
    TRows Rows(const QString& aSql, int32_t aActivityHistoryID) const;
    // The worksheet's sections for the activity, top to bottom, a list of lines a page: a
    // harvest's deliveries begin a page of their own.
    QList<QStringList> WorksheetPages(int32_t aActivityHistoryID);
    // A machinery job's page: the job's details and the machine's.
    QStringList MachineWorksheetPage(int32_t aMachineActivityID);
    QStringList BlankMachineWorksheetPage() const;

    TDbDatabase& fDb;
    TCropToDoListPrintButton fReportKind = ctpWorksheets;
    QList<int32_t> fActivityHistoryIDs;
    QList<int32_t> fMachineActivityIDs;
    bool fIncludeTankMixes = false;
    int32_t fActivityTypeID = 0;
    int32_t fBlankActivityID = 0;
    QList<QStringList> fPages;
};
