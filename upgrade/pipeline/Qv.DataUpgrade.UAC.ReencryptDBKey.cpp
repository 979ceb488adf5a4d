/*
 * Rewrites the table key stored in UACConfig from the older string cipher to the AES one, in
 * place. The data version decides whether the step applies, and the encryption version decides how
 * the stored text is decoded. Only the stored form changes; the key itself stays the same.
 */
#include "upgrade/pipeline/Qv.DataUpgrade.UAC.ReencryptDBKey.h"

#include "core/base/Qv.Version.Interfaces.h"
#include "core/crypto/MvEncryptP.h"
#include "core/crypto/UacStringEncrypt.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbDatabase.h"

TUACReencryptDBKeyUpgrader::TUACReencryptDBKeyUpgrader(
    std::shared_ptr<IQvDataUpgradeEnvironment> aEnvironment, TMainDatabaseFactory aDatabaseFactory,
    QByteArray aCipherKey)
    : FEnvironment(std::move(aEnvironment))
    , FDatabaseFactory(std::move(aDatabaseFactory))
    , FCipherKey(std::move(aCipherKey))
{}

std::shared_ptr<IQvDataUpgradeResult> TUACReencryptDBKeyUpgrader::DoUpgrade()
{
    const auto result = NewDataUpgradeResult();
    const int major = FEnvironment->GetDataVersion()->GetMajor();
    // Only the major number counts: 9.9 is converted, 10.0 is not. This check comes first, so
    // newer data needs no connection here. The step leaves no mark of its own that the key was
    // moved.
    if (major >= 10) {
        result->SetStatus(TQvDataUpgradeStatus::durNotApplicable);
        return result;
    }
    TMvDataBase* database = FDatabaseFactory();
    if (!database)
        throw EMvException(QStringLiteral("No connection to the set of books could be made."));
    if (database->TableExists(QStringLiteral("UACConfig"))) {
        QSqlQuery read = database->Execute(
            QStringLiteral("SELECT \"PropValue\" FROM \"UACConfig\" WHERE \"PropName\" = 'DBKey'"));
        // A missing row and an empty value are treated alike: nothing is rewritten and the step
        // still ends as ok.
        const QString stored = read.next() ? read.value(0).toString() : QString();
        // Ends the read before the same table is updated on this connection.
        read.finish();
        if (!stored.isEmpty()) {
            TMvEncrypt older(FCipherKey);
            // The older cipher's text form changed with version 6. The environment's encryption
            // version says which form the key is in now: the upgrade of data older than 9.5
            // stores a version-5 key in the version-6 form.
            if (FEnvironment->GetEncryptionVersion() <= 5)
                older.EncryptionForVersion5();
            else
                older.EncryptionForVersion6();
            // Decoding comes before the update, so a key that cannot be decoded raises while the
            // stored value is still untouched.
            const QString key = older.DecodeFromString(stored);
            const QString recoded = TUacStringEncrypt(FCipherKey).EncodeString(key);
            database->Execute(
                QStringLiteral(
                    "UPDATE \"UACConfig\" SET \"PropValue\" = ? WHERE \"PropName\" = 'DBKey'"),
                {recoded});
            Logger().Info(QStringLiteral("Finished updating UACConfig."));
        }
    }
    result->SetStatus(TQvDataUpgradeStatus::durOk);
    return result;
}
