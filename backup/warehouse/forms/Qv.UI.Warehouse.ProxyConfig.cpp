/*
 * Builds a three-tab settings dialog in code, fills it from the warehouse settings the program
 * shares, and on OK writes the values out and loads them back. The constructor makes the controls
 * first and fills them second, because filling needs every control in place. Small handlers keep
 * controls enabled or greyed to match the proxy choice, the login box and the keep-alive box;
 * filling calls them directly as well, since setting a box to the state it already has emits no
 * signal. Most edits stay in the controls until OK, but the system proxy choice and the internet
 * check act on the shared settings at once.
 */
#include "backup/warehouse/forms/Qv.UI.Warehouse.ProxyConfig.h"

#include "backup/warehouse/Qv.Warehouse.Config.h"
#include "datasets/Qv.Session.h"
#include "web/Qv.Web.InternetCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Hands its argument back with its own type, so a widget can be created, named and stored in a
// member in one expression. The name must be plain Latin-1 text.
template <class T> T* Named(T* aWidget, const char* aName)
{
    aWidget->setObjectName(QLatin1String(aName));
    return aWidget;
}

// The range is set before any value, because a new QSpinBox stops at 99 and clamps what it is
// given: 300 would be shown, and later saved, as 99.
QSpinBox* SpinEdit(QWidget* aParent, const char* aName)
{
    auto* s = Named(new QSpinBox(aParent), aName);
    s->setRange(0, 99999);
    return s;
}

} // namespace

// The keys are kept as a pointer, not copied, so they must outlive the dialog; btnOKClick passes
// them on. Null is allowed and goes to the writer and the loader as it is.
TfrmProxyConfig::TfrmProxyConfig(QWidget* aParent, const TMvCipherKeys* aKeys)
    : TfrmMvStayOnTop(aParent)
    , fKeys(aKeys)
{
    setObjectName(QStringLiteral("frmProxyConfig"));
    setWindowTitle(QStringLiteral("Advanced Configuration"));
    CreateControls();
    FillControls();
}

