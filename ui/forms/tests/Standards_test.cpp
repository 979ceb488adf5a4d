/*
 * Tests the shared helpers for forms: control heights by font, placing and fitting of windows, the
 * web error box, the shadow panel, enabling the children of a container, panel colours and the
 * count of open item accounts. Several of them depend on process-wide state such as the
 * application font, the main form or the screen facts, so the tests set that state and put it back
 * through a guard or a closing call.
 */
#include "ui/controls/MvChecklist.h"
#include "ui/forms/MvMeter.h"
#include "ui/forms/MvPanel.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/forms/Qv.UI.Globals.h"
#include "ui/forms/Qv.UI.Standards.h"
#include "ui/forms/Qv.UI.Utils.h"
#include "ui/forms/Qv.UI.WebExceptions.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "core/base/Qv.Types.WebExceptions.h"
#include "platform/db/tests/DbTestSupport.h"
#include "platform/os/SystemInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace {

// Swaps the application font for the life of the object. Saved is initialised before the
// constructor body runs, so it holds the font from before the change; inside a loop each guard
// restores it before the next one is made.
struct TAppFont
{
    QFont Saved = QApplication::font();
    TAppFont(const QString& name, int size) { QApplication::setFont(QFont(name, size)); }
    ~TAppFont() { QApplication::setFont(Saved); }
};

} // namespace

TEST(UIStandard, HeightsGrowWithLargeStandardFonts)
{
    // Both the font name and the size count: from a base of 18, Tahoma 9 changes nothing, Tahoma
    // 10 and 11 give 20 and Segoe UI 12 gives 21, while Arial stays at 18 even at size 12.
    const struct
    {
        const char* Font;
        int Size;
        int Height;
    } cases[] = {{"Tahoma", 9, 18},
                 {"Tahoma", 10, 20},
                 {"Tahoma", 11, 20},
                 {"Segoe UI", 12, 21},
                 {"Arial", 12, 18}};
    for (const auto& c : cases) {
        TAppFont font(c.Font, c.Size);
        EXPECT_EQ(c.Height, TQvUIStandard::AdjustHeightForFontSize(18)) << c.Font << c.Size;
    }
    TAppFont font("Tahoma", 9);
    EXPECT_EQ(28, TQvUIStandard::StandardComboBoxItemHeight(1.5f));
}

TEST(UIStandard, ApplyAllRaisesHeightsOnlyOnNamedForms)
{
    TAppFont font("Tahoma", 10);
    QWidget form;
    auto* combo = new QComboBox(&form);
    auto* check = new QCheckBox(&form);
    auto* list = new TMvCheckList(&form);
    // 30 is above what the Tahoma 10 font asks for, so a routine that set heights outright would
    // be caught lowering it.
    list->SetItemHeight(30);
    check->setMinimumHeight(0);
    TQvUIStandard::ApplyAll(&form);
    EXPECT_EQ(0, check->minimumHeight()) << "a form without a name is left alone";

    form.setObjectName("frmSample");
    TQvUIStandard::ApplyAll(&form);
    EXPECT_EQ(20, check->minimumHeight());
    EXPECT_EQ(21, combo->minimumHeight());
    EXPECT_EQ(30, list->ItemHeight()) << "heights are never lowered";

    // The same font is still in force here, so the 0 below comes from the kind of form and not
    // from the font.
    TfrmProgress progress;
    auto* progressCheck = new QCheckBox(&progress);
    TQvUIStandard::ApplyAll(&progress);
    EXPECT_EQ(0, progressCheck->minimumHeight());
}

TEST(UIUtil, AlignmentAndPlacing)
{
    QWidget form;
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(10, 100, 80, 30);
    auto* label = new QLabel(&form);
    label->setGeometry(0, 0, 40, 21);
    TQvUIUtil::CentreAlignToControl(label, edit);
    // The edit is 30 high and the label 21, so the label starts (30 - 21) / 2 = 4 whole pixels
    // below the edit's top: 100 + 4 = 104.
    EXPECT_EQ(104, label->y());

    form.setGeometry(50, 60, 300, 200);
    QvApp::SetMainForm(&form);
    form.show();
    // mapToGlobal gives the origin of the client area, which leaves out the title bar and border
    // that a window's own position may include.
    const QPoint origin = form.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(origin.x(), MainFormClientLeft());
    EXPECT_EQ(origin.y(), MainFormClientTop());
    // The main form is a local widget here, so it is unregistered before it is destroyed; without
    // a main form the left edge reads 0.
    QvApp::SetMainForm(nullptr);
    EXPECT_EQ(0, MainFormClientLeft());
}

TEST(UIUtil, FitFormToWorkArea)
{
    QWidget form;
    form.show();
    const QRect area = form.screen()->availableGeometry();
    // The form starts 300 taller than the work area to force a change. Its height then comes back
    // as nine tenths of the area in whole numbers, so an area of 1000 gives 900.
    form.setGeometry(area.x() + 100, area.y() + 50, 200, area.height() + 300);
    FitFormToWorkArea(&form);
    EXPECT_EQ(area.height() * 9 / 10, form.height());
    EXPECT_TRUE(area.contains(form.geometry()));

    QWidget maximised;
    maximised.showMaximized();
    const QRect before = maximised.geometry();
    // A maximised window must keep its geometry, although it fills more than nine tenths of the
    // area.
    FitFormToWorkArea(&maximised);
    EXPECT_EQ(before, maximised.geometry());
}

