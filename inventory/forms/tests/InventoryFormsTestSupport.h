#pragma once

// The dialog tests: the inventory tables on the test's engine with the lookups the dialogs
// list, an inventory form standing in for the open one, and the message boxes answered.

#include "database/schema/dictionary/QvDataDictionary.h"
#include "database/sql/MvSets.h"
#include "inventory/forms/CropInventoryFormI.h"
#include "inventory/tests/InventoryTestSupport.h"
#include "ui/forms/tests/UiTestSupport.h"

#include <QComboBox>
#include <QPushButton>

// What the dialogs see of the open inventory form: its facade, and how often it was told to
// reload its event table.
class TInventoryFormStandIn : public ICropInventoryForm
{
public:
    explicit TInventoryFormStandIn(TCropInventory& aInventory)
        : fInventory(aInventory)
    {}
    TCropInventory& CropInventory() override { return fInventory; }
    void RefreshInventoryTable() override { ++Refreshes; }
    int Refreshes = 0;

private:
    TCropInventory& fInventory;
};

// Opens the dialog with aOpen, lets aAct work in it, presses Save and, when the dialog is still
// open, Cancel; answers the modal result.
template <class TForm>
int SaveInDialog(TForm& aForm, const std::function<int(TForm&)>& aOpen,
                 const std::function<void(TForm&)>& aAct, bool* aStayedOpen)
{
    WhenShown<TForm>([&](TForm& aShown) {
        aAct(aShown);
        Child<QPushButton>(aShown, "btnSave")->click();
        if (aStayedOpen)
            *aStayedOpen = aShown.isVisible();
        if (aShown.isVisible())
            Child<QPushButton>(aShown, "btnCancel")->click();
    });
    return aOpen(aForm);
}

// A dialog whose monitor scale the test chooses, moved to a monitor of another scale on request.
template <class TForm> class TScaledDialog : public TForm
{
public:
    float ScaleFactor() const override { return fScale; }
    void MoveToMonitor(int aDpi)
    {
        const int old = qRound(fScale * 96);
        fScale = float(aDpi) / 96;
        this->FormBaseAfterMonitorDpiChanged(old, aDpi);
    }

private:
    float fScale = 1;
};

class InventoryFormsTest : public InventoryTest
{
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* table : {"ProdType", "Client"})
            fDb->CreateTable(BuildTableDefinition(QLatin1String(table))->Table);
        fDb->Execute("INSERT INTO \"ProdType\" (\"ProductTypeID\", \"ProductType\") VALUES "
                     "(1, 'Herbicide'), (70, 'Feed')");
        fDb->Execute("INSERT INTO \"MeasUnit\" (\"Measurement Units ID\", \"Description\", "
                     "\"Abbrev\", \"Abbrev Plural\", \"Factor\") VALUES (1, 'Litre', 'L', 'L', "
                     "1), (2, 'Kilogram', 'kg', 'kgs', 1)");
        fDb->Execute("INSERT INTO \"Client\" (\"Client Id\", \"Client Name\", \"Client Given "
                     "Name\", \"Client Contact\") VALUES (5, 'Agri Supplies', '', 'Jo')");
        Data().AddStorage(3, QStringLiteral("Barn"));
        Data().AddProduct(2, QStringLiteral("Urea"));
        Data().Flush();
        fDb->Execute("UPDATE \"Product\" SET \"Active\" = ?, \"PurchaseUnitID\" = 1", {true});
        fAccessible.Assign(std::vector<int32_t>{1, 3});
        fForm = std::make_unique<TInventoryFormStandIn>(Inventory());
        frmCropInventory() = fForm.get();
    }

    void TearDown() override
    {
        frmCropInventory() = nullptr;
        fForm.reset();
        InventoryTest::TearDown();
    }

    // The rows of the tables a dialog writes, for comparing before and after.
    QStringList Dataset()
    {
        QStringList rows;
        for (const char* table : {"Purchases", "PurchaseH", "StrBa", "StrgH"})
            rows << QLatin1String(table)
                 << Rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1, 2, 3")
                             .arg(QLatin1String(table)));
        return rows;
    }

    // Every later insert into the table fails.
    void RefuseInserts(const QString& aTable)
    {
        if (Remote())
            fDb->ExecuteBatch(
                QStringLiteral("CREATE FUNCTION \"RefuseRow\"() RETURNS trigger AS $$ BEGIN "
                               "RAISE EXCEPTION 'refused'; END; $$ LANGUAGE plpgsql; CREATE "
                               "TRIGGER \"Refuse\" BEFORE INSERT ON \"%1\" FOR EACH ROW EXECUTE "
                               "FUNCTION \"RefuseRow\"()")
                    .arg(aTable));
        else
            fDb->Execute(QStringLiteral("CREATE TRIGGER \"Refuse\" BEFORE INSERT ON \"%1\" BEGIN "
                                        "SELECT RAISE(ABORT, 'refused'); END")
                             .arg(aTable));
    }

    void AllowInserts(const QString& aTable)
    {
        fDb->Execute(Remote() ? QStringLiteral("DROP TRIGGER \"Refuse\" ON \"%1\"").arg(aTable)
                              : QStringLiteral("DROP TRIGGER \"Refuse\""));
    }

    // Chooses the item with the text as the user would.
    static void Choose(QComboBox& aBox, const QString& aText)
    {
        const int index = aBox.findText(aText);
        ASSERT_GE(index, 0) << aText.toStdString();
        aBox.setCurrentIndex(index);
        emit aBox.activated(index);
    }

    TBoxAnswerer fBoxes;
    TmvIntegerSet fAccessible;
    std::unique_ptr<TInventoryFormStandIn> fForm;
};
