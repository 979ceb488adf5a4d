#include "ui/cardfile/CardFileSetupH.h"

#include "accounting/PTransD.h"
#include "accounting/trading/PAccountOpenItemTradingP.h"
#include "accounting/trading/PAccountOpenOIP.h"
#include "accounting/trading/PAccountPermittedP.h"
#include "accounting/trading/PAccountTradingP.h"
#include "accounting/trading/POpenItemPeriodD.h"
#include "accounting/trading/forms/PAccountStartH.h"
#include "accounting/trading/forms/PAcctOptH.h"
#include "accounting/trading/forms/PStartPeriodH.h"
#include "core/base/MvNumber.h"
#include "core/options/MvFormatSettings.h"
#include "core/options/QvOptionsCommandLine.h"
#include "datasets/PVisualH.h"
#include "datasets/Qv.Globals.h"
#include "ui/cardfile/CardFileTradingLinks.h"
#include "ui/cardfile/CollapsePanel.h"
#include "ui/controls/MvGrid.h"
#include "ui/forms/CSFrmPnl.h"
#include "ui/forms/MvMsgBox.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

const char* const TradingNames[4] = {"CustomerOI", "SupplierOI", "CustomerBBF", "SupplierBBF"};
// The panels' heights folded and open, and the group's margin, at the design scale.
constexpr int PanelCollapsedHeight = 30;
constexpr int PanelExpandedHeight = 88;
constexpr int GroupMargin = 4;

// The account options sub-form as the card file hosts it.
class TAcctOptionPanel : public ICardFileOptionPanel
{
public:
    explicit TAcctOptionPanel(QWidget* aParent)
        : FForm(new TfrmAcctOption(aParent))
    {
        FForm->SetOKToChangeTerm(
            [this](int16_t aAccountID, int16_t aSubAcctID, TTradingTermsType aNewTerm) {
                return OKToChangeTerm && OKToChangeTerm(aAccountID, aSubAcctID, int(aNewTerm));
            });
    }
    ~TAcctOptionPanel() override { delete FForm.data(); }
    QWidget* Widget() override { return FForm; }
    void Init(int16_t aAccountID, int16_t aSubAcctID, TAccountType aAccountType) override
    {
        FForm->Init(aAccountID, aSubAcctID, aAccountType);
    }
    TAccountOption* Option() override { return &FForm->Option(); }
    bool Modified() const override { return FForm->Option().Modified(); }
    void RefreshFromDatabase() override { FForm->RefreshFromDatabase(); }
    void MonitorDpiChanged(int aOldDpi, int aNewDpi) override
    {
        FForm->HostMonitorDpiChanged(aOldDpi, aNewDpi);
    }

private:
    QPointer<TfrmAcctOption> FForm;
};

// The card file's box: the explanation folds under "More Information".
void ShowRefusal(const TAccountRefusal& aRefusal)
{
    ProductInfoMsgEx(aRefusal.Title, aRefusal.Message, {}, false, aRefusal.More,
                     QStringLiteral("More Information"), true);
}

} // namespace

std::unique_ptr<ICardFileOptionPanel> TfrmCardFileSetup::DefaultOptionPanel(QWidget* aParent)
{
    return std::make_unique<TAcctOptionPanel>(aParent);
}

