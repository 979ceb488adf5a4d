/*
 * Checks how the manager stores, reads and changes the security level and key of a dataset. Both
 * are rows of the UACConfig table, the key in enciphered form, and the manager holds its own copy,
 * so the tests compare the two after each change. They cover level changes in sequence, a store
 * that fails halfway, key texts that are damaged or come from an older program, the fallbacks for
 * odd configuration values, the table lists and the factory's single manager.
 */
#include "access/tests/UacTestSupport.h"

#include "access/UacStoredRoutines.h"
#include "database/access/MvStoredRoutineRegistry.h"

namespace {

class UacSecurityLevelTest : public UacDatasetTest
{
protected:
    void TearDown() override
    {
        // A test that put a failing routine in place leaves the real one behind it.
        RegisterUacStoredRoutineBodies();
        UacDatasetTest::TearDown();
    }

    // Deciphers the stored row directly instead of asking the manager, so the table and the
    // manager's copy can be checked separately.
    QString StoredKey()
    {
        return TUacStringEncrypt(UacTestKeys().StringCipherKey())
            .DecodeString(Config(QStringLiteral("DBKey")));
    }
};

TEST_P(UacSecurityLevelTest, ALevelChangeStoresTheLevelAndTheEncipheredKey)
{
    // The cases build on each other, so their order matters: each starts from the level and key
    // that the one before left. The third expects "first key" only because the first stored it and
    // the second was refused.
    struct TCase
    {
        TDatabaseSecurityLevel Level;
        const char* NewKey;
        bool Result;
        const char* StoredLevel;
        const char* Key; // the dataset key afterwards
    } cases[] = {
        {dslBasic, "first key", true, "Standard", "first key"},
        {dslBasic, "other key", false, "Standard", "first key"}, // the level is set already
        {dslFull, "", true, "Full", "first key"},                // no new key keeps the key
        {dslBasic, "second key", true, "Standard", "second key"},
        {dslNone, "third key", true, "None", ""}, // no level, no key
    };
    TUACManager& manager = Manager();
    ASSERT_EQ(dslNone, manager.DatabaseSecurityLevel());
    // The progress callback is expected once for each table, so the number is taken from the
    // database and not fixed here.
    const int tables = int(fDb->GetTableNames().size());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.StoredLevel + std::string(" / ") + c.NewKey);
        // Emptied for each case, since a refusal is compared with the whole log and must be its
        // only line.
        fLog.clear();
        QStringList progress;
        const bool result = manager.SetDatabaseSecurityLevel(
            c.Level, QString::fromUtf8(c.NewKey),
            [&progress](const QString&, int aNum, int aCount, bool aOk, const QString& aMessage,
                        int aCode) {
                // One call becomes one text, number/count ok message code: the first of 40 tables
                // would read "1/40 1 Ok 0".
                progress << QStringLiteral("%1/%2 %3 %4 %5")
                                .arg(aNum)
                                .arg(aCount)
                                .arg(aOk)
                                .arg(aMessage)
                                .arg(aCode);
            });
        EXPECT_EQ(c.Result, result);
        EXPECT_EQ(QString::fromUtf8(c.StoredLevel), Config(QStringLiteral("SecurityLevel")));
        EXPECT_EQ(QString::fromUtf8(c.Key), manager.DBKey());
        EXPECT_EQ(QString::fromUtf8(c.Key), StoredKey());
        // Kept only enciphered.
        if (*c.Key) {
            EXPECT_FALSE(Config(QStringLiteral("DBKey")).contains(QString::fromUtf8(c.Key)));
        }
        if (c.Result) {
            ASSERT_EQ(tables, progress.size());
            EXPECT_EQ(QStringLiteral("1/%1 1 Ok 0").arg(tables), progress.first());
            // arg replaces each occurrence of %1, so the last call must carry the full count on
            // both sides of the slash.
            EXPECT_EQ(QStringLiteral("%1/%1 1 Ok 0").arg(tables), progress.last());
            EXPECT_TRUE(fLog.isEmpty());
        } else {
            // Setting the level that is already set walks no table and leaves the key alone; it
            // only logs the refusal.
            EXPECT_TRUE(progress.isEmpty());
            EXPECT_EQ(QStringList{QStringLiteral("Could not set security level Standard")}, fLog);
        }
    }
    // Written past the manager, so only a new reading of the configuration can return these
    // values.
    SetConfig(QStringLiteral("SecurityLevel"), QStringLiteral("Full"));
    SetConfig(QStringLiteral("DBKey"),
              TUacStringEncrypt(UacTestKeys().StringCipherKey()).EncodeString("read back"));
    TUACManager& reread = Manager();
    EXPECT_EQ(dslFull, reread.DatabaseSecurityLevel());
    EXPECT_EQ(QStringLiteral("read back"), reread.DBKey());
}

