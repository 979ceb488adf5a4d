/*
 * Collects the transfer format, the target file and the extra fields an export needs, and keeps
 * these choices for the next run. Execute reads the dataset's identity and the saved settings,
 * fills the format list and then applies the chosen format, which decides the editable fields and
 * the file name. GetValid checks it all and only then sets the description and summary. The
 * destructor saves the choices once the page has been loaded. The free functions read and write
 * the same settings store, so they share its file, section and handling of errors.
 */
#include "export/forms/EOutputF.h"

#include "core/base/MvFiles.h"
#include "core/base/MvString.h"
#include "core/base/MvWin32.h"
#include "core/log/Qv.Log.h"
#include "core/options/MvXMLFileStore.h"
#include "datasets/Qv.DataIdent.h"
#include "datasets/Qv.Globals.h"
#include "datasets/Qv.Session.h"
#include "export/EExportSession.h"
#include "export/EExportTypes.h"
#include "export/forms/EPageSupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("Export");
// The settings are only the user's last choices: a damaged file must not stop them being kept.
constexpr auto kOnDamaged = TMvXMLFileStore::TDamagedFile::KeepAside;
const QString kNotRequired =
    QStringLiteral("Not Required|This Field is not required for the selected export format");
// New Zealand's datasets export only to this type.
constexpr int kNewZealandType = etMYOBOffice;

// Joins the type's key and its extension. The type indexes ExportTypeKeys directly, so it must be
// a valid one.
QString DefaultFileName(int aType)
{
    return ExportTypeKeys[aType] + QLatin1Char('.') + TransferFileExtension(TExportType(aType));
}

// Names the settings after the open dataset's folder, so each dataset remembers its own choices.
// The name is worked out anew on each call and therefore changes when another dataset is opened.
QString SettingsSection()
{
    return SafeNameChars(
        QvSession() && QvSession()->State() == qvsActive ? QvSession()->DataDir_Long() : QString());
}

// Only a warning, because the callers carry on with defaults; a failed save, below, is an error
// because the user's choices are lost.
void LogUnreadSettings(const std::exception& aError)
{
    TQvSystemLog::WriteLog(QStringLiteral("The export settings could not be read: %1")
                               .arg(QString::fromUtf8(aError.what())),
                           plWarn);
}

void LogUnsavedSettings(const std::exception& aError)
{
    TQvSystemLog::WriteLog(QStringLiteral("The export settings could not be saved: %1")
                               .arg(QString::fromUtf8(aError.what())),
                           plError);
}

} // namespace

// One file serves all datasets; SettingsSection keeps them apart inside it.
QString ExportSettingsFileName()
{
    return CombinePath(TMvWinPath::GetRoamingVersionDir(), QStringLiteral("Ostrel.xml"));
}

// An empty result covers both a path never saved and settings that cannot be read.
QString LastTransferFile()
{
    try {
        return TMvXMLFileStore(SettingsSection(), ExportSettingsFileName(), kOnDamaged)
            .ReadString(kSection, QStringLiteral("FilePath"), QString());
    } catch (const std::exception& e) {
        LogUnreadSettings(e);
    }
    return {};
}

bool LastViewResult()
{
    try {
        return TMvXMLFileStore(SettingsSection(), ExportSettingsFileName(), kOnDamaged)
            .ReadBool(kSection, QStringLiteral("ViewResult"), false);
    } catch (const std::exception& e) {
        LogUnreadSettings(e);
    }
    return false;
}

void KeepViewResult(bool aView)
{
    // Failure is logged and goes no further, so the caller is not told whether the choice was
    // kept.
    try {
        TMvXMLFileStore(SettingsSection(), ExportSettingsFileName(), kOnDamaged)
            .WriteBool(kSection, QStringLiteral("ViewResult"), aView);
    } catch (const std::exception& e) {
        LogUnsavedSettings(e);
    }
}

