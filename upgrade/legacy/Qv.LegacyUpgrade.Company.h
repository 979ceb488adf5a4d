#pragma once

// The primary company's settings the legacy steps decide by, read from the dataset being
// upgraded: its identity on disk may not have been loaded yet, or may be older than the rows.

#include <QString>
#include <cstdint>

class TQvLegacyUpgradeContext;

struct TQvLegacyCompany
{
    int32_t CompanyID = 0;
    QString CountryLocale;
    uint16_t StoredCountryCode = 0;
    // As the dataset's identity tells it: from the locale when there is one (61 Australia, 64
    // New Zealand, else 0), else the stored code.
    uint16_t CountryCode() const;
};

TQvLegacyCompany LegacyPrimaryCompany(TQvLegacyUpgradeContext& aContext);
