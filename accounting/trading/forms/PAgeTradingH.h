#pragma once

// The two questions of ageing a trading account, "Late Transaction Date ..." and "OK or
// Abort?", and the service that asks them.

#include "accounting/trading/PTradingQuestionsI.h"
#include "ui/forms/MvStayOnTopFormH.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class TContainer;

// The dialog results of the two forms.
constexpr int mrAgeOK = 1;
constexpr int mrAgeAbort = 3;
constexpr int mrAgeAll = 14;

// The late-transaction form's help topic.
constexpr int LateTransactionHelp = 2626;

class TfrmLeaveOrIncludeTrans : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TfrmLeaveOrIncludeTrans(QWidget* parent = nullptr);

    // Asks unless the user chose to do the same for further late transactions, whose last
    // answer then stands. Raises EAgeingAborted when the user aborts.
    bool Execute(const QString& AMessage, bool& AForceDate);

protected:
    void showEvent(QShowEvent* event) override;
    int HelpTopic() const override;

private:
    void ChoiceChanged();

    QLabel* lblShowMessage;
    QRadioButton* rbtnLeave;
    QRadioButton* rbtnInclude;
    QCheckBox* cboxForceDate;
    QCheckBox* cboxDoTheSame;
    QPushButton* btnYes;
    QPushButton* btnAbort;
};

class TfrmOKorAbort : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TfrmOKorAbort(QWidget* parent = nullptr);

    void SetUserMessage(const QString& aValue) { fUserMessage = aValue; }
    // Shows or hides "&All" and spreads the buttons across the panel.
    void AllButton(bool useit);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString fUserMessage;
    QLabel* ShowMessage;
    QFrame* Bevel;
    QWidget* pnlButtons;
    QPushButton* bbAll;
    QPushButton* btnYes;
    QPushButton* btnAbort;
};

class TTradingAgeingForms : public ITradingAgeingQuestions
{
public:
    std::shared_ptr<ILeaveOrIncludeTrans> CreateLeaveOrIncludeTrans() override;
    TOKorAbortResult OKorAbort(const QString& ACaption, const QString& AMessage,
                               bool AAllButton) override;
};

void RegisterTradingAgeingForms(TContainer& aContainer);