QString LastTransferFolder(const QString& aLastFile)
{
    // The folder of the given or last saved file is tried first, then the Ostrel documents folder.
    // If the file was "C:/Jobs/out.TFR" and C:/Jobs has since been removed, the second is used
    // when it exists. The user's documents folder ends the search and is returned without a test.
    const QString lastFile = aLastFile.isEmpty() ? LastTransferFile() : aLastFile;
    for (const QString& folder : {FolderOfPath(lastFile), GetOstrelDocsFolder()})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return TMvWinPath::GetMyDocumentsDir();
}

TfrmOutput::TfrmOutput(QWidget* parent)
    : TfrmPanelClient(parent)
    , DataID(std::make_unique<TDataIdentification>())
{
    setObjectName(QStringLiteral("frmOutput"));
    rgrpFormat = new QGroupBox(QStringLiteral(" Transfer Format "), this);
    rgrpFormat->setObjectName(QStringLiteral("rgrpFormat"));
    SetHint(rgrpFormat, QStringLiteral("Select Export Format|Select the Program to whom you "
                                       "wish to export the data."));
    // The layout attaches itself to the group box, and LoadSettings reaches it again through
    // layout() to add the format buttons.
    new QVBoxLayout(rgrpFormat);
    FFormats = new QButtonGroup(this);

    auto edit = [this](const char* aName) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(aName));
        SetHint(e, kNotRequired);
        return e;
    };
    edtDescription = edit("edtDescription");
    edtLedgerControlCode = edit("edtLedgerControlCode");
    edtIntergrationPosting = edit("edtIntergrationPosting");
    edtTargetFile = new QLineEdit(this);
    edtTargetFile->setObjectName(QStringLiteral("edtTargetFile"));
    SetHint(edtTargetFile, QStringLiteral("Transfer File Name|The file Ostrel will create and "
                                          "fill with data"));
    // Alt+B is the wizard's Back.
    btnTarget = new QPushButton(QStringLiteral("B&rowse"), this);
    btnTarget->setObjectName(QStringLiteral("btnTarget"));
    SetHint(btnTarget, QStringLiteral("Select Transfer File|Selects the name and location of "
                                      "the transfer file"));
    // Locked until FormatChosen has a format, because the file's default name and extension depend
    // on it.
    edtTargetFile->setEnabled(false);
    btnTarget->setEnabled(false);
    lablTargetWarning = new QLabel(
        QStringLiteral(" Existing transfer file found. This file will be overwritten."), this);
    lablTargetWarning->setObjectName(QStringLiteral("lablTargetWarning"));
    lablTargetWarning->hide();

    // The two GST buttons get this panel as their parent, which makes them exclusive with each
    // other and leaves the format buttons alone.
    pnlGenericOptions = new QWidget(this);
    pnlGenericOptions->setObjectName(QStringLiteral("pnlGenericOptions"));
    rbtnGSTExc = new QRadioButton(QStringLiteral("GST Exclusive"), pnlGenericOptions);
    rbtnGSTExc->setObjectName(QStringLiteral("rbtnGSTExc"));
    SetHint(rbtnGSTExc, QStringLiteral("Show dissection amounts exclusive of GST"));
    rbtnGSTInc = new QRadioButton(QStringLiteral("GST Inclusive"), pnlGenericOptions);
    rbtnGSTInc->setObjectName(QStringLiteral("rbtnGSTInc"));
    SetHint(rbtnGSTInc, QStringLiteral("Show dissection amounts inclusive of GST"));
    rbtnGSTInc->setChecked(true);
    chkOverrideReference = new QCheckBox(
        QStringLiteral("Set reference numbers to transaction number"), pnlGenericOptions);
    chkOverrideReference->setObjectName(QStringLiteral("chkOverrideReference"));
    SetHint(chkOverrideReference, QStringLiteral("If the reference contains non numeral "
                                                 "characters then replace it with the "
                                                 "transaction number"));
    chkOverrideReference->setChecked(true);
    auto* generic = new QGridLayout(pnlGenericOptions);
    generic->addWidget(new QLabel(QStringLiteral("Dissection Amount"), pnlGenericOptions), 0, 0);
    generic->addWidget(rbtnGSTExc, 0, 1);
    generic->addWidget(rbtnGSTInc, 0, 2);
    generic->addWidget(chkOverrideReference, 1, 0, 1, 3);
    pnlGenericOptions->hide();

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Description"), this), 0, 0);
    fields->addWidget(edtDescription, 0, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Ledger Control Code"), this), 1, 0);
    fields->addWidget(edtLedgerControlCode, 1, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Integration Posting"), this), 2, 0);
    fields->addWidget(edtIntergrationPosting, 2, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Transfer File"), this), 3, 0);
    fields->addWidget(edtTargetFile, 3, 1);
    fields->addWidget(btnTarget, 3, 2);
    fields->addWidget(lablTargetWarning, 4, 1, 1, 2);
    fields->addWidget(pnlGenericOptions, 5, 0, 1, 3);
    fields->setRowStretch(6, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(rgrpFormat);
    layout->addLayout(fields, 1);

    // Checking a button from code does not send idClicked, so code that sets the format has to
    // call FormatChosen itself, as Execute does.
    connect(FFormats, &QButtonGroup::idClicked, this, [this] { FormatChosen(); });
    // textChanged is also sent when code sets the text, so the warning follows each change of
    // path. textEdited is sent only for the user's own typing, which is what lets FNameTyped tell
    // the user's name from one made here.
    connect(edtTargetFile, &QLineEdit::textChanged, this,
            [this] { lablTargetWarning->setVisible(TargetExists()); });
    connect(edtTargetFile, &QLineEdit::textEdited, this, [this] { FNameTyped = true; });
    connect(btnTarget, &QPushButton::clicked, this, [this] { BrowseClick(); });
}

TfrmOutput::~TfrmOutput()
{
    // A page that was never executed holds only its initial, empty fields, and saving them would
    // overwrite the stored choices.
    if (!FLoaded)
        return;
    try {
        SaveSettings();
    } catch (const std::exception& e) {
        LogUnsavedSettings(e);
    }
}

bool TfrmOutput::NewZealand() const
{
    // DataID is filled by FillDescription and only while a session is active, so the answer means
    // something only after that call.
    return DataID->CountryCode() == 64;
}

void TfrmOutput::Execute(const QString& aDefaultDir)
{
    FDefaultDir = aDefaultDir;
    // A name the user gave in this run outlives the settings read again on entering the page.
    const QString typed = edtTargetFile->text();
    // Must run before LoadSettings, which asks NewZealand for the list of formats and so needs the
    // dataset's country.
    FillDescription();
    LoadSettings();
    if (FNameTyped)
        edtTargetFile->setText(typed);
    // From here on the fields hold real choices and the destructor may save them.
    FLoaded = true;
    FormatChosen();
}

void TfrmOutput::LoadSettings()
{
    // Each of these values is also passed as the default of its own read, so a missing entry
    // leaves it as it is. If a read throws, the values read before it are kept and the rest stay
    // at their defaults.
    QString type = QStringLiteral("None");
    QString filePath = CombinePath(FDefaultDir, DefaultFileName(FExportType));
    bool gstInc = true;
    bool overrideReference = true;
    // A missing or damaged file gives the defaults.
    try {
        TMvXMLFileStore store(SettingsSection(), ExportSettingsFileName(), kOnDamaged);
        type = store.ReadString(kSection, QStringLiteral("Type"), type);
        filePath = store.ReadString(kSection, QStringLiteral("FilePath"), filePath);
        gstInc = store.ReadBool(kSection, QStringLiteral("GSTInc"), gstInc);
        overrideReference =
            store.ReadBool(kSection, QStringLiteral("OverrideReference"), overrideReference);
    } catch (const std::exception& e) {
        LogUnreadSettings(e);
    }
    edtTargetFile->setText(filePath);
    rbtnGSTInc->setChecked(gstInc);
    rbtnGSTExc->setChecked(!gstInc);
    chkOverrideReference->setChecked(overrideReference);

    // The page may be entered more than once, so the old buttons go first. buttons() returns a
    // list of its own, which is why the group can be changed inside the loop; deleting a button
    // also takes it out of the layout.
    for (QAbstractButton* button : FFormats->buttons()) {
        FFormats->removeButton(button);
        delete button;
    }
    const QStringList names = NewZealand()
                                  ? QStringList{ExportTypeNames[kNewZealandType]}
                                  : QStringList(ExportTypeNames.begin(), ExportTypeNames.end());
    for (int i = 0; i < names.size(); ++i) {
        auto* button = new QRadioButton(names[i], rgrpFormat);
        button->setObjectName(QStringLiteral("rbtnFormat%1").arg(i));
        rgrpFormat->layout()->addWidget(button);
        // The id is the place in the list shown, not always the export type: the single New
        // Zealand button has id 0 while its type is kNewZealandType. FormatChosen makes the
        // translation.
        FFormats->addButton(button, i);
        if (names[i] == type)
            button->setChecked(true);
    }
    // A saved "None", or a name that is not in this dataset's list, matches no button, and the
    // first format is taken instead.
    if (!FFormats->checkedButton())
        FFormats->button(0)->setChecked(true);
    // The list is filled after the fields beside it were made, yet comes first when tabbing.
    QWidget* previous = nullptr;
    const QList<QAbstractButton*> formats = FFormats->buttons();
    for (QWidget* next : QList<QWidget*>(formats.begin(), formats.end()) +
                             QList<QWidget*>{edtDescription, edtLedgerControlCode,
                                             edtIntergrationPosting, edtTargetFile, btnTarget,
                                             rbtnGSTExc, rbtnGSTInc, chkOverrideReference}) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
}

void TfrmOutput::SaveSettings()
{
    TMvXMLFileStore store(SettingsSection(), ExportSettingsFileName(), kOnDamaged);
    const int position = Position();
    // The format is saved by its caption and not its number, because LoadSettings finds it again
    // by caption and the numbers depend on which list is shown.
    store.WriteString(kSection, QStringLiteral("Type"),
                      position < 0 ? QStringLiteral("None") : FFormats->button(position)->text());
    store.WriteString(kSection, QStringLiteral("FilePath"), edtTargetFile->text());
    store.WriteBool(kSection, QStringLiteral("GSTInc"), rbtnGSTInc->isChecked());
    store.WriteBool(kSection, QStringLiteral("OverrideReference"),
                    chkOverrideReference->isChecked());
}

void TfrmOutput::FillDescription()
{
    if (!QvSession() || QvSession()->State() != qvsActive)
        return;
    // Loads the identity and strings its filled parts together. The names "North" and "Farm" with
    // ACN 123 and no tax number give "North Farm ACN 123". With an active session this replaces
    // whatever the field held; without one, both the field and DataID are left alone.
    DataID->LoadFromCurrentQuorvelDB(TDataIDCategories{didcCompany, didcCompanyFinancials});
    QString text = DataID->DataName1();
    if (!DataID->DataName2().isEmpty())
        text += QLatin1Char(' ') + DataID->DataName2();
    if (!DataID->ACNNumber().isEmpty())
        text += QStringLiteral(" ACN ") + DataID->ACNNumber();
    if (!DataID->TaxNumber().isEmpty())
        text += QStringLiteral(" TFN ") + DataID->TaxNumber();
    edtDescription->setText(text);
}

int TfrmOutput::Position() const
{
    // Gives -1 when no format is checked, which callers test as a negative position.
    return FFormats->checkedId();
}

void TfrmOutput::FormatChosen()
{
    const int position = Position();
    if (position < 0)
        return;
    FExportType = NewZealand() ? kNewZealandType : position;
    // A changed format takes the type's default name in the same folder; a name the user gave
    // stays, with the extension of the type's transfer files where it had one.
    const QString path = edtTargetFile->text();
    const QString folder = FolderOfPath(path);
    QString name = DefaultFileName(FExportType);
    // With a name from the user, "C:/Jobs/my.client.csv" becomes "my.client.TFR" for a type that
    // writes TFR files, as completeBaseName cuts only the last extension. "books.dat" is kept
    // unchanged. A name not given by the user is replaced by the type's default.
    if (const QFileInfo given(path); FNameTyped && !given.fileName().isEmpty()) {
        const QString suffix = given.suffix().toUpper();
        name = suffix == QLatin1String("TFR") || suffix == QLatin1String("CSV")
                   ? given.completeBaseName() + QLatin1Char('.') +
                         TransferFileExtension(TExportType(FExportType))
                   : given.fileName();
    }
    // Setting the text here does not send textEdited, so a name made by this code is not mistaken
    // for the user's. Without a folder the bare name is used, not one that begins with a slash.
    edtTargetFile->setText(folder.isEmpty() ? name : folder + QLatin1Char('/') + name);
    SetFieldState(edtDescription, ExportTypeDescriptionRqd[position],
                  QStringLiteral("Header Description|The company or client name for this "
                                 "transfer file"));
    SetFieldState(edtLedgerControlCode, position == etSol6,
                  QStringLiteral("Ledger Number|A unique six letter number that identifies the "
                                 "Client"));
    SetFieldState(edtIntergrationPosting, position == etSol6,
                  QStringLiteral("Integration Number|A unique six letter number that identifies "
                                 "the Export"));
    pnlGenericOptions->setVisible(position == etGenericCsv);
    btnTarget->setEnabled(true);
    edtTargetFile->setEnabled(true);
}

void TfrmOutput::SetFieldState(QLineEdit* aEdit, bool aEditable, const QString& aHint)
{
    // Read-only and not disabled, so that the text stays legible while tabbing passes the field
    // by. The colour is always taken from the page's own palette and not from the field's, so a
    // field made editable again gets its normal background back.
    aEdit->setReadOnly(!aEditable);
    aEdit->setFocusPolicy(aEditable ? Qt::StrongFocus : Qt::NoFocus);
    QPalette palette = aEdit->palette();
    palette.setColor(QPalette::Base,
                     QWidget::palette().color(aEditable ? QPalette::Base : QPalette::Button));
    aEdit->setPalette(palette);
    SetHint(aEdit, aEditable ? aHint : kNotRequired);
}

void TfrmOutput::BrowseClick()
{
    const bool csv = TransferFileExtension(TExportType(FExportType)) == QLatin1String("CSV");
    const QString filter = csv ? QStringLiteral("CSV Files (*.CSV *.csv);;All files (*)")
                               : QStringLiteral("Transfer Files (*.TFR *.tfr);;All files (*)");
    const QString chosen = QFileDialog::getSaveFileName(
        this, QString(), CombinePath(GetDirectory(), DefaultFileName(FExportType)), filter);
    if (!chosen.isEmpty()) {
        edtTargetFile->setText(chosen);
        // setText does not count as typing, so a name chosen in the dialog has to be marked as the
        // user's by hand. A cancelled dialog returns an empty name and changes nothing.
        FNameTyped = true;
    }
}

QString TfrmOutput::GetFileName() const
{
    return edtTargetFile->text();
}

QString TfrmOutput::GetDirectory() const
{
    return FolderOfPath(edtTargetFile->text());
}

bool TfrmOutput::GSTExclusive() const
{
    return rbtnGSTExc->isChecked();
}

bool TfrmOutput::OverrideReference() const
{
    return chkOverrideReference->isChecked();
}

bool TfrmOutput::TargetExists() const
{
    // A folder of that name does not count, only an existing file.
    return QFileInfo(edtTargetFile->text()).isFile();
}

// Stops at the first failed test and leaves its message in FInvalid, with a heading and a text
// parted by a carriage return. FDescription and FSummary are set only when every test has passed;
// after a failure they still hold the values of the last success.
bool TfrmOutput::GetValid()
{
    const int position = Position();
    if (position < 0) {
        FInvalid = QStringLiteral(
            "No Output format selected\rPlease select an output format before continuing");
        return false;
    }
    const QString missingDescription =
        QStringLiteral("Field not correctly filled\rDescription field must have a value");
    const bool noDescription = edtDescription->text().isEmpty();
    if ((position == etSol651 || position == etSol64a || position == etComparto) && noDescription) {
        FInvalid = missingDescription;
        return false;
    }
    // This format needs all three fields: a control code, a posting number made of digits only,
    // and a description.
    if (position == etSol6) {
        if (edtLedgerControlCode->text().isEmpty()) {
            FInvalid = QStringLiteral(
                "Field not correctly filled\rLedger Control field must have a value");
            return false;
        }
        if (edtIntergrationPosting->text().isEmpty() ||
            !IsAllDigits(edtIntergrationPosting->text())) {
            FInvalid = QStringLiteral("Field not correctly filled\rIntergration Posting field "
                                      "must have a numeric value");
            return false;
        }
        if (noDescription) {
            FInvalid = missingDescription;
            return false;
        }
    }
    const QString path = edtTargetFile->text();
    // Without a slash lastIndexOf gives -1 and the whole path is taken as the file name. The part
    // tested for bad characters ends at the first dot, so "my.client.tfr" is tested as "my".
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QString name = fileName.section(QLatin1Char('.'), 0, 0);
    const int invalidAt = FindInvalidFileNameChar(name);
    // A positive result is a position counted from one and zero means that nothing was found:
    // "a?b" gives 2, and at(1) picks out the question mark.
    if (invalidAt != 0) {
        // A blank name or a device's has no character to name.
        FInvalid = invalidAt > 0
                       ? QStringLiteral("Invalid file Name\rThe file name cannot hold the "
                                        "character \"%1\".")
                             .arg(name.at(invalidAt - 1))
                       : QStringLiteral("Invalid file Name\rPlease enter a valid file name "
                                        "before continuing");
        return false;
    }
    try {
        // This check reports through an exception, which is turned into the same message and false
        // result as the tests around it.
        CheckTransferFileName(path);
    } catch (const EExportFileName& e) {
        FInvalid = e.Message();
        return false;
    }
    // The file's own last extension, not the extension text anywhere in the name.
    const QString extension = TransferFileExtension(TExportType(FExportType));
    // The user's extension is put in upper case before comparing, so "books.tfr" passes for a TFR
    // type, while "books.tfr.txt" fails because its last extension is TXT.
    if (!fileName.contains(QLatin1Char('.')) ||
        QFileInfo(fileName).suffix().toUpper() != extension) {
        FInvalid = QStringLiteral("Invalid file Name\rTransfer files must have a \"") + extension +
                   QStringLiteral("\" Extention");
        return false;
    }

    // The second form has fixed columns: eight for the control code, padded on the right, a space,
    // six for the posting number, padded on the left, and another space, so the description starts
    // at the seventeenth character. Posting "42" becomes four spaces and 42, and longer values are
    // cut to their width.
    if (position == etSol651 || position == etSol64a || position == etComparto)
        FDescription = edtDescription->text();
    else if (position == etSol6)
        FDescription = edtLedgerControlCode->text().left(8).leftJustified(8, QLatin1Char(' ')) +
                       QLatin1Char(' ') +
                       edtIntergrationPosting->text().left(6).rightJustified(6, QLatin1Char(' ')) +
                       QLatin1Char(' ') + edtDescription->text();
    else
        FDescription.clear();
    FSummary = {QStringLiteral("TRANSFER FORMAT|") + FFormats->checkedButton()->text(),
                QStringLiteral("TRANSFER FILE|") + path};
    return true;
}

void TfrmOutput::FormBaseShow()
{
    TfrmPanelClient::FormBaseShow();
    // Before Execute the format list is still empty; FormatChosen then returns at once and there
    // is no button to focus.
    FormatChosen();
    if (QAbstractButton* chosen = FFormats->checkedButton())
        chosen->setFocus();
}
