// The crop main window's activity history over a generated crop history (20,000 activities on
// 100 paddocks), offscreen, on the embedded engine and, with QV_TEST_PG set, on a database of
// that server. Every paddock is selected in the location tree:
//   - the history loaded by location (the list with its growth stages, yields, places, crop
//     area, totals and products, shown in the history view) against one plain query of the
//     same activity rows with their paddock sums;
//   - the history view opened on that list and grouped by activity type against the grouped
//     view alone over the same rows, shown at the size of the history's grid: as the user
//     comes back to it when an activity form that took its place closes (the window keeps
//     the history meanwhile; its totals and products are refreshed on the way back, as after
//     a closed activity), and made anew, as on the window's first showing.
// Each is the quickest of three runs, with its ratio to its yardstick.
//
//   QT_QPA_PLATFORM=offscreen qv_crop_history_bench [--activities=N]

#include "access/UacRegModule.h"
#include "bench/BenchSupport.h"
#include "crops/forms/history/CropActivityHistoryH.h"
#include "crops/forms/history/CropActivityHistoryP.h"
#include "crops/forms/mainwindow/CropActivityFormsP.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/forms/seasons/CropSeasonFormsP.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "testing/crops/CropHistory.h"
#include "ui/controls/MvTreeView.h"
#include "ui/controls/mvcxGroupedView.h"
#include "ui/forms/CSFrmPnl.h"

#include <QApplication>
#include <QCheckBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

// Every property, and the host's access item.
class TBenchPermission : public TUacPermissionDefault
{
public:
    TUACResult UserHasPermission(int32_t, TAccessTypes, int32_t) override { return urOk; }
};

// The activity rows of the paddocks with their paddock sums, as the list's loader asks for
// them, every column read once; answers the rows.
qint64 PlainGroupedRows(TDbDatabase& aDb, const QVariantList& aPaddocks)
{
    const auto q = [&aDb](const char* aName) { return aDb.QuoteName(QLatin1String(aName)); };
    const QString columns =
        QStringLiteral("AH.%1, AH.%2, AH.%3, AH.%4, AH.%5, AH.%6, AH.%7, AH.%8, AH.%9, AH.%10, "
                       "AH.%11")
            .arg(q("ActivityHistoryID"), q("ActivityDate"), q("Activity"), q("ActivityStatusID"),
                 q("SeasonID"), q("OtherSeasonID"), q("ActivityID"), q("ActivityTypeID"),
                 q("ActivityCostPerHectare"), q("ActivityIncomePerHectare"), q("ActivityArea"));
    const QString sql =
        QStringLiteral("SELECT %1, SUM(P.%2), SUM(P.%3), SUM(P.%4), P.%5, AH.%6 FROM %7 AH "
                       "INNER JOIN %8 P ON P.%9 = AH.%9 INNER JOIN %10 CS ON P.%11 = CS.%11 "
                       "WHERE (AH.%12 = CS.%12 OR AH.%13 = CS.%12) AND P.%11 IN (%14) "
                       "GROUP BY %1, P.%5, AH.%6")
            .arg(columns, q("ActivityArea"), q("ActivityAreaInHectares"), q("CropArea"),
                 q("ActivitySubTypeID"), q("DueDate"), q("AH"), q("PAH"))
            .arg(q("ActivityHistoryID"), q("SeasPad"), q("PaddockID"), q("SeasonID"),
                 q("OtherSeasonID"), QStringList(aPaddocks.size(), QStringLiteral("?")).join(u','));
    QSqlQuery query = aDb.Execute(sql, aPaddocks);
    const int count = query.record().count();
    qint64 rows = 0;
    while (query.next()) {
        for (int column = 0; column < count; ++column)
            query.value(column);
        ++rows;
    }
    return rows;
}

// The class of a stand-in for an activity form in the centre panel.
const QString BenchActivityFormClass = QStringLiteral("TBenchActivityForm");

// The view's rows as plain records: every item of the view's source, the Activity column's
// text in its place.
class TRowsSource : public TmvcxCustomDataSource
{
public:
    std::vector<QVariantList> Records;
    int GetRecordCount() const override { return int(Records.size()); }
    QVariant GetValue(int aRecordIndex, int aItemIndex) const override
    {
        return Records[size_t(aRecordIndex)].value(aItemIndex);
    }
};

