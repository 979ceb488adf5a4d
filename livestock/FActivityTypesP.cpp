/*
 * Turns activity types into display names and back, using the type's ordinal as the place in
 * ActivityNameTable.
 */
#include "livestock/FActivityTypesP.h"

QString TActivityNames::ActivityName(TActivityType aActivityType)
{
    return ActivityNameTable.at(aActivityType).toString();
}

QString TActivityNames::ActivityNameSelector(TActivityType aActivityType)
{
    // This wording is not in the table, so ActivityType raises for it; convert back only names
    // that came from ActivityName.
    if (aActivityType == atFeedlotEntry)
        return QStringLiteral("Move Stock On/Off Feed");
    return ActivityName(aActivityType);
}

TActivityType TActivityNames::ActivityType(const QString& aActivityName)
{
    for (size_t i = 0; i < ActivityNameTable.size(); ++i) {
        if (ActivityNameTable[i].compare(aActivityName, Qt::CaseInsensitive) == 0)
            return TActivityType(i);
    }
    throw EMvException(QStringLiteral("Unknown activity \"%1\"").arg(aActivityName));
}
