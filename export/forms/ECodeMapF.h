#pragma once

// The code map page: the package's account code of every sub-category, one category at a
// time, each code checked against the export type's mask as it is typed, kept in the dataset's
// table CategMap. A wizard page, and a stand-alone editor from the main window in which the
// user picks the export type.

#include "export/EExportTypes.h"
#include "export/EMapP.h"
#include "export/forms/EPageSupport.h"
#include "ui/forms/MvPnlFrm.h"

#include <memory>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QToolButton;
class TDbDatabase;

class TfrmCodeMap : public TfrmPanelClient
{
    Q_OBJECT
public:
    // Reads and writes the dataset on aDatabase; the open session's when null.
    explicit TfrmCodeMap(QWidget* parent = nullptr, TDbDatabase* aDatabase = nullptr);
    ~TfrmCodeMap() override;

    // Loads the sub-categories for the export type, with the saved codes when aUseExisting,
    // and shows the first category.
    void Execute(TExportType aExportType, bool aUseExisting);
    // The stand-alone editor of the open dataset's map; closes itself when none is open.
    void ExecuteWithUserSelectedDirectory();
    // Whether every sub-category's code fits the mask; on failure shows the first that does
    // not and sets Invalid.
    bool Validate();
    void Save();
    // Whether the form may close: unsaved changes are offered for saving first.
    bool SaveCheck();
    // The books are about to close whatever the answer: unsaved changes are offered for saving
    // (yes or no, nothing to cancel) and the form closes without asking again.
    void CloseBeforeTheBooksClose();
    void CloseTables();

    TMapList& MapList() { return *FMapList; }
    bool initialized() const { return Finitialized; }
    QString Invalid() const { return FInvalid; }

    // The category shown, as its position in code order; -1 when there is none.
    int CategoryIndex() const { return FCategoryIndex; }
    void ShowCategory(int aIndex);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TCategoryRow;

    void CreateControls();
    void ReadCategories();
    void FillGrid();
    void CellChanged(int aRow, int aColumn);
    void ShowValidity(int aRow, const QString& aCode);
    void FitValidGrid();
    void SetMaskLabel(const QString& aPrefix);
    void SetLabelValid(bool aValid);
    void ValidateClick();
    void FormatChosen(int aIndex);

    TExportBooks FDb;
    std::unique_ptr<TMapList> FMapList;
    std::vector<TCategoryRow> FCategories;
    int FCategoryIndex = -1;
    bool Finitialized = false;
    bool FFilling = false;
    bool FAsked = false;
    QString FInvalid;
    QString FMaskPrefix;

    QLineEdit* edtCatCode;
    QLineEdit* EdtCatName;
    QToolButton* btnFirst;
    QToolButton* btnPrior;
    QToolButton* btnNext;
    QToolButton* btnLast;
    QLabel* lblExportFormat;
    QTableWidget* grdData;
    QTableWidget* grdValid;
    QPushButton* btnValidate;
    QPushButton* btnSave;
    QPushButton* btnClose;
    QScrollArea* FFormatArea;
    QGroupBox* rgrpFormat;
    QButtonGroup* FFormatButtons;
    QWidget* pnlHelp;
};
