/*
 * Shows the clients of a card file in a list and edits one of them on tabbed pages. Choosing a
 * list row finds that client in _CardFile and copies it into the controls; leaving a control
 * writes its value back, and SaveEntry posts the entry and reads the list again. Two pieces of
 * state steer most methods: an enabled btnSave means an entry is being edited, and _LoadingEntries
 * means the code, not the user, is changing controls. Prepare has to fill the list once before a
 * client can be selected in it. Database signals that arrive during an edit wait until it ends.
 */
#include "ui/cardfile/CardFileSetupH.h"

#include "access/UacManager.h"
#include "accounting/PAccLstP.h"
#include "accounting/PAccOptP.h"
#include "accounting/PTransD.h"
#include "accounting/cardfile/PClientTradingP.h"
#include "accounting/trading/PAccountOpenItemTradingP.h"
#include "accounting/trading/PAccountTradingP.h"
#include "accounting/trading/POpenItemPeriodD.h"
#include "core/base/Qv.EmailAddress.h"
#include "core/options/QvOptionsIntf.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/ADatabaseProvider.h"
#include "datasets/Qv.Globals.h"
#include "datasets/Qv.Session.h"
#include "datasets/QvCountrySettings.h"
#include "platform/db/DbDatabase.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/cardfile/CardFileTradingLinks.h"
#include "ui/cardfile/ClientReportEntries.h"
#include "ui/controls/MvGrid.h"
#include "ui/controls/Qv.Service.FormState.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/MvValid.h"
#include "ui/forms/Qv.UI.Application.h"
#include "ui/reports/ClientReport.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>

#include <limits>

namespace {

// The card file's item of the access control.
constexpr int32_t CardFileAccessItem = 21;
const QString AllEntries = QStringLiteral("All Card File Entries");
const QString SearchPrompt = QStringLiteral("Search");
// The validation panel's colours: errors, a search text found, an entry that failed its checks.
const QColor ErrorYellow(0xFF, 0xFF, 0x00);
const QColor FoundYellow(0xFF, 0xFF, 0xCC);
const QColor InvalidYellow(0xFF, 0xFF, 0x80);
// Help topics of the card file by the module that opened it.
constexpr int FinancialHelpTopic = 3600;
constexpr int CroppingHelpTopic = 14020;
constexpr int LivestockMobsHelpTopic = 15230;
constexpr int LivestockIndividualsHelpTopic = 12240;

// How the livestock module lists animals, as its users chose: individuals, mobs or both.
enum class TAnimalViewType { avtIndividuals, avtMobs, avtBoth };

// Reads the user's choice afresh at each call. Any text other than the two compared below counts
// as individuals.
TAnimalViewType LivestockAnimalView()
{
    // Without an options service the answer is individuals, the same as the default passed to the
    // load below.
    if (!ServiceLocator().HasService<IQvOptions>())
        return TAnimalViewType::avtIndividuals;
    QString view;
    ServiceLocator().GetService<IQvOptions>()->LoadSingleString(
        QStringLiteral("Livestock"), TOptionType::otUserRoamingDataSpecific,
        QStringLiteral("AnimalView"), view, QStringLiteral("avtIndividuals"));
    if (view == QLatin1String("avtMobs"))
        return TAnimalViewType::avtMobs;
    if (view == QLatin1String("avtBoth"))
        return TAnimalViewType::avtBoth;
    return TAnimalViewType::avtIndividuals;
}

// Columns of the grid shared by phones and emails. The first two swap meaning: on the Email tab
// gcFirst is the address and gcSecond the location, on the Phone tab gcFirst is the location and
// gcSecond the number. The two tick columns exist on the Email tab only.
enum TGridColumn { gcFirst, gcSecond, gcAccountsEmail, gcNotify };

// Words for the account types that the card file trades with. Other types give an empty string, so
// FillEntryTypes then shows the account name followed by empty brackets.
QString TypeText(TAccountType aType)
{
    switch (aType) {
    case atCreditSale:
        return QStringLiteral("Aged Customer");
    case atOpenItemCreditSale:
        return QStringLiteral("Customer");
    case atOpenItemCreditPurchase:
        return QStringLiteral("Supplier");
    case atCreditPurchase:
        return QStringLiteral("Aged Supplier");
    default:
        return QString();
    }
}

// The family's edit masks as a line edit takes them: "0" and "9" swap meaning (a digit
// required or allowed), "c" is any character allowed. The mask's second part ("0") keeps the
// literals out of the value.
void ApplyMask(QLineEdit* aEdit, const QString& aMask)
{
    aEdit->setProperty("EditMask", aMask);
    // A mask comes as up to three parts: the mask, whether literals are kept, and the character
    // shown for a blank. "000-000;0;_" therefore becomes the Qt mask "999-999;_" with literals
    // left out of the value.
    const QStringList parts = aMask.split(u';');
    QString mask;
    // The characters are swapped in one pass. Two replacements one after the other would undo each
    // other: "09" would turn into "99" and then "00" instead of "90".
    for (const QChar c : parts.value(0))
        mask += c == u'9' ? u'0' : c == u'0' ? u'9' : c == u'c' ? u'x' : c == u'C' ? u'X' : c;
    // Qt takes one blank character after the semicolon; a mask without a third part gets a space.
    aEdit->setInputMask(mask + u';' + parts.value(2, QStringLiteral(" ")).left(1));
    // A missing second part reads as empty, which is not "0", so such a mask keeps its literals in
    // the value.
    aEdit->setProperty("SaveLiterals", parts.value(1) != QStringLiteral("0"));
}

// The value of a masked edit as the entry keeps it.
QString EditValue(const QLineEdit* aEdit)
{
    // Without a mask, or where the literals belong to the value, the edit's own text is already
    // right.
    if (aEdit->inputMask().isEmpty() || aEdit->property("SaveLiterals").toBool())
        return aEdit->text().trimmed();
    // Mask characters that stand for a typed position; other characters in a mask are literals or
    // case and blank controls.
    static const QString maskChars = QStringLiteral("AaNnXx90Dd#HhBb");
    const QString mask = aEdit->inputMask().section(u';', 0, 0);
    // The displayed text still has its blanks and literals, so it can be walked position by
    // position beside the mask. Plain text() drops blanks and would lose that match.
    const QString shown = aEdit->displayText();
    QString value;
    // With mask "999-999" and "123-456" on show, the digits are copied and the hyphen, being a
    // literal, is passed over, giving "123456".
    for (qsizetype i = 0, p = 0; i < mask.size() && p < shown.size(); ++i, ++p) {
        // The controls "<", ">" and "!" take a place in the mask but none in the displayed text,
        // so p steps back to cancel the loop's increment.
        if (maskChars.contains(mask[i]))
            value += shown[p];
        else if (QStringLiteral("<>!").contains(mask[i]))
            --p;
    }
    // Where the blank is a space, unfilled positions at either end go here, while one between
    // typed characters stays.
    return value.trimmed();
}

// The parent owns the edit. A length of zero leaves Qt's own default limit in place.
QLineEdit* NewEdit(QWidget* aParent, const char* aName, int aMaxLength = 0)
{
    auto* edit = new QLineEdit(aParent);
    edit->setObjectName(QString::fromLatin1(aName));
    if (aMaxLength > 0)
        edit->setMaxLength(aMaxLength);
    return edit;
}

QToolButton* NewButton(QWidget* aParent, const char* aName, const QString& aText)
{
    auto* button = new QToolButton(aParent);
    button->setObjectName(QString::fromLatin1(aName));
    button->setText(aText);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// Hands every key pressed anywhere in the program to its form first.
class TKeyPreview : public QObject
{
public:
    using TKeyHandler = std::function<bool(QObject* aWatched, QKeyEvent* aKey)>;
    // The parent owns this object, so whatever the handler captures must live at least as long as
    // that parent.
    TKeyPreview(QObject* aParent, TKeyHandler aHandler)
        : QObject(aParent)
        , FHandler(std::move(aHandler))
    {}

protected:
    // Returning true stops the key before its target sees it. Events other than key presses go on
    // without asking the handler.
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        return aEvent->type() == QEvent::KeyPress &&
               FHandler(aWatched, static_cast<QKeyEvent*>(aEvent));
    }

private:
    TKeyHandler FHandler;
};

QLabel* NewLabel(QWidget* aParent, const char* aName, const QString& aText)
{
    auto* label = new QLabel(aText, aParent);
    label->setObjectName(QString::fromLatin1(aName));
    return label;
}

} // namespace

// Builds the form without reading the list of clients; Prepare does that on the first show or when
// a caller needs a row beforehand. The country code is fixed here, since it decides the masks and
// the visible fields while the pages are built.
TfrmCardFileSetup::TfrmCardFileSetup(TDbDatabase& aDatabase, uint16_t aCountryCode,
                                     QWidget* aParent)
    : TfrmMvStayOnTop(aParent)
    , FDb(aDatabase)
    , FCountryCode(aCountryCode)
    , _CardFile(std::make_unique<TClient>(aDatabase))
{
    setObjectName(QStringLiteral("frmCardFileSetup"));
    setWindowTitle(QStringLiteral("Card File Setup"));
    _CardFile->SetCountryCode(aCountryCode);
    sigCardFile = std::make_unique<TNewSignalClient>();
    // A change signalled for any of the keys below reloads the list. RefreshFromDatabase itself
    // puts this off while an entry is being edited.
    sigCardFile->SetOnSignalChange([this](TNewSignalClient*, const QString&, const QString&,
                                          int32_t, const TObjectPtr&) { RefreshFromDatabase(); });
    for (const char* key : {"CFAFT", "rCFC", "rSAO"})
        sigCardFile->RegisterKey(QString::fromLatin1(key));
    BuildControls();
    // Follows BuildControls because it fills combo boxes created there. FPrepared is still false,
    // so adding the items does not start reading clients.
    FillEntryTypes();
}

// The callback runs first, while the members and child widgets still exist.
TfrmCardFileSetup::~TfrmCardFileSetup()
{
    if (NotifyOnFree)
        NotifyOnFree();
}

