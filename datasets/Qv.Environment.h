#pragma once

// What kind of installation the program runs from. A network installation keeps its
// predefined data where "NetworkClientSettings.xml" in the common version folder says.

#include <QString>

#include <memory>

class IQuorvelEnvironment
{
public:
    virtual ~IQuorvelEnvironment() = default;
    virtual bool IsNetworkInstallation() const = 0;
};
using IQuorvelEnvironmentPtr = std::shared_ptr<IQuorvelEnvironment>;

// Reads the machine setting "Installation\Network" (true or false; false when absent), which the
// installer writes for a network client.
class TQuorvelEnvironment : public IQuorvelEnvironment
{
public:
    bool IsNetworkInstallation() const override;
};

// The predefined-data folder for a common version folder: "PREDEF" in it, unless a network
// installation's "NetworkClientSettings.xml" names an existing folder under "Locations",
// "Predef". A named folder that does not exist is cleared in the file. No trailing separator.
QString PredefDirFor(const QString& aCommonVersionDir, bool aNetworkInstallation);
