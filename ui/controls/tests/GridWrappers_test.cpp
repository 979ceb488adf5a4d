/*
 * Tests the grid's views over records held in memory: formats, filters, kept layouts, dropped
 * files, keys and column widths. MakeView builds the same three columns on a view, and the texts
 * are then read back through the view's model, as they would be shown. Log writer, dialog runner
 * and default locale are static settings, so the fixture sets or clears them around each test. A
 * layout is read when a view is made persistent and written when that view is destroyed, which is
 * why several tests build and drop a form in a scope of its own.
 */
#include "ui/controls/MvGridEditable.h"
#include "ui/controls/mvcxFilterDialog.h"
#include "ui/controls/mvcxGrid.h"
#include "ui/controls/tests/GridTestSources.h"

#include "core/log/Qv.Log.h"
#include "core/options/MvLocaleP.h"
#include "core/options/QvLocaleFormatController.h"
#include "platform/os/UserRegistry.h"

#include "testing/QvTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Q_OBJECT gives the class its own name at run time, and that name, not the object name, is part
// of the key a layout is stored under.
class TfrmGridHost : public QWidget
{
    Q_OBJECT
public:
    TfrmGridHost()
    {
        setObjectName("frmGridHost");
        auto* layout = new QVBoxLayout(this);
        Grid = new TmvcxGrid(this);
        Grid->setObjectName("grdCosts");
        layout->addWidget(Grid);
        resize(400, 300);
    }
    TmvcxGrid* Grid;
};

// A locale format controller with fixed formats: thousands grouped, "$" before the amount.
class TFixedFormatController : public TMvLocaleFormatController
{
public:
    TFixedFormatController()
    {
        TFormatSettings fs;
        fs.CurrencyString = "$";
        fs.ShortDateFormat = "dd/MM/yyyy";
        // The three sets of formats are filled alike, so a result does not depend on which of them
        // a column reads.
        FHelpers->SetFormatSettings(fs);
        FHelpers->SetFormatSettingsGrid(fs);
        FHelpers->SetFormatSettingsReport(fs);
    }
    TFormatSettings FormatSettings() override { return FHelpers->FormatSettings(); }
    IMvLocaleFormatHelpersPtr FormatHelpers() override { return FHelpers; }
    std::shared_ptr<IMvLocaleCurrencyOptions> OptionsCurrency() override { return nullptr; }
    // The formats stay fixed, so there is no change to report and no handler has to be kept.
    int RegisterForChange(TMvFormatControllerChangeEvent) override { return 0; }
    void UnRegisterForChange(int) override {}

private:
    std::shared_ptr<TQvLocaleFormatHelpers> FHelpers = std::make_shared<TQvLocaleFormatHelpers>();
};

class TCapturedLog : public IQvSystemLogWriter
{
public:
    QStringList Lines;
    void WriteLog(const QString& message, TLogLevel) override { Lines << message; }
    void WriteLog(const QString& format, const QVariantList&, TLogLevel) override
    {
        // Only the format text is recorded and the arguments are left out, so a test can look for
        // a value only in messages that arrive already put together.
        Lines << format;
    }
};

class GridWrappersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        // The locale decides the dates shown without a format controller, for example 5/03/2011
        // with a day of one digit.
        TMvLocale::SetUserDefaultLocaleName("en-AU");
        TQvSystemLog::SetWriterResolver([this] { return Log; });
        // Fuel has a zero amount and a null date, and it is the record behind the checks of zero
        // amounts and blank cells.
        Source.Records = {{"Fencing wire", 1234.5, QDateTime(QDate(2011, 3, 5), QTime())},
                          {"Seed", -12.5, QDateTime(QDate(2010, 4, 1), QTime())},
                          {"Fuel", 0.0, QDateTime()},
                          {"Wire strainers", 40.0, QDateTime(QDate(2010, 12, 24), QTime())}};
    }
    void TearDown() override
    {
        // The resolver captured this fixture and the dialog runners capture variables of the
        // tests, so neither may stay in place once the test is over.
        TQvSystemLog::SetWriterResolver({});
        TmvcxCustomTableView::SetDialogRunner({});
        TMvLocale::SetUserDefaultLocaleName(QString());
    }

    // A view with a text, a currency and a date column over the source.
    template <class TView> TView* MakeView(TfrmGridHost& form, TView* view)
    {
        // The name replaces the one given to CreateView, so views built here are all called
        // tvCosts and share one storage key within the same kind of form.
        view->setObjectName("tvCosts");
        view->SetDataSource(&Source);
        // LinkColumn ties a column to an item of the record by its index; the value type later
        // decides which kind of editor and format the column gets.
        view->LinkColumn(view->CreateColumn("colDescription"), 0, TcxValueType::vtString);
        view->LinkColumn(view->CreateColumn("colAmount"), 1, TcxValueType::vtCurrency);
        view->LinkColumn(view->CreateColumn("colDate"), 2, TcxValueType::vtDateTime);
        view->Column(0).Caption = "Description";
        view->Column(1).Caption = "Amount";
        view->Column(2).Caption = "Date";
        (void)form;
        return view;
    }
    static QString Shown(TmvcxCustomTableView* view, int row, int column)
    {
        return view->model()->index(row, column).data().toString();
    }
    static QStringList ShownColumn(TmvcxCustomTableView* view, int column)
    {
        QStringList texts;
        // ViewRecordCount counts the rows that pass the filter, so the list holds just the rows a
        // user would see, in their order.
        for (int row = 0; row < view->ViewRecordCount(); ++row)
            texts << Shown(view, row, column);
        return texts;
    }

    // As a member of the fixture the source outlives the forms, which are local to the tests and
    // whose views point to it.
    TListDataSource Source;
    std::shared_ptr<TCapturedLog> Log = std::make_shared<TCapturedLog>();
};

} // namespace

