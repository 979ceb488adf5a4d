#include "app/OstRegisterAll.h"

#include "access/UacManager.h"
#include "access/UacRegModule.h"
#include "access/UacSessionHooks.h"
#include "accounting/Fin.DataSource.Transact.Utils.h"
#include "accounting/Fin.Service.AccountNameLookup.h"
#include "accounting/Fin.Service.GSTTracking.h"
#include "accounting/PCategP.h"
#include "accounting/PDataAccessD.h"
#include "accounting/PEntsP.h"
#include "accounting/PGroupsP.h"
#include "accounting/Qv.MeasUnitData.h"
#include "accounting/shared/PNotesDataTextD.h"
#include "accounting/shared/PSharedUacI.h"
#include "accounting/trading/Fin.Trading.OpenItemRoutines.h"
#include "accounting/trading/PTransApplyPaymentUtilS.h"
#include "accounting/trading/forms/PAgeTradingH.h"
#include "accounting/trading/forms/POIPeriodNotificationsH.h"
#include "accounting/trading/forms/POpenOIFormsH.h"
#include "backup/forms/PBackupH.h"
#include "backup/ui/Qv.Backup.Registration.h"
#include "backup/warehouse/forms/Qv.Backup.WarehouseChannel.h"
#include "backup/warehouse/forms/Qv.Warehouse.KeyForms.Registration.h"
#include "core/app/Qv.Service.ActiveModuleProvider.h"
#include "core/app/Qv.Service.LaunchWebURL.h"
#include "core/base/AVersionInfoP.h"
#include "core/base/MvWin32.h"
#include "core/base/Qv.Service.AccountingPeriods.h"
#include "core/crypto/Mv.Crypto.SimpleAES.h"
#include "core/crypto/Mv.Crypto.Stream.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/crypto/MvEncryptP.h"
#include "core/crypto/Qv.Crypto.Stream.h"
#include "core/log/MvCategorisedMessageLogger.h"
#include "core/log/Qv.ExceptionHandlers.h"
#include "core/log/Qv.Log.DIReg.h"
#include "core/options/ALocaleFactoryP.h"
#include "core/options/QvOptionsIntf.h"
#include "core/options/QvOptionsRegModule.h"
#include "core/options/db/QvOptionsDbRegModule.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "core/startup/AAppInitBase.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "crops/seasons/CropRoutineBodies.h"
#include "crops/setup/CropServicesRegistration.h"
#include "database/access/ADatabaseProvider.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineManager.h"
#include "database/datasource/Qv.DataSource.ProgramData.h"
#include "datasets/Qv.Database.Connection.h"
#include "datasets/Qv.Database.DIReg.h"
#include "datasets/Qv.Dataset.h"
#include "datasets/Qv.Session.h"
#include "datasets/Qv.Warehouse.RegistrationModule.h"
#include "export/forms/EDatasetRestore.h"
#include "inventory/engine/CropInventoryRegistration.h"
#include "inventory/engine/CropInventoryRoutines.h"
#include "inventory/forms/Inventory.Forms.Registration.h"
#include "inventory/storages/CropStorages.Registration.h"
#include "inventory/usage/CropInventoryUsage.Registration.h"
#include "livestock/LStock.Registration.h"
#include "mapping/layers/qvmDataModuleD.h"
#include "mapping/themes/Map.PaletteRegistration.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/dialogs/Qv.UI.About.h"
#include "ui/dialogs/Qv.UI.SessionGUI.h"
#include "ui/dialogs/Qv.UI.UacLogin.h"
#include "ui/forms/Qv.UI.Application.h"
#include "upgrade/checks/Fin.Check.Registration.h"
#include "upgrade/checks/Fin.DataSource.Table.Dissect.h"
#include "upgrade/checks/Qv.Check.Register.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Registration.h"
#include "upgrade/mapping/Qv.DataUpgrade.Mapping.Registration.h"
#include "upgrade/mapping/Qv.DataUpgrade.MappingProjects.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Registration.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Registry.h"
#include "upgrade/steps/Qv.DataUpgrade.Steps.h"
#include "upgrade/ui/Qv.Check.UIRegistration.h"
#include "upgrade/ui/Qv.DataUpgrade.UIRegistration.h"
#include "web/Mv.Web.Errors.h"
#include "web/Qv.MvApi.Registration.h"
#include "web/Qv.OnlineAccounts.h"
#include "web/mail/Qv.Email.Registration.h"
#include "web/signin/UacOnlineAccountsLogin.h"
#include "web/ui/Qv.UI.Email.h"
#include "web/ui/Qv.UI.OnlineAccounts.Wizards.h"
#include "web/ui/Qv.UI.SMTPEmail.h"

