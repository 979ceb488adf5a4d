/*
 * Fills its edits from the store's current activity row, sets each edit's partner to the rest of
 * 100 as the user types, and writes the numbers back on Save. The edits are connected before they
 * are filled, so setting an own share also sets the others share. Whether the activity lies in one
 * season or two is decided while filling and then steers which edits are checked and written. An
 * activity in one season uses the first group, whichever of the row's two season fields holds it.
 * The dialog is opened by a handler given to the store's controller.
 */
#include "crops/forms/CropActivityShareAdjustH.h"

#include "core/base/MvString.h"
#include "crops/model/CropActivityControllerP.h"
#include "crops/model/CropActivityD.h"
#include "crops/model/CropTypesX.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString OwnShareMessage =
    QStringLiteral("Please enter a numeric value between 0 and 100 in Own Share.");
const QString OthersShareMessage =
    QStringLiteral("Please enter a numeric value between 0 and 100 in Others Share.");
const QString SeasonMessage =
    QStringLiteral("Please enter a numeric value between 0 and 100 for the Season.");

// A share or percent as its edit shows it: the number with no trailing zeros.
QString ShareText(double aValue)
{
    // Fifteen significant digits hide the binary remainder of a subtraction: 100 - 33.3 shows as
    // 66.7.
    return QString::number(aValue, 'g', 15);
}

QLineEdit* NewEdit(QWidget* aParent, const char* aName, const QString& aText)
{
    auto* edit = new QLineEdit(aText, aParent);
    edit->setObjectName(QString::fromLatin1(aName));
    return edit;
}

QLabel* NewLabel(QWidget* aParent, const QString& aText)
{
    return new QLabel(aText, aParent);
}

