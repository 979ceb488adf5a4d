#pragma once

// The pocket calculator of the amount edits: the tape that holds the numbers typed with the
// operator before each and works out the running result strictly from left to right, and the
// display that shows it right above the edit.

#include "core/base/MvExcept.h"
#include "ui/controls/MvEditorsTypesX.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QTextEdit;

// A division by zero typed on the tape; the tape is left as it was.
QV_DECLARE_EXCEPTION(EMvCalcDivideByZero, EMvException);

// Runs one entry on a tape; a division by zero is refused, the user told, and false answered.
bool EnterOnTape(const std::function<void()>& aEntry);

class TMvCalcTape
{
public:
    virtual ~TMvCalcTape() = default;

    // Appends a record, nothing else.
    void Add(double aValue, TCalcOperator aOperator) { Add(TCalcRecord{aValue, aOperator}); }
    void Add(const TCalcRecord& aCalcRecord) { FItems.push_back(aCalcRecord); }
    // A number typed and then an operator; "=" also appends the total as the next starting
    // point. A number divided by zero is refused (EMvCalcDivideByZero).
    void AddSequence(double aValue, TCalcOperator aOperator);
    void AddSequence(const TCalcRecord& aCalcRecord)
    {
        AddSequence(aCalcRecord.Value, aCalcRecord.Op);
    }
    // An operator typed without a number: the last number again, or 0 on an empty tape (where
    // a division is ignored).
    void AddOperator(TCalcOperator aOperator);
    void Clear() { FItems.clear(); }

    int Count() const { return int(FItems.size()); }
    // Raises EListError for an index outside the tape.
    virtual TCalcRecord GetItem(int index) const;
    virtual void SetItem(int index, const TCalcRecord& aCalcRecord);
    // The running result; 0 on an empty tape.
    double Value() const;

    TCalcEvent OnAdd;
    TCalcTotalEvent OnTotal;

private:
    std::vector<TCalcRecord> FItems;
    TCalcOperator FNextOperator = TCalcOperator::copEquals;
};

// The tape's lines in a window without border that takes no focus; it grows upwards up to
// MaxHeight, then scrolls.
class TMvCalcTapeDisplay final : public QWidget
{
    Q_OBJECT
public:
    explicit TMvCalcTapeDisplay(QWidget* AOwner);

    std::function<void()> OnSizeChange;
    int MaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(int value) { FMaxHeight = value; }

    // "1,234.50 +" in the user's default number format.
    void Add(const TCalcRecord& aCalcRecord);
    // The total in red.
    void Total(double aTotal);
    void Clear();

    QTextEdit* Display() const { return FDisplay; }
    QStringList Lines() const;

protected:
    virtual void SetupForm();
    virtual void CreateDisplay();

private:
    void AppendLine(const QString& text, const QColor& color);
    void DisplayResizeRequest();

    QTextEdit* FDisplay = nullptr;
    int FMaxHeight = 0;
};

// Shows a tape's display right above an edit without taking the focus from it, and keeps it
// there while the edit's window moves or changes size.
class TMvCalcTapePopup : public QObject
{
    Q_OBJECT
public:
    TMvCalcTapePopup(QWidget* aEdit, TMvCalcTape& aTape);
    ~TMvCalcTapePopup() override;

    bool Shown() const { return FDisplay != nullptr; }
    TMvCalcTapeDisplay* Display() const { return FDisplay; }
    // Creates the display when there is none (clearing the tape when asked) and shows it.
    void Show(bool aClearTape);
    // Hides, clears and frees the display.
    void Hide();
    void Position();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* FEdit;
    TMvCalcTape& FTape;
    QPointer<TMvCalcTapeDisplay> FDisplay;
    QPointer<QWidget> FWatched;
};
