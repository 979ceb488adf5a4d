/*
 * Puts a strip with date, activity, area and contractor above a descendant form's controls and
 * carries what is chosen there into the activity store's row. Opening runs in a fixed order: the
 * row is loaded, the bound controls are told, the activity list is filtered for that row, and the
 * contractor and date are shown. A chosen activity gives the row its name and type, and the
 * controller applies its templates. The contractor is held in a one-row memory table while the
 * form is open and reaches the link table only through SaveContractorLink.
 */
#include "crops/forms/activities/CropActivitySelectionBaseH.h"

#include "crops/forms/CropActivityAreaAdjustmentsH.h"
#include "crops/forms/mainwindow/CropActivityMainH.h"
#include "crops/forms/mainwindow/CropsMainH.h"
#include "crops/forms/setup/CropActivitySetupH.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "database/memtable/MvMemTable.h"
#include "platform/ioc/IocContainer.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/controls/MvDBLookupCombo.h"
#include "ui/controls/MvDateTimePicker.h"
#include "ui/forms/MvMsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kActivityID = QStringLiteral("ActivityID");
// Names the index of the link table; the activity row spells its own key ActivityHistoryID.
const QString kActivityHistoryId = QStringLiteral("ActivityHistoryId");

// True when the row takes no values, either because nobody is editing it or because the table is
// closed. Handlers test this before they write.
bool Browsing(const IDbDataSet& aDataSet)
{
    return aDataSet.State() == TDbDataSetState::dsBrowse ||
           aDataSet.State() == TDbDataSetState::dsInactive;
}

} // namespace

// The tables are opened first, since CreateSelector binds its combos to their data sources. The
// controller then borrows a pointer to ltActivities, which the destructor has to take back.
TfrmCropActivitySelectionBase::TfrmCropActivitySelectionBase(QWidget* aOwner, TFrmCropsMain* aHost)
    : TfrmCropActivityBase(aOwner, aHost)
    , ltActivities(&Store().Database())
    , ltContractor(&Store().Database())
    , ltLinks(&Store().Database())
    , qry(&Store().Database())
{
    resize(width(), 512);
    OpenTables();
    CreateSelector();
    Controller().SetActivityLookupTable(&ltActivities);
}

TfrmCropActivitySelectionBase::~TfrmCropActivitySelectionBase()
{
    // Withdrawn only while it is still this form's table: if another table has been registered
    // since, that one must stay.
    if (Controller().ActivityLookupTable() == &ltActivities)
        Controller().SetActivityLookupTable(nullptr);
    // The combos are child widgets, which Qt deletes after this form's data sources and tables are
    // gone, so they are unbound here first.
    ComboActivity->SetLookupSource(nullptr);
    cmbContractor->SetLookupSource(nullptr);
    cmbContractor->SetDataSource(nullptr);
    dsContractorChoice.SetDataSet(nullptr);
    ComboActivity->SetDataSource(nullptr);
}

void TfrmCropActivitySelectionBase::OpenTables()
{
    ltActivities.SetTableName(QStringLiteral("Act"));
    ltActivities.SetIndexName(QStringLiteral("Activity"));
    ltActivities.Open();
    dsActivities.SetDataSet(&ltActivities);
    ltContractor.SetTableName(QStringLiteral("Client"));
    ltContractor.SetIndexName(QStringLiteral("Key2"));
    ltContractor.Open();
    dsContractor.SetDataSet(&ltContractor);
    ltLinks.SetTableName(QStringLiteral("ActivityContractorLink"));
    // SyncLinks sets its range on this index, so the table has to be opened with it.
    ltLinks.SetIndexName(kActivityHistoryId);
    ltLinks.Open();
    dsLinks.SetDataSet(&ltLinks);
    // Editing a bound control must not put the link table into edit; links are written by SQL in
    // SaveContractorLink.
    dsLinks.SetAutoEdit(false);
    // Gives the contractor combo a field to write to without touching the stored link. The field
    // is added before the table is opened.
    mtContractorChoice = std::make_unique<TMvMemTable>();
    mtContractorChoice->AddField(QStringLiteral("ClientId"), TFieldType::ftInteger);
    mtContractorChoice->Open();
    dsContractorChoice.SetDataSet(mtContractorChoice.get());
}

