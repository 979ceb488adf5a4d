/*
 * Checks font scaling, the showing and placing of forms, hosting forms in a panel, the bands of
 * display scales and the choice of image names, all against live widgets. The application font,
 * its scale factor and the active window are shared by the whole process, so the font tests pin
 * the first two through a scope object that puts them back. Expected positions are worked out from
 * the primary screen's work area instead of being written as fixed coordinates.
 */
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/Mv.UI.Fonts.h"
#include "ui/forms/Mv.UI.HighDPI.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/forms/Qv.UI.HighDPI.h"
#include "ui/forms/Qv.UI.ImageNames.h"
#include "ui/forms/tests/TestForms.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "core/base/MvExcept.h"
#include "testing/QvTest.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// Pins the application font and scale factor for one test.
struct TAppFontScope
{
    // Default member initialisers run before the constructor's body, so the old font and factor
    // are captured before the body replaces them.
    QFont Saved = QApplication::font();
    float SavedFactor = TFontScaling::ApplicationScaleFactor();
    TAppFontScope(const QString& name, int size, float factor = 1.0f)
    {
        QApplication::setFont(QFont(name, size));
        TFontScaling::SetApplicationScaleFactor(factor);
    }
    ~TAppFontScope()
    {
        QApplication::setFont(Saved);
        TFontScaling::SetApplicationScaleFactor(SavedFactor);
    }
};

} // namespace

TEST(FontScaling, SizesFollowTheScaleFactor)
{
    TAppFontScope font("Tahoma", 9);
    // With the 9 point base, 13.5 gives 13 but 15.75 gives 16, so the result is neither plain
    // truncation nor the usual rounding of a half upwards. A delta counts in points: 9 + 2 is 11
    // at factor 1.
    const struct
    {
        float Factor;
        int Delta;
        int Size;
    } cases[] = {
        {1.0f, 0, 9}, {1.25f, 0, 11}, {1.5f, 0, 13}, {1.75f, 0, 16}, // 11.25, 13.5, 15.75
        {0.8f, 0, 7}, {1.0f, 1, 10},  {1.0f, 2, 11},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Size, TFontScaling::ScaledSize(c.Delta, c.Factor)) << c.Factor;

    QFont f("Arial", 10);
    // This call scales the font's own size, 10 * 1.5, while SetNameAndSize below discards both
    // family and size and takes those of the application font.
    TFontScaling::SetSizeProportionalToCurrent(f, 1.5f); // 15
    EXPECT_EQ(15, f.pointSize());
    TFontScaling::SetNameAndSize(f, 1.0f);
    EXPECT_EQ("Tahoma", f.family());
    EXPECT_EQ(9, f.pointSize());
}

TEST(FontScaling, BeforeTheMainFormSetsItsFactorTheApplicationSizeHolds)
{
    // Factor 0 stands for one that is not set yet; multiplied in, it would make the size 0 instead
    // of 9.
    TAppFontScope font("Tahoma", 9, 0.0f);
    EXPECT_EQ(9, TFontScaling::ScaledSize(1.0f));
}

TEST(FormBase, ShowAppliesTheApplicationFontBeforeTheFormsOwnHandler)
{
    TAppFontScope font("Tahoma", 10);
    TfrmSample form;
    form.setFont(QFont("Courier", 20));
    int fontSizeSeen = 0;
    // Records the size at the moment the handler runs: had the application font been applied only
    // afterwards, 20 would be seen here.
    form.OnShow = [&](TMvFormBase* sender) { fontSizeSeen = sender->font().pointSize(); };
    form.show();
    EXPECT_EQ(10, fontSizeSeen);
    EXPECT_EQ("Tahoma", form.font().family());
    EXPECT_EQ(10, form.Edit->font().pointSize()) << "controls follow the form's font";
    form.hide();

    // A form shown again picks up a changed application font.
    QApplication::setFont(QFont("Tahoma", 12));
    form.show();
    EXPECT_EQ(12, form.font().pointSize());
}

