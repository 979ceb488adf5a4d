/*
 * Shows and edits what a role may do, with a side bar of modules and sets, a tab for each group of
 * access items and a row of boxes for each item. Choosing a role loads its permissions; the panels
 * are built for the first role and afterwards only pointed at the next role's permissions. A
 * ticked box writes straight into the permission held in memory and raises an event that enables
 * Save and Undo. Save sends the changed parts to the access manager, while Undo reads them again.
 * fLoading on the page and fSynching in the panels keep the filling of controls from counting as
 * an edit.
 */
#include "ui/uac/UacManagePermissionsH.h"

#include "access/UacManager.h"
#include "core/log/Qv.MessageService.h"
#include "ui/forms/Mv.UI.Fonts.h"
#include "ui/forms/Mv.UI.HighDPI.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/uac/UacImages.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolBox>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The order decides the order of the box columns. AccessTypeCaption also uses the position as an
// index into AccessTypeNames(), so both lists must keep the same order.
constexpr TAccessTypes AccessTypeBits[] = {atAllowed, atFullAccess, atReadOnly, atCreate,
                                           atRead,    atUpdate,     atDelete};
// Column 0 of a panel's grid holds the titles, so box number i stands in column FirstColumn + i.
constexpr int FirstColumn = 1;

std::function<int(TfrmRoleEdit&)>& RoleEditRunner()
{
    // Being local to the function, the runner exists from its first use on. While it is empty,
    // RunRoleEdit shows the dialog itself.
    static std::function<int(TfrmRoleEdit&)> runner;
    return runner;
}

QString AccessTypeCaption(TAccessTypes aBit)
{
    // The bound 7 is the length of AccessTypeBits and must change with it. An unlisted bit gives
    // an empty text.
    for (int i = 0; i < 7; ++i)
        if (AccessTypeBits[i] == aBit)
            return TAccessTypeContainer::AccessTypeNames().value(i);
    return QString();
}

QString AccessTypesText(const TAccessTypeContainer& aContainer)
{
    QStringList bits;
    aContainer.IterateAccessTypes([&bits](TAccessTypes aBit, const QString& aName) {
        // Values are written in upper-case hexadecimal after a dollar sign, so 26 appears as $1A.
        bits << QStringLiteral("$%1: %2").arg(QString::number(aBit, 16).toUpper(), aName);
        return true;
    });
    return QStringLiteral("AccessTypes: $%1 --> ")
               .arg(QString::number(aContainer.AccessTypes(), 16).toUpper()) +
           bits.join(QStringLiteral("  "));
}

QString AccessItemText(const TAccessItem& aItem)
{
    QString text =
        QStringLiteral("AccessItemName: %1\r\nAccessItemID: %2\r\nAccessItemType: "
                       "%3\r\n%4\r\nModule: %5\r\nSet: %6")
            .arg(aItem.AccessItemName(), QString::number(aItem.AccessItemID()),
                 QString::number(int(aItem.AccessItemType())),
                 AccessTypesText(aItem.RelevantAccessTypes()), aItem.ModuleName(), aItem.SetName());
    // Items that do not guard data have no list of values to report, so their text ends here.
    if (!aItem.IsDataAccessItem())
        return text;
    text +=
        QStringLiteral("\r\n-------- Data Values: %1 --------").arg(aItem.DataValueList().Count());
    for (const auto& value : aItem.DataValueList()) {
        text += QStringLiteral("\r\nDataValueID: %1  DataValue: <%2>  ")
                    .arg(QString::number(value->DataValueID()), value->DataValue());
        const TAccessTypeContainer* container = value->AccessTypeContainer();
        text += container ? AccessTypesText(*container)
                          : QStringLiteral("(No access-type container assigned)");
    }
    return text;
}

// The permission panels and the tabs that hold them.
const QColor PanelGrey(0xF8, 0xF8, 0xF8);

void FillBackground(QWidget* aWidget, const QColor& aColour)
{
    // A plain widget does not paint its palette's window colour unless automatic filling is on.
    // The palette is copied and put back with one colour changed, so the other colours stay as
    // they were.
    aWidget->setAutoFillBackground(true);
    QPalette palette = aWidget->palette();
    palette.setColor(QPalette::Window, aColour);
    aWidget->setPalette(palette);
}

// Every title takes the same width, wrapping a long name, so that the boxes of all the panels of
// a tab stand in the same columns.
void SetTitleWidth(QLabel* aTitle)
{
    aTitle->setWordWrap(true);
    aTitle->setFixedWidth(TDisplayScale::Scale(250, TFontScaling::ScaleFactorOf(aTitle)));
}

// The access types that exclude each other.
TAccessTypes ExcludedBy(TAccessTypes aBit)
{
    // Full access and read-only are the one excluding pair. Other bits give 0, and AddCheckbox
    // then acts only if a box is found for that value.
    if (aBit == atFullAccess)
        return atReadOnly;
    if (aBit == atReadOnly)
        return atFullAccess;
    return 0;
}

} // namespace

// --- panels

QCheckBox* TPermissionPanelBase::GetCheckboxByValue(TAccessTypes aAccessType) const
{
    // Compares with the property that AddCheckbox stores on each box. Null is a normal result,
    // since a panel has boxes only for the access types relevant to its item.
    for (QCheckBox* box : fCheckboxes)
        if (TAccessTypes(box->property("AccessType").toUInt()) == aAccessType)
            return box;
    return nullptr;
}

