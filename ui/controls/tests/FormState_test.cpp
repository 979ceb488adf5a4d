/*
 * Checks how a form's place, size and window state are worked out, saved and brought back.
 * CheckForInitialPos and NormaliseFormStateToStandardDPI are tested on plain numbers, while the
 * FormStateTest cases send real forms through the save and load functions. Those cases share one
 * options store, reached through the global container, so a state written by one form can be read
 * by the next or inspected directly. Positions are in screen pixels, but stored widths and heights
 * are at 96 dpi.
 */
#include "ui/controls/Qv.Service.FormState.h"

#include "core/options/QvOptionsRegModule.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/forms/Mv.UI.FormBase.h"

#include "testing/QvTest.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QScreen>

namespace {

// A form on a monitor of a chosen scale.
class TScaledForm : public TMvFormBase
{
public:
    explicit TScaledForm(float factor)
        : fFactor(factor)
    {
        // SaveFormState takes no name, so the object name becomes the prefix of the stored keys;
        // Stored("frmPlaced") relies on it.
        setObjectName("frmPlaced");
    }
    // Fixing the factor here makes the expected sizes independent of the scale of the monitor the
    // tests run on.
    float ScaleFactor() const override { return fFactor; }

private:
    float fFactor;
};

class FormStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        // The container is global, so services left by an earlier test are dropped before the
        // options module registers its own. Registration has to come before Build, and the helpers
        // below resolve IQvOptions from the built container.
        ResetGlobalContainer();
        TQvOptionsRegModule().Load(GlobalContainer());
        GlobalContainer().Build();
    }
    void TearDown() override { ResetGlobalContainer(); }

    // Expected positions are written relative to this rectangle because the size and origin of the
    // real screen are not known in advance.
    static QRect WorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    static TFormStateData Stored(const QString& name)
    {
        TFormStateData data;
        // The underscore separates the form's name from the field names, and Store has to use the
        // same prefix for a load to find what was put there.
        ServiceLocator().GetService<IQvOptions>()->LoadAll(data, name + "_");
        return data;
    }
    static void Store(const QString& name, TFormStateData data)
    {
        ServiceLocator().GetService<IQvOptions>()->SaveAll(data, name + "_");
    }
};

} // namespace

TEST(FormStateService, FirstPlacementIsCentredInTheWorkArea)
{
    // Each Expected lists left, top, width, height and state. In the first case left is (1920 -
    // 800) / 2 = 560 and top is (1040 - 600) / 2 = 220. At 150 % a width of 800 takes 1200 pixels,
    // so left is 360 although the stored width stays 800.
    const struct
    {
        QRect Work;
        int Width, Height;
        float Factor;
        TFormStateData Expected;
    } cases[] = {
        {{0, 0, 1920, 1040}, 800, 600, 1.0f, {560, 220, 800, 600, 1}},
        // Too wide: maximised, its normal size 95 % of the work area.
        {{0, 0, 1920, 1040}, 2000, 600, 1.0f, {48, 26, 1824, 988, 3}},
        // Too tall only: normal, 95 % of the height.
        {{0, 0, 1920, 1040}, 800, 1100, 1.0f, {560, 26, 800, 988, 1}},
        // At 150 % the design size is scaled before it is compared and centred.
        {{0, 0, 1920, 1040}, 800, 600, 1.5f, {360, 70, 800, 600, 1}},
        // The 95 % is kept at 96 dpi, so that the normal size fits the screen at any scale.
        {{0, 0, 1920, 1040}, 1300, 600, 1.5f, {48, 26, 1216, 658, 3}},
        {{0, 0, 1920, 1040}, 800, 800, 1.5f, {360, 26, 800, 658, 1}},
        // A work area that does not start at the screen's origin (a task bar on the left, a
        // second monitor).
        {{1920, 40, 1920, 1040}, 800, 600, 1.0f, {2480, 260, 800, 600, 1}},
    };
    for (const auto& c : cases) {
        TFormStateData data;
        TFormStateService::CheckForInitialPos(data, c.Work, c.Width, c.Height, c.Factor);
        SCOPED_TRACE(
            QStringLiteral("%1 x %2 at %3").arg(c.Width).arg(c.Height).arg(c.Factor).toStdString());
        EXPECT_EQ(data.Left(), c.Expected.Left());
        EXPECT_EQ(data.Top(), c.Expected.Top());
        EXPECT_EQ(data.Width(), c.Expected.Width());
        EXPECT_EQ(data.Height(), c.Expected.Height());
        EXPECT_EQ(data.State(), c.Expected.State());
    }

    // A state that already holds a size is not recomputed, even though a design size of 800 x 600
    // is passed in.
    TFormStateData saved(5, 6, 700, 500, 1);
    TFormStateService::CheckForInitialPos(saved, {0, 0, 1920, 1040}, 800, 600, 1.0f);
    EXPECT_EQ(saved.Left(), 5) << "a saved placement is kept";
    EXPECT_EQ(saved.Width(), 700);

    // 1200 / 1.5 is exactly 800, but 901 / 1.5 is 600.67 and loses its fraction.
    TFormStateData wide(0, 0, 1200, 901, 1);
    TFormStateService::NormaliseFormStateToStandardDPI(wide, 1.5f);
    EXPECT_EQ(wide.Width(), 800);
    EXPECT_EQ(wide.Height(), 600) << "truncated";
}

