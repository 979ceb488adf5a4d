#pragma once

// What one upgrade is about: the dataset's versions, folders and name from the open session,
// and the flags that the upgrade's signals keep up to date. While the upgrade is in progress
// the database factory hands out the upgrade's own connections.

#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

#include <atomic>
#include <functional>
#include <memory>

class IQvSignalClient;
class TMvDataBase;

// What the environment reads of the open dataset, asked at every call.
struct TQvDataUpgradeSessionFacts
{
    std::function<std::shared_ptr<IQvVersion>()> DataVersion;
    std::function<QString()> DataName;
    std::function<QString()> DataDirectory;
    std::function<QString()> MappingDataDirectory;
    std::function<QString()> LiveWorkingDirectory;
    std::function<bool()> IsLiveMode;
    std::function<bool()> ForceUpgrade;
    std::function<bool()> ExclusiveAccess;
    // A server dataset's server and alias; blank for an embedded one.
    std::function<QString()> ServerName;
    std::function<QString()> ServerAlias;
};

// The facts of the process's session and the identity of its open dataset.
TQvDataUpgradeSessionFacts OpenSessionFacts();

class TQvDataUpgradeEnvironment : public IQvDataUpgradeEnvironment
{
public:
    // aUpgradeConnection gives the calling thread's connection of the upgrade; it serves the
    // database factory from "v10_DUS" until the upgrade ends.
    TQvDataUpgradeEnvironment(std::shared_ptr<IQvVersionInfo> aVersionInfo,
                              std::shared_ptr<IQvSignalClient> aSignalClient,
                              TQvDataUpgradeSessionFacts aFacts,
                              std::function<TMvDataBase*()> aUpgradeConnection);
    ~TQvDataUpgradeEnvironment() override;
    TQvDataUpgradeEnvironment(const TQvDataUpgradeEnvironment&) = delete;
    TQvDataUpgradeEnvironment& operator=(const TQvDataUpgradeEnvironment&) = delete;

    int GetEncryptionVersion() const override;
    std::shared_ptr<IQvVersion> GetDataVersion() const override;
    std::shared_ptr<IQvVersionInfo> GetTargetDataVersion() const override { return FVersionInfo; }
    bool GetForceUpgrade() const override;
    QString GetDataDirectory() const override;
    QString GetDataIdentity() const override;
    QString GetMappingDataDirectory() const override;
    QString GetQuorvelLiveWorkingDirectory() const override;
    bool GetIsLiveMode() const override;
    QString GetDataName() const override;
    bool GetExclusiveAccess() const override;
    bool GetUpgradeInProgress() const override { return FUpgradeInProgress; }
    bool GetLegacyUpgradeInProgress() const override { return FLegacyUpgradeInProgress; }
    bool GetLegacyUpgradePerformed() const override { return FLegacyUpgradePerformed; }
    QString GetDetachedFilesDirectory() const override;
    void OverrideEncryptionVersion(int aMajorVersion) override
    {
        FEncryptionVersion = aMajorVersion;
    }

private:
    void RegisterSignals();
    void SetUpgradeInProgress(bool aValue);

    std::shared_ptr<IQvVersionInfo> FVersionInfo;
    std::shared_ptr<IQvSignalClient> FSignalClient;
    TQvDataUpgradeSessionFacts FFacts;
    std::function<TMvDataBase*()> FUpgradeConnection;
    std::atomic<bool> FUpgradeInProgress = false;
    std::atomic<bool> FLegacyUpgradeInProgress = false;
    std::atomic<bool> FLegacyUpgradePerformed = false;
    std::atomic<int> FEncryptionVersion = 0;
    bool FOverrideSet = false;
    // Set by the upgrade's ending: a released environment that is still alive must not take
    // the next upgrade's start for its own.
    bool FEnded = false;
};
