#pragma once

// Answers the task dialogs of one test: each dialog is read into a record of what it showed,
// then the named button is clicked (or Enter pressed when no button is named).

#include "ui/forms/MvMsgBox.h"

#include "testing/QvTest.h"
#include "testing/QvTestWatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

struct TShownBox
{
    QString Caption;
    QString Title;
    QString Text;
    QStringList Buttons;
    QString DefaultButton;
    bool HasIcon = false;
    QString Details;
    QString DetailsCaption;
    // Where the box stood and how its heading was laid out.
    QRect Frame;
    int TitleWidth = 0;
    int TitleAdvance = 0;
};

class TBoxAnswerer
{
public:
    // The names of the buttons to press, in order ("btnYes"); "" presses Enter, "Escape" presses
    // Escape. Once the list is used up, Enter.
    std::deque<QString> Answers;
    std::vector<TShownBox> Shown;

    TBoxAnswerer()
    {
        SetTaskDialogRunner([this](QDialog& dialog) { return Answer(dialog); });
    }
    ~TBoxAnswerer() { SetTaskDialogRunner({}); }

    const TShownBox& Last() const { return Shown.back(); }

private:
    int Answer(QDialog& dialog)
    {
        TShownBox box;
        box.Caption = dialog.windowTitle();
        auto label = [&](const char* name) {
            auto* l = dialog.findChild<QLabel*>(name);
            return l && !l->isHidden() ? l->text() : QString();
        };
        box.Title = label("lblTitle");
        box.Frame = dialog.frameGeometry();
        if (auto* title = dialog.findChild<QLabel*>("lblTitle")) {
            box.TitleWidth = title->contentsRect().width();
            box.TitleAdvance = title->fontMetrics().horizontalAdvance(title->text());
        }
        box.Text = label("lblText");
        box.HasIcon = dialog.findChild<QLabel*>("imgIcon") != nullptr;
        for (auto* b : dialog.findChildren<QAbstractButton*>()) {
            if (b->objectName() == "btnDetails") {
                box.DetailsCaption = b->text();
                continue;
            }
            if (b->objectName() == "chkVerification")
                continue;
            box.Buttons << b->text();
            if (auto* push = qobject_cast<QPushButton*>(b); push && push->isDefault())
                box.DefaultButton = b->text();
        }
        if (auto* details = dialog.findChild<QWidget*>("memDetails"))
            box.Details = details->property("plainText").toString();
        Shown.push_back(box);
        const QString answer = Answers.empty() ? QString() : Answers.front();
        if (!Answers.empty())
            Answers.pop_front();
        if (answer == "Escape")
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
        else if (answer.isEmpty())
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Return);
        else if (auto* button = dialog.findChild<QAbstractButton*>(answer))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            ADD_FAILURE() << "no button " << answer.toStdString();
        return dialog.isVisible() ? -100 : dialog.result();
    }
};

// Acts on the next modal window of the given kind once it is in front; the modal loop of the
// code under test runs meanwhile. Register the handler of every window a step can show before
// the step runs, those that come up over another window too: a window that shows the next one
// by itself may never be in front for its own handler to see. The handler goes with the test
// when its window never came.
template <class TForm> void WhenShown(std::function<void(TForm&)> aAct)
{
    auto* timer = new QTimer(&QvTest::TestLifetime());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, aAct] {
        if (auto* form = qobject_cast<TForm*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            const QvTest::TAnswering answering(*form);
            aAct(*form);
        }
    });
    timer->start();
}

// The named child of the form; a missing one fails the test.
template <class T> T* Child(const QWidget& aForm, const char* aName)
{
    T* child = aForm.findChild<T*>(QLatin1String(aName));
    EXPECT_NE(child, nullptr) << aName;
    return child;
}

// Lets the event loop run until the condition holds or the time is up; answers the condition.
inline bool WaitFor(const std::function<bool()>& aDone, int aMs = 8000)
{
    QElapsedTimer timer;
    timer.start();
    while (!aDone() && timer.elapsed() < aMs)
        QTest::qWait(10);
    return aDone();
}

// Where a window of the given size belongs: centred on its owner, then moved only as far as
// needed to lie wholly inside the work area.
inline QPoint ExpectedPlace(const QSize& aSize, const QRect& aOwner, const QRect& aArea)
{
    QRect r(QPoint(), aSize);
    r.moveCenter(aOwner.center());
    return {qBound(aArea.left(), r.left(), aArea.right() + 1 - r.width()),
            qBound(aArea.top(), r.top(), aArea.bottom() + 1 - r.height())};
}
