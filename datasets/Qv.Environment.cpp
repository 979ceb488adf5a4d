/*
 * Finds out from the machine registry file whether this is a network installation, and works out
 * the predefined-data folder from that answer, which the caller passes in. Asking for the folder
 * can write to the settings file: a named folder that is not found is blanked there, and the next
 * call falls to the standard one.
 */
#include "datasets/Qv.Environment.h"

#include "core/options/MvXMLFileStore.h"
#include "core/options/QvProductNames.h"
#include "platform/os/UserRegistry.h"

#include <QDir>
#include <QFileInfo>

bool TQuorvelEnvironment::IsNetworkInstallation() const
{
    if (!QFileInfo::exists(MachineRegistryFilePath()))
        return false;
    const QvOs::TUserRegistry machine(MachineRegistryFilePath());
    return machine.ReadBool(GetProductRegistryKey() + QStringLiteral("\\Installation"),
                            QStringLiteral("Network"), false);
}

QString PredefDirFor(const QString& aCommonVersionDir, bool aNetworkInstallation)
{
    const QString standard = QDir(aCommonVersionDir).filePath(QStringLiteral("PREDEF"));
    QString folder = standard;
    if (aNetworkInstallation) {
        TMvXMLFileStore store(
            QStringLiteral("Locations"),
            QDir(aCommonVersionDir).filePath(QStringLiteral("NetworkClientSettings.xml")));
        const QString named =
            store.ReadString(QStringLiteral("Locations"), QStringLiteral("Predef"), QString());
        if (!named.isEmpty()) {
            if (QFileInfo(named).isDir())
                folder = named;
            else
                store.WriteString(QStringLiteral("Locations"), QStringLiteral("Predef"), QString());
        }
    }
    // The size test keeps a root such as "/" whole, while "/data/PREDEF//" loses both separators.
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}
