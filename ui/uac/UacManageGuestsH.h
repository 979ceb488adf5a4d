#pragma once

// "Manage Guest Access": the codes of the hosted companies (an accountant, an adviser) whose
// guests may open this dataset. Edits are kept in the list until Save writes them.

#include "ui/uac/UacPageBase.h"

class QAction;
class QLineEdit;
class TCoPermittedList_D;
class TGuestsDataSource;
class TmvcxTableView;

class TfrmManageGuests : public TfrmUacPageBase
{
    Q_OBJECT
public:
    TfrmManageGuests(QWidget* aOwner, TUACManager& aUac, TUacPageServices aServices);
    ~TfrmManageGuests() override;

    // The list row of the company being edited; -1 for none.
    int ActiveCompany() const { return fActiveCompany; }
    // Focuses the row (-1: none); refused while the active company's code is blank.
    bool FocusRow(int aRow);
    void NewGuest();
    void DeleteGuest();
    void SaveGuests();
    void CancelChanges();
    bool SaveNeeded() const { return fSaveNeeded; }
    bool CloseQuery() override;
    // Called by the grid's source when a code changed.
    void CompanyChanged(int aIndex);

private:
    bool ActiveCodeBlank() const;
    bool RefuseBlankCode();
    void SetActiveCompany(int aIndex);
    void RefreshGrid();
    // Shows the list anew with the company of the index active (-1: none).
    void ShowList(int aActiveIndex);
    void UpdateActions();

    TCoPermittedList_D& fGuestCompanies;
    TGuestsDataSource* fCompanyDataSource = nullptr;
    int fActiveCompany = -1;
    bool fSaveNeeded = false;
    bool fLoading = false;
    TmvcxTableView* grdGuests = nullptr;
    QLineEdit* edtCompanyCode = nullptr;
    QAction* actNew = nullptr;
    QAction* actDelete = nullptr;
    QAction* actSave = nullptr;
    QAction* actCancel = nullptr;
};
