/*
 * Drives the validation panel on a small visible form and checks how long it stays, where it
 * stands, its colours and what hides it. Each test builds its own form, whose edits sit near the
 * top, in the bottom right corner, at the left edge and in the middle to bring out different
 * placements. The timer is read or fired directly, so no test waits for it to run out.
 */
#include "ui/forms/MvValid.h"

#include "testing/QvTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// Form is declared first because members are built in order and the others take it as their
// parent; as their parent it also deletes them.
struct TValidationForm
{
    QWidget Form;
    QLineEdit* Top = new QLineEdit(&Form);
    QLineEdit* BottomRight = new QLineEdit(&Form);
    QLineEdit* NarrowLeft = new QLineEdit(&Form);
    QLineEdit* Middle = new QLineEdit(&Form);
    TMvValidation* Panel = new TMvValidation(&Form);
    TValidationForm()
    {
        Form.resize(500, 400);
        Top->setGeometry(200, 5, 100, 21);
        BottomRight->setGeometry(420, 370, 75, 21);
        NarrowLeft->setGeometry(2, 200, 10, 21);
        Middle->setGeometry(200, 200, 100, 21);
        Panel->SetBeep(false);
        Form.show();
    }
};

} // namespace

TEST(Validation, StaysTwoAndAHalfSecondsPerLine)
{
    TValidationForm f;
    f.Panel->Display("One line", f.Middle, false);
    EXPECT_EQ(2500, f.Panel->DisplayTimer()->interval());
    const int oneLineHeight = f.Panel->height();
    // Each text has three lines, so 3 x 2500 = 7500 ms. A CR LF pair must count as one break;
    // taken as two, the first text would have five lines and stay 12500 ms.
    for (const QString text : {"a\r\nb\r\nc", "a\rb\rc", "a\nb\nc"}) {
        f.Panel->Display(text, f.Middle, false);
        EXPECT_EQ(7500, f.Panel->DisplayTimer()->interval()) << text.toStdString();
        const int lineHeight = QFontMetrics(f.Panel->font()).height();
        EXPECT_EQ(oneLineHeight + 2 * lineHeight, f.Panel->height());
        EXPECT_EQ("a\nb\nc", f.Panel->Label()->text());
    }
    EXPECT_TRUE(f.Panel->isVisible());
}

TEST(Validation, PlacedBesideTheControlInsideTheForm)
{
    TValidationForm f;
    f.Panel->Display("Enter a value", f.Middle, false);
    EXPECT_EQ(200 - f.Panel->height() - 4, f.Panel->y()) << "above the control";
    // The middle edit spans 200 to 300, so its centre is at 250.
    EXPECT_EQ(250 - f.Panel->width() / 2, f.Panel->x()) << "centred on it";

    f.Panel->Display("Enter a value", f.Top, false);
    EXPECT_EQ(5 + 21 + 4, f.Panel->y()) << "below a control at the top";

    f.Panel->Display("A long message for the corner control", f.BottomRight, false);
    // The edit ends at 420 + 75 = 495. QRect::right() is one less than x plus width, hence the +
    // 1.
    EXPECT_EQ(495, f.Panel->geometry().right() + 1) << "right edges aligned";
    EXPECT_LE(f.Panel->geometry().bottom(), 400);

    f.Panel->Display("A long message by the narrow control", f.NarrowLeft, false);
    // Centred on the edit, at 2 + 10 / 2 = 7, a wide panel would start left of the form, so it is
    // held at 4.
    EXPECT_EQ(4, f.Panel->x());
}

TEST(Validation, ColoursAndTheOneTimeOverride)
{
    TValidationForm f;
    f.Panel->SetErrorColor(QColor(255, 255, 0));
    EXPECT_EQ(QColor(Qt::black), f.Panel->palette().color(QPalette::WindowText));
    f.Panel->SetErrorColor(QColor(0, 0, 128));
    EXPECT_EQ(QColor(Qt::white), f.Panel->palette().color(QPalette::WindowText));

    // The fourth argument colours this one message; the next Display without it goes back to the
    // colour set before.
    f.Panel->Display("x", f.Middle, false, QColor(0, 128, 0));
    EXPECT_EQ(QColor(0, 128, 0), f.Panel->ErrorColor());
    f.Panel->Display("x", f.Middle, false);
    EXPECT_EQ(QColor(0, 0, 128), f.Panel->ErrorColor());
}

TEST(Validation, FocusClickAndTimeOut)
{
    TValidationForm f;
    // A widget reports focus just while its window is active, so the form is activated before the
    // focus checks.
    QApplication::setActiveWindow(&f.Form);
    f.Top->setFocus();
    f.Panel->Display("x", f.Middle, false);
    EXPECT_TRUE(f.Top->hasFocus());
    f.Panel->Display("x", f.Middle, true);
    EXPECT_TRUE(f.Middle->hasFocus());

    QTest::mouseClick(f.Panel->Label(), Qt::LeftButton);
    EXPECT_FALSE(f.Panel->isVisible());
    // A click hides the panel but leaves the timer running; the time-out is what removes the
    // label.
    EXPECT_TRUE(f.Panel->DisplayTimer()->isActive());

    f.Panel->Display("x", f.Middle, false);
    // Fires the timer's signal by name, which runs the connected code at once.
    QMetaObject::invokeMethod(f.Panel->DisplayTimer(), "timeout");
    EXPECT_FALSE(f.Panel->isVisible());
    EXPECT_EQ(nullptr, f.Panel->Label());
    f.Panel->Display("again", f.Middle, false);
    EXPECT_EQ("again", f.Panel->Label()->text());
}
