#include "core/crypto/MvBlowfishRC4.h"

#include "core/crypto/MvCipherProviders.h"

#include <openssl/rand.h>

namespace {

TContextPtr StartCipher(const char* name, const QByteArray& key, const QByteArray& vector,
                        bool encipher)
{
    LoadCipherProviders();
    TCipherPtr cipher(EVP_CIPHER_fetch(nullptr, name, nullptr));
    TContextPtr context(EVP_CIPHER_CTX_new());
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* ivBytes =
        vector.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(vector.constData());
    const int direction = encipher ? 1 : 0;
    if (!cipher || !context ||
        !EVP_CipherInit_ex2(context.get(), cipher.get(), nullptr, nullptr, direction, nullptr) ||
        !EVP_CIPHER_CTX_set_key_length(context.get(), key.size()) ||
        !EVP_CipherInit_ex2(context.get(), nullptr, keyBytes, ivBytes, direction, nullptr) ||
        !EVP_CIPHER_CTX_set_padding(context.get(), 0))
        throw EMvCipherError(QStringLiteral("The %1 cipher refused the key").arg(name));
    return context;
}

void Update(EVP_CIPHER_CTX* context, char* data, int length)
{
    auto* bytes = reinterpret_cast<unsigned char*>(data);
    int written = 0;
    if (!EVP_CipherUpdate(context, bytes, &written, bytes, length) || written != length)
        throw EMvCipherError(
            QStringLiteral("The cipher failed on a block of %1 bytes").arg(length));
}

void PutLittleEndian(char* target, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        target[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t GetLittleEndian(const unsigned char* source)
{
    return uint32_t(source[0]) | uint32_t(source[1]) << 8 | uint32_t(source[2]) << 16 |
           uint32_t(source[3]) << 24;
}

} // namespace

struct TMvBlowfishRC4::TState
{
    TContextPtr Blowfish;
    TContextPtr Stream;
};

TMvBlowfishRC4::TMvBlowfishRC4(const QByteArray& key)
    : FKey(key)
{
    if (key.isEmpty())
        throw EMvCipherError(QStringLiteral("The cipher key is empty"));
    LoadCipherProviders();
    Reset(0, 0);
}

TMvBlowfishRC4::~TMvBlowfishRC4()
{
    FKey.fill('\0');
}

void TMvBlowfishRC4::RandomIV(uint32_t& left, uint32_t& right)
{
    unsigned char bytes[8];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw EMvCipherError(QStringLiteral("The random source gave no vector"));
    left = GetLittleEndian(bytes);
    right = GetLittleEndian(bytes + 4);
    Reset(left, right);
}

void TMvBlowfishRC4::Reset(uint32_t left, uint32_t right)
{
    FVector = VectorBytes(left, right);
    FEncoder.reset();
    FDecoder.reset();
}

void TMvBlowfishRC4::Encode(char* data, int length)
{
    Run(true, data, length);
}

void TMvBlowfishRC4::Decode(char* data, int length)
{
    Run(false, data, length);
}

void TMvBlowfishRC4::Run(bool encipher, char* data, int length)
{
    if (length < 0 || length % 8 != 0)
        throw EMvCipherError(QStringLiteral("%1 bytes are not whole cipher blocks").arg(length));
    std::unique_ptr<TState>& state = encipher ? FEncoder : FDecoder;
    if (!state) {
        state = std::make_unique<TState>();
        state->Blowfish = StartCipher("BF-CBC", FKey, FVector, encipher);
        state->Stream = StartCipher("RC4", FKey + FVector, QByteArray(), encipher);
    }
    if (length == 0)
        return;
    if (encipher) {
        Update(state->Blowfish.get(), data, length);
        Update(state->Stream.get(), data, length);
    } else {
        Update(state->Stream.get(), data, length);
        Update(state->Blowfish.get(), data, length);
    }
}

QByteArray TMvBlowfishRC4::VectorBytes(uint32_t left, uint32_t right)
{
    QByteArray bytes(8, '\0');
    PutLittleEndian(bytes.data(), left);
    PutLittleEndian(bytes.data() + 4, right);
    return bytes;
}
