/*
 * Edits one text field of a data source's current row through a memo linked to it, so typed text
 * goes into the row and nothing is posted here. SetNotesDataSource remembers the text shown at
 * opening; Cancel writes it back, while Save closes with the row still in edit. Esc goes through
 * reject, which ends in one of the two button handlers or returns to the memo.
 */
#include "crops/forms/activities/CropNotesEditH.h"

#include "core/base/MvString.h"
#include "crops/forms/setup/CropSetupFieldLinksH.h"
#include "ui/controls/MvDataSource.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString NotesField = QStringLiteral("Notes");

} // namespace

TFrmCropNotesEdit::TFrmCropNotesEdit(QWidget* aParent)
    : TfrmMvStayOnTop(aParent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FrmCropNotesEdit"));
    setWindowTitle(QStringLiteral("Notes"));
    resize(420, 300);
    dbmemNotes = new QPlainTextEdit(this);
    dbmemNotes->setObjectName(QStringLiteral("dbmemNotes"));
    pnlSaveCancel = new QWidget(this);
    pnlSaveCancel->setObjectName(QStringLiteral("pnlSaveCancel"));
    pnlSaveCancel->setFocusPolicy(Qt::StrongFocus);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), pnlSaveCancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnSave = new QPushButton(QStringLiteral("&Save"), pnlSaveCancel);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    // Both stay off until SetNotesDataSource has a row to work on. Without auto-default, Enter in
    // the dialog does not press them.
    for (QPushButton* button : {btnCancel, btnSave}) {
        button->setAutoDefault(false);
        button->setEnabled(false);
    }
    auto* buttons = new QHBoxLayout(pnlSaveCancel);
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnSave);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbmemNotes, 1);
    layout->addWidget(pnlSaveCancel);
    connect(dbmemNotes, &QPlainTextEdit::textChanged, this,
            [this] { fEditedNotes = dbmemNotes->toPlainText(); });
    connect(btnSave, &QPushButton::clicked, this, &TFrmCropNotesEdit::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmCropNotesEdit::btnCancelClick);
}

void TFrmCropNotesEdit::SetIsReadOnly(bool aValue)
{
    fIsReadOnly = aValue;
    dbmemNotes->setEnabled(!aValue);
    // Saving needs both a source and write access, whichever of the two setters runs first.
    btnSave->setEnabled(!aValue && fSource);
}

void TFrmCropNotesEdit::SetNotesDataSource(TMvDataSource* aSource)
{
    fSource = aSource;
    if (!aSource)
        return;
    if (aSource->State() == TDbDataSetState::dsBrowse)
        aSource->Edit();
    LinkFieldMemo(dbmemNotes, *aSource, NotesField);
    // Read back from the linked memo, so that reject compares the text as the memo holds it and
    // not the raw field value.
    fNotes = dbmemNotes->toPlainText();
    fEditedNotes = fNotes;
    btnSave->setEnabled(!fIsReadOnly);
    btnCancel->setEnabled(true);
}

void TFrmCropNotesEdit::btnSaveClick()
{
    // The memo has written its text into the field; the row is saved with the activity.
    pnlSaveCancel->setFocus();
    done(mrOk);
}

void TFrmCropNotesEdit::btnCancelClick()
{
    // A row already back in browse is left alone. A note that was blank at opening goes back as
    // null, not as an empty string.
    if (fSource && fSource->State() != TDbDataSetState::dsBrowse)
        fSource->SetFieldValue(NotesField, IsBlank(fNotes) ? QVariant() : QVariant(fNotes));
    done(mrCancel);
}

void TFrmCropNotesEdit::reject()
{
    if (dbmemNotes->toPlainText() == fNotes) {
        btnCancelClick();
        return;
    }
    dbmemNotes->setEnabled(false);
    const int answer =
        ProductSaveChangesMsg(QStringLiteral("Keep the changes to the note?"), QString(), mrYes);
    dbmemNotes->setEnabled(!fIsReadOnly);
    dbmemNotes->setFocus();
    if (answer == mrYes) {
        dbmemNotes->setPlainText(fEditedNotes);
        btnSaveClick();
    } else if (answer == mrNo) {
        btnCancelClick();
    } else {
        // Any answer but yes or no keeps the editor open with the typed text.
        dbmemNotes->setPlainText(fEditedNotes);
    }
}