void TfrmProxyConfig::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    pgcConfig = Named(new QTabWidget(this), "pgcConfig");
    layout->addWidget(pgcConfig);

    auto* general = new QWidget(pgcConfig);
    auto* generalForm = new QFormLayout(general);
    seTimeout = SpinEdit(general, "seTimeout");
    generalForm->addRow(QStringLiteral("Timeout (secs)"), seTimeout);
    chkDefaultPassive =
        Named(new QCheckBox(QStringLiteral("Passive Mode"), general), "chkDefaultPassive");
    generalForm->addRow(chkDefaultPassive);
    lblFTPPort = new QLabel(QStringLiteral("FTP Port"), general);
    seFTPPort = SpinEdit(general, "seFTPPort");
    // Outside support mode this value stays in the hidden box, as FillControls puts the loaded
    // port here in support mode alone; btnOKClick reads the box in both cases.
    seFTPPort->setValue(21);
    generalForm->addRow(lblFTPPort, seFTPPort);
    seReconnectDelay = SpinEdit(general, "seReconnectDelay");
    generalForm->addRow(QStringLiteral("Reconnect Delay (secs)"), seReconnectDelay);
    seWaitTime = SpinEdit(general, "seWaitTime");
    generalForm->addRow(QStringLiteral("Wait Time (secs)"), seWaitTime);
    lblKeepAliveInterval = new QLabel(QStringLiteral("Keep Alive Interval (secs)"), general);
    seKeepAliveInterval = SpinEdit(general, "seKeepAliveInterval");
    generalForm->addRow(lblKeepAliveInterval, seKeepAliveInterval);
    chkKeepAlive = Named(
        new QCheckBox(QStringLiteral("Send Keep Alive messages during file transfers"), general),
        "chkKeepAlive");
    generalForm->addRow(chkKeepAlive);
    pgcConfig->addTab(general, QStringLiteral("&General"));

    auto* proxy = new QWidget(pgcConfig);
    auto* proxyLayout = new QVBoxLayout(proxy);
    rbtnNoProxy =
        Named(new QRadioButton(QStringLiteral("No Proxy Server (default)"), proxy), "rbtnNoProxy");
    rbtnUseIESettings =
        Named(new QRadioButton(QStringLiteral("Use Internet Explorer Settings"), proxy),
              "rbtnUseIESettings");
    rbtnManual =
        Named(new QRadioButton(QStringLiteral("Setup Proxy Manually"), proxy), "rbtnManual");
    // The three buttons share one parent, so Qt makes them exclusive. A switch emits toggled
    // twice, off for the old button and on for the new one; reacting to "on" alone runs the
    // handler once per switch.
    for (QRadioButton* b : {rbtnNoProxy, rbtnUseIESettings, rbtnManual}) {
        proxyLayout->addWidget(b);
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ProxyChoiceClick();
        });
    }
    auto* group = new QGroupBox(proxy);
    auto* groupForm = new QFormLayout(group);
    lblProxyAddress = new QLabel(QStringLiteral("Address"), group);
    edtProxyAddress = Named(new QLineEdit(group), "edtProxyAddress");
    groupForm->addRow(lblProxyAddress, edtProxyAddress);
    lblProxyPort = new QLabel(QStringLiteral("Port"), group);
    edtProxyPort = Named(new QLineEdit(group), "edtProxyPort");
    groupForm->addRow(lblProxyPort, edtProxyPort);
    chkLoginRequired = Named(new QCheckBox(QStringLiteral("Proxy Server Requires Login"), group),
                             "chkLoginRequired");
    groupForm->addRow(chkLoginRequired);
    connect(chkLoginRequired, &QCheckBox::toggled, this, [this] { LoginRequiredClick(); });
    edtProxyUser = Named(new QLineEdit(group), "edtProxyUser");
    groupForm->addRow(QStringLiteral("Username"), edtProxyUser);
    edtProxyPassword = Named(new QLineEdit(group), "edtProxyPassword");
    edtProxyPassword->setEchoMode(QLineEdit::Password);
    groupForm->addRow(QStringLiteral("Password"), edtProxyPassword);
    lblFirewallType = new QLabel(QStringLiteral("Firewall Type"), group);
    cboFirewallType = Named(new QComboBox(group), "cboFirewallType");
    // The order carries meaning: FillControls and btnOKClick convert between the list position and
    // TWarehouseProxyType by number. "Socks 5" is position 4 and is saved as the value 4, so a new
    // entry must match the enumeration's order.
    cboFirewallType->addItems({QStringLiteral("Direct"), QStringLiteral("Proxy"),
                               QStringLiteral("Socks 4"), QStringLiteral("Socks 4 A"),
                               QStringLiteral("Socks 5")});
    groupForm->addRow(lblFirewallType, cboFirewallType);
    chkProxyPassive =
        Named(new QCheckBox(QStringLiteral("Passive Mode"), group), "chkProxyPassive");
    groupForm->addRow(chkProxyPassive);
    proxyLayout->addWidget(group);
    pgcConfig->addTab(proxy, QStringLiteral("&Proxy Settings"));

    auto* advanced = new QWidget(pgcConfig);
    auto* advancedLayout = new QVBoxLayout(advanced);
    chkCheckInternet =
        Named(new QCheckBox(QStringLiteral("Check for active internet connection"), advanced),
              "chkCheckInternet");
    advancedLayout->addWidget(chkCheckInternet);
    advancedLayout->addStretch();
    pgcConfig->addTab(advanced, QStringLiteral("&Advanced"));

    auto* buttons = new QDialogButtonBox(this);
    auto* ok =
        Named(buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), "btnOK");
    auto* cancel = Named(buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole),
                         "btnCancel");
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TfrmProxyConfig::FillControls()
{
    const TQvWarehouseSettings& s = WarehouseSettings();
    pgcConfig->setCurrentIndex(0);
    const bool support = QvStartupFlags().SupportMode;
    lblFTPPort->setVisible(support);
    seFTPPort->setVisible(support);
    seTimeout->setValue(s.Timeout);
    chkDefaultPassive->setChecked(s.DefaultPassive);
    if (support)
        seFTPPort->setValue(s.FTPPort);
    seReconnectDelay->setValue(s.ReconnectDelay);
    seWaitTime->setValue(s.WaitTime);
    seKeepAliveInterval->setValue(s.KeepAliveInterval);
    chkKeepAlive->setChecked(s.KeepAliveEnabled);
    // Called by hand because the signal is connected on the next line, after the box has its
    // value; without this call the interval would not follow the loaded state until the first
    // click.
    KeepAliveClick();
    connect(chkKeepAlive, &QCheckBox::toggled, this, [this] { KeepAliveClick(); });
    // The system proxy choice reads into the loaded settings; the controls show them as loaded.
    const TQvWarehouseSettings shown = s;
    // The first flag set wins if the settings hold several: with both NoProxy and
    // UseManualSettings true, the no-proxy button is checked. With none set, no button is checked.
    if (shown.NoProxy)
        rbtnNoProxy->setChecked(true);
    else if (shown.UseIESettings)
        rbtnUseIESettings->setChecked(true);
    else if (shown.UseManualSettings)
        rbtnManual->setChecked(true);
    // Checking a button has already run this, but with no flag set nothing has, and the manual
    // fields would stay enabled. It must come before the texts below, because its no-proxy branch
    // clears the address and the port that are about to be shown.
    ProxyChoiceClick();
    edtProxyAddress->setText(shown.ProxyAddress);
    cboFirewallType->setCurrentIndex(int(shown.FirewallType));
    edtProxyPort->setText(shown.ProxyPort);
    chkLoginRequired->setChecked(shown.LoginRequired);
    // An unticked box that is set to unticked emits nothing, so the user name and password fields
    // are brought into line here.
    LoginRequiredClick();
    edtProxyUser->setText(shown.ProxyUser);
    edtProxyPassword->setText(shown.ProxyPassword);
    chkProxyPassive->setChecked(shown.ProxyPassive);
    chkCheckInternet->setChecked(shown.CheckInternet);
    // The running program follows the internet check at once, whether or not OK follows.
    connect(chkCheckInternet, &QCheckBox::toggled, this, [](bool aOn) {
        WarehouseSettings().CheckInternet = aOn;
        TQvInternetCheck::SetEnabled(aOn);
    });
}