QCheckBox* TPermissionPanelBase::AddCheckbox(QWidget* aParent, TAccessTypes aAccessType,
                                             bool aTristate)
{
    auto* box = new QCheckBox(aParent);
    box->setProperty("AccessType", uint(aAccessType));
    box->setTristate(aTristate);
    // The box is the context object, so the connection ends with it. The handler also holds the
    // panel, which therefore has to live as long as its boxes.
    QObject::connect(box, &QCheckBox::stateChanged, box, [this, box, aAccessType] {
        // Set while the boxes are loaded from the permission; without this test the loading would
        // write the values back and report a change.
        if (fSynching)
            return;
        // The new bit is stored before the partner is dealt with. Ticking full access while
        // read-only is ticked first adds full access, then unticks read-only, whose own run of
        // this handler removes that bit. fAutoClick stops the nested run from looking for a
        // partner in turn.
        CheckboxChanged(box, aAccessType);
        if (box->checkState() != Qt::Checked || fAutoClick)
            return;
        QCheckBox* other = GetCheckboxByValue(ExcludedBy(aAccessType));
        if (other && other->checkState() == Qt::Checked) {
            fAutoClick = true;
            other->setCheckState(Qt::Unchecked);
            fAutoClick = false;
        }
    });
    // The position in this list is the column number that the data rows and SetAllData rely on, so
    // boxes must be added from left to right.
    fCheckboxes.push_back(box);
    return box;
}

void TPermissionPanelBase::Changed(TAccessTypes aAccessType, bool aChecked)
{
    if (fPermissionChangedEvent)
        fPermissionChangedEvent(this, aAccessType, aChecked);
}

// Lays out one access item in a grid. An item without data takes a single row of captioned boxes.
// A data item has captions in row 0, the default boxes in row 1 and a row for each data value from
// row 2 on.
TPermissionPanel::TPermissionPanel(QWidget* aOwner, TPermission& aPermission)
    : fPermission(&aPermission)
{
    const TAccessItem& item = *aPermission.AccessItem();
    fMainPanel = new QWidget(aOwner);
    fMainPanel->setObjectName(QStringLiteral("pnlPermission%1").arg(item.AccessItemID()));
    FillBackground(fMainPanel, PanelGrey);
    auto* grid = new QGridLayout(fMainPanel);
    fTitle = new QLabel(item.AccessItemName(), fMainPanel);
    SetTitleWidth(fTitle);
    grid->addWidget(fTitle, 0, 0);
    const bool data = item.IsDataAccessItem();
    if (data) {
        fPmuSetAllData = new QMenu(fMainPanel);
        const QString captions[] = {QStringLiteral("All Data Off"), QStringLiteral("All Data On"),
                                    QStringLiteral("All Data Default")};
        // The loop index is cast to TDataValuePermission, so the captions must stand in the order
        // of that type's values.
        for (int kind = 0; kind < 3; ++kind) {
            QAction* action = fPmuSetAllData->addAction(captions[kind]);
            QObject::connect(action, &QAction::triggered, fMainPanel,
                             [this, kind] { SetAllData(TDataValuePermission(kind), fMenuColumn); });
        }
        grid->addWidget(new QLabel(QStringLiteral("Default Permissions:"), fMainPanel), 1, 0);
    }
    int column = 0;
    for (const TAccessTypes bit : AccessTypeBits) {
        // Access types that do not matter to the item leave no gap, because column advances only
        // for boxes that are made. If just atRead and atUpdate are relevant, they take columns 1
        // and 2.
        if (!item.RelevantAccessTypes().AccessTypesSet(bit))
            continue;
        QCheckBox* box = AddCheckbox(fMainPanel, bit, false);
        box->setObjectName(QStringLiteral("chkAccessType%1").arg(bit));
        grid->setColumnMinimumWidth(FirstColumn + column, 90);
        if (data) {
            grid->addWidget(new QLabel(AccessTypeCaption(bit), fMainPanel), 0, FirstColumn + column,
                            Qt::AlignHCenter);
            grid->addWidget(box, 1, FirstColumn + column, Qt::AlignHCenter);
        } else {
            box->setText(AccessTypeCaption(bit));
            grid->addWidget(box, 0, FirstColumn + column);
        }
        ++column;
    }
    // The data rows copy their columns from this panel's boxes, so they can be made only after the
    // loop above has finished.
    if (data)
        for (int i = 0; i < item.DataValueList().Count(); ++i)
            fDataPanels.push_back(std::make_unique<TPermissionDataPanel>(*this, fMainPanel, i));
    for (QCheckBox* box : fCheckboxes) {
        // Only the default boxes of a data item offer the menu that sets a whole column of values.
        box->setContextMenuPolicy(data ? Qt::CustomContextMenu : Qt::NoContextMenu);
        if (data)
            QObject::connect(
                box, &QWidget::customContextMenuRequested, box, [this, box](const QPoint& aPos) {
                    // One menu serves all columns, so the column of the clicked box is noted
                    // before the menu opens; the menu's actions read it when triggered.
                    fMenuColumn = int(std::find(fCheckboxes.begin(), fCheckboxes.end(), box) -
                                      fCheckboxes.begin());
                    fPmuSetAllData->popup(box->mapToGlobal(aPos));
                });
    }
    SynchCheckboxesWithPermission();
}

TPermissionPanel::~TPermissionPanel()
{
    // The data panels hold pointers to boxes inside fMainPanel and a reference to this panel, so
    // they go first. Deleting fMainPanel then takes the labels, boxes and menu along and removes
    // it from its parent widget.
    fDataPanels.clear();
    delete fMainPanel;
}

void TPermissionPanel::CheckboxChanged(QCheckBox* aBox, TAccessTypes aAccessType)
{
    const bool checked = aBox->isChecked();
    TAccessTypeContainer& container = fPermission->AccessTypeContainer();
    if (checked)
        container.AddAccessTypes(aAccessType);
    else
        container.RemoveAccessTypes(aAccessType);
    // Each value that has a container takes the same bit. A value equal to the default thus
    // remains equal when both gain atUpdate, and Save, which compares the two, finds no difference
    // to store for it.
    if (fPermission->AccessItem()->IsDataAccessItem())
        for (const auto& value : fPermission->AccessItem()->DataValueList())
            if (TAccessTypeContainer* values = value->AccessTypeContainer()) {
                if (checked)
                    values->AddAccessTypes(aAccessType);
                else
                    values->RemoveAccessTypes(aAccessType);
            }
    Changed(aAccessType, checked);
}

void TPermissionPanel::SetReadOnly(bool aReadOnly)
{
    // Both branches of the choice are set, since a panel is reused and may pass from a template to
    // an ordinary role and back.
    for (QCheckBox* box : fCheckboxes)
        box->setEnabled(!aReadOnly);
    for (const auto& panel : fDataPanels)
        for (int i = 0; i < panel->GetCheckboxCount(); ++i)
            panel->GetCheckbox(i)->setEnabled(!aReadOnly);
}

