#pragma once

// The small lists the storage set-up keeps its storages against: the delivery locations of
// produce and fleece deliveries, the delivery groups (apart for the cropping and the livestock
// side) and the water licences that water storages hold. Each is a grid of names with an Active
// tick; a name is unique whatever its case and outer blanks, and an entry that storages use
// cannot be deleted. Every post and delete takes effect at once on the open dataset.

#include "core/startup/QvDatabaseRegModule.h"
#include "platform/db/DbTable.h"
#include "ui/controls/MvDataSource.h"
#include "ui/forms/MvStayOnTopFormH.h"

class QToolBar;
class QToolButton;
class TCropEditGrid;

// What sets one list apart from the others.
struct TCropNameListDesign
{
    QString Caption;
    QString Table;
    QString KeyField;
    QString NameField;
    QString NameTitle;
    QString ActiveField;
    // The name has to be filled in.
    bool NameRequired = false;
    QString DuplicateMessage;
};

class TfrmCropNameListSetup : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    TfrmCropNameListSetup(QWidget* aOwner, TMainDatabaseFactory aDatabase,
                          TCropNameListDesign aDesign, const QString& aName);
    ~TfrmCropNameListSetup() override;

    void btnNewClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnCloseClick();
    void btnDeleteClick();

    QToolBar* tbSetup = nullptr;
    QToolButton* btnNew = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnCancel = nullptr;
    QToolButton* btnClose = nullptr;
    QToolButton* btnHiddenDummyDropdown = nullptr;
    TCropEditGrid* grdNames = nullptr;

protected:
    TDbTable& Table() { return fTable; }
    TMvDataSource& Source() { return fSource; }
    TMvDataBase& Database() const { return *fDatabase(); }
    const TCropNameListDesign& Design() const { return fDesign; }
    QString CurrentName() const;
    QVariant CurrentKey() const;

    // Whether storages use the entry of the key.
    virtual bool EntryInUse(const QVariant& aKey) = 0;
    virtual QString InUseMessage(const QString& aName) const = 0;
    // Before a post, once the name passed its rules.
    virtual void NamePassed() {}
    virtual void RowPosted() {}

    void closeEvent(QCloseEvent* aEvent) override;
    void showEvent(QShowEvent* aEvent) override;

private:
    void BuildLayout();
    void BeforePost();
    bool NameTaken(const QString& aName);
    void Refuse(const QString& aMessage, bool aFocusName);
    void StateChange();
    bool PostEdits();

    TMainDatabaseFactory fDatabase;
    TCropNameListDesign fDesign;
    TDbTable fTable;
    TMvDataSource fSource;
};

class TfrmCropDeliveryLocation : public TfrmCropNameListSetup
{
    Q_OBJECT
public:
    TfrmCropDeliveryLocation(QWidget* aOwner, TMainDatabaseFactory aDatabase);

    TDbTable& tblDeliveryLocations;
    TMvDataSource& dsDeliveryLocations;

protected:
    bool EntryInUse(const QVariant& aKey) override;
    QString InUseMessage(const QString& aName) const override;
};

class TfrmCropDeliveryGroup : public TfrmCropNameListSetup
{
    Q_OBJECT
public:
    TfrmCropDeliveryGroup(QWidget* aOwner, TMainDatabaseFactory aDatabase);

    // The side the groups belong to (0 cropping, 1 livestock): the caller shows that side's
    // groups, and a new group is that side's.
    int HomeModule = 0;
    // Shows the side's groups only and makes new groups the side's.
    void ShowHomeModule(int aHomeModule);

    TDbTable& tblDeliveryGroup;
    TMvDataSource& dsDeliveryGroup;

protected:
    bool EntryInUse(const QVariant& aKey) override;
    QString InUseMessage(const QString& aName) const override;
    void NamePassed() override;
};

class TfrmCropWaterLicence : public TfrmCropNameListSetup
{
    Q_OBJECT
public:
    TfrmCropWaterLicence(QWidget* aOwner, TMainDatabaseFactory aDatabase);

    // A licence was added or changed while the dialog was open.
    bool LicChanged() const { return fLicChanged; }

    TDbTable& tblWaterLicence;
    TMvDataSource& dsWaterLicence;

protected:
    bool EntryInUse(const QVariant& aKey) override;
    QString InUseMessage(const QString& aName) const override;
    void RowPosted() override { fLicChanged = true; }

private:
    bool fLicChanged = false;
};
