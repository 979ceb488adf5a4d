#include "core/crypto/MvCipherProviders.h"

#include "core/crypto/MvBlowfishRC4.h"

#include <openssl/provider.h>

void LoadCipherProviders()
{
    // Loading the legacy provider explicitly stops the default one from loading on its own, so
    // both are loaded. They are held for the life of the process; OpenSSL releases them at exit.
    static OSSL_PROVIDER* const defaultProvider = OSSL_PROVIDER_load(nullptr, "default");
    static OSSL_PROVIDER* const legacyProvider = OSSL_PROVIDER_load(nullptr, "legacy");
    if (!defaultProvider || !legacyProvider)
        throw EMvCipherError(QStringLiteral("The Blowfish and RC4 ciphers are not available"));
}
