/*
 * Drives the shown card file form with real key presses and mouse clicks, then checks what state
 * it is left in: editing or browsing, which entry is current, where the focus is and what the
 * validation panel says. Entries are stored before the form opens, so its list holds them from the
 * start. The helpers read the form's state from its controls, and CardFile().AddingEntry() tells a
 * new entry from an edited one.
 */
#include "ui/cardfile/tests/CardFileFormTestSupport.h"

#include "core/options/QvOptionsIntf.h"
#include "ui/controls/MvGrid.h"
#include "ui/forms/MvValid.h"
#include "ui/forms/Qv.UI.Application.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

class CardFileKeys : public TCardFileFormTest
{
protected:
    // The validation panel's message while it shows, with its colour.
    static std::pair<QString, QColor> Message(TfrmCardFileSetup& aForm)
    {
        // A hidden panel, or one without a label, gives an empty text and an invalid colour, so a
        // stale message is not taken for a current one.
        auto* panel = Child<TMvValidation>(aForm, "Validation");
        if (!panel->isVisibleTo(&aForm) || !panel->Label())
            return {};
        return {panel->Label()->text(), panel->ErrorColor()};
    }
    static bool Editing(TfrmCardFileSetup& aForm)
    {
        // The Save button serves as the sign of edit mode: enabled while an entry is edited or
        // added, disabled while browsing.
        return Child<QPushButton>(aForm, "btnSave")->isEnabled();
    }
    static bool FocusIn(TfrmCardFileSetup& aForm, const char* aName)
    {
        auto* control = Child<QWidget>(aForm, aName);
        QWidget* focus = aForm.focusWidget();
        // A grid's cell editor is a child of the grid, so focus in a descendant counts as focus in
        // the control. With no focus widget at all the answer is false.
        return focus && (focus == control || control->isAncestorOf(focus));
    }
};

