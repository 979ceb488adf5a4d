/*
 * Lets the user edit guest company codes in a grid and in an edit box, both working on one list
 * taken from the access manager. Saved companies that are deleted stay in that list, hidden, until
 * the next save, so grid rows and list indexes can differ; the data source converts between them,
 * while the page keeps list indexes. A code typed in either control goes into the list first and
 * then through CompanyChanged, which marks the company and redraws the grid. fLoading mutes the
 * change handlers while the page itself moves the controls.
 */
#include "ui/uac/UacManageGuestsH.h"

#include "access/UacManager.h"
#include "ui/controls/mvcxGrid.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QAction>
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

// The companies of the list as grid records; companies marked for deletion are not shown.
class TGuestsDataSource : public TmvcxCustomDataSource
{
public:
    explicit TGuestsDataSource(TfrmManageGuests& aPage, TCoPermittedList_D& aList)
        : fPage(aPage)
        , fList(aList)
    {}
    // The list index of a shown record, and back.
    int ListIndex(int aRecord) const
    {
        // The counter advances only past companies that are shown, because the deleted test comes
        // first. With companies A, B (deleted) and C, record 1 gives list index 2; a record beyond
        // the last shown one gives -1.
        for (int i = 0, shown = 0; i < fList.Count(); ++i)
            if (fList.GetCompany(i).EditState() != esDeleted && shown++ == aRecord)
                return i;
        return -1;
    }
    int RecordOf(int aListIndex) const
    {
        // Counts the shown companies in front of the index. With A, B (deleted) and C, index 2
        // gives record 1, the reverse of ListIndex.
        int shown = 0;
        for (int i = 0; i < aListIndex; ++i)
            shown += fList.GetCompany(i).EditState() != esDeleted;
        return shown;
    }
    int GetRecordCount() const override
    {
        int count = 0;
        for (int i = 0; i < fList.Count(); ++i)
            count += fList.GetCompany(i).EditState() != esDeleted;
        return count;
    }
    QVariant GetValue(int aRecordIndex, int) const override
    {
        const int index = ListIndex(aRecordIndex);
        return index < 0 ? QVariant() : QVariant(fList.GetCompany(index).Code());
    }
    void SetValue(int aRecordIndex, int, const QVariant& aValue) override
    {
        const int index = ListIndex(aRecordIndex);
        if (index < 0)
            return;
        // The company is a copy, so the new code counts only once SetCompany has put it back, and
        // CompanyChanged must come after that because it reads the list again.
        TGuestCompany company = fList.GetCompany(index);
        company.SetCode(aValue.toString());
        fList.SetCompany(index, company);
        fPage.CompanyChanged(index);
    }
    void AppendRecord() override { fList.AddNewCompany(QString()); }
    void DeleteRecord(int aRecordIndex) override
    {
        const int index = ListIndex(aRecordIndex);
        if (index < 0)
            return;
        TGuestCompany company = fList.GetCompany(index);
        // A company still in a new state leaves the list at once, which moves the indexes behind
        // it down by one. One that came from the store is kept and flagged, so that PutAll can
        // still see it.
        if (company.EditState() == esNew || company.EditState() == esNewModified) {
            fList.RemoveCompany(index);
            return;
        }
        company.SetEditState(esDeleted);
        fList.SetCompany(index, company);
    }
    bool GetCompaniesToDelete() const
    {
        for (int i = 0; i < fList.Count(); ++i)
            if (fList.GetCompany(i).EditState() == esDeleted)
                return true;
        return false;
    }

private:
    TfrmManageGuests& fPage;
    TCoPermittedList_D& fList;
};

