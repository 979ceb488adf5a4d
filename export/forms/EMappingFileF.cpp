/*
 * Lets the user choose between the existing mapping file and a new one, and warns when the new one
 * would replace existing data. Execute prepares the choice, the radio buttons keep the warning in
 * step, and GetUseExisting reads the answer and refreshes the summary.
 */
#include "export/forms/EMappingFileF.h"

#include "export/forms/EPageSupport.h"

#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

TfrmMappingFile::TfrmMappingFile(QWidget* parent)
    : TfrmPanelClient(parent)
{
    setObjectName(QStringLiteral("frmMappingFile"));
    rbtnUseExisting = new QRadioButton(QStringLiteral("Use Existing Mapping File"), this);
    rbtnUseExisting->setObjectName(QStringLiteral("rbtnUseExisting"));
    SetHint(rbtnUseExisting,
            QStringLiteral("|Use the existing account code mapping file (recommended)"));
    rbtnUseExisting->setChecked(true);
    rbtnNewMap = new QRadioButton(QStringLiteral("New Mapping File"), this);
    rbtnNewMap->setObjectName(QStringLiteral("rbtnNewMap"));
    SetHint(rbtnNewMap, QStringLiteral("|Create a new account code mapping file"));
    lblWarning = new QLabel(this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->hide();

    auto* layout = new QGridLayout(this);
    layout->addWidget(rbtnUseExisting, 0, 0);
    layout->addWidget(rbtnNewMap, 1, 0);
    layout->addWidget(lblWarning, 1, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);

    // The two buttons share a parent, so Qt keeps them exclusive and a change makes both send
    // toggled. ShowWarning only reads the present state, so being called twice does not matter.
    connect(rbtnUseExisting, &QRadioButton::toggled, this, [this] { ShowWarning(); });
    connect(rbtnNewMap, &QRadioButton::toggled, this, [this] { ShowWarning(); });
}

void TfrmMappingFile::Execute(const QString& aCategMapFile, bool aFileExists)
{
    FFileExists = aFileExists;
    rbtnUseExisting->setEnabled(aFileExists);
    // Without a file, the new map is the only choice left. When a file exists the present choice
    // is kept, so a page entered again keeps what the user picked.
    if (!aFileExists)
        rbtnNewMap->setChecked(true);
    lblWarning->setText(QStringLiteral("<- WARNING Existing data will be overwritten\rYou will "
                                       "need to re-enter all account codes"));
    SetHint(lblWarning, QStringLiteral("|The Mapping file (") + aCategMapFile +
                            QStringLiteral(") already exists and will be over written if you "
                                           "proceed"));
    // Called directly because the choice may not have changed, in which case no toggled signal has
    // refreshed the warning.
    ShowWarning();
}

void TfrmMappingFile::ShowWarning()
{
    lblWarning->setVisible(rbtnNewMap->isChecked() && FFileExists);
}

bool TfrmMappingFile::GetUseExisting()
{
    const auto flag = [](bool aValue) {
        return aValue ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    };
    // Each summary line is a caption and a value parted by a bar, such as "MAKE NEW MAP
    // FILE|FALSE". The summary is only as fresh as the last call.
    FSummary = {QStringLiteral("USE EXISTING MAP FILE|") + flag(rbtnUseExisting->isChecked()),
                QStringLiteral("MAKE NEW MAP FILE|") + flag(rbtnNewMap->isChecked())};
    return rbtnUseExisting->isChecked();
}
