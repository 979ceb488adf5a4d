/*
 * Asks the user two kinds of question during an ageing run and turns the answers into plain
 * results for the caller. The late-transaction question keeps its form between calls, so one
 * answer can serve the transactions that follow, and aborting it throws EAgeingAborted. The
 * OK-or-abort question uses a new form each time and reports abort as a return value instead. Both
 * are reached through TTradingAgeingForms, which is registered in the container as
 * ITradingAgeingQuestions.
 */
#include "accounting/trading/forms/PAgeTradingH.h"

#include "platform/ioc/IocContainer.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The parent given here matters for the OK-or-abort form, whose buttons are placed by coordinates
// inside that parent.
QPushButton* Button(QWidget* aParent, const QString& aName, const QString& aCaption)
{
    auto* button = new QPushButton(aCaption, aParent);
    button->setObjectName(aName);
    return button;
}

// One run's late-transaction form. The form may take the active window as its parent when it
// is shown, so it is held by a guarded pointer and freed only while it still exists.
class TLateTransQuestion : public ILeaveOrIncludeTrans
{
public:
    // If a parent has already deleted the form the guarded pointer is null, and deleting null does
    // nothing.
    ~TLateTransQuestion() override { delete fForm.data(); }
    bool Execute(const QString& AMessage, bool& AForceDate) override
    {
        // The form is made on the first question and then kept, because its check boxes hold the
        // answer to repeat. If it was destroyed in between, a new one starts without that memory.
        if (!fForm)
            fForm = new TfrmLeaveOrIncludeTrans;
        return fForm->Execute(AMessage, AForceDate);
    }

private:
    QPointer<TfrmLeaveOrIncludeTrans> fForm;
};

} // namespace

TfrmLeaveOrIncludeTrans::TfrmLeaveOrIncludeTrans(QWidget* parent)
    : TfrmMvStayOnTop(parent)
{
    setObjectName(QStringLiteral("frmLeaveOrIncludeTrans"));
    setWindowTitle(QStringLiteral("Late Transaction Date ..."));
    lblShowMessage = new QLabel(
        QStringLiteral("The transaction is date after the specified date of the statement"));
    lblShowMessage->setObjectName(QStringLiteral("lblShowMessage"));
    lblShowMessage->setWordWrap(true);
    rbtnLeave = new QRadioButton(QStringLiteral("Leave for the next statement"));
    rbtnLeave->setObjectName(QStringLiteral("rbtnLeave"));
    rbtnInclude = new QRadioButton(QStringLiteral("Include on this statement"));
    rbtnInclude->setObjectName(QStringLiteral("rbtnInclude"));
    cboxForceDate = new QCheckBox(QStringLiteral("Change date to statement end date"));
    cboxForceDate->setObjectName(QStringLiteral("cboxForceDate"));
    cboxDoTheSame =
        new QCheckBox(QStringLiteral("Do the same for any further transactions with late dates"));
    cboxDoTheSame->setObjectName(QStringLiteral("cboxDoTheSame"));
    btnYes = Button(this, QStringLiteral("btnYes"), QStringLiteral("OK"));
    btnAbort = Button(this, QStringLiteral("btnAbort"), QStringLiteral("&Abort"));
    btnYes->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnYes);
    buttons->addWidget(btnAbort);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblShowMessage);
    layout->addWidget(rbtnLeave);
    layout->addWidget(rbtnInclude);
    layout->addWidget(cboxForceDate);
    layout->addWidget(cboxDoTheSame);
    layout->addLayout(buttons);

    // The radio buttons share a parent and exclude each other, so watching one of them covers both
    // choices.
    connect(rbtnInclude, &QRadioButton::toggled, this, [this] { ChoiceChanged(); });
    connect(btnYes, &QPushButton::clicked, this, [this] { done(mrAgeOK); });
    connect(btnAbort, &QPushButton::clicked, this, [this] { done(mrAgeAbort); });
    rbtnLeave->setChecked(true);
    // Checking Leave does not toggle Include, which was never checked, so no signal arrives and
    // the date box has to be disabled by a direct call.
    ChoiceChanged();
}

// Changing the date makes sense only for an included transaction. Switching to Leave also clears
// the box, so an earlier tick does not come back when Include is chosen again.
void TfrmLeaveOrIncludeTrans::ChoiceChanged()
{
    cboxForceDate->setEnabled(rbtnInclude->isChecked());
    if (!rbtnInclude->isChecked())
        cboxForceDate->setChecked(false);
}

int TfrmLeaveOrIncludeTrans::HelpTopic() const
{
    return LateTransactionHelp;
}

// Each showing starts again from Leave. While the repeat box is ticked the form is not shown, so
// this reset does not run and the last choice stays in force.
void TfrmLeaveOrIncludeTrans::showEvent(QShowEvent* event)
{
    TfrmMvStayOnTop::showEvent(event);
    rbtnLeave->setChecked(true);
    ChoiceChanged();
}