// A group of an own and an others share, each with its "%".
QGroupBox* ShareGroup(QWidget* aParent, const char* aName, QLineEdit*& aOwn, QLineEdit*& aOthers,
                      const char* aOwnName, const char* aOthersName)
{
    auto* group = new QGroupBox(aParent);
    group->setObjectName(QString::fromLatin1(aName));
    // The start texts add up to 100 and are set before any signal is connected, so they call no
    // handler. The group owns the edits; the caller only gets pointers.
    aOwn = NewEdit(group, aOwnName, QStringLiteral("100"));
    aOthers = NewEdit(group, aOthersName, QStringLiteral("0"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(NewLabel(group, QStringLiteral("Own Share")), 0, 0);
    grid->addWidget(aOwn, 0, 1);
    grid->addWidget(NewLabel(group, QStringLiteral("%")), 0, 2);
    grid->addWidget(NewLabel(group, QStringLiteral("Others Share")), 1, 0);
    grid->addWidget(aOthers, 1, 1);
    grid->addWidget(NewLabel(group, QStringLiteral("%")), 1, 2);
    return group;
}

// The season's part of the default cost: "Season", the percent and "%".
QGroupBox* SplitGroup(QWidget* aParent, const char* aName, QLineEdit*& aPercent,
                      const char* aPercentName, const QString& aPercentText, QLabel** aSeason)
{
    auto* group = new QGroupBox(QStringLiteral("Default Cost For This Season"), aParent);
    group->setObjectName(QString::fromLatin1(aName));
    aPercent = NewEdit(group, aPercentName, aPercentText);
    auto* season = NewLabel(group, QStringLiteral("Season"));
    if (aSeason)
        *aSeason = season;
    auto* row = new QHBoxLayout(group);
    row->addWidget(season);
    row->addWidget(aPercent);
    row->addWidget(NewLabel(group, QStringLiteral("%")));
    return group;
}

} // namespace

TfrmCropActivitySeasonOwnerShareAdjust::TfrmCropActivitySeasonOwnerShareAdjust(
    TdmCropActivity& aStore, QWidget* parent)
    : TfrmMvStayOnTop(parent)
    , fStore(aStore)
{
    BuildControls();
    FormCreate();
}

void TfrmCropActivitySeasonOwnerShareAdjust::BuildControls()
{
    setObjectName(QStringLiteral("frmCropActivitySeasonOwnerShareAdjust"));
    setWindowTitle(QStringLiteral("Adjust Own/Season Share"));
    resize(542, 253);

    gbxSeason1 = new QGroupBox(QStringLiteral("Season 1"), this);
    gbxSeason1->setObjectName(QStringLiteral("gbxSeason1"));
    grpSeasonsSplitCost = SplitGroup(gbxSeason1, "grpSeasonsSplitCost", edtSeasonPercent,
                                     "edtSeasonPercent", QStringLiteral("100"), &lblFirstSeason);
    lblFirstSeason->setObjectName(QStringLiteral("lblFirstSeason"));
    GrpShare = ShareGroup(gbxSeason1, "GrpShare", edtOwnShare, edtOthersShare, "edtOwnShare",
                          "edtOthersShare");
    auto* first = new QVBoxLayout(gbxSeason1);
    first->addWidget(grpSeasonsSplitCost);
    first->addWidget(GrpShare);

    gbxSeason2 = new QGroupBox(QStringLiteral("Season 2"), this);
    gbxSeason2->setObjectName(QStringLiteral("gbxSeason2"));
    GrpShare2 = ShareGroup(gbxSeason2, "GrpShare2", edtOwnShare2, edtOthersShare2, "edtOwnShare2",
                           "edtOthersShare2");
    grpSeasonsSplitCost2 = SplitGroup(gbxSeason2, "grpSeasonsSplitCost2", edtSeasonPercent2,
                                      "edtSeasonPercent2", QStringLiteral("0"), nullptr);
    auto* second = new QVBoxLayout(gbxSeason2);
    second->addWidget(grpSeasonsSplitCost2);
    second->addWidget(GrpShare2);

    btnSave = new QPushButton(QStringLiteral("&Save"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* seasons = new QHBoxLayout;
    seasons->addWidget(gbxSeason1);
    seasons->addWidget(gbxSeason2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(seasons);
    layout->addLayout(buttons);

    // Connects one direction only, so each pair below is named twice. The inner lambda copies the
    // pointers and the message, as it outlives this call.
    const auto pair = [this](QLineEdit* aEdit, QLineEdit* aPartner, const QString& aMessage) {
        connect(aEdit, &QLineEdit::textChanged, this,
                [this, aEdit, aPartner, aMessage] { ShareChanged(aEdit, aPartner, aMessage); });
    };
    pair(edtOwnShare, edtOthersShare, OwnShareMessage);
    pair(edtOthersShare, edtOwnShare, OthersShareMessage);
    pair(edtOwnShare2, edtOthersShare2, OwnShareMessage);
    pair(edtOthersShare2, edtOwnShare2, OthersShareMessage);
    pair(edtSeasonPercent, edtSeasonPercent2, SeasonMessage);
    pair(edtSeasonPercent2, edtSeasonPercent, SeasonMessage);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Looks the season up by its key and reads the description only when it is found; otherwise the
// caption is just " Season".
QString TfrmCropActivitySeasonOwnerShareAdjust::SeasonCaption(int32_t aSeasonID) const
{
    TDbTable& seasons = fStore.tblCropSeasonsNotMastered;
    const QString description = seasons.FindKey({aSeasonID})
                                    ? seasons.FieldByName("SeasonDescription").AsString()
                                    : QString();
    return description + QStringLiteral(" Season");
}

void TfrmCropActivitySeasonOwnerShareAdjust::FormCreate()
{
    IDbDataSet& activity = fStore.tblActivityHistory;
    const int32_t seasonID = activity.FieldByName("SeasonID").AsInteger();
    const int32_t otherSeasonID = activity.FieldByName("OtherSeasonID").AsInteger();
    const double ownerShare = activity.FieldByName("OwnerShare").AsFloat();
    const double otherOwnerShare = activity.FieldByName("OtherSeasonOwnerShare").AsFloat();

    // Two seasons need both IDs: 3 and 4 are dual, while 0 and 4 or 3 and 0 are not.
    SetDualSeasons(seasonID >= 1 && otherSeasonID > 0);
    // With an OwnerShare of 60 the handler puts 40 into the others share. With 100 the text does
    // not change and no signal comes, but the partner already holds "0".
    edtOwnShare->setText(ShareText(ownerShare));
    gbxSeason1->setTitle(SeasonCaption(seasonID));
    if (ownerShare == 100) {
        edtOwnShare->setEnabled(false);
        edtOthersShare->setEnabled(false);
    }
    if (fDualSeasons) {
        edtOwnShare2->setText(ShareText(otherOwnerShare));
        edtSeasonPercent->setText(ShareText(activity.FieldByName("SeasonPercent").AsFloat()));
        edtSeasonPercent2->setText(ShareText(activity.FieldByName("OtherSeasonPercent").AsFloat()));
        if (otherOwnerShare == 100) {
            edtOwnShare2->setEnabled(false);
            edtOthersShare2->setEnabled(false);
        }
        gbxSeason2->setTitle(SeasonCaption(otherSeasonID));
        if (activity.FieldByName("ActivityTypeID").AsInteger() == CropActivityType::Harvesting) {
            // A harvest's default cost follows its yields: only the shares of the season it
            // lies in may change.
            edtSeasonPercent->setEnabled(false);
            edtSeasonPercent2->setEnabled(false);
            // A SeasonPercent of 0 means the harvest lies in the second season, so the first
            // season's shares are locked; above 0 the second season's are.
            const bool firstEmpty = activity.FieldByName("SeasonPercent").AsFloat() <= 0;
            (firstEmpty ? edtOwnShare : edtOwnShare2)->setEnabled(false);
            (firstEmpty ? edtOthersShare : edtOthersShare2)->setEnabled(false);
        }
        return;
    }
    if (seasonID < 1) {
        // The first group takes the share and caption from the other-season fields: with IDs 0 and
        // 4 it shows season 4.
        edtOwnShare->setText(ShareText(otherOwnerShare));
        gbxSeason1->setTitle(SeasonCaption(otherSeasonID));
    }
    // A single season bears the whole cost: the edit keeps its start text of 100, which Save
    // writes.
    edtSeasonPercent->setEnabled(false);
}

// The flag also steers ValidateShares and btnSaveClick. For one season the second group's edits
// take no focus and the dialog asks for about half the width.
void TfrmCropActivitySeasonOwnerShareAdjust::SetDualSeasons(bool aValue)
{
    fDualSeasons = aValue;
    for (QLineEdit* edit : {edtOwnShare2, edtOthersShare2, edtSeasonPercent2})
        edit->setFocusPolicy(aValue ? Qt::StrongFocus : Qt::NoFocus);
    resize(aValue ? 552 : 273, height());
}

// Each edit's handler sets its partner, whose handler sets the edit back. This ends because
// setText with an unchanged text sends no textChanged: 30 sets 70, 70 sets 30 again, and nothing
// further happens.
void TfrmCropActivitySeasonOwnerShareAdjust::ShareChanged(QLineEdit* aEdit, QLineEdit* aPartner,
                                                          const QString& aMessage)
{
    const QString value = aEdit->text();
    // An empty edit is left alone so that the user can clear it and type a new number; the partner
    // keeps its old one meanwhile.
    if (value.isEmpty())
        return;
    if (!IsAllDigits(value)) {
        ShowMsg(aMessage);
        // Calls this handler again for the new text, which sets the partner to 100.
        aEdit->setText(QStringLiteral("0"));
        return;
    }
    aPartner->setText(ShareText(100 - value.toDouble()));
}

bool TfrmCropActivitySeasonOwnerShareAdjust::ValidateShares()
{
    // Only edits that Save reads are tested; the others shares are not stored. The second season's
    // edits count only for an activity in two seasons.
    std::vector<std::pair<QLineEdit*, QString>> tested{{edtOwnShare, OwnShareMessage},
                                                       {edtSeasonPercent, SeasonMessage}};
    if (fDualSeasons)
        tested.insert(tested.end(),
                      {{edtOwnShare2, OwnShareMessage}, {edtSeasonPercent2, SeasonMessage}});
    for (const auto& [edit, message] : tested) {
        // An empty field is no number either: it is refused as other text is.
        if (edit->text().isEmpty() || !IsAllDigits(edit->text())) {
            ShowMsg(message);
            edit->setText(QStringLiteral("0"));
            return false;
        }
    }
    return true;
}

// Nothing is written until every tested edit has passed, so a refused text leaves the row as it
// was and the dialog open.
void TfrmCropActivitySeasonOwnerShareAdjust::btnSaveClick()
{
    if (!ValidateShares())
        return;
    IDbDataSet& activity = fStore.tblActivityHistory;
    const auto number = [](const QLineEdit* aEdit) { return aEdit->text().toDouble(); };
    if (fDualSeasons) {
        activity.SetFieldValue("OwnerShare", number(edtOwnShare));
        activity.SetFieldValue("SeasonPercent", number(edtSeasonPercent));
        activity.SetFieldValue("OtherSeasonOwnerShare", number(edtOwnShare2));
        activity.SetFieldValue("OtherSeasonPercent", number(edtSeasonPercent2));
    } else if (activity.FieldByName("SeasonID").AsInteger() < 1) {
        // The first group's edits go to the other-season fields here, mirroring how FormCreate
        // filled them.
        activity.SetFieldValue("OtherSeasonOwnerShare", number(edtOwnShare));
        activity.SetFieldValue("OtherSeasonPercent", number(edtSeasonPercent));
    } else {
        activity.SetFieldValue("OwnerShare", number(edtOwnShare));
        activity.SetFieldValue("SeasonPercent", number(edtSeasonPercent));
    }
    done(mrOk);
}

// The handler keeps a reference to the store, so the store must live as long as the controller may
// call it. A new dialog is built for each question and so reads the row as it stands then. Any
// result but mrOk makes the handler return false.
void ConnectSeasonOwnerShareDialog(TdmCropActivity& aStore)
{
    aStore.Controller().SetOnAskOwnerShares([&aStore] {
        TfrmCropActivitySeasonOwnerShareAdjust dialog(aStore);
        return dialog.exec() == mrOk;
    });
}
