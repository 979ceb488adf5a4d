/*
 * Loads one row of the caller's list into plain editors when the dialog is shown, and writes them
 * back and posts the row on Save. The editors are not bound to the list, so what is typed reaches
 * the row only in btnSaveClick. Save ends in accept, while giving up goes through reject, which
 * cancels the pending row. The caller puts the row into insert or edit mode first; without that,
 * Save closes the dialog and writes nothing.
 */
#include "crops/forms/setup/CropTestMasterListsetupH.h"

#include "ui/controls/MvDataSource.h"
#include "ui/forms/MvValid.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The entry's name editor takes fewer characters than the list's field holds.
constexpr int NameEditorLength = 16;
constexpr int ShortTextLength = 15;

QLineEdit* Editor(const QString& aName, int aLength)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(aName);
    edit->setMaxLength(aLength);
    return edit;
}

} // namespace

TFrmTestMasterListSetup::TFrmTestMasterListSetup(QWidget* aOwner, TMvDataSource& aMasterList)
    : TfrmMvStayOnTop(aOwner)
    , fMasterList(aMasterList)
{
    setObjectName(QStringLiteral("FrmTestMasterListSetup"));
    setWindowTitle(QStringLiteral("Test Master List Setup"));
    // CustomizeWindowHint switches off the default title bar hints, so the buttons masked out here
    // stay away while the title remains.
    setWindowFlags((windowFlags() | Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                   ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint |
                     Qt::WindowMinMaxButtonsHint));
    resize(207, 251);
    SetCentredOnOwner(true);

    gboxMain = new QGroupBox;
    gboxMain->setObjectName(QStringLiteral("gboxMain"));
    gboxMain->setAutoFillBackground(true);
    // The box paints its background from the Window role, so that role is given the Base colour
    // that editors use.
    QPalette window = gboxMain->palette();
    window.setColor(QPalette::Window, palette().color(QPalette::Base));
    gboxMain->setPalette(window);
    auto* fields = new QFormLayout(gboxMain);
    dbedtName = Editor(QStringLiteral("dbedtName"), NameEditorLength);
    dbedtShortName = Editor(QStringLiteral("dbedtShortName"), ShortTextLength);
    dbedtMeasUnit = Editor(QStringLiteral("dbedtMeasUnit"), ShortTextLength);
    chkNutrient = new QCheckBox(QStringLiteral("Nutrient"));
    chkNutrient->setObjectName(QStringLiteral("chkNutrient"));
    fields->addRow(QStringLiteral("Name"), dbedtName);
    fields->addRow(QStringLiteral("Short Name"), dbedtShortName);
    fields->addRow(QStringLiteral("Measurement Unit"), dbedtMeasUnit);
    fields->addRow(chkNutrient);

    btnSave = new QPushButton(QStringLiteral("&Save"));
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Buttons in a dialog are auto-default unless told otherwise, and Enter in an editor would
    // then press one of them.
    btnSave->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    connect(btnSave, &QPushButton::clicked, this, &TFrmTestMasterListSetup::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmTestMasterListSetup::btnCancelClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(gboxMain);
    main->addLayout(buttons);
    setTabOrder(dbedtName, dbedtShortName);
    setTabOrder(dbedtShortName, dbedtMeasUnit);
    setTabOrder(dbedtMeasUnit, chkNutrient);

    fValidation = new TMvValidation(this);
    fValidation->SetErrorColor(Qt::yellow);
}

TFrmTestMasterListSetup::~TFrmTestMasterListSetup() = default;

// A null text field shows as an empty editor and a null Nutrient as unticked, since a null value
// converts to an empty string and to false.
void TFrmTestMasterListSetup::FormBaseShow()
{
    TfrmMvStayOnTop::FormBaseShow();
    dbedtName->setText(fMasterList.Field(QStringLiteral("Name")).Value().toString());
    dbedtShortName->setText(fMasterList.Field(QStringLiteral("ShortName")).Value().toString());
    dbedtMeasUnit->setText(fMasterList.Field(QStringLiteral("MeasureUnit")).Value().toString());
    const bool nutrient = fMasterList.Field(QStringLiteral("Nutrient")).Value().toBool();
    // A new entry left unticked stores false rather than nothing.
    if (!nutrient && fMasterList.Editing())
        fMasterList.SetFieldValue(QStringLiteral("Nutrient"), false);
    chkNutrient->setChecked(nutrient);
    dbedtName->setFocus();
}

// The name is the one required field, and a name of spaces alone counts as missing. Trimming is
// for this test only; the text is stored as typed.
void TFrmTestMasterListSetup::btnSaveClick()
{
    if (dbedtName->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("Please enter a Test Name"));
        return;
    }
    if (fMasterList.Editing()) {
        try {
            fMasterList.SetFieldValue(QStringLiteral("Name"), dbedtName->text());
            fMasterList.SetFieldValue(QStringLiteral("ShortName"), dbedtShortName->text());
            fMasterList.SetFieldValue(QStringLiteral("MeasureUnit"), dbedtMeasUnit->text());
            fMasterList.SetFieldValue(QStringLiteral("Nutrient"), chkNutrient->isChecked());
            fMasterList.Post();
        } catch (const std::exception& e) {
            // The entry stays open for another try or Cancel.
            ErrorMsg(QString::fromUtf8(e.what()));
            return;
        }
    }
    // Does not pass through reject, so the row just posted is not cancelled.
    accept();
}

void TFrmTestMasterListSetup::btnCancelClick()
{
    reject();
}

// Cancels the row before the base class closes the dialog, so the caller does not get the list
// back with the entry pending. The false that FormBaseShow may have written to Nutrient is dropped
// with the rest.
void TFrmTestMasterListSetup::reject()
{
    if (fMasterList.Editing())
        fMasterList.Cancel();
    TfrmMvStayOnTop::reject();
}
