/*
 * Checks the drill-down window: its captions, first and remembered placement, the widths of its
 * buttons, and what closing it does to the page it hosts. The fixture rebuilds the global service
 * container around each test, and the forms live only inside that time. TCountingPage is the
 * hosted page that records its close events.
 */
#include "ui/reports/ReportDrillDownH.h"

#include "core/options/QvOptionsRegModule.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/Qv.Service.FormState.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>

namespace {

class DrillDown : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        // The order counts: the container is emptied, then filled by the module, and built last.
        ResetGlobalContainer();
        TQvOptionsRegModule().Load(GlobalContainer());
        GlobalContainer().Build();
    }
    void TearDown() override { ResetGlobalContainer(); }
};

// A drill-down page that counts how often it is closed.
class TCountingPage : public QWidget
{
public:
    int Closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++Closes;
        event->accept();
    }
};

} // namespace

TEST_F(DrillDown, ControlsCaptionsAndFirstPlacement)
{
    TfrmDrillDown form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Report Drill Down"));
    const std::pair<const char*, const char*> buttons[] = {
        {"btnPrev", "&Previous"}, {"btnNext", "&Next"}, {"btnClose", "&Close Drill Down"}};
    for (const auto& [name, caption] : buttons)
        EXPECT_EQ(Child<QPushButton>(form, name)->text(), QLatin1String(caption));
    Child<TcsFormPanel>(form, "fpnlDrillDown");
    Child<QTabBar>(form, "tabDrillDown");

    form.show();
    // Nothing saved yet: placed as a 1000 x 750 window would be on this screen.
    TFormStateData first;
    // The expected size is asked from the service because it depends on the screen the test runs
    // on.
    TFormStateService::CheckForInitialPos(first, form.screen()->availableGeometry(), 1000, 750, 1);
    EXPECT_EQ(form.size(), QSize(first.Width(), first.Height()));
    EXPECT_NE(form.size(), QSize(564, 402));
    EXPECT_TRUE(form.fpnlDrillDown->isVisible());
    form.hide();
    // isHidden, unlike a false isVisible, means the panel itself was hidden and did not just
    // vanish with its window.
    EXPECT_TRUE(form.fpnlDrillDown->isHidden());

    Qt::WindowStates state = Qt::WindowMinimized;
    // Changes its argument in place: minimised becomes normal, maximised is kept.
    form.fsFormstateRestoreState(state);
    EXPECT_EQ(state, Qt::WindowNoState);
    state = Qt::WindowMaximized;
    form.fsFormstateRestoreState(state);
    EXPECT_EQ(state, Qt::WindowMaximized);
}

TEST_F(DrillDown, ButtonsShareTheWidthOfTheirPanel)
{
    TfrmDrillDown form;
    form.show();
    const struct
    {
        int PanelWidth;
        int Width;
        int Lefts[3];
    } cases[] = {{420, 133, {5, 143, 281}}, {620, 200, {5, 210, 415}}};
    // Four gaps of 5 come off the panel and the rest is split in three, rounded down: (420 - 20) /
    // 3 = 133, so the buttons start at 5, 5 + 133 + 5 = 143 and 281.
    for (const auto& c : cases) {
        form.resize(c.PanelWidth, 400);
        ASSERT_TRUE(WaitFor([&] { return form.pnlButtons->width() == c.PanelWidth; }));
        const QPushButton* order[] = {form.btnPrev, form.btnNext, form.btnClose};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(order[i]->x(), c.Lefts[i]) << c.PanelWidth << " " << i;
            EXPECT_EQ(order[i]->width(), c.Width) << c.PanelWidth << " " << i;
        }
    }
}

TEST_F(DrillDown, ClosingClosesTheHostedPageOnceForEachTab)
{
    TfrmDrillDown form;
    TCountingPage page;
    form.fpnlDrillDown->SetForm(&page);
    form.tabDrillDown->addTab(QStringLiteral("Wool"));
    form.tabDrillDown->addTab(QStringLiteral("Fuel"));
    form.show();
    QTest::mouseClick(form.btnClose, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    // One page under two tabs gets two close events; closing the window a second time adds none.
    EXPECT_EQ(page.Closes, 2);
    form.show();
    form.close();
    EXPECT_EQ(page.Closes, 2);
    // page is destroyed before form, so the panel has to let go of it first.
    form.fpnlDrillDown->SetForm(nullptr);
}

TEST_F(DrillDown, ThePlacementIsKeptForTheNextWindow)
{
    {
        // Destroyed at the end of the block without being closed, by which time its size must have
        // been kept.
        TfrmDrillDown form;
        form.show();
        form.resize(700, 500);
        ASSERT_TRUE(WaitFor([&] { return form.width() == 700; }));
    }
    TfrmDrillDown again;
    again.show();
    EXPECT_EQ(again.size(), QSize(700, 500));
}
