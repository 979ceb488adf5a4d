#include "ui/forms/Qv.UI.Utils.h"

#include "platform/db/DbDatabase.h"
#include "platform/db/DbQuery.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QLabel>
#include <QScreen>
#include <QWidget>

void TQvUIUtil::CentreAlignToControl(QWidget* AControl, const QWidget* ATargetControl)
{
    AControl->move(AControl->x(),
                   ATargetControl->y() + (ATargetControl->height() - AControl->height()) / 2);
}

void TQvUIUtil::VerticallyCentreControlInPanel(QWidget* AControl, const QWidget* APanel)
{
    AControl->move(AControl->x(), (APanel->contentsRect().height() - AControl->height()) / 2);
}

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
    QFont font = ALabel->font();
    font.setFamily(AForm->font().family());
    font.setPointSizeF(AForm->font().pointSizeF());
    ALabel->setFont(font);
}

void FitFormToWorkArea(QWidget* AForm)
{
    if (AForm->windowState() != Qt::WindowNoState || !AForm->screen())
        return;
    const QRect area = AForm->screen()->availableGeometry();
    QRect frame = AForm->geometry();
    if (area.height() < frame.height())
        frame.setHeight(area.height() * 9 / 10);
    if (area.width() < frame.width())
        frame.setWidth(area.width() * 9 / 10);
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    AForm->setGeometry(frame);
}

int CountOpenItemAccounts(TDbDatabase& database)
{
    TDbQuery query(&database);
    query.SetSQL(QStringLiteral("SELECT COUNT(%1) AS %2 FROM %3 WHERE %4 IN (7, 19)")
                     .arg(database.QuoteName(QStringLiteral("Account ID")),
                          database.QuoteName(QStringLiteral("NumOIAccts")),
                          database.QuoteName(QStringLiteral("Accounts")),
                          database.QuoteName(QStringLiteral("Account Type"))));
    query.Open();
    int result = 0;
    if (query.RecordCount() == 1)
        result = query.FieldByName(QStringLiteral("NumOIAccts")).AsInteger();
    query.Close();
    return result;
}