TEST_F(GridWrappersTest, CurrencyAndDateColumnsTakeTheLocalesFormats)
{
    TfrmGridHost form;
    TmvcxTableView* view = MakeView(form, form.Grid->CreateView());
    // Loaded turns the value types into editors and formats, so the properties are checked only
    // after this call.
    view->Loaded();
    TmvcxGridColumn& amount = view->Column(1);
    EXPECT_EQ(amount.PropertiesClassName, "TcxCurrencyEditProperties");
    EXPECT_EQ(amount.Caption, "Amount") << "no controller: caption unchanged";
    EXPECT_EQ(amount.DisplayFormat, "0.00;-0.00");
    EXPECT_EQ(amount.HorzAlignment, Qt::AlignRight);
    EXPECT_FALSE(amount.Nullable);
    EXPECT_EQ(ShownColumn(view, 1), (QStringList{"1234.50", "-12.50", "0.00", "40.00"}));
    EXPECT_EQ(view->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(view->Column(2).PropertiesClassName, "TcxDateEditProperties");
    EXPECT_EQ(ShownColumn(view, 2), (QStringList{"5/03/2011", "1/04/2010", "", "24/12/2010"}))
        << "the user's default locale's short date";
    EXPECT_EQ(view->Column(0).PropertiesClassName, "TcxTextEditProperties");

    TFixedFormatController controller;
    TmvcxTableView* local = MakeView(form, form.Grid->CreateView("tvLocal"));
    // The controller has to be set before Loaded, which takes the caption and the formats from it.
    local->SetFormatController(&controller);
    local->Loaded();
    EXPECT_EQ(local->Column(1).Caption, controller.FormatHelpers()->CurrencyText("Amount"));
    EXPECT_NE(local->Column(1).Caption, "Amount");
    EXPECT_EQ(ShownColumn(local, 1), (QStringList{"1,234.50", "-12.50", "0.00", "40.00"}));
    // The controller's pattern dd/MM/yyyy pads the day, where the locale's own short date gave
    // 5/03/2011.
    EXPECT_EQ(Shown(local, 0, 2), "05/03/2011");

    // Row 2 is Fuel with an amount of 0. Only the display changes, and other amounts keep their
    // format.
    local->SetShowZeroCurrencyValueAsNull(true);
    EXPECT_EQ(Shown(local, 2, 1), "") << "a zero amount shows as an empty cell";
    EXPECT_EQ(Shown(local, 0, 1), "1,234.50");
    local->SetShowZeroCurrencyValueAsNull(false);
    EXPECT_EQ(Shown(local, 2, 1), "0.00") << "switched off again at run time";
}

TEST_F(GridWrappersTest, ContainsFilterThroughTheCustomDialog)
{
    TfrmGridHost form;
    TmvcxTableView* view = MakeView(form, form.Grid->CreateView());
    form.show();
    // Fills in the dialog as a user would, finding its controls by object name. Operators are
    // chosen by position in their lists, and position 0 in the second list means that there is no
    // second condition.
    auto fill = [](QDialog& dialog, int op1, const QString& v1, int op2, const QString& v2,
                   bool useOr) {
        dialog.findChild<QComboBox*>("cbOperator1")->setCurrentIndex(op1);
        dialog.findChild<QLineEdit*>("edValue1")->setText(v1);
        dialog.findChild<QComboBox*>("cbOperator2")->setCurrentIndex(op2);
        dialog.findChild<QLineEdit*>("edValue2")->setText(v2);
        dialog.findChild<QRadioButton*>(useOr ? "rbOr" : "rbAnd")->setChecked(true);
        return int(QDialog::Accepted);
    };
    const int like = int(TcxFilterOperatorKind::foLike);
    // The runner takes the place of showing the dialog, so the test does not block; its result
    // counts as the button pressed.
    TmvcxCustomTableView::SetDialogRunner(
        [&](QDialog& d) { return fill(d, like, "  WIRE% ", 0, "", false); });
    EXPECT_EQ(view->ShowCustomFilterDialog(0), QDialog::Accepted);
    auto items = view->Filter().ItemsOf(0);
    ASSERT_EQ(items.size(), 1u);
    // The blanks around the text are trimmed and a % is put on each side unless it is there
    // already: "  WIRE% " becomes "%WIRE%". The display text keeps what was typed, without the
    // blanks.
    EXPECT_EQ(items[0]->Value.toString(), "%WIRE%");
    EXPECT_EQ(items[0]->DisplayValue, "'WIRE%'");
    EXPECT_EQ(ShownColumn(view, 0), (QStringList{"Fencing wire", "Wire strainers"}))
        << "anywhere in the value, whatever the case";

    // Two conditions joined by Or make a list of their own.
    TmvcxCustomTableView::SetDialogRunner(
        [&](QDialog& d) { return fill(d, like, "seed", like + 2, "fuel", true); });
    view->ShowCustomFilterDialog(0);
    ASSERT_EQ(view->Filter().Root.Items.size(), 1u);
    // This reference points into the filter itself, so it is read before the next dialog replaces
    // the conditions.
    const TcxFilterCriteriaItem& list = view->Filter().Root.Items[0];
    EXPECT_TRUE(list.IsList);
    EXPECT_EQ(list.BoolOperatorKind, TcxFilterBoolOperatorKind::fboOr);
    EXPECT_EQ(list.Items.size(), 2u);
    // The position two after foLike in the operator list is foNotLike. The filter therefore reads
    // "contains seed or does not contain fuel", and only Fuel drops out.
    EXPECT_EQ(list.Items[1].OperatorKind, TcxFilterOperatorKind::foNotLike);
    EXPECT_EQ(ShownColumn(view, 0), (QStringList{"Fencing wire", "Seed", "Wire strainers"}));

    // The dialog opens on the column's conditions; without a second operator one condition
    // replaces them all. A condition on another column stays.
    TmvcxCustomTableView::SetDialogRunner([&](QDialog& d) {
        // The dialog shows the text without the % signs that the filter added to it.
        EXPECT_EQ(d.findChild<QLineEdit*>("edValue1")->text(), "seed");
        EXPECT_EQ(d.findChild<QLineEdit*>("edValue2")->text(), "fuel");
        EXPECT_TRUE(d.findChild<QRadioButton*>("rbOr")->isChecked());
        return fill(d, int(TcxFilterOperatorKind::foGreater), "g", 0, "", false);
    });
    // The filter now holds conditions on two columns, joined by And. "Fencing wire" fails both: it
    // sorts before g and its amount is 1234.5.
    view->Filter().AddItem(view->Filter().Root, 1, TcxFilterOperatorKind::foLess, "1000", "1000");
    view->ShowCustomFilterDialog(0);
    EXPECT_EQ(view->Filter().ItemsOf(0).size(), 1u);
    EXPECT_EQ(view->Filter().ItemsOf(1).size(), 1u);
    EXPECT_EQ(ShownColumn(view, 0), (QStringList{"Seed", "Wire strainers"}))
        << "texts after g with amounts under 1000";

    // An empty value stands for a blank cell; a cancelled dialog changes nothing.
    view->Filter().Clear();
    TmvcxCustomTableView::SetDialogRunner(
        [&](QDialog& d) { return fill(d, int(TcxFilterOperatorKind::foEqual), "", 0, "", false); });
    // Column 2 holds the dates, and Fuel is the only record without one.
    view->ShowCustomFilterDialog(2);
    EXPECT_EQ(view->Filter().ItemsOf(2)[0]->DisplayValue, FilterBlankDisplayText);
    EXPECT_EQ(ShownColumn(view, 0), (QStringList{"Fuel"}));
    TmvcxCustomTableView::SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    view->ShowCustomFilterDialog(2);
    // The filter for blank dates is still in force after the cancelled dialog, so one record
    // remains.
    EXPECT_EQ(view->ViewRecordCount(), 1);
}

TEST_F(GridWrappersTest, LayoutIsKeptPerUserUnderTheStorageName)
{
    const QString key = "Software\\Mor-Vane\\Grids\\TfrmGridHost:tvCosts";
    {
        TfrmGridHost form;
        TmvcxTableView* view = MakeView(form, form.Grid->CreateView());
        // With automatic widths the view would fit the columns to its own width and the 177 pixels
        // set below would not last.
        view->SetColumnAutoWidth(false);
        // The storage name has to be known before the view is made persistent, because that call
        // already looks for a stored layout.
        view->SetStorageName("Software\\Mor-Vane\\Grids");
        view->SetPersistent(true);
        form.show();
        // One change each of width, order and visibility, so that each part of the layout can be
        // recognised when it comes back.
        view->horizontalHeader()->resizeSection(0, 177);
        view->horizontalHeader()->moveSection(2, 0);
        view->setColumnHidden(1, true);
        EXPECT_EQ(view->StorageKey(), key);
    }
    EXPECT_TRUE(QvOs::TUserRegistry().KeyExists(key)) << "stored as the view went";
    EXPECT_TRUE(QvOs::TUserRegistry().FilePath().startsWith(QvTest::TempDir()))
        << "in the test's own per-user folder";

    TfrmGridHost form;
    TmvcxTableView* view = MakeView(form, form.Grid->CreateView());
    view->SetColumnAutoWidth(false);
    view->SetStorageName("Software\\Mor-Vane\\Grids");
    // The columns already exist at this point, so the stored widths, order and visibility have
    // something to be applied to.
    view->SetPersistent(true);
    EXPECT_EQ(view->horizontalHeader()->sectionSize(0), 177);
    EXPECT_EQ(view->horizontalHeader()->visualIndex(2), 0);
    EXPECT_TRUE(view->isColumnHidden(1));

    // A damaged entry is logged and the view opens as built.
    QvOs::TUserRegistry().WriteBinary(key, "HeaderState", "not a layout");
    TfrmGridHost again;
    TmvcxTableView* fresh = MakeView(again, again.Grid->CreateView());
    fresh->SetStorageName("Software\\Mor-Vane\\Grids");
    fresh->SetPersistent(true);
    EXPECT_FALSE(fresh->isColumnHidden(1));
    EXPECT_EQ(fresh->horizontalHeader()->visualIndex(2), 2);
    ASSERT_FALSE(Log->Lines.isEmpty());
    EXPECT_TRUE(Log->Lines.last().contains(key));
    // A view that is no longer persistent does not write its layout when it is destroyed.
    fresh->SetPersistent(false);
}

TEST_F(GridWrappersTest, PersistenceNeedsAStorageName)
{
    TfrmGridHost form;
    TmvcxTableView* view = MakeView(form, form.Grid->CreateView());
    // A name made of blanks counts as no name.
    view->SetStorageName("  ");
    try {
        view->SetPersistent(true);
        FAIL() << "no storage name";
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(), "TmvcxTableView.RestoreSettings: must set StorageName property");
    }
    // Storing raises the same kind of exception when called directly; only the destructor turns it
    // into a log entry.
    EXPECT_THROW(view->StoreSettings(), EMvException);

    TmvcxGridBandedTableView* banded = MakeView(form, form.Grid->CreateBandedView("bvCosts"));
    banded->AddBand("Cost");
    banded->Column(1).BandIndex = 0;
    try {
        // The message starts with the class of the view, so it differs from the one above. The
        // view remains persistent although the call raised, which is why its destructor still
        // tries to store the layout.
        banded->SetPersistent(true);
        FAIL() << "no storage name";
    } catch (const EMvException& e) {
        EXPECT_EQ(e.Message(),
                  "TmvcxGridBandedTableView.RestoreSettings: must set StorageName property");
    }
    // Clearing the log first makes the single line found afterwards one that the deletion wrote.
    Log->Lines.clear();
    delete banded;
    ASSERT_EQ(Log->Lines.size(), 1) << "the destructor logs instead of raising";
    EXPECT_EQ(Log->Lines[0],
              "TmvcxGridBandedTableView.StoreSettings: must set StorageName property");
    // The earlier failed call left this view persistent as well, so it is switched off before the
    // view is deleted.
    view->SetPersistent(false);
    delete view;
    EXPECT_EQ(Log->Lines.size(), 1) << "nothing kept when not persistent";
}