// Creates the controls first and connects them at the end, so that values set on the way do not
// run handlers that expect a finished form.
void TfrmCardFileSetup::BuildControls()
{
    auto* outer = new QVBoxLayout(this);
    auto* toolbar = new QHBoxLayout;
    btnNew = NewButton(this, "btnNew", QStringLiteral("&New"));
    btnEdit = NewButton(this, "btnEdit", QStringLiteral("&Edit"));
    btnDelete = NewButton(this, "btnDelete", QStringLiteral("Delete"));
    btnRefresh = NewButton(this, "btnRefresh", QStringLiteral("Refresh"));
    btnPrint = NewButton(this, "btnPrint", QStringLiteral("Print"));
    auto* printMenu = new QMenu(btnPrint);
    QAction* preview = printMenu->addAction(QStringLiteral("Preview"));
    preview->setObjectName(QStringLiteral("mtmPrintPreview"));
    QAction* select = printMenu->addAction(QStringLiteral("Select..."));
    select->setObjectName(QStringLiteral("mtmPrintSelect"));
    // With the popup mode below, a click on the button itself prints at once and its arrow opens
    // this menu.
    btnPrint->setMenu(printMenu);
    btnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    btnClose = NewButton(this, "btnClose", QStringLiteral("&Close"));
    for (QToolButton* b : {btnNew, btnEdit, btnDelete, btnRefresh, btnPrint, btnClose})
        toolbar->addWidget(b);
    toolbar->addStretch();
    lnkHelp = NewLabel(this, "lnkHelp", QStringLiteral("<a href=\"#\">Learn more...</a>"));
    toolbar->addWidget(lnkHelp);
    outer->addLayout(toolbar);

    auto* body = new QHBoxLayout;
    auto* list = new QVBoxLayout;
    cboxShow = new QComboBox(this);
    cboxShow->setObjectName(QStringLiteral("cboxShow"));
    edtSearch = NewEdit(this, "edtSearch");
    edtSearch->setPlaceholderText(SearchPrompt);
    sbtNextPrev = new QWidget(this);
    sbtNextPrev->setObjectName(QStringLiteral("sbtNextPrev"));
    auto* spinner = new QVBoxLayout(sbtNextPrev);
    spinner->setContentsMargins(0, 0, 0, 0);
    spinner->setSpacing(0);
    btnSearchPrevious = NewButton(sbtNextPrev, "btnSearchPrevious", QString());
    btnSearchPrevious->setArrowType(Qt::UpArrow);
    btnSearchNext = NewButton(sbtNextPrev, "btnSearchNext", QString());
    btnSearchNext->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {btnSearchPrevious, btnSearchNext}) {
        // The arrows take no focus, so a click on them leaves it in the list or the search box.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(11);
        spinner->addWidget(b);
    }
    db_grdCardFile = new TMvGrid(this);
    db_grdCardFile->setObjectName(QStringLiteral("db_grdCardFile"));
    // The third column holds the client id. The code finds entries by that column, so it has to be
    // filled even when it is hidden.
    FListModel = new QStandardItemModel(0, 3, this);
    FListModel->setHorizontalHeaderLabels({QStringLiteral("Client Name"),
                                           QStringLiteral("Client Given Name"),
                                           QStringLiteral("Client Id")});
    db_grdCardFile->setModel(FListModel);
    db_grdCardFile->setEditTriggers(QAbstractItemView::NoEditTriggers);
    db_grdCardFile->setSelectionBehavior(QAbstractItemView::SelectRows);
    db_grdCardFile->setSelectionMode(QAbstractItemView::SingleSelection);
    db_grdCardFile->setColumnHidden(2, !SwitchSGiven());
    // The grid receives the key presses and its viewport the mouse events, so both are watched.
    db_grdCardFile->installEventFilter(this);
    db_grdCardFile->viewport()->installEventFilter(this);
    list->addWidget(NewLabel(this, "lblShow", QStringLiteral("Entry types")));
    list->addWidget(cboxShow);
    auto* search = new QHBoxLayout;
    search->addWidget(edtSearch);
    search->addWidget(sbtNextPrev);
    list->addLayout(search);
    list->addWidget(db_grdCardFile);
    body->addLayout(list, 2);

    auto* entry = new QVBoxLayout;
    // Created before its pages, because the page builders use it as their parent. The page order
    // matters too: SetIsReadOnly treats the pages from index 2 on differently.
    nbkCardFile = new QTabWidget(this);
    nbkCardFile->setObjectName(QStringLiteral("nbkCardFile"));
    nbkCardFile->addTab(BuildNamePage(), QStringLiteral(" Na&me "));
    nbkCardFile->addTab(BuildAddressPage(), QStringLiteral(" &Address "));
    // The table holds the addresses of the member pointers, so one loop builds both pages and
    // fills the members. The account number edits are read-only; DisplayEntry puts the client id
    // in them, or 0 for a new entry.
    for (auto [page, options, edit, label] :
         {std::tuple("pgCustomer", &nbkCustomerOptions, &edtCustAccountNo, " C&ustomer "),
          std::tuple("pgSupplier", &nbkSupplierOptions, &edtSuppAccountNo, " Supplie&r ")}) {
        auto* w = new QWidget(nbkCardFile);
        w->setObjectName(QString::fromLatin1(page));
        auto* form = new QFormLayout(w);
        *edit = NewEdit(w, page == QLatin1String("pgCustomer") ? "edtCustAccountNo"
                                                               : "edtSuppAccountNo");
        (*edit)->setReadOnly(true);
        (*edit)->setToolTip(QStringLiteral("!Account Number\rSystem generated identifier"));
        form->addRow(QStringLiteral("Account No."), *edit);
        *options = new QTabWidget(w);
        form->addRow(*options);
        nbkCardFile->addTab(w, QString::fromLatin1(label));
    }
    nbkCustomerOptions->setObjectName(QStringLiteral("nbkCustomerOptions"));
    nbkSupplierOptions->setObjectName(QStringLiteral("nbkSupplierOptions"));
    for (auto [book, first, second, panelOI, panelBBF] :
         {std::tuple(nbkCustomerOptions, "Customers", "Past Customes", "fpnlCustomerOI",
                     "fpnlCustomerBBF"),
          std::tuple(nbkSupplierOptions, "Suppliers", "Past Suppliers", "fpnlSupplierOI",
                     "fpnlSupplierBBF")}) {
        auto* oi = new TcsFormPanel(book);
        oi->setObjectName(QString::fromLatin1(panelOI));
        auto* bbf = new TcsFormPanel(book);
        bbf->setObjectName(QString::fromLatin1(panelBBF));
        // Gives the panels fixed places in fpnlOptions: 0 and 1 are the open item panels of
        // customers and suppliers, 2 and 3 their panels for past ones.
        const int side = book == nbkCustomerOptions ? 0 : 1;
        fpnlOptions[side] = oi;
        fpnlOptions[side + 2] = bbf;
        book->addTab(oi, QString::fromLatin1(first));
        book->addTab(bbf, QString::fromLatin1(second));
    }
    nbkCardFile->addTab(BuildEFTPage(), QStringLiteral(" EF&T Details  "));
    memComments = new QPlainTextEdit(nbkCardFile);
    memComments->setObjectName(QStringLiteral("memComments"));
    nbkCardFile->addTab(memComments, QStringLiteral("C&omment "));
    entry->addWidget(nbkCardFile);
    Validation = new TMvValidation(this);
    Validation->setObjectName(QStringLiteral("Validation"));
    Validation->SetErrorColor(ErrorYellow);
    auto* saveRow = new QHBoxLayout;
    cboxHideAgedAccounts = new QCheckBox(QStringLiteral("Hide Aged Accounts"), this);
    cboxHideAgedAccounts->setObjectName(QStringLiteral("cboxHideAgedAccounts"));
    // Ticked before its signal is connected, so the initial state does not run
    // HideAgedAccountsClicked.
    cboxHideAgedAccounts->setChecked(true);
    btnSave = new QPushButton(QStringLiteral("&Save"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    saveRow->addWidget(cboxHideAgedAccounts);
    saveRow->addStretch();
    saveRow->addWidget(btnSave);
    saveRow->addWidget(btnCancel);
    entry->addLayout(saveRow);
    body->addLayout(entry, 3);
    outer->addLayout(body);

    connect(btnNew, &QToolButton::clicked, this, [this] {
        nbkCardFile->setCurrentIndex(0);
        // If the new entry is refused, nothing has been appended and the DisplayEntry that follows
        // shows the current entry again.
        StartNewEntry();
        DisplayEntry();
        edtName->setFocus();
    });
    connect(btnEdit, &QToolButton::clicked, this, [this] {
        // Tries to lock the entry. When that fails the form goes back to viewing, though the Name
        // page still comes forward.
        SetEditMode(true);
        nbkCardFile->setCurrentIndex(0);
        edtName->setFocus();
    });
    connect(btnDelete, &QToolButton::clicked, this, [this] { Delete(); });
    connect(btnRefresh, &QToolButton::clicked, this, [this] { RefreshFromDatabase(); });
    connect(btnPrint, &QToolButton::clicked, this, [this] { PrintCardFile(poPrint); });
    connect(preview, &QAction::triggered, this, [this] { PrintCardFile(poPreview); });
    connect(select, &QAction::triggered, this, [this] { PrintCardFile(poSetup); });
    connect(btnClose, &QToolButton::clicked, this, &QWidget::close);
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveEntry(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        SetEmailOrderMode(false);
        // The entry's edit (and its lock) ends before a deferred refresh reads the list again.
        CancelEntry();
        SetEditMode(false);
        db_grdCardFile->setFocus();
        // In a form opened by Execute_New, Cancel also closes it with the rejected result.
        if (FExecuteOnceOnly)
            reject();
    });
    connect(cboxShow, &QComboBox::currentIndexChanged, this, [this] {
        // Adding the first item to the empty combo box already raises this signal, so nothing is
        // read until Prepare has started.
        if (FPrepared)
            ApplyEntryTypes();
    });
    connect(edtSearch, &QLineEdit::textChanged, this, [this](const QString& aText) {
        // Clearing the text must not search: FindEntry goes to the first row on an empty text, so
        // Escape or an arrow key in the list would lose the user's place.
        if (!aText.isEmpty())
            FindEntry(fdFirst);
    });
    connect(btnSearchPrevious, &QToolButton::clicked, this, [this] { FindEntry(fdPrevious); });
    connect(btnSearchNext, &QToolButton::clicked, this, [this] { FindEntry(fdNext); });
    connect(lnkHelp, &QLabel::linkActivated, this, [this] { QvApp::HelpContext(HelpTopic()); });
    // The selection model comes into being with setModel, so this connection has to come after it.
    connect(db_grdCardFile->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ListRowChanged(); });
    connect(cboxHideAgedAccounts, &QCheckBox::toggled, this, [this] { HideAgedAccountsClicked(); });
    // These controls are watched for two things: a typed key starts an edit, and loss of focus
    // writes the value to the entry.
    const QList<QWidget*> editors{edtName,       edtGivenName,        edtContact, edtTaxNumber,
                                  edtPaymentBSB, edtPaymentAccountNo, edtRef,     edtPaymentBPayNo,
                                  memComments,   edtCardAddrLoc};
    for (QWidget* w : editors)
        w->installEventFilter(this);
    // The array is indexed by address part, and a part without a line edit has a null slot.
    for (QLineEdit* e : edtCardAddr)
        if (e)
            e->installEventFilter(this);
    // The form sees its keys before the control that has the focus, editors opened later
    // included.
    FKeyPreview = new TKeyPreview(
        this, [this](QObject* aWatched, QKeyEvent* aKey) { return FormKey(aWatched, aKey); });
    // As a child of the form the filter goes when the form goes, and Qt drops a destroyed filter
    // from the application, so the handler does not outlive the form it captures.
    qApp->installEventFilter(FKeyPreview);
}

