/*
 * Wires the access-key dialogs, the login lookup and the key-file reader into the program at
 * start-up. Everything registered here runs later, so the closures hold their own copies of the
 * key-file access, and each dialog asks for the session log only when it opens.
 */
#include "backup/warehouse/forms/Qv.Warehouse.KeyForms.Registration.h"

#include "backup/warehouse/Qv.Warehouse.AccessKeys.h"
#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "backup/warehouse/Qv.Warehouse.FtpClient.h"
#include "backup/warehouse/Qv.Warehouse.Service.h"
#include "backup/warehouse/forms/PTokImportH.h"
#include "backup/warehouse/forms/PTokRequestH.h"
#include "backup/warehouse/forms/PTokRevokeH.h"
#include "backup/warehouse/forms/PTokSendH.h"
#include "core/crypto/Mv1wayEncrypt.h"
#include "datasets/Qv.Session.h"
#include "datasets/Qv.Warehouse.RegistrationModule.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/forms/MvStayOnTopFormH.h"
#include "ui/forms/Qv.UI.Application.h"

namespace {

IQvSessionLogPtr SessionLog()
{
    if (GlobalContainer().IsBuilt() && ServiceLocator().HasService<IQvSessionLog>())
        return ServiceLocator().GetService<IQvSessionLog>();
    return nullptr;
}

// Passed as a factory to the grant and revoke forms. The configuration is loaded before each store
// is made, so changes saved since the last one count.
std::unique_ptr<IWarehouseBookStore> FtpStore()
{
    LoadWarehouseConfig();
    return std::make_unique<TFtpBookStore>(MakeCurlFtpClient(), LogWarehouse);
}

} // namespace

void RegisterWarehouseKeyForms(TContainer& aContainer, const TMvCipherKeys& aKeys)
{
    const TAccessKeyFiles aFiles(WarehouseTokenFileKey(aKeys));
    // One instance shared by all the login objects; the transient registration below makes a new
    // login object for each request.
    auto oneWay = std::make_shared<Tmv1WayEncrypt>(aKeys);
    aContainer.RegisterType<IWarehouseLogins, TWarehouseKeyLogins>().AsTransient().DelegateTo(
        [aFiles, oneWay] {
            return std::make_shared<TWarehouseKeyLogins>(aFiles, oneWay, GetWarehouseOwnerId);
        });
    // The closure copies aFiles because it stays registered after this function has returned; a
    // reference would dangle.
    SetWarehouseKeyReader([aFiles](const QString& aFile) -> std::optional<TTokenRec> {
        return TokenToRec(aFiles.ReadToken(aFile));
    });
    TQuorvelWarehouseDialogs& dialogs = QuorvelWarehouseDialogs();
    dialogs.Subscribe = [] {
        ProductInfoMsg(QStringLiteral("This function is not available in this build."));
    };
    dialogs.ImportPermissions = [aFiles] {
        TfrmTokImport form(QvApp::MainForm(), SessionLog(), aFiles);
        form.exec();
    };
    dialogs.RequestPermissions = [aFiles] {
        // QvDataID is called when the dialog opens, so the request is for the dataset open at that
        // moment, not at registration.
        TfrmRequestPermissions form(QvApp::MainForm(), QvDataID(), SessionLog(), aFiles);
        form.exec();
    };
    dialogs.GrantPermissions = [aFiles] {
        TfrmGrantPermissions form(QvApp::MainForm(), SessionLog(), aFiles, FtpStore);
        form.exec();
    };
    dialogs.RevokePermissions = [] {
        TfrmRevokePermissions form(QvApp::MainForm(), SessionLog(), FtpStore);
        form.exec();
    };
}
