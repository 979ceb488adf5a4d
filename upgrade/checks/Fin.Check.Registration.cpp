/*
 * Tells the container how to build each financial check together with its helpers and table views.
 * Load only stores factories; a factory resolves its constructor arguments when its type is asked
 * for, so a type may be registered after the ones that need it. Resolving a check thus builds the
 * whole chain below it. The views are registered under marker interfaces, which bind them to the
 * integrity checks' connection.
 */
#include "upgrade/checks/Fin.Check.Registration.h"

#include "accounting/Fin.Service.AccountNameLookup.h"
#include "datasets/Qv.Session.h"
#include "upgrade/checks/Fin.Check.DissectCheckService.h"
#include "upgrade/checks/Fin.Check.Dissections.h"
#include "upgrade/checks/Fin.Check.FinancialFeedRecordsLinked.h"
#include "upgrade/checks/Fin.Check.GST.h"
#include "upgrade/checks/Fin.Check.InvalidTransPayments.h"
#include "upgrade/checks/Fin.Check.InvoiceOrRefundTransPayments.h"
#include "upgrade/checks/Fin.Check.OIPaymentValidator.h"
#include "upgrade/checks/Fin.Check.PaymentOrCreditNoteTransPayments.h"
#include "upgrade/checks/Fin.Check.Reconcile.h"
#include "upgrade/checks/Fin.Check.SumTransPayments.h"
#include "upgrade/checks/Fin.Check.TransPayments.h"
#include "upgrade/checks/Fin.Check.Transact.h"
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
    // The word template is required here: the type of the registration depends on TTable, and
    // without it the compiler would read the angle bracket as a comparison.
    aContainer.RegisterType<TTable>().template Implements<TMarker>().DelegateTo([](TContainer& c) {
        // The provider is resolved with the view and not captured in Load, so nothing has to be
        // open while the registrations are made.
        return std::make_shared<TTable>(c.Resolve<IIntegrityCheckDatabaseProvider>());
    });
}

} // namespace

