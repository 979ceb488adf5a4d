/*
 * Enciphers a generated script under the key of the running major version, stores it where the
 * program looks for its routines, and reads it back through the program's own stream reader. Init
 * must come first, because the version, the keys, the cipher and the reader are all taken from the
 * service locator it fills. The same file is then damaged to check that opening it fails.
 */
#include "app/AOstAppInit.h"

#include "core/base/Qv.Version.Interfaces.h"
#include "core/crypto/Mv.Crypto.Intf.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/crypto/Qv.Crypto.Stream.h"
#include "core/log/Qv.ExceptionHandler.Utils.h"
#include "core/log/Qv.Log.h"
#include "core/options/ALocaleFactoryP.h"
#include "database/access/MvDB.h"
#include "database/datasource/Qv.DataSource.ProgramData.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/QvTest.h"

#include <QBuffer>
#include <QDir>

namespace {

class ProgramDataCipherTest : public ::testing::Test
{
protected:
    // Start-up leaves its state in process-wide objects, so each is reset here, also when an
    // ASSERT ends the test early.
    void TearDown() override
    {
        AppSession().reset();
        TQvExceptionHandlerUtils::SetSession(nullptr);
        TQvLocaleFactory::Instance().Reset();
        TQvSystemLog::SetWriterResolver(nullptr);
        ResetGlobalContainer();
        TDataAccess::SetCommonCreateCallback(nullptr);
        SetDataAccessTemplateDir(QString());
        AppStartupState() = TAppStartupState();
    }
};

} // namespace

TEST_F(ProgramDataCipherTest, TheProgramReadsItsDataFilesEncipheredUnderItsVersionKey)
{
    TOstAppInit init;
    ASSERT_TRUE(init.Init());

    // A routines file as the deployment ships it: enciphered under this major version's key.
    const int major = ServiceLocator().GetService<IQvVersionInfo>()->GetMajor();
    const auto keys = ServiceLocator().GetService<TMvCipherKeys>();
    QByteArray script;
    for (int i = 0; i < 40; ++i)
        script += "CREATE FUNCTION routine" + QByteArray::number(i) + "() ...;\r\n";
    QBuffer plain(&script);
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    const auto encipher = ServiceLocator().GetService<IMvStreamCrypto>();
    encipher->AssignSecretKey(
        QString::fromUtf8(keys->Value(TQvCryptoStream::StreamKeyName(major))));
    encipher->SetStream(&plain);
    const QByteArray cipher = encipher->EncryptStream();
    // Padding fills the last 16-byte block and adds a whole block when the text already fits. The
    // script is 10 * 33 + 30 * 34 = 1350 bytes, which leaves 6 over, so the cipher text has 1350 +
    // 16 - 6 = 1360.
    EXPECT_EQ(script.size() + 16 - script.size() % 16, cipher.size());
    const QString path = TQvProgramDataFolders::Program().VersionDir + "/sr.qvs";
    ASSERT_TRUE(QDir().mkpath(TQvProgramDataFolders::Program().VersionDir));
    QvTest::WriteFile(path, cipher);

    const auto reader = ServiceLocator().GetService<IQvProgramDataStreamReader>();
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->Open(TQvProgramDataType::pdtSqlRoutines));
    EXPECT_EQ(QString::fromUtf8(script), reader->ReadToEnd());
    reader->Close();

    // A file damaged at its end is refused rather than read as routines.
    QByteArray damaged = cipher;
    // The third byte from the end lies in the last block, which holds the padding, and the XOR is
    // certain to change it.
    damaged[damaged.size() - 3] = char(damaged.at(damaged.size() - 3) ^ 0x20);
    QvTest::WriteFile(path, damaged);
    EXPECT_THROW(reader->Open(TQvProgramDataType::pdtSqlRoutines), EMvCryptoBadBlockException);
    init.Finalise();
}
