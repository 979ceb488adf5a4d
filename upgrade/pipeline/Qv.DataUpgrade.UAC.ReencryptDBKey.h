#pragma once

// Moves the dataset's table key from the older string cipher to the access control's AES
// cipher, for data from a version before 10.

#include "core/startup/QvDatabaseRegModule.h"
#include "upgrade/pipeline/Qv.DataUpgrade.Interfaces.h"

#include <QByteArray>

class TUACReencryptDBKeyUpgrader : public TQvDataUpgradeItem
{
public:
    // aCipherKey: the installation's string cipher key, which both ciphers use.
    TUACReencryptDBKeyUpgrader(std::shared_ptr<IQvDataUpgradeEnvironment> aEnvironment,
                               TMainDatabaseFactory aDatabaseFactory, QByteArray aCipherKey);

    // Raises when the stored key is not one of the older cipher.
    std::shared_ptr<IQvDataUpgradeResult> DoUpgrade() override;

private:
    std::shared_ptr<IQvDataUpgradeEnvironment> FEnvironment;
    TMainDatabaseFactory FDatabaseFactory;
    QByteArray FCipherKey;
};
