/*
 * Keeps a running calculation as a list of numbers, each stored with the operator that applies it
 * to the result so far, and works out the total from that list. New entries and totals are
 * reported through callbacks, which the pop-up connects to a display window above the edit. The
 * pop-up creates that window on the first Show() and deletes it on Hide(). The display sets its
 * own height as lines arrive and then asks the pop-up to place it again.
 */
#include "ui/controls/MvCalcTape.h"

#include "core/base/RtlExcept.h"
#include "core/log/Qv.MessageService.h"
#include "core/options/MvFormatSettings.h"
#include "core/options/QvLocaleFormatController.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

// Only a division by zero is turned into a message and false; other exceptions pass on to the
// caller. The text is captured by value, so the lambda does not depend on the exception object.
bool EnterOnTape(const std::function<void()>& aEntry)
{
    try {
        aEntry();
        return true;
    } catch (const EMvCalcDivideByZero& e) {
        const QString& message = e.Message();
        TQvMessageService::Show([message](IQvMessageService& service) {
            service.ProductWarningMsg(QString(), message, QString(), QString());
        });
        return false;
    }
}

// The operator given is the one typed after the number, so it is kept in FNextOperator for the
// following entry. For 8 / 2 = the tape stores 8 with copEquals, 2 with copDivide and the total 4
// with copEquals, while OnAdd reports 8 with the division and 2 with the equals sign.
void TMvCalcTape::AddSequence(double aValue, TCalcOperator aOperator)
{
    if (FItems.empty())
        FNextOperator = TCalcOperator::copEquals;
    // Checked before anything is stored: after the exception the records and the pending division
    // are unchanged, and another divisor can be entered.
    if (FNextOperator == TCalcOperator::copDivide && aValue == 0)
        throw EMvCalcDivideByZero(QStringLiteral("Cannot divide by zero."));
    Add(aValue, FNextOperator);
    if (OnAdd)
        OnAdd(TCalcRecord{aValue, aOperator});
    if (aOperator == TCalcOperator::copEquals) {
        FNextOperator = TCalcOperator::copEquals;
        Add(Value(), TCalcOperator::copEquals);
        if (OnTotal)
            OnTotal(Value());
    } else {
        FNextOperator = aOperator;
    }
}

// An operator without a number repeats the last one: 5 + followed by = adds 5 again and gives 10.
// On an empty tape it starts from 0, except for a division, which is ignored.
void TMvCalcTape::AddOperator(TCalcOperator aOperator)
{
    if (FItems.empty()) {
        if (aOperator != TCalcOperator::copDivide)
            AddSequence(0, aOperator);
        return;
    }
    AddSequence(FItems.back().Value, aOperator);
}

TCalcRecord TMvCalcTape::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FItems[size_t(index)];
}

// Replaces the record alone. No callback runs, so a visible display keeps its old line, and a
// total stored further on is not worked out again.
void TMvCalcTape::SetItem(int index, const TCalcRecord& aCalcRecord)
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    FItems[size_t(index)] = aCalcRecord;
}

// Works strictly from left to right, without precedence: 2 + 3 * 4 gives 20. The first record's
// operator is not looked at, and copEquals records are skipped, since they hold totals that would
// otherwise count twice.
double TMvCalcTape::Value() const
{
    if (FItems.empty())
        return 0;
    double value = FItems.front().Value;
    for (size_t i = 1; i < FItems.size(); ++i) {
        const TCalcRecord& item = FItems[i];
        switch (item.Op) {
        case TCalcOperator::copMultiply:
            value *= item.Value;
            break;
        case TCalcOperator::copAdd:
            value += item.Value;
            break;
        case TCalcOperator::copMinus:
            value -= item.Value;
            break;
        case TCalcOperator::copDivide:
            value /= item.Value;
            break;
        case TCalcOperator::copEquals:
            break;
        }
    }
    return value;
}

// --- display ----------------------------------------------------------------------------------

TMvCalcTapeDisplay::TMvCalcTapeDisplay(QWidget* AOwner)
    // A tool-tip window: it never becomes the active window, so the edit keeps the focus.
    : QWidget(AOwner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("frmCalcTape"));
    SetupForm();
    CreateDisplay();
}

void TMvCalcTapeDisplay::SetupForm()
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Neither this window nor the text view inside it accepts the focus, so a click on the tape
    // leaves the keyboard with the edit.
    setFocusPolicy(Qt::NoFocus);
}

void TMvCalcTapeDisplay::CreateDisplay()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FDisplay = new QTextEdit(this);
    FDisplay->setObjectName(QStringLiteral("FDisplay"));
    FDisplay->setReadOnly(true);
    FDisplay->setFocusPolicy(Qt::NoFocus);
    FDisplay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FDisplay->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FDisplay->setAlignment(Qt::AlignRight);
    layout->addWidget(FDisplay);
}