// Builds the name fields, the phone and email grid and the trading group. One grid serves both
// lists; the tab bar above it says which list is laid out.
QWidget* TfrmCardFileSetup::BuildNamePage()
{
    auto* page = new QWidget(nbkCardFile);
    page->setObjectName(QStringLiteral("pgName"));
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    edtName = NewEdit(page, "edtName", 70);
    edtName->setToolTip(
        QStringLiteral("Name|Either:\r- Company name, or,\r- Surname for  individuals"));
    edtGivenName = NewEdit(page, "edtGivenName", 20);
    edtContact = NewEdit(page, "edtContact", 20);
    edtTaxNumber = NewEdit(page, "edtTaxNumber");
    lblTaxNumber = NewLabel(page, "lblTaxNumber", QStringLiteral("Tax No"));
    form->addRow(QStringLiteral("Name"), edtName);
    form->addRow(QStringLiteral("Other"), edtGivenName);
    form->addRow(QStringLiteral("Contact"), edtContact);
    form->addRow(lblTaxNumber, edtTaxNumber);
    layout->addLayout(form);
    // The tax number is offered for country codes 61 and 64 only, each with its own mask and
    // label.
    const bool gst = FCountryCode == 61 || FCountryCode == 64;
    if (gst) {
        const TTaxNumberEditMask mask = TaxNumberEditMask(FCountryCode);
        ApplyMask(edtTaxNumber, mask.EditMask);
        lblTaxNumber->setText(FCountryCode == 61 ? QStringLiteral("ABN")
                                                 : QStringLiteral("GST No"));
        edtTaxNumber->setToolTip(
            FCountryCode == 61
                ? QStringLiteral("ABN|Australian Business Number of the card file entry")
                : QStringLiteral("GST Number|Tax number of the card file entry"));
    }
    // For other countries the edit is hidden but still exists, so DisplayEntry and ValidateFields
    // need no country check.
    lblTaxNumber->setVisible(gst);
    edtTaxNumber->setVisible(gst);

    tabPhoneOrEmail = new QTabBar(page);
    tabPhoneOrEmail->setObjectName(QStringLiteral("tabPhoneOrEmail"));
    tabPhoneOrEmail->addTab(QStringLiteral("Phone"));
    // EmailTab relies on this being the second tab, index 1.
    tabPhoneOrEmail->addTab(QStringLiteral("Email"));
    auto* tabs = new QHBoxLayout;
    tabs->addWidget(tabPhoneOrEmail);
    auto* buttons = new QWidget(page);
    buttons->setObjectName(QStringLiteral("pnlEmailButtonsBar"));
    auto* buttonRow = new QHBoxLayout(buttons);
    btnChangeEmailOrder = NewButton(buttons, "btnChangeEmailOrder", QStringLiteral("Order"));
    btnChangeEmailOrder->setToolTip(QStringLiteral("Change Order|Change email address order"));
    btnEmailUp = NewButton(buttons, "btnEmailUp", QStringLiteral("Up"));
    btnEmailDown = NewButton(buttons, "btnEmailDown", QStringLiteral("Down"));
    for (QToolButton* b : {btnChangeEmailOrder, btnEmailUp, btnEmailDown})
        buttonRow->addWidget(b);
    tabs->addWidget(buttons);
    layout->addLayout(tabs);
    grdPhoneOrEmail = new TMvGrid(page);
    grdPhoneOrEmail->setObjectName(QStringLiteral("grdPhoneOrEmail"));
    FGridModel = new QStandardItemModel(this);
    grdPhoneOrEmail->setModel(FGridModel);
    // Tooltip requests for the headings arrive at the header's viewport; eventFilter answers them
    // there.
    grdPhoneOrEmail->horizontalHeader()->viewport()->installEventFilter(this);
    layout->addWidget(grdPhoneOrEmail);
    lblEmailOrderTip = NewLabel(
        page, "lblEmailOrderTip",
        QStringLiteral("- Change Email Recipient Order -") + QStringLiteral("\r\n") +
            QStringLiteral("Invoices and statements are sent to the first 'Accounts Email' "
                           "address in the list. Other 'Accounts Email' addresses receive a copy "
                           "(Cc)."));
    lblEmailOrderTip->hide();
    layout->addWidget(lblEmailOrderTip);
    layout->addWidget(BuildTradingGroup());

    connect(tabPhoneOrEmail, &QTabBar::currentChanged, this, [this] {
        // Ordering applies to emails alone, so it ends before the grid is laid out for the tab
        // just chosen.
        SetEmailOrderMode(false);
        LayoutPhoneOrEmailGrid();
    });
    // The model raises this for cells set by code as well. The handler tells them apart by
    // _LoadingEntries.
    connect(FGridModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem* aItem) {
        PhoneOrEmailCellChanged(aItem->row(), aItem->column());
    });
    connect(btnChangeEmailOrder, &QToolButton::clicked, this,
            [this] { SetEmailOrderMode(!FChangingEmailOrder); });
    connect(btnEmailUp, &QToolButton::clicked, this, [this] { MoveEmail(-1); });
    connect(btnEmailDown, &QToolButton::clicked, this, [this] { MoveEmail(1); });
    connect(grdPhoneOrEmail->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { UpdateEmailButtons(); });
    return page;
}

// Builds one set of address edits shared by all addresses of the entry. The tab index is the index
// of the address in the entry, so tabs and addresses have to be added and removed together.
QWidget* TfrmCardFileSetup::BuildAddressPage()
{
    auto* page = new QWidget(nbkCardFile);
    page->setObjectName(QStringLiteral("pgAddress"));
    auto* layout = new QVBoxLayout(page);
    auto* tabs = new QHBoxLayout;
    tabAddrLoc = new QTabBar(page);
    tabAddrLoc->setObjectName(QStringLiteral("tabAddrLoc"));
    btnAddAddress = NewButton(page, "btnAddAddress", QStringLiteral("Add"));
    btnDeleteAddress = NewButton(page, "btnDeleteAddress", QStringLiteral("Delete"));
    tabs->addWidget(tabAddrLoc);
    tabs->addWidget(btnAddAddress);
    tabs->addWidget(btnDeleteAddress);
    layout->addLayout(tabs);
    auto* form = new QFormLayout;
    edtCardAddrLoc = new QComboBox(page);
    edtCardAddrLoc->setObjectName(QStringLiteral("edtCardAddrLoc"));
    // The listed locations are suggestions; the user may type another, up to the length set below.
    edtCardAddrLoc->setEditable(true);
    edtCardAddrLoc->addItems(
        {QStringLiteral("Postal"), QStringLiteral("Street"), QStringLiteral("Home")});
    edtCardAddrLoc->lineEdit()->setMaxLength(40);
    form->addRow(QStringLiteral("Location"), edtCardAddrLoc);
    // The order here is the order on the page. The part is the index in edtCardAddr, by which
    // ValidateFields finds the part that an edit belongs to.
    const struct
    {
        TClientAddress::TPart Part;
        const char* Name;
        const char* Label;
        int Length;
    } fields[] = {{TClientAddress::apLine1, "edtCardAddrLine1", "Address", 30},
                  {TClientAddress::apLine2, "edtCardAddrLine2", "", 30},
                  {TClientAddress::apTown, "edtCardAddrTown", "Town", 20},
                  {TClientAddress::apState, "edtCardAddrState", "State", 20},
                  {TClientAddress::apPostcode, "edtCardAddrPostcode", "Postcode", 10},
                  {TClientAddress::apCountry, "edtCardAddrCountry", "Country", 20}};
    for (const auto& f : fields) {
        edtCardAddr[f.Part] = NewEdit(page, f.Name, f.Length);
        form->addRow(QString::fromLatin1(f.Label), edtCardAddr[f.Part]);
    }
    layout->addLayout(form);
    layout->addStretch();
    connect(tabAddrLoc, &QTabBar::currentChanged, this, [this] {
        // Code that rebuilds the tabs sets the flag and calls DisplayAddress itself once they are
        // complete.
        if (!_LoadingEntries)
            DisplayAddress();
    });
    connect(btnAddAddress, &QToolButton::clicked, this, [this] { AddAddress(); });
    connect(btnDeleteAddress, &QToolButton::clicked, this, [this] { DeleteAddress(); });
    return page;
}

// Builds the bank details page. The masks depend on the country code given to the constructor.
QWidget* TfrmCardFileSetup::BuildEFTPage()
{
    auto* page = new QWidget(nbkCardFile);
    page->setObjectName(QStringLiteral("pgEFT"));
    auto* layout = new QVBoxLayout(page);
    auto* title =
        NewLabel(page, "lblEFTDetailsTitle",
                 QStringLiteral("Account details for electronic payments\r\nvia ABA file upload."));
    layout->addWidget(title);
    auto* row = new QHBoxLayout;
    lblPaymentBSB = NewLabel(page, "lblPaymentBSB", QStringLiteral("BSB"));
    edtPaymentBSB = NewEdit(page, "edtPaymentBSB");
    ApplyMask(edtPaymentBSB, BankBranchEditMask(FCountryCode));
    lblHyphen = NewLabel(page, "lblHyphen", QStringLiteral("-"));
    lblPaymentAccountNo = NewLabel(page, "lblPaymentAccountNo", QStringLiteral("Account number"));
    edtPaymentAccountNo = NewEdit(page, "edtPaymentAccountNo");
    ApplyMask(edtPaymentAccountNo, BankAccountEditMask(FCountryCode));
    // For code 64 the two edits read as one number: the first label takes the text "Account
    // number", the second is hidden and a hyphen stands between the edits. Other countries keep
    // both labels and hide the hyphen.
    if (FCountryCode == 64) {
        lblPaymentAccountNo->hide();
        lblPaymentBSB->setText(lblPaymentAccountNo->text());
    } else {
        lblHyphen->hide();
    }
    for (QWidget* w : {static_cast<QWidget*>(lblPaymentBSB), static_cast<QWidget*>(edtPaymentBSB),
                       static_cast<QWidget*>(lblHyphen), static_cast<QWidget*>(lblPaymentAccountNo),
                       static_cast<QWidget*>(edtPaymentAccountNo)})
        row->addWidget(w);
    layout->addLayout(row);
    edtRef = NewEdit(page, "edtRef");
    // The middle "1" keeps literals in the value, so EditValue returns this edit's trimmed text
    // without walking the mask.
    ApplyMask(edtRef, QStringLiteral("cccccccccccccccccc;1; "));
    auto* refRow = new QFormLayout;
    refRow->addRow(QStringLiteral("Statement reference *"), edtRef);
    edtPaymentBPayNo = NewEdit(page, "edtPaymentBPayNo", 4);
    edtPaymentBPayNo->hide();
    layout->addLayout(refRow);
    layout->addWidget(
        NewLabel(page, "lblReferenceTip", QStringLiteral("* For the recipient's bank statement.")));
    lblRemittanceAdviceEmail = NewLabel(
        page, "lblRemittanceAdviceEmail",
        QStringLiteral("To send remittance advice by email...\r\nUnder the \"Email\" section on "
                       "the \"Name\" tab for this recipient: \r\n1. Make sure the recipient's "
                       "email address is entered.\r\n2. Tick the checkbox in the \"EFT Notify\" "
                       "column for that email address."));
    layout->addWidget(lblRemittanceAdviceEmail);
    layout->addStretch();
    return page;
}