void TPermissionPanel::SynchCheckboxesWithPermission()
{
    // Keeps the box handlers from treating the loaded state as a user's edit. The data panels have
    // a flag of their own and set it themselves.
    fSynching = true;
    for (QCheckBox* box : fCheckboxes)
        box->setChecked(fPermission->AccessTypeContainer().AccessTypesSet(
            TAccessTypes(box->property("AccessType").toUInt())));
    fSynching = false;
    for (const auto& panel : fDataPanels)
        panel->SynchCheckboxesWithDataPermission();
}

void TPermissionPanel::SetPermission(TPermission& aPermission)
{
    // The boxes were laid out for one access item, so the new permission must be for that same
    // item. The data panels need no call to switch over, as they reach the permission through this
    // panel.
    fPermission = &aPermission;
    SynchCheckboxesWithPermission();
}

void TPermissionPanel::SetOnPermissionChanged(TPermissionChangedEvent aEvent)
{
    // The data panels get copies before the event is moved into the base class; the other way
    // round they would receive an emptied one.
    for (const auto& panel : fDataPanels)
        panel->SetOnPermissionChanged(aEvent);
    TPermissionPanelBase::SetOnPermissionChanged(std::move(aEvent));
}

void TPermissionPanel::SetAllData(TDataValuePermission aKind, int aColumn)
{
    // Partly checked stands for following the default. The states are set without fSynching, so
    // each box that really changes runs its handler, stores its bit and reports the change.
    const Qt::CheckState state = aKind == dvpOff  ? Qt::Unchecked
                                 : aKind == dvpOn ? Qt::Checked
                                                  : Qt::PartiallyChecked;
    for (const auto& panel : fDataPanels)
        if (aColumn < panel->GetCheckboxCount())
            panel->GetCheckbox(aColumn)->setCheckState(state);
}

TPermissionDataPanel::TPermissionDataPanel(TPermissionPanel& aParent, QWidget* aContainer,
                                           int aDataValueIdx)
    : fParent(aParent)
    , fDataValueIdx(aDataValueIdx)
{
    // The row has no widget of its own: its title and boxes live in the parent's panel and share
    // its columns.
    fMainPanel = aContainer;
    auto* grid = static_cast<QGridLayout*>(aContainer->layout());
    // The grid's row count is the first free row. After the captions and the defaults it is 2, for
    // the next data value 3, and so on.
    const int row = grid->rowCount();
    fTitle = new QLabel(DataValue()->DataValue(), aContainer);
    fTitle->setIndent(13);
    SetTitleWidth(fTitle);
    grid->addWidget(fTitle, row, 0);
    for (int i = 0; i < aParent.GetCheckboxCount(); ++i) {
        const auto bit = TAccessTypes(aParent.GetCheckbox(i)->property("AccessType").toUInt());
        // The third state shows that the value has no setting of its own and follows the default.
        QCheckBox* box = AddCheckbox(aContainer, bit, true);
        box->setObjectName(QStringLiteral("chkData%1_%2").arg(DataValue()->DataValueID()).arg(bit));
        grid->addWidget(box, row, FirstColumn + i, Qt::AlignHCenter);
    }
}

TUACDataValue* TPermissionDataPanel::DataValue() const
{
    // Looked up on each call instead of being kept as a pointer, because SetPermission can give
    // the parent another permission at any time.
    return fParent.Permission().AccessItem()->DataValueList().GetDataValue(fDataValueIdx);
}

void TPermissionDataPanel::CheckboxChanged(QCheckBox* aBox, TAccessTypes aAccessType)
{
    // A partly checked box takes over the default's bit. If the default allows atRead and the box
    // goes from off to partly checked, atRead is added to the value's container, so that it
    // matches the default again.
    const bool checked =
        aBox->checkState() == Qt::PartiallyChecked
            ? fParent.Permission().AccessTypeContainer().AccessTypesSet(aAccessType)
            : aBox->checkState() == Qt::Checked;
    if (TAccessTypeContainer* values = DataValue()->AccessTypeContainer()) {
        if (checked)
            values->AddAccessTypes(aAccessType);
        else
            values->RemoveAccessTypes(aAccessType);
    }
    Changed(aAccessType, checked);
}

void TPermissionDataPanel::SynchCheckboxesWithDataPermission()
{
    fSynching = true;
    const TUACDataValue* value = DataValue();
    for (QCheckBox* box : fCheckboxes) {
        const auto bit = TAccessTypes(box->property("AccessType").toUInt());
        // A value without a stored record, or without a container, follows the default and is
        // shown partly checked whatever its bits are. Only a stored one shows on or off.
        if (!value->ExistsInPermissionData() || !value->AccessTypeContainer())
            box->setCheckState(Qt::PartiallyChecked);
        else
            box->setCheckState(value->AccessTypeContainer()->AccessTypesSet(bit) ? Qt::Checked
                                                                                 : Qt::Unchecked);
    }
    fSynching = false;
}

// --- tabs