QWidget* TfrmCardFileSetup::BuildTradingGroup()
{
    cgrpAccounts = new QGroupBox(this);
    cgrpAccounts->setObjectName(QStringLiteral("cgrpAccounts"));
    auto* layout = new QVBoxLayout(cgrpAccounts);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cpnlOI = new TCollapsePanel(QStringLiteral("Trading Accounts"), cgrpAccounts);
    cpnlOI->setObjectName(QStringLiteral("cpnlOI"));
    cpnlBBF = new TCollapsePanel(QStringLiteral("Aged Trading Accounts"), cgrpAccounts);
    cpnlBBF->setObjectName(QStringLiteral("cpnlBBF"));
    for (TCollapsePanel* panel : {cpnlOI, cpnlBBF}) {
        new QFormLayout(panel->Content());
        panel->OnCollapseChange = [this] { SetAccountGroupPanelHeight(); };
    }
    QWidget* previous = nullptr;
    for (int i = 0; i < 4; ++i) {
        QWidget* panel = (i < 2 ? cpnlOI : cpnlBBF)->Content();
        const QLatin1String name(TradingNames[i]);
        chkTrading[i] =
            new QCheckBox(i % 2 ? QStringLiteral("Supplier") : QStringLiteral("Customer"), panel);
        chkTrading[i]->setObjectName(QStringLiteral("chk") + name);
        cboxTrading[i] = new QComboBox(panel);
        cboxTrading[i]->setObjectName(QStringLiteral("cbox") + name);
        showState[i] = new QLineEdit(panel);
        showState[i]->setObjectName(QStringLiteral("show") + name.left(8) +
                                    QStringLiteral("State") + name.mid(8));
        showState[i]->setReadOnly(true);
        btnOpenClose[i] = new QToolButton(panel);
        btnOpenClose[i]->setText(QStringLiteral("..."));
        btnOpenClose[i]->setObjectName(QStringLiteral("btn") + name.left(8) +
                                       QStringLiteral("OpenClose") + name.mid(8));
        btnOpenClose[i]->setFocusPolicy(Qt::NoFocus);
        auto* row = new QHBoxLayout;
        row->addWidget(cboxTrading[i]);
        row->addWidget(showState[i]);
        row->addWidget(btnOpenClose[i]);
        static_cast<QFormLayout*>(panel->layout())->addRow(chkTrading[i], row);
        for (QWidget* w :
             {static_cast<QWidget*>(chkTrading[i]), static_cast<QWidget*>(cboxTrading[i]),
              static_cast<QWidget*>(showState[i])}) {
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
    }
    ConnectTradingControls();
    layout->addWidget(cpnlOI);
    layout->addWidget(cpnlBBF);
    return cgrpAccounts;
}

void TfrmCardFileSetup::ConnectTradingControls()
{
    for (int i = 0; i < 4; ++i) {
        QCheckBox* box = chkTrading[i];
        connect(box, &QCheckBox::clicked, this, [this, box] { TradingBoxClicked(box); });
        QComboBox* combo = cboxTrading[i];
        connect(combo, &QComboBox::activated, this, [this, combo] {
            if (_LoadingEntries)
                return;
            if (!btnSave->isEnabled())
                SetEditMode(true);
            ValidateFields(combo);
        });
        connect(btnOpenClose[i], &QToolButton::clicked, this, [this, i] { OpenCloseClick(i); });
    }
}

bool TfrmCardFileSetup::AgedAccountsExist() const
{
    return cboxTrading[2]->count() + cboxTrading[3]->count() > 0;
}

bool TfrmCardFileSetup::BBFVisible() const
{
    return AgedAccountsExist() && !cboxHideAgedAccounts->isChecked();
}

void TfrmCardFileSetup::SetBBFVisible(bool aValue)
{
    cboxHideAgedAccounts->setChecked(!(aValue && AgedAccountsExist()));
}

void TfrmCardFileSetup::UpdateAccountControls()
{
    UpdateEditDeleteButtons();
    TClient& c = *_CardFile;
    const bool entries[4] = {FCustomerEntriesOI, FSupplierEntriesOI, FCustomerEntriesBBF,
                             FSupplierEntriesBBF};
    const bool wasLoading = _LoadingEntries;
    _LoadingEntries = true;
    for (int i = 0; i < 4; ++i) {
        const bool changeOK = c.ChangeOK(TradingLinks[i]);
        const bool allowed = !fIsReadOnly && changeOK && !(entries[i] && c.AddingEntry());
        chkTrading[i]->setEnabled(allowed && cboxTrading[i]->count() > 0);
        cboxTrading[i]->setEnabled(allowed && chkTrading[i]->isChecked());
        if (chkTrading[i]->isChecked()) {
            if (c.AccountID(TradingLinks[i]) == 0 && cboxTrading[i]->count() > 0) {
                const int16_t chosen =
                    entries[i] ? int16_t(cboxShow->currentData().toList().value(0).toInt())
                               : int16_t(cboxTrading[i]->itemData(0).toInt());
                c.SetAccountID(TradingLinks[i], chosen);
            }
            cboxTrading[i]->setCurrentIndex(cboxTrading[i]->findData(c.AccountID(TradingLinks[i])));
            if (!FOptionPanels[i])
                CreateOptionPanel(i);
            if (FOptionPanels[i])
                FOptionPanels[i]->Init(c.AccountID(TradingLinks[i]), c.SubAcctID(TradingLinks[i]),
                                       TradingTypes[i]);
        } else {
            cboxTrading[i]->setCurrentIndex(-1);
        }
    }
    _LoadingEntries = wasLoading;
    for (int i = 0; i < 4; ++i) {
        showState[i]->setEnabled(!fIsReadOnly && c.SubAcctID(TradingLinks[i]) != 0);
        ShowSubAccountState(i);
    }
    EnableOpenCloseButtons();
    for (TcsFormPanel* panel : fpnlOptions)
        panel->setEnabled(!fIsReadOnly);
    const bool bbf = BBFVisible();
    const int customerPage = 2;
    const int supplierPage = 3;
    nbkCardFile->setTabVisible(customerPage,
                               chkTrading[0]->isChecked() || (chkTrading[2]->isChecked() && bbf));
    nbkCardFile->setTabVisible(supplierPage,
                               chkTrading[1]->isChecked() || (chkTrading[3]->isChecked() && bbf));
    for (auto [book, oi, aged] :
         {std::tuple(nbkCustomerOptions, 0, 2), std::tuple(nbkSupplierOptions, 1, 3)}) {
        book->setTabVisible(0, bbf ? chkTrading[oi]->isChecked() : true);
        book->setTabVisible(1, bbf && chkTrading[aged]->isChecked());
        for (int t : {oi, aged})
            if (!cboxTrading[t]->currentText().trimmed().isEmpty())
                book->setTabText(t == oi ? 0 : 1, cboxTrading[t]->currentText());
        book->tabBar()->setVisible(bbf);
        if (chkTrading[oi]->isChecked() && !book->isTabVisible(1))
            book->setCurrentIndex(0);
        else if (chkTrading[aged]->isChecked() && bbf && !book->isTabVisible(0))
            book->setCurrentIndex(1);
    }
    if (!nbkCardFile->isTabVisible(nbkCardFile->currentIndex()))
        nbkCardFile->setCurrentIndex(0);
}

bool TfrmCardFileSetup::OpenItemTradingExists() const
{
    return cboxTrading[0]->count() + cboxTrading[1]->count() > 0;
}

bool TfrmCardFileSetup::AgedAccountsPermitted() const
{
    return TAccountPermitted::AgedAccountsPermitted(AgedAccountsExist(), OpenItemTradingExists(),
                                                    HasOIAPIUSwitch());
}

bool TfrmCardFileSetup::OpenItemAccountsPermitted() const
{
    return TAccountPermitted::OpenItemAccountsPermitted(AgedAccountsExist(),
                                                        OpenItemTradingExists(), HasOIAPIUSwitch());
}

void TfrmCardFileSetup::ShowNoNewAgedAccountsMessage()
{
    ShowRefusal(TAccountPermitted::NoNewAgedAccountsRefusal());
}

void TfrmCardFileSetup::ShowAgedAccountsOpenMessage()
{
    ShowRefusal(TAccountPermitted::AgedAccountsOpenRefusal());
}

void TfrmCardFileSetup::ShowSubAccountState(int aIndex)
{
    TClient& c = *_CardFile;
    const TClientLink link = TradingLinks[aIndex];
    TAccountState state = asNotInUse;
    QString text;
    if (c.SubAcctID(link) != 0) {
        IClientTradingAccount& account =
            c.Trading(aIndex < 2 ? agOpenItemTrading : agTrading).Account();
        account.InitSubAccount(c.AccountID(link), c.SubAcctID(link));
        state = account.State();
        text = AccountStateNames[state];
    }
    showState[aIndex]->setText(text);
    QPalette palette = showState[aIndex]->palette();
    palette.setColor(QPalette::Text, state == asOpen     ? QColor(0x00, 0x80, 0x00)
                                     : state == asClosed ? QColor(0xFF, 0x00, 0x00)
                                                         : QColor(Qt::black));
    showState[aIndex]->setPalette(palette);
    btnOpenClose[aIndex]->setToolTip(state == asOpen     ? QStringLiteral("Close")
                                     : state == asClosed ? QStringLiteral("Reopen")
                                                         : QStringLiteral("Open"));
}

void TfrmCardFileSetup::TradingBoxClicked(QCheckBox* aBox)
{
    if (_LoadingEntries)
        return;
    if (aBox->isChecked()) {
        const bool aged = aBox == chkTrading[2] || aBox == chkTrading[3];
        if (aged ? !AgedAccountsPermitted() : !OpenItemAccountsPermitted()) {
            const QSignalBlocker quiet(aBox);
            aBox->setChecked(false);
            aged ? ShowNoNewAgedAccountsMessage() : ShowAgedAccountsOpenMessage();
            return;
        }
    }
    if (!btnSave->isEnabled()) {
        SetEditMode(true);
        if (!btnSave->isEnabled()) {
            DisplayEntry();
            return;
        }
    }
    if (ValidateFields(aBox))
        UpdateAccountControls();
    else
        DisplayEntry();
}

void TfrmCardFileSetup::EnableOpenCloseButtons()
{
    const bool editing = btnSave->isEnabled();
    for (int i = 0; i < 4; ++i)
        btnOpenClose[i]->setEnabled(!fIsReadOnly && _CardFile->SubAcctID(TradingLinks[i]) != 0 &&
                                    !(i >= 2 && editing));
}

void TfrmCardFileSetup::CreateOptionPanel(int aIndex)
{
    if (!OptionPanelFactory)
        return;
    std::unique_ptr<ICardFileOptionPanel>& panel = FOptionPanels[aIndex];
    panel = OptionPanelFactory(fpnlOptions[aIndex]);
    panel->OKToChangeTerm = [this, aIndex](int16_t aAccountID, int16_t aSubAcctID, int aNewTerm) {
        return aIndex < 2 ? _CardFile->OKToChangeTermOI(aAccountID, aSubAcctID, aNewTerm)
                          : _CardFile->OKToChangeTermBBF(aAccountID, aSubAcctID, aNewTerm);
    };
    if (TAccountOption* option = panel->Option())
        option->OnChange = [this] { AccountOptionChanged(); };
    _CardFile->SetOption(TradingLinks[aIndex], panel->Option());
    TQvFont::SetFormFont(*panel->Widget());
    fpnlOptions[aIndex]->SetForm(panel->Widget());
}

void TfrmCardFileSetup::AccountOptionChanged()
{
    if (_LoadingEntries || btnSave->isEnabled())
        return;
    SetEditMode(true);
}

void TfrmCardFileSetup::RefreshOptionPanels()
{
    for (int i : {2, 3})
        if (FOptionPanels[i])
            FOptionPanels[i]->RefreshFromDatabase();
}

TTradingTermsType TfrmCardFileSetup::OptionTerms(int aIndex) const
{
    const TAccountOption* option = _CardFile->Option(TradingLinks[aIndex]);
    return option ? option->TradingTerms() : ttt30days;
}

void TfrmCardFileSetup::CreateTradingAccounts()
{
    if (_AccTradBBF)
        return;
    FPeriodsBBF = TPeriod_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, &FDb);
    FPeriodsOI = TOpenItemPeriod_D::CreateNewIDAccess(QString(), TReadWrite::rwReadWrite, &FDb);
    FTradingTrans = std::make_unique<TTrans_D>(
        QStringLiteral("Transact.nx1"), QStringLiteral("KEY3"), TReadWrite::rwReadWrite, &FDb);
    _AccTradBBF = std::make_unique<TAccountTrading>(*FPeriodsBBF, *FTradingTrans);
    _AccTradOI = std::make_unique<TAccountOpenItemTrading>(*FPeriodsOI, *FTradingTrans);
}