TfrmManageGuests::TfrmManageGuests(QWidget* aOwner, TUACManager& aUac, TUacPageServices aServices)
    : TfrmUacPageBase(aOwner, aUac, std::move(aServices))
    , fGuestCompanies(aUac.Companies())
{
    setObjectName(QStringLiteral("frmManageGuests"));
    setWindowTitle(QStringLiteral("Manage Guest Access"));
    fHelpContext = 17050;
    fGuestCompanies.GetAll();
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    actNew = AddToolAction(toolbar, "actNewGuest", QStringLiteral("&New Guest"),
                           QStringLiteral("Add a guest company code"), [this] { NewGuest(); });
    actDelete =
        AddToolAction(toolbar, "actDeleteGuest", QStringLiteral("&Delete"),
                      QStringLiteral("Remove a guest company code"), [this] { DeleteGuest(); });
    actSave = AddToolAction(toolbar, "actSaveGuests", QStringLiteral("&Save"),
                            QStringLiteral("Save changes to guests"), [this] { SaveGuests(); });
    actCancel = AddToolAction(toolbar, "actCancelGuests", QStringLiteral("Cancel"),
                              QStringLiteral("Undo all changes"), [this] { CancelChanges(); });
    layout->addWidget(toolbar);

    grdGuests = new TmvcxTableView(this);
    grdGuests->setObjectName(QStringLiteral("grdGuests"));
    grdGuests->SetDataOptions({});
    grdGuests->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdGuests->setSelectionMode(QAbstractItemView::SingleSelection);
    TmvcxGridColumn& column = grdGuests->CreateColumn(QStringLiteral("colCompanyCode"));
    grdGuests->LinkColumn(column, 10, TcxValueType::vtString);
    column.Caption = QStringLiteral("Company Code");
    column.ImmediatePost = true;
    grdGuests->ColumnsChanged();
    grdGuests->setColumnWidth(0, 100);
    fCompanyDataSource = new TGuestsDataSource(*this, fGuestCompanies);
    // As a child of the page the source is deleted with it.
    fCompanyDataSource->setParent(this);
    grdGuests->SetDataSource(fCompanyDataSource);
    connect(grdGuests->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& aCurrent, const QModelIndex& aPrevious) {
                // Moving to another row can be refused by FocusRow. The cursor is then put back on
                // the previous row with fLoading set, or that move would call this handler again.
                if (fLoading)
                    return;
                if (!FocusRow(aCurrent.isValid() ? aCurrent.row() : -1)) {
                    fLoading = true;
                    grdGuests->setCurrentIndex(aPrevious);
                    fLoading = false;
                }
            });
    layout->addWidget(grdGuests);

    auto* form = new QFormLayout;
    edtCompanyCode = new QLineEdit(this);
    edtCompanyCode->setObjectName(QStringLiteral("edtCompanyCode"));
    edtCompanyCode->setMaxLength(5);
    edtCompanyCode->setEnabled(false);
    connect(edtCompanyCode, &QLineEdit::textChanged, this, [this](const QString& aText) {
        // SetActiveCompany also changes the text when it fills the box; that is no edit and must
        // not mark the company as modified.
        if (fLoading || fActiveCompany < 0)
            return;
        TGuestCompany company = fGuestCompanies.GetCompany(fActiveCompany);
        company.SetCode(aText);
        fGuestCompanies.SetCompany(fActiveCompany, company);
        CompanyChanged(fActiveCompany);
    });
    form->addRow(QStringLiteral("Guest Company Code"), edtCompanyCode);
    layout->addLayout(form);
    UpdateActions();
}

TfrmManageGuests::~TfrmManageGuests()
{
    // Unlinks the source before the child objects are destroyed, so the grid holds no pointer to
    // it whichever of the two goes first.
    grdGuests->SetDataSource(nullptr);
}

bool TfrmManageGuests::ActiveCodeBlank() const
{
    // A code made of spaces counts as blank; with no active company nothing is blank.
    return fActiveCompany >= 0 &&
           fGuestCompanies.GetCompany(fActiveCompany).Code().trimmed().isEmpty();
}

bool TfrmManageGuests::RefuseBlankCode()
{
    if (!ActiveCodeBlank())
        return false;
    ShowMsg(QStringLiteral("Please enter a company code"));
    edtCompanyCode->setFocus();
    return true;
}

bool TfrmManageGuests::FocusRow(int aRow)
{
    // A row without a company also becomes -1. Staying on the active company is accepted even with
    // a blank code, since nothing is left behind.
    const int index = aRow < 0 ? -1 : fCompanyDataSource->ListIndex(aRow);
    if (index == fActiveCompany)
        return true;
    if (RefuseBlankCode())
        return false;
    SetActiveCompany(index);
    return true;
}