// Answers whether to include the transaction. If the user picks Include, ticks the date change and
// the repeat box and presses OK, this call and the following ones give true with AForceDate true,
// the later ones without a dialog.
bool TfrmLeaveOrIncludeTrans::Execute(const QString& AMessage, bool& AForceDate)
{
    lblShowMessage->setText(AMessage);
    // The repeat box is tested first, so a ticked box skips exec altogether. An abort throws
    // before AForceDate is touched; any other way of closing goes on with the current choice.
    if (!cboxDoTheSame->isChecked() && exec() == mrAgeAbort)
        throw EAgeingAborted(QStringLiteral("Ageing aborted"));
    AForceDate = false;
    const bool include = rbtnInclude->isChecked();
    if (include)
        AForceDate = cboxForceDate->isChecked();
    return include;
}

TfrmOKorAbort::TfrmOKorAbort(QWidget* parent)
    : TfrmMvStayOnTop(parent)
{
    setObjectName(QStringLiteral("frmOKorAbort"));
    setWindowTitle(QStringLiteral("OK or Abort?"));
    ShowMessage = new QLabel;
    ShowMessage->setObjectName(QStringLiteral("ShowMessage"));
    ShowMessage->setWordWrap(true);
    Bevel = new QFrame;
    Bevel->setObjectName(QStringLiteral("Bevel"));
    Bevel->setFrameShape(QFrame::HLine);
    pnlButtons = new QWidget;
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->setFixedHeight(ScaleValue(41));
    bbAll = Button(pnlButtons, QStringLiteral("bbAll"), QStringLiteral("&All"));
    btnYes = Button(pnlButtons, QStringLiteral("btnYes"), QStringLiteral("OK"));
    btnAbort = Button(pnlButtons, QStringLiteral("btnAbort"), QStringLiteral("&Abort"));
    btnYes->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ShowMessage);
    layout->addWidget(Bevel);
    layout->addWidget(pnlButtons);
    connect(bbAll, &QPushButton::clicked, this, [this] { done(mrAgeAll); });
    connect(btnYes, &QPushButton::clicked, this, [this] { done(mrAgeOK); });
    connect(btnAbort, &QPushButton::clicked, this, [this] { done(mrAgeAbort); });
    setFixedWidth(ScaleValue(320));
    // Starts in the two-button arrangement, which also gives the buttons their first positions, as
    // their panel has no layout to do so.
    AllButton(false);
}

// Switches between two and three buttons and can be called again at any time, since it sets
// visibility and every used position anew.
void TfrmOKorAbort::AllButton(bool useit)
{
    bbAll->setVisible(useit);
    // Left edges before scaling, for buttons 75 wide. Three buttons start 90 apart with gaps of 15
    // and end at 285; two start 95 apart with a gap of 20 and end at 245.
    const QList<int> lefts = useit ? QList<int>{30, 120, 210} : QList<int>{75, 170};
    const QList<QPushButton*> buttons = useit ? QList<QPushButton*>{bbAll, btnYes, btnAbort}
                                              : QList<QPushButton*>{btnYes, btnAbort};
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry(ScaleValue(lefts[i]), ScaleValue(8), ScaleValue(75),
                                ScaleValue(25));
}

// The height follows the message, so it is worked out at each showing. The text has to be in the
// label before it is measured.
void TfrmOKorAbort::showEvent(QShowEvent* event)
{
    ShowMessage->setText(fUserMessage);
    TfrmMvStayOnTop::showEvent(event);
    ShowMessage->adjustSize();
    setFixedHeight(ScaleValue(15) + ShowMessage->sizeHint().height() + Bevel->height() +
                   pnlButtons->height());
}

// Each call gives a separate question object, so a repeat choice made in one run does not carry
// over to the next.
std::shared_ptr<ILeaveOrIncludeTrans> TTradingAgeingForms::CreateLeaveOrIncludeTrans()
{
    return std::make_shared<TLateTransQuestion>();
}

// The form lives only for this call. The caption, message and buttons are set before exec, because
// showing the form copies the message and fixes the height.
TOKorAbortResult TTradingAgeingForms::OKorAbort(const QString& ACaption, const QString& AMessage,
                                                bool AAllButton)
{
    TfrmOKorAbort form;
    form.setWindowTitle(ACaption);
    form.SetUserMessage(AMessage);
    form.AllButton(AAllButton);
    // Only Abort stops the run; closing the window goes on as OK does.
    switch (form.exec()) {
    case mrAgeAll:
        return TOKorAbortResult::okrAll;
    case mrAgeAbort:
        return TOKorAbortResult::okrAbort;
    default:
        return TOKorAbortResult::okrOK;
    }
}

void RegisterTradingAgeingForms(TContainer& aContainer)
{
    // Transient means each resolve makes a new object. Nothing is lost by that, as the lasting
    // state sits in the late-transaction object the caller holds.
    aContainer.RegisterType<ITradingAgeingQuestions, TTradingAgeingForms>().AsTransient();
}