void TfrmCardFileSetup::OpenCloseClick(int aIndex)
{
    const auto refreshState = qScopeGuard([this, aIndex] { ShowSubAccountState(aIndex); });
    CreateTradingAccounts();
    const TClientLink link = TradingLinks[aIndex];
    const bool aged = aIndex >= 2;
    // Suppliers keep to 30 days; a customer's statements follow its options.
    const TTradingTermsType terms = aIndex % 2 == 0 ? OptionTerms(aIndex) : ttt30days;
    TAccountFinancial& account = aged ? static_cast<TAccountFinancial&>(*_AccTradBBF) : *_AccTradOI;
    account.InitSubAccount(_CardFile->AccountID(link), _CardFile->SubAcctID(link));
    // Before the books start no sub-account can be in use, and the object reads no state.
    const TAccountState state = account.SystemHasBeenStarted() ? account.State() : asNotInUse;
    if (state == asOpen && account.CurrentInterval() > 1)
        account.SetMonthCountInPeriod(account.CurrentInterval());
    switch (state) {
    case asNotInUse:
        if (aged)
            OpenAgedSubAccount(aIndex, TradingTypes[aIndex], terms);
        else
            OpenOpenItemSubAccount();
        break;
    case asOpen:
        account.CloseAccount(true);
        break;
    case asClosed:
        account.CloseAccount(false);
        break;
    default:
        break;
    }
}

