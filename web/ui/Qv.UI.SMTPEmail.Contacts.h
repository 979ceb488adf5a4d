#pragma once

// The address book of the compose window: the card file's e-mail addresses, searchable, from
// which the chosen addresses go into the To, Cc or Bcc line of the message.

#include "ui/forms/MvStayOnTopFormH.h"
#include "web/mail/Qv.Service.SMTPEmail.Addresses.h"
#include "web/ui/Qv.UI.Mail.ContactsSelector.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;

enum TSendToCcBcc : uint8_t { sTo = 1, sCc = 2, sBcc = 4 };
using TSendToCcBccAllowed = uint8_t;
constexpr TSendToCcBccAllowed SendToCcBccAll = sTo | sCc | sBcc;

// Opens the card file at a contact (its identifier) at a screen point.
using TPositionProc = std::function<void(int aID, int aPosX, int aPosY)>;
// The rows of the list: name, location, address, identifier.
using TListItemsProc = std::function<QList<QStringList>()>;
using TGetStrProc = std::function<void(const QString&)>;

class TfrmEmailContacts : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TfrmEmailContacts(std::shared_ptr<IMvEmailAddresses> aAddresses,
                               QWidget* aParent = nullptr);

    TSendToCcBccAllowed SendToCcBcc() const { return FSendToCcBcc; }
    void SetSendToCcBcc(TSendToCcBccAllowed aValue);
    void SetPutTo(TGetStrProc aValue) { FPutTo = std::move(aValue); }
    void SetPutCc(TGetStrProc aValue) { FPutCc = std::move(aValue); }
    void SetPutBcc(TGetStrProc aValue) { FPutBcc = std::move(aValue); }
    void SetEdit(TPositionProc aValue) { FEdit = std::move(aValue); }
    void SetLoad(TListItemsProc aValue) { FLoad = std::move(aValue); }
    // Places the dialog just below the control, at its left edge.
    void AlignToControl(const QWidget* aControl);
    void LoadList();
    // The search text in force; an empty text ends the search.
    void Search(const QString& aText);
    QString CountText() const;

protected:
    void showEvent(QShowEvent* aEvent) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void Put(const TGetStrProc& aPut);
    void EditContact();
    void UpdateCount();
    void ShowPlaceholder();

    TEmailAddresses FEmailAddresses;
    TSendToCcBccAllowed FSendToCcBcc = SendToCcBccAll;
    TGetStrProc FPutTo;
    TGetStrProc FPutCc;
    TGetStrProc FPutBcc;
    TPositionProc FEdit;
    TListItemsProc FLoad;
    bool FSearching = false;
    QToolButton* btnTo = nullptr;
    QToolButton* btnCc = nullptr;
    QToolButton* btnBcc = nullptr;
    QToolButton* btnClear = nullptr;
    QLabel* lblCount = nullptr;
    QLineEdit* edtSearch = nullptr;
    QTreeWidget* lvContacts = nullptr;
};

// The dialog wired to the card file of the open dataset.
class TEmailContacts : public TfrmEmailContacts
{
    Q_OBJECT
public:
    explicit TEmailContacts(std::shared_ptr<IMvEmailAddresses> aAddresses,
                            QWidget* aParent = nullptr);
};

// Shows the card file's contacts for any holder of addresses.
class TEmailSelectContacts : public IEmailContactsSelector
{
public:
    void SelectContacts(TSendToCcBccAllowed aSendToCcBcc, const QWidget* aAlignControl,
                        std::shared_ptr<IMvEmailAddresses> aAddresses);
    bool SelectAddresses(QString& to, QString& cc, QString& bcc) override;
};

class TContainer;
void RegisterEmailContacts(TContainer& aContainer);
