#pragma once

// The surroundings every test of the backup form and its channels runs in: a private temporary
// folder, message boxes the test answers, the program's version and the message service, and a
// container emptied afterwards.

#include "ui/forms/tests/UiTestSupport.h"

#include "core/base/AVersionInfoP.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/QvTest.h"
#include "ui/forms/Qv.UI.MessageService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class TBackupFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        Boxes = std::make_unique<TBoxAnswerer>();
        SetProgramVersionInfo(std::make_shared<TQvVersionInfo>(11, 8, 2, 0, "/opt/q/Ostrel"));
        TQvUIMessageService::RegisterAsMessageService();
    }
    void TearDown() override
    {
        ResetGlobalContainer();
        TQvMessageService::Register(nullptr);
        Boxes.reset();
        SetProgramVersionInfo(nullptr);
    }

    std::unique_ptr<TBoxAnswerer> Boxes;
};

// What the boxes of a run said, for a failure's message.
inline std::string Said(const TBoxAnswerer& aBoxes)
{
    QStringList said;
    for (const TShownBox& box : aBoxes.Shown)
        said << box.Title + " | " + box.Text + " | " + box.Details;
    return said.join(" // ").toStdString();
}
