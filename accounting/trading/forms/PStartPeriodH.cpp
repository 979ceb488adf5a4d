/*
 * Lets the user set the month and year of the first period while the period table holds fewer than
 * two records, and shows them locked after that. The table stays open from constructor to
 * destructor. Every show reloads the entries through Activate, which also sets FInsert; OKClick
 * relies on that flag to insert or edit the start row, then signals the change and accepts. The
 * year is judged by its text, both on OK and on closing the window.
 */
#include "accounting/trading/forms/PStartPeriodH.h"

#include "accounting/PDataAccessD.h"
#include "core/base/MvDate.h"
#include "core/base/MvLegacyAssert.h"
#include "core/base/Qv.Service.AccountingPeriods.h"
#include "core/log/Qv.ExceptionHandlers.h"
#include "core/signals/mvSignalClient.h"
#include "platform/ioc/ServiceLocator.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString KeyStartPeriodChanged = QStringLiteral("v4SSC");
constexpr int ErrBlank = 258;
constexpr int ErrRange = 256;

} // namespace

TYearEdit::TYearEdit(int aLow, int aHigh, QWidget* parent)
    : QSpinBox(parent)
    , FLow(aLow)
    , FHigh(aHigh)
{
    // Any four-digit year may be typed; the check on leaving the dialog tells the range.
    setRange(0, 9999);
    // Must follow setRange: a new QSpinBox ends at 99 and would cut 1950 down to that.
    setValue(aLow);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

int TYearEdit::ErrorCode() const
{
    // Read from the text, because value() still holds an earlier number when the entry is blank.
    // With a range of 1950 to 2079, a blank gives 258, 1949 gives 256 and 2079 gives 0.
    const QString text = cleanText().trimmed();
    if (text.isEmpty())
        return ErrBlank;
    bool number = false;
    const int year = text.toInt(&number);
    return number && year >= FLow && year <= FHigh ? 0 : ErrRange;
}

QString TYearEdit::ErrorText() const
{
    switch (ErrorCode()) {
    case ErrBlank:
        return QStringLiteral("You cannot leave the entry blank.\nPlease make an entry, or Cancel "
                              "the edit.");
    case ErrRange:
        return QStringLiteral("Entry must be between %1 and %2").arg(FLow).arg(FHigh);
    default:
        return QString();
    }
}

void TYearEdit::stepBy(int steps)
{
    // The spin box itself would allow 0 to 9999, so the arrows are held to the real range here:
    // from a typed 1200 one step up gives 1950, and from 2079 it stays at 2079.
    setValue(std::clamp(value() + steps, FLow, FHigh));
}

void TYearEdit::focusOutEvent(QFocusEvent* event)
{
    // A blank entry stays blank, so that the check can tell it.
    if (cleanText().trimmed().isEmpty()) {
        // Past the spin box, whose own handler would fix the blank up.
        QWidget::focusOutEvent(event); // NOLINT(bugprone-parent-virtual-call)
        return;
    }
    QSpinBox::focusOutEvent(event);
}

TfrmStartPeriod::TfrmStartPeriod(QWidget* parent)
    : TfrmMvStayOnTop(parent)
{
    setObjectName(QStringLiteral("frmStartPeriod"));
    setWindowTitle(QStringLiteral("Set First Period for Data"));
    setProperty("HelpContext", 3200);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(250, 250, 250));
    setPalette(palette);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    lblStarted = new QLabel(QStringLiteral("Accounts have been started - cannot alter"), this);
    lblStarted->setObjectName(QStringLiteral("lblStarted"));
    lblStarted->hide();
    layout->addWidget(lblStarted);
    auto* entries = new QHBoxLayout;
    cboxStartMonth = new QComboBox(this);
    cboxStartMonth->setObjectName(QStringLiteral("cboxStartMonth"));
    // The order matters: index plus 1 is taken as the month number, so Jul at index 6 is month 7.
    cboxStartMonth->addItems({QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                              QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                              QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                              QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")});
    shwStartMonth = new QLineEdit(this);
    shwStartMonth->setObjectName(QStringLiteral("shwStartMonth"));
    shwStartMonth->setReadOnly(true);
    shwStartMonth->hide();
    edtStartYear = new TYearEdit(1950, 2079, this);
    edtStartYear->setObjectName(QStringLiteral("edtStartYear"));
    entries->addWidget(cboxStartMonth);
    entries->addWidget(shwStartMonth);
    entries->addWidget(edtStartYear);
    layout->addLayout(entries);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    buttons->addWidget(btnOK);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });

    // Needs gQvDataAccess with its account table in place before the form is constructed, since
    // the period table is opened on that table's database.
    Period = TPeriodTrad_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite,
                                              gQvDataAccess->Acct().DB_Table().Database());
    Period->TableOpen();
    sigStartPeriod = new TNewSignalClient(this);
    sigStartPeriod->RegisterKey(KeyStartPeriodChanged);
}