void RunHistory(const QString& aEngine, TMvDataBase& aDb, int32_t aActivities)
{
    const auto report = [&aEngine](const QString& aName, const TBenchMeasure& aMeasure,
                                   const TBenchMeasure& aYardstick, const QString& aDetail) {
        PrintAgainstYardstick(aEngine + QStringLiteral(" / ") + aName, aMeasure, aYardstick,
                              aDetail);
    };
    QvTest::CreateCropStoreTables(aDb);
    for (const char* table : {"Act", "GroPer", "AStat"})
        if (!aDb.TableExists(QLatin1String(table)))
            aDb.CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
    QElapsedTimer timer;
    timer.start();
    QvTest::TCropHistoryShape shape;
    shape.Activities = aActivities;
    QvTest::GenerateCropHistory(aDb, shape);
    PrintStep(aEngine + QStringLiteral(": crop history generated"), timer,
              QStringLiteral("(%1 activities)").arg(aActivities));

    RegisterCropSeasonForms();
    RegisterCropActivityHistoryForm();
    TFrmCropsMain host(&aDb, std::make_shared<TBenchPermission>());
    host.resize(1280, 800);
    host.show();
    QApplication::processEvents();
    TFrmCropActivityMain& main = host.ActivityMain();
    main.findChild<QCheckBox*>(QStringLiteral("chkCurrentSeasons"))->setChecked(true);
    main.findChild<QCheckBox*>(QStringLiteral("chkClosedSeasons"))->setChecked(true);
    QVariantList paddocks;
    TMvTreeView* tree = main.LocationTree();
    for (TMvTreeNode* node = tree->First(); node; node = tree->Next(node)) {
        node->MultiSelected = node->Level() > 0;
        if (node->MultiSelected)
            paddocks << node->StringData1.toInt();
    }
    auto* form = dynamic_cast<TFrmCropActivityHistory*>(main.CentrePanel()->Form());
    if (!form)
        throw std::runtime_error("the history view is not in the centre");

    qint64 rows = 0;
    const TBenchMeasure plain = Quickest([&] { rows = PlainGroupedRows(aDb, paddocks); });
    report(QStringLiteral("plain grouped query"), plain, plain,
           QStringLiteral("(%1 rows, %2 paddocks)").arg(rows).arg(paddocks.size()));
    const TBenchMeasure load = Quickest([&] {
        main.DoActivityHistoryByLocation();
        form->viewActHist->RowCount();
        QApplication::processEvents();
    });
    TmvcxCustomDataSource& source = *form->viewActHist->DataSource();
    report(QStringLiteral("history by location"), load, plain,
           QStringLiteral("(%1 list rows, %2 grid rows)")
               .arg(source.GetRecordCount())
               .arg(form->viewActHist->RowCount()));

    // The yardstick of the view: the same rows under the same texts, grouped, nothing else:
    // the activities, and the products under them as the history shows them.
    form->viewActHist->SetGrouping({TFrmCropActivityHistory::colActivity});
    const auto copyOf = [](const TmvcxCustomDataSource& aSource, int aItems) {
        auto rows = std::make_unique<TRowsSource>();
        for (int record = 0; record < aSource.GetRecordCount(); ++record) {
            QVariantList values;
            for (int item = 0; item < aItems; ++item)
                values << aSource.GetValue(record, item);
            rows->Records.push_back(values);
        }
        return rows;
    };
    TmvcxGroupedTableView& shownView = *form->viewActHist;
    int items = 0;
    for (int column = 0; column < shownView.ColumnCount(); ++column)
        items = std::max(items, shownView.Column(column).DataBinding + 1);
    TmvcxCustomDataSource* shownDetails = shownView.DetailDataSource();
    int detailItems = 0;
    for (int column = 0; column < shownView.DetailColumnCount(); ++column)
        detailItems = std::max(detailItems, shownView.DetailColumn(column).DataBinding + 1);
    // The keys the history puts its products under its activities by.
    const auto keyOf = [](const TmvcxCustomDataSource* aSource) {
        const auto* fields = dynamic_cast<const TCropHistoryGridSource*>(aSource);
        if (!fields)
            throw std::runtime_error("the history's rows are not read from its list");
        return std::vector<int>{fields->ItemIndex(QStringLiteral("ActivityHistoryID")),
                                fields->ItemIndex(QStringLiteral("ActivityTypeID"))};
    };
    const std::vector<int> masterKey = keyOf(&source);
    for (const int key : masterKey)
        items = std::max(items, key + 1);
    const std::vector<int> detailKey = shownDetails ? keyOf(shownDetails) : std::vector<int>{};
    for (const int key : detailKey)
        detailItems = std::max(detailItems, key + 1);
    const std::unique_ptr<TRowsSource> copy = copyOf(source, items);
    const std::unique_ptr<TRowsSource> details =
        shownDetails ? copyOf(*shownDetails, detailItems) : std::make_unique<TRowsSource>();
    const bool detailsOpen = shownDetails && main.ShowProductsInHistory();
    form->viewActHist->SetGrouping({});
    // Shown at the size the history's grid has in the centre panel: as many rows and columns
    // drawn as there.
    const QSize shownSize = form->grdActHist->size();
    const TBenchMeasure alone = Quickest([&] {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* grid = new TmvcxGrid(&window);
        layout->addWidget(grid);
        TmvcxGroupedTableView* view = grid->CreateGroupedView(QStringLiteral("view"));
        view->SetDataSource(copy.get());
        for (int column = 0; column < shownView.ColumnCount(); ++column) {
            const TmvcxGridColumn& shown = shownView.Column(column);
            view->LinkColumn(view->CreateColumn(shown.Name), shown.DataBinding, shown.ValueType);
            view->setColumnHidden(column, shownView.isColumnHidden(column));
        }
        if (shownDetails) {
            view->SetDetailLevel(details.get(), masterKey, detailKey);
            for (int column = 0; column < shownView.DetailColumnCount(); ++column) {
                const TmvcxDetailColumn& shown = shownView.DetailColumn(column);
                view->AddDetailColumn(shown.Name, shown.DataBinding, shown.ValueType) = shown;
            }
            view->SetAllRecordsExpanded(detailsOpen);
        }
        view->sortByColumn(TFrmCropActivityHistory::colActivityDate, Qt::AscendingOrder);
        window.resize(shownSize);
        window.show();
        view->SetGrouping({TFrmCropActivityHistory::colActivity});
        view->RowCount();
        QApplication::processEvents();
        view->SetGrouping({});
        QApplication::processEvents();
    });
    report(QStringLiteral("grouped view alone"), alone, alone,
           QStringLiteral("(%1 records, %2 products)")
               .arg(copy->Records.size())
               .arg(details->Records.size()));
    // A new history view in the centre panel, as the host opens one, on the list as loaded;
    // and the grouping alone in the view that is open.
    size_t groups = 0;
    const auto group = [&] {
        auto* view = dynamic_cast<TFrmCropActivityHistory*>(main.CentrePanel()->Form());
        if (!view)
            throw std::runtime_error("no history view in the centre");
        view->viewActHist->SetGrouping({TFrmCropActivityHistory::colActivity});
        groups = view->viewActHist->Groups().size();
        QApplication::processEvents();
        view->viewActHist->SetGrouping({});
        QApplication::processEvents();
    };
    // An activity form in the history's place: the swap away is not timed, the way back is.
    RegisterCropFormClass(BenchActivityFormClass,
                          [](QWidget* aOwner) -> QWidget* { return new QWidget(aOwner); });
    TBenchMeasure back;
    for (int run = 0; run < 3; ++run) {
        host.ShowFormInCentrePanel(nullptr, BenchActivityFormClass, *main.CentrePanel());
        QApplication::processEvents();
        const TBenchMeasure next = BenchMeasure([&] {
            main.ShowDefaultActivityForm(true, 0);
            group();
        });
        back.Ms = run == 0 ? next.Ms : std::min(back.Ms, next.Ms);
        back.PeakMb = std::max(back.PeakMb, next.PeakMb);
    }
    report(QStringLiteral("history view back after an activity form and grouped by activity"), back,
           alone, QStringLiteral("(%1 groups)").arg(groups));
    const TBenchMeasure opened = Quickest([&] {
        host.ShowFormInCentrePanel(nullptr, CropActivityHistoryFormClass, *main.CentrePanel());
        group();
    });
    report(QStringLiteral("history view opened anew and grouped by activity"), opened, alone,
           QStringLiteral("(%1 groups)").arg(groups));
    const TBenchMeasure grouped = Quickest(group);
    report(QStringLiteral("grouping by activity in the open view"), grouped, alone,
           QStringLiteral("(%1 groups)").arg(groups));
}

void Run(const QStringList& aArgs)
{
    const int32_t activities = BenchOption(aArgs, QStringLiteral("--activities"), "20000").toInt();
    TBenchRun run;
    RunOnEachEngine([activities](const QString& aEngine, TMvDataBase& aDb) {
        RunHistory(aEngine, aDb, activities);
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBenchmark([&] { Run(app.arguments()); });
}