void TfrmCardFileSetup::OpenAgedSubAccount(int aIndex, TAccountType aType, TTradingTermsType aTerms)
{
    if (!_AccTradBBF->SystemHasBeenStarted()) {
        TfrmStartPeriod start(this);
        if (start.exec() == QDialog::Accepted)
            ShowAccountStart(aIndex, aType, aTerms);
        return;
    }
    if (!AgedAccountsPermitted()) {
        ShowNoNewAgedAccountsMessage();
        return;
    }
    bool onlyOneStarted = false;
    const TDateTime date = _AccTradBBF->LastStmtDate_ForAcctTerm(aTerms, onlyOneStarted);
    if (IsNearZero(date.Value())) {
        ShowAccountStart(aIndex, aType, aTerms);
        return;
    }
    TFormatSettings formats;
    LocaleFormatSettings(formats);
    const QString question =
        QStringLiteral("Sub-account will be opened in the current %1\rstatement period starting "
                       "%2.\rOK to open %3?")
            .arg(TradingTermsNames[aTerms],
                 MvFormatSettings::FormatDateTime(formats.ShortDateFormat, date.ToDateTime(),
                                                  formats),
                 _CardFile->Name());
    if (ConfirmMsg(question, mbYesNo) == mrYes)
        _AccTradBBF->SetFirstStmtOpeningBalance(date, aTerms, 0, 0, 0, 0);
}

