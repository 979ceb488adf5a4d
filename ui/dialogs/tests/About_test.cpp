/*
 * Checks the about box, its placing and the program's icon. The box is driven through a runner
 * function that receives the form in place of a modal loop, so one test can read labels, click
 * buttons and return the result that ShowModal hands back. Version, Text and Shown supply the data
 * and read child widgets by object name, so renaming a widget in the form breaks these tests.
 */
#include "ui/dialogs/Mv.UI.AppIcon.h"
#include "ui/dialogs/MvAbout.h"
#include "ui/dialogs/Qv.UI.About.h"

#include "core/base/AVersionInfoP.h"
#include "testing/QvTest.h"
#include "ui/forms/Qv.UI.HighDPI.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

QString Text(const QWidget& form, const char* name)
{
    return form.findChild<QLabel*>(name)->text();
}

bool Shown(const QWidget& form, const char* name)
{
    // isHidden asks whether the widget itself was hidden, not whether it is on screen, so this
    // also works on a form that was never shown.
    return !form.findChild<QWidget*>(name)->isHidden();
}

// Each call builds an equal new object, which lets a test compare the box's text with a second
// copy.
std::shared_ptr<TQvVersionInfo> Version()
{
    auto version = std::make_shared<TQvVersionInfo>(11, 0, 3, 42, "/opt/q/Ostrel");
    version->SetVersionSuffix("beta");
    version->SetLegalCopyright("2011 Morvane");
    return version;
}

} // namespace

TEST(AboutBox, ShowsProductVersionFontAndDataset)
{
    // Written in lower case with braces; the box is expected to show and copy it in capitals
    // without them.
    const QUuid id("{0f8fad5b-d9cb-469f-a165-70867728950e}");
    TQvAbout about(Version(), [&] { return id; });
    QWidget owner;
    owner.setGeometry(200, 100, 400, 300);
    owner.show();
    int result = 0;
    about.SetRunner([&](TfrmAbout& form) {
        form.show();
        EXPECT_EQ("About Quorvel Ostrel", form.windowTitle());
        EXPECT_EQ("Quorvel Ostrel", Text(form, "showApp"));
        EXPECT_EQ("Version " + Version()->ToString(4, true), Text(form, "showVersion"));
        EXPECT_EQ("11.0.3.42", Text(form, "showVersion_Secondary"));
        EXPECT_TRUE(Shown(form, "pnlDatasetId"));
        EXPECT_EQ("0F8FAD5B-D9CB-469F-A165-70867728950E", Text(form, "lblDatasetId"));
        EXPECT_FALSE(Shown(form, "pnlDatasetEmail"));
        const QFont font = QApplication::font();
        // The font text is cut at 18 characters: "10pt Liberation Sans" would read "10pt
        // Liberation Sa".
        EXPECT_EQ(QString("%1pt %2").arg(qRound(font.pointSizeF())).arg(font.family()).left(18),
                  Text(form, "showFontDetail"));
        // Memory as this system counts it; it keeps no "system resources".
        EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d GB of \\d+\\.\\d GB$")
                        .match(Text(form, "showPhysical"))
                        .hasMatch())
            << Text(form, "showPhysical").toStdString();
        EXPECT_FALSE(Shown(form, "lblSystemRes"));
        EXPECT_FALSE(Shown(form, "showResources"));
        EXPECT_EQ("Copyright © 2011 Morvane", Text(form, "showCopyright"));
        const QRect area = form.screen()->availableGeometry();
        // Both sizes include the window frame, which is known only once the windows are shown.
        EXPECT_EQ(ExpectedPlace(form.frameGeometry().size(), owner.frameGeometry(), area),
                  form.frameGeometry().topLeft())
            << "centred on the owner";

        QTest::mouseClick(form.findChild<QPushButton*>("btnCopyDatasetId"), Qt::LeftButton);
        EXPECT_EQ("0F8FAD5B-D9CB-469F-A165-70867728950E", QApplication::clipboard()->text());

        // Clicking the version swaps the text with its suffix and the bare number.
        QTest::mouseClick(form.findChild<QLabel*>("showVersion"), Qt::LeftButton);
        EXPECT_FALSE(Shown(form, "showVersion"));
        EXPECT_TRUE(Shown(form, "showVersion_Secondary"));
        QTest::mouseClick(form.findChild<QLabel*>("showVersion_Secondary"), Qt::LeftButton);
        EXPECT_TRUE(Shown(form, "showVersion"));

        QTest::mouseClick(form.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        return form.result();
    });
    result = about.ShowModal("Quorvel Ostrel", &owner);
    // 1 is QDialog::Accepted, set by the click on cmdOK inside the runner.
    EXPECT_EQ(1, result);
}

