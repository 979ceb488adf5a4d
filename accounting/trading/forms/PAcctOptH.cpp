/*
 * Builds a settings panel whose controls write straight into one TAccountOption object, so the
 * edits live there and not in the widgets. Init is the central path: it loads the option for an
 * account, replaces stored values that the lists do not hold, shows the result and then arranges
 * tabs and panels by account type. FLoading separates the two directions of data: while it is true
 * the change handlers leave the option alone. RefreshFromDatabase and the sub-account signal both
 * end in Init with the remembered ids. Showing the form then applies sizes and permissions on top
 * of what Init set.
 */
#include "accounting/trading/forms/PAcctOptH.h"

#include "access/UacManager.h"
#include "accounting/PDataAccessD.h"
#include "core/options/QvLocaleFormatController.h"
#include "core/options/QvProductNames.h"
#include "core/signals/mvSignalClient.h"
#include "datasets/PVisualH.h"
#include "datasets/Qv.Globals.h"
#include "ui/controls/MvComboBoxPlus.h"
#include "ui/controls/MvCurrencyEdit.h"
#include "ui/forms/MvValid.h"
#include "ui/forms/Qv.UI.Globals.h"
#include "ui/forms/Qv.UI.Utils.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The constructor registers this key, the destructor unregisters it and SignalChange compares
// against it, so all three have to use the same constant.
const QString KeySubAccountChanged = QStringLiteral("v4SAC");
// The access item that guards the trading options.
constexpr int TradingOptionsAccessItem = 23;

// The %s is filled in by StackInvoicePanels on a copy of the text, so the placeholder has to
// survive any rewording.
const QString RCTIDisclaimer = QStringLiteral(
    "%s can print Recipient Created Tax Invoices from transactions entered in Supplier "
    "Subaccounts. Please note that the ATO has certain requirements that must be met for a "
    "registered recipient of taxable supplies to produce and supply a Recipient Created Tax "
    "Invoice. An example of these requirements is that the recipient must have a written "
    "agreement with the supplier in relation to the supplies, and the issuing of tax invoices. "
    "For full details of the situations and requirements that apply to the issue of Recipient "
    "Created Tax Invoices please consult the ATO. The ATO ruling RCTI2000/1 (As Amended) and "
    "RCTI2009/1 provides some detail that is current as of June 2013.");

// Covers the plain and the open-item kind alike; Init picks the layout list separately by testing
// for the open-item types. A type that is neither sale nor purchase leaves the invoice layout list
// as it was.
bool IsSale(TAccountType aType)
{
    return aType == atCreditSale || aType == atOpenItemCreditSale;
}

bool IsPurchase(TAccountType aType)
{
    return aType == atOpenItemCreditPurchase || aType == atCreditPurchase;
}

// A statement note holds fifty characters at most.
class TRemitNoteDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The limit works on the editor, so it holds for typed text only; text that Init puts into the
    // cells is not cut. An editor that is no line edit passes through unchanged.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setMaxLength(50);
        return editor;
    }
};

// The caller adds widgets through the panel's own layout. The panel itself is only parented here;
// it gets its place in the tab from a later addWidget.
QWidget* Panel(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 2, 0, 2);
    return panel;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumWidth(100);
    return label;
}

// Each row is added as a value followed by its caption. LookupValue and RowOf work with the value,
// so captions can change freely but values are what reaches the option.
TMvComboBoxPlus* Lookup(QWidget* parent, const char* name)
{
    auto* lookup = new TMvComboBoxPlus(parent);
    lookup->setObjectName(QLatin1String(name));
    return lookup;
}

} // namespace

