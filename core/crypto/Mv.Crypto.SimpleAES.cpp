#include "core/crypto/Mv.Crypto.SimpleAES.h"

#include "core/crypto/Mv.Crypto.PKCS5Padding.h"
#include "core/crypto/MvCipherProviders.h"

#include <openssl/err.h>

namespace {

// The library's latest error code, as the status of a failure message.
QString Status()
{
    return QString::number(ERR_get_error(), 16);
}

QString Status(unsigned long code)
{
    return QString::number(code, 16);
}

// What the library itself reports for a length that is no whole number of blocks.
unsigned long NotWholeBlocks()
{
    return ERR_PACK(ERR_LIB_EVP, 0, EVP_R_DATA_NOT_MULTIPLE_OF_BLOCK_LENGTH);
}

} // namespace

struct TMvCryptoSimpleAES::TSession
{
    QByteArray KeyMemory;
    TCipherPtr Algorithm;
    TContextPtr Encoder;
    TContextPtr Decoder;

    ~TSession() { KeyMemory.fill('\0'); }

    EVP_CIPHER_CTX* Context(bool encipher, const QString& keyError)
    {
        TContextPtr& context = encipher ? Encoder : Decoder;
        if (!context) {
            static const unsigned char zeroVector[BlockSize] = {};
            TContextPtr created(EVP_CIPHER_CTX_new());
            if (!created ||
                !EVP_CipherInit_ex2(created.get(), Algorithm.get(),
                                    reinterpret_cast<const unsigned char*>(KeyMemory.constData()),
                                    zeroVector, encipher ? 1 : 0, nullptr) ||
                !EVP_CIPHER_CTX_set_padding(created.get(), 0))
                throw EMvCryptoException(keyError.arg(Status()));
            context = std::move(created);
        }
        return context.get();
    }

    // Runs whole blocks through the session's chain in that direction.
    void Run(bool encipher, const QByteArray& input, QByteArray& output)
    {
        const QString lengthError =
            encipher ? QStringLiteral("Encrypt error finding result length (should input be "
                                      "padded?): %1")
                     : QStringLiteral("Decrypt error finding result length: %1");
        if (input.size() % BlockSize != 0)
            throw EMvCryptoException(lengthError.arg(Status(NotWholeBlocks())));
        EVP_CIPHER_CTX* context = Context(encipher, QStringLiteral("Error generating key: %1"));
        QByteArray result(input.size(), '\0');
        int written = 0;
        if (!input.isEmpty() &&
            !EVP_CipherUpdate(context, reinterpret_cast<unsigned char*>(result.data()), &written,
                              reinterpret_cast<const unsigned char*>(input.constData()),
                              int(input.size())))
            throw EMvCryptoException((encipher ? QStringLiteral("Error encrypting: %1")
                                               : QStringLiteral("Error decrypting: %1"))
                                         .arg(Status()));
        if (written != input.size())
            throw EMvCryptoException((encipher
                                          ? QStringLiteral("Encrypt expected %1 bytes, wrote %2")
                                          : QStringLiteral("Decrypt expected %1 bytes, wrote %2"))
                                         .arg(input.size())
                                         .arg(written));
        output = result;
    }
};

TMvCryptoSimpleAES::TMvCryptoSimpleAES() = default;

TMvCryptoSimpleAES::~TMvCryptoSimpleAES() = default;

void TMvCryptoSimpleAES::OpenCryptoSession(const QString& aKeySecret)
{
    if (fSession)
        throw EMvCryptoException(QStringLiteral("Crypto session already open"));
    LoadCipherProviders();
    auto session = std::make_unique<TSession>();
    session->Algorithm.reset(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr));
    if (!session->Algorithm)
        throw EMvCryptoException(
            QStringLiteral("Error obtaining algorithm provider: %1").arg(Status()));
    if (EVP_CIPHER_get_key_length(session->Algorithm.get()) != KeyObjectLength)
        throw EMvCryptoException(QStringLiteral("Error getting key size: %1").arg(Status()));
    if (EVP_CIPHER_get_block_size(session->Algorithm.get()) != BlockSize)
        throw EMvCryptoException(QStringLiteral("Error getting block length: %1").arg(Status()));

    QByteArray secret = aKeySecret.toUtf8();
    if (secret.size() > KeyObjectLength) {
        const auto count = secret.size();
        secret.fill('\0');
        throw EMvCryptoException(QStringLiteral("Key secret produced %1 bytes, only want %2")
                                     .arg(count)
                                     .arg(KeyObjectLength));
    }
    for (qsizetype i = secret.size(); i < KeyObjectLength; ++i)
        secret.append(char(i % 255));
    session->KeyMemory = secret;
    secret.fill('\0');
    fSession = std::move(session);
}

void TMvCryptoSimpleAES::CloseCryptoSession()
{
    if (!fSession)
        throw EMvCryptoException(QStringLiteral("Crypto session not open"));
    fSession.reset();
}

bool TMvCryptoSimpleAES::IsCryptoSessionOpen() const
{
    return fSession != nullptr;
}

void TMvCryptoSimpleAES::Encrypt(QByteArray& aInput, QByteArray& aOutput, bool aPadInput)
{
    if (!fSession)
        throw EMvCryptoException(QStringLiteral("Crypto session must be opened before encrypting"));
    if (aPadInput)
        TPKCS5Padding::PadBlock(aInput, BlockSize);
    fSession->Run(true, aInput, aOutput);
}

void TMvCryptoSimpleAES::Decrypt(const QByteArray& aInput, QByteArray& aOutput, bool aUnpadInput)
{
    if (!fSession)
        throw EMvCryptoException(QStringLiteral("Crypto session must be opened before decrypting"));
    fSession->Run(false, aInput, aOutput);
    if (!aUnpadInput || aOutput.isEmpty())
        return;
    const int padding = TPKCS5Padding::GetPaddingByteCount(aOutput, BlockSize);
    if (padding == 0)
        throw EMvCryptoBadBlockException(QStringLiteral(
            "The final block has no valid padding: the data is damaged or the key is wrong"));
    aOutput.chop(padding);
}

void TMvCryptoSimpleAES::EncryptString(const QString& aInput, QByteArray& aOutput, bool aPadInput)
{
    QByteArray bytes = aInput.toUtf8();
    Encrypt(bytes, aOutput, aPadInput);
}

void TMvCryptoSimpleAES::DecryptString(const QByteArray& aInput, QString& aOutput, bool aUnpadInput)
{
    QByteArray bytes;
    Decrypt(aInput, bytes, aUnpadInput);
    aOutput = QString::fromUtf8(bytes);
}
