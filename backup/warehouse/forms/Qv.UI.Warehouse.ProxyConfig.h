#pragma once

// "Advanced Configuration": the warehouse connection's time-outs, passive mode, keep-alive,
// proxy and internet check. Shows the settings as loaded; OK writes "WarehouseConfig.xml" and
// has the settings loaded again.

#include "ui/forms/MvStayOnTopFormH.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TMvCipherKeys;

class TfrmProxyConfig : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // Without keys the program's keys file enciphers the proxy password.
    explicit TfrmProxyConfig(QWidget* aParent = nullptr, const TMvCipherKeys* aKeys = nullptr);

    void btnOKClick();

private:
    void CreateControls();
    void FillControls();
    void ProxyChoiceClick();
    void LoginRequiredClick();
    void KeepAliveClick();

    const TMvCipherKeys* fKeys;
    QTabWidget* pgcConfig;
    QSpinBox* seTimeout;
    QCheckBox* chkDefaultPassive;
    QLabel* lblFTPPort;
    QSpinBox* seFTPPort;
    QSpinBox* seReconnectDelay;
    QSpinBox* seWaitTime;
    QLabel* lblKeepAliveInterval;
    QSpinBox* seKeepAliveInterval;
    QCheckBox* chkKeepAlive;
    QRadioButton* rbtnNoProxy;
    QRadioButton* rbtnUseIESettings;
    QRadioButton* rbtnManual;
    QLabel* lblProxyAddress;
    QLineEdit* edtProxyAddress;
    QLabel* lblProxyPort;
    QLineEdit* edtProxyPort;
    QLabel* lblFirewallType;
    QComboBox* cboFirewallType;
    QCheckBox* chkProxyPassive;
    QCheckBox* chkLoginRequired;
    QLineEdit* edtProxyUser;
    QLineEdit* edtProxyPassword;
    QCheckBox* chkCheckInternet;
};
