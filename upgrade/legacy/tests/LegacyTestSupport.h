#pragma once

// The legacy upgrade's tests: a dataset on the test's engine built by the schema build (see
// StepTestSupport.h), made old by each test with plain SQL, and a context over it with the
// recorded and environment versions the test names.

#include "core/log/MvCategorisedMessageLogger.h"
#include "upgrade/legacy/Qv.LegacyUpgrade.Context.h"
#include "upgrade/steps/tests/StepTestSupport.h"

class LegacyStepTest : public StepTest
{
protected:
    TQvLegacyUpgradeContext Context(const QString& aRecorded,
                                    const QString& aEnvironment = QString(), bool aForce = false)
    {
        return TQvLegacyUpgradeContext(ContextSetup(aRecorded, aEnvironment, aForce));
    }

    // What Context gives, for a test that adds the manager, the grant or an identity.
    TQvLegacyUpgradeSetup ContextSetup(const QString& aRecorded,
                                       const QString& aEnvironment = QString(), bool aForce = false)
    {
        TQvLegacyUpgradeSetup setup;
        setup.Database = fDb.get();
        setup.Recorded = Version(aRecorded);
        setup.Environment = Version(aEnvironment.isEmpty() ? aRecorded : aEnvironment);
        setup.DataDir = fDb->DataFolder();
        setup.Log = fLogging->Logger;
        setup.Notes = fNotes;
        setup.Force = aForce;
        return setup;
    }

    // "5.80" -> 5.80.0.0
    static std::shared_ptr<IQvVersion> Version(const QString& aText)
    {
        const QStringList parts = aText.split(u'.');
        const auto part = [&](int i) { return i < parts.size() ? parts[i].toInt() : 0; };
        return std::make_shared<TQvVersion>(part(0), part(1), part(2), part(3));
    }

    std::shared_ptr<TCategorisedMessageLogger> fNotes =
        std::make_shared<TCategorisedMessageLogger>();
};
