#pragma once

// The option and opening forms run on the ledger's sample books, on both engines, with the open
// dataset's ledger data module, locale and per-dataset options in place as the program has them.

#include "ui/forms/tests/UiTestSupport.h"

#include "accounting/PDataAccessD.h"
#include "core/options/ALocaleFactoryP.h"
#include "core/options/MvLocaleP.h"
#include "core/options/QvLocaleSignals.h"
#include "core/options/QvOptionsRegModule.h"
#include "core/options/db/QvDataOptionsDS.h"
#include "database/access/MvStoredRoutineBodies.h"
#include "database/access/MvStoredRoutineManager.h"
#include "database/access/tests/DbAccessTestSupport.h"
#include "database/schema/MvSchemaBuilder.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/ledger/QvLedgerFixture.h"

#include <QCoreApplication>

// Kept in a namespace of its own: another test helper defines a provider of this name with
// another layout, and one test program may link both.
namespace QvTradingFormsTest {

class TTestDatabaseProvider : public IDatabaseProvider
{
public:
    explicit TTestDatabaseProvider(TMvDataBase* aDb)
        : FDb(aDb)
    {}
    bool CanAcquireSession() override { return true; }
    TMvDataBase* Database() override { return FDb; }

private:
    TMvDataBase* FDb;
};

} // namespace QvTradingFormsTest
using QvTradingFormsTest::TTestDatabaseProvider;

class TradingFormsTest : public DbAccessTest
{
protected:
    void SetUp() override
    {
        DbAccessTest::SetUp();
        if (IsSkipped())
            return;
        RegisterAllStoredRoutines();
        RegisterStoredRoutineBodies();
        TMvLocale::SetUserDefaultLocaleName(QStringLiteral("en-AU"));
        TQvLocaleFactory::Instance().Reset();
        QvLocaleSignals::Send(QvLocaleSignals::DatasetOpened, QStringLiteral("en-NZ"), 1);
        BuildBooks(TemplateFolder());
        gQvDataAccess = TdmQvData::CreateForAlias(QString(), QString(), fDb.get());
        WriteDefaultNotes(gQvDataAccess->Notes());
        ResetGlobalContainer();
        TQvOptionsRegModule().Load(GlobalContainer());
        GlobalContainer().RegisterInstance<IDataOptionsDS>(
            std::make_shared<TQvDataOptionsDS>(std::make_shared<TTestDatabaseProvider>(fDb.get())));
        RegisterServices(GlobalContainer());
        GlobalContainer().Build();
    }
    void TearDown() override
    {
        gQvDataAccess.reset();
        ResetGlobalContainer();
        TQvLocaleFactory::Instance().Reset();
        TMvLocale::SetUserDefaultLocaleName(QString());
        SetSchemaTemplateDir(QString());
        SetDataAccessTemplateDir(QString());
    }

    // What a test adds to the program's container.
    virtual void RegisterServices(TContainer&) {}
    // The program's template folder, as seen from the test program.
    virtual QString TemplateFolder() const
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/../../../app/Template");
    }
    // The books the tests run on.
    virtual void BuildBooks(const QString& aTemplateFolder)
    {
        fLedger = BuildLedgerFixture(*fDb, aTemplateFolder);
    }

    int16_t AddAccount(int aCode, TAccountType aType, const QString& aName)
    {
        TDbTable t(fDb.get());
        t.SetTableName(QStringLiteral("Accounts"));
        t.Open();
        t.Append();
        t.FieldByName(QStringLiteral("Account Code")).SetAsInteger(aCode);
        t.FieldByName(QStringLiteral("Account Type")).SetAsInteger(aType);
        t.FieldByName(QStringLiteral("Account Name")).SetAsString(aName);
        t.FieldByName(QStringLiteral("Account Interval")).SetAsInteger(1);
        t.Post();
        return int16_t(t.FieldByName(QStringLiteral("Account ID")).AsInteger());
    }

    static TDateTime Month(int aYear, int aMonth)
    {
        return TDateTime::EncodeDate(aYear, aMonth, 1);
    }

    TLedgerFixture fLedger;
};