void TfrmCardFileSetup::OpenOpenItemSubAccount()
{
    if (!OpenItemAccountsPermitted()) {
        ShowAgedAccountsOpenMessage();
        return;
    }
    TAccountOpenOI opening(&FDb);
    opening.OpenSubAccount(*_AccTradOI);
}

void TfrmCardFileSetup::ShowAccountStart(int aIndex, TAccountType aType, TTradingTermsType aTerms)
{
    const TClientLink link = TradingLinks[aIndex];
    TfrmAccountStart start(this);
    start.move(db_grdCardFile->mapToGlobal(QPoint(0, 0)));
    start.SetAccountType(aType);
    start.SetSubAccountName(_CardFile->Name());
    start.SetTradingTerms(aTerms);
    start.SetAccountID(_CardFile->AccountID(link));
    start.SetAccountName(cboxTrading[aIndex]->currentText());
    start.SetSubAccountID(_CardFile->SubAcctID(link));
    start.exec();
}

bool TfrmCardFileSetup::OIVisible() const
{
    return !cpnlOI->Collapsed();
}

void TfrmCardFileSetup::SetOIVisible(bool aValue)
{
    cpnlOI->SetCollapsed(!aValue);
}

void TfrmCardFileSetup::ResetAccountPanels()
{
    const bool bbf = BBFVisible();
    cboxHideAgedAccounts->setVisible(AgedAccountsExist());
    cpnlBBF->setVisible(bbf);
    FoldAccountPanels();
    for (QTabWidget* book : {nbkCustomerOptions, nbkSupplierOptions}) {
        book->tabBar()->setVisible(bbf);
        book->setCurrentIndex(0);
    }
}