void TfrmCropActivitySelectionBase::CreateSelector()
{
    pnlSelector = new QFrame(this);
    pnlSelector->setObjectName(QStringLiteral("pnlSelector"));
    pnlSelector->setAutoFillBackground(true);
    pnlSelector->setFixedHeight(78);
    // Between the toolbar and the descendant's controls.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // Inserting at the client panel's own position pushes that panel down by one: with the client
    // at 1, the selector takes 1 and the client moves to 2. The cast above relies on the base form
    // having a QVBoxLayout.
    layout->insertWidget(layout->indexOf(pnlClient), pnlSelector);
    auto* grid = new QGridLayout(pnlSelector);

    lblDate = new QLabel(QStringLiteral("Date"), pnlSelector);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    dtActivehistory = new TMvDateTimePicker(pnlSelector);
    dtActivehistory->setObjectName(QStringLiteral("dtActivehistory"));
    dtActivehistory->SetKind(TMvDateTimePickerKind::kDate);
    dtActivehistory->SetCenturyEpoch(1950);
    dtActivehistory->Loaded();
    // Attached only after the picker is set up, so that none of the settings above can reach the
    // handler.
    dtActivehistory->OnEditValueChanged = [this](QObject*) { dtActivehistoryChange(); };

    lblActivityName = new QLabel(QStringLiteral("Activity Name"), pnlSelector);
    lblActivityName->setObjectName(QStringLiteral("lblActivityName"));
    ComboActivity = new TMvDBLookupCombo(pnlSelector);
    ComboActivity->setObjectName(QStringLiteral("ComboActivity"));
    ComboActivity->SetLookupSource(&dsActivities);
    ComboActivity->SetLookupField(kActivityID);
    ComboActivity->SetSelected({QStringLiteral("Activity\t50\tActivity\tF")});
    // The combo lists the activities but is bound to the activity row, so a choice lands in the
    // row's ActivityID.
    ComboActivity->SetDataSource(&Store().dsActivityHistory);
    ComboActivity->SetDataField(kActivityID);
    connect(ComboActivity, &QComboBox::activated, this, [this](int aRow) {
        // The id is taken from the picked list row and kept, because ComboActivityCloseUp moves
        // the cursor of ltActivities while it searches.
        fChosenActivity = ComboActivity->Grid()->Model()->RecordValue(aRow, kActivityID);
        ComboActivityCloseUp(true);
    });
    btnOpenProducts = new QToolButton(pnlSelector);
    btnOpenProducts->setObjectName(QStringLiteral("btnOpenProducts"));
    connect(btnOpenProducts, &QToolButton::clicked, this, [this] { btnOpenProductsClick(); });

    lblTotalArea = new QLabel(QStringLiteral("Total Area"), pnlSelector);
    lblTotalArea->setObjectName(QStringLiteral("lblTotalArea"));
    dblblTotalArea = new QLabel(pnlSelector);
    dblblTotalArea->setObjectName(QStringLiteral("dblblTotalArea"));
    btnAreaDetails = new QPushButton(QStringLiteral("Areas..."), pnlSelector);
    btnAreaDetails->setObjectName(QStringLiteral("btnAreaDetails"));
    connect(btnAreaDetails, &QPushButton::clicked, this, [this] { btnAreaDetailsClick(); });

    cbkContractor = new QCheckBox(QStringLiteral("Contracted"), pnlSelector);
    cbkContractor->setObjectName(QStringLiteral("cbkContractor"));
    connect(cbkContractor, &QCheckBox::clicked, this, [this] { cbkContractorClick(); });
    cmbContractor = new TMvDBLookupCombo(pnlSelector);
    cmbContractor->setObjectName(QStringLiteral("cmbContractor"));
    cmbContractor->SetLookupSource(&dsContractor);
    // The client table spells its key with a space, the one-row choice table without; the combo
    // carries the value from one to the other.
    cmbContractor->SetLookupField(QStringLiteral("Client Id"));
    cmbContractor->SetSelected({QStringLiteral("Client Name\t40\tClient Name\tF")});
    cmbContractor->SetDataSource(&dsContractorChoice);
    cmbContractor->SetDataField(QStringLiteral("ClientId"));
    cmbContractor->hide();

    grid->addWidget(lblDate, 0, 0);
    grid->addWidget(lblActivityName, 0, 1);
    grid->addWidget(cbkContractor, 0, 2);
    grid->addWidget(lblTotalArea, 0, 4);
    grid->addWidget(dtActivehistory, 1, 0);
    grid->addWidget(ComboActivity, 1, 1);
    grid->addWidget(btnOpenProducts, 1, 2);
    grid->addWidget(cmbContractor, 1, 3);
    grid->addWidget(dblblTotalArea, 1, 4);
    grid->addWidget(btnAreaDetails, 1, 5);
    grid->setColumnStretch(1, 1);

    // Descendants place their controls in this inner panel.
    pnlSelectionClient = new QWidget(pnlClient);
    pnlSelectionClient->setObjectName(QStringLiteral("pnlSelectionClient"));
    auto* client = new QVBoxLayout(pnlClient);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(pnlSelectionClient);

    // Two signals are needed: DataChanged covers the row as a whole, FieldChanged a single value.
    // The second is narrowed to ActivityArea, whatever its case, so that other edits do not
    // refresh the label.
    connect(&Store().dsActivityHistory, &TMvDataSource::DataChanged, this,
            [this] { ShowTotalArea(); });
    connect(&Store().dsActivityHistory, &TMvDataSource::FieldChanged, this,
            [this](const QString& aField) {
                if (aField.compare(QLatin1String("ActivityArea"), Qt::CaseInsensitive) == 0)
                    ShowTotalArea();
            });
}

