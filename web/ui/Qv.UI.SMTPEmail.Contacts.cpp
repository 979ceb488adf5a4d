/*
 * Shows a modal list of contacts and passes the e-mail addresses of the selected rows on as To, Cc
 * or Bcc. Rows come from the load callback, the edit button goes to the edit callback, and the
 * three put callbacks write into the shared address object. A search selects the matching rows, so
 * the same buttons can transfer all hits at once. Text typed in the list and text typed in the
 * search box end in one search routine. Callbacks must be set before the dialog is shown, because
 * showing it loads the list.
 */
#include "web/ui/Qv.UI.SMTPEmail.Contacts.h"

#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/cardfile/CardFileSetupH.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// This hint is put into the search box as real text, so comparing the text is not enough to
// recognise it. FSearching tells it apart from a user who really searches for the word "Search".
const QString Placeholder = QStringLiteral("Search");
const QString HowToSelect = QStringLiteral(
    "1) Highlight an email address by clicking it in the list.\r\n    (Hold down the Ctrl key and "
    "then click to select more than one.)\r\n\r\n2) Click the \"To:\", \"Cc:\" or \"Bcc:\" button "
    "to then copy\r\n    the selected address or addresses to the Send Email form.\r\n\r\n"
    "Double-clicking an email address in the list transfers\r\nit immediately to the \"To\" "
    "addresses in the Send Email form.\r\n\r\nSearch for addresses by typing in the search box "
    "(next to the magnifying glass).\r\nClick the cross at the right-hand end of the search box to "
    "clear the search and selections.");

// The values are both the tree's column numbers and the positions in each row that the load
// callback returns, so the two orders must stay the same.
enum TColumn { colName = 0, colLocation, colEmail, colID };

QToolButton* TextButton(QWidget* aParent, const QString& aName, const QString& aText,
                        const QString& aHint = QString())
{
    auto* button = new QToolButton(aParent);
    button->setObjectName(aName);
    button->setText(aText);
    button->setToolTip(aHint);
    return button;
}

// Three address lines held as texts, for callers that have no message object.
class TAddressTexts : public IMvEmailAddresses
{
public:
    TAddressTexts(QString aTo, QString aCc, QString aBcc)
        : To(std::move(aTo))
        , Cc(std::move(aCc))
        , Bcc(std::move(aBcc))
    {}
    void SetEmailTo(const QString& aValue) override { To = aValue; }
    QString GetEmailTo() const override { return To; }
    QString GetEmailCc() const override { return Cc; }
    void SetEmailCc(const QString& aValue) override { Cc = aValue; }
    QString GetEmailBcc() const override { return Bcc; }
    void SetEmailBcc(const QString& aValue) override { Bcc = aValue; }
    QString To;
    QString Cc;
    QString Bcc;
};

} // namespace

