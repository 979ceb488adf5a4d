#pragma once

// The base of forms that may be hosted inside a panel of another form.

#include "ui/forms/Mv.UI.FormBase.h"

class TfrmPanelClient : public TMvFormBase
{
    Q_OBJECT
public:
    explicit TfrmPanelClient(QWidget* parent = nullptr);

    std::function<void(QObject* sender)> OnEscape;
    // Run when the form that hosts this one in its panel passes its activation on.
    std::function<void(QObject* sender)> OnActivate;

    // A height that fits the monitor: at most 45 % of its work area, but never below 80 % of
    // the height asked for.
    int LimitToFractionOfWorkAreaHeight(int ARequestedHeight) const;
    int MonitorWorkAreaHeight() const;
    // The form that really shows this client: itself when it is not hosted, else the window
    // that holds the panel.
    QWidget* GetHostForm() const;
    bool IsHosted() const;

    virtual QWidget* GetClientActiveControl() const;
    virtual void SetClientActiveControl(QWidget* Value);
    QWidget* ActiveControl() const { return GetClientActiveControl(); }
    void SetActiveControl(QWidget* Value) { SetClientActiveControl(Value); }
};
