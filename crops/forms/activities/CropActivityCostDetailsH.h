#pragma once

// The labour and machinery rows of the activity being edited in the activity store, each in a
// dialog of its own. The dialogs edit the store's memory tables inside a memory transaction of
// their own, begun when they are shown: Save keeps the changes and tells the controller, which
// recomputes the activity's labour or machinery totals; Cancel undoes them. They compute
// nothing themselves: they tell the store which field the user is working in, and the store's
// calculations do the rest. Both free themselves when closed.

#include "ui/forms/MvStayOnTopFormH.h"

#include <memory>

class QGroupBox;
class QPushButton;
class QWidget;
class TDbTable;
class TdmCropActivity;
class TMvDataSource;
class TMvDBGrid;
class TGridCellEditor;
class TMvDBLookupCombo;
class TMvMemTable;
class TQvLocaleFormatController;

// What the two cost dialogs share: the group of their controls, the grid over the store's rows
// with its lookup editor, and the row buttons, Save, Cancel and Clear.
class TFrmCropActivityCostDetailsBase : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    ~TFrmCropActivityCostDetailsBase() override;

    bool IsReadOnly() const { return fIsReadOnly; }
    void SetIsReadOnly(bool aValue);

    void btnNewClick();
    void btnDeleteClick();
    void btnClearClick();
    void btnSaveClick();
    void btnCancelClick();
    void reject() override;

    QGroupBox* grpMachineCosts = nullptr;
    QWidget* pnlTop = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnDelete = nullptr;
    QWidget* pnlBottom = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    struct TSpec
    {
        QString FormName;
        QString Caption;
        QString GridName;
        QString ClearName;
        QString ComboName;
        // The field the lookup editor edits in place, the key it writes, the changed-field
        // name given when it closes up, and its lookup table: name, index, listed fields.
        QString ComboColumn;
        QString ComboKey;
        QString ComboChangedField;
        QString LookupTable;
        QString LookupIndex;
        QString LookupKey;
        QStringList LookupFields;
    };
    TFrmCropActivityCostDetailsBase(TdmCropActivity& aStore, TMvMemTable& aTable,
                                    TMvDataSource& aSource, const TSpec& aSpec, QWidget* aParent);

    // The grid's field list for the dialog's current titles.
    virtual QStringList GridColumns() const = 0;
    // Writes the name into the store's changed-field register of the dialog's rows.
    virtual void SetChangedField(const QString& aField) = 0;
    // The new row takes the focus (labour) or not.
    virtual bool FocusNewRow() const { return false; }
    // Cancel writes a pending edit first (labour) or drops it.
    virtual bool PostBeforeCancel() const { return false; }
    virtual QString CloseKey() const = 0;
    // Works out the titles that depend on the data, once the transaction is begun.
    virtual void PrepareTitles() {}

    void FormBaseShow() override;
    void showEvent(QShowEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    void FormBaseAfterMonitorDpiChanged(int aOldDpi, int aNewDpi) override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

    // The titles worked out at show, then written into the grid at activation.
    void ApplyTitles();
    QString CurrencyText(const QString& aText) const;
    // The titles through the locale's currency text are set at the first activation.
    bool Activated() const { return fActivated; }
    void SetGlyphs();

    TdmCropActivity& fStore;
    TMvMemTable& fTable;
    TMvDataSource& fSource;
    TMvDBGrid* fGrid = nullptr;
    TMvDBLookupCombo* fCombo = nullptr;

private:
    TGridCellEditor* fComboCell = nullptr; // owned by the combo
    void BuildControls(const TSpec& aSpec);
    void CurrentCellChanged();
    void PlaceCombo();
    void RecordSelectedField();
    void Finish(int aResult);
    void EndTransaction(bool aCommit);

    TSpec fSpec;
    std::unique_ptr<TDbTable> fLookup;
    std::unique_ptr<TMvDataSource> fLookupSource;
    std::unique_ptr<TQvLocaleFormatController> lfcCostDetails;
    bool fIsReadOnly = false;
    bool fInTransaction = false;
    bool fActivated = false;
};

class TFrmLabourActivityCostDetails : public TFrmCropActivityCostDetailsBase
{
    Q_OBJECT
public:
    explicit TFrmLabourActivityCostDetails(TdmCropActivity& aStore, QWidget* aParent = nullptr);

    TMvDBGrid* dbgrdLabourCosts() const { return fGrid; }
    TMvDBLookupCombo* comboLabours() const { return fCombo; }
    QPushButton* cxButton1 = nullptr;

    // The unit text after the currency in the cost-per-hour title.
    const QString& txtCostPerHour() const { return ftxtCostPerHour; }

protected:
    QStringList GridColumns() const override;
    void SetChangedField(const QString& aField) override;
    bool FocusNewRow() const override { return true; }
    bool PostBeforeCancel() const override { return true; }
    QString CloseKey() const override;
    void PrepareTitles() override;

private:
    double fActivityArea = 0;
    QString ftxtCostPerHour;
    QString fHoursTitle = QStringLiteral("Hours");
    QString fRateTitle = QStringLiteral("ha/Hour");
};

class TFrmActivityMachineryCosts : public TFrmCropActivityCostDetailsBase
{
    Q_OBJECT
public:
    explicit TFrmActivityMachineryCosts(TdmCropActivity& aStore, QWidget* aParent = nullptr);

    TMvDBGrid* dbgrdMachineCosts() const { return fGrid; }
    TMvDBLookupCombo* comboMachines() const { return fCombo; }
    QPushButton* btnClear = nullptr;

protected:
    QStringList GridColumns() const override;
    void SetChangedField(const QString& aField) override;
    QString CloseKey() const override;
};
