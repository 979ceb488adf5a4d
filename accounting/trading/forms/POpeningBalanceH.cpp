/*
 * Collects the aged opening balance of an open-item account and the expense and income categories
 * to be used with it. After construction Load must run before the form is shown: it restores the
 * saved category choice, takes over the trading terms and fills the lists. Two radio buttons
 * decide which category controls are visible and which lists the code getters read. Edits to the
 * amounts or the credit box refresh the total, and done stores the chosen existing categories in
 * the options. The caller reads the outcome through the getters after exec returns.
 */
#include "accounting/trading/forms/POpeningBalanceH.h"

#include "accounting/PAcctGroupP.h"
#include "accounting/PCategoryListS.h"
#include "accounting/PDataAccessD.h"
#include "core/options/QvLocaleFormatController.h"
#include "core/options/QvOptionsIntf.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvCurrencyEdit.h"
#include "ui/controls/MvCurrencyLabel.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString OptionsSection = QStringLiteral("OIOpenBal");
// Both keys store category IDs, not the codes shown in the lists, and 0 means that nothing was
// saved. SelectSaved turns an ID back into a code, and done turns a code into an ID.
const QString ExpenseKey = QStringLiteral("ExpenseCatID");
const QString IncomeKey = QStringLiteral("IncomeCatID");
const QString DefaultExpenseName = QStringLiteral("Opening Balance Expense");
const QString DefaultRevenueName = QStringLiteral("Opening Balance Revenue");
constexpr int HelpContextOpeningBalance = 3350;

QLabel* Label(QWidget* parent, const char* name, const QString& caption = QString())
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// The edit is handed a plain pointer to the form's format controller, which the destructor
// detaches again.
TMvCurrencyEdit* Amount(QWidget* parent, const char* name, TQvLocaleFormatController* aFormat)
{
    auto* edit = new TMvCurrencyEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->SetFormatController(aFormat);
    return edit;
}

QComboBox* List(QWidget* parent, const char* name)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    return list;
}

// Pads to three digits, so 7 becomes "007". FillCategoryLists sorts its entries as text, and the
// padding makes that order agree with the numbers.
QString CodeText(TCategoryCode aCode)
{
    return QStringLiteral("%1").arg(aCode, 3, 10, QLatin1Char('0'));
}

} // namespace

TfrmAccountOpeningBalance::TfrmAccountOpeningBalance(QWidget* parent)
    : TfrmMvStayOnTop(parent)
    , lfcOpeningBalance(std::make_unique<TQvLocaleFormatController>())
{
    // A Qt window does not take over its parent's font by itself. It is set before the controls
    // are built and measured.
    if (parent)
        setFont(parent->font());
    setObjectName(QStringLiteral("frmAccountOpeningBalance"));
    setWindowTitle(QStringLiteral("Account Opening Balance"));
    setProperty("HelpContext", HelpContextOpeningBalance);
    // Without the service FQvOptions stays empty, and LoadOptions and SaveOptions then do nothing.
    if (GlobalContainer().HasService<IQvOptions>())
        FQvOptions = GlobalContainer().Resolve<IQvOptions>();
    BuildControls();

    // Each item carries its terms value as data, which the change handler and Load use instead of
    // the position in the list.
    for (int terms = ttt7days; terms <= ttt30days; ++terms)
        cbAgedBalances->addItem(TradingTermsNames[terms], terms);
    // Adding the first item selected it and so already set the first terms. The handler skips -1,
    // so clearing the selection leaves those terms in place until Load.
    cbAgedBalances->setCurrentIndex(-1);
    edtDebitName->setText(DefaultExpenseName);
    edtCreditName->setText(DefaultRevenueName);
    memCategoriesHint->setPlainText(
        QStringLiteral("Opening balances for open item accounts are set through journal invoices "
                       "created in the account for the purpose.") +
        QLatin1Char(' ') +
        QStringLiteral("Payments for amounts outstanding at the start of the first month are then "
                       "posted to these opening balance transactions when the payments are "
                       "eventually made."));
    cpnlCategories->setFixedHeight(ScaleValue(24));
    cpnlCategories->setChecked(false);
    NotifyCategoryBindings();
    // The button was unchecked from the start, so setChecked above emitted no toggled signal and
    // the collapsed height has to be set here.
    LayoutHeights();
}

