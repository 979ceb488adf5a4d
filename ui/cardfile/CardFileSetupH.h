#pragma once

// The card file: the entries listed on the left (all, or those of one trading account), the
// current entry on pages on the right, browsed and edited one at a time.

#include "accounting/cardfile/PClientP.h"
#include "core/base/QvModules.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QPointer>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHelpEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTabBar;
class QTabWidget;
class QToolButton;
class TAccountOpenItemTrading;
class TAccountTrading;
class TCollapsePanel;
class TMvGrid;
class TNewSignalClient;
class TOpenItemPeriod_D;
class TPeriod_D;
class TTrans_D;
class TcsFormPanel;
class TPageStore;
class TQvReportControl;
class TMvValidation;

// The trading options of one linked sub-account, shown on the Customer or Supplier page.
class ICardFileOptionPanel
{
public:
    virtual ~ICardFileOptionPanel() = default;
    virtual QWidget* Widget() = 0;
    virtual void Init(int16_t aAccountID, int16_t aSubAcctID, TAccountType aAccountType) = 0;
    // The options record the entry writes with its sub-account; may be null.
    virtual TAccountOption* Option() = 0;
    virtual bool Modified() const = 0;
    // Reads what other users may have changed meanwhile.
    virtual void RefreshFromDatabase() {}
    // The form moved to a monitor of another DPI.
    virtual void MonitorDpiChanged(int /*aOldDpi*/, int /*aNewDpi*/) {}
    // Asked before the trading term changes.
    std::function<bool(int16_t aAccountID, int16_t aSubAcctID, int aNewTerm)> OKToChangeTerm;
};

class TfrmCardFileSetup : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // aCountryCode: the dataset's country, which decides the masks and the tax number.
    TfrmCardFileSetup(TDbDatabase& aDatabase, uint16_t aCountryCode, QWidget* aParent = nullptr);
    ~TfrmCardFileSetup() override;

    int16_t AccountID() const { return FAccountID; }
    void SetAccountID(int16_t aValue) { FAccountID = aValue; }
    bool IsReadOnly() const { return fIsReadOnly; }
    void SetIsReadOnly(bool aValue);
    bool ShowEmailsFirst = false;
    // The aged trading panel is shown: aged accounts exist and "Hide Aged Accounts" is clear.
    bool BBFVisible() const;
    void SetBBFVisible(bool aValue);
    bool AgedAccountsExist() const;
    // Which generation of trading accounts may take new sub-accounts: aged ones only while no
    // open-item account exists, open-item ones once no aged account is left or one exists.
    bool AgedAccountsPermitted() const;
    bool OpenItemAccountsPermitted() const;

    // Makes the options panel of a linked sub-account (by default the account options sub-form);
    // none without it.
    std::function<std::unique_ptr<ICardFileOptionPanel>(QWidget* aParent)> OptionPanelFactory =
        DefaultOptionPanel;
    ICardFileOptionPanel* OptionPanel(int aIndex) const { return FOptionPanels[aIndex].get(); }

    // Called with the card-file list's report control before it runs.
    std::function<void(TQvReportControl&)> OnReportControl;
    // The pages of the last card-file list printed; null before one was.
    std::shared_ptr<TPageStore> LastReportPages() const { return FLastReportPages; }

    TClient& CardFile() { return *_CardFile; }

    // Shows the form modally; a point not (0,0) places it there. Answers the modal result.
    int Execute(const QPoint& aShowAt = QPoint());
    // Where the caller asked the form to be shown; (0,0) for its own place.
    const QPoint& ShowAt() const { return FShowAt; }
    // The same, showing the entry aClientID first.
    int ExecuteForID(uint32_t aClientID, const QPoint& aShowAt = QPoint());
    // For adding one entry (named aDefaultName to begin with): aID is 0 unless it was saved,
    // when aName and aID are the new entry's.
    int Execute_New(const QString& aDefaultName, QString& aName, uint32_t& aID,
                    const QPoint& aShowAt = QPoint());
    // The state text of a link's sub-account, with its button's hint.
    void ShowSubAccountState(int aIndex);
    // Reads the list again, or, while an entry is being edited, once the edit ends.
    void RefreshFromDatabase();

    // The list and the entry as shown; for the form's own callers.
    void Prepare();
    void StartNewEntry();
    void DisplayEntry();
    bool SaveEntry();
    void CancelEntry();
    void SetEditMode(bool aEditing);
    enum TFindDirection { fdFirst, fdNext, fdPrevious };
    void FindEntry(TFindDirection aDirection);
    void PrintCardFile(TPrintOption aOption);
    // The grid's row limit (without the heading row).
    int PhoneOrEmailRowLimit() const;
    static QString ShortenTabCaption(const QString& aText);

