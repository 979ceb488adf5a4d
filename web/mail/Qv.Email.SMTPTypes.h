#pragma once

// The TLS settings of an SMTP account as they are stored. Every stored SSL method number keeps
// its meaning, but sending never goes below TLS 1.2 whatever the number says.

#include <cstdint>

enum TMvSSLVersion : int32_t {
    asvSSLv2 = 0,
    asvSSLv23,
    asvSSLv3,
    asvTLSv1,
    asvTLSv1_1,
    asvTLSv1_2
};
enum TMvUseTLS : int32_t {
    autNoTLSSupport = 0,
    autUseImplicitTLS,
    autUseRequireTLS,
    autUseExplicitTLS
};
enum TMvSSLMode : int32_t { asmUnassigned = 0, asmClient, asmServer, asmBoth };
