#pragma once

// Small forms for the tests of the form base and the form panel.

#include "ui/forms/MvPnlFrm.h"

#include <QLineEdit>
#include <QVBoxLayout>

class TfrmSample : public TfrmPanelClient
{
    Q_OBJECT
public:
    explicit TfrmSample(QWidget* parent = nullptr)
        : TfrmPanelClient(parent)
    {
        auto* layout = new QVBoxLayout(this);
        Edit = new QLineEdit(this);
        Edit->setObjectName("edtSample");
        layout->addWidget(Edit);
    }
    QLineEdit* Edit;
};