TEST(AboutBox, NoDatasetHidesTheDatasetId)
{
    TQvAbout about(Version(), [] { return QUuid(); });
    about.SetRunner([](TfrmAbout& form) {
        form.show();
        EXPECT_FALSE(Shown(form, "pnlDatasetId"));
        return 1;
    });
    about.ShowModal("x", nullptr);

    // Here the setters are called directly: each panel has to follow its value at once, without
    // the form being shown.
    TfrmAbout form;
    form.SetDatasetId(QUuid());
    EXPECT_FALSE(Shown(form, "pnlDatasetId"));
    form.SetEmail("farm@example.com");
    EXPECT_TRUE(Shown(form, "pnlDatasetEmail"));
    // An address of blanks only counts as none.
    form.SetEmail("  ");
    EXPECT_FALSE(Shown(form, "pnlDatasetEmail"));
    form.SetWarehouseBookID("");
    EXPECT_EQ("- not set -", Text(form, "lblWarehouseBook"));
}

TEST(AboutBox, PositionStaysInsideTheWorkArea)
{
    // The corner is held 200 pixels short of the right and bottom edges, 1920 - 200 = 1720 and
    // 1040 - 200 = 840, and a negative x becomes 10. A point within these limits is unchanged.
    const QRect area(0, 0, 1920, 1040);
    EXPECT_EQ(QPoint(1720, 300), TQvAbout::Position({1910, 300}, area));
    EXPECT_EQ(QPoint(10, 840), TQvAbout::Position({-50, 1030}, area));
    EXPECT_EQ(QPoint(500, 400), TQvAbout::Position({500, 400}, area));
}

TEST(AppIcon, KnownSizes)
{
    // With true the next known size up is taken, or the size itself: 40 gives 48, and 300 falls
    // back to the largest, 256. With false the size lies strictly below, so 256 gives 128, while
    // 10 gets the smallest, 16.
    const struct
    {
        int Asked;
        bool ExactOrLarger;
        int Size;
    } cases[] = {{40, true, 48},   {40, false, 32}, {48, true, 48},
                 {300, true, 256}, {10, false, 16}, {256, false, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(c.Size, TAppIcon::IconSize(c.Asked, c.ExactOrLarger)) << c.Asked;
    QLabel image;
    EXPECT_EQ(48, TAppIcon::LoadIcon(&image, 40, true));
    EXPECT_FALSE(image.pixmap().isNull());
}

TEST(AppIcon, TheProgramsMarkComesInEveryKnownSizeAndWindowsCarryIt)
{
    const QIcon icon = ProgramIcon();
    for (int size : {16, 20, 24, 32, 48, 64, 72, 96, 128, 256})
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    // As the program's entry does.
    QApplication::setWindowIcon(icon);
    TfrmAbout form;
    form.show();
    // A window handle exists only after show, hence the order.
    EXPECT_FALSE(form.windowHandle()->icon().isNull());
    // The icon belongs to the whole application, so it is cleared for the tests that run later.
    QApplication::setWindowIcon(QIcon());
}
