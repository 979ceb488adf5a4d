/*
 * Loads two user options on construction, keeps them in memory and writes both back together.
 * OptionDescriptors binds the members to their stored names, so LoadAll and SaveAll work straight
 * on them. A folder new to the list is saved at once, while a mere reordering or a new last-used
 * location waits for the next save, at the latest the one in the destructor.
 */
#include "core/options/QvOptionsLocationHistory.h"
#include "core/log/Qv.Log.h"

TQvOptionsLocationHistory::TQvOptionsLocationHistory(IQvOptionsPtr aQvOptions)
    : fQvOptions(std::move(aQvOptions))
{
    fQvOptions->LoadAll(*this, QString());
}

TQvOptionsLocationHistory::~TQvOptionsLocationHistory()
{
    // An exception leaving a destructor would end the program, so a failed save is logged instead.
    try {
        fQvOptions->SaveAll(*this, QString());
    } catch (const std::exception& e) {
        TQvSystemLog::WriteLog(QStringLiteral("The dataset location history could not be saved: %1")
                                   .arg(QString::fromUtf8(e.what())),
                               plError);
    }
}

std::vector<TOptionDescriptor> TQvOptionsLocationHistory::OptionDescriptors()
{
    const QString section = QStringLiteral("DataSelect");
    return {OptionField(OptionAttribute(section, TOptionType::otUserCommon,
                                        QStringLiteral("EmbeddedLocationHistory"), QString()),
                        TTypeInfo::Of(TTypeKind::StringList, QStringLiteral("TStringList")),
                        fEmbeddedLocationHistory),
            OptionField(OptionAttribute(section, TOptionType::otUserCommon,
                                        QStringLiteral("LastUsedLocation"), QString()),
                        TTypeInfo::Of(TTypeKind::String, QStringLiteral("string")),
                        fLastUsedLocation)};
}

void TQvOptionsLocationHistory::AddEmbeddedLocation(const QString& aLocation)
{
    // Folder names differing only in case are different folders on this file system.
    const qsizetype found = fEmbeddedLocationHistory.indexOf(aLocation);
    if (found < 0) {
        // With ten entries kept, a new one makes eleven and the one at the end is dropped.
        fEmbeddedLocationHistory.prepend(aLocation);
        while (fEmbeddedLocationHistory.size() > MaxLocations)
            fEmbeddedLocationHistory.removeLast();
        fQvOptions->SaveAll(*this, QString());
    } else if (found > 0) {
        fEmbeddedLocationHistory.move(found, 0);
    }
}

void TQvOptionsLocationHistory::SetLastUsedLocation(const QString& aLocation)
{
    // An empty location leaves the earlier one in place.
    if (!aLocation.isEmpty())
        fLastUsedLocation = aLocation;
}