// The order matters. The format controller has to exist before BuildControls hands its raw pointer
// to the credit limit edit. The option has to exist before FillLookups, because by then the change
// handlers are connected and FLoading is still false, so a row becoming current would be written
// to it.
TfrmAcctOption::TfrmAcctOption(QWidget* parent, TCommandLine aCommandLine)
    : TfrmPanelClient(parent)
    , FCommandLine(std::move(aCommandLine))
{
    setWindowTitle(QStringLiteral("Account Options"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(248, 248, 248));
    setPalette(palette);
    setAutoFillBackground(true);
    FLocalMessage = new TMvValidation(this);
    FLocalMessage->SetErrorColor(QColor(255, 255, 128));
    FFormatController = std::make_unique<TQvLocaleFormatController>();
    BuildControls();
    FAccountOption = std::make_unique<TAccountOption>();
    FillLookups();
    sigAccOpt = new TNewSignalClient(this);
    sigAccOpt->setObjectName(QStringLiteral("sigAccOpt"));
    // Only the key and the id of the signal are passed on; SignalChange decides whether they
    // concern the options on show.
    sigAccOpt->SetOnSignalChange([this](TNewSignalClient*, const QString& aKey, const QString&,
                                        int32_t aID,
                                        const TObjectPtr&) { SignalChange(aKey, aID); });
    sigAccOpt->RegisterKey(KeySubAccountChanged);
}

TfrmAcctOption::~TfrmAcctOption()
{
    sigAccOpt->UnRegisterKey(KeySubAccountChanged);
    // The controller is a member and dies before the child widgets, which the base class
    // destructor deletes. Without this the edit would hold a dangling pointer in between.
    edtCreditLimit->SetFormatController(nullptr);
}

// Runs once and makes the controls with their connections. The invoice panels are created here but
// not laid out, since their order depends on the account type and StackInvoicePanels sets it on
// each Init.
void TfrmAcctOption::BuildControls()
{
    auto* main = new QVBoxLayout(this);

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(0, 0, 0, 0);
    lblTradingTerms = Label(pnlTop, "lblTradingTerms", QStringLiteral("Aged Balances"));
    cboxTradingTerms = Lookup(pnlTop, "cboxTradingTerms");
    // Lets eventFilter see the focus leave this box, which is the moment a refused change is
    // undone on screen.
    cboxTradingTerms->installEventFilter(this);
    auto* lblCreditLimit = Label(pnlTop, "lblCreditLimit", QStringLiteral("Credit Limit"));
    edtCreditLimit = new TMvCurrencyEdit(pnlTop);
    edtCreditLimit->setObjectName(QStringLiteral("edtCreditLimit"));
    edtCreditLimit->SetFormatController(FFormatController.get());
    top->addWidget(lblTradingTerms);
    top->addWidget(cboxTradingTerms);
    top->addWidget(lblCreditLimit);
    top->addWidget(edtCreditLimit);
    main->addWidget(pnlTop);

    pgSettings = new QTabWidget(this);
    pgSettings->setObjectName(QStringLiteral("pgSettings"));
    main->addWidget(pgSettings, 1);

    tabInvoice = new QWidget(pgSettings);
    tabInvoice->setObjectName(QStringLiteral("tabInvoice"));
    // The layout is owned by the tab and stays empty for now. StackInvoicePanels casts it to
    // QVBoxLayout without a check, so its type must not change.
    new QVBoxLayout(tabInvoice);
    pgSettings->addTab(tabInvoice, QStringLiteral("&Invoice"));

    pnlBookNumber = Panel(tabInvoice, "pnlBookNumber");
    cboxBookNum = Lookup(pnlBookNumber, "cboxBookNum");
    pnlBookNumber->layout()->addWidget(
        Label(pnlBookNumber, "lblBookNum", QStringLiteral("Book Number")));
    pnlBookNumber->layout()->addWidget(cboxBookNum);

    pnlStationary = Panel(tabInvoice, "pnlStationary");
    cboxInvoiceStationery = Lookup(pnlStationary, "cboxInvoiceStationery");
    pnlStationary->layout()->addWidget(
        Label(pnlStationary, "lblInvoiceStationery", QStringLiteral("Stationery")));
    pnlStationary->layout()->addWidget(cboxInvoiceStationery);

    pnlPaymentTerms = Panel(tabInvoice, "pnlPaymentTerms");
    cboxPaymentTerms = Lookup(pnlPaymentTerms, "cboxPaymentTerms");
    lblPaymentTermsDayOfMonth =
        Label(pnlPaymentTerms, "lblPaymentTermsDayOfMonth", QStringLiteral("Due on Day"));
    cboxPaymentTermsDayOfMonth = Lookup(pnlPaymentTerms, "cboxPaymentTermsDayOfMonth");
    pnlPaymentTerms->layout()->addWidget(
        Label(pnlPaymentTerms, "lblPaymentTerms", QStringLiteral("Payment Terms")));
    pnlPaymentTerms->layout()->addWidget(cboxPaymentTerms);
    pnlPaymentTerms->layout()->addWidget(lblPaymentTermsDayOfMonth);
    pnlPaymentTerms->layout()->addWidget(cboxPaymentTermsDayOfMonth);

    pnlPrintRCTI = Panel(tabInvoice, "pnlPrintRCTI");
    chkPrintRCTI =
        new QCheckBox(QStringLiteral("Print Recipient Created Tax Invoices"), pnlPrintRCTI);
    chkPrintRCTI->setObjectName(QStringLiteral("chkPrintRCTI"));
    pnlPrintRCTI->layout()->addWidget(chkPrintRCTI);

    pnlRCTIDisclaimer = Panel(tabInvoice, "pnlRCTIDisclaimer");
    memDisclaimerRCTI = new QPlainTextEdit(pnlRCTIDisclaimer);
    memDisclaimerRCTI->setObjectName(QStringLiteral("memDisclaimerRCTI"));
    memDisclaimerRCTI->setReadOnly(true);
    pnlRCTIDisclaimer->layout()->addWidget(memDisclaimerRCTI);

    // Both output controls are kept out of every layout and hidden. They are still filled, loaded
    // and connected, so the value in the option keeps a matching row.
    lblInvoiceOutput = Label(tabInvoice, "lblInvoiceOutput", QStringLiteral("Output Method"));
    cboxInvoiceOutput = Lookup(tabInvoice, "cboxInvoiceOutput");
    lblInvoiceOutput->hide();
    cboxInvoiceOutput->hide();

    tabStatement = new QWidget(pgSettings);
    tabStatement->setObjectName(QStringLiteral("tabStatement"));
    auto* statement = new QVBoxLayout(tabStatement);
    pgSettings->addTab(tabStatement, QStringLiteral("S&tatement"));
    chkPrintStatement = new QCheckBox(QStringLiteral("Print Stateme&nt"), tabStatement);
    chkPrintStatement->setObjectName(QStringLiteral("chkPrintStatement"));
    chkOverdueMessage = new QCheckBox(QStringLiteral("Print &Overdue Message"), tabStatement);
    chkOverdueMessage->setObjectName(QStringLiteral("chkOverdueMessage"));
    auto* stationery = new QHBoxLayout;
    cboxStatementStationery = Lookup(tabStatement, "cboxStatementStationery");
    stationery->addWidget(
        Label(tabStatement, "lblStatementStationery", QStringLiteral("Stationery")));
    stationery->addWidget(cboxStatementStationery);
    auto* type = new QHBoxLayout;
    lblStatementType = Label(tabStatement, "lblStatementType", QStringLiteral("Type"));
    cboxStatementType = Lookup(tabStatement, "cboxStatementType");
    type->addWidget(lblStatementType);
    type->addWidget(cboxStatementType);
    pnlNotes = Panel(tabStatement, "pnlNotes");
    pnlNotes->layout()->addWidget(Label(pnlNotes, "lblNotes", QStringLiteral("Notes")));
    grdRemitNote = new QTableWidget(2, 1, pnlNotes);
    grdRemitNote->setObjectName(QStringLiteral("grdRemitNote"));
    grdRemitNote->horizontalHeader()->hide();
    grdRemitNote->verticalHeader()->hide();
    grdRemitNote->horizontalHeader()->setStretchLastSection(true);
    grdRemitNote->setItemDelegate(new TRemitNoteDelegate(grdRemitNote));
    // Init and RemitNoteChanged use the items without a null check, so both cells need one from
    // the start.
    for (int row = 0; row < 2; ++row)
        grdRemitNote->setItem(row, 0, new QTableWidgetItem);
    pnlNotes->layout()->addWidget(grdRemitNote);
    statement->addWidget(chkPrintStatement);
    statement->addWidget(chkOverdueMessage);
    statement->addLayout(stationery);
    statement->addLayout(type);
    statement->addWidget(pnlNotes);
    statement->addStretch(1);

    // Connected after the controls and the grid items are made, so that building them does not
    // call handlers while FAccountOption is still null.
    connect(cboxTradingTerms, &QComboBox::currentIndexChanged, this,
            [this] { TradingTermsChanged(); });
    connect(cboxPaymentTerms, &QComboBox::currentIndexChanged, this,
            [this] { PaymentTermsChanged(); });
    // Common handler for lists whose value goes to the option with no further rule. It passes the
    // row's value, not its index: the day in row 14 arrives as 15. An index of -1, as when a list
    // is cleared, is skipped because there is no value to read.
    const auto onLookup = [this](TMvComboBoxPlus* aLookup, auto aApply) {
        connect(aLookup, &QComboBox::currentIndexChanged, this, [this, aLookup, aApply] {
            if (!FLoading && aLookup->currentIndex() >= 0)
                aApply(LookupValue(aLookup).toInt());
        });
    };
    onLookup(cboxPaymentTermsDayOfMonth,
             [this](int aValue) { FAccountOption->SetPaymentTermsDayOfMonth(aValue); });
    onLookup(cboxBookNum,
             [this](int aValue) { FAccountOption->SetDocumentGroup(TDocumentGroup(aValue)); });
    onLookup(cboxInvoiceStationery,
             [this](int aValue) { FAccountOption->SetInvoiceStationery(aValue); });
    onLookup(cboxStatementStationery,
             [this](int aValue) { FAccountOption->SetStatementStationery(aValue); });
    onLookup(cboxStatementType,
             [this](int aValue) { FAccountOption->SetStatementType(TStatementType(aValue)); });
    onLookup(cboxInvoiceOutput,
             [this](int aValue) { FAccountOption->SetInvoiceOutput(TInvoiceOutputType(aValue)); });
    edtCreditLimit->OnChange = [this](QObject*) {
        if (!FLoading)
            FAccountOption->SetCreditLimit(edtCreditLimit->Value());
    };
    connect(chkOverdueMessage, &QCheckBox::toggled, this, [this](bool aChecked) {
        if (!FLoading)
            FAccountOption->SetOverdueMessage(aChecked);
    });
    connect(chkPrintRCTI, &QCheckBox::toggled, this, [this](bool aChecked) {
        if (!FLoading)
            FAccountOption->SetPrintRCTI(aChecked);
    });
    // Connected without a loading test, unlike its neighbours, because the handler also updates
    // enabled states and makes that test itself.
    connect(chkPrintStatement, &QCheckBox::toggled, this, [this] { PrintStatementClicked(); });
    connect(grdRemitNote, &QTableWidget::cellChanged, this,
            [this](int aRow, int) { RemitNoteChanged(aRow); });
}

// Fills the lists that do not depend on the account. Invoice layouts are left to Init, which knows
// whether the account is open-item.
void TfrmAcctOption::FillLookups()
{
    // The enum value serves as list value and as index into TradingTermsNames, so the values from
    // 7 to 30 days have to stay contiguous and in step with that array.
    for (int terms = ttt7days; terms <= ttt30days; ++terms)
        cboxTradingTerms->AddRow({QString::number(terms), TradingTermsNames[terms]});
    // This has to remain the first row: Init takes row 0 as the sign that no payment terms are in
    // use.
    cboxPaymentTerms->AddRow({QStringLiteral("0"), QStringLiteral("-Not Used-")});
    // The note number becomes the list value, and PaymentTermsChanged casts it to
    // TPaymentTermsType, so the numbers in the table have to agree with that enum.
    TNotes_D& notes = gQvDataAccess->Notes();
    notes.SetOnGetRecord([this](TDbTable& aNote) {
        cboxPaymentTerms->AddRow({aNote.FieldByName(QStringLiteral("Notes Num")).AsString(),
                                  aNote.FieldByName(QStringLiteral("Note")).AsString()});
    });
    try {
        notes.GetAllForType(ntInvoicePaymentTerms);
    } catch (...) {
        // The callback captures this form while the notes object belongs to the data module. It is
        // removed on failure as well as on success, so a later read by other code cannot add rows
        // here.
        notes.SetOnGetRecord({});
        throw;
    }
    notes.SetOnGetRecord({});
    // The days start at 1 and the rows at 0. Init and ApplyDueDayRule rely on that and select row
    // day - 1, so day 31 is row 30; an extra row at the top would shift them all.
    for (int day = 1; day <= 31; ++day)
        cboxPaymentTermsDayOfMonth->AddRow({QString::number(day), QString::number(day)});
    cboxBookNum->AddRow({QStringLiteral("0"), QStringLiteral("Handwritten")});
    for (int book = 1; book <= 99; ++book)
        cboxBookNum->AddRow({QString::number(book), QString::number(book)});
    FillStatementStationery();
    cboxInvoiceOutput->AddRow({QStringLiteral("1"), QStringLiteral("Printed")});
    cboxInvoiceOutput->AddRow({QStringLiteral("2"), QStringLiteral("Email")});
    cboxStatementType->AddRow({QStringLiteral("1"), QStringLiteral("Activity")});
    cboxStatementType->AddRow({QStringLiteral("2"), QStringLiteral("Unpaid Invoices")});
}

// Reloads the layouts of one kind, open-item or not. FLoading is false on return whatever it was
// before, so Init calls this first and raises the flag afterwards.
void TfrmAcctOption::FillInvoiceStationery(bool aOpenItem)
{
    FLoading = true;
    cboxInvoiceStationery->clear();
    TDbQuery q(gQvDataAccess->Notes().DB_Table().Database());
    // The order ignores case and also decides the fallback, since Init gives an account with an
    // unknown layout the first row of this list.
    q.SetSQL(QStringLiteral("SELECT \"LayoutID\", \"LayoutName\" FROM \"InvoiceLayouts\" WHERE "
                            "\"IsOpenItem\" = :oi ORDER BY LOWER(\"LayoutName\")"));
    q.SetParam(QStringLiteral("oi"), aOpenItem);
    q.Open();
    for (; !q.Eof(); q.Next())
        cboxInvoiceStationery->AddRow({q.Fields(0).AsString(), q.Fields(1).AsString()});
    FLoading = false;
}

// Clearing and refilling moves the current row, and this method does not raise FLoading itself.
// RefreshFromDatabase raises it around the call so that the option keeps its layout.
void TfrmAcctOption::FillStatementStationery()
{
    cboxStatementStationery->clear();
    TDbQuery q(gQvDataAccess->Notes().DB_Table().Database());
    q.SetSQL(QStringLiteral("SELECT \"LayoutID\", \"LayoutName\" FROM \"StatementLayouts\" "
                            "ORDER BY LOWER(\"LayoutName\")"));
    q.Open();
    for (; !q.Eof(); q.Next())
        cboxStatementStationery->AddRow({q.Fields(0).AsString(), q.Fields(1).AsString()});
}

// Rereads the layout lists and then shows the current account again, which restores the selections
// that the refill lost. Before the first Init the account id is 0 and the type is undefined, so
// only the statement layouts are read.
void TfrmAcctOption::RefreshFromDatabase()
{
    FLoading = true;
    FillStatementStationery();
    if (IsSale(FAcctType) || IsPurchase(FAcctType))
        FillInvoiceStationery(FAcctType == atOpenItemCreditSale ||
                              FAcctType == atOpenItemCreditPurchase);
    FLoading = false;
    if (FAccountID != 0)
        Init(FAccountID, FSubAcctID, FAcctType);
}

// Reads the value column of the current row. Callers test for a current index of 0 or more first.
QString TfrmAcctOption::LookupValue(const TMvComboBoxPlus* aLookup)
{
    return aLookup->Cell(0, aLookup->currentIndex());
}

// Gives the value to fall back on for a layout list. If the first row holds 7 the answer is "7";
// if the cell does not parse as a number the answer is "1".
QString TfrmAcctOption::FirstValueOrOne(const TMvComboBoxPlus* aLookup)
{
    bool number = false;
    const int value = aLookup->Cell(0, 0).toInt(&number);
    return QString::number(number ? value : 1);
}

// Moves the current row only; writing a fallback into the option is left to the caller. The answer
// is negative when neither value is listed, and the box then shows no selection. Callers hold
// FLoading, or the move would count as an edit.
int TfrmAcctOption::ShowValue(TMvComboBoxPlus* aLookup, const QString& aValue,
                              const QString& aFallback)
{
    int row = aLookup->RowOf(aValue);
    if (row < 0)
        row = aLookup->RowOf(aFallback);
    aLookup->setCurrentIndex(row);
    return row;
}

void TfrmAcctOption::Init(int16_t AAccountID, int16_t ASubAcctID, TAccountType AAcctType)
{
    // Returns before the ids are stored, so a hidden host leaves the form on its previous account,
    // and a later refresh or signal still refers to that one.
    if (IsHosted() && !GetHostForm()->isVisible())
        return;
    FAccountID = AAccountID;
    FSubAcctID = ASubAcctID;
    FAcctType = AAcctType;
    const bool sale = IsSale(AAcctType);
    const bool purchase = IsPurchase(AAcctType);
    // Has to come before FLoading is raised below, because the fill lowers the flag when it ends.
    if (sale || purchase)
        FillInvoiceStationery(AAcctType == atOpenItemCreditSale ||
                              AAcctType == atOpenItemCreditPurchase);
    TAccountOption& option = *FAccountOption;
    option.Init(AAccountID, ASubAcctID, true);

    // From here until the flag is lowered the controls are set from the option, and their change
    // signals must not write back.
    FLoading = true;
    ShowTradingTerms();
    // ShowTradingTerms already displays 30 days when the option has no terms. The option takes the
    // same value here, so that what is stored matches what is shown.
    if (cboxTradingTerms->currentIndex() >= 0 && option.TradingTerms() == tttNone)
        option.SetTradingTerms(ttt30days);
    // Terms without a row fall back to row 0. For example, if the option holds 9 and no note has
    // that number, RowOf fails, "0" gives row 0 and the option is set to pttNone.
    if (ShowValue(cboxPaymentTerms, QString::number(option.PaymentTerms()), QStringLiteral("0")) ==
        0)
        option.SetPaymentTerms(pttNone);
    // The option is corrected before it is shown. With layouts 4 and 7 in the list, in that order,
    // and 9 in the option, the option takes 4 and row 0 is selected. Statement stationery follows
    // the same pattern.
    const QString firstInvoice = FirstValueOrOne(cboxInvoiceStationery);
    if (cboxInvoiceStationery->RowOf(QString::number(option.InvoiceStationery())) < 0)
        option.SetInvoiceStationery(firstInvoice.toInt());
    ShowValue(cboxInvoiceStationery, QString::number(option.InvoiceStationery()), firstInvoice);
    const QString firstStatement = FirstValueOrOne(cboxStatementStationery);
    if (cboxStatementStationery->RowOf(QString::number(option.StatementStationery())) < 0)
        option.SetStatementStationery(firstStatement.toInt());
    ShowValue(cboxStatementStationery, QString::number(option.StatementStationery()),
              firstStatement);
    if (cboxStatementType->RowOf(QString::number(option.StatementType())) < 0)
        option.SetStatementType(stActivity);
    ShowValue(cboxStatementType, QString::number(option.StatementType()), QStringLiteral("1"));
    // A day outside 1 to 31 clears the selection and leaves the option unchanged for now.
    // ApplyDueDayRule replaces it with 1, but only if the payment terms use a day.
    const int day = option.PaymentTermsDayOfMonth();
    cboxPaymentTermsDayOfMonth->setCurrentIndex(day >= 1 && day <= 31 ? day - 1 : -1);
    cboxBookNum->setCurrentIndex(cboxBookNum->RowOf(QString::number(option.DocumentGroup())));
    edtCreditLimit->SetValue(option.CreditLimit());
    cboxInvoiceOutput->setCurrentIndex(
        cboxInvoiceOutput->RowOf(QString::number(option.InvoiceOutput())));
    grdRemitNote->item(0, 0)->setText(option.RemitNote1());
    grdRemitNote->item(1, 0)->setText(option.RemitNote2());
    chkPrintStatement->setChecked(option.PrintStatement());
    chkOverdueMessage->setChecked(option.OverdueMessage());
    // The toggled signal fires only when the check mark changes. Two accounts with the same
    // setting in a row would raise none, so the enabled states are set directly.
    chkOverdueMessage->setEnabled(option.PrintStatement());
    cboxStatementStationery->setEnabled(option.PrintStatement());
    chkPrintRCTI->setChecked(option.PrintRCTI());

    pnlTop->setVisible(sale);
    pnlBookNumber->setVisible(sale);
    pnlStationary->setVisible(true);
    // Payment terms are offered for every type but atCreditPurchase, so an open-item purchase
    // still has them. ApplyDueDayRule reads this panel's hidden state and therefore has to run
    // later.
    pnlPaymentTerms->setVisible(AAcctType != atCreditPurchase);
    lblInvoiceOutput->setVisible(false);
    cboxInvoiceOutput->setVisible(false);
    pgSettings->setCurrentWidget(tabInvoice);
    // The statement tab exists for sales only. The invoice tab is made current first, so the page
    // being hidden is not the one on show.
    pgSettings->setTabVisible(pgSettings->indexOf(tabStatement), sale);
    pnlPrintRCTI->setVisible(purchase);
    pnlRCTIDisclaimer->setVisible(purchase);
    FLoading = false;

    ApplyDueDayRule();
    ApplyAgedTermsRule();
    // The notes take the place of the statement type, which is not offered.
    lblStatementType->setVisible(false);
    cboxStatementType->setVisible(false);
    StackInvoicePanels(purchase);
}

// Puts the option's own terms back on screen, with 30 days if they are not listed. The earlier
// FLoading is restored rather than cleared, because Init calls this in the middle of its loading
// and eventFilter calls it outside one.
void TfrmAcctOption::ShowTradingTerms()
{
    const bool loading = FLoading;
    FLoading = true;
    ShowValue(cboxTradingTerms, QString::number(FAccountOption->TradingTerms()),
              QString::number(ttt30days));
    FLoading = loading;
}

// Shows the day list only for the two terms that need a day. A day of 0 with such terms is turned
// into 1 in the option and row 0 is selected; with other terms the stored day is left as it is.
void TfrmAcctOption::ApplyDueDayRule()
{
    const TPaymentTermsType terms = FAccountOption->PaymentTerms();
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // form has not been shown yet, and the day would then be missing once it is.
    const bool visible =
        (terms == ptDueSpecifiedDayOfMonth || terms == pttDueSpecifiedDayOfNextMonth) &&
        !pnlPaymentTerms->isHidden();
    lblPaymentTermsDayOfMonth->setVisible(visible);
    cboxPaymentTermsDayOfMonth->setVisible(visible);
    if (visible) {
        const int day = FAccountOption->PaymentTermsDayOfMonth();
        if (day < 1 || day > 31)
            FAccountOption->SetPaymentTermsDayOfMonth(1);
        // Keeps the selection from being written back as an edit. The flag is false afterwards, so
        // Init calls this only when its own loading is over.
        FLoading = true;
        cboxPaymentTermsDayOfMonth->setCurrentIndex(FAccountOption->PaymentTermsDayOfMonth() - 1);
        FLoading = false;
    }
    tabInvoice->update();
}

// Hides the aged terms only for an atCreditSale account, started without switch S, when no such
// account has terms other than 30 days. The tests run from cheap to dear, so the query is reached
// only if the first two do not settle it.
void TfrmAcctOption::ApplyAgedTermsRule()
{
    const bool visible =
        FAcctType != atCreditSale || SwitchSGiven(FCommandLine()) || OtherThan30DayTermsInUse();
    lblTradingTerms->setVisible(visible);
    cboxTradingTerms->setVisible(visible);
}

// One matching row is enough, so nothing is read beyond the end test. A null in Trading Terms does
// not satisfy the inequality in SQL and so does not count as other terms.
bool TfrmAcctOption::OtherThan30DayTermsInUse()
{
    TDbQuery q(gQvDataAccess->Notes().DB_Table().Database());
    q.SetSQL(QStringLiteral("SELECT \"Account ID\" FROM \"Accopt\" LEFT JOIN \"Accounts\" USING "
                            "(\"Account ID\") WHERE (\"Account Type\" = :type) AND (\"Trading "
                            "Terms\" <> :terms)"));
    q.SetParam(QStringLiteral("type"), int(atCreditSale));
    q.SetParam(QStringLiteral("terms"), int(ttt30days));
    q.Open();
    return !q.Eof();
}

// Rebuilds the invoice tab for a sale or a purchase. Init calls it each time, as consecutive
// accounts may be of different kinds.
void TfrmAcctOption::StackInvoicePanels(bool aPurchase)
{
    auto* layout = static_cast<QVBoxLayout*>(tabInvoice->layout());
    // Deleting a layout item leaves its widget alive, so the panels can be added again below.
    // Without this step each Init would add one more stretch at the end.
    while (layout->count() > 0)
        delete layout->takeAt(0);
    QList<QWidget*> order;
    if (aPurchase) {
        order = {pnlPaymentTerms, pnlPrintRCTI, pnlStationary, pnlRCTIDisclaimer};
        // replace changes the string in place, so it works on a copy and the constant keeps its
        // placeholder for the next call.
        QString disclaimer = RCTIDisclaimer;
        memDisclaimerRCTI->setPlainText(disclaimer.replace(
            QStringLiteral("%s"), TQvProductNameProvider([] {
                                      return TQvProductNameProvider::DefaultActiveModule();
                                  }).ActiveModuleName(mnaSuiteName)));
        memDisclaimerRCTI->moveCursor(QTextCursor::Start);
        // Click focus takes a control out of the Tab sequence while the mouse still reaches it.
        // The book number leaves the sequence for purchases and the RCTI box for other types, in
        // line with the panels Init hides.
        cboxBookNum->setFocusPolicy(Qt::ClickFocus);
        chkPrintRCTI->setFocusPolicy(Qt::StrongFocus);
        setTabOrder(cboxPaymentTerms, chkPrintRCTI);
        setTabOrder(chkPrintRCTI, cboxInvoiceStationery);
    } else {
        order = {pnlBookNumber, pnlStationary, pnlPaymentTerms, pnlPrintRCTI, pnlRCTIDisclaimer};
        cboxBookNum->setFocusPolicy(Qt::StrongFocus);
        chkPrintRCTI->setFocusPolicy(Qt::ClickFocus);
        setTabOrder(cboxBookNum, cboxInvoiceStationery);
        setTabOrder(cboxInvoiceStationery, cboxPaymentTerms);
    }
    for (QWidget* panel : order) {
        // The disclaimer takes the spare height when it is shown. For a sale it is hidden, so the
        // stretch added after the loop takes that height and keeps the panels at the top.
        layout->addWidget(panel, panel == pnlRCTIDisclaimer ? 1 : 0);
        panel->raise();
    }
    layout->addStretch(aPurchase ? 0 : 1);
}

// Terms reach the option only after the host agrees; with no callback set the choice is not
// stored. After a refusal the box goes on showing the refused terms until it loses focus, when
// eventFilter restores the real ones.
void TfrmAcctOption::TradingTermsChanged()
{
    if (FLoading || cboxTradingTerms->currentIndex() < 0)
        return;
    const auto terms = TTradingTermsType(LookupValue(cboxTradingTerms).toInt());
    if (!FOnOkToChangeTerm)
        return;
    if (FOnOkToChangeTerm(FAccountID, FSubAcctID, terms)) {
        FAccountOption->SetTradingTerms(terms);
        return;
    }
    const QString& name = TradingTermsNames[terms];
    FLocalMessage->Display(QStringLiteral("- Cannot change terms to ") + name +
                               QStringLiteral(" -") + QStringLiteral("\r") + QStringLiteral("No ") +
                               name + QStringLiteral(" sub-accounts") + QStringLiteral("\r") +
                               QStringLiteral("have been opened in this account."),
                           cboxTradingTerms);
}

// The option is updated first because ApplyDueDayRule reads the new terms from it, not from the
// list.
void TfrmAcctOption::PaymentTermsChanged()
{
    if (FLoading || cboxPaymentTerms->currentIndex() < 0)
        return;
    FAccountOption->SetPaymentTerms(TPaymentTermsType(LookupValue(cboxPaymentTerms).toInt()));
    ApplyDueDayRule();
}

// Also runs when Init sets the check mark. The option is then left alone, while the overdue
// message still follows the new state.
void TfrmAcctOption::PrintStatementClicked()
{
    const bool print = chkPrintStatement->isChecked();
    if (!FLoading)
        FAccountOption->SetPrintStatement(print);
    chkOverdueMessage->setEnabled(print);
    if (FSubAcctID == 0)
        cboxStatementStationery->setEnabled(print);
}

// Row 0 is the first note and the other row the second. Init fills the cells with FLoading raised,
// so its own setText calls end at the test below.
void TfrmAcctOption::RemitNoteChanged(int aRow)
{
    if (FLoading)
        return;
    const QString text = grdRemitNote->item(aRow, 0)->text();
    if (aRow == 0)
        FAccountOption->SetRemitNote1(text);
    else
        FAccountOption->SetRemitNote2(text);
}

// The signal carries no account, only a sub-account id. Before the first Init the stored
// sub-account is 0 and would match a signal with id 0, so the account id is tested too.
void TfrmAcctOption::SignalChange(const QString& aKey, int32_t aSubAcctID)
{
    if (aKey == KeySubAccountChanged && aSubAcctID == FSubAcctID && FAccountID != 0)
        Init(FAccountID, FSubAcctID, FAcctType);
}

bool TfrmAcctOption::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the terms shows the option's terms again, so a refused change snaps back.
    if (watched == cboxTradingTerms && event->type() == QEvent::FocusOut)
        ShowTradingTerms();
    // The event is passed on, so the combo box still handles its loss of focus.
    return TfrmPanelClient::eventFilter(watched, event);
}

