#pragma once

// The transfer format page: the export type, the transfer file and the header fields some
// formats need. The choices are kept per dataset folder in the export settings file
// "Ostrel.xml" of the user's roaming folder, section "Export".

#include "export/EExportSession.h"
#include "ui/forms/MvPnlFrm.h"

#include <QStringList>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDataIdentification;

// The export settings file.
QString ExportSettingsFileName();
// Where the transfer files are looked for: the folder of aLastFile (the file the last export
// wrote) or else of the target the page keeps for the open dataset; before any export the
// export's documents folder (or the documents folder while that does not exist yet).
QString LastTransferFolder(const QString& aLastFile);
// The transfer file the last export of the open dataset wrote, as its settings keep it; empty
// when they keep none.
QString LastTransferFile();
// Whether the summary page's "View Export Result" was last ticked for the open dataset, and
// keeping that choice beside the page's other settings.
bool LastViewResult();
void KeepViewResult(bool aView);

class TfrmOutput : public TfrmPanelClient
{
    Q_OBJECT
public:
    explicit TfrmOutput(QWidget* parent = nullptr);
    // Writes the settings of a page that was entered.
    ~TfrmOutput() override;

    // Keeps the folder proposed for new files, loads the settings, takes the description from
    // the dataset's identity and applies the chosen format.
    void Execute(const QString& aDefaultDir);
    // Format chosen, header fields complete, file name and extension right; when valid also
    // builds Description and Summary.
    bool GetValid();

    int ExportType() const { return FExportType; }
    QString GetFileName() const;
    QString GetDirectory() const;
    QString Description() const { return FDescription; }
    const QStringList& Summary() const { return FSummary; }
    QString Invalid() const { return FInvalid; }
    bool GSTExclusive() const;
    bool OverrideReference() const;
    // Whether the file named exists (the warning is shown).
    bool TargetExists() const;
    // The position of the chosen entry; -1 when none.
    int Position() const;

protected:
    void FormBaseShow() override;

private:
    void LoadSettings();
    void SaveSettings();
    void FillDescription();
    void FormatChosen();
    void SetFieldState(QLineEdit* aEdit, bool aEditable, const QString& aHint);
    void BrowseClick();
    bool NewZealand() const;

    int FExportType = 0;
    QString FDefaultDir;
    QString FDescription;
    QStringList FSummary;
    QString FInvalid;
    bool FLoaded = false;
    // The transfer file's name is the user's own (typed or browsed to), not a type's default.
    bool FNameTyped = false;
    std::unique_ptr<TDataIdentification> DataID;

    QGroupBox* rgrpFormat;
    QButtonGroup* FFormats;
    QLineEdit* edtDescription;
    QLineEdit* edtLedgerControlCode;
    QLineEdit* edtIntergrationPosting;
    QLineEdit* edtTargetFile;
    QPushButton* btnTarget;
    QLabel* lablTargetWarning;
    QWidget* pnlGenericOptions;
    QRadioButton* rbtnGSTExc;
    QRadioButton* rbtnGSTInc;
    QCheckBox* chkOverrideReference;
};
