/*
 * Opens the restore form with the e-mail channel registered, picks the e-mail source, and checks
 * that the form explains itself and leaves nothing to start.
 */
#include "backup/warehouse/forms/Qv.Backup.EmailChannel.h"

#include "ui/forms/tests/UiTestSupport.h"

#include "platform/ioc/ServiceLocator.h"
#include "testing/QvTest.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

TEST(WarehouseTransferEmail, ARestoreFromMailSaysTheInboxCannotBeRead)
{
    QvTest::TempDir();
    ResetGlobalContainer();
    // Registered before the form is created, so that the form finds the channel in the container.
    GlobalContainer()
        .RegisterInstance(std::make_shared<TQvEmailChannel>())
        .Implements<IBackupEmailChannel>();
    GlobalContainer().Build();
    QString status;
    // Both start as true, so the checks for false below fail if the steps in the form never run.
    bool startEnabled = true;
    bool listEnabled = true;
    // Queued before Restore, which does not return until the form closes; the click on btnClose
    // ends it.
    WhenShown<TfrmMvBackup>([&](TfrmMvBackup& form) {
        Child<QRadioButton>(form, "rbtnEmail")->setChecked(true);
        auto* label = Child<QLabel>(form, "pnlStatus");
        WaitFor([label] { return !label->text().isEmpty(); });
        status = label->text();
        startEnabled = Child<QPushButton>(form, "btnRestore")->isEnabled();
        listEnabled = Child<QComboBox>(form, "cboxFiles")->isEnabled();
        QTest::mouseClick(Child<QPushButton>(form, "btnClose"), Qt::LeftButton);
    });
    TfrmMvBackup form(nullptr, nullptr);
    form.Restore(QStringLiteral("QvdNX"), QString(), 0, QvTest::TempPath("Books"));
    EXPECT_EQ(QStringLiteral("Reading the mail program's inbox is not available on this system"),
              status);
    EXPECT_FALSE(startEnabled);
    EXPECT_FALSE(listEnabled);
    ResetGlobalContainer();
}