// Runs on each showing, so a changed font size or permission takes effect the next time the panel
// appears.
void TfrmAcctOption::showEvent(QShowEvent* event)
{
    TfrmPanelClient::showEvent(event);
    LayoutControls();
    ApplyPermissions();
}

void TfrmAcctOption::LayoutControls()
{
    setUpdatesEnabled(false);
    const int editHeight = ScaleValue(TQvFont::IsLargeFont() ? 22 : 21);
    // The search covers every lookup below the form, including those on hidden panels, so a newly
    // added lookup gets its height without further code.
    for (TMvComboBoxPlus* lookup : findChildren<TMvComboBoxPlus*>()) {
        lookup->setFixedHeight(editHeight);
        lookup->SetDefaultRowHeight(ScaleValue(21));
    }
    edtCreditLimit->setFixedHeight(editHeight);
    grdRemitNote->verticalHeader()->setDefaultSectionSize(ScaleValue(18));
    // Room for exactly the two note rows and the frame on both sides: unscaled and with a frame
    // width of 1 that is 36 + 2 = 38.
    grdRemitNote->setFixedHeight(ScaleValue(18) * 2 + 2 * grdRemitNote->frameWidth());
    tabInvoice->layout()->setContentsMargins(ScaleValue(4), ScaleValue(4), ScaleValue(15),
                                             ScaleValue(4));
    setUpdatesEnabled(true);
}

void TfrmAcctOption::ApplyPermissions()
{
    TUACManager* manager = TUACFactory::UACManager();
    // Without an access manager everything is permitted; otherwise the trading options item
    // decides for all three containers at once.
    const bool permitted = !manager || manager->TaskPermitted(TradingOptionsAccessItem, false);
    for (QWidget* container : {pnlTop, tabInvoice, tabStatement})
        SetContainerControlsEnabled(container, permitted, true, true);
    if (permitted) {
        // These two depend on statement printing as well as on the permission, so they are set
        // after the containers. Without permission the step is left out, since it could enable
        // them again.
        chkOverdueMessage->setEnabled(FAccountOption->PrintStatement());
        cboxStatementStationery->setEnabled(FAccountOption->PrintStatement());
    }
}
