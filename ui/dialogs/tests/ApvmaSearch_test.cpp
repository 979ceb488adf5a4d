/*
 * Drives the product search dialog against an in-memory register, through its widgets as a user
 * would. Search and Select type a text and focus a row, and the tests then compare captions,
 * button states and the register's recorded calls. Two products of the dialog are kept apart
 * throughout: ApvmaProduct is the one in the focused row, LinkedApvmaProduct the one that is
 * linked, which changes only when a link or an unlink goes through. Boxes that the dialog raises
 * are answered and recorded by a TBoxAnswerer.
 */
#include "ui/dialogs/Qv.UI.ApvmaSearch.h"
#include "ui/dialogs/tests/ApvmaRegisterDouble.h"
#include "ui/forms/tests/UiTestSupport.h"

#include "ui/controls/mvcxGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Two names share "Weed Away" and one differs, so a search can give two, one or no products. Only
// 1002 has two constituents, which the details test counts. Each test gets its own register, with
// no calls recorded yet.
std::shared_ptr<TApvmaRegisterDouble> Register()
{
    auto api = std::make_shared<TApvmaRegisterDouble>();
    api->Catalogue = {
        {"1001", "Weed Away 360", "HERBICIDE", "Agri Co", {"Glyphosate"}, {}},
        {"1002", "Weed Away 450", "HERBICIDE", "Agri Co", {"Glyphosate", "Surfactant"}, {}},
        {"2001", "Bug Stop", "INSECTICIDE", "Farm Chem", {"Pyrethrin"}, {}},
    };
    return api;
}

// Stands for the product that the caller has already linked; it has no constituents loaded.
std::unique_ptr<TApvmaProduct> Linked(const QString& aCode, const QString& aName)
{
    auto product = std::make_unique<TApvmaProduct>();
    product->ProductCode = aCode;
    product->Name = aName;
    product->ProductType = QStringLiteral("HERBICIDE");
    product->Manufacturer = QStringLiteral("Agri Co");
    return product;
}

QString Text(const QWidget& aForm, const char* aName)
{
    auto* label = Child<QLabel>(aForm, aName);
    // A missing label reads as an empty text instead of crashing the test.
    return label ? label->text() : QString();
}

QPushButton* Button(const QWidget& aForm, const char* aName)
{
    return Child<QPushButton>(aForm, aName);
}

TmvcxCustomTableView* Products(const QWidget& aForm)
{
    return Child<TmvcxCustomTableView>(aForm, "viewProducts");
}

// Focuses the view row showing the product of that name.
void Select(const QWidget& aForm, const QString& aName)
{
    // Column 1 of the view holds the product name. When no row matches, the test is marked as
    // failed but runs on, with the focus where it was.
    TmvcxCustomTableView* view = Products(aForm);
    for (int row = 0; row < view->ViewRecordCount(); ++row) {
        if (view->model()->index(row, 1).data().toString() == aName) {
            view->setCurrentIndex(view->model()->index(row, 1));
            return;
        }
    }
    ADD_FAILURE() << "no row " << aName.toStdString();
}

