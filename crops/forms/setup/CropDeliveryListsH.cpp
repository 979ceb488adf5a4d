/*
 * Runs the name-list dialogs of the storage set-up: one base form shows a table as an editable
 * grid of names with an Active tick, and three small forms supply the table, field names and
 * wording through a design record. New, Save, Cancel, Delete and closing act on a shared data
 * source, and its state decides which buttons are enabled. Each post passes through a hook that
 * checks the name and throws to stop it, so a post from the toolbar, the grid or closing meets the
 * same rules. The derived forms say whether storages use an entry, and the delivery groups also
 * stamp their side on the row.
 */
#include "crops/forms/setup/CropDeliveryListsH.h"

#include "crops/forms/setup/CropEditGridH.h"
#include "database/access/MvNexusDB.h"
#include "ui/forms/MvMsgBox.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The button is created without a parent because the toolbar takes ownership when it is added.
QToolButton* ToolButton(QToolBar* aBar, const QString& aName, const QString& aCaption)
{
    auto* button = new QToolButton;
    button->setObjectName(aName);
    button->setText(aCaption);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    aBar->addWidget(button);
    return button;
}

} // namespace

// The order matters: the layout creates the grid that the source is attached to below, and the
// post hooks are in place before the table opens. The last call sets the buttons for the starting
// state, as the signal reports later changes only.
TfrmCropNameListSetup::TfrmCropNameListSetup(QWidget* aOwner, TMainDatabaseFactory aDatabase,
                                             TCropNameListDesign aDesign, const QString& aName)
    : TfrmMvStayOnTop(aOwner)
    , fDatabase(std::move(aDatabase))
    , fDesign(std::move(aDesign))
{
    setObjectName(aName);
    setWindowTitle(fDesign.Caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    BuildLayout();
    fTable.SetDatabase(&Database());
    fTable.SetTableName(fDesign.Table);
    fTable.SetIndexFieldNames(fDesign.NameField);
    fTable.SetBeforePost([this](TDbTable&) { BeforePost(); });
    fTable.SetAfterPost([this](TDbTable&) { RowPosted(); });
    fTable.Open();
    fSource.SetDataSet(&fTable);
    grdNames->SetDataSource(&fSource);
    connect(&fSource, &TMvDataSource::StateChanged, this, &TfrmCropNameListSetup::StateChange);
    StateChange();
}

// Members are destroyed before the base widget deletes its children, so the grid would outlive the
// source and is detached here first. The hooks go as well, since they capture this form and call
// virtual methods whose overriding class is already gone.
TfrmCropNameListSetup::~TfrmCropNameListSetup()
{
    grdNames->SetDataSource(nullptr);
    fTable.SetBeforePost(nullptr);
    fTable.SetAfterPost(nullptr);
}

void TfrmCropNameListSetup::BuildLayout()
{
    tbSetup = new QToolBar(this);
    tbSetup->setObjectName(QStringLiteral("tbSetup"));
    tbSetup->setIconSize(QSize(24, 24));
    btnNew = ToolButton(tbSetup, QStringLiteral("btnNew"), QStringLiteral("&New"));
    btnDelete = ToolButton(tbSetup, QStringLiteral("btnDelete"), QStringLiteral("&Delete"));
    tbSetup->addSeparator();
    btnSave = ToolButton(tbSetup, QStringLiteral("btnSave"), QStringLiteral("Save"));
    btnCancel = ToolButton(tbSetup, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    tbSetup->addSeparator();
    btnClose = ToolButton(tbSetup, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnHiddenDummyDropdown =
        ToolButton(tbSetup, QStringLiteral("btnHiddenDummyDropdown"), QStringLiteral("Dummy"));
    btnHiddenDummyDropdown->setPopupMode(QToolButton::MenuButtonPopup);
    // A widget in a toolbar is hidden through its action, not directly. This takes the last
    // action, so it must directly follow the adding of the dummy button.
    tbSetup->actions().last()->setVisible(false);

    grdNames = new TCropEditGrid(this);
    grdNames->setObjectName(QStringLiteral("grdNames"));
    // An entry is field, width in characters, title and read-only flag, separated by tabs: for the
    // locations the first is DelLoc, 25, Delivery Location, F, meaning a writable column 25
    // characters wide.
    grdNames->SetColumns(
        {fDesign.NameField + QStringLiteral("\t25\t") + fDesign.NameTitle + QStringLiteral("\tF"),
         fDesign.ActiveField + QStringLiteral("\t5\tActive\tF")});
    grdNames->SetCheckFields({fDesign.ActiveField});
    grdNames->OnDeleteKey = [this] { btnDeleteClick(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbSetup);
    layout->addWidget(grdNames, 1);

    connect(btnNew, &QToolButton::clicked, this, &TfrmCropNameListSetup::btnNewClick);
    connect(btnDelete, &QToolButton::clicked, this, &TfrmCropNameListSetup::btnDeleteClick);
    connect(btnSave, &QToolButton::clicked, this, &TfrmCropNameListSetup::btnSaveClick);
    connect(btnCancel, &QToolButton::clicked, this, &TfrmCropNameListSetup::btnCancelClick);
    connect(btnClose, &QToolButton::clicked, this, &TfrmCropNameListSetup::btnCloseClick);
}

void TfrmCropNameListSetup::showEvent(QShowEvent* aEvent)
{
    TfrmMvStayOnTop::showEvent(aEvent);
    // The last column takes what the grid has left.
    grdNames->horizontalHeader()->setStretchLastSection(true);
}

QString TfrmCropNameListSetup::CurrentName() const
{
    return fSource.Field(fDesign.NameField).Value().toString();
}

QVariant TfrmCropNameListSetup::CurrentKey() const
{
    return fSource.Field(fDesign.KeyField).Value();
}

// Close is disabled during an edit, so the user first chooses between Save and Cancel; a close
// that comes another way is handled by closeEvent.
void TfrmCropNameListSetup::StateChange()
{
    const bool editing = fSource.Editing();
    btnCancel->setEnabled(editing);
    btnSave->setEnabled(editing);
    btnClose->setEnabled(!editing);
}

// True also when nothing is being edited; false means the post failed and the error has been dealt
// with, so callers just stop.
bool TfrmCropNameListSetup::PostEdits()
{
    return grdNames->Model()->PostEdits();
}

// A row still being edited is posted first; if that is refused, no new row is started and the user
// stays with the old one.
void TfrmCropNameListSetup::btnNewClick()
{
    if (!PostEdits())
        return;
    try {
        fSource.Append();
        // New entries are active, as the table's default has them.
        fSource.SetFieldValue(fDesign.ActiveField, true);
    } catch (const std::exception& e) {
        ReportCropSetupError(e);
        return;
    }
    grdNames->FocusField(fDesign.NameField);
}

// The result needs no handling here, since PostEdits has already reported a failure.
void TfrmCropNameListSetup::btnSaveClick()
{
    PostEdits();
}

void TfrmCropNameListSetup::btnCancelClick()
{
    fSource.Cancel();
}

void TfrmCropNameListSetup::btnCloseClick()
{
    close();
}

void TfrmCropNameListSetup::closeEvent(QCloseEvent* aEvent)
{
    // Closing posts the row being edited, unless its name is refused.
    if (!PostEdits()) {
        aEvent->ignore();
        return;
    }
    TfrmMvStayOnTop::closeEvent(aEvent);
}

void TfrmCropNameListSetup::btnDeleteClick()
{
    // A row not yet posted has nothing stored to delete, so dropping the insert is enough and no
    // question is asked.
    if (fSource.State() == TDbDataSetState::dsInsert) {
        fSource.Cancel();
        return;
    }
    if (fTable.IsEmpty())
        return;
    // Unsaved changes are dropped before the name is read, so the messages show the stored name
    // and not a half-typed one.
    fSource.Cancel();
    const QString name = CurrentName();
    try {
        // Use is checked before the question, so the user is not asked to confirm a delete that
        // would then be refused.
        if (EntryInUse(CurrentKey())) {
            ShowMsg(InUseMessage(name));
            return;
        }
        if (ProductDeleteMsg(QStringLiteral("Delete \"%1\"?").arg(name), mrYes) == mrYes)
            fSource.Delete();
    } catch (const std::exception& e) {
        ReportCropSetupError(e);
    }
}

// Compares without case and outer blanks, so " main store " counts as taken when "Main Store"
// exists. The query reads the whole table, whatever filter the open dataset has. Table and field
// names cannot be bound as parameters and are quoted into the text, while the values are bound.
bool TfrmCropNameListSetup::NameTaken(const QString& aName)
{
    TMvDataBase& db = Database();
    const QString name = db.QuoteName(fDesign.NameField);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE UPPER(TRIM(%1)) = UPPER(TRIM(?))")
                      .arg(name, db.QuoteName(fDesign.Table));
    QVariantList values{aName};
    // A row being changed would find itself under its own name, so its key is left out. An
    // inserted row is not stored yet and needs no such exception.
    if (fTable.State() == TDbDataSetState::dsEdit) {
        sql += QStringLiteral(" AND %1 <> ?").arg(db.QuoteName(fDesign.KeyField));
        values << CurrentKey();
    }
    QSqlQuery query = db.Execute(sql, values);
    return query.next();
}

// Throwing is what stops the post. The exception type tells ReportCropSetupError that the user has
// already seen the message, so it is not shown twice.
void TfrmCropNameListSetup::Refuse(const QString& aMessage, bool aFocusName)
{
    ShowMsg(aMessage);
    if (aFocusName)
        grdNames->FocusField(fDesign.NameField);
    throw ECropSetupRefused(aMessage);
}

// Runs for inserts and edits alike. A blank name is refused only where the design requires one,
// which is the licence list, hence the fixed wording. NamePassed comes last, so it runs for
// accepted names only and its field changes still belong to the same post.
void TfrmCropNameListSetup::BeforePost()
{
    const QString name = fTable.FieldByName(fDesign.NameField).Value().toString();
    if (fDesign.NameRequired && name.trimmed().isEmpty())
        Refuse(QStringLiteral("Please enter a Licence"), true);
    // The focus returns to the name column only in a list whose name is required; the others just
    // show the message.
    if (NameTaken(name))
        Refuse(fDesign.DuplicateMessage, fDesign.NameRequired);
    NamePassed();
}

// The design values follow the member order of TCropNameListDesign. The two references name the
// base's own table and source, which exist by then because the base is constructed first.
TfrmCropDeliveryLocation::TfrmCropDeliveryLocation(QWidget* aOwner, TMainDatabaseFactory aDatabase)
    : TfrmCropNameListSetup(
          aOwner, std::move(aDatabase),
          {QStringLiteral("Delivery Location Setup"), QStringLiteral("ProdDelLoc"),
           QStringLiteral("DelLocID"), QStringLiteral("DelLoc"),
           QStringLiteral("Delivery Location"), QStringLiteral("Active"), false,
           QStringLiteral("There is already a Delivery Location with this name. \rPlease enter "
                          "another name")},
          QStringLiteral("frmCropDeliveryLocation"))
    , tblDeliveryLocations(Table())
    , dsDeliveryLocations(Source())
{
    grdNames->setObjectName(QStringLiteral("grdDeliveryLocations"));
}

// One storage row with the key is enough, so the test is whether the query returns a row at all.
bool TfrmCropDeliveryLocation::EntryInUse(const QVariant& aKey)
{
    QSqlQuery query = Database().Execute(
        QStringLiteral("SELECT \"StorageID\", \"DelLocID\" FROM \"Strg\" WHERE \"DelLocID\" = ?"),
        {aKey});
    return query.next();
}

QString TfrmCropDeliveryLocation::InUseMessage(const QString& aName) const
{
    return QStringLiteral("The ") + aName +
           QStringLiteral(" Delivery Location is already\rused by Storages and cannot be deleted.");
}

TfrmCropDeliveryGroup::TfrmCropDeliveryGroup(QWidget* aOwner, TMainDatabaseFactory aDatabase)
    : TfrmCropNameListSetup(
          aOwner, std::move(aDatabase),
          {QStringLiteral("Delivery Group Setup"), QStringLiteral("PrdGrp"),
           QStringLiteral("DeliveryGroupID"), QStringLiteral("DeliveryGroup"),
           QStringLiteral("Delivery Group"), QStringLiteral("Active"), false,
           QStringLiteral("There is already a Delivery Group with this name.  \rPlease enter "
                          "another name")},
          QStringLiteral("frmCropDeliveryGroup"))
    , tblDeliveryGroup(Table())
    , dsDeliveryGroup(Source())
{
    grdNames->setObjectName(QStringLiteral("grdDeliveryGroup"));
}

// Must be called to narrow the list; until then it is unfiltered and new groups get side 0. A
// pending edit is cancelled, not posted, before the filter changes. With 1 the filter reads
// "HomeModule = 1", and groups posted from then on carry 1 too.
void TfrmCropDeliveryGroup::ShowHomeModule(int aHomeModule)
{
    dsDeliveryGroup.Cancel();
    tblDeliveryGroup.SetFilter(QStringLiteral("HomeModule = %1").arg(aHomeModule));
    tblDeliveryGroup.SetFiltered(true);
    HomeModule = aHomeModule;
    dsDeliveryGroup.Refresh();
    dsDeliveryGroup.First();
}

// COUNT returns a row even when nothing matches, so the counted value is tested and not the
// presence of a row.
bool TfrmCropDeliveryGroup::EntryInUse(const QVariant& aKey)
{
    QSqlQuery query =
        Database().Execute(QStringLiteral("SELECT COUNT(*) AS StorageCount\r\nFROM "
                                          "\"Strg\"\r\nWHERE \"DeliveryGroupID\" = ?"),
                           {aKey});
    return query.next() && query.value(0).toInt() >= 1;
}

QString TfrmCropDeliveryGroup::InUseMessage(const QString& aName) const
{
    return QStringLiteral("The %1 Delivery Group cannot be deleted as it is used for a Produce "
                          "Delivery")
        .arg(aName);
}

// Sets the side on every accepted post, so a new group matches the filter and stays visible in the
// list.
void TfrmCropDeliveryGroup::NamePassed()
{
    tblDeliveryGroup.FieldByName(QStringLiteral("HomeModule")).SetValue(HomeModule);
}

// The one list here that requires a name. Its tick field is IsActive, and the table and its name
// field are both called WatLic.
TfrmCropWaterLicence::TfrmCropWaterLicence(QWidget* aOwner, TMainDatabaseFactory aDatabase)
    : TfrmCropNameListSetup(aOwner, std::move(aDatabase),
                            {QStringLiteral("Water Licence Setup"), QStringLiteral("WatLic"),
                             QStringLiteral("WaterLicenceID"), QStringLiteral("WatLic"),
                             QStringLiteral("Water Licence"), QStringLiteral("IsActive"), true,
                             QStringLiteral("This Water Licence is already in the system")},
                            QStringLiteral("frmCropWaterLicence"))
    , tblWaterLicence(Table())
    , dsWaterLicence(Source())
{
    grdNames->setObjectName(QStringLiteral("grdWaterLicence"));
}

// Looks in the table that ties licences to water storages, not in the storages themselves.
bool TfrmCropWaterLicence::EntryInUse(const QVariant& aKey)
{
    QSqlQuery query = Database().Execute(
        QStringLiteral(
            "SELECT \"WaterLicenceID\"\rFROM \"WatStoLic\"\rWHERE \"WaterLicenceID\" = ?"),
        {aKey});
    return query.next();
}

QString TfrmCropWaterLicence::InUseMessage(const QString&) const
{
    return QStringLiteral(
        "This Water Licence is associated with a\rWater Storage and so cannot be deleted.");
}