void TfrmCardFileSetup::FoldAccountPanels()
{
    for (TCollapsePanel* panel : {cpnlOI, cpnlBBF}) {
        panel->SetHeights(ScaleValue(PanelCollapsedHeight), ScaleValue(PanelExpandedHeight));
        panel->SetCollapsed(true);
    }
    SetAccountGroupPanelHeight();
}

void TfrmCardFileSetup::FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI)
{
    TfrmMvStayOnTop::FormBaseAfterMonitorDpiChanged(OldDPI, NewDPI);
    // The panels fold for the new monitor and take their sizes at its scale.
    FoldAccountPanels();
    for (const std::unique_ptr<ICardFileOptionPanel>& panel : FOptionPanels)
        if (panel)
            panel->MonitorDpiChanged(OldDPI, NewDPI);
}

void TfrmCardFileSetup::RefreshAccountPanels()
{
    ResetAccountPanels();
    UpdateAccountControls();
    const int type = SelectedEntryType();
    const bool aged = type == atCreditSale || type == atCreditPurchase;
    const bool openItem = type == atOpenItemCreditSale || type == atOpenItemCreditPurchase;
    if (!aged && !openItem)
        return;
    for (auto [book, oi, old] :
         {std::tuple(nbkCustomerOptions, 0, 2), std::tuple(nbkSupplierOptions, 1, 3)}) {
        const int index = aged ? old : oi;
        if (FOptionPanels[index] && book->isTabVisible(aged ? 1 : 0))
            book->setCurrentIndex(aged ? 1 : 0);
    }
}

void TfrmCardFileSetup::HideAgedAccountsClicked()
{
    const bool oiCollapsed = cpnlOI->Collapsed();
    RefreshAccountPanels();
    cpnlOI->SetCollapsed(oiCollapsed);
    if (!cboxHideAgedAccounts->isChecked())
        cpnlBBF->SetCollapsed(false);
}

void TfrmCardFileSetup::ApplyEntryTypePanels()
{
    const bool aged = FCustomerEntriesBBF || FSupplierEntriesBBF;
    const bool openItem = FCustomerEntriesOI || FSupplierEntriesOI;
    if (aged)
        SetBBFVisible(true);
    if (aged || openItem) {
        cpnlOI->SetCollapsed(aged);
        cpnlBBF->SetCollapsed(openItem);
    }
}

void TfrmCardFileSetup::ExpandAccountsForError()
{
    if (cpnlOI->Collapsed() && (cpnlBBF->Collapsed() || cpnlBBF->isHidden()))
        cpnlOI->SetCollapsed(false);
}

void TfrmCardFileSetup::SetAccountGroupPanelHeight()
{
    // The first sizing fits the group into the form as laid out; later ones move the form's edge.
    const bool sized = cgrpAccounts->maximumHeight() != QWIDGETSIZE_MAX;
    const int before = cgrpAccounts->height();
    int height = ScaleValue(GroupMargin) + cpnlOI->PanelHeight();
    if (!cpnlBBF->isHidden())
        height += cpnlBBF->PanelHeight();
    cgrpAccounts->setFixedHeight(height);
    // The form grows or shrinks with the group, so the pages above keep their room.
    if (sized && isVisible())
        resize(width(), this->height() + height - before);
}
