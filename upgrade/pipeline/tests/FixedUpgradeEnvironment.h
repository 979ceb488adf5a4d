#pragma once

// The environment of an upgrade of one data folder with fixed answers, for the tests and
// benchmarks that run a part of the upgrade without an open session. Outside the hosted mode
// unless a working folder is given; the data version is 10.0 unless told.

#include "core/base/Qv.Version.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

#include <QFileInfo>
#include <memory>
#include <utility>

class TFixedUpgradeEnvironment : public IQvDataUpgradeEnvironment
{
public:
    explicit TFixedUpgradeEnvironment(QString aDataDirectory)
        : fDataDirectory(std::move(aDataDirectory))
    {}

    int GetEncryptionVersion() const override { return 11; }
    std::shared_ptr<IQvVersion> GetDataVersion() const override { return DataVersion; }
    std::shared_ptr<IQvVersionInfo> GetTargetDataVersion() const override { return TargetVersion; }
    bool GetForceUpgrade() const override { return ForceUpgrade; }
    QString GetDataDirectory() const override { return fDataDirectory; }
    QString GetDataIdentity() const override { return QFileInfo(fDataDirectory).fileName(); }
    QString GetMappingDataDirectory() const override { return fDataDirectory + "/QvMapData"; }
    QString GetQuorvelLiveWorkingDirectory() const override { return LiveWorkingDirectory; }
    bool GetIsLiveMode() const override { return !LiveWorkingDirectory.isEmpty(); }
    QString GetDataName() const override { return QStringLiteral("Farm"); }
    bool GetExclusiveAccess() const override { return true; }
    bool GetUpgradeInProgress() const override { return true; }
    bool GetLegacyUpgradeInProgress() const override { return false; }
    bool GetLegacyUpgradePerformed() const override { return false; }
    QString GetDetachedFilesDirectory() const override
    {
        return DetachedFilesDirectory.isEmpty() ? fDataDirectory + "/DetachedFiles"
                                                : DetachedFilesDirectory;
    }
    void OverrideEncryptionVersion(int) override {}

    // The hosted mode's working folder; empty outside it.
    QString LiveWorkingDirectory;
    // Where a server dataset's detached files lie; blank: the data folder's.
    QString DetachedFilesDirectory;
    std::shared_ptr<IQvVersion> DataVersion = std::make_shared<TQvVersion>(10, 0, 0, 0);
    // The program's version; none unless given.
    std::shared_ptr<IQvVersionInfo> TargetVersion;
    // The upgrade was asked for with "F".
    bool ForceUpgrade = false;

private:
    QString fDataDirectory;
};