void TfrmCropActivitySelectionBase::showEvent(QShowEvent* aEvent)
{
    TfrmCropActivityBase::showEvent(aEvent);
    // The marker is a child of the form while the combo sits in the selector, so the combo's
    // corner is converted to form coordinates. It is placed again on every show.
    lblComboActivityErrorMarker->move(ComboActivity->mapTo(this, QPoint(0, 0)));
}

void TfrmCropActivitySelectionBase::ShowTotalArea()
{
    TMvMemTable& activity = Store().tblActivityHistory;
    // Without a row the label is emptied, so no area of an earlier activity stays visible.
    // Otherwise two decimals are shown, 12.5 as "12.50", and an area not yet set as "0.00".
    if (activity.State() == TDbDataSetState::dsInactive || activity.IsEmpty()) {
        dblblTotalArea->clear();
        return;
    }
    dblblTotalArea->setText(
        QString::number(activity.FieldValue(QStringLiteral("ActivityArea")).toDouble(), 'f', 2));
}

void TfrmCropActivitySelectionBase::ScaleLayout()
{
    TfrmCropActivityBase::ScaleLayout();
    // Without the glyph strip the button simply keeps the icon it has.
    if (TCropImageList* glyphs = FindImageList(GlyphStrip16Name))
        btnOpenProducts->setIcon(glyphs->Glyph(0));
}

// --- opening -------------------------------------------------------------------------------------

