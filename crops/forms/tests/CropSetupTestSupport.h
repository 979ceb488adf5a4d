#pragma once

// What the set-up form tests share: a permission that grants exactly the access items given.

#include "access/UacRegModule.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "crops/forms/Crops.Forms.Registration.h"
#include "crops/forms/setup/CropSetupBaseH.h"
#include "platform/db/DbDatabase.h"
#include "platform/ioc/IocContainer.h"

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

// The set-up forms registered in the container with what their constructors take: a permission
// granting the set-up access, and the database as the set-up's connection. The container is
// built.
inline void BuildSetupFormContainer(TContainer& aContainer, TMvDataBase* aDb)
{
    aContainer
        .RegisterInstance<IUacPermission>(
            std::make_shared<TGrantedItems>(std::set<int32_t>{CroppingSetupAccessItem}))
        .Implements<IUacPermission>();
    aContainer.RegisterType<TMainDatabaseFactory>().DelegateTo(
        [aDb] { return std::make_shared<TMainDatabaseFactory>([aDb] { return aDb; }); });
    RegisterCropSetupForms(aContainer);
    aContainer.Build();
}
