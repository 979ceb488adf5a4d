#include "upgrade/checks/Fin.Check.Registration.h"

#include "upgrade/checks/Fin.DataSource.Table.Accounts.h"
#include "upgrade/checks/Fin.DataSource.Table.Accper.h"
#include "upgrade/checks/Fin.DataSource.Table.Accsub.h"
#include "upgrade/checks/Fin.DataSource.Table.Category.h"
#include "upgrade/checks/Fin.DataSource.Table.DissGST.h"
#include "upgrade/checks/Fin.DataSource.Table.Dissect.h"
#include "upgrade/checks/Fin.DataSource.Table.GSTRate.h"
#include "upgrade/checks/Fin.DataSource.Table.TransPayments.h"
#include "upgrade/checks/Fin.DataSource.Table.Transact.h"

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
}