TEST(FormBase, FormsAndBoxesOpenCentredOnTheirOwnerAndWhollyOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TBoxAnswerer answerer;
    QWidget owner;
    owner.resize(300, 200);
    // The owner stands in the middle, then in two opposite corners. QRect's bottomRight is the
    // last pixel inside, so a 300 x 200 owner touches that corner when its origin lies 299 and 199
    // before it.
    const QPoint places[] = {area.center() - QPoint(150, 100), area.topLeft(),
                             area.bottomRight() - QPoint(299, 199)};
    for (const QPoint& place : places) {
        owner.move(place);
        owner.show();
        TfrmSample form(&owner);
        // The form is larger than its owner: centring alone would put it 100 pixels left of and 75
        // above the owner's origin, off the screen in the top-left corner, so the corner cases
        // need the move back inside.
        form.resize(500, 350);
        form.show();
        EXPECT_TRUE(area.contains(form.frameGeometry())) << place.x() << "," << place.y();
        EXPECT_EQ(ExpectedPlace(form.frameGeometry().size(), owner.frameGeometry(), area),
                  form.frameGeometry().topLeft())
            << place.x() << "," << place.y();

        form.hide();
        // ConfirmMsg is given no owner; the active window is what ties the box to this one.
        QApplication::setActiveWindow(&owner);
        ConfirmMsg(QString("Replace the file in the folder? ").repeated(4), mbYesNo,
                   "There is an existing transfer file.");
        const QRect box = answerer.Last().Frame;
        EXPECT_TRUE(area.contains(box)) << place.x() << "," << place.y();
        EXPECT_EQ(ExpectedPlace(box.size(), owner.frameGeometry(), area), box.topLeft())
            << place.x() << "," << place.y();
    }

    // The dataset dialogs are handed the owner's client origin: they still open centred on it,
    // moved right by the offset.
    owner.move(area.center() - QPoint(150, 100));
    TfrmSample dialog(&owner);
    dialog.resize(200, 100);
    QPoint shownAt;
    // Queued before the modal call because ShowModalAt blocks: the timer fires inside the dialog's
    // own event loop, notes the place while it is visible and ends it with 7.
    QTimer::singleShot(0, &dialog, [&] {
        shownAt = dialog.frameGeometry().center();
        dialog.done(7);
    });
    EXPECT_EQ(7, dialog.ShowModalAt(owner.x(), owner.y(), 10));
    EXPECT_EQ(owner.frameGeometry().center() + QPoint(10, 0), shownAt);
}

TEST(FormBase, AFormPlacedByTheCodeKeepsItsPlaceOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TfrmSample form;
    form.resize(200, 100);
    form.move(area.left() + 40, area.top() + 30);
    form.show();
    EXPECT_EQ(QPoint(area.left() + 40, area.top() + 30), form.pos());
    form.hide();

    // From here the 200 x 100 form would reach 149 pixels past the right edge and 79 past the
    // bottom, even without its frame. It is moved back just far enough for the frame's corner to
    // meet the area's.
    form.move(area.right() - 50, area.bottom() - 20);
    form.show();
    EXPECT_EQ(area.bottomRight(), form.frameGeometry().bottomRight())
        << "pulled back onto the screen, frame and all";
}

TEST(PanelClient, HeightLimitFitsTheWorkArea)
{
    TfrmSample form;
    const int area = form.MonitorWorkAreaHeight();
    ASSERT_GT(area, 0);
    // On a work area 1000 pixels high, 400 stays 400 and 600 is cut to four fifths, 480. A height
    // of 500 gives 450 and not 400, so the cut does not go below 0.45 of the area.
    EXPECT_EQ(int(area * 0.4), form.LimitToFractionOfWorkAreaHeight(int(area * 0.4)));
    EXPECT_EQ(int(int(area * 0.6) * 0.8), form.LimitToFractionOfWorkAreaHeight(int(area * 0.6)));
    EXPECT_EQ(int(area * 0.45), form.LimitToFractionOfWorkAreaHeight(int(area * 0.5)));
}

TEST(FormPanel, HostsAFormAndSwitchingOnlyHidesThePrevious)
{
    QWidget host;
    host.resize(400, 300);
    // The host owns the panel through Qt's parent link. The forms are locals declared after the
    // host and so are destroyed first; in the reverse order a form still parented here would be
    // deleted twice.
    auto* panel = new TcsFormPanel(&host);
    panel->resize(400, 300);
    TfrmSample first;
    TfrmSample second;
    int before = 0, after = 0;
    panel->OnBeforeFormChanged = [&](TcsFormPanel*) { ++before; };
    panel->OnAfterFormChanged = [&](TcsFormPanel*) { ++after; };
    host.show();
    panel->SetForm(&first);
    EXPECT_EQ(panel, first.parentWidget());
    EXPECT_FALSE(first.isWindow());
    EXPECT_TRUE(first.isVisible());
    EXPECT_TRUE(first.IsHosted());
    EXPECT_EQ(&host, first.GetHostForm());
    // Setting the form already shown is no change, so neither event fires again.
    panel->SetForm(&first);
    EXPECT_EQ(1, before);

    panel->SetForm(&second);
    EXPECT_FALSE(first.isVisible());
    EXPECT_TRUE(second.isVisible());
    EXPECT_EQ(2, after);

    // The hosted client's active control is the host's focused control inside it.
    QApplication::setActiveWindow(&host);
    second.Edit->setFocus();
    EXPECT_EQ(second.Edit, second.ActiveControl());
    panel->SetForm(nullptr); // the panel never frees the forms
}

