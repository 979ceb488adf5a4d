#pragma once

// The "Save As" dialog the band-report preview asks a file name and a type through before it
// e-mails a report. The caller sets the caption, the filter, the type and the name, shows the
// dialog modally and, on OK, reads the name and the type.

#include "ui/forms/MvStayOnTopFormH.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TMvValidation;

class TfrmRBSaveReport : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TfrmRBSaveReport(QWidget* parent = nullptr);

    QString Filename() const;
    void SetFilename(const QString& Value);
    // Description and pattern pairs separated by "|", as in a file dialog.
    QString Filter() const { return FFilter; }
    void SetFilter(const QString& Value);
    // 0-based.
    int FilterIndex() const;
    void SetFilterIndex(int Value);

    // Accepts a valid file name; refuses any other with a message beside the name.
    void btnOKClick();

protected:
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    // Whether Escape cancels the dialog.
    virtual bool EscapeCancels() const { return false; }
    // Whether the caret goes to the start of the name when the dialog shows.
    virtual bool CaretAtStart() const { return false; }

    QLineEdit* edtFileName = nullptr;
    QComboBox* cbFilter = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    QString FFilter;
    TMvValidation* fValidation = nullptr;
};