TEST_F(GridWrappersTest, DroppedFilesArriveInOrder)
{
    TfrmGridHost form;
    MakeView(form, form.Grid->CreateView());
    form.show();
    QStringList dropped;
    int calls = 0;
    form.Grid->OnFilesDrop = [&](const QStringList& names) {
        ++calls;
        dropped = names;
    };
    form.Grid->SetFileDragAndDrop(true);
    EXPECT_TRUE(form.Grid->acceptDrops());
    // The names are not in alphabetical order and one contains a space, so sorting them or
    // splitting at blanks would show.
    const QStringList files{QvTest::TempPath("c.csv"), QvTest::TempPath("a b.txt"),
                            QvTest::TempPath("b.qif")};
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(files[0]), QUrl("https://example.org/x.csv"),
                  QUrl::fromLocalFile(files[1]), QUrl::fromLocalFile(files[2])});
    // A drag enters the grid, then drops.
    auto dropOnGrid = [&] {
        // A drop is preceded by the drag entering the widget, and the grid has to accept that
        // first event. Both events point to the same data, which outlives them.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(form.Grid, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(form.Grid, &drop);
    };
    dropOnGrid();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dropped, files) << "local files only, in the order given";

    // Without a handler the drop still runs to its end, and the list of dropped files is emptied
    // rather than kept for later.
    form.Grid->OnFilesDrop = nullptr;
    dropOnGrid();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(form.Grid->DroppedFiles().isEmpty()) << "finished and ignored";
    form.Grid->SetFileDragAndDrop(false);
    EXPECT_FALSE(form.Grid->acceptDrops());
}