#include <QDir>
#include <QFileInfo>
#include <mutex>

namespace {

// The log's options live in the computer-wide option file; the options service is asked only
// when the writer is first made, after the container is built.
QString ReadComputerOption(const QString& section, const QString& name, const QString& fallback)
{
    try {
        QString value;
        ServiceLocator().GetService<IQvOptions>()->LoadSingleString(
            section, TOptionType::otComputer, name, value, fallback);
        return value;
    } catch (const std::exception& e) {
        QvLogFallback(QStringLiteral("The log option %1 could not be read: %2")
                          .arg(name, QString::fromUtf8(e.what())));
        return fallback;
    }
}

// A connection of its own to the open dataset; none when no dataset is open.
std::unique_ptr<TMvDataBase> OpenDatasetDatabase()
{
    TMvDataBase* main = TDatabaseProvider().Database();
    if (!main)
        return nullptr;
    auto db = std::make_unique<TMvDataBase>(main->Session());
    if (main->AliasPath().isEmpty())
        db->SetAliasName(main->AliasName());
    else
        db->SetAliasPath(main->AliasPath());
    db->Open();
    return db;
}

// Each run writes through a connection of its own to the open dataset.
std::unique_ptr<TDbDatabase> NewDatasetDatabase()
{
    std::unique_ptr<TMvDataBase> db = OpenDatasetDatabase();
    if (!db)
        throw EMvException(QStringLiteral("No dataset is open for the measurement units"));
    return db;
}

std::shared_ptr<TQvProgramDataStreamReader> ProgramDataReader(TContainer& c,
                                                              TQvProgramDataFolders aFolders)
{
    const std::shared_ptr<IQvCryptoStream> crypto = c.Resolve<IQvCryptoStream>();
    return std::make_shared<TQvProgramDataStreamReader>(
        std::move(aFolders), [crypto](QIODevice& stream) { return crypto->DecryptStream(stream); });
}

// The program's own data files are read through the stream cipher under this major version's key.
void RegisterProgramDataCipher(TContainer& container, const TMvCipherKeys& keys)
{
    container.RegisterType<IMvStreamCrypto, TMvStreamCrypto>().AsTransient().DelegateTo(
        [](TContainer& c) { return std::make_shared<TMvStreamCrypto>(c.Resolve<IMvCrypto>()); });
    container.RegisterType<IMvCrypto, TMvCryptoSimpleAES>().AsTransient();
    container.RegisterType<IQvCryptoStream, TQvCryptoStream>().AsTransient().DelegateTo(
        [keys](TContainer& c) {
            return std::make_shared<TQvCryptoStream>(c.Resolve<IMvStreamCrypto>(),
                                                     c.Resolve<IQvVersionInfo>(), keys);
        });
    container.RegisterType<IQvProgramDataStreamReader, TQvProgramDataStreamReader>()
        .AsTransient()
        .DelegateTo(
            [](TContainer& c) { return ProgramDataReader(c, TQvProgramDataFolders::Program()); });
}

// The data file installed beside the program comes first, as the template dataset does.
TQvProgramDataFolders ShippedDataFolders(TQvProgramDataType aDataType)
{
    const QString beside =
        QDir(TMvWinPath::GetProgramDir()).filePath(QStringLiteral("ProgramData"));
    if (QFileInfo::exists(QDir(beside).filePath(TQvProgramDataBase::FileName(aDataType))))
        return {beside, beside};
    return TQvProgramDataFolders::Program();
}

std::shared_ptr<IQvProgramDataStreamReader> ShippedDataReader(TContainer& c,
                                                              TQvProgramDataType aDataType)
{
    return ProgramDataReader(c, ShippedDataFolders(aDataType));
}

// The program's own service types. The session's types (the hosted mode, the data selection's
// validators and checks, the session state, log, alias and country) are registered by the
// session's registration module, which the loader runs after these. No SQL provider is
// registered: the dataset's routines are part of the program, and without script files the
// provider would hand the schema build an empty statement, which fails every new set of books.
void RegisterTypes(TContainer& container, const TMvCipherKeys& keys)
{
    RegisterProgramDataCipher(container, keys);
    container.RegisterType<IDBServerEngineMetaData, TDBServerEngineMetaData>()
        .AsTransient()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TDBServerEngineMetaData>(c.Resolve<IDatabaseProvider>());
        });
    RegisterDataSelectTypes(container);
    RegisterUacDialogTypes(container);
    container.RegisterType<IQvLaunchWebURL, TQvLaunchWebURL>().DelegateTo([](TContainer& c) {
        return std::make_shared<TQvLaunchWebURL>(c.Resolve<IQvVersionInfo>(), IsLiveMode);
    });
    container.RegisterType<IQvAbout, TQvAbout>().AsTransient().DelegateTo([](TContainer& c) {
        TContainer* owner = &c;
        return std::make_shared<TQvAbout>(c.Resolve<IQvVersionInfo>(), [owner] {
            return owner->Resolve<IQvDataset>()->GetDatasetId();
        });
    });
    // The main window's Backup and the data folder page's Restore run the backup form.
    container.RegisterType<IQvDatasetBackup, TQvDatasetBackupForm>().AsTransient();
    container.RegisterType<IQvDatasetRestore, TQvDatasetRestoreForm>().AsTransient();
    // So do the desktop backup and restore controllers.
    DesktopBackupRoutines().RunDatasetBackup = &::RunDatasetBackup;
    DesktopBackupRoutines().RunDatasetRestore = &::RunDatasetRestore;
    // The warehouse's menu entries, its settings dialog and the backup form's warehouse and
    // e-mail channels; the access-key forms and the logins the keys give.
    RegisterWarehouseForms(container);
    RegisterWarehouseKeyForms(container, keys);
    // The session of this program is always the export program's.
    container.RegisterType<IQvActiveModuleProvider, TQvActiveModuleProvider>().DelegateTo([]() {
        return std::make_shared<TQvActiveModuleProvider>(
            [] { return AppSession() ? TQuorvelModules::qmOstrel : TQuorvelModules::qmNoModule; });
    });
    // The user pages offer online accounts in hosted mode through it.
    RegisterOnlineAccounts(container);
    RegisterOnlineAccountWizards(container);
    // Its hosted users sign in through the identity service in the embedded browser.
    RegisterOnlineAccountsSignIn(container);
    // The compose window of accounts sent through by the program, and the contacts picker.
    RegisterSMTPMail(container);
    container.RegisterType<TQvDataset>()
        .Implements<IQvDataset>()
        .Implements<IMvApiDatasetIdAccessor>()
        .AsTransient()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TQvDataset>(OpenDatasetDatabase, c.Resolve<IQvVersion>());
        });
    container.RegisterType<ICategorisedMessageLogger, TCategorisedMessageLogger>().AsTransient();
    container.RegisterType<TQvSignalClient>()
        .Implements<IQvSignalClient>()
        .Implements<IQvSignalListener>()
        .AsTransient();
    container.RegisterType<IQvAccountingPeriod, TQvAccountingPeriod>().AsTransient().DelegateTo(
        [](TContainer& c) { return TQvAccountingPeriod::Create(c.Resolve<IQvDataset>()); });
    container.RegisterType<IMeasUnitData, TMeasUnitData>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TMeasUnitData>(
                ShippedDataReader(c, TQvProgramDataType::pdtMeasUnit));
        });
    container.RegisterType<TDissectTable>()
        .Implements<IDissectTable>()
        .Implements<IMvTable>()
        .AsTransient()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TDissectTable>(c.Resolve<IDatabaseProvider>());
        });
    container.RegisterType<IAccountNameLookupService, TAccountNameLookupService>()
        .AsSingleton()
        .DelegateTo([](TContainer& c) {
            return std::make_shared<TAccountNameLookupService>(
                std::make_shared<TAccountNamesDS>(c.Resolve<IDatabaseProvider>()),
                c.Resolve<IQvSignalClient>());
        });
    // The method check, the configuration and its validator, the account row and the message.
    RegisterEmailTypes(container);
    // Every sender's mail object, and the desktop mail program's behind it.
    RegisterMailObjects(container);
}