// The key goes straight to the edit, so this also works while the dialog is not shown.
void Search(const QWidget& aForm, const QString& aText)
{
    auto* edit = Child<QLineEdit>(aForm, "edtSearchText");
    edit->setText(aText);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

TEST(ApvmaSearch, OpeningWithoutANameSearchesNothingAndOffersNoLink)
{
    auto api = Register();
    // The third argument chooses the caption of btnOk: false gives "Link" here, true gives
    // "Create" in a later test. The empty function means that no check is made before linking.
    TfrmApvmaSearch dialog(nullptr, api, false, {}, QString(), nullptr);
    EXPECT_EQ("APVMA Search", dialog.windowTitle());
    EXPECT_TRUE(api->Calls.isEmpty());
    EXPECT_EQ("", Child<QLineEdit>(dialog, "edtSearchText")->text());
    EXPECT_EQ("0 Products", Text(dialog, "lblProductCount"));
    EXPECT_FALSE(Child<QLabel>(dialog, "lblNoProducts")->isHidden());
    // Linking and the details both need a focused product, and there is none yet.
    EXPECT_FALSE(Button(dialog, "btnOk")->isEnabled());
    EXPECT_FALSE(Button(dialog, "btnNavigatePages")->isEnabled());
    EXPECT_EQ("Link", Button(dialog, "btnOk")->text());
    EXPECT_TRUE(Button(dialog, "btnUnlink")->isHidden());
    EXPECT_TRUE(Child<QWidget>(dialog, "gbLinkedProduct")->isHidden());
    EXPECT_EQ("No APVMA product linked", Text(dialog, "lblLinkedName"));
    EXPECT_EQ(nullptr, dialog.ApvmaProduct());

    auto* pages = Child<QTabWidget>(dialog, "pcMain");
    // The two pages are switched by hiding one tab and showing the other, so just one is visible
    // at a time.
    EXPECT_TRUE(pages->isTabVisible(0));
    EXPECT_FALSE(pages->isTabVisible(1));
    EXPECT_EQ("View Product Details", Button(dialog, "btnNavigatePages")->text());
}

TEST(ApvmaSearch, ALinkedProductIsFocusedInTheFirstResultWithUnlinkOffered)
{
    auto api = Register();
    const auto linked = Linked("1002", "Weed Away 450");
    TfrmApvmaSearch dialog(nullptr, api, false, {}, "Weed Away ", linked.get());
    // The opening search runs in the constructor. It sends the given text with its trailing blank,
    // followed by the linked product's code after the bar, while the edit shows the text trimmed.
    EXPECT_EQ((QStringList{"search Weed Away |1002"}), api->Calls);
    EXPECT_EQ("Weed Away", Child<QLineEdit>(dialog, "edtSearchText")->text());
    EXPECT_EQ("2 Products", Text(dialog, "lblProductCount"));
    // No row was selected by the test: the dialog itself focused the row whose code is that of the
    // linked product.
    ASSERT_NE(nullptr, dialog.ApvmaProduct());
    EXPECT_EQ("1002", dialog.ApvmaProduct()->ProductCode);
    EXPECT_TRUE(Button(dialog, "btnOk")->isEnabled());
    EXPECT_TRUE(Button(dialog, "btnNavigatePages")->isEnabled());
    EXPECT_FALSE(Button(dialog, "btnUnlink")->isHidden());
    EXPECT_FALSE(Child<QWidget>(dialog, "gbLinkedProduct")->isHidden());
    EXPECT_EQ("1002", Text(dialog, "lblLinkedProductCode"));
    EXPECT_EQ("Weed Away 450", Text(dialog, "lblLinkedName"));
    EXPECT_EQ("Agri Co", Text(dialog, "lblLinkedManufacturer"));
    // The dialog holds a copy of its own.
    ASSERT_NE(nullptr, dialog.LinkedApvmaProduct());
    EXPECT_NE(linked.get(), dialog.LinkedApvmaProduct());
}

TEST(ApvmaSearch, TheCountReadsSingularForOneProductAndTheDetailsShowItsConstituents)
{
    auto api = Register();
    TfrmApvmaSearch dialog(nullptr, api, true, {}, QString(), nullptr);
    EXPECT_EQ("Create", Button(dialog, "btnOk")->text());
    Search(dialog, " bug ");
    EXPECT_TRUE(dialog.isHidden()) << "Enter in the search is swallowed";
    // A typed text is trimmed before it is sent, and with nothing linked the part after the bar
    // stays empty.
    EXPECT_EQ("search bug|", api->Calls.last());
    EXPECT_EQ("1 Product", Text(dialog, "lblProductCount"));
    EXPECT_TRUE(Child<QLabel>(dialog, "lblNoProducts")->isHidden());
    Search(dialog, "nothing like it");
    EXPECT_EQ("0 Products", Text(dialog, "lblProductCount"));
    Search(dialog, "weed");
    EXPECT_EQ("2 Products", Text(dialog, "lblProductCount"));
    // Without a linked product a search leaves no row focused, so a product must be picked before
    // btnOk can be used.
    EXPECT_FALSE(Button(dialog, "btnOk")->isEnabled()) << "no row focused yet";

    Select(dialog, "Weed Away 450");
    EXPECT_TRUE(Button(dialog, "btnOk")->isEnabled());
    QTest::mouseClick(Button(dialog, "btnNavigatePages"), Qt::LeftButton);
    auto* pages = Child<QTabWidget>(dialog, "pcMain");
    EXPECT_FALSE(pages->isTabVisible(0));
    EXPECT_TRUE(pages->isTabVisible(1));
    EXPECT_EQ("Back to Search", Button(dialog, "btnNavigatePages")->text());
    EXPECT_EQ("Weed Away 450", Text(dialog, "lblDetailName"));
    EXPECT_EQ("S5", Text(dialog, "lblDetailPoisonSchedule"));
    // Opening the details is what fetches the constituents, for the focused product only.
    EXPECT_EQ("constituents 1002", api->Calls.last());
    auto* constituents = Child<TmvcxCustomTableView>(dialog, "viewConstituents");
    ASSERT_EQ(2, constituents->ViewRecordCount());
    // The second row is the second constituent of 1002, in the order of the catalogue.
    EXPECT_EQ("Surfactant", constituents->DisplayText(1, 1));
    QTest::mouseClick(Button(dialog, "btnNavigatePages"), Qt::LeftButton);
    EXPECT_TRUE(pages->isTabVisible(0));

    // Constituents already loaded for the product are not fetched again on Link.
    const qsizetype calls = api->Calls.size();
    QTest::mouseClick(Button(dialog, "btnOk"), Qt::LeftButton);
    EXPECT_EQ(calls, api->Calls.size());
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    ASSERT_NE(nullptr, dialog.LinkedApvmaProduct());
    EXPECT_EQ("1002", dialog.LinkedApvmaProduct()->ProductCode);
    // The linked product brings along the constituents that were loaded for the details page.
    EXPECT_EQ(2u, dialog.LinkedApvmaProduct()->ProductConstituents()->size());
}

TEST(ApvmaSearch, ARefusedLinkKeepsTheDialogOpenAndAnotherSelectionMayPass)
{
    auto api = Register();
    QStringList asked;
    TfrmApvmaSearch dialog(
        nullptr, api, false,
        [&](const TApvmaProduct& aProduct, QString& aMessage) {
            asked << aProduct.ProductCode;
            if (aProduct.ProductCode == "1001") {
                aMessage = "Weed Away 360 is already linked to Quorvel product Roundup";
                return false;
            }
            return true;
        },
        "Weed", nullptr);
    TBoxAnswerer boxes;
    // The dialog has to be shown here, as the test tells a refused link from an accepted one by
    // whether it is still visible.
    dialog.show();
    Select(dialog, "Weed Away 360");
    QTest::mouseClick(Button(dialog, "btnOk"), Qt::LeftButton);
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Error linking APVMA product", boxes.Last().Title);
    EXPECT_EQ("Weed Away 360 is already linked to Quorvel product Roundup", boxes.Last().Text);
    EXPECT_EQ((QStringList{"&Close"}), boxes.Last().Buttons);
    EXPECT_TRUE(dialog.isVisible());
    // The constituents were fetched although the link was then refused, so a refusal does not save
    // the request.
    EXPECT_EQ("constituents 1001", api->Calls.last()) << "fetched before the link";

    Select(dialog, "Weed Away 450");
    QTest::mouseClick(Button(dialog, "btnOk"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    // Each click on btnOk asks once, about the product focused at that moment; the earlier refusal
    // does not count against the second product.
    EXPECT_EQ((QStringList{"1001", "1002"}), asked);
    EXPECT_EQ("1002", dialog.ApvmaProduct()->ProductCode);
}

TEST(ApvmaSearch, UnlinkAsksAndOnlyUnlinkClearsTheLinkedProduct)
{
    auto api = Register();
    const auto linked = Linked("1001", "Weed Away 360");
    TfrmApvmaSearch dialog(nullptr, api, false, {}, "Weed", linked.get());
    TBoxAnswerer boxes;
    // The answers are used in turn: the first click on btnUnlink is declined, the second
    // confirmed.
    boxes.Answers = {"btnNo", "btnYes"};
    dialog.show();
    QTest::mouseClick(Button(dialog, "btnUnlink"), Qt::LeftButton);
    ASSERT_EQ(1u, boxes.Shown.size());
    EXPECT_EQ("Unlink APVMA Product", boxes.Last().Title);
    EXPECT_EQ("Unlink \"Weed Away 360\" from the Quorvel product?", boxes.Last().Text);
    EXPECT_EQ("Unlink", boxes.Last().DefaultButton);
    EXPECT_TRUE(dialog.isVisible());
    // After No the dialog must keep both the linked product and its label.
    ASSERT_NE(nullptr, dialog.LinkedApvmaProduct());
    EXPECT_EQ("Weed Away 360", Text(dialog, "lblLinkedName"));

    QTest::mouseClick(Button(dialog, "btnUnlink"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    // Accepted together with a null linked product is how the caller learns of the unlink. Null
    // alone does not say so, since a cancelled dialog that started without a link ends with null
    // too.
    EXPECT_EQ(nullptr, dialog.LinkedApvmaProduct());
    EXPECT_EQ("No APVMA product linked", Text(dialog, "lblLinkedName"));
}

TEST(ApvmaSearch, CancelClosesWithTheCancelResult)
{
    TfrmApvmaSearch dialog(nullptr, Register(), false, {}, "Weed", nullptr);
    dialog.show();
    // A focused row is not yet a link: after Cancel the linked product is still null although a
    // product was selected.
    Select(dialog, "Weed Away 360");
    QTest::mouseClick(Button(dialog, "btnCancel"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QDialog::Rejected, dialog.result());
    EXPECT_EQ(nullptr, dialog.LinkedApvmaProduct());
}