void TfrmCropActivitySelectionBase::InitActivity(int32_t aActivityHistoryID, int32_t aSeasonID)
{
    TfrmCropActivityBase::InitActivity(aActivityHistoryID, aSeasonID);
    // The row went into edit or insert on the table itself: the bound controls follow, or the
    // activity name chosen would not reach the row.
    Store().dsActivityHistory.DataSetChanged();
    // The filter depends on the row's ActivityID and on whether the activity is new, so it can be
    // built only once the base has loaded the row.
    FilterActivities();
    TMvMemTable& activity = Store().tblActivityHistory;
    SyncLinks();
    // -1 stands for no link. A link whose client is empty comes back as 0, which still ticks the
    // box but leaves the name blank; an id such as 5 ticks it and shows the client.
    int32_t client = -1;
    if (ActivityState() == cadsNew) {
        activity.SetFieldValue(QStringLiteral("ActivityDate"), QDate::currentDate().startOfDay());
    } else if (client = GetContractorClientID(aActivityHistoryID); client >= 0) {
        // The handler is called by hand because setChecked sends no clicked signal, and without it
        // the contractor combo would stay hidden.
        cbkContractor->setChecked(true);
        cbkContractorClick();
    }
    ShowContractorChoice(client);
    dtActivehistory->SetDate(activity.FieldValue(QStringLiteral("ActivityDate")).toDateTime());
    ShowTotalArea();
}

void TfrmCropActivitySelectionBase::SyncLinks()
{
    const QVariant id = Store().tblActivityHistory.FieldValue(QStringLiteral("ActivityHistoryID"));
    // Start and end are the same id, so the table shows just this activity's links. It must run
    // after the row is loaded.
    ltLinks.SetRange({id}, {id});
}

void TfrmCropActivitySelectionBase::ShowContractorChoice(int32_t aClientID)
{
    TMvMemTable& choice = *mtContractorChoice;
    // The table is emptied first, so it holds exactly one row however often this is called. Only
    // ids above 0 are stored; 0 and -1 both become a null integer, which names no client.
    choice.EmptyTable();
    choice.Append();
    choice.SetFieldValue(QStringLiteral("ClientId"),
                         aClientID > 0 ? QVariant(aClientID) : QVariant(QMetaType(QMetaType::Int)));
    choice.Post();
}

void TfrmCropActivitySelectionBase::GetActivityFilter(QString& aFilter)
{
    // No extra condition by default; a descendant overrides this to narrow the list to its own
    // kind of activity.
    aFilter.clear();
}

void TfrmCropActivitySelectionBase::FilterActivities()
{
    // A new activity gets "(Active)". Editing the deactivated activity 12 gives "(Active OR
    // ActivityID=12)", and a descendant's condition follows as " AND (...)". The brackets matter:
    // without them AND would bind more tightly than OR and the condition would miss the first
    // part.
    QString filter = QStringLiteral("(Active");
    if (ActivityState() != cadsNew) {
        // The activity being edited stays in the list even when it was deactivated since.
        const QVariant id = Store().tblActivityHistory.FieldValue(kActivityID);
        // The old filter is lifted for the search, or it could hide the very record whose Active
        // flag is wanted. An id that is not found adds nothing to the filter.
        ltActivities.SetFiltered(false);
        bool inactive = false;
        for (ltActivities.First(); !ltActivities.Eof(); ltActivities.Next())
            if (ltActivities.FieldValue(kActivityID).toInt() == id.toInt()) {
                inactive = !ltActivities.FieldValue(QStringLiteral("Active")).toBool();
                break;
            }
        if (inactive)
            filter += QStringLiteral(" OR ActivityID=%1").arg(id.toInt());
    }
    filter += u')';
    QString extra;
    GetActivityFilter(extra);
    if (!extra.isEmpty())
        filter += QStringLiteral(" AND (%1)").arg(extra);
    ltActivities.SetFiltered(false);
    ltActivities.SetFilter(filter);
    ltActivities.SetFiltered(true);
    // Tells the controls bound to the list that its records have changed.
    dsActivities.DataSetChanged();
}

// --- the selector's handlers ---------------------------------------------------------------------