// Applies the checked proxy button to the other controls. No proxy empties the address and port,
// the system choice reads the system's values into the shared settings, and the manual choice
// alone enables the fields. With no button checked the fields are greyed and nothing is cleared.
void TfrmProxyConfig::ProxyChoiceClick()
{
    const bool manual = rbtnManual->isChecked();
    if (rbtnNoProxy->isChecked()) {
        edtProxyAddress->clear();
        edtProxyPort->clear();
    } else if (rbtnUseIESettings->isChecked()) {
        ReadInternetProxySettings(WarehouseSettings());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{
             lblProxyAddress, edtProxyAddress, lblProxyPort, edtProxyPort, lblFirewallType,
             cboFirewallType, chkProxyPassive, chkLoginRequired})
        w->setEnabled(manual);
    // The login box has just been enabled or disabled above, and LoginRequiredClick looks at that
    // state, so the order matters. In manual mode with the box unticked, the address can be edited
    // while user name and password stay grey.
    if (manual)
        LoginRequiredClick();
    else
        for (QWidget* w : {edtProxyUser, edtProxyPassword})
            w->setEnabled(false);
}

void TfrmProxyConfig::LoginRequiredClick()
{
    // A tick alone is not enough: the box keeps its tick while another proxy choice greys it, and
    // the two fields must then stay grey too.
    const bool on = chkLoginRequired->isChecked() && chkLoginRequired->isEnabled();
    edtProxyUser->setEnabled(on);
    edtProxyPassword->setEnabled(on);
}

void TfrmProxyConfig::KeepAliveClick()
{
    lblKeepAliveInterval->setEnabled(chkKeepAlive->isChecked());
    seKeepAliveInterval->setEnabled(chkKeepAlive->isChecked());
}

void TfrmProxyConfig::btnOKClick()
{
    // Works on a copy, so the shared settings do not change field by field, and whatever has no
    // control in this dialog reaches the writer with its loaded value.
    TQvWarehouseSettings s = WarehouseSettings();
    s.NoProxy = rbtnNoProxy->isChecked();
    s.UseIESettings = rbtnUseIESettings->isChecked();
    s.UseManualSettings = rbtnManual->isChecked();
    s.ProxyAddress = edtProxyAddress->text();
    // A combo box without a selection reports -1, which becomes 0, the first entry.
    s.FirewallType = TWarehouseProxyType(qMax(0, cboFirewallType->currentIndex()));
    s.ProxyPassive = chkProxyPassive->isChecked();
    s.ProxyPort = edtProxyPort->text();
    s.LoginRequired = chkLoginRequired->isChecked();
    s.ProxyUser = edtProxyUser->text();
    s.ProxyPassword = edtProxyPassword->text();
    s.Timeout = seTimeout->value();
    s.DefaultPassive = chkDefaultPassive->isChecked();
    s.FTPPort = seFTPPort->value();
    s.ReconnectDelay = seReconnectDelay->value();
    s.WaitTime = seWaitTime->value();
    s.KeepAliveInterval = seKeepAliveInterval->value();
    s.KeepAliveEnabled = chkKeepAlive->isChecked();
    s.CheckInternet = chkCheckInternet->isChecked();
    // Written first and then loaded, so the running program takes its settings from what was
    // saved. Both calls get the same keys; the proxy password is enciphered under them and has to
    // be read back under them.
    WriteWarehouseConfig(s, fKeys);
    LoadWarehouseConfig(fKeys);
    done(mrOk);
}