TEST_F(GridWrappersTest, KeysAndEditability)
{
    TfrmGridHost form;
    TmvcxTableView* view = MakeView(form, form.Grid->CreateView());
    form.show();
    // Keyboard focus needs an active window, so the form is activated before the view is given the
    // focus.
    QApplication::setActiveWindow(&form);
    view->setFocus();
    // The current cell is in the last column, so Enter has to wrap to the first column of the next
    // row.
    view->setCurrentIndex(view->model()->index(0, 2));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(view->currentIndex(), view->model()->index(1, 0)) << "Enter runs on to the next row";

    SetViewEditable(view, false);
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(Source.Records.size(), 4u) << "read-only: Delete does nothing";
    QTest::keyClick(view, Qt::Key_Insert);
    EXPECT_EQ(Source.Records.size(), 4u);

    SetViewEditable(view, true);
    EXPECT_TRUE(view->DataOptions().testFlag(dcoAppending));
    // Row 1 is Seed; once it is deleted, Fuel moves up into its place.
    view->setCurrentIndex(view->model()->index(1, 0));
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(Source.Records.size(), 3u);
    EXPECT_EQ(Source.Records[1][0], "Fuel") << "the focused record went";

    // A currency cell is edited in its edit format and written to the source at once.
    view->Loaded();
    view->setCurrentIndex(view->model()->index(0, 1));
    view->edit(view->currentIndex());
    auto* editor = view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "1234.50");
    // The grouping comma has to be understood when the text is read, giving 2000.25.
    editor->setText("2,000.25");
    // The editor's value is committed and the editor closed on the next pass of the loop.
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // processEvents may leave deferred deletions waiting. They are carried out here so that the
    // next findChild finds the new editor and not the closed one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_DOUBLE_EQ(Source.Records[0][1].toDouble(), 2000.25);
    view->edit(view->currentIndex());
    editor = view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // A currency column is not nullable, so an empty text leaves the earlier amount in the record.
    EXPECT_DOUBLE_EQ(Source.Records[0][1].toDouble(), 2000.25) << "takes no empty value";
}

