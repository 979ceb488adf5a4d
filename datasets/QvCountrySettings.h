#pragma once

// Captions, input masks and checks that depend on the dataset's country. Two keys are used:
// the country locale name ("en-AU"; "en-NZ" or "mi-NZ") and the country code (61 Australia,
// 64 New Zealand, 0 otherwise).

#include "core/base/MvDateTime.h"
#include "datasets/PTypesX.h"

#include <QString>
#include <cstdint>

// Whether an account's GST is tracked in full, and from when GST is tracked at all. The
// accounting model registers it; until then no account is tracked.
class IGSTTracking
{
public:
    virtual ~IGSTTracking() = default;
    virtual bool GSTTracking_Full(int32_t aAccountID) = 0;
    virtual TDateTime GSTTracking_StartDate() = 0;
};

// "ABN", "GST No" or "Tax No".
QString TaxNumberLabel(const QString& aLocaleName);
// "99 999 999 999", "999-999-999" or twelve "X".
QString TaxNumberMask(const QString& aLocaleName);

// What a masked tax-number field of the country takes; the form applies it to its control.
struct TTaxNumberEditMask
{
    int MaxLength = 12;
    QString EditMask;
};
TTaxNumberEditMask TaxNumberEditMask(uint16_t aCountryCode);

QString CashBasisLabel(uint16_t aCountryCode);
QString AccrualBasisLabel(uint16_t aCountryCode);
QString HybridBasisLabel(uint16_t aCountryCode);
QString InvoiceOnlyLabel(uint16_t aCountryCode);
// Takes the method as a number so that a value outside the enumeration reads "Undefined".
QString AccountingMethodLabel(int aMethod, uint16_t aCountryCode);
QString GSTSupplyDescription(uint16_t aCountryCode, TGSTRateType aRateType);
QString GSTInPriceDescription(uint16_t aCountryCode, int32_t aRateID, TGSTRateType aRateType,
                              const QString& aDefault);
bool IsAustraliaCountryCode(uint16_t aCountryCode);

// The Australian Taxation Office's check of an 11-digit Australian Business Number.
bool IsValidABN(const QString& aText);
// Inland Revenue's check digit of a 9-digit New Zealand IRD (GST) number.
bool IsValidIRDNumber(const QString& aText);

// The tax-rate code of a posting: 0 when the account's GST is not tracked in full or the date
// lies before tracking starts; otherwise by accounting method and country.
int GSTRateStatusAt(int32_t aAccountID, TGSTTrackingBasis aMethod, TAccountType aAccountType,
                    TDateTime aDate, uint16_t aCountryCode);

// Lays a text into an edit mask whose literals are kept ("9" and "0" take a digit, "L", "A",
// "C" and their lower-case forms any character); positions past the text get the blank.
QString ApplyEditMask(const QString& aMask, const QString& aText, QChar aBlank = u' ');