// Fills the entry type filter and the four trading combo boxes from the list of accounts. The
// trading combo boxes hold the account id as item data, which DisplayEntry looks up and
// ValidateFields reads.
void TfrmCardFileSetup::FillEntryTypes()
{
    cboxShow->clear();
    // The item data is a pair of account id and account type. Id 0 means no restriction to
    // FillList and PrintCardFile.
    cboxShow->addItem(AllEntries, QVariantList{0, 0});
    const TAccounts& accounts = _CardFile->AcctList();
    for (int i = 0; i < accounts.Count(); ++i) {
        const TOneAccount& a = accounts.Item(i);
        cboxShow->addItem(a.acctName + QStringLiteral(" (") + TypeText(a.acctType) + u')',
                          QVariantList{a.acctID, int(a.acctType)});
        // An account joins a trading combo box when its type equals the one at the same index in
        // TradingTypes.
        for (int t = 0; t < 4; ++t)
            if (a.acctType == TradingTypes[t])
                cboxTrading[t]->addItem(a.acctName, a.acctID);
    }
}

// Takes the type from the pair stored by FillEntryTypes. With nothing selected the pair is empty
// and the result is 0.
int TfrmCardFileSetup::SelectedEntryType() const
{
    return cboxShow->currentData().toList().value(1).toInt();
}

// Does the first layout and the first reading of the list, once. ExecuteForID and Execute_New call
// it before the form is shown, and the later call from showEvent must then do nothing, or it would
// replace the entry they have chosen.
void TfrmCardFileSetup::Prepare()
{
    if (FPrepared)
        return;
    // Set before the entry type is chosen below, because the combo box's handler ignores changes
    // until this is true.
    FPrepared = true;
    // Only a server's data can change under the form without a signal reaching it.
    btnRefresh->setVisible(FDb.ServerMode() == TDbServerMode::smRemote);
    ResetAccountPanels();
    LayoutPhoneOrEmailGrid();
    SetEditMode(false);
    if (FAccountID != 0)
        for (int i = 0; i < cboxShow->count(); ++i)
            if (cboxShow->itemData(i).toList().value(0).toInt() == FAccountID)
                cboxShow->setCurrentIndex(i);
    // Choosing an account above may already have done this through the signal. The call is still
    // needed when the index did not change, as when FAccountID is 0.
    ApplyEntryTypes();
    if (ShowEmailsFirst)
        tabPhoneOrEmail->setCurrentIndex(1);
}

// The work below is for the first show only; later shows keep the position and the entry as they
// are.
void TfrmCardFileSetup::showEvent(QShowEvent* aEvent)
{
    TfrmMvStayOnTop::showEvent(aEvent);
    if (FShown)
        return;
    FShown = true;
    LoadFormState(this, 900, 600);
    // A place the caller asked for wins over the one kept from last time.
    if (!FShowAt.isNull())
        move(FShowAt);
    if (TUACManager* manager = TUACFactory::UACManager()) {
        // The manager tells the user of a refusal.
        if (!manager->FormAccessPermitted(CardFileAccessItem, true)) {
            // Queued, so that the form closes after this show event has been dealt with and not in
            // the middle of it.
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
            return;
        }
        // A user who may open the form but lacks the task gets it read-only. This precedes
        // Prepare, whose SetEditMode call sets the buttons by that flag.
        if (!manager->TaskPermitted(CardFileAccessItem, false))
            SetIsReadOnly(true);
    }
    Prepare();
}

// Saves a changed or new entry before closing. An entry opened for editing but left unchanged does
// not hold up the close.
void TfrmCardFileSetup::closeEvent(QCloseEvent* aEvent)
{
    if (btnSave->isEnabled() && (_CardFile->Modified() || _CardFile->AddingEntry())) {
        SaveEntry();
        // SaveEntry turns the Save button off when it ends the edit. If the button is still on,
        // the save failed and the form stays open with the error on show.
        if (btnSave->isEnabled()) {
            aEvent->ignore();
            return;
        }
    }
    SaveFormState(this);
    TfrmMvStayOnTop::closeEvent(aEvent);
}

// Translates the chosen entry type into the four flags, at most one of them true, then adjusts the
// panels and reads the list. "All Card File Entries" leaves all four false.
void TfrmCardFileSetup::ApplyEntryTypes()
{
    FCustomerEntriesOI = FSupplierEntriesOI = FCustomerEntriesBBF = FSupplierEntriesBBF = false;
    switch (SelectedEntryType()) {
    case atCreditSale:
        FCustomerEntriesBBF = true;
        break;
    case atCreditPurchase:
        FSupplierEntriesBBF = true;
        break;
    case atOpenItemCreditSale:
        FCustomerEntriesOI = true;
        break;
    case atOpenItemCreditPurchase:
        FSupplierEntriesOI = true;
        break;
    default:
        break;
    }
    ApplyEntryTypePanels();
    FillList();
}

// Reads the list for the chosen account and makes its first row current. Callers that want another
// row look it up by client id afterwards.
void TfrmCardFileSetup::FillList()
{
    const int16_t account = int16_t(cboxShow->currentData().toList().value(0).toInt());
    // With account 0 all clients come back, ordered by name and given name. Otherwise the join
    // limits them to the account's own sub-accounts, ordered by the name kept there.
    QSqlQuery q =
        account == 0
            ? FDb.Execute(CardFileSql(FDb, QStringLiteral(
                                               "SELECT <Client Name>, <Client Given Name>, "
                                               "<Client Id> FROM <Client> ORDER BY "
                                               "UPPER(<Client Name>), UPPER(<Client Given Name>)")),
                          {})
            : FDb.Execute(
                  CardFileSql(
                      FDb, QStringLiteral("SELECT c.<Client Name>, c.<Client Given Name>, "
                                          "c.<Client Id> FROM <Accsub> s JOIN <Client> c ON "
                                          "c.<Client Id> = s.<Client ID> WHERE s.<Account ID> = ? "
                                          "ORDER BY UPPER(s.<Name>)")),
                  {account});
    // Removing rows changes the current row, and ListRowChanged must not act on a half-filled
    // list. The old value is put back so that a caller that is itself loading stays so.
    const bool wasLoading = _LoadingEntries;
    _LoadingEntries = true;
    FListModel->removeRows(0, FListModel->rowCount());
    while (q.next()) {
        QList<QStandardItem*> row;
        for (int i = 0; i < 3; ++i)
            row << new QStandardItem(q.value(i).toString().trimmed());
        FListModel->appendRow(row);
    }
    _LoadingEntries = wasLoading;
    if (FListModel->rowCount() > 0)
        db_grdCardFile->setCurrentIndex(FListModel->index(0, 0));
    // An empty list raises no row change once loading is over, so the display is brought up to
    // date by a direct call.
    ListRowChanged();
}

// Brings the client of the current row into _CardFile and shows it. It does nothing during an
// edit, since finding another client would replace the entry being edited.
void TfrmCardFileSetup::ListRowChanged()
{
    if (_LoadingEntries || btnSave->isEnabled())
        return;
    const int row = db_grdCardFile->currentIndex().row();
    // With no current row, or an id that is no longer found, the card file is stepped past its
    // last entry, so the client shown before does not stay on display.
    if (row < 0 || !_CardFile->FindKey({FListModel->item(row, 2)->text().toUInt()})) {
        _CardFile->Last();
        _CardFile->Next();
    }
    DisplayEntry();
}

// Applies or lifts read-only mode and ends in viewing mode.
void TfrmCardFileSetup::SetIsReadOnly(bool aValue)
{
    fIsReadOnly = aValue;
    btnNew->setEnabled(!aValue);
    btnEdit->setEnabled(!aValue);
    btnDelete->setEnabled(!aValue);
    for (QWidget* w : {edtName, edtGivenName, edtContact, edtTaxNumber})
        w->setEnabled(!aValue);
    cgrpAccounts->setEnabled(!aValue);
    btnChangeEmailOrder->setEnabled(!aValue);
    grdPhoneOrEmail->setEditTriggers(aValue ? QAbstractItemView::NoEditTriggers
                                            : QAbstractItemView::AllEditTriggers);
    // Pages 2 and up are disabled whole. On the Name and Address pages the controls are disabled
    // one by one, so a reader can still switch between phones and emails and between addresses.
    for (int i = 2; i < nbkCardFile->count(); ++i)
        nbkCardFile->widget(i)->setEnabled(!aValue);
    edtCardAddrLoc->setEnabled(!aValue);
    for (QLineEdit* e : edtCardAddr)
        if (e)
            e->setEnabled(!aValue);
    btnAddAddress->setEnabled(!aValue);
    btnDeleteAddress->setEnabled(!aValue);
    // Works out the Save, Cancel, New, Edit and Delete buttons again from the flag and the entry
    // on show, replacing the plain values set above.
    SetEditMode(false);
}

// Appends a blank entry and opens it for editing. The caller displays it.
void TfrmCardFileSetup::StartNewEntry()
{
    const int type = SelectedEntryType();
    // The chosen entry type decides which permission is needed. With all entries chosen neither
    // test applies. A refusal leaves the current entry and the viewing mode untouched.
    if ((type == atCreditSale || type == atCreditPurchase) && !AgedAccountsPermitted()) {
        ShowNoNewAgedAccountsMessage();
        return;
    }
    if ((type == atOpenItemCreditSale || type == atOpenItemCreditPurchase) &&
        !OpenItemAccountsPermitted()) {
        ShowAgedAccountsOpenMessage();
        return;
    }
    // The entry is appended first so that AddingEntry is true when SetEditMode looks; it then asks
    // for no lock on an entry that is not stored yet.
    _CardFile->AppendBlankEntry();
    SetEditMode(true);
}

// Switches between viewing and editing. The enabled state of btnSave is what other methods read as
// the mode, so changes of mode should go through here.
void TfrmCardFileSetup::SetEditMode(bool aEditing)
{
    // Filling controls is not editing; a call made while loading is dropped.
    if (_LoadingEntries)
        return;
    // A lock is taken on going from viewing to editing a stored entry. When Save is already
    // enabled the form is editing and has asked before.
    if (aEditing && !_CardFile->AddingEntry() && !btnSave->isEnabled()) {
        if (!_CardFile->LockForEdit()) {
            // Without the lock the entry is cancelled and displayed again, and the rest of the
            // method sets the buttons for viewing.
            CancelEntry();
            db_grdCardFile->setFocus();
            aEditing = false;
        }
    }
    // Set before UpdateEditDeleteButtons, which reads the mode from this button. Read-only mode
    // keeps it off whatever was asked.
    btnSave->setEnabled(!fIsReadOnly && aEditing);
    btnCancel->setEnabled(!fIsReadOnly && aEditing);
    btnNew->setEnabled(!(fIsReadOnly || aEditing));
    UpdateEditDeleteButtons();
    EnableOpenCloseButtons();
    // The current entry must not change under an edit, so the controls that could move to another
    // client, reload or print are off until it ends.
    for (QWidget* w : {static_cast<QWidget*>(btnRefresh), static_cast<QWidget*>(btnPrint),
                       static_cast<QWidget*>(edtSearch), static_cast<QWidget*>(db_grdCardFile),
                       static_cast<QWidget*>(cboxShow)})
        w->setEnabled(!aEditing);
    // UpdateEditDeleteButtons has just enabled Edit for an entry with a name, which is wrong while
    // the edit is running.
    if (aEditing)
        btnEdit->setEnabled(false);
    // A refresh held back during the edit is carried out now.
    if (FDBRefreshRequired && !btnSave->isEnabled())
        RefreshFromDatabase();
}

