#include "ui/forms/MvPnlFrm.h"

#include "ui/forms/Qv.UI.Application.h"

#include <QScreen>

TfrmPanelClient::TfrmPanelClient(QWidget* parent)
    : TMvFormBase(parent)
{}

int TfrmPanelClient::LimitToFractionOfWorkAreaHeight(int ARequestedHeight) const
{
    const int area = MonitorWorkAreaHeight();
    if (area <= 0 || double(ARequestedHeight) / area <= 0.45)
        return ARequestedHeight;
    const int h = int(area * 0.45);
    if (h >= ARequestedHeight * 0.8)
        return h;
    return int(ARequestedHeight * 0.8);
}

int TfrmPanelClient::MonitorWorkAreaHeight() const
{
    const QScreen* s = screen();
    return s ? s->availableGeometry().height() : 0;
}

bool TfrmPanelClient::IsHosted() const
{
    return parentWidget() != nullptr && !isWindow();
}

QWidget* TfrmPanelClient::GetHostForm() const
{
    if (!IsHosted())
        return const_cast<TfrmPanelClient*>(this);
    return parentWidget()->window();
}

QWidget* TfrmPanelClient::GetClientActiveControl() const
{
    if (!IsHosted())
        return focusWidget();
    if (QWidget* mainForm = QvApp::MainForm()) {
        QWidget* active = mainForm->focusWidget();
        if (active && isAncestorOf(active))
            return active;
    }
    QWidget* host = GetHostForm();
    return host ? host->focusWidget() : nullptr;
}

void TfrmPanelClient::SetClientActiveControl(QWidget* Value)
{
    if (Value)
        Value->setFocus();
}