// Every string cipher of the program works with the installation's key.
void RegisterStringCipher(TContainer& container, const TMvCipherKeys& keys)
{
    container.RegisterInstance(std::make_shared<TMvCipherKeys>(keys));
    const QByteArray cipherKey = keys.StringCipherKey();
    container.RegisterType<TMvEncrypt>().AsTransient().DelegateTo(
        [cipherKey]() { return std::make_shared<TMvEncrypt>(cipherKey); });
}

// Each resolution is a version object of its own that carries the running program's version.
void RegisterVersioning(TContainer& container)
{
    container.RegisterType<IQvVersionInfo, TQvVersionInfo>().AsTransient().DelegateTo([] {
        const std::shared_ptr<IQvVersionInfo> program = GetProgramVersionInfo();
        auto info = std::make_shared<TQvVersionInfo>(program->GetMajor(), program->GetMinor(),
                                                     program->GetRevision(), program->GetBuild());
        info->SetVersionSuffix(program->GetVersionSuffix());
        info->SetProductName(program->GetProductName());
        if (const auto file = std::dynamic_pointer_cast<TQvVersionInfo>(program))
            info->SetLegalCopyright(file->LegalCopyright());
        return info;
    });
    container.RegisterType<IQvVersion, TQvVersionInfo>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::dynamic_pointer_cast<TQvVersionInfo>(c.Resolve<IQvVersionInfo>());
        });
}