// Edit needs a name on display; when no client is current the name is blank and both buttons go
// off.
void TfrmCardFileSetup::UpdateEditDeleteButtons()
{
    btnEdit->setEnabled(!fIsReadOnly && !edtName->text().isEmpty());
    if (btnSave->isEnabled())
        return;
    // Delete also needs every trading link to allow a change. After the first refusal the
    // remaining links are not asked.
    bool changeOK = true;
    for (TClientLink link : TradingLinks)
        changeOK = changeOK && _CardFile->ChangeOK(link);
    btnDelete->setEnabled(btnEdit->isEnabled() && changeOK);
}

// Looks at the entry, not at the edit box, so a number being typed counts once the edit has lost
// the focus and ValidateFields has stored it.
bool TfrmCardFileSetup::EFTAccountEntered() const
{
    return !_CardFile->EFTAccountNo().trimmed().isEmpty();
}

// An entry with an EFT account number gets 30 rows, others 10. Padding, grid layout and the
// clean-up before a save all use this limit.
int TfrmCardFileSetup::PhoneOrEmailRowLimit() const
{
    return EFTAccountEntered() ? 30 : 10;
}

// Keeps up to 12 characters as they are. A text of 13 becomes its first 11 and an ellipsis, 12 in
// all.
QString TfrmCardFileSetup::ShortenTabCaption(const QString& aText)
{
    return aText.size() > 12 ? aText.left(11) + QChar(0x2026) : aText;
}

// Gives the entry a phone and an email for each grid row, so that a row the user types in has an
// item to store the text.
void TfrmCardFileSetup::PadPhonesAndEmails()
{
    TClient& c = *_CardFile;
    // Asked before the padding below, after which neither count is zero and an entry without
    // phones could not be recognised.
    const bool fresh = c.AddingEntry() || c.Id() == 0;
    const bool noPhones = fresh || c.PhoneCount() == 0;
    const bool noEmails = fresh || c.EMailCount() == 0;
    // Three phones with a limit of 10 get seven blank ones. A list already longer than the limit
    // is left as it is.
    while (c.PhoneCount() < PhoneOrEmailRowLimit())
        c.AppendBlankPhone();
    while (c.EMailCount() < PhoneOrEmailRowLimit())
        c.AppendBlankEMail();
    // The limit is at least 10, so the first three items exist by now.
    if (noPhones) {
        c.Phone(0).SetLocation(QStringLiteral("Work"));
        c.Phone(1).SetLocation(QStringLiteral("Home"));
        c.Phone(2).SetLocation(QStringLiteral("Mobile"));
    }
    if (noEmails)
        c.EMail(0).SetLocation(QStringLiteral("Email"));
}

// Copies the current entry into the controls, supplying blank phones, emails and an address where
// the entry has too few. It does not change the editing mode.
void TfrmCardFileSetup::DisplayEntry()
{
    SetEmailOrderMode(false);
    // Keeps the handlers from taking the values set below for the user's changes, which would open
    // the entry for editing.
    _LoadingEntries = true;
    TClient& c = *_CardFile;
    edtName->setText(c.Name());
    edtGivenName->setText(c.GivenName());
    edtContact->setText(c.Contact());
    memComments->setPlainText(c.Comments());
    edtPaymentBSB->setText(c.EFTBSB());
    edtPaymentAccountNo->setText(c.EFTAccountNo());
    edtRef->setText(c.EFTLodgementReference());
    edtPaymentBPayNo->setText(c.EFTBPayNo());
    edtTaxNumber->setText(c.TaxNumber());
    PadPhonesAndEmails();
    // A new entry has no number of its own yet, so 0 is shown.
    const QString id = QString::number(c.AddingEntry() ? 0 : c.Id());
    edtCustAccountNo->setText(id);
    edtSuppAccountNo->setText(id);
    for (int i = 0; i < 4; ++i) {
        // Account 0 means the link is unused: its box is unticked. An account that is not in the
        // combo box gives index -1, which clears the selection.
        const int16_t account = c.AccountID(TradingLinks[i]);
        chkTrading[i]->setChecked(account != 0);
        cboxTrading[i]->setCurrentIndex(cboxTrading[i]->findData(account));
    }
    // The Address page needs at least one tab to type into.
    if (c.AddressCount() == 0)
        c.AppendBlankAddress(QStringLiteral("Postal"));
    ShowAddressTabs();
    _LoadingEntries = false;
    UpdateAccountControls();
    LayoutPhoneOrEmailGrid();
    UpdateRemittanceNote();
}

// Writes the value of one control to the entry; the sender says which. With btnSave as sender it
// goes through the edits in turn and stops at the first that fails. The entry's setters throw
// EClientError for a value they reject, which is shown beside the control, and false is returned.
// A sender not known here counts as valid.
bool TfrmCardFileSetup::ValidateFields(QObject* aSender)
{
    // When the focus has gone to Cancel the value is about to be dropped, so a bad value must not
    // pull the user back.
    if (focusWidget() == btnCancel)
        return true;
    FErrorRaised = false;
    TClient& c = *_CardFile;
    try {
        if (aSender == edtName)
            c.SetName(edtName->text());
        else if (aSender == edtGivenName)
            c.SetGivenName(edtGivenName->text());
        else if (aSender == edtContact)
            c.SetContact(edtContact->text());
        else if (aSender == memComments)
            c.SetComments(memComments->toPlainText());
        else if (aSender == edtPaymentBSB)
            c.SetEFTBSB(EditValue(edtPaymentBSB));
        else if (aSender == edtPaymentAccountNo)
            c.SetEFTAccountNo(EditValue(edtPaymentAccountNo));
        else if (aSender == edtRef)
            c.SetEFTLodgementReference(EditValue(edtRef));
        else if (aSender == edtPaymentBPayNo)
            c.SetEFTBPayNo(edtPaymentBPayNo->text());
        else if (aSender == edtTaxNumber)
            c.SetTaxNumber(EditValue(edtTaxNumber));
        else if (aSender == btnSave) {
            // Each recursive call clears FErrorRaised, so stopping at the first failure also
            // leaves the flag set for the caller.
            for (QObject* o :
                 {static_cast<QObject*>(edtName), static_cast<QObject*>(edtGivenName),
                  static_cast<QObject*>(edtContact), static_cast<QObject*>(memComments),
                  static_cast<QObject*>(edtPaymentBSB), static_cast<QObject*>(edtPaymentAccountNo),
                  static_cast<QObject*>(edtRef), static_cast<QObject*>(edtTaxNumber),
                  static_cast<QObject*>(edtCardAddrLoc)})
                if (!ValidateFields(o))
                    return false;
            for (QLineEdit* e : edtCardAddr)
                if (e && !ValidateFields(e))
                    return false;
        } else if (aSender == edtCardAddrLoc ||
                   std::count(std::begin(edtCardAddr), std::end(edtCardAddr), aSender)) {
            // The tab index doubles as the address index. With no matching address there is
            // nothing to store.
            const int index = tabAddrLoc->currentIndex();
            if (index < 0 || index >= c.AddressCount())
                return true;
            TClientAddress& address = c.Address(index);
            if (aSender == edtCardAddrLoc) {
                // The caption is taken from what the entry now holds, and a blank location leaves
                // the old caption.
                address.SetLocation(edtCardAddrLoc->currentText());
                if (!address.Location().isEmpty())
                    tabAddrLoc->setTabText(index, ShortenTabCaption(address.Location()));
            } else {
                // Starts at 1 because part 0 has no line edit here; the location is stored by the
                // branch above.
                for (int p = 1; p < TClientAddress::PartCount; ++p)
                    if (aSender == edtCardAddr[p])
                        address.SetPart(TClientAddress::TPart(p), edtCardAddr[p]->text());
            }
        } else {
            // An unticked box stores account 0, which removes the link whatever its combo box
            // shows.
            for (int i = 0; i < 4; ++i)
                if (aSender == chkTrading[i] || aSender == cboxTrading[i])
                    c.SetAccountID(TradingLinks[i],
                                   chkTrading[i]->isChecked()
                                       ? int16_t(cboxTrading[i]->currentData().toInt())
                                       : int16_t(0));
        }
    } catch (const EClientError& e) {
        FErrorRaised = true;
        ShowClientError(e);
        return false;
    }
    return true;
}

void TfrmCardFileSetup::ShowValidation(const QString& aText, QWidget* aBeside)
{
    Validation->Display(aText, aBeside, false, InvalidYellow);
}

// Finds the control for the field named in the error, brings it into view and shows the message
// beside it. Fields not listed are taken to concern the trading accounts.
void TfrmCardFileSetup::ShowClientError(const EClientError& aError)
{
    const QString& f = aError.Field;
    QWidget* target = cgrpAccounts;
    if (f == QLatin1String("Client Name"))
        target = edtName;
    else if (f == QLatin1String("Client Given Name"))
        target = edtGivenName;
    else if (f == QLatin1String("Client Contact"))
        target = edtContact;
    else if (f == QLatin1String("Client Comment"))
        target = memComments;
    else if (f == QLatin1String("EFT BSB"))
        target = edtPaymentBSB;
    else if (f == QLatin1String("EFT Account No"))
        target = edtPaymentAccountNo;
    else if (f == QLatin1String("EFT Reference"))
        target = edtRef;
    else if (f == QLatin1String("EFT BPay No"))
        target = edtPaymentBPayNo;
    else if (f == QLatin1String("Tax Number"))
        target = edtTaxNumber;
    if (target == cgrpAccounts)
        ExpandAccountsForError();
    // A control on a hidden page cannot take the focus, so the page that contains it is selected
    // first.
    for (int i = 0; i < nbkCardFile->count(); ++i)
        if (nbkCardFile->widget(i)->isAncestorOf(target))
            nbkCardFile->setCurrentIndex(i);
    target->setFocus();
    ShowValidation(aError.Message(), target);
}

bool TfrmCardFileSetup::EmailTab() const
{
    return tabPhoneOrEmail->currentIndex() == 1;
}

// Rebuilds the grid for the chosen tab from the headings down. Call it when the tab, the entry or
// the presence of an EFT account number changes, as columns and row count depend on them.
void TfrmCardFileSetup::LayoutPhoneOrEmailGrid()
{
    // The model reports cells set by code too; with the flag up they are not taken for edits. The
    // former value is restored because DisplayEntry and the tab handler reach this in different
    // states.
    const bool wasLoading = _LoadingEntries;
    _LoadingEntries = true;
    FGridModel->clear();
    if (EmailTab()) {
        FGridModel->setHorizontalHeaderLabels(
            {QStringLiteral("Email Address"), QStringLiteral("Location"),
             QStringLiteral("Accounts\r\nEmail"), QStringLiteral("EFT\r\nNotify")});
        grdPhoneOrEmail->setToolTip(
            QStringLiteral("Email Addresses|Lists email addresses with an optional location."));
    } else {
        FGridModel->setHorizontalHeaderLabels(
            {QStringLiteral("Location"), QStringLiteral("Number")});
        grdPhoneOrEmail->setToolTip(
            QStringLiteral("Phone Numbers|Lists phone numbers with a location."));
    }
    FGridModel->setRowCount(PhoneOrEmailRowLimit());
    FillPhoneOrEmailGrid();
    // Clearing the model dropped the columns, so hiding has to be repeated after each layout.
    // Notify has a use only with an EFT account number.
    if (EmailTab())
        grdPhoneOrEmail->setColumnHidden(gcNotify, !EFTAccountEntered());
    btnChangeEmailOrder->parentWidget()->setVisible(EmailTab());
    UpdateEmailButtons();
    _LoadingEntries = wasLoading;
}

