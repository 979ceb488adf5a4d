/*
 * Holds the stage names, the reading side of a step's result and the fallback logger of steps.
 * Errors and messages gather in a result beside its status, and GetStatus weighs both.
 */
#include "upgrade/pipeline/Qv.DataUpgrade.Types.h"

QString DataUpgradeStageName(TQvDataUpgradeStage aStage)
{
    switch (aStage) {
    case TQvDataUpgradeStage::dusNone:
        return QStringLiteral("dusNone");
    case TQvDataUpgradeStage::dusPreDbMigration:
        return QStringLiteral("dusPreDbMigration");
    case TQvDataUpgradeStage::dusPostDbMigration:
        return QStringLiteral("dusPostDbMigration");
    }
    // Reached only by a value outside the enumeration, which shows as its number: 7 gives "7".
    return QString::number(static_cast<int>(aStage));
}

QString TQvDataUpgradeResult::GetError(int aIndex) const
{
    // An index out of range, negative included, gives an empty string.
    return FErrors.value(aIndex);
}

bool TQvDataUpgradeResult::GetSucceeded() const
{
    return FStatus == TQvDataUpgradeStatus::durNotApplicable ||
           FStatus == TQvDataUpgradeStatus::durSkipped || FStatus == TQvDataUpgradeStatus::durOk;
}

QString TQvDataUpgradeResult::GetUserMessage(int aIndex) const
{
    return FUserMessages.value(aIndex);
}

TQvDataUpgradeStatus TQvDataUpgradeResult::GetStatus() const
{
    return FErrors.isEmpty() ? FStatus : TQvDataUpgradeStatus::durError;
}

std::shared_ptr<IQvDataUpgradeMutableResult> NewDataUpgradeResult(TQvDataUpgradeStatus aStatus)
{
    return std::make_shared<TQvDataUpgradeResult>(aStatus);
}

namespace {

class TSilentUpgradeLogger : public IQvUpgradeLogger
{
public:
    void Log(TLogLevel, const QString&) override {}
};

} // namespace

IQvUpgradeLogger& TQvDataUpgradeItem::Logger() const
{
    // One instance serves all steps without a logger; it holds no state, so sharing it is
    // harmless.
    static TSilentUpgradeLogger silent;
    return FLogger ? *FLogger : silent;
}