TEST(FormPanel, FormNameFindsTheFormAmongTheApplicationsWindows)
{
    QWidget host;
    auto* panel = new TcsFormPanel(&host);
    TfrmSample sample;
    host.show();
    // The name is kept with its first letter in upper case, yet still finds the form. The lookup
    // itself is given a repaint and a turn of the event loop further down.
    panel->SetFormName("frmSample");
    EXPECT_EQ("FrmSample", panel->FormName());
    panel->SetFormName("nothingLikeThis");
    panel->repaint();
    // A null form cannot be polled for, since it may be null before the lookup has run; a fixed
    // wait gives the lookup its chance. The matching name below can be polled.
    QTest::qWait(20);
    EXPECT_EQ(nullptr, panel->Form()) << "a name that matches no form hosts nothing";

    panel->SetFormName("frmSample");
    panel->repaint();
    QTRY_COMPARE(panel->Form(), static_cast<QWidget*>(&sample));
    panel->SetFormName("frmSample");
    EXPECT_EQ(&sample, panel->Form()) << "the same name again keeps the form";
    panel->SetForm(nullptr);
}

TEST(DisplayScale, ScalingAndBands)
{
    // Both directions drop the fraction: 7 * 1.5 = 10.5 gives 10, and 10 / 1.5 = 6.67 gives 6.
    // Scaling and normalising therefore need not return the starting value.
    EXPECT_EQ(10, TDisplayScale::Scale(7, 1.5f));
    EXPECT_EQ(6, TDisplayScale::Normalise(10, 1.5f));
    EXPECT_EQ(43, TDisplayScaling::SetLabelHeight(2, 1.25f));
    // 125 pixels at 120 per inch are 125 * 96 / 120 = 100 at the standard 96 per inch.
    EXPECT_EQ(100, TDisplayScale::NormaliseUsingPixelsPerInch(125, 120));

    EXPECT_TRUE(TDisplayScale::Is100Percent(1.0f));
    // A band runs up to the start of the next: 1.24 still counts as 100 percent and 1.75 as 150. A
    // factor below 1, such as 0.9, falls in none of those tried.
    EXPECT_TRUE(TDisplayScale::Is100Percent(1.24f));
    EXPECT_TRUE(TDisplayScale::Is125Percent(1.25f));
    EXPECT_TRUE(TDisplayScale::Is150Percent(1.75f));
    EXPECT_TRUE(TDisplayScale::Is300PercentOrMore(3.0f));
    EXPECT_FALSE(TDisplayScale::Is250Percent(3.0f));
    for (float f : {0.9f})
        EXPECT_FALSE(TDisplayScale::Is100Percent(f) || TDisplayScale::Is125Percent(f) ||
                     TDisplayScale::Is150PercentOrMore(f));

    // Plain numbers take the place of image lists, so the value returned tells which of the four
    // was picked.
    int l16 = 16, l24 = 24, l32 = 32, l40 = 40;
    const struct
    {
        float Factor;
        int Size;
    } lists[] = {{0.9f, 16}, {1.0f, 16}, {1.25f, 16}, {1.5f, 24}, {2.0f, 32}, {3.0f, 40}};
    for (const auto& c : lists)
        EXPECT_EQ(c.Size, TDisplayScaling::ImageListFor16px(c.Factor, l16, l24, l32, l40))
            << c.Factor;
}

TEST(ImageNames, SuffixByBaseSizeAndScale)
{
    // The scaled size goes to an available one in either direction: 24 * 1.25 = 30 becomes 32, and
    // 24 * 1.5 = 36 becomes 32 too. The largest case, 32 * 3.5 = 112, ends at 96.
    EXPECT_EQ("save-32", TResImageNames::ImageNameForDisplayScale(24, "save", 1.25f));
    EXPECT_EQ("save-32", TResImageNames::ImageNameForDisplayScale(24, "save", 1.5f));
    EXPECT_EQ("save-16", TResImageNames::ImageNameForDisplayScale(16, "save", 0.9f));
    EXPECT_EQ("save-96", TResImageNames::ImageNameForDisplayScale(32, "save", 3.5f));
    EXPECT_EQ("save-60", TResImageNames::ImageNameForDisplayScale(20, "save", 3.0f));
    // Caught by hand because the message text is checked as well; reaching the line after the call
    // means that nothing was thrown.
    try {
        TResImageNames::ImageNameForDisplayScale(12, "save", 1.0f);
        ADD_FAILURE() << "base size 12 accepted";
    } catch (const EQvException& e) {
        EXPECT_EQ("Base sizes for images is 16, 20, 24 and 32 pixels only", e.Message());
    }
}

TEST(ImageNames, NamedImagesComeFromTheDesktopAndUnknownNamesFail)
{
    EXPECT_EQ(QSize(32, 32), TDisplayScaling::ResourceImage("clipboard-copy_2-32").size());
    QLabel label;
    // Base size 16 at factor 1.5 asks for the 24 pixel image.
    TLegacyDisplayScaling::LoadImageSizeFromResource(&label, 16, "folder", 1.5f);
    EXPECT_EQ(QSize(24, 24), label.pixmap().size());
    EXPECT_EQ(QSize(900, 420), TDisplayScaling::ResourceImage("PNG_QVESPLASH_200").size());
    EXPECT_THROW(TDisplayScaling::ResourceImage("NoSuchImage"), EResNotFound);
}
