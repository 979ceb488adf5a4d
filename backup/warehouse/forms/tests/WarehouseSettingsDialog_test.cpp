/*
 * Drives the warehouse settings form through its child widgets, clicks OK or Cancel, and compares
 * the outcome in the configuration file with the settings held in memory. WarehouseSettings() is
 * one object shared by the tests, the loader and the form, and the form fills its fields from it.
 * The settings therefore have to be loaded or assigned before the form is constructed. What was
 * saved is read back through a separate store, so a value counts only once it has reached the
 * file.
 */
#include "backup/warehouse/forms/Qv.UI.Warehouse.ProxyConfig.h"

#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/options/MvXMLFileStore.h"
#include "testing/QvTest.h"
#include "web/Qv.Web.InternetCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

TMvCipherKeys Keys()
{
    return TMvCipherKeys::LoadFromFile(QStringLiteral(QV_TEST_KEYS_FILE));
}

// The widget is looked up by type and object name together, so changing either one in the form
// makes the lookup fail. EXPECT records that failure with the name and goes on, and the null
// pointer is still returned.
template <class T> T* Find(QWidget& aForm, const char* aName)
{
    T* w = aForm.findChild<T*>(QLatin1String(aName));
    EXPECT_NE(nullptr, w) << aName;
    return w;
}

QString Stored(const QString& aName)
{
    TMvXMLFileStore store(WarehouseConfigSection(), WarehouseConfigFileName());
    return store.ReadString(WarehouseConfigSection(), aName, QStringLiteral("<none>"));
}

} // namespace