protected:
    void closeEvent(QCloseEvent* aEvent) override;
    void showEvent(QShowEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void BuildControls();
    QWidget* BuildNamePage();
    QWidget* BuildAddressPage();
    QWidget* BuildEFTPage();
    QWidget* BuildTradingGroup();
    void FillEntryTypes();
    int SelectedEntryType() const;
    void ApplyEntryTypes();
    void FillList();
    void ListRowChanged();
    bool ValidateFields(QObject* aSender);
    void ShowClientError(const EClientError& aError);
    void ShowValidation(const QString& aText, QWidget* aBeside);
    void UpdateEditDeleteButtons();
    void UpdateAccountControls();
    void TradingBoxClicked(QCheckBox* aBox);
    void PadPhonesAndEmails();
    void LayoutPhoneOrEmailGrid();
    void FillPhoneOrEmailGrid();
    void PhoneOrEmailCellChanged(int aRow, int aColumn);
    bool EmailTab() const;
    void SetEmailOrderMode(bool aOn);
    void MoveEmail(int aBy);
    int LastUsedEmailIndex() const;
    void UpdateEmailButtons();
    void ShowAddressTabs();
    void DisplayAddress();
    void AddAddress();
    void DeleteAddress();
    void UpdateRemittanceNote();
    void EnterEditFromControl();
    bool EFTAccountEntered() const;
    void Delete();

    TDbDatabase& FDb;
    uint16_t FCountryCode;
    std::unique_ptr<TClient> _CardFile;
    int16_t FAccountID = 0;
    bool fIsReadOnly = false;
    bool _LoadingEntries = false;
    bool FErrorRaised = false;
    bool FChangingEmailOrder = false;
    bool FCustomerEntriesOI = false;
    bool FSupplierEntriesOI = false;
    bool FCustomerEntriesBBF = false;
    bool FSupplierEntriesBBF = false;
    bool FPrepared = false;
    bool FShown = false;
    QStandardItemModel* FListModel = nullptr;
    QStandardItemModel* FGridModel = nullptr;
    std::shared_ptr<TPageStore> FLastReportPages;

public:
    // The form's controls, named as the user and the tests find them.
    QToolButton* btnNew = nullptr;
    QToolButton* btnEdit = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnRefresh = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnClose = nullptr;
    QComboBox* cboxShow = nullptr;
    QLineEdit* edtSearch = nullptr;
    TMvGrid* db_grdCardFile = nullptr;
    QTabWidget* nbkCardFile = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QCheckBox* cboxHideAgedAccounts = nullptr;
    TMvValidation* Validation = nullptr;
    QLineEdit* edtName = nullptr;
    QLineEdit* edtGivenName = nullptr;
    QLineEdit* edtContact = nullptr;
    QLineEdit* edtTaxNumber = nullptr;
    QLabel* lblTaxNumber = nullptr;
    QTabBar* tabPhoneOrEmail = nullptr;
    TMvGrid* grdPhoneOrEmail = nullptr;
    QToolButton* btnChangeEmailOrder = nullptr;
    QToolButton* btnEmailUp = nullptr;
    QToolButton* btnEmailDown = nullptr;
    QLabel* lblEmailOrderTip = nullptr;
    QTabBar* tabAddrLoc = nullptr;
    QToolButton* btnAddAddress = nullptr;
    QToolButton* btnDeleteAddress = nullptr;
    QComboBox* edtCardAddrLoc = nullptr;
    QLineEdit* edtCardAddr[TClientAddress::PartCount] = {};
    QLineEdit* edtPaymentBSB = nullptr;
    QLineEdit* edtPaymentAccountNo = nullptr;
    QLineEdit* edtRef = nullptr;
    QLineEdit* edtPaymentBPayNo = nullptr;
    QLabel* lblPaymentBSB = nullptr;
    QLabel* lblPaymentAccountNo = nullptr;
    QLabel* lblHyphen = nullptr;
    QLabel* lblRemittanceAdviceEmail = nullptr;
    QPlainTextEdit* memComments = nullptr;
    QLineEdit* edtCustAccountNo = nullptr;
    QLineEdit* edtSuppAccountNo = nullptr;
    QTabWidget* nbkCustomerOptions = nullptr;
    QTabWidget* nbkSupplierOptions = nullptr;
    QGroupBox* cgrpAccounts = nullptr;
    TCollapsePanel* cpnlOI = nullptr;
    TCollapsePanel* cpnlBBF = nullptr;
    // Open-item customer, open-item supplier, aged customer, aged supplier.
    QCheckBox* chkTrading[4] = {};
    QComboBox* cboxTrading[4] = {};
    QLineEdit* showState[4] = {};
    QToolButton* btnOpenClose[4] = {};

    // Browsing keys, search and opening by other modules.
public:
    // The module that opened the form; it decides the help topic.
    TQuorvelModules SourceModule() const { return fSourceModule; }
    void SetSourceModule(TQuorvelModules aValue) { fSourceModule = aValue; }
    int HelpTopic() const override;
    // For a form already shown: the entry aClientID becomes the current one; a point not (0,0)
    // places the form there.
    void GoToEntry(uint32_t aClientID, const QPoint& aShowAt = QPoint());
    // The "Accounts Email" heading's explanation, shown while the mouse is over it.
    void ShowEmailHeadingHint(QHelpEvent* aEvent);
    // Called when the form is destroyed, for an opener that keeps it.
    std::function<void()> NotifyOnFree;
    QWidget* sbtNextPrev = nullptr;
    QToolButton* btnSearchPrevious = nullptr;
    QToolButton* btnSearchNext = nullptr;
    QLabel* lnkHelp = nullptr;

protected:
    void keyPressEvent(QKeyEvent* aEvent) override;

private:
    bool FormKey(QObject* aWatched, QKeyEvent* aKey);
    bool ListKey(QKeyEvent* aKey);
    void EnterInPhoneOrEmailGrid();
    void ListDoubleClicked();
    void MoveCaretToTypedEnd(QLineEdit* aEdit);
    TQuorvelModules fSourceModule = TQuorvelModules::qmNoModule;
    QObject* FKeyPreview = nullptr;
    QPoint FShowAt;

private:
    void GoToClientToShow();
    bool OpenItemTradingExists() const;
    static void ShowNoNewAgedAccountsMessage();
    static void ShowAgedAccountsOpenMessage();
    uint32_t fClientIDToShow = 0;
    bool FExecuteOnceOnly = false;
    QString FNewDefaultName;
    bool FDBRefreshRequired = false;
    std::unique_ptr<TNewSignalClient> sigCardFile;
    // Open-item customer, open-item supplier, aged customer, aged supplier.
    std::unique_ptr<ICardFileOptionPanel> FOptionPanels[4];
    TcsFormPanel* fpnlOptions[4] = {};

    // The trading accounts of the entry: opening, closing and reopening its sub-accounts, the
    // two folding panels and the options sub-forms.
public:
    static std::unique_ptr<ICardFileOptionPanel> DefaultOptionPanel(QWidget* aParent);
    // The open-item panel is open.
    bool OIVisible() const;
    void SetOIVisible(bool aValue);
    // Opens, closes or reopens the sub-account of a link, by its state.
    void OpenCloseClick(int aIndex);
    // Both panels folded, the aged one offered only while it is to be seen.
    void ResetAccountPanels();
    void RefreshAccountPanels();

protected:
    void FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI) override;