TEST_P(UacSecurityLevelTest, AFailedStoreKeepsTheOldLevelAndKey)
{
    TUACManager& manager = Manager();
    ASSERT_TRUE(manager.SetDatabaseSecurityLevel(dslBasic, QStringLiteral("old key"), {}));
    // Kept as enciphered text, so that the row can later be shown to be exactly what it was.
    const QString storedKey = Config(QStringLiteral("DBKey"));
    // The level is written first, then the key fails: the level must not stay.
    TMvStoredRoutineRegistry::Instance().Register(
        QStringLiteral("UAC_UACConfig_SetProperty"), [](TMvRoutineCall& aCall) {
            // Only the key fails. Other properties are really written, which puts the new level in
            // the table before the exception and gives the manager something to undo.
            if (aCall.Param(QStringLiteral("aPropName")).toString() == QLatin1String("DBKey"))
                throw EMvException(QStringLiteral("disk full"));
            aCall.Database().Execute(
                QStringLiteral("UPDATE \"UACConfig\" SET \"PropValue\" = ? WHERE \"PropName\" = ?"),
                {aCall.Param(QStringLiteral("aPropValue")),
                 aCall.Param(QStringLiteral("aPropName"))});
            aCall.SetParam(QStringLiteral("aResultMsg"), QStringLiteral("Ok"));
        });
    fLog.clear();
    EXPECT_FALSE(manager.SetDatabaseSecurityLevel(dslFull, QStringLiteral("new key"), {}));
    EXPECT_EQ(QStringList{QStringLiteral("Could not set security level Full")}, fLog);
    EXPECT_EQ(QStringLiteral("Standard"), Config(QStringLiteral("SecurityLevel")));
    EXPECT_EQ(storedKey, Config(QStringLiteral("DBKey")));
    // The manager's own copy must go back as well; otherwise it would disagree with the table
    // until the next load.
    EXPECT_EQ(dslBasic, manager.DatabaseSecurityLevel());
    EXPECT_EQ(QStringLiteral("old key"), manager.DBKey());
    // A key that cannot be stored is one failure, and no table is walked.
    int walked = 0;
    // The result counts failures. The key is stored before the tables are visited, so the callback
    // is not reached.
    EXPECT_EQ(1, manager.ApplyCurrentSecurityToDatabase(
                     QStringLiteral("new key"),
                     [&walked](const QString&, int, int, bool, const QString&, int) { ++walked; }));
    EXPECT_EQ(0, walked);
    EXPECT_EQ(QStringLiteral("old key"), manager.DBKey());
}

TEST_P(UacSecurityLevelTest, ADamagedKeyTextIsLoggedAndLeftAsItIs)
{
    SetConfig(QStringLiteral("SecurityLevel"), QStringLiteral("Standard"));
    SetConfig(QStringLiteral("DBKey"), QStringLiteral("bm90IGEga2V5IGF0IGFsbA=="));
    // Version 11 reads the key with the current cipher, while 0 stands for an unknown program and
    // also tries the older one. Neither may succeed on this text.
    for (const int version : {11, 0}) {
        SCOPED_TRACE(version);
        fLog.clear();
        TUACManager& manager = Manager(version);
        EXPECT_EQ(QString(), manager.DBKey());
        EXPECT_TRUE(fLog.contains(
            QStringLiteral("The dataset key stored in the configuration cannot be read")));
        // The unreadable text must stay in the table: overwriting it would destroy what might
        // still be needed to recover the key.
        EXPECT_EQ(QStringLiteral("bm90IGEga2V5IGF0IGFsbA=="), Config(QStringLiteral("DBKey")));
    }
}

TEST_P(UacSecurityLevelTest, TheKeyOfAnOlderProgramIsReadWithItsCipher)
{
    TMvEncrypt legacy(UacTestKeys().StringCipherKey());
    // Switches the cipher to the version 5 form and so has to come before the two values are
    // encoded.
    legacy.EncryptionForVersion5();
    SetConfig(QStringLiteral("DBKey"), legacy.EncodeToString(QStringLiteral("version 5 key")));
    SetConfig(QStringLiteral("SystemUserName"), legacy.EncodeToString(QStringLiteral("sys.qvrw")));
    TUACManager& manager = Manager(5);
    EXPECT_EQ(evV5, manager.EncryptionVersion());
    EXPECT_EQ(QStringLiteral("version 5 key"), manager.DBKey());
    // The system user name is enciphered in the same way as the key and must be read with the same
    // older cipher.
    EXPECT_EQ(QStringLiteral("sys.qvrw"), manager.SystemUserName());
    // Not knowing the program, the AES code is tried first and the older cipher after it.
    TMvEncrypt version6(UacTestKeys().StringCipherKey());
    SetConfig(QStringLiteral("DBKey"), version6.EncodeToString(QStringLiteral("older key")));
    EXPECT_EQ(QStringLiteral("older key"), Manager(0).DBKey());
    // The cipher version is not the program version: program 11 uses evV10.
    EXPECT_EQ(evV10, Manager(11).EncryptionVersion());
}

