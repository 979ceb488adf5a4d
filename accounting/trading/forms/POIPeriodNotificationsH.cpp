/*
 * Asks what to do with a transaction dated after the month being closed: keep its date, move it to
 * the period's end, or cancel. Each command button stores its answer in the form and accepts it,
 * while Cancel rejects. The notification service builds a new form for each question, runs it and
 * turns the outcome into a return value and two flags. Nothing is remembered between questions, so
 * acting on the "do this for any other" tick is up to the caller.
 */
#include "accounting/trading/forms/POIPeriodNotificationsH.h"

#include "platform/ioc/IocContainer.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Follows the application's default locale, in its short form.
QString ShortDate(TDateTime aDate)
{
    return QLocale().toString(aDate.ToDate(), QLocale::ShortFormat);
}

} // namespace

TfrmOILateTransaction::TfrmOILateTransaction(const QString& aTransTypeStr, const QString& aRef,
                                             const QString& aDescription, double aAmount,
                                             TDateTime aTransDate, TDateTime aPeriodEndDate,
                                             QWidget* aParent)
    : QDialog(aParent)
{
    setObjectName(QStringLiteral("frmOILateTransaction"));
    setWindowTitle(QStringLiteral("Quorvel Financial"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    heading->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("Late Transaction Date"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont bigger = title->font();
    // Scales the inherited size instead of fixing one: a 10 point font gives a 13 point title.
    bigger.setPointSizeF(bigger.pointSizeF() * 1.3);
    title->setFont(bigger);
    heading->addWidget(title, 1);
    layout->addLayout(heading);
    // All five values go into one arg call, which replaces the places in a single pass. A
    // description that itself contains "%1" therefore appears unchanged.
    auto* text = new QLabel(
        QStringLiteral("%1 number %2, \"%3\" in the amount of %4 is dated %5, which is after the "
                       "selected closing month.")
            .arg(aTransTypeStr, aRef, aDescription, QLocale().toCurrencyString(aAmount),
                 ShortDate(aTransDate)),
        this);
    text->setObjectName(QStringLiteral("lblText"));
    text->setWordWrap(true);
    layout->addWidget(text);
    QCommandLinkButton* leave = AddChoice(
        QStringLiteral("btnLeave"), QStringLiteral("Leave the date as is"),
        QStringLiteral("%1 date will remain %2").arg(aTransTypeStr, ShortDate(aTransDate)), false);
    AddChoice(QStringLiteral("btnChangeDate"),
              QStringLiteral("Change date to the end date of the closing month"),
              QStringLiteral("%1 date will be changed to %2")
                  .arg(aTransTypeStr, ShortDate(aPeriodEndDate)),
              true);
    // Enter keeps the transaction's date; changing it takes a deliberate choice.
    leave->setDefault(true);
    leave->setFocus();
    FDontShowAgain = new QCheckBox(
        QStringLiteral("Do this for any other transactions with a date after the period"), this);
    FDontShowAgain->setObjectName(QStringLiteral("cboxDontShowAgain"));
    layout->addWidget(FDontShowAgain);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Appends to the form's layout, which must already exist, so the order of the calls is the order
// on screen. The lambda holds its own copy of aForceDate, which is how two buttons sharing this
// code give different answers.
QCommandLinkButton* TfrmOILateTransaction::AddChoice(const QString& aObjectName,
                                                     const QString& aText, const QString& aNote,
                                                     bool aForceDate)
{
    auto* button = new QCommandLinkButton(aText, aNote, this);
    button->setObjectName(aObjectName);
    connect(button, &QCommandLinkButton::clicked, this, [this, aForceDate] {
        // Stored before accept, so the answer is in place when exec returns.
        FForceDate = aForceDate;
        accept();
    });
    layout()->addWidget(button);
    return button;
}

bool TfrmOILateTransaction::DontShowAgain() const
{
    return FDontShowAgain->isChecked();
}

// Returns true for both choices and false for Cancel. Leaving the date gives true with aForceDate
// false, changing it gives true with aForceDate true, and cancelling gives false with aForceDate
// false.
bool TOIPeriodNotifications::UserWantsToIncludeLateTransaction(
    const QString& aTransTypeStr, const QString& aRef, const QString& aDescription, double aAmount,
    TDateTime aTransDate, TDateTime aPeriodEndDate, bool& aForceDate, bool& aDontShowAgain)
{
    TfrmOILateTransaction form(aTransTypeStr, aRef, aDescription, aAmount, aTransDate,
                               aPeriodEndDate);
    const bool include = form.exec() == QDialog::Accepted;
    aForceDate = include && form.ForceDate();
    // Reports the tick as it stood on closing, after Cancel too, so it has meaning only together
    // with the return value.
    aDontShowAgain = form.DontShowAgain();
    return include;
}

void RegisterOpenItemPeriodForms(TContainer& aContainer)
{
    aContainer.RegisterType<TOIPeriodNotifications>().Implements<IOIPeriodNotifications>();
}
