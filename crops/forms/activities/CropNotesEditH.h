#pragma once

// "Notes": the notes of the activity being edited, in a memo over the activity row. Save leaves
// the row in edit, to be saved with the activity; Cancel puts back the note the editor opened
// with. Esc after a change asks whether to keep it. The editor frees itself when closed.

#include "ui/forms/MvStayOnTopFormH.h"

class QPlainTextEdit;
class QPushButton;
class QWidget;
class TMvDataSource;

class TFrmCropNotesEdit : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    explicit TFrmCropNotesEdit(QWidget* aParent = nullptr);

    bool IsReadOnly() const { return fIsReadOnly; }
    void SetIsReadOnly(bool aValue);
    // Edits the "Notes" field of the data source's current record, put into edit when browsing.
    void SetNotesDataSource(TMvDataSource* aSource);

    void btnSaveClick();
    void btnCancelClick();
    // Esc: asks first when the note was changed.
    void reject() override;

    QPlainTextEdit* dbmemNotes = nullptr;
    QWidget* pnlSaveCancel = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnSave = nullptr;

private:
    TMvDataSource* fSource = nullptr;
    QString fNotes;
    QString fEditedNotes;
    bool fIsReadOnly = false;
};
