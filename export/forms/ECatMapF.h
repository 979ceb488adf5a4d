#pragma once

// The category map of the open dataset as a report: every sub-category with its category, the
// family's code and the package's code, flat or grouped by category and package code; printed
// flat, through the report preview, with the title, the column headings, the farm and the date.

#include "export/forms/EPageSupport.h"
#include "ui/forms/MvPnlFrm.h"

class QPushButton;
class QTreeWidget;
class TDbDatabase;
class TExplorerButton;

// The family's code of a sub-category right-aligned in five characters: the category's code and
// the letter of the sub-category ("  12B"); a heading (sub-category 0) ends in a blank ("  12 ").
QString CategoryMapCode(int aCategoryCode, int aSubCategoryCode);

class TfrmCatMap : public TfrmPanelClient
{
    Q_OBJECT
public:
    // Reads the dataset on aDatabase; the open session's when null.
    explicit TfrmCatMap(QWidget* parent = nullptr, TDbDatabase* aDatabase = nullptr);

    // Reads the map and shows the form where it is hosted. The flag and the scale are not used:
    // the map prints through the report preview, which places itself.
    void ExecuteInPanel(bool aUseSession, float aScaleFactor);
    // The same, modally.
    void Execute(float aScaleFactor);

    QTreeWidget* MainView() const { return FMainView; }
    QTreeWidget* Groups() const { return FGroups; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct TRow
    {
        QString Code;
        QString CategoryName;
        QString SubCategoryName;
        QString PackageCode;
    };

    // Reads the map into both views; a map that cannot be read is reported.
    void ReadMap();
    void FillViews();
    void ViewChosen(int aIndex);
    void ExpandClick();
    void PrintClick();

    TExportBooks FDb;
    bool FExpanded = true;
    TExplorerButton* cboView;
    QPushButton* btnExpand;
    QPushButton* btnPrint;
    QTreeWidget* FMainView;
    QTreeWidget* FGroups;
};