// While a dataset is being built or upgraded its units go in on that work's own connection,
// inside its transaction; otherwise on a connection of their own.
std::shared_ptr<TDbDatabase> MeasUnitDatabase()
{
    if (TMvDataBase* upgrade = DatabaseProviderState().UpgradeConnection())
        return std::shared_ptr<TDbDatabase>(std::shared_ptr<TDbDatabase>(), upgrade);
    return NewDatasetDatabase();
}

// The ledger's services that work on the open dataset.
void RegisterLedgerServices(TContainer& container)
{
    container.RegisterType<IFinancialTransactUtils, TFinancialTransactUtils>()
        .AsTransient()
        .DelegateTo([] { return std::make_shared<TFinancialTransactUtils>(NewDatasetDatabase); });
    // The schema build fills a new MeasUnit table with the program's own units.
    container.RegisterType<IMeasUnitDataLoader, TMeasUnitDataLoader>().AsTransient().DelegateTo(
        [](TContainer& c) {
            return std::make_shared<TMeasUnitDataLoader>(c.Resolve<IMeasUnitData>(),
                                                         MeasUnitDatabase);
        });
    // The data upgrade takes old note files into the dataset's notes store.
    RegisterNotesStore(container);
}

// The notes and the object identifiers ask the access control through these.
void InstallSharedUacHooks()
{
    TSharedUacHooks hooks;
    hooks.LoggedInUserID = [] {
        TUACManager* manager = TUACFactory::UACManager();
        return manager && manager->GetUserLoggedIn() && manager->GetUserProperty()
                   ? manager->GetUserProperty()->UserID()
                   : 0;
    };
    hooks.AddPermissionToDataForCurrentRole = [](int32_t aAccessItemID, int32_t aDataValueID,
                                                 int32_t aAccessTypes) {
        if (TUACManager* manager = TUACFactory::UACManager())
            manager->AddPermissionToDataForCurrentRole(aAccessItemID, aDataValueID,
                                                       TAccessTypes(aAccessTypes));
    };
    SetSharedUacHooks(std::move(hooks));
}

template <class TModule> TProgramModule Module(const char* name)
{
    return {QString::fromLatin1(name), [] { return std::make_unique<TModule>(); }};
}

} // namespace

const std::vector<TProgramModule>& ProgramModules()
{
    static const std::vector<TProgramModule> modules = {
        {QStringLiteral("TLogModRegistration"),
         [] {
             return std::make_unique<TLogModRegistration>(ReadComputerOption,
                                                          TMvWinPath::GetLogsDir());
         }},
        Module<TFinChecksRegModule>("TFinChecksRegModule"),
        Module<TQvChecksRegModule>("TQvChecksRegModule"),
        Module<TQvOptionsRegModule>("TQvOptionsRegModule"),
        // The options kept in the dataset, split from the options module by its library.
        Module<TQvOptionsDbRegModule>("TQvOptionsDbRegModule"),
        Module<TQvDatabaseRegistrationModule>("TQvDatabaseRegistrationModule"),
        Module<TDbModRegistration>("TDbModRegistration"),
        Module<TQvBackupRegModule>("TQvBackupRegModule"),
        Module<TMvApiConfigRegistration>("TMvApiConfigRegistration"),
        Module<TMvApiRegistrationHelper>("TMvApiRegistrationHelper"),
        Module<TUacRegModule>("TUacRegModule"),
        Module<TWarehouseRegModule>("TWarehouseRegModule"),
        {QStringLiteral("TMappingPalettesRegModule"),
         [] {
             return std::make_unique<TMappingPalettesRegModule>([](TContainer& c) {
                 return ShippedDataReader(c, TQvProgramDataType::pdtMappingPalettes);
             });
         }},
        Module<TQvDataUpgradeItemRegistration>("TQvDataUpgradeItemRegistration"),
        Module<TQvUpgradeDataRegistrationModule>("TQvUpgradeDataRegistrationModule"),
        Module<TDataUpgradeUIRegistrationModule>("TDataUpgradeUIRegistrationModule"),
        Module<TDataUpgradeMappingRegistrationModule>("TDataUpgradeMappingRegistrationModule"),
        Module<TQvLegacyUpgradeRegistrationModule>("TQvLegacyUpgradeRegistrationModule"),
        Module<TIntegrityCheckUIRegistrationModule>("TIntegrityCheckUIRegistrationModule"),
    };
    return modules;
}