// Besides what is registered here, the factories ask the container for the account name lookup,
// the database provider, the error register and the dataset's country. Those must be registered by
// the time a check is resolved, though not yet when Load runs.
void TFinChecksRegModule::Load(TContainer& container)
{
    // The open-item payment services of the transaction balances come first.
    container.RegisterType<TCheckTransPayments>()
        .Implements<ICheckTransactTransPayments>()
        .DelegateTo([](TContainer& c) {
            // Takes one tester for each kind of transaction: invoices and refunds, payments and
            // credit notes, and everything else. Their registrations follow below.
            return std::make_shared<TCheckTransPayments>(
                c.Resolve<ICheckInvoiceOrRefundTransPayments>(),
                c.Resolve<ICheckPaymentOrCreditNoteTransPayments>(),
                c.Resolve<ICheckInvalidTransactionTransPayments>(),
                c.Resolve<IAccountNameLookupService>());
        });
    // Reads no table of its own; the payment records reach it through the summing service.
    container.RegisterType<TCheckInvoiceOrRefundTransPayments>()
        .Implements<ICheckInvoiceOrRefundTransPayments>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TCheckInvoiceOrRefundTransPayments>(
                c.Resolve<ICheckSumTransPayments>(), c.Resolve<IAccountNameLookupService>());
        });
    // Walks dissections and payment records while asking the dissection service for signs. That
    // service has a dissection view of its own, so its lookups do not move the cursor of the walk.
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
            // The constructor takes the plain table interface; the marker interface converts to
            // it, and naming the marker here is what picks the view on the checks' connection.
            return std::make_shared<TCheckPaymentOrCreditNoteTransPayments>(
                c.Resolve<ITransPaymentsTableForIntegrity>());
        });
    container.RegisterType<TCheckInvalidTransactionTransPayments>()
        .Implements<ICheckInvalidTransactionTransPayments>()
        .DelegateTo([](TContainer& c) {
            // Gets a payment view apart from the one of the payment and credit note test, so
            // neither test sees a range the other has set.
            return std::make_shared<TCheckInvalidTransactionTransPayments>(
                c.Resolve<ITransPaymentsTableForIntegrity>());
        });

    // Each marker is paired with its own table class. A check that resolved an unmarked interface
    // instead would not be sure to read through the checks' provider.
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

    // The group names are shared so that the checks of a group carry exactly the same text: four
    // are registered under the first and three under the second.
    const QString transactions = QStringLiteral("Transactions");
    const QString gst = QStringLiteral("Check GST");
    const auto fin = TQuorvelModules::qmFinancial;
    RegisterIntegrityCheck<TCheckDissections>(container, fin, transactions,
                                              QStringLiteral("Dissections"))
        .DelegateTo([](TContainer& c) {
            // The validator is the only argument here that neither reads a table nor looks up a
            // name; it is registered at the end of Load.
            return std::make_shared<TCheckDissections>(
                c.Resolve<IOpenItemPaymentValidator>(), c.Resolve<IAccountsTableForIntegrity>(),
                c.Resolve<IAccsubTableForIntegrity>(), c.Resolve<IDissectTableForIntegrity>(),
                c.Resolve<ICategoryTableForIntegrity>(), c.Resolve<IAccountNameLookupService>());
        });
    RegisterIntegrityCheck<TCheckGSTLinks>(container, fin, gst, QStringLiteral("GST Links"))
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TCheckGSTLinks>(c.Resolve<IDissGSTTableForIntegrity>(),
                                                    c.Resolve<IAccountNameLookupService>());
        });
    RegisterIntegrityCheck<TCheckGSTTransactions>(container, fin, gst,
                                                  QStringLiteral("GST Entries"))
        .DelegateTo([](TContainer& c) {
            // The only check here that takes the dataset's country, next to the tax rates and the
            // transactions.
            return std::make_shared<TCheckGSTTransactions>(
                c.Resolve<ITransactTableForIntegrity>(), c.Resolve<IAccountsTableForIntegrity>(),
                c.Resolve<IGSTRateTableForIntegrity>(), c.Resolve<IAccountNameLookupService>(),
                c.Resolve<IQvDatasetCountry>());
        });
    RegisterIntegrityCheck<TCheckGSTDissections>(container, fin, gst, QStringLiteral("GST Amounts"))
        .DelegateTo([](TContainer& c) {
            // Works from the same kind of view as the links check, but takes the account names
            // second and a further table last; keep to the constructor's order.
            return std::make_shared<TCheckGSTDissections>(c.Resolve<IDissGSTTableForIntegrity>(),
                                                          c.Resolve<IAccountNameLookupService>(),
                                                          c.Resolve<IAccperTableForIntegrity>());
        });
    RegisterIntegrityCheck<TCheckTransact>(container, fin, transactions,
                                           QStringLiteral("Transaction Balances"))
        .DelegateTo([](TContainer& c) {
            // Resolving ICheckTransactTransPayments builds the longest chain: the three testers,
            // the summing service below the first of them, and the dissection service below that.
            // It also takes the error register, which the other checks here are not given.
            return std::make_shared<TCheckTransact>(
                c.Resolve<IIntegrityErrorRegister>(), c.Resolve<ITransactTableForIntegrity>(),
                c.Resolve<IAccountsTableForIntegrity>(), c.Resolve<ICheckTransactTransPayments>(),
                c.Resolve<IAccountNameLookupService>());
        });
    RegisterIntegrityCheck<TCheckReconcile>(container, fin, transactions,
                                            QStringLiteral("Reconciliation"))
        .DelegateTo([](TContainer& c) {
            // Takes the database provider and no views, since the balance checker reads the
            // dataset itself through the connection.
            return std::make_shared<TCheckReconcile>(c.Resolve<IIntegrityCheckDatabaseProvider>(),
                                                     c.Resolve<IAccountNameLookupService>());
        });
    RegisterIntegrityCheck<TFinFeedRecordsLinked>(container, fin, transactions,
                                                  QStringLiteral("Bank Transactions"))
        .DelegateTo([](TContainer& c) {
            // Takes the provider alone, so it gets neither a table view nor the account names.
            return std::make_shared<TFinFeedRecordsLinked>(
                c.Resolve<IIntegrityCheckDatabaseProvider>());
        });

    container.RegisterType<TDissectCheckService>().Implements<IDissectCheckService>().DelegateTo(
        [](TContainer& c) {
            // Registered after the summing service that needs it, which works because that factory
            // runs later. Its three views are its own, so it may position them freely during a
            // caller's walk.
            return std::make_shared<TDissectCheckService>(c.Resolve<ICategoryTableForIntegrity>(),
                                                          c.Resolve<IDissectTableForIntegrity>(),
                                                          c.Resolve<ITransactTableForIntegrity>());
        });
    // The validator has no state and a default constructor, so naming the two types is enough and
    // no factory is given.
    container.RegisterType<IOpenItemPaymentValidator, TOIPaymentValidator>();
}
