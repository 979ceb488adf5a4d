#pragma once

// What the set-up form tests share: a permission that grants exactly the access items given,
// the module the form is opened for, a container that makes the set-up forms, and the help
// topics by module and livestock animal view.

#include "access/UacRegModule.h"
#include "core/app/Qv.Service.ActiveModuleProvider.h"
#include "core/options/QvOptionsIntf.h"
#include "core/options/QvOptionsRegModule.h"
#include "core/options/db/OptionStorageDbP.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "crops/forms/Crops.Forms.Registration.h"
#include "crops/forms/setup/CropSetupBaseH.h"
#include "database/access/MvNexusDB.h"
#include "database/schema/dictionary/QvDataDictionary.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/options/QvFixedOptionsContext.h"
#include "ui/forms/Qv.UI.Application.h"

#include <gtest/gtest.h>

#include <QAction>

#include <functional>
#include <vector>

#include <set>

class TGrantedItems : public TUacPermissionDefault
{
public:
    explicit TGrantedItems(std::set<int32_t> aItems)
        : fItems(std::move(aItems))
    {}
    TUACResult UserHasPermission(int32_t aItem, TAccessTypes, int32_t) override
    {
        return fItems.count(aItem) ? urOk : urFail;
    }

private:
    std::set<int32_t> fItems;
};

// Makes every change of a kind ("INSERT", "DELETE") to the table fail, as a full disk or a lost
// server would, until AllowWrites.
inline void RefuseWrites(TDbDatabase& aDb, bool aRemote, const QString& aTable,
                         const QString& aWhat)
{
    if (aRemote) {
        aDb.Execute(
            QStringLiteral("CREATE OR REPLACE FUNCTION refuse_write() RETURNS trigger "
                           "LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$"));
        aDb.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON \"%2\" FOR EACH ROW "
                                   "EXECUTE FUNCTION refuse_write()")
                        .arg(aWhat, aTable));
    } else {
        aDb.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON \"%2\" BEGIN SELECT "
                                   "RAISE(ABORT, 'refused'); END")
                        .arg(aWhat, aTable));
    }
}

inline void AllowWrites(TDbDatabase& aDb, bool aRemote, const QString& aTable)
{
    aDb.Execute(aRemote ? QStringLiteral("DROP TRIGGER refuse ON \"%1\"").arg(aTable)
                        : QStringLiteral("DROP TRIGGER refuse"));
}

class TModule : public IQvActiveModuleProvider
{
public:
    explicit TModule(TQuorvelModules aModule)
        : fModule(aModule)
    {}
    TQuorvelModules ActiveModule() const override { return fModule; }

private:
    TQuorvelModules fModule;
};

// The services the set-up forms are made with (the permission granting aGranted, the database
// aDb) and the forms themselves, registered and built.
inline void RegisterSetupForms(TContainer& aContainer, TMvDataBase* aDb, std::set<int32_t> aGranted)
{
    aContainer
        .RegisterInstance<IUacPermission>(std::make_shared<TGrantedItems>(std::move(aGranted)))
        .Implements<IUacPermission>();
    aContainer.RegisterType<TMainDatabaseFactory>().DelegateTo(
        [aDb] { return std::make_shared<TMainDatabaseFactory>([aDb] { return aDb; }); });
    RegisterCropSetupForms(aContainer);
    aContainer.Build();
}

struct TSetupHelpCase
{
    TQuorvelModules Module;
    // The livestock option "AnimalView"; empty for none.
    QString AnimalView;
    int Topic;
};

// For each case, the form made for the module, with the animal view set in the dataset's
// per-user options, asks for the topic when its help is chosen.
inline void ExpectSetupHelpTopics(
    TMvDataBase& aDb, const std::vector<TSetupHelpCase>& aCases,
    const std::function<std::unique_ptr<TfrmCropSetupBase>(TQuorvelModules)>& aForm)
{
    int topic = 0;
    QvApp::SetHelpHandler([&topic](int, int aData) {
        topic = aData;
        return true;
    });
    aDb.CreateTable(BuildTableDefinition(QStringLiteral("QvStart"))->Table);
    TOptionStorageDB::Install();
    ResetGlobalContainer();
    TQvOptionsRegModule().Load(GlobalContainer());
    GlobalContainer().RegisterInstance<IQvOptionsContext>(
        std::make_shared<QvTest::TFixedOptionsContext>());
    TMvDataBase* db = &aDb;
    GlobalContainer().RegisterType<TMainDatabaseFactory>().DelegateTo(
        [db] { return std::make_shared<TMainDatabaseFactory>([db] { return db; }); });
    GlobalContainer().Build();
    for (const TSetupHelpCase& c : aCases) {
        SCOPED_TRACE(c.Topic);
        auto options = ServiceLocator().GetService<IQvOptions>();
        options->RemoveSection(QStringLiteral("Livestock"), TOptionType::otUserRoamingDataSpecific);
        if (!c.AnimalView.isEmpty())
            options->SaveSingleString(QStringLiteral("Livestock"),
                                      TOptionType::otUserRoamingDataSpecific,
                                      QStringLiteral("AnimalView"), c.AnimalView);
        const std::unique_ptr<TfrmCropSetupBase> form = aForm(c.Module);
        topic = 0;
        form->actHelp->trigger();
        EXPECT_EQ(c.Topic, topic);
    }
    QvApp::SetHelpHandler({});
    ResetGlobalContainer();
}