void RegisterProgramModules()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        // The steps are in the registry before the module that puts them in the container loads;
        // the map projects' step comes first of its stage.
        RegisterMappingProjectsStep();
        RegisterDataUpgradeSteps();
        for (const TProgramModule& module : ProgramModules())
            TQvIoc::RegisterModule(module.Make);
    });
}

void InstallLedgerOpenHooks(const TMvCipherKeys& keys)
{
    TQvSessionOpenHooks hooks;
    AddUacSessionHooks(hooks, keys);
    hooks.CreateDataAccess = [](TMvDataBase& db) {
        gQvDataAccess = TdmQvData::CreateForAlias(QString(), QString(), &db);
    };
    hooks.FreeDataAccess = [] {
        FreeMapDataModule();
        gQvDataAccess.reset();
    };
    hooks.CreateGroups = [](TMvDataBase& db) { gQvGroups = std::make_unique<TGroups>(&db); };
    hooks.FreeGroups = [] { gQvGroups.reset(); };
    // The open makes the ledger module before it writes the notes of a new set of books.
    hooks.WriteDefaultNotes = [](TMvDataBase&) {
        if (!gQvDataAccess)
            throw EMvException(QStringLiteral("The ledger data module is not open"));
        WriteDefaultNotes(gQvDataAccess->Notes());
    };
    // Older data opens once the upgrade window has brought it up to date.
    hooks.OfferDataUpgrade = [] { return OfferDataUpgrade(GlobalContainer(), QvApp::MainForm()); };
    hooks.PutBackInterruptedUpgrade = [] { PutBackInterruptedUpgrade(GlobalContainer()); };
    SetQvSessionOpenHooks(std::move(hooks));
}

void RegisterAll()
{
    static std::once_flag handlersInstalled;
    std::call_once(handlersInstalled, [] {
        TQvExceptionHandlers::Install();
        InstallWebErrorClassifier();
    });

    // A program without its keys could not read a stored credential: it does not start.
    const TMvCipherKeys keys = TMvCipherKeys::LoadFromFile(TMvCipherKeys::DefaultFileName());
    TContainer& container = GlobalContainer();
    RegisterTypes(container, keys);
    RegisterStringCipher(container, keys);
    RegisterLedgerServices(container);
    RegisterAccountingServices(container);
    RegisterTradingAgeingForms(container);
    RegisterAccountOpenOIForms(container);
    RegisterApplyPaymentServices(container);
    RegisterOpenItemPeriodForms(container);
    RegisterLivestockServices(container);
    RegisterCropServices(container);
    RegisterCropStorageServices(container);
    RegisterInventoryUsageServices(container);
    RegisterInventoryFormServices(container);
    RegisterInventoryServices(container);
    RegisterVersioning(container);
    RegisterProgramModules();
    TQvIoc::LoadModules(container);
    container.Build();
    TLogModRegistration::UseGlobalContainer();
    // Every dataset the program opens runs the same stored routines.
    RegisterAllStoredRoutines();
    RegisterStoredRoutineBodies();
    RegisterOpenItemRoutineBodies();
    RegisterInventoryRoutineBodies();
    RegisterCropRoutineBodies();
    RegisterCategoryTransmission();
    RegisterEnterpriseTransmission();
    InstallLedgerOpenHooks(keys);
    InstallSharedUacHooks();
    // The locale is rebuilt on "v6DIN", so it listens before any dataset opens.
    TQvLocaleFactory::Instance();
}
