/*
 * Builds a small dialog for a file name and a file type and lets OK close it only when the name
 * passes the character check. OK ends the dialog with 1, Cancel and a permitted Escape with 2, so
 * a caller has to compare with 1 and not just test for non-zero. The texts live in the widgets
 * themselves, and the name and type are read straight from them.
 */
#include "ui/reports/MvRBSaveH.h"

#include "core/base/MvFiles.h"
#include "ui/forms/MvValid.h"
#include "ui/reports/QvReportPreviewSupport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmRBSaveReport::TfrmRBSaveReport(QWidget* parent)
    : TfrmMvStayOnTop(parent)
{
    setObjectName(QStringLiteral("frmRBSaveReport"));
    setWindowTitle(QStringLiteral("Save As"));
    resize(354, 171);
    auto* layout = new QGridLayout(this);
    auto* lblFileName = new QLabel(QStringLiteral("File name"), this);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    edtFileName = new QLineEdit(this);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    // The limit also applies to a name set from code: QLineEdit cuts longer text to 128
    // characters.
    edtFileName->setMaxLength(128);
    lblFileName->setBuddy(edtFileName);
    auto* lblFileType = new QLabel(QStringLiteral("File type"), this);
    lblFileType->setObjectName(QStringLiteral("lblFileType"));
    cbFilter = new QComboBox(this);
    cbFilter->setObjectName(QStringLiteral("cbFilter"));
    lblFileType->setBuddy(cbFilter);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addWidget(lblFileName, 0, 0);
    layout->addWidget(edtFileName, 1, 0);
    layout->addWidget(lblFileType, 2, 0);
    layout->addWidget(cbFilter, 3, 0);
    layout->setRowStretch(4, 1);
    layout->addLayout(buttons, 5, 0);
    connect(btnOK, &QPushButton::clicked, this, &TfrmRBSaveReport::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    fValidation = new TMvValidation(this);
    fValidation->SetErrorColor(QColor(255, 255, 0));
}

QString TfrmRBSaveReport::Filename() const
{
    return edtFileName->text();
}

void TfrmRBSaveReport::SetFilename(const QString& Value)
{
    edtFileName->setText(Value);
}

void TfrmRBSaveReport::SetFilter(const QString& Value)
{
    FFilter = Value;
    // Refilling the list drops the earlier selection, so SetFilter has to come before
    // SetFilterIndex. With no entries FilterIndex() returns -1.
    cbFilter->clear();
    cbFilter->addItems(FilterDescriptions(Value));
}

int TfrmRBSaveReport::FilterIndex() const
{
    return cbFilter->currentIndex();
}

void TfrmRBSaveReport::SetFilterIndex(int Value)
{
    cbFilter->setCurrentIndex(Value);
}

void TfrmRBSaveReport::btnOKClick()
{
    // Zero means the name is accepted. A positive result serves as the caret position, so 4 puts
    // the caret behind the fourth character; a negative one puts it at the start.
    const int invalid = FindInvalidFileNameChar(Filename());
    if (invalid == 0) {
        done(1);
        return;
    }
    fValidation->Display(QStringLiteral("Invalid character entered"), edtFileName);
    edtFileName->setFocus();
    edtFileName->setCursorPosition(invalid > 0 ? invalid : 0);
}

void TfrmRBSaveReport::showEvent(QShowEvent* Event)
{
    TfrmMvStayOnTop::showEvent(Event);
    if (edtFileName->isEnabled())
        edtFileName->setFocus();
    if (CaretAtStart())
        edtFileName->setCursorPosition(0);
}

void TfrmRBSaveReport::keyPressEvent(QKeyEvent* Event)
{
    // A plain Escape is consumed here even when it may not cancel, because passing it on would let
    // the base dialog close. Escape with a modifier goes to the base class.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        if (EscapeCancels())
            done(2);
        return;
    }
    TfrmMvStayOnTop::keyPressEvent(Event);
}