void TfrmCropActivitySelectionBase::ComboActivityCloseUp(bool aModified)
{
    TMvMemTable& activity = Store().tblActivityHistory;
    // The row picked in the list; the activity's own when the list was not used.
    QVariant chosen = fChosenActivity;
    // Used once and then cleared, so a later call that did not come from the list falls back to
    // the row's own ActivityID.
    fChosenActivity = QVariant();
    if (!chosen.isValid() || chosen.isNull())
        chosen = activity.FieldValue(kActivityID);
    // The search goes through the filtered list and stops on the match; the copying below reads
    // from that record. Without a match nothing is changed.
    bool found = false;
    for (ltActivities.First(); !ltActivities.Eof(); ltActivities.Next())
        if (ltActivities.FieldValue(kActivityID).toInt() == chosen.toInt()) {
            found = true;
            break;
        }
    if (!found)
        return;
    // The general form takes the money fields and templates on every call. The others apply the
    // templates only when the user changed the choice, and after the name and type are in the row.
    const bool general = Main().CentreFormClass() == QLatin1String("TfrmCropActivityGeneral");
    if (general) {
        for (const auto& [from, to] : {std::pair{"ZuzTotal", "ActivityCost"},
                                       std::pair{"ZuzPerHectare", "ActivityCostPerHectare"},
                                       std::pair{"IncTotal", "ActivityIncome"},
                                       std::pair{"IncPerHectare", "ActivityIncomePerHectare"}})
            activity.SetFieldValue(QLatin1String(to), ltActivities.FieldValue(QLatin1String(from)));
        Controller().ApplyActivityTemplates(chosen.toInt());
    }
    // Name and type are copied into the row beside the id, but only while the row is open for
    // editing.
    if (!Browsing(activity)) {
        activity.SetFieldValue(QStringLiteral("Activity"),
                               ltActivities.FieldValue(QStringLiteral("Activity")));
        activity.SetFieldValue(QStringLiteral("ActivityTypeID"),
                               ltActivities.FieldValue(QStringLiteral("ActivityTypeID")));
    }
    if (!general && aModified)
        Controller().ApplyActivityTemplates(chosen.toInt());
}

void TfrmCropActivitySelectionBase::dtActivehistoryChange()
{
    TMvMemTable& activity = Store().tblActivityHistory;
    // A date set while the row is not being edited is ignored, for the row could not take it.
    if (Browsing(activity))
        return;
    // Qt turns the empty time into midnight, so only the day is kept. The due date is moved to the
    // same day, replacing what it held.
    const QDateTime date = QDateTime(dtActivehistory->Date().date(), QTime());
    activity.SetFieldValue(QStringLiteral("ActivityDate"), date);
    activity.SetFieldValue(QStringLiteral("DueDate"), date);
}

void TfrmCropActivitySelectionBase::btnAreaDetailsClick()
{
    std::unique_ptr<TFrmCropActivityAreaAdjustments> dialog;
    {
        // The busy state covers the building of the dialog only. It is ended before exec, so the
        // user does not work in the dialog under a busy cursor.
        const TBusyScope busy;
        dialog = std::make_unique<TFrmCropActivityAreaAdjustments>(Store(), this);
        dialog->SetIsReadOnly(IsReadOnly());
        EndAllBusy();
    }
    dialog->exec();
}

void TfrmCropActivitySelectionBase::btnOpenProductsClick()
{
    {
        // Holds the set-up form for the length of the dialog. Its destructor lets the form go and
        // clears the global pointer, even if exec throws, so that pointer is not left aimed at a
        // form already released here.
        const struct TRelease
        {
            std::shared_ptr<TfrmCropActivitySetup> Form;
            ~TRelease()
            {
                Form.reset();
                frmCropActivitySetup = nullptr;
            }
        } release{GlobalContainer().Resolve<TfrmCropActivitySetup>()};
        frmCropActivitySetup = release.Form.get();
        release.Form->exec();
    }
    // Activities may have been added or changed in the dialog, so the table is read again and the
    // combo told.
    ltActivities.Refresh();
    dsActivities.DataSetChanged();
    QApplication::restoreOverrideCursor();
}

