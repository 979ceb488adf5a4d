#pragma once

// Checks a configuration before a mail is composed; a failure is also written to "Email.log" in
// the logs folder, for support to read.

#include "web/mail/Qv.Email.Interfaces.h"

#include <memory>

class TTextLog;

extern const QString EmailDiagnosticLogName;

class TEmailConfigValidator : public IEmailConfigValidator
{
public:
    TEmailConfigValidator();
    ~TEmailConfigValidator() override;
    TEmailConfigValidator(const TEmailConfigValidator&) = delete;
    TEmailConfigValidator& operator=(const TEmailConfigValidator&) = delete;

    TEmailConfigValidationStatus IsValid() const override { return FIsValid; }
    QString StatusMessage() const override { return FStatusMessage; }
    // Never raises.
    void Validate(IEmailConfig& aEmailConfig) override;

private:
    void Fail(TEmailConfigValidationStatus aStatus, const QString& aMessage);
    void CheckAddressMatchesSignIn(IEmailConfig& aEmailConfig, const QString& aProvider);

    TEmailConfigValidationStatus FIsValid = ecvsOk;
    QString FStatusMessage;
    std::unique_ptr<TTextLog> FDiagnosticLog;
};