private:
    // Both panels folded, at their sizes for the form's scale.
    void FoldAccountPanels();
    void ConnectTradingControls();
    // Aged sub-accounts are not opened or closed while the entry is edited.
    void EnableOpenCloseButtons();
    void OpenAgedSubAccount(int aIndex, TAccountType aType, TTradingTermsType aTerms);
    void OpenOpenItemSubAccount();
    void ShowAccountStart(int aIndex, TAccountType aType, TTradingTermsType aTerms);
    TTradingTermsType OptionTerms(int aIndex) const;
    void CreateTradingAccounts();
    void CreateOptionPanel(int aIndex);
    void AccountOptionChanged();
    void RefreshOptionPanels();
    void ApplyEntryTypePanels();
    void HideAgedAccountsClicked();
    void ExpandAccountsForError();
    void SetAccountGroupPanelHeight();
    std::unique_ptr<TPeriod_D> FPeriodsBBF;
    std::unique_ptr<TOpenItemPeriod_D> FPeriodsOI;
    std::unique_ptr<TTrans_D> FTradingTrans;
    std::unique_ptr<TAccountTrading> _AccTradBBF;
    std::unique_ptr<TAccountOpenItemTrading> _AccTradOI;
};

// The e-mail addresses of the card file for the contacts picker: one row per address, the
// name (", " and the given name when there is one), then location, address, entry id and row.
QList<QStringList> FillClientEmailAddressList(TDbDatabase& aDatabase);

// Opens the card file of aDatabase for a module's form, at the screen point aShowAt unless that
// is (0,0). Answers the modal result.
int ShowCardFileForModule(TDbDatabase& aDatabase, TQuorvelModules aModule, const QPoint& aShowAt);

// Opens the card file of the open dataset at the screen point (X, Y) on the entry aClientID
// with its e-mail addresses showing, for adding an address to it. Answers the modal result;
// rejected when no dataset is open.
int ShowCardFileEmailsForClient(uint32_t aClientID, int X, int Y);
