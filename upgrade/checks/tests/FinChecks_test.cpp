#include "core/app/Qv.Ioc.h"
#include "upgrade/checks/Fin.Check.Registration.h"
#include "upgrade/checks/Qv.Check.CheckProvider.h"
#include "upgrade/checks/Qv.Check.Register.h"
#include "upgrade/checks/tests/CheckTestSupport.h"
#include "upgrade/checks/tests/FinCheckTestSupport.h"

namespace {

class FinChecksTest : public TFinCheckTest
{
protected:
    std::shared_ptr<IIntegrityCheckTree> Tree()
    {
        TRegistrationModuleList modules;
        modules.Add([] { return std::make_unique<TFinChecksRegModule>(); });
        modules.Add([] { return std::make_unique<TQvChecksRegModule>(); });
        modules.LoadAll(fContainer);
        fContainer.RegisterType<IIntegrityCheckDatabaseProvider, TIntegrityCheckDatabaseProvider>()
            .DelegateTo([this] { return Provider(); });
        fContainer.RegisterInstance<IAccountNameLookupService>(Names());
        fContainer.RegisterInstance<IQvDatasetCountry>(std::make_shared<TTestCountry>(61));
        fContainer.RegisterInstance<ICheckTransactTransPayments>(
            std::make_shared<TPaymentChecksStandIn>());
        fContainer.Build();
        return fContainer.Resolve<IIntegrityCheckProvider>()->GetChecks();
    }

    TContainer fContainer;
};
QV_ON_EACH_ENGINE(FinChecksTest);

} // namespace

TEST_P(FinChecksTest, TheRegisteredChecksReadDamagedBooksAndLeaveThemAsTheyWere)
{
    const int bank = AddAccount(1000, atBank, "Farm Cheque");
    const int gst = AddAccount(1900, atGSTControl, "GST Control");
    const int revenue = AddCategory(101, ctRevenue);
    AddTransaction(bank, 0, April, 1, 11, 110, {{"GST Status", int(gsGSTLinked)}});
    AddDissection(bank, 0, April, 1, 1, 100, revenue, {{"Quantity", 2.0}, {"PricePerUnit", 9.0}});
    AddDissGST(bank, April, 1, 1, 7, 0, 100, gst, 2);
    AddTransaction(gst, 0, April, 2, 11, 10);
    AddDissection(gst, 0, April, 2, 1, 10, revenue);
    AddDissGST(bank, April, 5, 1, 1, 10, 100, gst, 9);

    const auto tree = Tree();
    EXPECT_EQ(Shape(*tree), "  [1 ]\n"
                            "    [0 Transactions]\n"
                            "      Dissections\n"
                            "      Transaction Balances\n"
                            "      Reconciliation\n"
                            "      Bank Transactions\n"
                            "    [0 Check GST]\n"
                            "      GST Links\n"
                            "      GST Entries\n"
                            "      GST Amounts\n");

    const QStringList before = Snapshot();
    QStringList codes;
    for (int c = 0; c < tree->GetChildren(0)->GetChildCount(); ++c) {
        const auto category = tree->GetChildren(0)->GetChildren(c);
        for (int i = 0; i < category->GetChildCount(); ++i) {
            const auto check = category->GetChildren(i);
            check->Execute(false);
            EXPECT_TRUE(check->GetExecuteFinished()) << check->GetName().toStdString();
            codes << check->GetName() + " " + Codes(*check).join(' ');
        }
    }
    // These books hold only the tables of the first five checks: the reconciliation and the
    // bank transactions, which read more, end with error 999 and change nothing either.
    EXPECT_EQ(codes, QStringList({"Dissections 25", "Transaction Balances 1", "Reconciliation 999",
                                  "Bank Transactions 999", "GST Links 41", "GST Entries 44",
                                  "GST Amounts 46 41"}));
    EXPECT_EQ(Snapshot(), before);
}