// Builds the widgets, gives the put callbacks their defaults and connects the signals. No contacts
// are loaded here; that waits for showEvent, which leaves the caller time to set the callbacks.
TfrmEmailContacts::TfrmEmailContacts(std::shared_ptr<IMvEmailAddresses> aAddresses,
                                     QWidget* aParent)
    : TfrmMvStayOnTop(aParent)
    , FEmailAddresses(std::move(aAddresses))
{
    setObjectName(QStringLiteral("frmEmailContacts"));
    setWindowTitle(QStringLiteral("Contacts"));
    setMinimumSize(600, 350);
    resize(600, 350);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnTo = TextButton(this, QStringLiteral("btnTo"), QStringLiteral("&To"));
    btnCc = TextButton(this, QStringLiteral("btnCc"), QStringLiteral("&Cc"),
                       QStringLiteral("Carbon copy"));
    btnBcc = TextButton(this, QStringLiteral("btnBcc"), QStringLiteral("&Bcc"),
                        QStringLiteral("Blind carbon copy"));
    auto* btnEdit = TextButton(this, QStringLiteral("btnEdit"), QStringLiteral("Edit"),
                               QStringLiteral("Edit contacts"));
    btnEdit->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    auto* btnClose = TextButton(this, QStringLiteral("btnClose"), QStringLiteral("Close"),
                                QStringLiteral("Close contacts"));
    lblCount = new QLabel(QStringLiteral("0 contacts"), this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setToolTip(QStringLiteral("Type to search"));
    btnClear = TextButton(this, QStringLiteral("btnClear"), QStringLiteral("x"));
    for (QWidget* w : std::initializer_list<QWidget*>{btnTo, btnCc, btnBcc, btnEdit, btnClose})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(lblCount);
    bar->addWidget(edtSearch);
    bar->addWidget(btnClear);
    layout->addLayout(bar);
    lvContacts = new QTreeWidget(this);
    lvContacts->setObjectName(QStringLiteral("lvContacts"));
    lvContacts->setRootIsDecorated(false);
    lvContacts->setColumnCount(4);
    lvContacts->setHeaderLabels(
        {QStringLiteral("Name"), QString(), QStringLiteral("Email"), QString()});
    // The hidden column keeps the contact's identifier with its row, also after sorting.
    // EditContact reads it from there.
    lvContacts->setColumnHidden(colID, true);
    lvContacts->setColumnWidth(colName, 250);
    lvContacts->setColumnWidth(colLocation, 60);
    lvContacts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvContacts->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvContacts->setToolTip(
        QStringLiteral("Click to select a contact- use buttons to transfer address."));
    // Both widgets report to eventFilter: the list so that typing in it searches, the box so that
    // the hint comes and goes with the focus.
    lvContacts->installEventFilter(this);
    edtSearch->installEventFilter(this);
    layout->addWidget(lvContacts);

    // Defaults that add to the address object given to the constructor. The button handlers below
    // read the members at the moment of the click, so a callback set later through SetPutTo and
    // its siblings takes effect.
    FPutTo = [this](const QString& a) { FEmailAddresses.Add_To(a); };
    FPutCc = [this](const QString& a) { FEmailAddresses.Add_Cc(a); };
    FPutBcc = [this](const QString& a) { FEmailAddresses.Add_Bcc(a); };
    connect(btnTo, &QToolButton::clicked, this, [this] { Put(FPutTo); });
    connect(btnCc, &QToolButton::clicked, this, [this] { Put(FPutCc); });
    connect(btnBcc, &QToolButton::clicked, this, [this] { Put(FPutBcc); });
    connect(lvContacts, &QTreeWidget::itemDoubleClicked, this, [this] { Put(FPutTo); });
    connect(btnEdit, &QToolButton::clicked, this, [this] { EditContact(); });
    connect(btnClose, &QToolButton::clicked, this, &QDialog::reject);
    connect(lvContacts, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateCount(); });
    // textEdited fires for user input only. With textChanged, the setText calls in ShowPlaceholder
    // and Search would start a search for the hint or run the search again.
    connect(edtSearch, &QLineEdit::textEdited, this, [this](const QString& t) { Search(t); });
    // Clearing the box from code does not emit textEdited, so Search does not run and the search
    // state, the button and the selection are reset here by hand.
    connect(btnClear, &QToolButton::clicked, this, [this] {
        edtSearch->clear();
        FSearching = false;
        btnClear->setEnabled(false);
        lvContacts->clearSelection();
        UpdateCount();
        // A box that has the focus stays empty, ready for typing; the hint returns when the focus
        // leaves it.
        if (!edtSearch->hasFocus())
            ShowPlaceholder();
    });
    ShowPlaceholder();
}

// The value is a set of bits, one for each button. For example sTo | sBcc is 5, and 5 & sCc (2) is
// 0, so only the Cc button is disabled.
void TfrmEmailContacts::SetSendToCcBcc(TSendToCcBccAllowed aValue)
{
    FSendToCcBcc = aValue;
    btnTo->setEnabled((aValue & sTo) != 0);
    btnCc->setEnabled((aValue & sCc) != 0);
    btnBcc->setEnabled((aValue & sBcc) != 0);
}

void TfrmEmailContacts::AlignToControl(const QWidget* aControl)
{
    // Without a control the dialog keeps its default position; SelectAddresses relies on this.
    if (aControl == nullptr)
        return;
    move(aControl->mapToGlobal(QPoint(0, aControl->height())));
}

