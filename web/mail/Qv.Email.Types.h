#pragma once

// The kinds of mail every mail unit shares. The numbers are stored (options, the EmailConfig
// table) and written to logs: never reorder.

#include <cstdint>

enum TEmailMethod : int32_t {
    emUndefined = 0,
    emNoEmail,
    emClient,
    emFuture3,
    emFuture4,
    emFuture5,
    emFuture6,
    emFuture7,
    emFuture8,
    emFuture9,
    emQuorvelLive,
    emGmail,
    emMicrosoft,
    emYahooMail,
    emBigPond,
    emTelstraMail,
    emFuture16,
    emFuture17,
    emFuture18,
    emFuture19,
    emOther
};
constexpr int EmailMethodCount = 21;

enum TMvEmailAcctType : int32_t { aeatNone = 0, aeatSMTP, aeatAPI };
enum TEmailSendMethod : int32_t { esmUndefined = 0, esmSMTP, esmAPI };
enum TMvAuthType : int32_t { aatNone = 0, aatDefault, aatSASL, aatOAuth2 };
