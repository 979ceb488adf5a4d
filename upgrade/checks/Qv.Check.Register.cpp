/*
 * Fills the container with the services of the check framework. TIntegrityError is registered
 * under both of its interfaces and made by a delegate, which resolves the error register from the
 * container and hands it to the constructor.
 */
#include "upgrade/checks/Qv.Check.Register.h"

#include "database/access/ADatabaseProvider.h"
#include "upgrade/checks/Qv.Check.CheckProvider.h"
#include "upgrade/checks/Qv.Check.IntegrityError.h"
#include "upgrade/checks/Qv.Check.IntegrityErrorRegister.h"

void TQvChecksRegModule::Load(TContainer& container)
{
    container.RegisterType<IIntegrityCheckProvider, TIntegrityCheckProvider>();
    container.RegisterType<IIntegrityErrorRegister, TIntegrityErrorRegister>();
    container.RegisterType<TIntegrityError>()
        .Implements<IIntegrityErrorBuilder>()
        .Implements<IIntegrityError>()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TIntegrityError>(c.Resolve<IIntegrityErrorRegister>());
        });
    container.RegisterType<IIntegrityCheckDatabaseProvider, TIntegrityCheckDatabaseProvider>();
}
