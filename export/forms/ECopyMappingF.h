#pragma once

// Copies the open dataset's mapping tables into the mapping file of a folder the user chooses,
// for return to the client. The source is always the dataset the session holds open; choosing
// another source opens that dataset.

#include "ui/forms/MvStayOnTopFormH.h"

class QLineEdit;
class QPushButton;
class TMvValidation;

class TFrmCopyMappingFile : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TFrmCopyMappingFile(QWidget* parent = nullptr);

    // A given file name becomes the target; shows the dialog modally.
    int Execute(const QString& aFileName = QString());
    // Copies into the target's folder; false, with the reason shown, when nothing was copied.
    bool CopyClick();
    TMvValidation* LocalMessage() const { return FLocalMessage; }

private:
    void FillSource();
    void BrowseSourceClick();
    void BrowseDestClick();

    TMvValidation* FLocalMessage;
    QLineEdit* EdtSource;
    QLineEdit* EdtDest;
    QPushButton* btnBrowseSource;
    QPushButton* btnBrowseDest;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