// Fills the existing rows from the entry without touching headings or row count. Callers raise
// _LoadingEntries around it.
void TfrmCardFileSetup::FillPhoneOrEmailGrid()
{
    TClient& c = *_CardFile;
    const bool email = EmailTab();
    for (int r = 0; r < FGridModel->rowCount(); ++r) {
        const int count = email ? c.EMailCount() : c.PhoneCount();
        // Grid row r stands for item r of the entry's list, which PhoneOrEmailCellChanged and
        // MoveEmail rely on. A row beyond the list has no item and stays blank and locked.
        const TClientPhone* item = r < count ? (email ? &c.EMail(r) : &c.Phone(r)) : nullptr;
        auto set = [&](int aColumn, const QString& aText) {
            auto* cell = new QStandardItem(aText);
            // While the order is being changed the text is locked, so that a row can be picked
            // without opening an editor.
            cell->setEditable(item != nullptr && !FChangingEmailOrder);
            FGridModel->setItem(r, aColumn, cell);
        };
        if (email) {
            set(gcFirst, item ? item->Number() : QString());
            set(gcSecond, item ? item->Location() : QString());
            for (auto [column, ticked] :
                 {std::pair(int(gcAccountsEmail), item && item->AccountsEmail()),
                  std::pair(int(gcNotify), item && item->Notify() == eftEMAIL)}) {
                auto* box = new QStandardItem;
                // These cells are ticked, not typed in: checkable, but with text editing off.
                box->setCheckable(item != nullptr);
                box->setEditable(false);
                box->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
                FGridModel->setItem(r, column, box);
            }
        } else {
            set(gcFirst, item ? item->Location() : QString());
            set(gcSecond, item ? item->Number() : QString());
        }
    }
}

// Stores a cell the user has changed in the phone or email of the same row, then opens the entry
// for editing if it was only being viewed.
void TfrmCardFileSetup::PhoneOrEmailCellChanged(int aRow, int aColumn)
{
    if (_LoadingEntries)
        return;
    TClient& c = *_CardFile;
    const bool email = EmailTab();
    if (aRow >= (email ? c.EMailCount() : c.PhoneCount()))
        return;
    QStandardItem* cell = FGridModel->item(aRow, aColumn);
    // The handler corrects cells itself below, and each correction would otherwise call it again.
    _LoadingEntries = true;
    if (email) {
        TClientPhone& item = c.EMail(aRow);
        if (aColumn == gcFirst) {
            // A doubtful address draws a warning but is stored all the same, in its normalised
            // form, which is also put back in the cell.
            const QString address = NormaliseEmailAddress(cell->text());
            if (!address.trimmed().isEmpty() && !IsValidEmailAddress(address))
                ProductWarningLinkMsg(
                    QStringLiteral("The email address you entered may not be valid"),
                    QStringLiteral("Please check that you have typed it correctly."));
            item.SetNumber(address);
            cell->setText(address);
            // An address that is blank or not valid cannot stay an Accounts Email, so clearing a
            // ticked row also takes its tick away.
            if (address.trimmed().isEmpty() || !IsValidEmailAddress(address)) {
                item.SetAccountsEmail(false);
                FGridModel->item(aRow, gcAccountsEmail)->setCheckState(Qt::Unchecked);
            }
        } else if (aColumn == gcSecond) {
            item.SetLocation(cell->text());
        } else if (aColumn == gcAccountsEmail) {
            bool ticked = cell->checkState() == Qt::Checked;
            // The tick is refused on a row without a valid address. It goes back to unticked, and
            // false is stored.
            if (ticked &&
                (item.Number().trimmed().isEmpty() || !IsValidEmailAddress(item.Number()))) {
                ProductWarningLinkMsg(QStringLiteral("Accounts Email cannot be ticked"),
                                      QStringLiteral("Enter a valid email address on this row "
                                                     "before marking it as an Accounts Email."));
                cell->setCheckState(Qt::Unchecked);
                ticked = false;
            }
            item.SetAccountsEmail(ticked);
        } else if (aColumn == gcNotify) {
            item.SetNotify(cell->checkState() == Qt::Checked ? eftEMAIL : eftNone);
        }
    } else {
        TClientPhone& item = c.Phone(aRow);
        aColumn == gcFirst ? item.SetLocation(cell->text()) : item.SetNumber(cell->text());
    }
    // Has to be cleared before SetEditMode, which ignores calls made while loading.
    _LoadingEntries = false;
    // The change is stored before the lock is asked for. If the lock is refused, SetEditMode
    // cancels the entry and displays it again.
    if (!btnSave->isEnabled())
        SetEditMode(true);
}

// Searches backwards for a row with a location or an address, so the blank padding at the end does
// not count. The result is -1 when all are blank.
int TfrmCardFileSetup::LastUsedEmailIndex() const
{
    for (int i = _CardFile->EMailCount() - 1; i >= 0; --i)
        if (!_CardFile->EMail(i).Location().isEmpty() || !_CardFile->EMail(i).Number().isEmpty())
            return i;
    return -1;
}

// Works only in ordering mode. With the last used row at 2, row 0 can go down, row 1 both ways,
// row 2 up, and the blank rows below neither way.
void TfrmCardFileSetup::UpdateEmailButtons()
{
    const int row = grdPhoneOrEmail->currentIndex().row();
    const int last = LastUsedEmailIndex();
    const bool on = FChangingEmailOrder && !fIsReadOnly && EmailTab();
    btnEmailUp->setEnabled(on && row >= 1 && row <= last);
    btnEmailDown->setEnabled(on && row >= 0 && row < last);
}

// Turns the ordering of emails on or off. Turning on is refused in read-only mode or on the Phone
// tab; turning off is not.
void TfrmCardFileSetup::SetEmailOrderMode(bool aOn)
{
    if (aOn && (fIsReadOnly || !EmailTab()))
        return;
    // Makes repeated calls harmless, so DisplayEntry, SaveEntry and the tab handler can end the
    // mode without asking whether it is on.
    if (FChangingEmailOrder == aOn)
        return;
    FChangingEmailOrder = aOn;
    lblEmailOrderTip->setVisible(aOn);
    grdPhoneOrEmail->setSelectionBehavior(aOn ? QAbstractItemView::SelectRows
                                              : QAbstractItemView::SelectItems);
    btnChangeEmailOrder->setToolTip(
        aOn ? QStringLiteral("Done|Finish reordering email addresses")
            : QStringLiteral("Change Order|Change email address order"));
    const bool wasLoading = _LoadingEntries;
    _LoadingEntries = true;
    // The cells are filled again because their editable state is set from the mode as they are
    // made.
    FillPhoneOrEmailGrid();
    _LoadingEntries = wasLoading;
    if (aOn)
        grdPhoneOrEmail->setFocus();
    UpdateEmailButtons();
}

// Moves the current email by aBy rows, -1 for up and 1 for down. The target may not pass the last
// used row, so an address cannot land among the blanks.
void TfrmCardFileSetup::MoveEmail(int aBy)
{
    const int row = grdPhoneOrEmail->currentIndex().row();
    const int to = row + aBy;
    if (row < 0 || to < 0 || to > LastUsedEmailIndex())
        return;
    if (!btnSave->isEnabled())
        SetEditMode(true);
    _CardFile->MoveEMail(row, to);
    const bool wasLoading = _LoadingEntries;
    _LoadingEntries = true;
    FillPhoneOrEmailGrid();
    _LoadingEntries = wasLoading;
    // The selection follows the moved address, so pressing the button again moves the same one
    // further.
    grdPhoneOrEmail->setCurrentIndex(FGridModel->index(to, 0));
    UpdateEmailButtons();
}

// Makes one tab for each address of the entry, in the same order, and shows the first.
void TfrmCardFileSetup::ShowAddressTabs()
{
    const bool wasLoading = _LoadingEntries;
    // Removing and adding tabs changes the current tab several times. The flag holds the tab
    // handler back, and the address is displayed once at the end.
    _LoadingEntries = true;
    while (tabAddrLoc->count() > 0)
        tabAddrLoc->removeTab(0);
    for (int i = 0; i < _CardFile->AddressCount(); ++i)
        tabAddrLoc->addTab(ShortenTabCaption(_CardFile->Address(i).Location()));
    tabAddrLoc->setCurrentIndex(0);
    _LoadingEntries = wasLoading;
    DisplayAddress();
}

// Shows the address of the current tab, or blanks when there is none. The flag is restored, not
// cleared, because ShowAddressTabs also calls this while DisplayEntry is still loading.
void TfrmCardFileSetup::DisplayAddress()
{
    const int index = tabAddrLoc->currentIndex();
    const bool has = index >= 0 && index < _CardFile->AddressCount();
    const bool wasLoading = _LoadingEntries;
    _LoadingEntries = true;
    edtCardAddrLoc->setCurrentText(has ? _CardFile->Address(index).Location() : QString());
    for (int p = 1; p < TClientAddress::PartCount; ++p)
        edtCardAddr[p]->setText(has ? _CardFile->Address(index).Part(TClientAddress::TPart(p))
                                    : QString());
    _LoadingEntries = wasLoading;
    // An address without a location is not deleted by the button; SaveEntry drops such addresses
    // before it posts.
    btnDeleteAddress->setEnabled(!fIsReadOnly && !edtCardAddrLoc->currentText().isEmpty());
}

// Adds a blank address behind the others and shows it under a tab named "New".
void TfrmCardFileSetup::AddAddress()
{
    // The edits are about to show the new address, so what they hold is stored first, and a value
    // that fails its check keeps the current address on show.
    if (fIsReadOnly || !ValidateFields(btnSave))
        return;
    if (!btnSave->isEnabled())
        SetEditMode(true);
    _CardFile->AppendBlankAddress(QString());
    _LoadingEntries = true;
    tabAddrLoc->addTab(QStringLiteral("New"));
    // Address and tab were both appended at the end, so the last tab's index is also that of the
    // new address.
    tabAddrLoc->setCurrentIndex(tabAddrLoc->count() - 1);
    _LoadingEntries = false;
    DisplayAddress();
    edtCardAddrLoc->setFocus();
}

// Removes the current address from the entry and its tab from the bar, opening the entry for
// editing first if need be.
void TfrmCardFileSetup::DeleteAddress()
{
    const int index = tabAddrLoc->currentIndex();
    if (fIsReadOnly || index < 0)
        return;
    if (!btnSave->isEnabled())
        SetEditMode(true);
    _CardFile->DeleteAddress(index);
    _LoadingEntries = true;
    tabAddrLoc->removeTab(index);
    // The page is not left without a tab: deleting the last address puts a blank "Postal" one in
    // its place.
    if (tabAddrLoc->count() == 0) {
        _CardFile->AppendBlankAddress(QStringLiteral("Postal"));
        tabAddrLoc->addTab(QStringLiteral("Postal"));
    }
    // The next address moves into the deleted place. Deleting index 2 of three leaves two tabs, so
    // index 1 is chosen.
    tabAddrLoc->setCurrentIndex(std::min(index, tabAddrLoc->count() - 1));
    _LoadingEntries = false;
    DisplayAddress();
    edtCardAddrLoc->setFocus();
}

