#include "access/UacSessionHooks.h"

#include "access/UacManager.h"
#include "core/crypto/MvCipherKeys.h"
#include "datasets/Qv.DataIdent.h"

void AddUacSessionHooks(TQvSessionOpenHooks& aHooks, const TMvCipherKeys& aKeys)
{
    TUacManagerSettings settings = TUacManagerSettings::FromKeys(aKeys);
    aHooks.CreateUAC = [settings](TMvDataBase& aDatabase) {
        TUacManagerSettings forDataset = settings;
        const TDataIdentification* identity = QvDataID();
        if (identity && identity->CreateVersion())
            forDataset.CreationMajorVersion = identity->CreateVersion()->GetMajor();
        // Each open has a manager of its own, also after an open that failed half-way.
        TUACFactory::FreeUACManager();
        TUACManager& manager =
            TUACFactory::GetUACManager(aDatabase, std::move(forDataset), [](const QString& aText) {
                if (TQuorvelSession* session = QvSession())
                    session->Log(aText);
            });
        return int(manager.DatabaseSecurityLevel());
    };
    aHooks.UACLogin = [](const QString& aUserName, const QString& aPassword) {
        TUACManager* manager = TUACFactory::UACManager();
        QString error;
        return manager && manager->DoLogin(aUserName, aPassword, QString(), error, true) == urOk;
    };
    aHooks.FreeUAC = [] { TUACFactory::FreeUACManager(); };
}