TfrmStartPeriod::~TfrmStartPeriod()
{
    sigStartPeriod->UnRegisterKey(KeyStartPeriodChanged);
    Period->TableClose();
}

TDateTime TfrmStartPeriod::DefaultStart(const QDate& aToday)
{
    int month = 7;
    if (GlobalContainer().HasService<IQvAccountingPeriod>()) {
        try {
            month = int(GlobalContainer().Resolve<IQvAccountingPeriod>()->GetAccountingPeriod());
        } catch (const EMvException&) {
            // Only EMvException falls back to July; other exceptions pass on to the caller.
            month = 7;
        }
    }
    // This fallback has a fixed year, while a valid month takes the year of aToday: month 7 on 15
    // March 2024 gives 1 July 2024, a date still ahead.
    if (month < 1 || month > 12)
        return TDateTime::EncodeDate(2009, 7, 1);
    return TDateTime::EncodeDate(aToday.year(), month, 1);
}

void TfrmStartPeriod::showEvent(QShowEvent* event)
{
    FFirstTime = true;
    TfrmMvStayOnTop::showEvent(event);
    try {
        Activate();
    } catch (const std::exception& e) {
        // Qt does not support exceptions leaving an event handler, so a failed load ends here; the
        // flag below is still reset.
        TQvExceptionHandlers::HandleException(e);
    }
    FFirstTime = false;
}

void TfrmStartPeriod::Activate()
{
    TBusyScope busy;
    const int count = Period->RecordCount();
    if (!Period->ReadStartPeriod())
        return;
    TDateTime start = Period->SystemStart();
    if (start.Value() == 0 && count > 0)
        LegacyAssertFailed(QStringLiteral("Missing start period"));
    if (count < 2) {
        shwStartMonth->hide();
        cboxStartMonth->show();
        cboxStartMonth->setEnabled(true);
        edtStartYear->setReadOnly(false);
        edtStartYear->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        // A start of 0 means none is stored: the default is proposed and OKClick will insert.
        // Otherwise the stored start is shown and its row edited.
        FInsert = start.Value() == 0;
        if (FInsert)
            start = DefaultStart(Today());
    } else {
        resize(width(), ScaleValue(150));
        setWindowTitle(QStringLiteral("First Month on Record"));
        lblStarted->setText(QStringLiteral("Accounts have been started\n- cannot alter"));
        QPalette grey = lblStarted->palette();
        grey.setColor(QPalette::WindowText, palette().color(QPalette::Disabled, QPalette::Text));
        lblStarted->setPalette(grey);
        lblStarted->show();
        shwStartMonth->show();
        cboxStartMonth->hide();
        // Not only for looks: OKClick takes a disabled month list as the sign that nothing may be
        // written.
        cboxStartMonth->setEnabled(false);
        // Being read-only also lets closeEvent pass whatever year is shown.
        edtStartYear->setReadOnly(true);
        edtStartYear->setButtonSymbols(QAbstractSpinBox::NoButtons);
        btnOK->setText(QStringLiteral("&Close"));
        btnOK->setFocus();
    }
    const QDate date = start.ToDate();
    if (FFirstTime)
        cboxStartMonth->setCurrentIndex(date.month() - 1);
    shwStartMonth->setText(GetMonthName(date.month(), 3));
    edtStartYear->setValue(date.year());
    if (cboxStartMonth->isVisible())
        cboxStartMonth->setFocus();
}

bool TfrmStartPeriod::ValidateEntries()
{
    const QString error = edtStartYear->ErrorText();
    if (error.isEmpty())
        return true;
    InfoMsg(error);
    edtStartYear->setFocus();
    return false;
}

void TfrmStartPeriod::OKClick()
{
    if (!cboxStartMonth->isEnabled()) {
        reject();
        return;
    }
    if (!ValidateEntries())
        return;
    // The text has passed ValidateEntries, so toInt gives a year from 1950 to 2079. The day is
    // always 1: index 6 with 2024 becomes 1 July 2024.
    const TDateTime start = TDateTime::EncodeDate(edtStartYear->cleanText().toInt(),
                                                  cboxStartMonth->currentIndex() + 1, 1);
    // The write replaces the row the cursor stands on: stand on the start row again first.
    if (!FInsert)
        Period->ReadStartPeriod();
    TMvTable& table = Period->DB_Table();
    // The table is put into insert or edit state before SetSystemStart changes the record.
    FInsert ? table.Insert() : table.Edit();
    Period->SetSystemStart(start);
    Period->WriteStartPeriod();
    // Sent after the write, so that a receiver reading the start period again finds the new one.
    sigStartPeriod->ChangeForKey(KeyStartPeriodChanged, QString(), 0, nullptr);
    accept();
}

void TfrmStartPeriod::closeEvent(QCloseEvent* event)
{
    // An invalid year keeps the window open, without a message. A read-only year is let through,
    // as the user could not correct it.
    if (edtStartYear->ErrorCode() != 0 && !edtStartYear->isReadOnly()) {
        event->ignore();
        return;
    }
    TfrmMvStayOnTop::closeEvent(event);
}