#include "GridWrappers_test.moc"

TEST_F(GridWrappersTest, QuickCustomisationShowsAndHidesTheOfferedColumns)
{
    const QString storage = "Software\\Mor-Vane\\Grids";
    // Turns a menu into a list that can be compared: + stands for a ticked entry and - for one
    // that is not, followed by the caption.
    const auto items = [](QMenu* menu) {
        QStringList texts;
        for (const QAction* item : menu->actions())
            texts << (item->isChecked() ? "+" : "-") + item->text();
        return texts;
    };
    {
        TfrmGridHost form;
        TmvcxTableView* view = MakeView(form, form.Grid->CreateView());
        // This column is given no caption, and Amount is withdrawn from the choice, so two of the
        // four columns remain to be listed.
        view->CreateColumn("colHidden");
        view->Column(1).OfferedForCustomisation = false;
        view->setColumnHidden(2, true);
        view->verticalHeader()->show();
        view->SetStorageName(storage);
        view->SetPersistent(true);
        view->SetQuickCustomization(true);
        form.show();

        // The header's context menu lists the offered columns in the header's order, a hidden
        // one unticked; a column without a caption is never listed.
        view->horizontalHeader()->moveSection(2, 0);
        // Emitting the header's signal asks for the menu directly, without a simulated mouse
        // click.
        emit view->horizontalHeader()->customContextMenuRequested(QPoint(5, 5));
        QMenu* menu = view->QuickCustomizationMenu();
        ASSERT_NE(nullptr, menu);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(QStringList({"-Date", "+Description"}), items(menu));
        menu->actions().at(0)->trigger();
        EXPECT_FALSE(view->isColumnHidden(2)) << "ticking shows the column";
        // The first menu is closed and its pending events are run before the corner asks for a
        // menu again.
        menu->close();
        QApplication::processEvents();

        // The corner over the row indicator opens the same menu, and selects nothing.
        auto* corner = view->findChild<QAbstractButton*>();
        ASSERT_NE(nullptr, corner);
        corner->click();
        // The menu is fetched anew after the click, and Date now appears ticked.
        menu = view->QuickCustomizationMenu();
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(QStringList({"+Date", "+Description"}), items(menu));
        EXPECT_TRUE(view->selectionModel()->selectedIndexes().isEmpty());
        menu->actions().at(1)->trigger();
        EXPECT_TRUE(view->isColumnHidden(0)) << "unticking hides the column";
        menu->close();
    }
    // The shown and hidden columns are part of the layout the view keeps.
    TfrmGridHost form;
    TmvcxTableView* view = MakeView(form, form.Grid->CreateView());
    view->CreateColumn("colHidden");
    // Date is hidden by hand so that finding it visible afterwards can only come from the stored
    // layout; Description, in turn, starts visible and has to be hidden.
    view->setColumnHidden(2, true);
    view->SetStorageName(storage);
    view->SetPersistent(true);
    EXPECT_TRUE(view->isColumnHidden(0));
    EXPECT_FALSE(view->isColumnHidden(2));
    view->SetPersistent(false);

    // Without the quick customisation the header keeps its filter menu and the corner its
    // select-all.
    TfrmGridHost plain;
    TmvcxTableView* other = MakeView(plain, plain.Grid->CreateView());
    // The corner button belongs to the table's two headers, so the vertical one has to be shown
    // before it can be clicked.
    other->verticalHeader()->show();
    plain.show();
    other->findChild<QAbstractButton*>()->click();
    EXPECT_EQ(nullptr, other->QuickCustomizationMenu());
    EXPECT_FALSE(other->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(GridWrappersTest, AColumnsHeaderMayBeAlignedApartFromItsCells)
{
    TfrmGridHost form;
    TmvcxTableView* view = MakeView(form, form.Grid->CreateView());
    view->Column(0).HorzAlignment = Qt::AlignHCenter;
    view->Column(0).HeaderAlignment = Qt::AlignLeft;
    // The alignments were written straight into the column's fields, so the view has to be told to
    // take them up.
    view->ColumnsChanged();
    const auto header = [view](int column) {
        return view->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
    };
    // Only the horizontal part is set on the column; vertical centring is added for the header as
    // well as for the cells.
    EXPECT_EQ(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter), header(0).value<Qt::Alignment>());
    EXPECT_EQ(Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter),
              view->model()->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>());
    EXPECT_FALSE(header(1).isValid()) << "a column without one keeps the header's own";
}