void TfrmEmailContacts::showEvent(QShowEvent* aEvent)
{
    TfrmMvStayOnTop::showEvent(aEvent);
    // The address column takes what the two fixed widths set in the constructor leave over, but at
    // least 50. A viewport of 580 gives 580 - 250 - 60 - 4 = 266. Change the widths in both places
    // together.
    lvContacts->setColumnWidth(colEmail, qMax(50, lvContacts->viewport()->width() - 250 - 60 - 4));
    btnClear->setEnabled(false);
    LoadList();
    // With the focus in the list, the user can start typing a name at once, and eventFilter turns
    // the keys into a search.
    lvContacts->setFocus();
    FSearching = false;
    SetSendToCcBcc(FSendToCcBcc);
    FEmailAddresses.GetAddresses();
}

// Replaces all rows with fresh ones, so any selection is lost. Without a load callback the list
// stays as it is.
void TfrmEmailContacts::LoadList()
{
    if (!FLoad)
        return;
    BeginBusy();
    lvContacts->clear();
    try {
        for (const QStringList& row : FLoad()) {
            auto* item = new QTreeWidgetItem(lvContacts);
            // Bounded on both sides: a row with fewer than four texts leaves its last cells empty,
            // and texts beyond the identifier are ignored.
            for (int c = colName; c <= colID && c < row.size(); ++c)
                item->setText(c, row[c]);
        }
    } catch (...) {
        // The busy state must end on a failed load too, before the exception goes on to the
        // caller.
        EndBusy();
        throw;
    }
    EndBusy();
    lvContacts->sortItems(colName, Qt::AscendingOrder);
    UpdateCount();
}

QString TfrmEmailContacts::CountText() const
{
    return lblCount->text();
}

// Shows for example "120 contacts" with nothing selected and "3 of 120 contacts" with three rows
// selected.
void TfrmEmailContacts::UpdateCount()
{
    const int rows = lvContacts->topLevelItemCount();
    const int selected = int(lvContacts->selectedItems().size());
    lblCount->setText(selected == 0 ? QStringLiteral("%1 contacts").arg(rows)
                                    : QStringLiteral("%1 of %2 contacts").arg(selected).arg(rows));
}

// Hands the address of each selected row to the callback, one call per address. With no selection
// it explains how to select instead.
void TfrmEmailContacts::Put(const TGetStrProc& aPut)
{
    if (!aPut)
        return;
    if (lvContacts->selectedItems().isEmpty()) {
        InfoMsgCaption(HowToSelect, QStringLiteral("To Select Email Addresses:"));
        return;
    }
    // Walking the rows instead of selectedItems passes the addresses in the order the list shows
    // them. Contacts with a blank address are skipped; the trimming serves that test only, and the
    // text is passed on as it stands in the list.
    for (int i = 0; i < lvContacts->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvContacts->topLevelItem(i);
        if (item->isSelected() && !item->text(colEmail).trimmed().isEmpty())
            aPut(item->text(colEmail));
    }
}

void TfrmEmailContacts::EditContact()
{
    if (!FEdit)
        return;
    const QPoint at = lvContacts->mapToGlobal(QPoint(6, 6));
    const QList<QTreeWidgetItem*> selected = lvContacts->selectedItems();
    // With nothing selected the callback gets identifier 0. With several rows selected, only the
    // first one reported is edited.
    const int id = selected.isEmpty() ? 0 : selected.front()->text(colID).toInt();
    FEdit(id, at.x(), at.y());
    // The edit may have changed names or addresses, so the list is read again.
    LoadList();
}

void TfrmEmailContacts::ShowPlaceholder()
{
    edtSearch->setText(Placeholder);
    QFont font = edtSearch->font();
    font.setItalic(true);
    edtSearch->setFont(font);
    QPalette palette = edtSearch->palette();
    palette.setColor(QPalette::Text, Qt::gray);
    edtSearch->setPalette(palette);
}

// Makes the rows whose name contains the text the new selection. It is reached from typing in the
// box, from typing in the list and, with an empty text, from Escape in the box.
void TfrmEmailContacts::Search(const QString& aText)
{
    // The first character of a search finds the box still in the grey italics of the hint, so the
    // normal look is restored once here.
    if (!FSearching) {
        QFont font = edtSearch->font();
        font.setItalic(false);
        edtSearch->setFont(font);
        edtSearch->setPalette(palette());
    }
    // Also when the text comes from typing in the list.
    if (edtSearch->text() != aText)
        edtSearch->setText(aText);
    lvContacts->clearSelection();
    if (aText.isEmpty()) {
        FSearching = false;
        btnClear->setEnabled(false);
        UpdateCount();
        ShowPlaceholder();
        return;
    }
    FSearching = true;
    btnClear->setEnabled(true);
    QTreeWidgetItem* first = nullptr;
    for (int i = 0; i < lvContacts->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvContacts->topLevelItem(i);
        // Only the name is compared, anywhere in it and without regard to case: "ann" selects both
        // "Ann Lee" and "Joanne".
        if (item->text(colName).contains(aText, Qt::CaseInsensitive)) {
            item->setSelected(true);
            if (first == nullptr)
                first = item;
        }
    }
    if (first != nullptr)
        lvContacts->scrollToItem(first);
    // Needed when nothing matches and nothing was selected before, since the selection signal then
    // does not fire.
    UpdateCount();
}

