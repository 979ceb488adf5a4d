/*
 * Places controls and windows, reads the main form's position and counts certain accounts.
 * Centring a form and keeping it on screen follow one path: estimate the framed rectangle, find
 * the work area around a point, push the rectangle inside it and move the form by the difference.
 * Fitting a form to the work area uses the rectangle without its frame and may shrink it as well.
 */
#include "ui/forms/Qv.UI.Utils.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbQuery.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace {

// All four margins are zero while frame and client rectangles coincide, which is how the caller
// recognises a window not yet framed.
QMargins FrameMarginsOf(const QWidget* AWindow)
{
    const QRect frame = AWindow->frameGeometry();
    const QRect client = AWindow->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

// The window's frame. Until the window manager has framed a window its frame is unknown; the
// owner's frame is the best guess, so that a title bar is not pushed off the top of the screen.
QRect FrameOf(const QWidget* AForm, const QWidget* AOwner)
{
    QMargins margins = FrameMarginsOf(AForm);
    if (margins.isNull() && AOwner)
        margins = FrameMarginsOf(AOwner);
    return AForm->geometry().marginsAdded(margins);
}

const QWidget* OwnerWindowOf(const QWidget* AForm)
{
    // The parent's window is preferred to the main form. The form itself and hidden windows are
    // passed over, so the main form gets null unless it has a visible parent window.
    for (const QWidget* owner : {AForm->parentWidget() ? AForm->parentWidget()->window() : nullptr,
                                 QvApp::MainForm() ? QvApp::MainForm()->window() : nullptr}) {
        if (owner && owner != AForm && owner->isVisible())
            return owner;
    }
    return nullptr;
}

QRect WorkAreaAt(const QPoint& APoint, const QWidget* AForm)
{
    // A point outside every screen gives null; the form's own screen and then the primary one
    // stand in. With no screen at all the empty result tells InsideArea to set no limit.
    const QScreen* screen = QGuiApplication::screenAt(APoint);
    if (!screen)
        screen = AForm->screen() ? AForm->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect InsideArea(QRect ARect, const QRect& AArea)
{
    if (AArea.isEmpty())
        return ARect;
    // The outer qMax makes the left and top edges win when the rectangle is too large. In an area
    // from 0 to 999, a width of 300 at 900 moves to 700, while a width of 1200 starts at 0. The +
    // 1 is there because right() is the last pixel inside.
    ARect.moveLeft(qMax(AArea.left(), qMin(ARect.left(), AArea.right() + 1 - ARect.width())));
    ARect.moveTop(qMax(AArea.top(), qMin(ARect.top(), AArea.bottom() + 1 - ARect.height())));
    return ARect;
}

// A shown window moves by its client area, whether or not it is framed yet.
void MoveFrameTo(QWidget* AForm, const QRect& AFrame, const QRect& AWas)
{
    // Only the difference between the two rectangles is applied, so a guessed frame shifts nothing
    // by itself.
    if (AFrame.topLeft() != AWas.topLeft())
        AForm->move(AForm->pos() + AFrame.topLeft() - AWas.topLeft());
}

} // namespace

// Both controls need the same parent, since y is relative to it. A control 20 high beside a target
// at y 10 and 30 high lands at y 15.
void TQvUIUtil::CentreAlignToControl(QWidget* AControl, const QWidget* ATargetControl)
{
    AControl->move(AControl->x(),
                   ATargetControl->y() + (ATargetControl->height() - AControl->height()) / 2);
}

void TQvUIUtil::VerticallyCentreControlInPanel(QWidget* AControl, const QWidget* APanel)
{
    AControl->move(AControl->x(), (APanel->contentsRect().height() - AControl->height()) / 2);
}

// Screen coordinates of the client area's left edge, or 0 while there is no main form.
int MainFormClientLeft()
{
    const QWidget* form = QvApp::MainForm();
    return form ? form->mapToGlobal(QPoint(0, 0)).x() : 0;
}

int MainFormClientTop()
{
    const QWidget* form = QvApp::MainForm();
    return form ? form->mapToGlobal(QPoint(0, 0)).y() : 0;
}

void CopyFormFontToLabel(QLabel* ALabel, const QWidget* AForm)
{
    // Starts from the label's own font, so bold, italic and the like are kept and only family and
    // size change.
    QFont font = ALabel->font();
    font.setFamily(AForm->font().family());
    font.setPointSizeF(AForm->font().pointSizeF());
    ALabel->setFont(font);
}

void FitFormToWorkArea(QWidget* AForm)
{
    // Maximised, minimised and full-screen windows are left alone.
    if (AForm->windowState() != Qt::WindowNoState || !AForm->screen())
        return;
    const QRect area = AForm->screen()->availableGeometry();
    QRect frame = AForm->geometry();
    // Only a dimension that does not fit is cut, to nine tenths of the area: a height of 1000 in
    // an area of 800 becomes 720, while exactly 800 stays.
    if (area.height() < frame.height())
        frame.setHeight(area.height() * 9 / 10);
    if (area.width() < frame.width())
        frame.setWidth(area.width() * 9 / 10);
    AForm->setGeometry(InsideArea(frame, area));
}

// The offset is applied before the rectangle is pushed inside the area, so it cannot move the form
// off the screen. Without an owner the form is centred in the work area it already lies in.
void CentreFormOnOwner(QWidget* AForm, int ALeftOffset)
{
    const QWidget* owner = OwnerWindowOf(AForm);
    const QRect was = FrameOf(AForm, owner);
    const QPoint centre =
        owner ? owner->frameGeometry().center() : WorkAreaAt(was.center(), AForm).center();
    QRect frame = was;
    frame.moveCenter(centre);
    frame.translate(ALeftOffset, 0);
    MoveFrameTo(AForm, InsideArea(frame, WorkAreaAt(centre, AForm)), was);
}

void KeepFormOnScreen(QWidget* AForm)
{
    const QRect was = FrameOf(AForm, OwnerWindowOf(AForm));
    MoveFrameTo(AForm, InsideArea(was, WorkAreaAt(was.center(), AForm)), was);
}

int CountOpenItemAccounts(TDbDatabase& database)
{
    TDbQuery query(&database);
    // The names are quoted because some contain spaces, and the alias must match the field name
    // read below.
    query.SetSQL(QStringLiteral("SELECT COUNT(%1) AS %2 FROM %3 WHERE %4 IN (7, 19)")
                     .arg(database.QuoteName(QStringLiteral("Account ID")),
                          database.QuoteName(QStringLiteral("NumOIAccts")),
                          database.QuoteName(QStringLiteral("Accounts")),
                          database.QuoteName(QStringLiteral("Account Type"))));
    query.Open();
    int result = 0;
    // COUNT without grouping gives one row even when nothing matches, so an ordinary zero comes
    // through here; any other row count leaves the result at 0.
    if (query.RecordCount() == 1)
        result = query.FieldByName(QStringLiteral("NumOIAccts")).AsInteger();
    query.Close();
    return result;
}