TEST_F(GridWrappersTest, ColumnsFittedToTheWidthComeBackAsTheyWereWhenTheWidthDoes)
{
    // A view narrowed and widened again, as a scroll bar coming and going does, gives its
    // columns back as they were: a kept layout does not creep a pixel at each opening.
    TfrmGridHost form;
    TmvcxTableView* view = MakeView(form, form.Grid->CreateView());
    QHeaderView* header = view->horizontalHeader();
    // The odd widths make the shares uneven: narrowing from 437 to 418 takes away 19 pixels, which
    // three columns cannot share equally. This is where rounding could shift a pixel from one
    // column to another.
    form.resize(437, 300);
    form.show();
    QApplication::processEvents();
    header->resizeSection(0, 151);
    header->resizeSection(1, 97);
    // The automatic fit starts from the widths set just before, so 151 and 97 decide the
    // proportions.
    view->SetColumnAutoWidth(true);
    const auto widths = [&] {
        return std::vector<int>{header->sectionSize(0), header->sectionSize(1),
                                header->sectionSize(2)};
    };
    const std::vector<int> fitted = widths();
    EXPECT_EQ(fitted[0] + fitted[1] + fitted[2], view->viewport()->width());
    // An error of one pixel for each change of width would add up over three rounds and be easier
    // to notice.
    for (int cycle = 0; cycle < 3; ++cycle) {
        form.resize(418, 300);
        // The resize reaches the view through the layout, so events are run before the widths are
        // read.
        QApplication::processEvents();
        EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2),
                  view->viewport()->width());
        form.resize(437, 300);
        QApplication::processEvents();
        EXPECT_EQ(widths(), fitted) << "cycle " << cycle;
    }
}