void TfrmCardFileSetup::UpdateRemittanceNote()
{
    lblRemittanceAdviceEmail->setVisible(EFTAccountEntered());
}

// Checks the fields, drops blank addresses and phones and posts the entry. On false the form is
// still in editing mode with the reason on show; on true the edit has ended.
bool TfrmCardFileSetup::SaveEntry()
{
    SetEmailOrderMode(false);
    if (!ValidateFields(btnSave))
        return false;
    TClient& c = *_CardFile;
    // Changes in the option panels are not seen by the entry's own Modified, so they are asked
    // separately. A panel that was not created is null and counts as unchanged.
    const bool optionsModified =
        std::any_of(std::begin(FOptionPanels), std::end(FOptionPanels),
                    [](const auto& aPanel) { return aPanel && aPanel->Modified(); });
    // An unchanged entry ends its edit here without being posted.
    if (!c.Modified() && !c.AddingEntry() && !optionsModified) {
        SetEditMode(false);
        c.Cancel();
        return true;
    }
    // Runs from the end, because a deletion shifts the later items down and a forward loop would
    // skip one.
    for (int i = c.AddressCount() - 1; i >= 0; --i)
        if (c.Address(i).Location().isEmpty())
            c.DeleteAddress(i);
    // Removes rows within the grid's limit that have neither location nor number, chiefly the
    // padding from PadPhonesAndEmails.
    for (int i = std::min(c.PhoneCount(), PhoneOrEmailRowLimit()) - 1; i >= 0; --i)
        if (c.Phone(i).Location().isEmpty() && c.Phone(i).Number().isEmpty())
            c.DeletePhone(i);
    try {
        if (!c.PostEntry())
            return false;
    } catch (const EClientError& e) {
        // The form stays in editing mode after an error, so the blank address and the padding
        // removed above are supplied again before the message is shown.
        if (c.AddressCount() == 0 || !c.Address(c.AddressCount() - 1).Location().isEmpty())
            c.AppendBlankAddress(QString());
        PadPhonesAndEmails();
        ShowClientError(e);
        return false;
    }
    // Kept now because ending the edit and reading the list both can move _CardFile to another
    // client.
    const uint32_t id = c.Id();
    // A form opened by Execute_New closes after its one entry; the caller then takes name and id
    // from _CardFile.
    if (FExecuteOnceOnly) {
        SetEditMode(false);
        accept();
        return true;
    }
    // Editing must end before the list is read, since ListRowChanged ignores row changes as long
    // as Save is enabled.
    SetEditMode(false);
    FillList();
    // FillList has made the first row current, so the saved client is looked up by id. If it does
    // not belong to the chosen account no row matches and the first one stays.
    for (int r = 0; r < FListModel->rowCount(); ++r)
        if (FListModel->item(r, 2)->text().toUInt() == id)
            db_grdCardFile->setCurrentIndex(FListModel->index(r, 0));
    db_grdCardFile->setFocus();
    UpdateRemittanceNote();
    return true;
}

// Drops the changes of the entry and shows it again. The buttons are left alone, so the caller
// ends the editing mode.
void TfrmCardFileSetup::CancelEntry()
{
    _CardFile->Cancel();
    DisplayEntry();
}

void TfrmCardFileSetup::Delete()
{
    if (fIsReadOnly || _CardFile->Id() == 0)
        return;
    // Asks first, passing No as the default button; any answer but Yes leaves the entry alone.
    if (ProductDeleteMsg(QStringLiteral("Delete \"%1\"?").arg(_CardFile->Name()), mrNo) != mrYes)
        return;
    try {
        _CardFile->DeleteEntry();
    } catch (const EClientError& e) {
        FErrorRaised = true;
        ShowClientError(e);
    }
    // The list is read again after a failed deletion too, and its first row becomes current either
    // way.
    FillList();
}

// Looks for the search text in the client names, ignoring case and matching it anywhere in the
// name. The search does not wrap round at either end of the list.
void TfrmCardFileSetup::FindEntry(TFindDirection aDirection)
{
    if (!edtSearch->isVisible())
        return;
    const QString text = edtSearch->text().toUpper();
    const int rows = FListModel->rowCount();
    const int start = db_grdCardFile->currentIndex().row();
    // An empty text matches nothing in particular, so the list goes to its first row, without a
    // message.
    if (text.isEmpty()) {
        if (rows > 0)
            db_grdCardFile->setCurrentIndex(FListModel->index(0, 0));
        return;
    }
    const int step = aDirection == fdPrevious ? -1 : 1;
    // A first search includes row 0. From row 4, a search for the next starts at 5 and one for the
    // previous at 3, so the current match is not found again.
    int row = aDirection == fdFirst ? 0 : start + step;
    for (; row >= 0 && row < rows; row += step)
        if (FListModel->item(row, 0)->text().toUpper().contains(text))
            break;
    if (row >= 0 && row < rows) {
        db_grdCardFile->setCurrentIndex(FListModel->index(row, 0));
        // The search runs at each letter typed, so a hit is shown without the beep. The beep is
        // turned on again afterwards for error messages.
        Validation->SetBeep(false);
        Validation->Display(
            QStringLiteral("Search Text found in \"%1\"").arg(FListModel->item(row, 0)->text()),
            edtSearch, false, FoundYellow);
        Validation->SetBeep(true);
        return;
    }
    if (aDirection == fdFirst) {
        if (rows > 0)
            db_grdCardFile->setCurrentIndex(FListModel->index(0, 0));
        Validation->Display(QStringLiteral("No occurrences of search text"), edtSearch, false);
    } else {
        // Where the search started stays current.
        Validation->Display(QStringLiteral("No more occurrences of search text "), edtSearch,
                            false);
    }
}

// Prints, previews or sets up the report for the entry type chosen in the list.
void TfrmCardFileSetup::PrintCardFile(TPrintOption aOption)
{
    const int16_t account = int16_t(cboxShow->currentData().toList().value(0).toInt());
    TClientReport report([this] { return std::make_unique<TClientReportEntries>(FDb); });
    report.OnControl = OnReportControl;
    // The combo box uses 0 for all entries, the report -1.
    report.Execute(aOption, QStringLiteral("Card File"), QString(), account == 0 ? -1 : account);
    FLastReportPages = report.Pages();
}

// Called for a key about to reach a control, before the control handles it. The lock is thus asked
// for, or the new entry displayed, before the typed character goes in.
void TfrmCardFileSetup::EnterEditFromControl()
{
    if (_LoadingEntries || btnSave->isEnabled() || fIsReadOnly)
        return;
    // With clients in the list the current one is edited. In an empty list typing starts a new
    // entry instead.
    if (FListModel->rowCount() > 0) {
        SetEditMode(true);
    } else {
        StartNewEntry();
        DisplayEntry();
    }
}

// Turns typing in the list into a search. True means the key is used up; false lets the grid act
// on it as well.
bool TfrmCardFileSetup::ListKey(QKeyEvent* aKey)
{
    const QString text = aKey->text();
    // Takes the printable characters from space to "~" without Ctrl or Alt. Changing the text of
    // edtSearch starts the search through its signal.
    if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() < 127 &&
        !(aKey->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        edtSearch->setText(edtSearch->text() + text);
        return true;
    }
    switch (aKey->key()) {
    case Qt::Key_Backspace:
        // Removes the last character, or none when the text is already empty. Going from "sm" to
        // "s" searches again from the top, while removing the "s" leaves the list where it is.
        edtSearch->setText(
            edtSearch->text().chopped(std::min<qsizetype>(1, edtSearch->text().size())));
        return true;
    case Qt::Key_Escape:
        // Used up here even when the text is empty, so Escape in the list does not reach
        // keyPressEvent and close the form.
        edtSearch->clear();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // Moving by hand ends the search; the list still moves.
        edtSearch->clear();
        return false;
    default:
        return false;
    }
}

// Handles the form's shortcut keys for whatever control has the focus. True keeps the key from
// that control.
bool TfrmCardFileSetup::FormKey(QObject* aWatched, QKeyEvent* aKey)
{
    auto* widget = qobject_cast<QWidget*>(aWatched);
    // The filter sees the keys of the whole program, so those of other windows are let through. Qt
    // also passes a key to the window object first, which is no QWidget and is skipped here.
    if (!widget || widget->window() != this || !isVisible())
        return false;
    // Leaves out the keypad modifier, so that a keypad key counts as pressed without modifiers.
    const Qt::KeyboardModifiers modifiers =
        aKey->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    QWidget* focus = focusWidget();
    // While a cell is being edited the focus is in an editor inside the grid, not in the grid
    // itself.
    const bool inPhoneGrid =
        focus && (focus == grdPhoneOrEmail || grdPhoneOrEmail->isAncestorOf(focus));
    switch (aKey->key()) {
    case Qt::Key_F2:
        if (modifiers != Qt::NoModifier)
            return false;
        if (inPhoneGrid) {
            // The grid opens its cell editor with the same key.
            if (!btnSave->isEnabled() && !fIsReadOnly)
                SetEditMode(true);
            return false;
        }
        if (btnEdit->isEnabled())
            btnEdit->click();
        return true;
    case Qt::Key_F3:
        if (modifiers != Qt::NoModifier)
            return false;
        FindEntry(fdNext);
        return true;
    case Qt::Key_D:
    case Qt::Key_N:
        if (modifiers != Qt::ControlModifier)
            return false;
        // Ctrl+D deletes and Ctrl+N starts a new entry. The keys are used up even when the button
        // is disabled, so they do not reach the control.
        if (QToolButton* button = aKey->key() == Qt::Key_D ? btnDelete : btnNew;
            button->isEnabled())
            button->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (inPhoneGrid) {
            EnterInPhoneOrEmailGrid();
            return true;
        }
        // Lists, the comment box and buttons keep Enter for their own use. Elsewhere it moves to
        // the next control as Tab does, and the dialog does not see it.
        if (!focus || qobject_cast<QAbstractItemView*>(focus) || focus == memComments ||
            qobject_cast<QAbstractButton*>(focus))
            return false;
        focusNextChild();
        return true;
    default:
        return false;
    }
}

// Moves one visible column to the right in the same row, and out of the grid to the next control
// after the last column or when no cell is current.
void TfrmCardFileSetup::EnterInPhoneOrEmailGrid()
{
    const QModelIndex current = grdPhoneOrEmail->currentIndex();
    int column = current.isValid() ? current.column() + 1 : 0;
    // Passes hidden columns. With Notify hidden, Enter in column 2 steps over 3 to 4, the column
    // count, and so leaves the grid.
    while (column < FGridModel->columnCount() && grdPhoneOrEmail->isColumnHidden(column))
        ++column;
    if (current.isValid() && column < FGridModel->columnCount()) {
        // Moving on finishes the cell being edited.
        grdPhoneOrEmail->setCurrentIndex(FGridModel->index(current.row(), column));
        return;
    }
    if (grdPhoneOrEmail->InEditingState())
        grdPhoneOrEmail->setCurrentIndex(current);
    // The focus goes to the grid first, so that the next control is counted from the grid and not
    // from a cell editor inside it.
    grdPhoneOrEmail->setFocus();
    focusNextChild();
}

