#pragma once

// The fixed order of the legacy upgrade's steps, each with the condition under which the form
// calls it and the position of the overall bar before it runs. Nothing is recorded between
// steps: every run starts at the first and each condition is tested afresh.

#include <QString>
#include <functional>
#include <vector>

class TQvLegacyUpgradeContext;

struct TQvLegacyUpgradeStep
{
    // The overall bar's position before the step; negative leaves the bar where it is.
    int Bar = -1;
    QString Name;
    std::function<bool(const TQvLegacyUpgradeContext&)> Condition;
    std::function<void(TQvLegacyUpgradeContext&)> Run;
};

using TQvLegacyUpgradeSequence = std::vector<TQvLegacyUpgradeStep>;

// Every step of the upgrade, in the order it runs.
TQvLegacyUpgradeSequence LegacyUpgradeSequence();

// The legacy identity file's name once taken into the tables.
inline const QString LegacyIdOldFileName = QStringLiteral("Id-old.qvn");
