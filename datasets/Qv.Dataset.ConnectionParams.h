#pragma once

// A dataset choice on its way from whoever made it (the selection dialog, the data selection,
// a folder given by the caller) to the session: server mode, location, alias, exclusive access
// and whether a new set of books is to be made. A remote location reads "server:port".

#include "platform/db/DbTypes.h"

#include <QString>
#include <memory>
#include <optional>

class IQvDatasetConnectionParams
{
public:
    virtual ~IQvDatasetConnectionParams() = default;
    // None until a mode is chosen.
    virtual std::optional<TDbServerMode> GetServerMode() const = 0;
    virtual QString GetLocation() const = 0;
    virtual QString GetAlias() const = 0;
    virtual bool GetExclusiveAccess() const = 0;
    virtual int GetSelectedPort() const = 0;
    virtual QString GetSelectedLocation() const = 0;
    virtual bool GetNewData() const = 0;
    virtual void SetNewData(bool value) = 0;
    virtual void SetServerMode(std::optional<TDbServerMode> value) = 0;
    virtual void SetLocation(const QString& value) = 0;
    virtual void SetAlias(const QString& value) = 0;
    virtual void SetExclusiveAccess(bool value) = 0;
};
using IQvDatasetConnectionParamsPtr = std::shared_ptr<IQvDatasetConnectionParams>;

class TQvDatasetConnectionParams : public virtual IQvDatasetConnectionParams
{
public:
    // Splits at the last ":"; false without one (location empty) or when the text after it is
    // no number (location keeps the server, port untouched).
    static bool ParseRemoteLocation(const QString& remoteLocation, QString& location, int& port);

    std::optional<TDbServerMode> GetServerMode() const override { return fServerMode; }
    QString GetLocation() const override { return fLocation; }
    QString GetAlias() const override { return fAlias; }
    bool GetExclusiveAccess() const override { return fExclusiveAccess; }
    int GetSelectedPort() const override;
    QString GetSelectedLocation() const override;
    bool GetNewData() const override { return fNew; }
    void SetNewData(bool value) override { fNew = value; }
    void SetServerMode(std::optional<TDbServerMode> value) override { fServerMode = value; }
    void SetLocation(const QString& value) override { fLocation = value; }
    void SetAlias(const QString& value) override { fAlias = value; }
    void SetExclusiveAccess(bool value) override { fExclusiveAccess = value; }

private:
    QString fAlias;
    QString fLocation;
    std::optional<TDbServerMode> fServerMode;
    bool fExclusiveAccess = false;
    bool fNew = false;
};