TEST_P(UacSecurityLevelTest, TheConfigurationIsReadWithItsFallbacks)
{
    SetConfig(QStringLiteral("SecurityLevel"), QStringLiteral("sTaNdArD"));
    SetConfig(QStringLiteral("ConfigOnStartup"), QStringLiteral("Sometimes"));
    TUACManager& manager = Manager();
    // The level is recognised whatever its case.
    EXPECT_EQ(dslBasic, manager.DatabaseSecurityLevel());
    EXPECT_EQ(cuosDoNotConfig, manager.ConfigOnStartup());
    // The unknown startup value is replaced in the table too, so the next load finds a valid one.
    EXPECT_EQ(QStringLiteral("DoNotConfig"), Config(QStringLiteral("ConfigOnStartup")));
    EXPECT_TRUE(
        fLog.contains(QStringLiteral("Unknown ConfigOnStartup value Sometimes read from DB")));
    EXPECT_TRUE(fLog.contains(QStringLiteral("Error reading config property DBKey")));
    // A dataset key of eight characters is available after loading.
    EXPECT_EQ(8, manager.RandomDatasetKey().size());

    // A level this program cannot read is refused before anything is stored; books without the
    // row were never secured.
    Sql(QStringLiteral("DELETE FROM \"UACConfig\" WHERE \"PropName\" = 'RandomDatasetKey'"));
    for (const QString& unknown : {QStringLiteral("Paranoid"), QString()}) {
        SetConfig(QStringLiteral("SecurityLevel"), unknown);
        fLog.clear();
        try {
            Manager();
            ADD_FAILURE() << "the level \"" << unknown.toStdString() << "\" was taken";
        } catch (const EUACException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("The security level \"%1\" stored in this set "
                                                  "of books is not one this program knows. The "
                                                  "books are not opened, as they may be secured.")
                                       .arg(unknown));
        }
        // The refusal is both logged and raised, with the unknown level named in each.
        EXPECT_TRUE(
            fLog.contains(QStringLiteral("Unknown security level %1 read from DB").arg(unknown)));
        // The row was deleted above, and a manager that got further would have made it again.
        // "(missing)" therefore shows that loading stopped before it wrote anything.
        EXPECT_EQ(QStringLiteral("(missing)"), Config(QStringLiteral("RandomDatasetKey")));
    }
    // A missing row is treated differently from an unknown level: it means no security, and the
    // dataset opens with a log line.
    Sql(QStringLiteral("DELETE FROM \"UACConfig\" WHERE \"PropName\" = 'SecurityLevel'"));
    fLog.clear();
    EXPECT_EQ(dslNone, Manager().DatabaseSecurityLevel());
    EXPECT_TRUE(fLog.contains(QStringLiteral("Error reading config property SecurityLevel")));
}

TEST_P(UacSecurityLevelTest, TheTableListsAndTheSchemaHooksChangeNothing)
{
    EXPECT_TRUE(TUACManager::IsSystemTable(QStringLiteral("user")));
    EXPECT_FALSE(TUACManager::IsSystemTable(QStringLiteral("Accounts")));
    EXPECT_TRUE(TUACManager::IsTableEncryptedForBasicSecurity(QStringLiteral("Accounts")));
    // Transact is not enciphered at the basic level, although the check below shows that
    // enciphering it is allowed.
    EXPECT_FALSE(TUACManager::IsTableEncryptedForBasicSecurity(QStringLiteral("Transact")));
    EXPECT_FALSE(TUACManager::IsTableEncryptionAllowed(QStringLiteral("$SQL$VIEWS")));
    EXPECT_TRUE(TUACManager::IsTableEncryptionAllowed(QStringLiteral("Transact")));
    TUACManager& manager = Manager();
    EXPECT_EQ(0, manager.ApplyCurrentSecurityToTable(QStringLiteral("Accounts"), QString(),
                                                     QStringLiteral("key")));
    // The schema build hands a table it made to the manager.
    IUACTableSecurity& schemaHook = manager;
    // Called through the interface with the table name alone, as the schema build does. The table
    // must still be there afterwards.
    schemaHook.ApplyCurrentSecurityToTable(QStringLiteral("Accounts"));
    EXPECT_TRUE(fDb->TableExists(QStringLiteral("Accounts")));
}

TEST_P(UacSecurityLevelTest, TheFactoryKeepsOneManager)
{
    // Holds only if no earlier test has left a manager in the factory.
    EXPECT_EQ(nullptr, TUACFactory::UACManager());
    TUacManagerSettings settings = TUacManagerSettings::FromKeys(UacTestKeys());
    TUACManager& first = TUACFactory::GetUACManager(*fDb, settings, {});
    TUACManager& second = TUACFactory::GetUACManager(*fDb, settings, {});
    // The second call returns the existing object and builds no other.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(&first, TUACFactory::UACManager());
    EXPECT_NE(nullptr, TUACFactory::RoleAuth());
    TUACFactory::FreeUACManager();
    EXPECT_EQ(nullptr, TUACFactory::UACManager());
    // RoleAuth depends on the manager: once that is freed it raises, whereas UACManager returns
    // null.
    EXPECT_THROW(TUACFactory::RoleAuth(), EUACException);
}

QV_ON_EACH_ENGINE(UacSecurityLevelTest);

} // namespace