TEST_P(CardFileKeys, TheFormsKeys)
{
    Entry("Able");
    Entry("Baker");
    using TForm = TfrmCardFileSetup;
    const struct
    {
        const char* Case;
        // Brings the form into the state the case needs, for instance by choosing a page or a
        // cell, and returns the control that is to get the focus.
        std::function<QWidget*(TForm&)> Focus;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        std::function<void(TForm&)> Check;
    } cases[] = {
        {"F2 in the list edits the entry", [](TForm& f) { return f.db_grdCardFile; }, Qt::Key_F2,
         Qt::NoModifier,
         [](TForm& f) {
             EXPECT_TRUE(Editing(f));
             EXPECT_FALSE(f.CardFile().AddingEntry());
             EXPECT_TRUE(FocusIn(f, "edtName"));
         }},
        {"F2 in the phone grid edits its cell",
         [](TForm& f) {
             // The cell is made current first, as F2 opens the editor of the current cell. In the
             // list the same key edits the entry and goes to its name instead.
             f.grdPhoneOrEmail->setCurrentIndex(f.grdPhoneOrEmail->model()->index(0, 1));
             return f.grdPhoneOrEmail;
         },
         Qt::Key_F2, Qt::NoModifier,
         [](TForm& f) {
             EXPECT_TRUE(Editing(f));
             EXPECT_TRUE(FocusIn(f, "grdPhoneOrEmail"));
             EXPECT_TRUE(f.grdPhoneOrEmail->InEditingState());
         }},
        {"Ctrl+N starts a new entry", [](TForm& f) { return f.db_grdCardFile; }, Qt::Key_N,
         Qt::ControlModifier,
         [](TForm& f) {
             EXPECT_TRUE(Editing(f));
             EXPECT_TRUE(f.CardFile().AddingEntry());
             EXPECT_TRUE(FocusIn(f, "edtName"));
         }},
        {"Ctrl+N is ignored while New is disabled",
         [](TForm& f) {
             // Makes the form read-only, which disables New; the shortcut must then do nothing,
             // just as the button would.
             f.SetIsReadOnly(true);
             return f.db_grdCardFile;
         },
         Qt::Key_N, Qt::ControlModifier,
         [](TForm& f) {
             EXPECT_FALSE(Editing(f));
             EXPECT_FALSE(f.CardFile().AddingEntry());
         }},
        {"Enter in a field moves to the next", [](TForm& f) { return f.edtName; }, Qt::Key_Return,
         Qt::NoModifier, [](TForm& f) { EXPECT_TRUE(FocusIn(f, "edtGivenName")); }},
        {"Enter in the comment is a new line",
         [](TForm& f) {
             // The comment's page has to be the current one, since a control on a hidden page
             // cannot take the focus.
             f.nbkCardFile->setCurrentWidget(f.memComments);
             return f.memComments;
         },
         Qt::Key_Return, Qt::NoModifier,
         [](TForm& f) {
             EXPECT_TRUE(FocusIn(f, "memComments"));
             EXPECT_EQ(f.memComments->toPlainText(), "\n");
         }},
        {"Enter in the phone grid moves to the next column",
         [](TForm& f) {
             f.grdPhoneOrEmail->setCurrentIndex(f.grdPhoneOrEmail->model()->index(2, 0));
             return f.grdPhoneOrEmail;
         },
         Qt::Key_Return, Qt::NoModifier,
         [](TForm& f) {
             // From row 2, column 0 the key goes to column 1 of the same row, not down to row 3.
             EXPECT_EQ(f.grdPhoneOrEmail->currentIndex(), f.grdPhoneOrEmail->model()->index(2, 1));
             EXPECT_TRUE(FocusIn(f, "grdPhoneOrEmail"));
         }},
        {"Enter in the phone grid's last column leaves the grid",
         [](TForm& f) {
             f.grdPhoneOrEmail->setCurrentIndex(f.grdPhoneOrEmail->model()->index(2, 1));
             return f.grdPhoneOrEmail;
         },
         Qt::Key_Return, Qt::NoModifier,
         [](TForm& f) {
             // Column 1 is the last one shown for phones, so the focus goes on to another control
             // while the grid keeps row 2 as its current row.
             EXPECT_EQ(f.grdPhoneOrEmail->currentIndex().row(), 2);
             EXPECT_FALSE(FocusIn(f, "grdPhoneOrEmail"));
         }},
        {"Typing in a field edits the entry", [](TForm& f) { return f.edtContact; }, Qt::Key_X,
         Qt::NoModifier,
         [](TForm& f) {
             EXPECT_TRUE(Editing(f));
             // The key that starts the edit must not be lost: it both switches the mode and ends
             // up in the field.
             EXPECT_EQ(f.edtContact->text(), "x");
         }},
        {"Delete in an address field edits the entry",
         [](TForm& f) {
             f.nbkCardFile->setCurrentIndex(1);
             return Child<QLineEdit>(f, "edtCardAddrTown");
         },
         Qt::Key_Delete, Qt::NoModifier, [](TForm& f) { EXPECT_TRUE(Editing(f)); }},
        {"Typing an address location edits the entry",
         [](TForm& f) {
             f.nbkCardFile->setCurrentIndex(1);
             return f.edtCardAddrLoc;
         },
         Qt::Key_S, Qt::NoModifier, [](TForm& f) { EXPECT_TRUE(Editing(f)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Each case gets a form of its own, so a read-only state, a chosen page or a current cell
        // does not carry over to the next. The two stored entries are shared by them all.
        auto form = Open();
        QWidget* target = c.Focus(*form);
        target->setFocus();
        // Sent to the widget that really holds the focus, which need not be the target if that
        // passes its focus on.
        QTest::keyClick(QApplication::focusWidget(), c.Key, c.Modifiers);
        c.Check(*form);
        // Drops the edit, so that the next case finds the same two entries.
        if (Editing(*form))
            form->btnCancel->click();
    }
}

TEST_P(CardFileKeys, CtrlDAsksBeforeDeleting)
{
    Entry("Able");
    auto form = Open();
    TBoxAnswerer boxes;
    // The question is dismissed with Escape, so the entry must still be stored afterwards.
    boxes.Answers = {"Escape"};
    form->db_grdCardFile->setFocus();
    QTest::keyClick(form->db_grdCardFile, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    // Title and text are joined, so the check holds whichever of the two carries the question.
    EXPECT_TRUE((boxes.Last().Title + boxes.Last().Text).contains("Delete \"Able\"?"));
    EXPECT_EQ(Rows("SELECT <Client Name> FROM <Client>", {}), QStringList({"Able"}));
}

TEST_P(CardFileKeys, EscapeClosesTheFormAsCloseDoes)
{
    Entry("Able");
    auto form = Open();
    QTest::mouseClick(form->btnEdit, Qt::LeftButton);
    form->edtContact->setText("Sam");
    // A blank name makes the entry fail its checks, so the first Escape has to leave the form
    // open.
    form->edtName->clear();
    QTest::keyClick(form->edtContact, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible()) << "an entry that fails its checks keeps the form open";
    EXPECT_EQ(Message(*form).first, "Entry cannot be blank");
    form->edtName->setText("Able");
    QTest::keyClick(form->edtContact, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    // Rejected does not mean that the edit was dropped: closing saved it, as the stored contact
    // "Sam" shows.
    EXPECT_EQ(form->result(), int(QDialog::Rejected));
    EXPECT_EQ(Rows("SELECT <Client Contact> FROM <Client>", {}), QStringList({"Sam"}));
}

TEST_P(CardFileKeys, OnAnEmptyListTypingOrADoubleClickStartsANewEntry)
{
    // No entry was stored, so there is nothing to edit and the same actions that elsewhere edit an
    // entry have to add one.
    auto form = Open();
    form->edtGivenName->setFocus();
    QTest::keyClick(form->edtGivenName, Qt::Key_J);
    EXPECT_TRUE(Editing(*form));
    EXPECT_TRUE(form->CardFile().AddingEntry());
    form->btnCancel->click();

    EXPECT_FALSE(Editing(*form));
    // Item views take their mouse events on the viewport, not on the view itself.
    QTest::mouseDClick(form->db_grdCardFile->viewport(), Qt::LeftButton);
    EXPECT_TRUE(Editing(*form));
    EXPECT_TRUE(form->CardFile().AddingEntry());
    EXPECT_TRUE(FocusIn(*form, "edtName"));
}

TEST_P(CardFileKeys, ADoubleClickOnAnEntryEditsIt)
{
    Entry("Able");
    Entry("Baker");
    auto form = Open();
    auto* list = form->db_grdCardFile;
    const QRect second = list->visualRect(list->model()->index(1, 0));
    // The single click makes row 1, Baker, the current entry; the double click then has to edit
    // that one and not add another.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(Editing(*form));
    EXPECT_FALSE(form->CardFile().AddingEntry());
    EXPECT_EQ(form->CardFile().Name(), "Baker");
}

TEST_P(CardFileKeys, SearchingTheList)
{
    for (const char* name : {"ALPHA", "BETA FARM", "DELTA", "GAMMA FARM"})
        Entry(name);
    auto form = Open();
    auto* list = form->db_grdCardFile;
    auto* search = form->edtSearch;
    // The panel tells a hit from a miss by its colour as well as by its text, so both are
    // compared.
    const QColor found(0xFF, 0xFF, 0xCC);
    const QColor notFound(0xFF, 0xFF, 0x00);
    list->setFocus();
    // Nothing to remove or clear while the prompt shows.
    QTest::keyClick(list, Qt::Key_Backspace);
    // With no search text, Escape in the list leaves the form open, unlike Escape in a field,
    // which closes it.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(search->text(), "");
    EXPECT_EQ(search->placeholderText(), "Search");
    EXPECT_EQ(form->CardFile().Name(), "ALPHA");

    // Typed into the list, not into the search field: the letters are passed on, and the
    // lower-case text finds upper-case names. The first of the two matches becomes current.
    QTest::keyClicks(list, "farm");
    EXPECT_EQ(search->text(), "farm");
    EXPECT_EQ(form->CardFile().Name(), "BETA FARM");
    EXPECT_EQ(Message(*form), std::pair(QString("Search Text found in \"BETA FARM\""), found));

    // The spinner: down for the next match, up for the one before.
    QTest::mouseClick(Child<QToolButton>(*form, "btnSearchNext"), Qt::LeftButton);
    EXPECT_EQ(form->CardFile().Name(), "GAMMA FARM");
    QTest::mouseClick(Child<QToolButton>(*form, "btnSearchPrevious"), Qt::LeftButton);
    EXPECT_EQ(form->CardFile().Name(), "BETA FARM");
    // BETA FARM is the first match, so there is none before it: the search does not wrap round to
    // GAMMA FARM, and the current entry stays.
    QTest::mouseClick(Child<QToolButton>(*form, "btnSearchPrevious"), Qt::LeftButton);
    EXPECT_EQ(form->CardFile().Name(), "BETA FARM");
    EXPECT_EQ(Message(*form), std::pair(QString("No more occurrences of search text "), notFound));

    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(search->text(), "far");
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(search->text(), "");

    QTest::keyClicks(list, "zz");
    // The list stood at BETA FARM before; once the miss is reported it is at ALPHA, the first
    // entry.
    EXPECT_EQ(form->CardFile().Name(), "ALPHA");
    EXPECT_EQ(Message(*form), std::pair(QString("No occurrences of search text"), notFound));

    // Moving by hand ends the search.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(search->text(), "");
    EXPECT_EQ(form->CardFile().Name(), "BETA FARM");
}

TEST_P(CardFileKeys, GoToEntryShowsTheEntryOfAShownForm)
{
    Entry("Able");
    const uint32_t baker = Entry("Baker");
    Entry("Cole");
    auto form = Open();
    form->GoToEntry(baker, QPoint(40, 50));
    EXPECT_EQ(form->CardFile().Name(), "Baker");
    EXPECT_EQ(form->db_grdCardFile->currentIndex().row(), 1);
    EXPECT_EQ(form->pos(), QPoint(40, 50));
    // With id 0 and no point given, neither the current entry nor the form's position may change.
    form->GoToEntry(0);
    EXPECT_EQ(form->CardFile().Name(), "Baker") << "no entry named, none moved to";
    EXPECT_EQ(form->pos(), QPoint(40, 50));
}

TEST_P(CardFileKeys, TheHelpTopicFollowsTheModuleThatOpenedTheForm)
{
    int topic = 0;
    // The handler writes to a local of this test, so it has to be removed again before the test
    // ends.
    QvApp::SetHelpHandler([&topic](int aCommand, int aData) {
        EXPECT_EQ(aCommand, QvApp::HELP_CONTEXT);
        topic = aData;
        return true;
    });
    const struct
    {
        TQuorvelModules Module;
        QString AnimalView;
        // The view matters for livestock alone: avtMobs gives 15230, avtIndividuals or no stored
        // view 12240, and avtBoth falls back to 3600. Cropping gives 14020, and weather keeps 3600
        // in spite of avtMobs.
        int Topic;
    } cases[] = {{TQuorvelModules::qmFinancial, "", 3600},
                 {TQuorvelModules::qmCropping, "avtMobs", 14020},
                 {TQuorvelModules::qmLivestock, "avtMobs", 15230},
                 {TQuorvelModules::qmLivestock, "avtIndividuals", 12240},
                 {TQuorvelModules::qmLivestock, "", 12240},
                 {TQuorvelModules::qmLivestock, "avtBoth", 3600},
                 {TQuorvelModules::qmWeather, "avtMobs", 3600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Topic);
        auto options = ServiceLocator().GetService<IQvOptions>();
        // The options outlive a case, so the view stored by the one before is removed; otherwise
        // the cases with an empty view would read it.
        options->RemoveSection("Livestock", TOptionType::otUserRoamingDataSpecific);
        if (!c.AnimalView.isEmpty())
            options->SaveSingleString("Livestock", TOptionType::otUserRoamingDataSpecific,
                                      "AnimalView", c.AnimalView);
        auto form = Open();
        form->SetSourceModule(c.Module);
        auto* link = Child<QLabel>(*form, "lnkHelp");
        EXPECT_TRUE(link->text().contains("Learn more..."));
        topic = 0;
        emit link->linkActivated("#");
        EXPECT_EQ(topic, c.Topic);
        // Cleared between the two ways of asking for help, so that F1 cannot pass on the topic the
        // link left behind.
        topic = 0;
        QTest::keyClick(form.get(), Qt::Key_F1);
        EXPECT_EQ(topic, c.Topic);
    }
    QvApp::SetHelpHandler({});
}

TEST_P(CardFileKeys, AClickBeyondTheTypedDigitsPutsTheCaretAfterThem)
{
    Entry("Able");
    auto form = Open(64);
    auto* bsb = form->edtPaymentBSB;
    // The field's page must be showing for clicks at positions within the field to mean anything.
    form->nbkCardFile->setCurrentWidget(Child<QWidget>(*form, "pgEFT"));
    bsb->setText("1234");
    ASSERT_EQ(bsb->displayText(), "12-34  ");
    QTest::mouseClick(bsb, Qt::LeftButton, {}, QPoint(bsb->width() - 4, bsb->height() / 2));
    // The four digits fill "12-34", and two blank places follow. A click near the right edge must
    // put the caret at 5, behind the last digit, and not at 7, behind the blanks.
    EXPECT_EQ(bsb->cursorPosition(), 5);
    QTest::mouseClick(bsb, Qt::LeftButton, {}, QPoint(2, bsb->height() / 2));
    EXPECT_EQ(bsb->cursorPosition(), 0) << "a click within the digits stays where it is";
}

TEST_P(CardFileKeys, TheContactsPickerOpensTheEntryOnItsEmailAddresses)
{
    Entry("Able");
    const uint32_t baker = Entry("Baker");
    QString shown;
    int tab = -1;
    QPoint at;
    // Set up before the call, because ShowCardFileEmailsForClient returns only once the form has
    // closed. The callback notes what it sees and closes the form.
    WhenShown<TfrmCardFileSetup>([&](TfrmCardFileSetup& aForm) {
        shown = aForm.CardFile().Name();
        tab = aForm.tabPhoneOrEmail->currentIndex();
        at = aForm.pos();
        aForm.close();
    });
    EXPECT_EQ(ShowCardFileEmailsForClient(baker, 30, 60), int(QDialog::Rejected));
    EXPECT_EQ(shown, "Baker");
    // Tab 1 holds the e-mail addresses; the starting value of -1 would show that the callback did
    // not run.
    EXPECT_EQ(tab, 1);
    EXPECT_EQ(at, QPoint(30, 60));

    // Done last, as it takes the main database away; the call must then still return Rejected.
    DatabaseProviderState().MainDatabase = nullptr;
    EXPECT_EQ(ShowCardFileEmailsForClient(baker, 30, 60), int(QDialog::Rejected));
}

INSTANTIATE_TEST_SUITE_P(Embedded, CardFileKeys, ::testing::Values(TDbServerMode::smEmbedded),
                         ::QvTest::EngineName);

} // namespace