TEST(ShowWebExcept, ErrorBoxWithTechnicalDetailsUnlessSuppressed)
{
    // While this object lives it answers the task dialogs itself; with no answers listed it
    // presses Enter, so Show returns without a user.
    TBoxAnswerer boxes;
    EWebException error("Sign-in failed", "The service did not answer.", "HTTP 503", false);
    TShowWebExcept::Show(error);
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Sign-in failed", boxes.Last().Title);
    EXPECT_EQ("The service did not answer.", boxes.Last().Text);
    EXPECT_EQ("HTTP 503", boxes.Last().Details);
    EXPECT_EQ("Technical", boxes.Last().DetailsCaption);
    EXPECT_TRUE(boxes.Last().Caption.startsWith("Quorvel "));

    error.SetAllowAlertSuppression(true);
    TShowWebExcept::Show_AllowingSuppression(error);
    // The count still holds the one box from the first call; a second box would make it 2.
    EXPECT_EQ(1u, boxes.Shown.size());
}

TEST(ShadowPanel, FaceSitsOverTheShadow)
{
    TShadowPanel panel;
    EXPECT_EQ(QSize(185, 41), panel.size());
    // The face is 4 pixels smaller than the panel each way (185 - 4 = 181, 41 - 4 = 37), which
    // leaves a strip at the right and bottom for the shadow.
    EXPECT_EQ(QRect(0, 0, 181, 37), panel.FaceRect());
    EXPECT_EQ(QColor(0x80, 0x80, 0x80), panel.ShadowColor());
    panel.SetCaption("Account code help");
    const QImage image = panel.grab().toImage();
    EXPECT_EQ(QColor(Qt::white), image.pixelColor(2, 2));
    EXPECT_EQ(QColor(0x80, 0x80, 0x80), image.pixelColor(183, 39));
    // The top right corner lies beyond the face, which ends at x 180, yet it is not shadow
    // coloured: the shadow does not reach up to the top edge.
    EXPECT_EQ(QColor(0xC0, 0xC0, 0xC0), image.pixelColor(184, 0));
}

TEST(ContainerControls, EnablingSkipsLabelsAndNamedChildren)
{
    QWidget form;
    auto* label = new QLabel("Name", &form);
    auto* edit = new QLineEdit(&form);
    edit->setObjectName("edtName");
    auto* keep = new QLineEdit(&form);
    keep->setObjectName("edtKeep");
    auto* group = new QGroupBox(&form);
    group->setObjectName("grpOptions");
    auto* inner = new QCheckBox(group);
    inner->setObjectName("edtKeepInner");
    auto* deeper = new QWidget(group);
    auto* deepest = new QCheckBox(deeper);

    // The name test answers true for children to leave alone. Both edtKeep and edtKeepInner match
    // it, but it spares just the first, which is a direct child of the form.
    SetContainerControlsEnabled(&form, false, false, true,
                                [](const QString& name) { return name.startsWith("edtKeep"); });
    EXPECT_TRUE(form.isEnabled());
    EXPECT_TRUE(label->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(keep->isEnabled());
    EXPECT_FALSE(group->isEnabled());
    // Qt disables descendants with their container; what the routine itself set is "forced".
    EXPECT_TRUE(inner->testAttribute(Qt::WA_ForceDisabled)) << "no skip test one level deeper";
    EXPECT_TRUE(deeper->testAttribute(Qt::WA_ForceDisabled));
    EXPECT_FALSE(deepest->testAttribute(Qt::WA_ForceDisabled)) << "only one level deeper";

    SetContainerControlsEnabled(&form, true, true, false);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(group->isEnabled());
    // The attribute is checked because isEnabled alone could not tell a control disabled by itself
    // from one disabled through its parent.
    EXPECT_FALSE(keep->testAttribute(Qt::WA_ForceDisabled));
}

TEST(ContainerControls, PanelColourByColourDepth)
{
    QvOs::TScreenFacts facts;
    const struct
    {
        int Bits;
        QColor Colour;
    } cases[] = {{4, QApplication::palette().color(QPalette::Button)},
                 {8, QColor(255, 255, 204)},
                 {24, QColor(255, 251, 240)}};
    for (const auto& c : cases) {
        facts.BitsPerPixel = c.Bits;
        QvOs::SetScreenFactsForTesting(facts);
        EXPECT_EQ(c.Colour, PanelColourForColourDepth()) << c.Bits;
    }
    // Passing nullopt withdraws the injected facts, so the last depth of the loop does not stay in
    // force for later tests.
    QvOs::SetScreenFactsForTesting(std::nullopt);
}

// Adds nothing to the base fixture; it gives the parameterised test its own suite name, and FDb
// comes from DbEngineTest.
class OpenItemAccounts : public DbEngineTest
{};

TEST_P(OpenItemAccounts, CountsTheTwoOpenItemTypes)
{
    TDbQuery q(FDb.get());
    q.SetSQL(R"(CREATE TABLE "Accounts" ("Account ID" INTEGER, "Account Type" INTEGER))");
    q.ExecSQL();
    EXPECT_EQ(0, CountOpenItemAccounts(*FDb));
    int id = 0;
    // Type 19 is listed twice and the others once, so two types can reach 3 just when 19 is one of
    // them and both of its accounts are counted.
    for (int type : {7, 19, 19, 1, 20, 6}) {
        q.SetSQL(R"(INSERT INTO "Accounts" ("Account ID", "Account Type") VALUES (:Id, :Type))");
        q.SetParam("Id", ++id);
        q.SetParam("Type", type);
        q.ExecSQL();
    }
    EXPECT_EQ(3, CountOpenItemAccounts(*FDb));
}
QV_ON_EACH_ENGINE(OpenItemAccounts);
