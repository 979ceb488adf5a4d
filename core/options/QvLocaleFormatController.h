/*
 * Puts a small abstract interface over the controller, so callers can read formats and currency
 * options without knowing the concrete class. The option classes are plain holders: the controller
 * writes the raw value in with SetOptions, and the getters decode it on demand. The locale itself
 * and the date options are offered only by the concrete controller.
 */
#pragma once

// Hands out the current locale's format settings, the format helpers and the user's currency
// and date options, and tells registered listeners when the locale's formats were rebuilt.

#include "core/options/ALocaleP.h"
#include "core/options/QvLocaleFormatHelper.h"

#include <vector>

class IMvLocaleCurrencyOptions
{
public:
    virtual ~IMvLocaleCurrencyOptions() = default;
    virtual bool NegativesRed() const = 0;
    virtual bool CountryCodeCurrencySymbol() const = 0;
    virtual uint32_t Options() const = 0;
    // Red 230, green 0, blue 0 as a palette-relative colour value.
    virtual uint32_t DebitColor() const = 0;
    virtual void SetOptions(uint32_t value) = 0;
};

class IMvLocaleDateOptions
{
public:
    virtual ~IMvLocaleDateOptions() = default;
    virtual bool UseLocaleFormat() const = 0;
    virtual TMvDateOptions Options() const = 0;
    virtual void SetOptions(const TMvDateOptions& value) = 0;
};

class TQvLocaleFormatControllerCurrencyOptions : public IMvLocaleCurrencyOptions
{
public:
    // Bits 16 to 23 hold this flag: 0x00010000 shifted right by 16 leaves 1, so the result is
    // true, while 0x01000000 leaves 0x100, whose low byte is 0, giving false.
    bool NegativesRed() const override { return (FOptions >> 16 & 0xFF) != 0; }
    // The top byte is the flag here; a non-zero value counts as set.
    bool CountryCodeCurrencySymbol() const override { return (FOptions >> 24 & 0xFF) != 0; }
    uint32_t Options() const override { return FOptions; }
    // 0xE6 is 230 in the lowest byte, which is red; the leading 0x02 marks the colour as
    // palette-relative.
    uint32_t DebitColor() const override { return 0x020000E6; }
    void SetOptions(uint32_t value) override { FOptions = value; }

private:
    uint32_t FOptions = 0;
};

class TQvLocaleFormatControllerDateOptions : public IMvLocaleDateOptions
{
public:
    bool UseLocaleFormat() const override { return FOptions.UseLocaleFormat; }
    TMvDateOptions Options() const override { return FOptions; }
    void SetOptions(const TMvDateOptions& value) override { FOptions = value; }

private:
    TMvDateOptions FOptions;
};

class TMvLocaleFormatController
{
public:
    virtual ~TMvLocaleFormatController() = default;
    virtual TFormatSettings FormatSettings() = 0;
    virtual IMvLocaleFormatHelpersPtr FormatHelpers() = 0;
    virtual std::shared_ptr<IMvLocaleCurrencyOptions> OptionsCurrency() = 0;
    // Returns a token for UnRegisterForChange.
    virtual int RegisterForChange(TMvFormatControllerChangeEvent handler) = 0;
    virtual void UnRegisterForChange(int token) = 0;
};

class TQvLocaleFormatController : public TMvLocaleFormatController
{
public:
    TQvLocaleFormatController();
    ~TQvLocaleFormatController() override;
    // A copy would share FSig, and destroying it would end the original's subscription, whose
    // handler is bound to the original's address.
    TQvLocaleFormatController(const TQvLocaleFormatController&) = delete;
    TQvLocaleFormatController& operator=(const TQvLocaleFormatController&) = delete;

    TFormatSettings FormatSettings() override;
    IMvLocaleFormatHelpersPtr FormatHelpers() override;
    std::shared_ptr<IMvLocaleCurrencyOptions> OptionsCurrency() override;
    int RegisterForChange(TMvFormatControllerChangeEvent handler) override;
    void UnRegisterForChange(int token) override;

    // The locale of the open dataset, kept from its first use; raises LocaleException when no
    // dataset was opened yet.
    IQvLocalePtr Locale();
    TFormatSettings FormatSettingsGrid();
    TFormatSettings FormatSettingsReport();
    std::shared_ptr<IMvLocaleDateOptions> OptionsDate();
    static TFormatSettings SystemUserFormatSettings();

private:
    IQvLocalePtr FLocale;
    // Created on first request and then reused, so callers hold pointers to the same instance the
    // controller refills.
    std::shared_ptr<TQvLocaleFormatControllerCurrencyOptions> FOptionsCurrency;
    std::shared_ptr<TQvLocaleFormatControllerDateOptions> FOptionsDate;
    std::shared_ptr<TQvLocaleFormatHelpers> FFormatHelper;
    // Kept in registration order, which is also the order the handlers are called in.
    std::vector<std::pair<int, TMvFormatControllerChangeEvent>> FChangeRegister;
    int FNextToken = 0;
    int FSig = 0;
};