void TfrmCropActivitySelectionBase::cbkContractorClick()
{
    // Unticking only hides the combo; the client stays chosen until the activity is saved, when
    // the tick alone decides whether a link is kept.
    cmbContractor->setVisible(cbkContractor->isChecked());
}

// --- the contractor link -------------------------------------------------------------------------

int32_t TfrmCropActivitySelectionBase::GetContractorClientID(int32_t aActivityHistoryID)
{
    qry.Close();
    qry.SetSQL(QStringLiteral("SELECT * FROM \"ActivityContractorLink\" WHERE "
                              "\"ActivityHistoryId\" = :ID"));
    qry.SetParam(QStringLiteral("ID"), aActivityHistoryID);
    qry.Open();
    // Returns -1 when the activity has no link and 0 when the link names no client. The client is
    // read by position as the second column, so this depends on the column order of the link
    // table.
    const int32_t client = qry.Eof() ? -1 : qry.Fields(1).Value().toInt();
    qry.Close();
    return client;
}

void TfrmCropActivitySelectionBase::SaveContractorLink(int32_t aActivityHistoryID)
{
    // Without the tick the activity's links are deleted, whatever the hidden combo still holds.
    if (!cbkContractor->isChecked()) {
        Controller().DeleteContractorLinks(aActivityHistoryID);
        return;
    }
    // An empty text means no client, even if the combo could still give a lookup value. The link
    // is written all the same, with a null client, which keeps the activity marked as contracted.
    const bool named = !cmbContractor->currentText().isEmpty();
    const QVariant client = named ? cmbContractor->LookupValue() : QVariant();
    qry.Close();
    // The lookup uses the same query object and replaces its SQL, so it has to run before the
    // statement is set. It also picks the statement: -1 inserts a link, 0 or more updates the one
    // there.
    if (GetContractorClientID(aActivityHistoryID) < 0)
        qry.SetSQL(QStringLiteral("INSERT INTO \"ActivityContractorLink\" "
                                  "(\"ActivityHistoryId\", \"ClientId\") VALUES (:ID, :Client)"));
    else
        qry.SetSQL(QStringLiteral("UPDATE \"ActivityContractorLink\" SET \"ClientId\" = :Client "
                                  "WHERE \"ActivityHistoryId\" = :ID"));
    qry.SetParam(QStringLiteral("ID"), aActivityHistoryID);
    qry.SetParam(QStringLiteral("Client"), client.isValid() && !client.isNull()
                                               ? QVariant(client.toInt())
                                               : QVariant(QMetaType(QMetaType::Int)));
    qry.ExecSQL();
    // The statement went past ltLinks, which has to be read again to show the change.
    ltLinks.Refresh();
}

void TfrmCropActivitySelectionBase::AfterSplitActivity(int32_t aSourceActivityID,
                                                       int32_t aNewActivityID, double aAreaBefore,
                                                       double aKeptArea)
{
    // The base finishes its part of the split first; then the new activity is given the source
    // activity's contractor links.
    TfrmCropActivityBase::AfterSplitActivity(aSourceActivityID, aNewActivityID, aAreaBefore,
                                             aKeptArea);
    Store().CopyContractorLinks(aSourceActivityID, aNewActivityID);
}

void TfrmCropActivitySelectionBase::SetIsReadOnly(bool aValue)
{
    TfrmCropActivityBase::SetIsReadOnly(aValue);
    // The panel itself stays enabled and its direct children are switched one by one. What lies
    // inside those children follows, since Qt disables a widget's contents along with it.
    pnlSelector->setEnabled(true);
    for (QWidget* child : pnlSelector->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setEnabled(!aValue);
}
