#pragma once

// The light view of the user's e-mail method, for forms that only ask whether mail goes through
// the desktop mail program; and the two e-mail options it shares with the configuration.

#include "web/mail/Qv.Email.Interfaces.h"

#include <memory>

class IQvOptions;

// Section "Email" of the options common to the family's programs, roaming with the user.
TEmailMethod LoadEmailMethodOption(IQvOptions& aOptions);
void SaveEmailMethodOption(IQvOptions& aOptions, TEmailMethod aValue);
TEmailClient LoadEmailClientOption(IQvOptions& aOptions);
void SaveEmailClientOption(IQvOptions& aOptions, TEmailClient aValue);

class TEmailMethodCheck : public IEmailMethodCheck
{
public:
    TEmailMethodCheck(std::shared_ptr<IQvOptions> aQvOptions, IEmailConfig& aEmailConfig);

    TEmailMethod EmailMethod() const override { return FEmailMethod; }
    // Not saved.
    void SetEmailMethod(TEmailMethod aValue) override { FEmailMethod = aValue; }
    // Reads the option again: another program may have changed it.
    bool UsesMAPIEmailClient() override;
    QString EmailClientString() const override { return FEmailClientString; }

private:
    std::shared_ptr<IQvOptions> FQvOptions;
    TEmailMethod FEmailMethod = emUndefined;
    QString FEmailClientString;
};