bool TfrmEmailContacts::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Taken before any branch changes the box, so the whole method judges the event by the state
    // it arrived in.
    const bool placeholder = !FSearching && edtSearch->text() == Placeholder;
    if (aWatched == edtSearch) {
        if (aEvent->type() == QEvent::FocusIn && placeholder) {
            edtSearch->clear();
            QFont font = edtSearch->font();
            font.setItalic(false);
            edtSearch->setFont(font);
            edtSearch->setPalette(palette());
        } else if (aEvent->type() == QEvent::FocusOut && !FSearching) {
            ShowPlaceholder();
        } else if (aEvent->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Escape) {
            edtSearch->clear();
            Search(QString());
            // Consuming Escape ends the search only; passed on, the key would close the dialog.
            return true;
        }
    } else if (aWatched == lvContacts && aEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(aEvent);
        const bool enterOrEsc = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                                key->key() == Qt::Key_Escape;
        // With no search in force, Enter and Escape stop here and do not reach the dialog.
        if (enterOrEsc && placeholder)
            return true;
        const QString text = key->text();
        const bool backspace = key->key() == Qt::Key_Backspace;
        // Space (32) counts as text, while control characters such as those of Enter (13) and
        // Escape (27) do not and go on to the base class.
        const bool printable =
            text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() <= 127;
        if (backspace || printable) {
            // The hint must not become part of the search: typing "s" over it searches for "s".
            // After that "sm" plus "i" gives "smi", and Backspace gives "sm" again.
            QString search = placeholder ? QString() : edtSearch->text();
            search = backspace ? search.left(search.size() - 1) : search + text;
            Search(search);
            return true;
        }
    }
    return TfrmMvStayOnTop::eventFilter(aWatched, aEvent);
}

TEmailContacts::TEmailContacts(std::shared_ptr<IMvEmailAddresses> aAddresses, QWidget* aParent)
    : TfrmEmailContacts(std::move(aAddresses), aParent)
{
    SetEdit([](int aID, int aX, int aY) { ShowCardFileEmailsForClient(uint32_t(aID), aX, aY); });
    // The database is asked for at each load, not kept, and with none available the list is simply
    // empty.
    SetLoad([] {
        TMvDataBase* db = (*ServiceLocator().GetService<TMainDatabaseFactory>())();
        return db ? FillClientEmailAddressList(*db) : QList<QStringList>();
    });
}

// Blocks until the dialog is closed. The dialog shares ownership of the address object, so a
// caller that wants the result keeps its own pointer.
void TEmailSelectContacts::SelectContacts(TSendToCcBccAllowed aSendToCcBcc,
                                          const QWidget* aAlignControl,
                                          std::shared_ptr<IMvEmailAddresses> aAddresses)
{
    TEmailContacts dialog(std::move(aAddresses));
    dialog.SetSendToCcBcc(aSendToCcBcc);
    dialog.AlignToControl(aAlignControl);
    dialog.exec();
}

// Wraps the three texts in an address object, lets the dialog work on it and copies the texts back
// after it closes. The result is true even if the user chose nothing; the texts then tell what
// happened.
bool TEmailSelectContacts::SelectAddresses(QString& to, QString& cc, QString& bcc)
{
    auto texts = std::make_shared<TAddressTexts>(to, cc, bcc);
    SelectContacts(SendToCcBccAll, nullptr, texts);
    to = texts->To;
    cc = texts->Cc;
    bcc = texts->Bcc;
    return true;
}

void RegisterEmailContacts(TContainer& aContainer)
{
    aContainer.RegisterType<IEmailContactsSelector, TEmailSelectContacts>().AsTransient();
}
