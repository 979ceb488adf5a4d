#pragma once

// The display name of each activity type and back; the legacy upgrade's messages use the
// names too.

#include "livestock/FTypesX.h"

#include <QString>

// In ordinal order, atPurchase 0 to atCarcase 23.
inline constexpr std::array<QStringView, 24> ActivityNameTable = {u"Purchase",
                                                                  u"Sale",
                                                                  u"Births",
                                                                  u"Deaths",
                                                                  u"Apply Devices",
                                                                  u"Replace Devices",
                                                                  u"Treatment",
                                                                  u"Liveweight",
                                                                  u"Feed",
                                                                  u"Tests",
                                                                  u"Comments",
                                                                  u"Change Class",
                                                                  u"Move Stock",
                                                                  u"Agistment",
                                                                  u"Change Mob",
                                                                  u"General Event",
                                                                  u"Births by Class",
                                                                  u"General Transaction",
                                                                  u"Shearing/Crutching",
                                                                  u"Feedlot Entry",
                                                                  u"Deaths-Ration",
                                                                  u"Opening",
                                                                  u"Feed Demand",
                                                                  u"Carcase Traits"};

class TActivityNames
{
public:
    TActivityNames() = delete;

    static QString ActivityName(TActivityType aActivityType);
    // The name a selector list shows: the feedlot entry reads as a move on or off feed there.
    static QString ActivityNameSelector(TActivityType aActivityType);
    // The inverse of ActivityName, ignoring case; an unknown name raises EMvException.
    static TActivityType ActivityType(const QString& aActivityName);
};
