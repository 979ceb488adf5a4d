#pragma once

// The mapping file page: the dataset's existing category map, or a new, empty one.

#include "ui/forms/MvPnlFrm.h"

#include <QStringList>

class QLabel;
class QRadioButton;

class TfrmMappingFile : public TfrmPanelClient
{
    Q_OBJECT
public:
    explicit TfrmMappingFile(QWidget* parent = nullptr);

    // aFileExists: whether the dataset holds a category map (named aCategMapFile to the user).
    void Execute(const QString& aCategMapFile, bool aFileExists);
    // Whether the existing map is used; rebuilds Summary.
    bool GetUseExisting();
    bool FileExists() const { return FFileExists; }
    const QStringList& Summary() const { return FSummary; }

private:
    void ShowWarning();

    bool FFileExists = false;
    QStringList FSummary;
    QRadioButton* rbtnUseExisting;
    QRadioButton* rbtnNewMap;
    QLabel* lblWarning;
};
