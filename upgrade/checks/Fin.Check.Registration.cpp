#include "upgrade/checks/Fin.Check.Registration.h"

#include "accounting/Fin.Service.AccountNameLookup.h"
#include "upgrade/checks/Fin.Check.FinancialFeedRecordsLinked.h"
#include "upgrade/checks/Fin.Check.InvalidTransPayments.h"
#include "upgrade/checks/Fin.Check.InvoiceOrRefundTransPayments.h"
#include "upgrade/checks/Fin.Check.PaymentOrCreditNoteTransPayments.h"
#include "upgrade/checks/Fin.Check.Reconcile.h"
#include "upgrade/checks/Fin.Check.SumTransPayments.h"
#include "upgrade/checks/Fin.Check.TransPayments.h"
#include "upgrade/checks/Fin.DataSource.Table.Accounts.h"
#include "upgrade/checks/Fin.DataSource.Table.Accper.h"
#include "upgrade/checks/Fin.DataSource.Table.Accsub.h"
#include "upgrade/checks/Fin.DataSource.Table.Category.h"
#include "upgrade/checks/Fin.DataSource.Table.DissGST.h"
#include "upgrade/checks/Fin.DataSource.Table.Dissect.h"
#include "upgrade/checks/Fin.DataSource.Table.GSTRate.h"
#include "upgrade/checks/Fin.DataSource.Table.TransPayments.h"
#include "upgrade/checks/Fin.DataSource.Table.Transact.h"
#include "upgrade/checks/Qv.Check.CheckProvider.h"

namespace {

// A new view per resolution, on the integrity checks' own provider.
template <class TMarker, class TTable> void RegisterIntegrityTable(TContainer& aContainer)
{
    aContainer.RegisterType<TTable>().template Implements<TMarker>().DelegateTo([](TContainer& c) {
        return std::make_shared<TTable>(c.Resolve<IIntegrityCheckDatabaseProvider>());
    });
}

} // namespace

void TFinChecksRegModule::Load(TContainer& container)
{
    // The open-item payment services of the transaction balances come first.
    container.RegisterType<TCheckTransPayments>()
        .Implements<ICheckTransactTransPayments>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TCheckTransPayments>(
                c.Resolve<ICheckInvoiceOrRefundTransPayments>(),
                c.Resolve<ICheckPaymentOrCreditNoteTransPayments>(),
                c.Resolve<ICheckInvalidTransactionTransPayments>(),
                c.Resolve<IAccountNameLookupService>());
        });
    container.RegisterType<TCheckInvoiceOrRefundTransPayments>()
        .Implements<ICheckInvoiceOrRefundTransPayments>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TCheckInvoiceOrRefundTransPayments>(
                c.Resolve<ICheckSumTransPayments>(), c.Resolve<IAccountNameLookupService>());
        });
    container.RegisterType<TCheckSumTransPayments>()
        .Implements<ICheckSumTransPayments>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TCheckSumTransPayments>(
                c.Resolve<IDissectTableForIntegrity>(),
                c.Resolve<ITransPaymentsTableForIntegrity>(), c.Resolve<IDissectCheckService>());
        });
    container.RegisterType<TCheckPaymentOrCreditNoteTransPayments>()
        .Implements<ICheckPaymentOrCreditNoteTransPayments>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TCheckPaymentOrCreditNoteTransPayments>(
                c.Resolve<ITransPaymentsTableForIntegrity>());
        });
    container.RegisterType<TCheckInvalidTransactionTransPayments>()
        .Implements<ICheckInvalidTransactionTransPayments>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TCheckInvalidTransactionTransPayments>(
                c.Resolve<ITransPaymentsTableForIntegrity>());
        });

    RegisterIntegrityTable<IAccountsTableForIntegrity, TAccountsTableForIntegrity>(container);
    RegisterIntegrityTable<IAccsubTableForIntegrity, TAccsubTableForIntegrity>(container);
    RegisterIntegrityTable<ICategoryTableForIntegrity, TCategoryTableForIntegrity>(container);
    RegisterIntegrityTable<IGSTRateTableForIntegrity, TGSTRateTableForIntegrity>(container);
    RegisterIntegrityTable<IDissGSTTableForIntegrity, TDissGSTTableForIntegrity>(container);
    RegisterIntegrityTable<IDissectTableForIntegrity, TDissectTableForIntegrity>(container);
    RegisterIntegrityTable<ITransPaymentsTableForIntegrity, TTransPaymentsTableForIntegrity>(
        container);
    RegisterIntegrityTable<ITransactTableForIntegrity, TTransactTableForIntegrity>(container);
    RegisterIntegrityTable<IAccperTableForIntegrity, TAccperTableForIntegrity>(container);

    const QString transactions = QStringLiteral("Transactions");
    const auto fin = TQuorvelModules::qmFinancial;
    RegisterIntegrityCheck<TCheckReconcile>(container, fin, transactions,
                                            QStringLiteral("Reconciliation"))
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TCheckReconcile>(c.Resolve<IIntegrityCheckDatabaseProvider>(),
                                                     c.Resolve<IAccountNameLookupService>());
        });
    RegisterIntegrityCheck<TFinFeedRecordsLinked>(container, fin, transactions,
                                                  QStringLiteral("Bank Transactions"))
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TFinFeedRecordsLinked>(
                c.Resolve<IIntegrityCheckDatabaseProvider>());
        });
}
