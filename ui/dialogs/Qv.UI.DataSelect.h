#pragma once

// Where the user chooses the set of books to open: a location (a data folder, or a database
// server in multi-user mode), the sets of books found there, and what is known of the chosen
// one. The window only shows the state of the data selection and forwards the user's choices;
// after OK the caller takes the connection parameters from the same selection.

#include "core/app/Qv.Service.LaunchWebURL.h"
#include "core/options/QvOptionsIntf.h"
#include "datasets/Qv.DataSelection.h"
#include "datasets/Qv.SupportMode.h"
#include "ui/dialogs/Qv.UI.Msg.InvalidAliasName.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QTreeWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWidget;

enum class TDataSelectArchiveOption { asIgnore, asShow, asHide };

// The list of sets of books, with the text it shows while it is empty.
class TQvAliasTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TQvAliasTree(QWidget* parent = nullptr);
    QString EmptyListMessage() const { return fEmptyListMessage; }
    void SetEmptyListMessage(const QString& aValue);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyboardSearch(const QString& search) override;

private:
    QString fEmptyListMessage;
};

class TfrmDataSelect final : public TfrmMvStayOnTop, public IQvOptionsObject
{
    Q_OBJECT
public:
    // The index of a set of books' image in the tree, kept with its node under this role.
    static constexpr int ImageIndexRole = Qt::UserRole;

    TfrmDataSelect(std::shared_ptr<IQvDataSelect> aDataSelect,
                   std::shared_ptr<IQvVersion> aCurrentVersion,
                   std::shared_ptr<IQvAliasNameValidator> aAliasNameValidator,
                   IQvMsgInvalidAliasNamePtr aInvalidAliasName,
                   std::shared_ptr<IQvLaunchWebURL> aChangelog, IQvOptionsPtr aQvOptions,
                   std::shared_ptr<IQuorvelSupportMode> aSupportMode, QWidget* parent = nullptr);
    ~TfrmDataSelect() override;

    std::shared_ptr<IQvDataSelect> Controller() const { return fDataSelect; }
    TDataSelectArchiveOption ArchiveOption() const
    {
        return static_cast<TDataSelectArchiveOption>(fArchiveOption);
    }
    void SetArchiveOption(TDataSelectArchiveOption aValue);

    std::vector<TOptionDescriptor> OptionDescriptors() override;

    // Closing with OK asks the selection first; a selection that may not be opened keeps the
    // window open.
    void done(int r) override;
    void reject() override;

protected:
    virtual void ConfigureForServerMode(std::optional<TDbServerMode> aMode);
    void FormBaseShow() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    bool Remote() const;
    bool Embedded() const;
    void SelectLocation(const QString& aLocation);
    void SelectAlias(const QString& aAlias);
    void UpdateStartText(bool aHideCheckBoxes);
    void ShowAliasDetails();
    void ServeDoubleClick();
    void ApplyUpgradeState(bool aEarlier);
    void UpdateExclusiveAccessControls();
    void SetOpenDropDown(bool aDropDown);
    void ShowInfo(const QString& aText, int aImage);
    void ShowInvalid(const QString& aText);
    void ApplyArchiveOption();
    void ArchiveStatusChanged(bool aIgnoring);
    void FillTree();
    void SetNodeImage(QTreeWidgetItem& aItem, int aImage);
    bool CheckOnOK();
    void LocationNotFound();

    void LocationsLoaded();
    void AliasesLoaded();
    void AliasDetailsLoaded();
    void LoadingProgress(int aPercent);

    void cbLocationActivated(int aIndex);
    void btnSelectFolderClick();
    void lnkRefreshClick();
    void lnkNewClick();
    void lnkRefreshGuestAccessClick();
    void lnkServerModeSwitchClick();
    void cbExclusiveAccessClick();
    void tvAliasFocusChanged();
    void tvAliasDblClick();
    // An Enter pressed while the list still loads waits for it, with the busy cursor.
    void SetEnterAwaitsAliases(bool aAwaits);
    void tvAliasEdited(QTreeWidgetItem* aItem);

    std::shared_ptr<IQvDataSelect> fDataSelect;
    int fArchiveOption = int(TDataSelectArchiveOption::asIgnore);
    std::shared_ptr<IQvVersion> fCurrentVersion;
    std::shared_ptr<IQvAliasNameValidator> fAliasNameValidator;
    bool fDblClicked = false;
    bool fEnterAwaitsAliases = false;
    bool fFocusChanging = false;
    IQvMsgInvalidAliasNamePtr fInvalidAliasName;
    QString fEditText;
    std::shared_ptr<IQvLaunchWebURL> fChangelog;
    IQvOptionsPtr fQvOptions;
    std::shared_ptr<IQuorvelSupportMode> fSupportMode;
    QList<QIcon> fImages;
    bool fFilling = false;

    QLabel* lblLocation;
    QComboBox* cbLocation;
    QLabel* lnkRefresh;
    TQvAliasTree* tvAlias;
    QComboBox* cbArchivedStatus;
    QLabel* lnkNew;
    QLabel* lnkRefreshGuestAccess;
    QWidget* pnlBooksInfo;
    QLabel* lblCompany;
    QLabel* lblVersion;
    QLabel* lblStart;
    QWidget* pnlInvalid;
    QLabel* imgInvalid;
    QPlainTextEdit* memInvalid;
    QWidget* pnlInfo;
    QLabel* imgInfo;
    QLabel* lblInfo;
    QLabel* lnkWhatsNew;
    QWidget* pnlCheckBoxes;
    QCheckBox* cbExclusiveAccess;
    QLabel* imgExclusiveAccessMode;
    QWidget* pnlProgress;
    QLabel* lblProgress;
    QLabel* lblPercent;
    QProgressBar* pbarProgress;
    QLabel* lnkServerModeSwitch;
    QLabel* lblServerOrDataLocation;
    QToolButton* btnOpen;
    QMenu* mnuOpen;
    QPushButton* btnCancel;
};