void TPermissionScrollBox::wheelEvent(QWheelEvent* aEvent)
{
    const int delta = aEvent->angleDelta().y();
    // Purely horizontal movement is left to the base class.
    if (delta == 0) {
        QScrollArea::wheelEvent(aEvent);
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    // Turning the wheel up gives a positive delta and must lower the bar's value. The bar itself
    // keeps the result within its range.
    bar->setValue(bar->value() - WheelScrollAmount(delta, QApplication::wheelScrollLines(),
                                                   bar->singleStep(), viewport()->height()));
    aEvent->accept();
}

int TPermissionScrollBox::WheelScrollAmount(int aDelta, int aLines, int aSingleStep,
                                            int aPageHeight)
{
    // A full notch is 120 units. With 3 lines and a single step of 20 a notch is worth 60, so a
    // delta of 120 scrolls 60 and a delta of -60 scrolls -30. A negative line count means a whole
    // page for each notch.
    const double notch = aLines < 0 ? aPageHeight : double(aLines) * aSingleStep;
    return qRound(aDelta * notch / 120);
}

// --- role dialog

TfrmRoleEdit::TfrmRoleEdit(QWidget* aOwner, const TRoleList& aRoles, bool aShowTemplate,
                           const QString& aCaption)
    : TfrmMvStayOnTop(aOwner)
    , fRoles(aRoles)
    , fShowTemplate(aShowTemplate)
{
    setObjectName(QStringLiteral("frmRoleEdit"));
    setWindowTitle(aCaption);
    auto* layout = new QFormLayout(this);
    edtRoleName = new QLineEdit(this);
    edtRoleName->setObjectName(QStringLiteral("edtRoleName"));
    edtRoleName->setMaxLength(64);
    layout->addRow(QStringLiteral("New Role Name"), edtRoleName);
    cmbRoleTemplate = new QComboBox(this);
    cmbRoleTemplate->setObjectName(QStringLiteral("cmbRoleTemplate"));
    // Templates are offered here as well, although LoadRoles leaves them out of the page's own
    // list. The role ID travels as item data, for GetTemplateRoleID.
    for (const auto& role : aRoles)
        cmbRoleTemplate->addItem(role->RoleName, role->RoleID());
    // A combo box selects the first entry added to it; clearing that makes the user choose, and
    // lets OkClicked tell that no choice was made.
    cmbRoleTemplate->setCurrentIndex(-1);
    if (aShowTemplate)
        layout->addRow(QStringLiteral("Base Role On"), cmbRoleTemplate);
    else
        cmbRoleTemplate->hide();
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    // OK goes through the checks in OkClicked, which accepts the dialog only when they pass;
    // otherwise it stays open with its input.
    connect(ok, &QPushButton::clicked, this, [this] { OkClicked(); });
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addRow(buttons);
}

QString TfrmRoleEdit::GetNewRoleName() const
{
    return edtRoleName->text();
}

int32_t TfrmRoleEdit::GetTemplateRoleID() const
{
    return cmbRoleTemplate->currentIndex() < 0 ? 0 : cmbRoleTemplate->currentData().toInt();
}

void TfrmRoleEdit::OkClicked()
{
    QString message;
    QWidget* failed = nullptr;
    const QString name = edtRoleName->text();
    // Both inputs are checked before anything is shown, so one message can name two problems. With
    // a blank name and no base role the message has two lines and the focus goes to the name, the
    // first that failed.
    if (name.trimmed().isEmpty()) {
        message = QStringLiteral("Please enter a role name");
        failed = edtRoleName;
    } else if (fRoles.Find(name)) {
        message =
            QStringLiteral("There is already a role named \"%1\" -\r\nPlease choose another name")
                .arg(name);
        failed = edtRoleName;
    }
    if (fShowTemplate && cmbRoleTemplate->currentIndex() < 0) {
        if (!message.isEmpty())
            message += QStringLiteral("\r\n");
        message += QStringLiteral("Please choose a role to base the new role upon");
        if (!failed)
            failed = cmbRoleTemplate;
    }
    if (!failed) {
        accept();
        return;
    }
    ShowMsg(message);
    failed->setFocus();
}

// --- page

void TfrmManagePermissions::SetRoleEditRunner(std::function<int(TfrmRoleEdit&)> aRunner)
{
    // Passing an empty function brings back the normal modal run of the dialog.
    RoleEditRunner() = std::move(aRunner);
}

TfrmManagePermissions::TfrmManagePermissions(QWidget* aOwner, TUACManager& aUac,
                                             TUacPageServices aServices)
    : TfrmUacPageBase(aOwner, aUac, std::move(aServices))
{
    setObjectName(QStringLiteral("frmManagePermissions"));
    setWindowTitle(QStringLiteral("Manage Roles"));
    fHelpContext = 17030;
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    actNewRole = AddToolAction(toolbar, "actNewRole", QStringLiteral("&New Role"),
                               QStringLiteral("Create a new role"), [this] { NewRole(); });
    actRename = AddToolAction(toolbar, "actRename", QStringLiteral("&Rename"),
                              QStringLiteral("Rename the current role"), [this] { RenameRole(); });
    actDelete = AddToolAction(toolbar, "actDelete", QStringLiteral("&Delete"),
                              QStringLiteral("Delete the current role"), [this] { DeleteRole(); });
    actSave = AddToolAction(toolbar, "actSave", QStringLiteral("&Save"),
                            QStringLiteral("Save the current role"), [this] { Save(); });
    actUndo = AddToolAction(toolbar, "actUndo", QStringLiteral("&Undo"),
                            QStringLiteral("Revert the current role to its saved settings"),
                            [this] { Undo(); });
    AddToolAction(toolbar, "actExit", QStringLiteral("Exit"),
                  QStringLiteral("Leave the Manage Roles screen"), [this] { close(); });
    layout->addWidget(toolbar);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTopControls"));
    auto* topLayout = new QFormLayout(top);
    cmbRole = new QComboBox(top);
    cmbRole->setObjectName(QStringLiteral("cmbRole"));
    // The signal also comes when code fills or corrects the list, and fLoading marks those cases.
    connect(cmbRole, &QComboBox::currentIndexChanged, this, [this] {
        if (!fLoading)
            RoleChanged();
    });
    lblRole = new QLabel(QStringLiteral("Role"), top);
    topLayout->addRow(lblRole, cmbRole);
    chkRoleEnabled = new QCheckBox(QStringLiteral("Enabled"), top);
    chkRoleEnabled->setObjectName(QStringLiteral("chkRoleEnabled"));
    chkRoleTemplate = new QCheckBox(QStringLiteral("Template"), top);
    chkRoleTemplate->setObjectName(QStringLiteral("chkRoleTemplate"));
    // Though hidden, the box takes part in loading and saving: ShowRole sets it from the role and
    // Save writes it back, which preserves the role's template flag.
    chkRoleTemplate->hide();
    topLayout->addRow(chkRoleEnabled);
    mmoRoleDescription = new QPlainTextEdit(top);
    mmoRoleDescription->setObjectName(QStringLiteral("mmoRoleDescription"));
    lblDescription = new QLabel(QStringLiteral("Description"), top);
    topLayout->addRow(lblDescription, mmoRoleDescription);
    FillBackground(top, QColor(0xFA, 0xFA, 0xFA));

    // Developer diagnostics, never shown to a user.
    auto* showAccessItems = new QPushButton(QStringLiteral("Show Access Items"), top);
    showAccessItems->setObjectName(QStringLiteral("btnShowAccessItems"));
    showAccessItems->hide();
    connect(showAccessItems, &QPushButton::clicked, this, [this] { ShowAccessItems(); });
    auto* showRolePermissions = new QPushButton(QStringLiteral("Show Role Permissions"), top);
    showRolePermissions->setObjectName(QStringLiteral("btnShowRolePermissions"));
    showRolePermissions->hide();
    connect(showRolePermissions, &QPushButton::clicked, this, [this] { ShowRolePermissions(); });
    // Shared by the three role fields. It ignores the changes made by ShowRole and those made
    // before a role is active. The edits stay in the controls until Save copies them into the
    // role.
    const auto roleEdited = [this] {
        if (!fLoading && fActiveRole) {
            fRoleChanged = true;
            UpdateActions();
        }
    };
    connect(chkRoleEnabled, &QCheckBox::toggled, this, roleEdited);
    connect(chkRoleTemplate, &QCheckBox::toggled, this, roleEdited);
    connect(mmoRoleDescription, &QPlainTextEdit::textChanged, this, roleEdited);
    layout->addWidget(top);

    auto* body = new QHBoxLayout;
    obarAccessItemSets = new QToolBox(this);
    obarAccessItemSets->setObjectName(QStringLiteral("obarAccessItemSets"));
    // Opening a folder shows its first set. During BuildPage the tabs are still incomplete, so the
    // signals sent while folders are added are ignored.
    connect(obarAccessItemSets, &QToolBox::currentChanged, this, [this](int aFolder) {
        if (!fLoading)
            ShowTabs(aFolder, 0);
    });
    body->addWidget(obarAccessItemSets, 1);
    pgctrlPermissions = new QTabWidget(this);
    pgctrlPermissions->setObjectName(QStringLiteral("pgctrlPermissions"));
    body->addWidget(pgctrlPermissions, 4);
    layout->addLayout(body, 1);

    // Loaded once for the page; BuildPage and RefreshPanels both pass this list on when they ask
    // for a role's permissions.
    fAccessItems = fUac.GetAllAccessItems();
    LoadRoles();
    UpdateActions();
}

TfrmManagePermissions::~TfrmManagePermissions()
{
    // The panels delete their own widgets, so they must go while those widgets still exist. Left
    // to the members' destruction, this would come after the page's derived part had begun to fall
    // apart in an order that is easy to upset.
    fPermPanels.clear();
}

void TfrmManagePermissions::LoadRoles()
{
    // Replaces the list that fActiveRole points into, so it may run only while no role is active,
    // as in the constructor.
    fRoles = fUac.GetAllRoles();
    fLoading = true;
    cmbRole->clear();
    for (const auto& role : *fRoles)
        if (!role->IsTemplate)
            cmbRole->addItem(role->RoleName, role->RoleID());
    // Adding entries selects the first one. That is undone here, so the page starts without a role
    // until FormBaseShow picks one.
    cmbRole->setCurrentIndex(-1);
    fLoading = false;
}

void TfrmManagePermissions::FormBaseShow()
{
    TfrmUacPageBase::FormBaseShow();
    // The first role is chosen on the first showing, which also builds the panels. A later showing
    // keeps the active role.
    if (!fActiveRole && cmbRole->count() > 0)
        SelectRole(0);
    ScaleSideBar();
}

void TfrmManagePermissions::FormBaseAfterMonitorDpiChanged(int aOldDpi, int aNewDpi)
{
    TfrmUacPageBase::FormBaseAfterMonitorDpiChanged(aOldDpi, aNewDpi);
    ScaleSideBar();
}

void TfrmManagePermissions::ScaleSideBar()
{
    // The pictures are drawn again at the new size instead of being stretched.
    const int size = ScaleValue(24);
    const QImage picture = UacPicture(QStringLiteral("protection-ok"), size);
    fActiveItemIcon = QIcon(QPixmap::fromImage(picture));
    fNormalItemIcon = QIcon(QPixmap::fromImage(UacGreyed(picture)));
    // A list's spacing surrounds each item, so half the gap goes on either side.
    const int spacing = std::max(0, ScaleValue(8 + 6) - 6) / 2;
    // If ScaleValue leaves 14 unchanged, the spacing is (14 - 6) / 2 = 4; if it gives 21, the
    // result is 15 / 2 = 7, with the half dropped.
    for (int i = 0; i < obarAccessItemSets->count(); ++i)
        if (auto* folder = qobject_cast<QListWidget*>(obarAccessItemSets->widget(i))) {
            folder->setIconSize(QSize(size, size));
            folder->setSpacing(spacing);
            folder->setFont(font());
        }
    QFont labelFont = font();
    labelFont.setPointSize(TFontScaling::ScaledSize(1, ScaleFactor()));
    lblRole->setFont(labelFont);
    lblDescription->setFont(labelFont);
    // The items still carry the old icons, so the remembered position is marked again with the new
    // ones.
    MarkSideBarItem(fShownFolder, fShownItem);
}

void TfrmManagePermissions::MarkSideBarItem(int aFolder, int aItem)
{
    // Kept so that ScaleSideBar can repeat the marking after a change of size. The loop visits
    // every folder, since the item marked before may be in another one.
    fShownFolder = aFolder;
    fShownItem = aItem;
    for (int f = 0; f < obarAccessItemSets->count(); ++f)
        if (auto* folder = qobject_cast<QListWidget*>(obarAccessItemSets->widget(f)))
            for (int i = 0; i < folder->count(); ++i)
                folder->item(i)->setIcon(f == aFolder && i == aItem ? fActiveItemIcon
                                                                    : fNormalItemIcon);
}

void TfrmManagePermissions::ShowAccessItems()
{
    const std::unique_ptr<TAccessItemList> items = fUac.GetAllAccessItems();
    for (int i = 0; i < items->Count(); ++i)
        ShowMsg(AccessItemText(*items->GetAccessItem(i)));
}

void TfrmManagePermissions::ShowRolePermissions()
{
    QString answer = QStringLiteral("-1");
    if (!TQvMessageService::AskInput(windowTitle(), QStringLiteral("Enter RoleID"), answer))
        return;
    bool number = false;
    // An input that is no number, or the preset -1, ends the request quietly.
    const int32_t roleID = answer.trimmed().toInt(&number);
    if (!number || roleID == -1)
        return;
    // Declared before the permissions, which refer to these items, so that it is destroyed after
    // them.
    const std::unique_ptr<TAccessItemList> items = fUac.GetAllAccessItems();
    const std::unique_ptr<TPermissionList> permissions = fUac.GetPermissionsForRole(roleID, *items);
    for (int i = 0; i < permissions->Count(); ++i) {
        const TPermission& permission = *permissions->GetPermission(i);
        ShowMsg(QStringLiteral("RoleID: %1\r\n").arg(permission.RoleID()) +
                AccessTypesText(permission.AccessTypeContainer()) +
                QStringLiteral("\r\n========== AccessItem ==========\r\n") +
                AccessItemText(*permission.AccessItem()));
    }
}

void TfrmManagePermissions::SelectRole(int aIndex)
{
    // A combo box sends no signal when its index stays the same, so the role is then loaded by a
    // direct call. This happens when adding or removing an entry has already left the wanted index
    // current.
    if (cmbRole->currentIndex() == aIndex)
        RoleChanged();
    else
        cmbRole->setCurrentIndex(aIndex);
}

TPermissionPanel* TfrmManagePermissions::PanelOf(int32_t aAccessItemID) const
{
    // Gives null for a proxied item, as BuildPage makes no panel for one.
    for (const auto& panel : fPermPanels)
        if (panel->Permission().AccessItemID() == aAccessItemID)
            return panel.get();
    return nullptr;
}

bool TfrmManagePermissions::AskSave()
{
    // Returns false only when the user cancels, which tells the caller to stay with the present
    // role. Without an active role or without changes it does not ask.
    if (!fActiveRole || !SaveNeeded())
        return true;
    const int answer =
        ConfirmMsg(QStringLiteral("Save the changes to the %1 role?").arg(fActiveRole->RoleName),
                   mbYesNoCancel);
    if (answer == mrCancel)
        return false;
    if (answer == mrYes)
        Save();
    fPermissionsChanged = false;
    fRoleChanged = false;
    return true;
}

void TfrmManagePermissions::RoleChanged()
{
    const int index = cmbRole->currentIndex();
    if (index < 0)
        return;
    TRole* role = fRoles->Find(int32_t(cmbRole->itemData(index).toInt()));
    // An entry whose role has left the list shows nothing.
    if (!role || (role == fActiveRole && fBuilt))
        return;
    // The combo box already shows the new role, so after a cancel it is set back to the active one
    // with the handler muted. fActiveRole cannot be null here, because AskSave agrees at once when
    // there is none.
    if (!AskSave()) {
        fLoading = true;
        cmbRole->setCurrentIndex(cmbRole->findData(fActiveRole->RoleID()));
        fLoading = false;
        return;
    }
    // Must be set first: ShowRole, BuildPage and RefreshPanels all read the active role.
    fActiveRole = role;
    ShowRole();
    // Widgets are made once, for the first role; later roles reuse them with other permissions.
    if (!fBuilt)
        BuildPage();
    else
        RefreshPanels();
    fPermissionsChanged = false;
    fRoleChanged = false;
    UpdateActions();
}

void TfrmManagePermissions::ShowRole()
{
    // Filling the controls sends the same signals as typing, and without the flag a role would
    // count as changed as soon as it was shown.
    fLoading = true;
    mmoRoleDescription->setPlainText(fActiveRole->RoleDescription);
    chkRoleEnabled->setChecked(fActiveRole->IsEnabled);
    chkRoleTemplate->setChecked(fActiveRole->IsTemplate);
    for (QWidget* w :
         {static_cast<QWidget*>(mmoRoleDescription), static_cast<QWidget*>(chkRoleEnabled),
          static_cast<QWidget*>(chkRoleTemplate)})
        w->setEnabled(true);
    fLoading = false;
}

bool TfrmManagePermissions::PanelReadOnly() const
{
    // A template can be edited only by a system user; when no user is known it is read-only.
    const TUser* user = fUac.GetUserProperty();
    return fActiveRole && fActiveRole->IsTemplate && !(user && user->IsSystemUser());
}

void TfrmManagePermissions::BuildPage()
{
    // Walks the permissions in order, opening a folder when the module changes and an entry when
    // the set changes. Items of a module, and of a set within it, therefore have to stand
    // together. Sales/Orders, Sales/Prices and Stock/Items give a Sales folder with two entries
    // and a Stock folder with one.
    fPermissions = fUac.GetPermissionsForRole(fActiveRole->RoleID(), *fAccessItems);
    fLoading = true;
    QListWidget* folder = nullptr;
    QString module;
    QString set;
    for (int i = 0; i < fPermissions->Count(); ++i) {
        TPermission& permission = *fPermissions->GetPermission(i);
        const TAccessItem& item = *permission.AccessItem();
        // RefreshPanels passes over the same items, which keeps panel numbers in step with the
        // permissions.
        if (item.Proxied())
            continue;
        if (!folder || item.ModuleName() != module) {
            module = item.ModuleName();
            folder = new QListWidget(obarAccessItemSets);
            folder->setObjectName(QStringLiteral("lstModule_%1").arg(module));
            const int folderIndex = obarAccessItemSets->addItem(folder, module);
            connect(folder, &QListWidget::itemClicked, this,
                    [this, folder, folderIndex](QListWidgetItem* aItem) {
                        ShowTabs(folderIndex, folder->row(aItem));
                    });
            // The next module may begin with a set of the same name as the last one, and it needs
            // an entry of its own.
            set.clear();
        }
        // The count is tested as well, because a set without a name would equal the cleared text
        // and get no entry.
        if (folder->count() == 0 || item.SetName() != set) {
            set = item.SetName();
            folder->addItem(set);
        }
        auto panel = std::make_unique<TPermissionPanel>(this, permission);
        panel->SetOnPermissionChanged([this](TPermissionPanelBase*, TAccessTypes, bool) {
            fPermissionsChanged = true;
            UpdateActions();
        });
        // A data item gets a tab under its own name, while the other items of a set share one: the
        // set Orders gives the tab Orders Tasks.
        const QString tabName = item.IsDataAccessItem() ? item.AccessItemName()
                                                        : item.SetName() + QStringLiteral(" Tasks");
        QWidget* page = nullptr;
        // All three names must agree, as the same tab name may occur under another module or set.
        for (const TTab& tab : fPermTabs)
            if (tab.TabName.compare(tabName, Qt::CaseInsensitive) == 0 &&
                tab.ModuleName.compare(module, Qt::CaseInsensitive) == 0 &&
                tab.SetName.compare(set, Qt::CaseInsensitive) == 0)
                page = tab.Page;
        if (!page) {
            auto* scroll = new TPermissionScrollBox(pgctrlPermissions);
            scroll->setWidgetResizable(true);
            page = new QWidget(scroll);
            FillBackground(page, PanelGrey);
            auto* pageLayout = new QVBoxLayout(page);
            // The stretch stays last and takes up the free height, so the panels keep to the top
            // of the page.
            pageLayout->addStretch();
            scroll->setWidget(page);
            pgctrlPermissions->addTab(scroll, tabName);
            // Added together with the tab, so a position in fPermTabs is also the tab's index;
            // ShowTabs depends on that.
            fPermTabs.push_back({module, set, tabName, page});
        }
        auto* pageLayout = static_cast<QVBoxLayout*>(page->layout());
        panel->MainPanel()->setParent(page);
        // Inserts in front of the stretch. With two panels present the count is 3, so the third
        // goes in at position 2.
        pageLayout->insertWidget(pageLayout->count() - 1, panel->MainPanel());
        panel->SetReadOnly(PanelReadOnly());
        fPermPanels.push_back(std::move(panel));
    }
    fLoading = false;
    fBuilt = true;
    // The folders have only just been made and still need their icons, spacing and font.
    ScaleSideBar();
    obarAccessItemSets->setCurrentIndex(0);
    // The tool box made its first folder current when it was added, while signals were ignored, so
    // setting index 0 changes nothing and the tabs must be shown explicitly.
    ShowTabs(0, 0);
}

void TfrmManagePermissions::RefreshPanels()
{
    // The panels point into the old list until SetPermission has moved them over, so it is kept
    // alive until this method ends.
    std::unique_ptr<TPermissionList> old = std::move(fPermissions);
    fPermissions = fUac.GetPermissionsForRole(fActiveRole->RoleID(), *fAccessItems);
    size_t panel = 0;
    // i counts every permission, panel only those with a panel. If the second of three is proxied,
    // panel 1 receives permission 2. This needs the manager to deliver the items in the same order
    // for each role.
    for (int i = 0; i < fPermissions->Count() && panel < fPermPanels.size(); ++i) {
        TPermission& permission = *fPermissions->GetPermission(i);
        if (permission.AccessItem()->Proxied())
            continue;
        fPermPanels[panel]->SetPermission(permission);
        fPermPanels[panel]->SetReadOnly(PanelReadOnly());
        ++panel;
    }
}

void TfrmManagePermissions::ShowTabs(int aFolder, int aItem)
{
    auto* folder = qobject_cast<QListWidget*>(obarAccessItemSets->widget(aFolder));
    // An index without a folder or entry, as when there are no permissions, leaves the display as
    // it is.
    if (!folder || aItem < 0 || aItem >= folder->count())
        return;
    const QString module = obarAccessItemSets->itemText(aFolder);
    const QString set = folder->item(aItem)->text();
    // Holds back painting until the final state is reached, so the tabs are not seen changing one
    // by one.
    setUpdatesEnabled(false);
    for (int i = 0; i < folder->count(); ++i)
        folder->item(i)->setSelected(i == aItem);
    MarkSideBarItem(aFolder, aItem);
    int first = -1;
    for (size_t i = 0; i < fPermTabs.size(); ++i) {
        const bool visible = fPermTabs[i].ModuleName.compare(module, Qt::CaseInsensitive) == 0 &&
                             fPermTabs[i].SetName.compare(set, Qt::CaseInsensitive) == 0;
        // Tabs are hidden, not removed, as removal would shift the indexes shared with fPermTabs.
        pgctrlPermissions->setTabVisible(int(i), visible);
        if (visible && first < 0)
            first = int(i);
    }
    if (first >= 0)
        pgctrlPermissions->setCurrentIndex(first);
    setUpdatesEnabled(true);
}

void TfrmManagePermissions::UpdateActions()
{
    actSave->setEnabled(SaveNeeded());
    actUndo->setEnabled(SaveNeeded());
    // A template, or no role at all, can be neither renamed nor deleted.
    const bool editable = fActiveRole && !fActiveRole->IsTemplate;
    actDelete->setEnabled(editable);
    actRename->setEnabled(editable);
}

void TfrmManagePermissions::Save()
{
    if (!fActiveRole)
        return;
    if (fPermissionsChanged) {
        for (int i = 0; i < fPermissions->Count(); ++i) {
            TPermission& permission = *fPermissions->GetPermission(i);
            // Also used for the data values below: when the default has changed, even untouched
            // values are compared with it again.
            const bool modified = permission.AccessTypeContainer().Status() != usUnmodified;
            if (modified)
                fUac.UpdatePermission(permission);
            TAccessItem& item = *permission.AccessItem();
            if (!item.IsDataAccessItem())
                continue;
            const TAccessTypes bits = permission.AccessTypeContainer().AccessTypes();
            for (const auto& value : item.DataValueList()) {
                TAccessTypeContainer* values = value->AccessTypeContainer();
                if (!values || (!modified && values->Status() == usUnmodified))
                    continue;
                // A value equal to the default needs no record, so an existing one is deleted; a
                // differing value is updated or inserted. With a default of atRead and atUpdate, a
                // value holding both loses its record, while one holding just atRead gets or keeps
                // one. The value's role ID follows, 0 after a delete and the active role after an
                // insert.
                if (values->AccessTypes() == bits) {
                    if (value->ExistsInPermissionData()) {
                        fUac.DeletePermissionData(*value);
                        value->SetRoleID(0);
                    }
                } else if (value->ExistsInPermissionData()) {
                    fUac.UpdatePermissionData(*value);
                } else {
                    fUac.InsertPermissionData(fActiveRole->RoleID(), *value);
                    value->SetRoleID(fActiveRole->RoleID());
                }
                // Marks the value as stored, so the next save skips it unless it or the default
                // changes again.
                values->ResetStatus(usUnmodified);
            }
            permission.AccessTypeContainer().ResetStatus(usUnmodified);
        }
        fPermissionsChanged = false;
    }
    if (fRoleChanged) {
        fActiveRole->RoleDescription = mmoRoleDescription->toPlainText();
        fActiveRole->IsEnabled = chkRoleEnabled->isChecked();
        fActiveRole->IsTemplate = chkRoleTemplate->isChecked();
        fUac.UpdateRole(*fActiveRole);
        fRoleChanged = false;
    }
    // Records may have been added or deleted above, which decides whether a value's boxes are
    // shown as following the default, so the boxes are read anew.
    for (const auto& panel : fPermPanels)
        panel->SynchCheckboxesWithPermission();
    UpdateActions();
}

void TfrmManagePermissions::Undo()
{
    if (!fActiveRole ||
        ConfirmMsg(QStringLiteral("Are you sure you want to undo all changes to the %1 role?")
                       .arg(fActiveRole->RoleName),
                   MsgBtn(mbYes) | MsgBtn(mbCancel)) != mrYes)
        return;
    // The permissions were edited in memory and have to be fetched again. The description and
    // flags were edited only in the controls, so ShowRole can restore them from the role.
    RefreshPanels();
    ShowRole();
    fPermissionsChanged = false;
    fRoleChanged = false;
    UpdateActions();
}

int TfrmManagePermissions::RunRoleEdit(TfrmRoleEdit& aDialog)
{
    return RoleEditRunner() ? RoleEditRunner()(aDialog) : aDialog.exec();
}

void TfrmManagePermissions::NewRole()
{
    // The new role becomes the active one in the end, so pending edits are settled before the
    // dialog opens.
    if (!AskSave())
        return;
    TfrmRoleEdit dialog(this, *fRoles, true, QStringLiteral("Create New Role"));
    if (RunRoleEdit(dialog) != QDialog::Accepted)
        return;
    const int32_t id =
        fUac.AddRole(dialog.GetNewRoleName(), QString(), 100, dialog.GetTemplateRoleID(), false);
    // The role is read back from the manager instead of being put together here; a null result is
    // reported as a failed creation.
    std::unique_ptr<TRole> role = fUac.GetRole(id);
    if (!role) {
        ShowMsg(QStringLiteral("An error occurred while trying to create the role"));
        return;
    }
    TRole* added = fRoles->Add(std::move(role));
    // The first entry added to an empty combo box becomes current by itself. That is muted, and
    // SelectRole then loads the new role whether or not the index still has to change.
    fLoading = true;
    cmbRole->addItem(added->RoleName, added->RoleID());
    fLoading = false;
    SelectRole(cmbRole->count() - 1);
}

void TfrmManagePermissions::RenameRole()
{
    if (!fActiveRole)
        return;
    TfrmRoleEdit dialog(this, *fRoles, false, QStringLiteral("Rename Role"));
    if (RunRoleEdit(dialog) != QDialog::Accepted)
        return;
    // A new name is stored at once, without waiting for Save. Pending edits of the description and
    // flags are still in the controls alone, so they are not written with it and remain unsaved.
    fActiveRole->RoleName = dialog.GetNewRoleName();
    fUac.UpdateRole(*fActiveRole);
    fLoading = true;
    const int index = cmbRole->findData(fActiveRole->RoleID());
    cmbRole->setItemText(index, fActiveRole->RoleName);
    cmbRole->setCurrentIndex(index);
    fLoading = false;
}

void TfrmManagePermissions::DeleteRole()
{
    if (!fActiveRole)
        return;
    const QString name = fActiveRole->RoleName;
    // Tested here as well as in UpdateActions, so the refusal does not depend on the action being
    // disabled.
    if (fActiveRole->IsTemplate) {
        ShowMsg(QStringLiteral("The %1 role is a template and cannot be deleted").arg(name));
        return;
    }
    if (fUac.IsRoleAssigned(fActiveRole->RoleID())) {
        ShowMsg(QStringLiteral("Cannot delete the %1 role - it is assigned to at least one user")
                    .arg(name));
        return;
    }
    if (WarningQuestionMsg(QStringLiteral("Delete the %1 role?").arg(name), mbYesNo) != mrYes)
        return;
    fUac.DeleteRole(fActiveRole->RoleID());
    // The entry is looked up while the role still exists, since its ID is needed.
    const int index = cmbRole->findData(fActiveRole->RoleID());
    // Removing the current entry changes the index, and the handler would otherwise load another
    // role while fActiveRole still points to the one being deleted.
    fLoading = true;
    cmbRole->removeItem(index);
    fLoading = false;
    fRoles->Remove(fActiveRole);
    fActiveRole = nullptr;
    // Edits of the deleted role no longer matter; with the flags cleared, selecting the next role
    // does not ask to save them.
    fPermissionsChanged = false;
    fRoleChanged = false;
    // Moves to the entry before the deleted one: deleting entry 2 selects entry 1, and deleting
    // entry 0 selects the new entry 0.
    SelectRole(std::max(0, index - 1));
}

bool TfrmManagePermissions::CloseQuery()
{
    return AskSave();
}
