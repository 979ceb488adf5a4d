#pragma once

// The card file form over a set of books with the card-file tables, offscreen, its placement
// kept in options of the test's own.

#include "ui/cardfile/CardFileSetupH.h"

#include "accounting/cardfile/tests/CardFileTestSupport.h"
#include "core/options/QvOptionsRegModule.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/forms/tests/UiTestSupport.h"

class TCardFileFormTest : public TCardFileTest
{
protected:
    void SetUp() override
    {
        TCardFileTest::SetUp();
        if (IsSkipped())
            return;
        ResetGlobalContainer();
        TQvOptionsRegModule().Load(GlobalContainer());
        GlobalContainer().Build();
    }
    void TearDown() override
    {
        ResetGlobalContainer();
        TCardFileTest::TearDown();
    }
    // Shown and active, so that keys reach the control with the focus.
    std::unique_ptr<TfrmCardFileSetup> Open(uint16_t aCountry = 64)
    {
        auto form = std::make_unique<TfrmCardFileSetup>(*fDb, aCountry);
        // These books have no data module for the options sub-form.
        form->OptionPanelFactory = nullptr;
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }
    uint32_t Entry(const QString& aName)
    {
        TClient client(*fDb);
        return AddEntry(client, aName);
    }
};