void TfrmManageGuests::SetActiveCompany(int aIndex)
{
    fActiveCompany = aIndex;
    fLoading = true;
    edtCompanyCode->setText(aIndex < 0 ? QString() : fGuestCompanies.GetCompany(aIndex).Code());
    edtCompanyCode->setEnabled(aIndex >= 0);
    if (aIndex >= 0)
        grdGuests->setCurrentIndex(
            grdGuests->model()->index(fCompanyDataSource->RecordOf(aIndex), 0));
    else
        grdGuests->selectionModel()->clearCurrentIndex();
    fLoading = false;
    UpdateActions();
}

void TfrmManageGuests::ShowList(int aActiveIndex)
{
    // Unlike FocusRow this does not check for a blank code, which is what lets DeleteGuest drop a
    // new company that has no code yet.
    fLoading = true;
    fCompanyDataSource->DataChanged();
    fLoading = false;
    SetActiveCompany(aActiveIndex);
}

void TfrmManageGuests::CompanyChanged(int aIndex)
{
    TGuestCompany company = fGuestCompanies.GetCompany(aIndex);
    // A new company keeps its new state when its code changes, so DeleteRecord can still remove it
    // outright.
    if (company.EditState() == esExisting) {
        company.SetEditState(esModified);
        fGuestCompanies.SetCompany(aIndex, company);
    }
    fSaveNeeded = true;
    RefreshGrid();
}

void TfrmManageGuests::RefreshGrid()
{
    // The edit box is left untouched here, as resetting its text on each keystroke would move the
    // text cursor. The grid's current row is set again from the list index after the reload.
    fLoading = true;
    fCompanyDataSource->DataChanged();
    if (fActiveCompany >= 0)
        grdGuests->setCurrentIndex(
            grdGuests->model()->index(fCompanyDataSource->RecordOf(fActiveCompany), 0));
    fLoading = false;
    UpdateActions();
}

void TfrmManageGuests::NewGuest()
{
    if (RefuseBlankCode())
        return;
    fCompanyDataSource->AppendRecord();
    fSaveNeeded = true;
    // Relies on the new company standing last in the list.
    ShowList(fGuestCompanies.Count() - 1);
    edtCompanyCode->setFocus();
}

void TfrmManageGuests::DeleteGuest()
{
    if (fActiveCompany < 0)
        return;
    fCompanyDataSource->DeleteRecord(fCompanyDataSource->RecordOf(fActiveCompany));
    fSaveNeeded = true;
    // The old index may now belong to a neighbour or to a hidden company, so no company stays
    // active.
    ShowList(-1);
}

void TfrmManageGuests::SaveGuests()
{
    // The state kept by UpdateActions serves as the precondition here too, so a direct call from
    // CloseQuery obeys the same rule as the button.
    if (!actSave->isEnabled())
        return;
    fGuestCompanies.PutAll();
    // Reading the list again replaces the edited entries, so the former active index is dropped
    // below.
    fGuestCompanies.GetAll();
    fSaveNeeded = false;
    ShowList(-1);
}

void TfrmManageGuests::CancelChanges()
{
    if (!fSaveNeeded ||
        ConfirmMsg(QStringLiteral("Discard changes and revert to saved guest company details?"),
                   mbYesNo) != mrYes)
        return;
    fGuestCompanies.GetAll();
    fSaveNeeded = false;
    ShowList(-1);
}

void TfrmManageGuests::UpdateActions()
{
    actDelete->setEnabled(fActiveCompany >= 0);
    // With an active company its code must be filled in; with none, as after DeleteGuest, a
    // company marked for deletion must be waiting.
    actSave->setEnabled(fSaveNeeded &&
                        ((fActiveCompany >= 0 && !ActiveCodeBlank()) ||
                         (fActiveCompany < 0 && fCompanyDataSource->GetCompaniesToDelete())));
    actCancel->setEnabled(fSaveNeeded);
}

bool TfrmManageGuests::CloseQuery()
{
    if (!fSaveNeeded)
        return true;
    const int answer = ConfirmMsg(QStringLiteral("Save changes?"), mbYesNoCancel);
    if (answer == mrYes)
        SaveGuests();
    return answer != mrCancel;
}