TEST_F(FormStateTest, FirstOpenThenReopenWhereTheUserLeftIt)
{
    const QRect work = WorkArea();
    TScaledForm form(1.0f);
    // With nothing stored the design size of 300 x 200 is centred, and the false result says that
    // the form was not left maximised.
    EXPECT_FALSE(LoadFormStateEx(&form, "frmPlaced", false, 300, 200));
    form.show();
    EXPECT_EQ(form.geometry(), QRect(work.left() + (work.width() - 300) / 2,
                                     work.top() + (work.height() - 200) / 2, 300, 200));
    form.setGeometry(work.left() + 10, work.top() + 20, 320, 240);
    SaveFormState(&form);
    const TFormStateData stored = Stored("frmPlaced");
    EXPECT_EQ(QRect(stored.Left(), stored.Top(), stored.Width(), stored.Height()),
              QRect(work.left() + 10, work.top() + 20, 320, 240));
    EXPECT_EQ(stored.State(), 1);

    // A second form with the same object name finds the first one's entry, so the design size
    // passed here is not used.
    TScaledForm again(1.0f);
    LoadFormState(&again, 300, 200);
    EXPECT_EQ(again.geometry(), QRect(work.left() + 10, work.top() + 20, 320, 240));
}

TEST_F(FormStateTest, SizesAreKeptAt96DpiAcrossScales)
{
    const QRect work = WorkArea();
    TScaledForm big(1.5f);
    // 600 x 300 pixels at factor 1.5 are stored as 400 x 200; loading multiplies by the factor of
    // the form being opened.
    big.setGeometry(work.left(), work.top(), 600, 300);
    SaveFormStateNamed(&big, "Scaled");
    EXPECT_EQ(Stored("Scaled").Width(), 400);
    EXPECT_EQ(Stored("Scaled").Height(), 200);

    TScaledForm normal(1.0f);
    LoadFormStateNamed(&normal, "Scaled", 100, 100);
    EXPECT_EQ(normal.size(), QSize(400, 200));
    TScaledForm larger(1.5f);
    LoadFormStateNamed(&larger, "Scaled", 100, 100);
    EXPECT_EQ(larger.size(), QSize(600, 300));
}

TEST_F(FormStateTest, AWindowClosesWhenItsPlaceCannotBeSaved)
{
    TScaledForm form(1.0f);
    form.setGeometry(WorkArea().left() + 10, WorkArea().top() + 20, 320, 240);
    // This first save has to succeed, as it creates the file whose folder is looked for next.
    SaveFormState(&form);
    // The settings folder is no folder any more: every save of the file fails.
    QDirIterator files(qEnvironmentVariable("QV_HOME"), {QStringLiteral("*.xml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    QString folder;
    while (files.hasNext() && folder.isEmpty()) {
        const QString file = files.next();
        if (QvTest::ReadFile(file).contains("frmPlaced_"))
            folder = QFileInfo(file).absolutePath();
    }
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // A plain file under the folder's own path keeps the folder from simply being created again by
    // the next save.
    QvTest::WriteFile(folder, "not a folder");

    form.setGeometry(WorkArea().left() + 30, WorkArea().top() + 40, 330, 250);
    EXPECT_NO_THROW(SaveFormState(&form));
    EXPECT_NO_THROW(SaveFormStateNamed(&form, QStringLiteral("Other")));
}

TEST_F(FormStateTest, MaximisedMinimisedAndOffScreenStates)
{
    const QRect work = WorkArea();
    // State 3 is maximised; the rectangle stored with it is the size to return to, not the size on
    // the screen.
    Store("Max", {work.left() + 5, work.top() + 5, 200, 150, 3});
    TScaledForm max(1.0f);
    EXPECT_TRUE(LoadFormStateEx(&max, "Max", false, 100, 100));
    EXPECT_TRUE(max.windowState() & Qt::WindowMaximized);
    max.show();
    SaveFormStateNamed(&max, "Max");
    EXPECT_EQ(Stored("Max").State(), 3);
    EXPECT_EQ(Stored("Max").Width(), 200) << "the normal size is kept while maximised";

    TScaledForm openNormal(1.0f);
    // The third argument opens the form normal, yet the result is still true because it reports
    // the stored state.
    EXPECT_TRUE(LoadFormStateEx(&openNormal, "Max", true, 100, 100));
    EXPECT_FALSE(openNormal.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(openNormal.geometry(), QRect(work.left() + 5, work.top() + 5, 200, 150));

    // Closed while minimised: saved as such, but brought back normal so that a modal form is
    // never held out of sight.
    TScaledForm min(1.0f);
    min.setGeometry(work.left() + 30, work.top() + 40, 250, 180);
    min.show();
    min.showMinimized();
    SaveFormStateNamed(&min, "Min");
    EXPECT_EQ(Stored("Min").State(), 2);
    EXPECT_EQ(Stored("Min").Width(), 250);
    TScaledForm reopened(1.0f);
    EXPECT_FALSE(LoadFormStateEx(&reopened, "Min", false, 100, 100));
    reopened.show();
    EXPECT_FALSE(reopened.isMinimized());
    EXPECT_EQ(reopened.geometry(), QRect(work.left() + 30, work.top() + 40, 250, 180));

    // Larger than the work area and off its edge: cut to it and brought back onto it.
    Store("Lost", {work.right() + 500, work.bottom() + 500, work.width() + 300, 100, 1});
    TScaledForm lost(1.0f);
    LoadFormStateNamed(&lost, "Lost", 100, 100);
    // The bottom of a QRect is top + height - 1, so a height of 100 ending on the work area's last
    // row starts at bottom - 99.
    EXPECT_EQ(lost.geometry(), QRect(work.left(), work.bottom() - 99, work.width(), 100));
}