TEST(WarehouseSettingsDialog, OkWritesEveryKeyOfTheDialog)
{
    const TMvCipherKeys keys = Keys();
    LoadWarehouseConfig(&keys);
    TfrmProxyConfig form(nullptr, &keys);
    Find<QSpinBox>(form, "seTimeout")->setValue(45);
    Find<QCheckBox>(form, "chkDefaultPassive")->setChecked(true);
    Find<QSpinBox>(form, "seReconnectDelay")->setValue(20);
    Find<QSpinBox>(form, "seWaitTime")->setValue(90);
    Find<QCheckBox>(form, "chkKeepAlive")->setChecked(true);
    Find<QSpinBox>(form, "seKeepAliveInterval")->setValue(25);
    Find<QRadioButton>(form, "rbtnManual")->setChecked(true);
    Find<QLineEdit>(form, "edtProxyAddress")->setText(QStringLiteral("proxy.farm"));
    Find<QLineEdit>(form, "edtProxyPort")->setText(QStringLiteral("1080"));
    // Index 4 is stored as FirewallType "4" and comes back from the reload as Socks5, so this
    // item's place in the list has to agree with the number the loader expects.
    Find<QComboBox>(form, "cboFirewallType")->setCurrentIndex(4);
    Find<QCheckBox>(form, "chkLoginRequired")->setChecked(true);
    EXPECT_TRUE(Find<QLineEdit>(form, "edtProxyUser")->isEnabled());
    Find<QLineEdit>(form, "edtProxyUser")->setText(QStringLiteral("proxyuser"));
    Find<QLineEdit>(form, "edtProxyPassword")->setText(QStringLiteral("Pr0xy-pw"));
    Find<QCheckBox>(form, "chkProxyPassive")->setChecked(true);
    Find<QCheckBox>(form, "chkCheckInternet")->setChecked(false);
    Find<QPushButton>(form, "btnOK")->click();
    EXPECT_EQ(int(mrOk), form.result());

    const std::pair<const char*, const char*> expected[] = {{"NoProxy", "0"},
                                                            {"UseIESettings", "0"},
                                                            {"UseManualSettings", "1"},
                                                            {"ProxyAddress", "proxy.farm"},
                                                            {"FirewallType", "4"},
                                                            {"ProxyPassive", "1"},
                                                            {"ProxyPort", "1080"},
                                                            {"LoginRequired", "1"},
                                                            {"ProxyUser", "proxyuser"},
                                                            {"Timeout", "45"},
                                                            {"DefaultPassive", "1"},
                                                            {"FTPPort", "21"},
                                                            {"ReconnectDelay", "20"},
                                                            {"WaitTime", "90"},
                                                            {"KeepAliveInterval", "25"},
                                                            {"KeepAliveEnabled", "1"},
                                                            {"CheckInternet", "0"}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(QString::fromLatin1(value), Stored(QLatin1String(name))) << name;
    // The enciphered text itself is not compared. It is enough that the key exists, that the raw
    // file lacks the clear password, and that the reloaded settings give it back.
    EXPECT_NE(QStringLiteral("<none>"), Stored(QStringLiteral("ProxyPassword")));
    EXPECT_FALSE(QvTest::ReadFile(WarehouseConfigFileName()).contains("Pr0xy-pw"));
    // The settings were loaded again.
    EXPECT_EQ(TWarehouseProxyType::Socks5, WarehouseSettings().FirewallType);
    EXPECT_EQ(QStringLiteral("Pr0xy-pw"), WarehouseSettings().ProxyPassword);
    EXPECT_EQ(45, WarehouseSettings().Timeout);
}

TEST(WarehouseSettingsDialog, NoProxyStoresNoAddressOrPort)
{
    const TMvCipherKeys keys = Keys();
    // The settings are assigned in memory and not loaded, so the address the form shows can only
    // have come from WarehouseSettings().
    WarehouseSettings() = TQvWarehouseSettings();
    WarehouseSettings().NoProxy = false;
    WarehouseSettings().UseManualSettings = true;
    WarehouseSettings().ProxyAddress = QStringLiteral("proxy.farm");
    WarehouseSettings().ProxyPort = QStringLiteral("3128");
    TfrmProxyConfig form(nullptr, &keys);
    EXPECT_EQ(QStringLiteral("proxy.farm"), Find<QLineEdit>(form, "edtProxyAddress")->text());
    Find<QRadioButton>(form, "rbtnNoProxy")->setChecked(true);
    EXPECT_FALSE(Find<QLineEdit>(form, "edtProxyAddress")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(form, "edtProxyUser")->isEnabled());
    Find<QPushButton>(form, "btnOK")->click();
    EXPECT_EQ(QString(), Stored(QStringLiteral("ProxyAddress")));
    EXPECT_EQ(QString(), Stored(QStringLiteral("ProxyPort")));
    EXPECT_EQ(QStringLiteral("1"), Stored(QStringLiteral("NoProxy")));
}

TEST(WarehouseSettingsDialog, AClearPasswordOfAnEarlierVersionIsEncipheredAtTheNextOk)
{
    const TMvCipherKeys keys = Keys();
    QDir().mkpath(QFileInfo(WarehouseConfigFileName()).path());
    {
        // The inner block ends the store's life before LoadWarehouseConfig opens the same file.
        TMvXMLFileStore store(WarehouseConfigSection(), WarehouseConfigFileName());
        store.WriteString(WarehouseConfigSection(), QStringLiteral("ProxyPassword"),
                          QStringLiteral("older-clear"));
    }
    LoadWarehouseConfig(&keys);
    TfrmProxyConfig form(nullptr, &keys);
    EXPECT_EQ(QStringLiteral("older-clear"), Find<QLineEdit>(form, "edtProxyPassword")->text());
    Find<QPushButton>(form, "btnOK")->click();
    EXPECT_FALSE(QvTest::ReadFile(WarehouseConfigFileName()).contains("older-clear"));
    // This load meets the enciphered form of the password, where the first one met clear text.
    // Both have to give the same password.
    LoadWarehouseConfig(&keys);
    EXPECT_EQ(QStringLiteral("older-clear"), WarehouseSettings().ProxyPassword);
}

TEST(WarehouseSettingsDialog, TheInternetCheckTakesEffectEvenWhenCancelled)
{
    const TMvCipherKeys keys = Keys();
    LoadWarehouseConfig(&keys);
    // The flag belongs to the whole process. If it were already off here, finding it off after
    // Cancel would prove nothing.
    ASSERT_TRUE(TQvInternetCheck::Enabled());
    TfrmProxyConfig form(nullptr, &keys);
    Find<QCheckBox>(form, "chkCheckInternet")->setChecked(false);
    Find<QPushButton>(form, "btnCancel")->click();
    EXPECT_EQ(int(mrCancel), form.result());
    EXPECT_FALSE(WarehouseSettings().CheckInternet);
    EXPECT_FALSE(TQvInternetCheck::Enabled());
    // Cancel keeps the check box's effect in memory only. No configuration file may appear, which
    // also means that none may exist when this test starts.
    EXPECT_FALSE(QFileInfo::exists(WarehouseConfigFileName()));
    // Switched back on for the tests that run later in the same process.
    TQvInternetCheck::SetEnabled(true);
}
