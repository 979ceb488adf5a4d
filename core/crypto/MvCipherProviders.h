#pragma once

// The OpenSSL providers the ciphers need, and owners for OpenSSL's cipher objects.

#include <openssl/evp.h>

#include <memory>

// Loads the default and the legacy provider (Blowfish and RC4 live in the latter), once per
// process; raises EMvCipherError when either is missing.
void LoadCipherProviders();

struct TCipherDeleter
{
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using TCipherPtr = std::unique_ptr<EVP_CIPHER, TCipherDeleter>;
using TContextPtr = std::unique_ptr<EVP_CIPHER_CTX, TCipherDeleter>;