void TMvCalcTapeDisplay::Add(const TCalcRecord& aCalcRecord)
{
    AppendLine(
        MvFormatSettings::Format(QStringLiteral("%n %s"),
                                 {aCalcRecord.Value, QString(CalcOperatorChar(aCalcRecord.Op))},
                                 TQvLocaleFormatController::SystemUserFormatSettings()),
        palette().color(QPalette::Text));
}

void TMvCalcTapeDisplay::Total(double aTotal)
{
    AppendLine(MvFormatSettings::Format(QStringLiteral("%n"), {aTotal},
                                        TQvLocaleFormatController::SystemUserFormatSettings()),
               Qt::red);
}

void TMvCalcTapeDisplay::Clear()
{
    FDisplay->clear();
    DisplayResizeRequest();
}

QStringList TMvCalcTapeDisplay::Lines() const
{
    const QString text = FDisplay->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void TMvCalcTapeDisplay::AppendLine(const QString& text, const QColor& color)
{
    QTextCursor cursor(FDisplay->document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block; starting another would leave a blank first line.
    if (!FDisplay->document()->isEmpty())
        cursor.insertBlock();
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignRight);
    cursor.setBlockFormat(block);
    QTextCharFormat format;
    format.setForeground(color);
    cursor.insertText(text, format);
    // What is typed next is written in the window's text colour again.
    format.setForeground(palette().color(QPalette::Text));
    cursor.setCharFormat(format);
    DisplayResizeRequest();
}

void TMvCalcTapeDisplay::DisplayResizeRequest()
{
    // The width is set first, because the height of the document depends on where its lines wrap.
    FDisplay->document()->setTextWidth(FDisplay->viewport()->width());
    const int frame = 2 * FDisplay->frameWidth();
    const int wanted = int(FDisplay->document()->size().height()) + frame;
    // A maximum of 0 or less means no limit. Example: a document height of 120 with a frame width
    // of 1 wants 122; with a maximum of 100 the window stays at 100 and scrolls.
    if (FMaxHeight > 0 && wanted > FMaxHeight) {
        FDisplay->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        resize(width(), FMaxHeight);
        // Done after the resize, which can change the scroll range, so that the newest line is in
        // view.
        FDisplay->verticalScrollBar()->setValue(FDisplay->verticalScrollBar()->maximum());
    } else {
        FDisplay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        resize(width(), wanted);
    }
    if (OnSizeChange)
        OnSizeChange();
}

// --- pop-up -----------------------------------------------------------------------------------

TMvCalcTapePopup::TMvCalcTapePopup(QWidget* aEdit, TMvCalcTape& aTape)
    : QObject(aEdit)
    , FEdit(aEdit)
    , FTape(aTape)
{}

TMvCalcTapePopup::~TMvCalcTapePopup()
{
    if (FWatched)
        FWatched->removeEventFilter(this);
}

void TMvCalcTapePopup::Show(bool aClearTape)
{
    // The display exists while a calculation runs, so the tape is cleared only when a new one
    // begins; later calls with true keep the records.
    if (!FDisplay) {
        FDisplay = new TMvCalcTapeDisplay(FEdit);
        FDisplay->resize(FEdit->width(), 0);
        FDisplay->OnSizeChange = [this] { Position(); };
        // The limit is the edit's distance from the top of its window, since the tape grows
        // upwards.
        FDisplay->SetMaxHeight(FEdit->mapTo(FEdit->window(), QPoint(0, 0)).y());
        FWatched = FEdit->window();
        FWatched->installEventFilter(this);
        if (aClearTape)
            FTape.Clear();
        // The tape keeps these callbacks after Hide(), so they test whether there is a display.
        FTape.OnAdd = [this](const TCalcRecord& record) {
            if (FDisplay)
                FDisplay->Add(record);
        };
        FTape.OnTotal = [this](double total) {
            if (FDisplay)
                FDisplay->Total(total);
        };
    }
    Position();
    FDisplay->show();
}

void TMvCalcTapePopup::Hide()
{
    if (FWatched)
        FWatched->removeEventFilter(this);
    FWatched = nullptr;
    if (FDisplay) {
        FDisplay->hide();
        // Clearing still calls Position() through OnSizeChange, so it has to come before the
        // delete.
        FDisplay->Clear();
        delete FDisplay.data();
    }
}

void TMvCalcTapePopup::Position()
{
    if (!FDisplay)
        return;
    const QPoint origin = FEdit->mapToGlobal(QPoint(0, 0));
    const int width = FEdit->width();
    // The bottom edge stays just above the edit whatever the height. For an edit at (100, 200) and
    // a height of 60 the window starts at (98, 139).
    FDisplay->setGeometry(origin.x() - 2, origin.y() - FDisplay->height() - 1, width,
                          FDisplay->height());
}

// The tape is a window of its own and does not follow the edit's window by itself. The event is
// passed on, so the window still handles it.
bool TMvCalcTapePopup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FWatched && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        Position();
    return QObject::eventFilter(watched, event);
}
