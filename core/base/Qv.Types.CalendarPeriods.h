#pragma once

// A year of twelve calendar months named by its first month: the ordinal of a defined value is
// that month's number (apJulJun = 7, July to June).

#include <cstdint>

enum TAccountingPeriod : uint8_t {
    apUndefined = 0,
    apJanDec,
    apFebJan,
    apMarFeb,
    apAprMar,
    apMayApr,
    apJunMay,
    apJulJun,
    apAugJul,
    apSepAug,
    apOctSep,
    apNovOct,
    apDecNov
};
