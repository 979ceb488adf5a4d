#pragma once

// What the two online-account wizards share: the page control with Back, Next and Cancel, the
// e-mail page that looks the address up among the online accounts, the page that tells what
// was found, and the last step that links the found account to the dataset or invites the
// address. A wizard closes with Close (8) once the account was linked or invited and with
// Cancel (2) when the user gave up; a failing service keeps it open.

#include "access/UacOnlineAccounts.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <functional>
#include <memory>
#include <optional>

class IUacUserService;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class TfrmOnlineAccountWizard : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // The account found for the address; none when there was none, or before the look-up.
    const std::optional<TQvOnlineAccount>& OnlineAccount() const { return fOnlineAccount; }

protected:
    struct TTexts
    {
        // Heads the box of a failed look-up.
        QString LookupErrorTitle;
        QString CancelTitle;
        QString CancelText;
    };
    TfrmOnlineAccountWizard(QWidget* aOwner, std::shared_ptr<IUacUserService> aUserService,
                            std::shared_ptr<IQvOnlineAccountsService> aOnlineAccountsService,
                            TTexts aTexts);

    // The page's body, below its heading.
    QVBoxLayout* AddPage(const char* aName, const QString& aHeading,
                         QLabel** aHeadingLabel = nullptr);
    void AddEmailPage(const QString& aHeading, const QString& aPrompt);
    void AddOnlineAccountPage();
    void ShowPage(int aIndex);
    int PageIndex(const char* aName) const;
    int CurrentPage() const;
    bool OnEmailPage() const { return CurrentPage() == fEmailPage; }

    // Refuses an address the validator lets through; empty when it may be used.
    virtual QString RefuseAddress(const QString&) const { return QString(); }
    // Runs once the address was looked up, before the next page shows.
    virtual void AddressLookedUp(const QString&) {}
    virtual void PageShown(int) {}
    virtual bool OnFinalPage() const = 0;
    // The final button's caption: the account was found, or an invitation goes out.
    virtual QString FinalCaption() const = 0;
    virtual void FinalStep() = 0;

    // Gives the found account the dataset, or invites the address, then closes with Close.
    // When that fails the wizard tells and stays open; aUndo runs before the wizard tells.
    void LinkOrInvite(const QString& aEmail, const std::function<void()>& aUndo);

    void FormBaseShow() override;
    void reject() override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

    std::optional<TQvOnlineAccount> fOnlineAccount;
    std::shared_ptr<IQvOnlineAccountsService> fOnlineAccountsService;
    std::shared_ptr<IUacUserService> fUserService;
    QLineEdit* edtEmail = nullptr;
    QLabel* lblValidation = nullptr;
    QStackedWidget* pgcWizard = nullptr;
    QList<QLabel*> fHeadings;

private:
    void UpdateButtons();
    void Next();
    void EmailStep();
    void ShowLookup(const QString& aEmail);

    TTexts fTexts;
    int fEmailPage = -1;
    QLabel* lblOnlineHeading = nullptr;
    QLabel* lblOnlineDetails = nullptr;
    QLabel* lblEmail = nullptr;
    QLabel* lblNameCaption = nullptr;
    QLabel* lblOnlineName = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;
};