void TfrmCardFileSetup::keyPressEvent(QKeyEvent* aEvent)
{
    if (aEvent->key() == Qt::Key_Escape && aEvent->modifiers() == Qt::NoModifier) {
        // As Close does: an entry being edited is saved first, or the form stays open.
        close();
        aEvent->accept();
        return;
    }
    TfrmMvStayOnTop::keyPressEvent(aEvent);
}

// Edits the current entry, or starts a new one when there is none to edit, as in an empty list. In
// read-only mode both buttons are off and nothing happens.
void TfrmCardFileSetup::ListDoubleClicked()
{
    if (btnEdit->isEnabled())
        btnEdit->click();
    else if (btnNew->isEnabled())
        btnNew->click();
}

// Pulls the caret back to the end of what has been typed. A caret further left is not moved, so
// the user can still click into the text.
void TfrmCardFileSetup::MoveCaretToTypedEnd(QLineEdit* aEdit)
{
    // The mask's blanks and hyphens after the last typed character are not text.
    const QString shown = aEdit->displayText();
    // Empty for an edit without a mask, hence the test before blank[0] is read.
    const QString blank = aEdit->inputMask().section(u';', 1, 1).left(1);
    // For "123-   " the three spaces and then the hyphen are passed, giving 3; a click at position
    // 6 puts the caret there.
    qsizetype end = shown.size();
    while (end > 0 && (shown[end - 1] == u' ' || shown[end - 1] == u'-' ||
                       (!blank.isEmpty() && shown[end - 1] == blank[0])))
        --end;
    if (aEdit->cursorPosition() > end)
        aEdit->setCursorPosition(int(end));
}

// Receives the events of the controls registered while the form was built: the list, the grid's
// heading and the entry's edits. Returning true keeps the event from the control.
bool TfrmCardFileSetup::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() == QEvent::ToolTip &&
        aWatched == grdPhoneOrEmail->horizontalHeader()->viewport()) {
        ShowEmailHeadingHint(static_cast<QHelpEvent*>(aEvent));
        return true;
    }
    if (aWatched == db_grdCardFile->viewport() && aEvent->type() == QEvent::MouseButtonDblClick) {
        ListDoubleClicked();
        return true;
    }
    // The list's keys end here, so they search and do not fall through to the branch that starts
    // an edit.
    if (aWatched == db_grdCardFile && aEvent->type() == QEvent::KeyPress)
        return ListKey(static_cast<QKeyEvent*>(aEvent));
    if (aEvent->type() == QEvent::MouseButtonRelease) {
        for (QLineEdit* edit :
             {edtTaxNumber, edtPaymentBSB, edtPaymentAccountNo, edtPaymentBPayNo, edtRef})
            if (aWatched == edit)
                MoveCaretToTypedEnd(edit);
    }
    if (aEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(aEvent);
        const QString text = key->text();
        // A visible character, Backspace or Delete opens the entry for editing; a space alone does
        // not. Ctrl with a letter gives a control character, below this range, and so does not
        // start an edit either.
        if ((text.size() == 1 && text[0].unicode() >= 33 && text[0].unicode() <= 126) ||
            key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
            EnterEditFromControl();
    } else if (aEvent->type() == QEvent::FocusOut && btnSave->isEnabled()) {
        // Leaving a control stores its value. ValidateFields knows the location by its combo box,
        // so the box's inner line edit is translated to it.
        ValidateFields(aWatched == edtCardAddrLoc->lineEdit() ? edtCardAddrLoc : aWatched);
    }
    return TfrmMvStayOnTop::eventFilter(aWatched, aEvent);
}

// Shows the explanation over the Accounts Email heading; over other headings any tooltip on show
// is taken away.
void TfrmCardFileSetup::ShowEmailHeadingHint(QHelpEvent* aEvent)
{
    QHeaderView* header = grdPhoneOrEmail->horizontalHeader();
    const int column = header->logicalIndexAt(aEvent->pos());
    if (!EmailTab() || column != gcAccountsEmail) {
        QToolTip::hideText();
        return;
    }
    // The explanation is long, so it stays until the mouse leaves the heading.
    const QRect heading(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                        header->height());
    QToolTip::showText(
        aEvent->globalPos(),
        QStringLiteral("Tick to include the email address when emailing invoices, statements or "
                       "remittance advices.\r\n> The first ticked address is the To recipient; "
                       "additional ticked addresses are added as Cc.\r\n> If no addresses are "
                       "ticked, the first email address is used."),
        header->viewport(), heading, std::numeric_limits<int>::max());
}

// Shows the form as a dialog and returns its result. The place is also kept for showEvent, which
// applies it again after restoring the saved position. QPoint(0, 0) is null to Qt and so means no
// place was asked for.
int TfrmCardFileSetup::Execute(const QPoint& aShowAt)
{
    FShowAt = aShowAt;
    if (!aShowAt.isNull())
        move(aShowAt);
    return exec();
}

// The list has to be filled before a row can be looked up, so Prepare runs ahead of the show. An
// id that is not in the list leaves the first row current.
int TfrmCardFileSetup::ExecuteForID(uint32_t aClientID, const QPoint& aShowAt)
{
    fClientIDToShow = aClientID;
    Prepare();
    GoToClientToShow();
    return Execute(aShowAt);
}

// Moves a form that is already open to another client. It does not call Prepare, so the list must
// have been read before.
void TfrmCardFileSetup::GoToEntry(uint32_t aClientID, const QPoint& aShowAt)
{
    fClientIDToShow = aClientID;
    GoToClientToShow();
    if (!aShowAt.isNull())
        move(aShowAt);
}

// Picks the help topic by the module that opened the form. Livestock splits further by its animal
// view, and showing both kinds falls back to the topic other modules use.
int TfrmCardFileSetup::HelpTopic() const
{
    switch (fSourceModule) {
    case TQuorvelModules::qmCropping:
        return CroppingHelpTopic;
    case TQuorvelModules::qmLivestock:
        switch (LivestockAnimalView()) {
        case TAnimalViewType::avtMobs:
            return LivestockMobsHelpTopic;
        case TAnimalViewType::avtIndividuals:
            return LivestockIndividualsHelpTopic;
        case TAnimalViewType::avtBoth:
            break;
        }
        return FinancialHelpTopic;
    default:
        return FinancialHelpTopic;
    }
}

// Selects the row with the wanted id; the change of row displays the client. With id 0, or an id
// not in the list, the selection stays.
void TfrmCardFileSetup::GoToClientToShow()
{
    for (int r = 0; fClientIDToShow != 0 && r < FListModel->rowCount(); ++r)
        if (FListModel->item(r, 2)->text().toUInt() == fClientIDToShow)
            db_grdCardFile->setCurrentIndex(FListModel->index(r, 0));
}

// Lets the user enter a single new client and closes on Save or Cancel. When accepted, aName and
// aID receive the stored client; otherwise aID is 0 and aName is not touched.
int TfrmCardFileSetup::Execute_New(const QString& aDefaultName, QString& aName, uint32_t& aID,
                                   const QPoint& aShowAt)
{
    FNewDefaultName = aDefaultName;
    FExecuteOnceOnly = true;
    Prepare();
    StartNewEntry();
    // Set after the blank entry exists and before DisplayEntry, which copies the name into the
    // edit.
    if (!aDefaultName.isEmpty())
        _CardFile->SetName(aDefaultName);
    DisplayEntry();
    nbkCardFile->setCurrentIndex(0);
    edtName->setFocus();
    // The trading links cannot be ticked in this one-entry form.
    for (int i = 0; i < 4; ++i) {
        chkTrading[i]->setEnabled(false);
        cboxTrading[i]->setEnabled(false);
    }
    aID = 0;
    const int result = Execute(aShowAt);
    if (result == QDialog::Accepted) {
        aName = _CardFile->Name();
        aID = _CardFile->Id();
    }
    return result;
}

// Reads the list again and returns to the same client. During an edit it only notes the request,
// because reloading would replace the entry; SetEditMode calls it again when the edit ends.
void TfrmCardFileSetup::RefreshFromDatabase()
{
    if (btnSave->isEnabled()) {
        FDBRefreshRequired = true;
        return;
    }
    FDBRefreshRequired = false;
    // Taken before FillList moves to the first row. If the client has since been deleted, that
    // first row stays current.
    const uint32_t id = _CardFile->Id();
    RefreshOptionPanels();
    FillList();
    fClientIDToShow = id;
    GoToClientToShow();
}

namespace {

// Returns 0 when no country service is registered. The form then hides the tax number, as it does
// for any code other than 61 and 64.
uint16_t RegisteredCountry()
{
    return ServiceLocator().HasService<IQvDatasetCountry>()
               ? ServiceLocator().GetService<IQvDatasetCountry>()->GetCode()
               : 0;
}

} // namespace

// Runs the card file as a dialog that lives for this call. The module is passed on for the choice
// of help topic.
int ShowCardFileForModule(TDbDatabase& aDatabase, TQuorvelModules aModule, const QPoint& aShowAt)
{
    TfrmCardFileSetup form(aDatabase, RegisteredCountry());
    form.SetSourceModule(aModule);
    return form.Execute(aShowAt);
}

// Opens the form at one client with the Email tab in front. Without a main database no form is
// made and the result is the rejected one.
int ShowCardFileEmailsForClient(uint32_t aClientID, int X, int Y)
{
    TDbDatabase* database = DatabaseProviderState().MainDatabase;
    if (!database)
        return QDialog::Rejected;
    TfrmCardFileSetup form(*database, RegisteredCountry());
    form.ShowEmailsFirst = true;
    return form.ExecuteForID(aClientID, QPoint(X, Y));
}

// Lists the email addresses of all clients, ordered by client and then by phone id. Each item
// holds, in this order, caption, location, address, client id and phone id, all as trimmed text.
QList<QStringList> FillClientEmailAddressList(TDbDatabase& aDatabase)
{
    QList<QStringList> items;
    QSqlQuery q = aDatabase.Execute(
        CardFileSql(aDatabase,
                    QStringLiteral("SELECT c.<Client Id>, c.<Client Name>, c.<Client Given Name>, "
                                   "p.<Client Phone Id>, p.<Client Phone Loc>, "
                                   "p.<Client Phone Number> FROM <ClientPh> p JOIN <Client> c ON "
                                   "c.<Client Id> = p.<Client Id> WHERE p.<Client Phone Id> >= ? "
                                   "ORDER BY c.<Client Id>, p.<Client Phone Id>")),
        {1000});
    while (q.next()) {
        const QString address = q.value(5).toString().trimmed();
        // The query selects by phone id alone, so rows whose text has no "@", blank ones included,
        // are left out here.
        if (!address.contains(u'@'))
            continue;
        // The caption is the name, followed by the given name if there is one: "Smith" and "Ann"
        // give "Smith, Ann".
        QString caption = q.value(1).toString().trimmed();
        if (!q.value(2).toString().trimmed().isEmpty())
            caption += QStringLiteral(", ") + q.value(2).toString().trimmed();
        items << QStringList{caption, q.value(4).toString().trimmed(), address,
                             q.value(0).toString().trimmed(), q.value(3).toString().trimmed()};
    }
    return items;
}
