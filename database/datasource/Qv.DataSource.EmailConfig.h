#pragma once

// The row of table EmailConfig that holds one user's mail account for one e-mail method. The
// e-mail configuration service owns the meaning of the values; the password reaches this class
// already enciphered by that service.

#include "database/access/ADatabaseProviderI.h"

#include <QString>
#include <cstdint>
#include <memory>

// The values of a mail account as the e-mail configuration service holds them.
class IEmailAccountValues
{
public:
    virtual ~IEmailAccountValues() = default;
    virtual QString GetAccountName() const = 0;
    virtual int16_t GetAccountType() const = 0;
    virtual QString GetEmailAddress() const = 0;
    // Enciphered.
    virtual QString GetPassword() const = 0;
    virtual uint16_t GetPort() const = 0;
    virtual QString GetReplyAddress() const = 0;
    virtual int16_t GetSSLMethod() const = 0;
    virtual int16_t GetSSLMode() const = 0;
    virtual QString GetUsername() const = 0;
    virtual QString GetIncomingMailServer() const = 0;
    virtual QString GetOutgoingMailServer() const = 0;
    virtual int16_t GetAuthType() const = 0;
    virtual int16_t GetUseTLS() const = 0;
};

// The row's values as they were last loaded or saved, and its identity.
class IEmailConfigDS : public IEmailAccountValues
{
public:
    virtual uint32_t GetId() const = 0;
    // False, the values kept, when the user has no account for the method.
    virtual bool Load(int32_t aUserId, int32_t aEmailMethod) = 0;
    // Inserts a row (its identity then given by GetId) or updates the user's row for the method.
    virtual void Save(int32_t aUserId, int32_t aEmailMethod, const IEmailAccountValues& aConfig,
                      bool aNewRecord) = 0;
};

class TEmailConfigDS : public IEmailConfigDS
{
public:
    explicit TEmailConfigDS(std::shared_ptr<IDatabaseProvider> aDatabaseProvider);

    uint32_t GetId() const override { return fId; }
    QString GetAccountName() const override { return fAccountName; }
    int16_t GetAccountType() const override { return fAccountType; }
    QString GetEmailAddress() const override { return fEmailAddress; }
    QString GetPassword() const override { return fPassword; }
    uint16_t GetPort() const override { return fPort; }
    QString GetReplyAddress() const override { return fReplyAddress; }
    int16_t GetSSLMethod() const override { return FSSLMethod; }
    int16_t GetSSLMode() const override { return fSSLMode; }
    QString GetUsername() const override { return fUsername; }
    QString GetIncomingMailServer() const override { return fIncomingMailServer; }
    QString GetOutgoingMailServer() const override { return fOutgoingMailServer; }
    int16_t GetAuthType() const override { return fAuthType; }
    int16_t GetUseTLS() const override { return fUseTLS; }
    bool Load(int32_t aUserId, int32_t aEmailMethod) override;
    void Save(int32_t aUserId, int32_t aEmailMethod, const IEmailAccountValues& aConfig,
              bool aNewRecord) override;

private:
    std::shared_ptr<IDatabaseProvider> fDatabaseProvider;
    uint32_t fId = 0;
    QString fAccountName;
    int16_t fAccountType = 0;
    QString fEmailAddress;
    QString fPassword;
    uint16_t fPort = 0;
    QString fReplyAddress;
    int16_t FSSLMethod = 0;
    int16_t fSSLMode = 0;
    QString fUsername;
    QString fIncomingMailServer;
    QString fOutgoingMailServer;
    int16_t fAuthType = 0;
    int16_t fUseTLS = 0;
};
