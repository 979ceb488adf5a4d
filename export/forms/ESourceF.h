#pragma once

// The data folder page: the dataset to export, shown as its folder (or, through a server or in
// hosted working, as its label). A folder typed here that is not the open dataset is opened as
// the session's dataset before the wizard moves on, so that the export always reads the dataset
// the page shows.

#include "ui/forms/MvPnlFrm.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Whether the dataset is reached through a server or in hosted working: it has no folder the
// user can type.
bool ExportThroughServer();
// Opens the dataset in aFolder as the export session's; true when the session is active on it.
bool OpenExportSessionOn(const QString& aFolder);
// False closes the open dataset's connection, so that a restore can replace the dataset; true
// connects it again.
void ReconnectDatasetSession(bool aReconnect);

class TfrmSource : public TfrmPanelClient
{
    Q_OBJECT
public:
    explicit TfrmSource(QWidget* parent = nullptr);

    // An empty edit takes the session's data folder (or the dataset's label); a folder the user
    // typed is kept.
    void Execute(const QString& aDataDir);
    // The folder holds a dataset and, when it is not the open one, the session opened it.
    bool GetValid();
    // Whether the folder typed is not the dataset the session holds open.
    bool IsOtherDataset() const;
    QString GetDirName() const;
    QString GetSummary() const;
    QString Invalid() const { return FInvalid; }

signals:
    // The session is about to let go of its dataset, for another one or for a restore over it:
    // what later pages hold of it is to be kept and let go of now.
    void DatasetClosing();
    // The session holds another dataset now.
    void DatasetOpened();

protected:
    void FormBaseShow() override;
    void FormBaseAfterMonitorDpiChanged(int OldDPI, int NewDPI) override;

private:
    void CheckDataFolder();
    void SetFolderLabel();
    void SelectClick();
    void RestoreClick();
    void DataNotAvailable();
    void AssignGlyph();

    QString FInvalid;
    QLabel* lblFolderOrAlias;
    QLineEdit* edtSourceDirectory;
    QLabel* lblFileWarning;
    QPushButton* btnSelect;
    QPushButton* btnRestore;
};