// The format controller is a member and is destroyed before the base class deletes the child
// controls. Detaching it first keeps the controls from holding a pointer to a dead object while
// they are torn down.
TfrmAccountOpeningBalance::~TfrmAccountOpeningBalance()
{
    for (TMvCurrencyEdit* edit : {edtCurrent, edtBucket1, edtBucket2, edtBucket3})
        edit->SetFormatController(nullptr);
    lblBalance->SetFormatController(nullptr);
}

// Runs once, from the constructor, before anything else touches the control pointers. The format
// controller must exist by then, which the initializer list ensures.
void TfrmAccountOpeningBalance::BuildControls()
{
    auto* main = new QVBoxLayout(this);

    pnlAccount = new QWidget(this);
    pnlAccount->setObjectName(QStringLiteral("pnlAccount"));
    auto* account = new QGridLayout(pnlAccount);
    lblAccountType = Label(pnlAccount, "lblAccountType");
    lblAccountName = Label(pnlAccount, "lblAccountName");
    lblPeriod = Label(pnlAccount, "lblPeriod");
    lblAgedBalances = Label(pnlAccount, "lblAgedBalances", QStringLiteral("Aged Balances"));
    cbAgedBalances = List(pnlAccount, "cbAgedBalances");
    account->addWidget(lblAccountType, 0, 0);
    account->addWidget(lblAccountName, 0, 1);
    account->addWidget(Label(pnlAccount, "lblPeriodLabel", QStringLiteral("Period")), 1, 0);
    account->addWidget(lblPeriod, 1, 1);
    account->addWidget(lblAgedBalances, 2, 0);
    account->addWidget(cbAgedBalances, 2, 1);
    main->addWidget(pnlAccount);

    auto* balances = new QGroupBox(QStringLiteral("Balances"), this);
    gbBalances = balances;
    gbBalances->setObjectName(QStringLiteral("gbBalances"));
    auto* grid = new QGridLayout(gbBalances);
    edtCurrent = Amount(gbBalances, "edtCurrent", lfcOpeningBalance.get());
    chkCredit = new QCheckBox(QStringLiteral("In Credit"), gbBalances);
    chkCredit->setObjectName(QStringLiteral("chkCredit"));
    lblBalance = new TMvCurrencyLabel(gbBalances);
    lblBalance->setObjectName(QStringLiteral("lblBalance"));
    lblBalance->SetFormatController(lfcOpeningBalance.get());
    grid->addWidget(Label(gbBalances, "lblCurrent", QStringLiteral("Current")), 0, 0);
    grid->addWidget(edtCurrent, 0, 1);
    grid->addWidget(chkCredit, 0, 2);
    auto* overdue = new QGroupBox(QStringLiteral("Overdue"), gbBalances);
    overdue->setObjectName(QStringLiteral("gbOverdue"));
    auto* buckets = new QGridLayout(overdue);
    lblBucket1 = Label(overdue, "lblBucket1");
    lblBucket2 = Label(overdue, "lblBucket2");
    lblBucket3 = Label(overdue, "lblBucket3");
    edtBucket1 = Amount(overdue, "edtBucket1", lfcOpeningBalance.get());
    edtBucket2 = Amount(overdue, "edtBucket2", lfcOpeningBalance.get());
    edtBucket3 = Amount(overdue, "edtBucket3", lfcOpeningBalance.get());
    buckets->addWidget(lblBucket1, 0, 0);
    buckets->addWidget(edtBucket1, 0, 1);
    buckets->addWidget(lblBucket2, 1, 0);
    buckets->addWidget(edtBucket2, 1, 1);
    buckets->addWidget(lblBucket3, 2, 0);
    buckets->addWidget(edtBucket3, 2, 1);
    grid->addWidget(overdue, 1, 0, 1, 3);
    grid->addWidget(Label(gbBalances, "lblOpeningBalance", QStringLiteral("Opening Balance")), 2,
                    0);
    grid->addWidget(lblBalance, 2, 1);
    main->addWidget(gbBalances);

    pnlTellMeMore = new QWidget(this);
    pnlTellMeMore->setObjectName(QStringLiteral("pnlTellMeMore"));
    auto* tell = new QVBoxLayout(pnlTellMeMore);
    memCategoriesHint = new QPlainTextEdit(pnlTellMeMore);
    memCategoriesHint->setObjectName(QStringLiteral("memCategoriesHint"));
    memCategoriesHint->setReadOnly(true);
    // The link target is only a marker. The label does not open links itself; linkActivated below
    // leads to the help topic.
    lnkHelp = Label(pnlTellMeMore, "lnkHelp", QStringLiteral("<a href=\"help\">Learn more...</a>"));
    tell->addWidget(memCategoriesHint);
    tell->addWidget(lnkHelp);
    main->addWidget(pnlTellMeMore);

    cpnlMain = new QWidget(this);
    cpnlMain->setObjectName(QStringLiteral("cpnlMain"));
    auto* group = new QVBoxLayout(cpnlMain);
    group->setContentsMargins(0, 0, 0, 0);
    cpnlCategories = new QToolButton(cpnlMain);
    cpnlCategories->setObjectName(QStringLiteral("cpnlCategories"));
    cpnlCategories->setText(QStringLiteral("Advanced category options"));
    cpnlCategories->setCheckable(true);
    cpnlCategories->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cpnlCategories->setArrowType(Qt::RightArrow);
    cpnlCategories->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pnlCategories = new QWidget(cpnlMain);
    pnlCategories->setObjectName(QStringLiteral("pnlCategories"));
    auto* categories = new QGridLayout(pnlCategories);
    rbCatCreate = new QRadioButton(QStringLiteral("Create required categories"), pnlCategories);
    rbCatCreate->setObjectName(QStringLiteral("rbCatCreate"));
    // Radio buttons with the same parent exclude each other, so checking one of this pair clears
    // the other.
    rbCatCreate->setChecked(true);
    rbCatExisting = new QRadioButton(QStringLiteral("Choose existing"), pnlCategories);
    rbCatExisting->setObjectName(QStringLiteral("rbCatExisting"));
    cbDebitCode = List(pnlCategories, "cbDebitCode");
    cbCreditCode = List(pnlCategories, "cbCreditCode");
    lblDebitCode = Label(pnlCategories, "lblDebitCode", QStringLiteral("Expense Code"));
    lblCreditCode = Label(pnlCategories, "lblCreditCode", QStringLiteral("Income Code"));
    edtDebitName = new QLineEdit(pnlCategories);
    edtDebitName->setObjectName(QStringLiteral("edtDebitName"));
    // The limit holds for setText as well as for typing: longer text is cut to 29 characters.
    edtDebitName->setMaxLength(29);
    edtCreditName = new QLineEdit(pnlCategories);
    edtCreditName->setObjectName(QStringLiteral("edtCreditName"));
    edtCreditName->setMaxLength(29);
    lblDebitName = Label(pnlCategories, "lblDebitName", QStringLiteral("Expense Name"));
    lblCreditName = Label(pnlCategories, "lblCreditName", QStringLiteral("Income Name"));
    cbDebitSelect = List(pnlCategories, "cbDebitSelect");
    cbCreditSelect = List(pnlCategories, "cbCreditSelect");
    categories->addWidget(rbCatCreate, 0, 0, 1, 2);
    categories->addWidget(lblDebitCode, 1, 0);
    categories->addWidget(cbDebitCode, 1, 1);
    categories->addWidget(lblDebitName, 1, 2);
    categories->addWidget(edtDebitName, 1, 3);
    categories->addWidget(lblCreditCode, 2, 0);
    categories->addWidget(cbCreditCode, 2, 1);
    categories->addWidget(lblCreditName, 2, 2);
    categories->addWidget(edtCreditName, 2, 3);
    categories->addWidget(rbCatExisting, 3, 0, 1, 2);
    categories->addWidget(cbDebitSelect, 4, 0, 1, 4);
    categories->addWidget(cbCreditSelect, 5, 0, 1, 4);
    group->addWidget(cpnlCategories);
    group->addWidget(pnlCategories);
    main->addWidget(cpnlMain);

    pnlFooter = new QWidget(this);
    pnlFooter->setObjectName(QStringLiteral("pnlFooter"));
    auto* footer = new QHBoxLayout(pnlFooter);
    footer->addStretch(1);
    btnOpen = new QPushButton(QStringLiteral("&Open"), pnlFooter);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnOpen->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), pnlFooter);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    footer->addWidget(btnOpen);
    footer->addWidget(btnCancel);
    main->addWidget(pnlFooter);
    main->addStretch(1);

    connect(cbAgedBalances, &QComboBox::currentIndexChanged, this, [this](int aIndex) {
        // An index of -1 means no selection and has no terms to read, so the current terms stay.
        if (aIndex >= 0)
            SetTradingTerms(TTradingTermsType(cbAgedBalances->itemData(aIndex).toInt()));
    });
    // Moving the other list fires that list's handler in turn. It finds the two indexes different
    // and stops, so the pair cannot loop.
    connect(cbCreditCode, &QComboBox::currentIndexChanged, this,
            [this] { KeepCodesApart(cbCreditCode, cbDebitCode); });
    connect(cbDebitCode, &QComboBox::currentIndexChanged, this,
            [this] { KeepCodesApart(cbDebitCode, cbCreditCode); });
    // Waits until editing ends, so the user can empty the field and type a new name without the
    // default jumping in.
    connect(edtDebitName, &QLineEdit::editingFinished, this,
            [this] { RestoreBlankName(edtDebitName, DefaultExpenseName); });
    connect(edtCreditName, &QLineEdit::editingFinished, this,
            [this] { RestoreBlankName(edtCreditName, DefaultRevenueName); });
    for (TMvCurrencyEdit* edit : {edtCurrent, edtBucket1, edtBucket2, edtBucket3})
        edit->OnChange = [this](QObject*) { RecalcBalance(); };
    // Reacts to clicked, which only the user causes. SetCurrentIsCredit and SetCategoryCreate
    // change the buttons from code and therefore refresh the form themselves.
    connect(chkCredit, &QCheckBox::clicked, this, [this] { RecalcBalance(); });
    connect(rbCatCreate, &QRadioButton::clicked, this, [this] { NotifyCategoryBindings(); });
    connect(rbCatExisting, &QRadioButton::clicked, this, [this] { NotifyCategoryBindings(); });
    connect(lnkHelp, &QLabel::linkActivated, this,
            [] { QvApp::HelpContext(HelpContextOpeningBalance); });
    // Uses toggled, so expanding from code adjusts the arrow and the height too.
    connect(cpnlCategories, &QToolButton::toggled, this, [this](bool aExpanded) {
        cpnlCategories->setArrowType(aExpanded ? Qt::DownArrow : Qt::RightArrow);
        LayoutHeights();
    });
    connect(btnOpen, &QPushButton::clicked, this, [this] { OpenClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Created and loaded on first use, then kept, so filling the lists and looking up IDs or codes
// work on the same service object. Without data access a null database is passed on.
TCategoryListSvc& TfrmAccountOpeningBalance::Categories()
{
    if (!FCategories) {
        FCategories = std::make_unique<TCategoryListSvc>(
            gQvDataAccess ? gQvDataAccess->Acct().DB_Table().Database() : nullptr);
        FCategories->Load();
    }
    return *FCategories;
}

// Missing entries read as 0, meaning no saved category. Without an options service the saved IDs
// keep the values they have.
void TfrmAccountOpeningBalance::LoadOptions()
{
    if (!FQvOptions)
        return;
    int expense = 0;
    int income = 0;
    FQvOptions->LoadSingleInteger(OptionsSection, TOptionType::otData, ExpenseKey, expense,
                                  QStringLiteral("0"));
    FQvOptions->LoadSingleInteger(OptionsSection, TOptionType::otData, IncomeKey, income,
                                  QStringLiteral("0"));
    FSavedCatExpenseID = int16_t(expense);
    FSavedCatIncomeID = int16_t(income);
}

void TfrmAccountOpeningBalance::SaveOptions()
{
    if (!FQvOptions)
        return;
    FQvOptions->SaveSingleInteger(OptionsSection, TOptionType::otData, ExpenseKey,
                                  FSavedCatExpenseID);
    FQvOptions->SaveSingleInteger(OptionsSection, TOptionType::otData, IncomeKey,
                                  FSavedCatIncomeID);
}

void TfrmAccountOpeningBalance::Load(const IAccount& aAccount, const ISubAccount& aSubAccount,
                                     TDateTime aPeriod)
{
    FPeriod = aPeriod;
    // Must come first: the choice between creating and existing categories, and the preselection
    // in the lists, both depend on the saved IDs.
    LoadOptions();

    lblAccountType->setText(AccountTypeName(aAccount.GetAccountType()));
    // Only credit sale accounts may pick the ageing terms here. For others the list stays hidden
    // and the sub-account's terms apply.
    const bool customer = aAccount.GetAccountType() == atOpenItemCreditSale;
    lblAgedBalances->setVisible(customer);
    cbAgedBalances->setVisible(customer);

    QString name = aSubAccount.GetName();
    lblAccountName->setText(name.replace(QLatin1Char('&'), QStringLiteral("&&")));
    SetTradingTerms(aSubAccount.GetTradingTerms());
    // Selecting the item calls SetTradingTerms again with the same value. Terms that are not in
    // the list give -1, which the handler ignores, so the sub-account's terms still stand.
    cbAgedBalances->setCurrentIndex(cbAgedBalances->findData(int(FTradingTerms)));

    const TFormatSettings fs = lfcOpeningBalance->FormatSettings();
    const QDate period = aPeriod.ToDate();
    // The month names count from 0. With English names March 2005 reads "Mar 05": index 2, and the
    // year's last two digits padded with a zero.
    lblPeriod->setText(fs.ShortMonthNames.at(period.month() - 1) + QLatin1Char(' ') +
                       QStringLiteral("%1").arg(period.year() % 100, 2, 10, QLatin1Char('0')));

    // A saved expense category opens the form on "Choose existing". This comes before the lists
    // are filled, because filling may switch back to creating when the saved category is gone or
    // no user category exists.
    SetCategoryCreate(FSavedCatExpenseID == 0);
    FillCategoryLists();
}

void TfrmAccountOpeningBalance::FillCategoryLists()
{
    TCategoryListSvc& categories = Categories();
    for (QComboBox* list : {cbDebitCode, cbCreditCode, cbDebitSelect, cbCreditSelect}) {
        // Blocks the change signals, or KeepCodesApart would run on lists that are half emptied.
        // The two loops below block them for the same reason.
        QSignalBlocker block(list);
        list->clear();
    }
    for (TCategoryCode code : categories.AvailableUserCategoryCodes()) {
        QSignalBlocker blockDebit(cbDebitCode);
        QSignalBlocker blockCredit(cbCreditCode);
        cbDebitCode->addItem(CodeText(code), code);
        cbCreditCode->addItem(CodeText(code), code);
    }
    {
        // Takes the last free code for the expense and the one before it for the income, so they
        // differ from the start: with 40 free codes, indexes 39 and 38. With a single free code
        // the income index is -1, which is no selection, and its code reads as 0.
        QSignalBlocker blockDebit(cbDebitCode);
        QSignalBlocker blockCredit(cbCreditCode);
        cbDebitCode->setCurrentIndex(cbDebitCode->count() - 1);
        cbCreditCode->setCurrentIndex(cbCreditCode->count() - 2);
    }
    for (const auto& category : categories.UserCategories()) {
        // Every type other than ctExpense goes to the income list.
        QComboBox* list = category->CatType() == ctExpense ? cbDebitSelect : cbCreditSelect;
        list->addItem(CodeText(category->Code()) + QStringLiteral(" - ") + category->Name(),
                      category->Code());
    }
    // Sorted before a selection is made, so that index 0 below is the entry with the lowest code.
    cbDebitSelect->model()->sort(0);
    cbCreditSelect->model()->sort(0);

    const bool anyUserCategory = categories.CountUser() > 0;
    // With no user categories there is nothing to choose, so the form falls back to creating them.
    // setChecked does not emit clicked, so the visible controls are switched by hand.
    if (!anyUserCategory && rbCatExisting->isChecked()) {
        rbCatCreate->setChecked(true);
        NotifyCategoryBindings();
    }
    rbCatExisting->setEnabled(anyUserCategory);
    if (!anyUserCategory)
        return;
    // The first entry is the default, which SelectSaved may then replace. One list can be empty
    // while the other is filled; it keeps -1, and OpenClick refuses to go on in that state.
    cbDebitSelect->setCurrentIndex(cbDebitSelect->count() > 0 ? 0 : -1);
    cbCreditSelect->setCurrentIndex(cbCreditSelect->count() > 0 ? 0 : -1);
    SelectSaved(FSavedCatExpenseID, cbDebitSelect);
    SelectSaved(FSavedCatIncomeID, cbCreditSelect);
}

// Goes from ID to code to list position: a saved ID 12 whose category has code 105 selects the
// item with data 105. If the ID no longer exists, the form switches to creating categories. If the
// category exists but is not in this list, the first entry is taken. IDs of 0 or less leave the
// selection alone.
void TfrmAccountOpeningBalance::SelectSaved(int16_t aSavedID, QComboBox* aSelect)
{
    if (aSavedID <= 0)
        return;
    const auto category = Categories().GetUserCategoryByID(aSavedID);
    if (!category) {
        SetCategoryCreate(true);
        return;
    }
    const int index = aSelect->findData(int(category->Code()));
    aSelect->setCurrentIndex(index >= 0 ? index : 0);
}

// Must run after each change of the radio buttons. Controls are only hidden, not cleared, so
// switching back and forth keeps the names and selections.
void TfrmAccountOpeningBalance::NotifyCategoryBindings()
{
    const bool create = rbCatCreate->isChecked();
    for (QWidget* control :
         {static_cast<QWidget*>(cbDebitCode), static_cast<QWidget*>(edtDebitName),
          static_cast<QWidget*>(lblDebitName), static_cast<QWidget*>(cbCreditCode),
          static_cast<QWidget*>(edtCreditName), static_cast<QWidget*>(lblCreditName)})
        control->setVisible(create);
    cbDebitSelect->setVisible(!create);
    cbCreditSelect->setVisible(!create);
}

// Both lists hold the same codes in the same order, so equal indexes mean equal codes. The list
// the user did not touch gives way: with five entries, a clash at 2 moves it to 3, and a clash at
// 4, the last, moves it to 3. With a single entry it goes to -1, no selection.
void TfrmAccountOpeningBalance::KeepCodesApart(QComboBox* aChanged, QComboBox* aOther)
{
    const int index = aChanged->currentIndex();
    if (index < 0 || index != aOther->currentIndex())
        return;
    const bool onLast = aOther->currentIndex() == aOther->count() - 1;
    aOther->setCurrentIndex(onLast ? index - 1 : index + 1);
}

// A name made only of spaces counts as blank.
void TfrmAccountOpeningBalance::RestoreBlankName(QLineEdit* aEdit, const QString& aDefault)
{
    if (aEdit->text().trimmed().isEmpty())
        aEdit->setText(aDefault);
}

// The overdue amounts are added as entered; the credit box turns only the current amount. With 100
// and 50 overdue and 30 current the total is 180, or 120 when the current amount is in credit. It
// goes below zero when the credit exceeds the overdue sum.
void TfrmAccountOpeningBalance::RecalcBalance()
{
    const double overdue = edtBucket1->Value() + edtBucket2->Value() + edtBucket3->Value();
    const double current = edtCurrent->Value();
    lblBalance->SetValue(chkCredit->isChecked() ? overdue - current : overdue + current);
}

// Sets the window height from its parts, so that folding the category options shrinks the form. If
// ScaleValue returned its argument unchanged, with a header of 24, the expanded options would get
// 145 - 24 = 121 and the group 145 + 4 = 149, against 24 + 4 = 28 when folded.
void TfrmAccountOpeningBalance::LayoutHeights()
{
    const bool expanded = cpnlCategories->isChecked();
    pnlCategories->setVisible(expanded);
    if (expanded)
        pnlCategories->setFixedHeight(ScaleValue(145) - cpnlCategories->height());
    const int group = (expanded ? ScaleValue(145) : cpnlCategories->height()) + ScaleValue(4);
    cpnlMain->setFixedHeight(group);
    const auto margins = [](QWidget* w) {
        return w->sizeHint().height() + w->contentsMargins().top() + w->contentsMargins().bottom();
    };
    // A layout can report a negative spacing, which counts here as none.
    const int spacing = layout()->spacing() > 0 ? layout()->spacing() : 0;
    // Five panels stand one above the other, hence four gaps between them.
    const int height = margins(pnlAccount) + margins(gbBalances) + margins(pnlTellMeMore) + group +
                       margins(pnlFooter) + 4 * spacing + layout()->contentsMargins().top() +
                       layout()->contentsMargins().bottom();
    resize(width() > 0 ? width() : ScaleValue(454), height);
}

void TfrmAccountOpeningBalance::showEvent(QShowEvent* event)
{
    TfrmMvStayOnTop::showEvent(event);
    lblBalance->SetValue(0);
    // Takes over only the family and size of the form's font; the button's other font attributes
    // stay as they are.
    QFont header = cpnlCategories->font();
    header.setFamily(font().family());
    header.setPointSizeF(font().pointSizeF());
    cpnlCategories->setFont(header);
    // Measured again because the panels' size hints depend on fonts that may have changed since
    // construction.
    LayoutHeights();
}

// Gives 0 when nothing is selected; done relies on this to skip such a list.
TCategoryCode TfrmAccountOpeningBalance::CodeOf(const QComboBox* aList)
{
    return aList->currentIndex() < 0 ? 0 : TCategoryCode(aList->currentData().toInt());
}

// Stands between the button and accept because an existing pair needs both an expense and an
// income category. Returning after the message leaves the form open with its entries.
void TfrmAccountOpeningBalance::OpenClick()
{
    if (rbCatExisting->isChecked() &&
        (cbDebitSelect->currentIndex() < 0 || cbCreditSelect->currentIndex() < 0)) {
        ProductErrorLinkMsg(
            QString(), QStringLiteral("Please select a category for both income and expenses"));
        return;
    }
    accept();
}

// Called for each way of ending the dialog, so an existing pair is stored after Cancel as well as
// after Open. When categories are to be created, the saved IDs are not touched.
void TfrmAccountOpeningBalance::done(int result)
{
    if (rbCatExisting->isChecked()) {
        // Pairs each selected code with the address of the member that receives its ID, so one
        // loop serves both lists.
        for (const auto& [code, saved] : {std::pair{CodeOf(cbDebitSelect), &FSavedCatExpenseID},
                                          std::pair{CodeOf(cbCreditSelect), &FSavedCatIncomeID}}) {
            // An empty list keeps the ID saved earlier, and so does a code for which no category
            // is found.
            if (code == 0)
                continue;
            std::shared_ptr<ICategory> category;
            if (Categories().GetForCode(code, category) && category)
                *saved = category->ID();
        }
        SaveOptions();
    }
    TfrmMvStayOnTop::done(result);
}

void TfrmAccountOpeningBalance::SetCategoryCreditName(const QString& aValue)
{
    edtCreditName->setText(aValue);
}

void TfrmAccountOpeningBalance::SetCategoryDebitName(const QString& aValue)
{
    edtDebitName->setText(aValue);
}

QString TfrmAccountOpeningBalance::CategoryCreditName() const
{
    return edtCreditName->text();
}

QString TfrmAccountOpeningBalance::CategoryDebitName() const
{
    return edtDebitName->text();
}

// Reads the list that belongs to the chosen mode, the same one NotifyCategoryBindings leaves
// visible. A result of 0 means no selection.
TCategoryCode TfrmAccountOpeningBalance::CategoryCreditCode() const
{
    return CodeOf(rbCatCreate->isChecked() ? cbCreditCode : cbCreditSelect);
}

TCategoryCode TfrmAccountOpeningBalance::CategoryDebitCode() const
{
    return CodeOf(rbCatCreate->isChecked() ? cbDebitCode : cbDebitSelect);
}

bool TfrmAccountOpeningBalance::CategoryCreate() const
{
    return rbCatCreate->isChecked();
}

void TfrmAccountOpeningBalance::SetCategoryCreate(bool aValue)
{
    rbCatCreate->setChecked(aValue);
    // Needed as well as the line above: Qt ignores unchecking the selected button of an exclusive
    // pair. For false it is this call that checks the other button and thereby clears the first.
    rbCatExisting->setChecked(!aValue);
    NotifyCategoryBindings();
}

bool TfrmAccountOpeningBalance::CurrentIsCredit() const
{
    return chkCredit->isChecked();
}

void TfrmAccountOpeningBalance::SetCurrentIsCredit(bool aValue)
{
    chkCredit->setChecked(aValue);
    // setChecked does not emit clicked, so the total would otherwise keep the old sign for the
    // current amount.
    RecalcBalance();
}

// The order must match the indexes used in SetAmountsAgePeriods: current first, then the three
// overdue periods. The current amount comes as entered, without regard to the credit box, so
// callers need CurrentIsCredit as well.
TAgePeriodAmount TfrmAccountOpeningBalance::AmountsAgePeriods() const
{
    return {edtCurrent->Value(), edtBucket1->Value(), edtBucket2->Value(), edtBucket3->Value()};
}

void TfrmAccountOpeningBalance::SetAmountsAgePeriods(const TAgePeriodAmount& aValue)
{
    edtCurrent->SetValue(aValue[apCurrent]);
    edtBucket1->SetValue(aValue[apPeriod1]);
    edtBucket2->SetValue(aValue[apPeriod2]);
    edtBucket3->SetValue(aValue[apPeriod3]);
    // Runs once all four amounts are in, so the total shown at the end reflects the complete set.
    RecalcBalance();
}

// Changes the stored terms and the overdue headings but does not move the list, which calls it in
// turn; Load therefore selects the matching item itself. The value indexes the heading table
// directly and must be one of its rows.
void TfrmAccountOpeningBalance::SetTradingTerms(TTradingTermsType aValue)
{
    FTradingTerms = aValue;
    lblBucket1->setText(AgePeriodLongHeadings[aValue][apPeriod1]);
    lblBucket2->setText(AgePeriodLongHeadings[aValue][apPeriod2]);
    lblBucket3->setText(AgePeriodLongHeadings[aValue][apPeriod3]);
}
