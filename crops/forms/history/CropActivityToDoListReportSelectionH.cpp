#include "crops/forms/history/CropActivityToDoListReportSelectionH.h"

#include "platform/db/DbDatabase.h"
#include "ui/forms/MvMsgBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <array>

namespace {

struct TTypeItem
{
    const char* Caption;
    int32_t ActivityTypeID;
};

constexpr std::array<TTypeItem, 10> TypeItems{
    {{"P&lanting", CropActivityType::Planting},
     {"Sp&raying", CropActivityType::Spraying},
     {"C&ultivating", CropActivityType::Cultivating},
     {"&Fertilising", CropActivityType::Fertilising},
     {"Irr&igation", CropActivityType::Irrigation},
     {"&Tests", CropActivityType::Tests},
     {"&Monitoring", CropActivityType::Monitoring},
     {"Har&vesting", CropActivityType::Harvesting},
     {"Recomme&ndation", CropActivityType::Recommendation},
     {"Ot&her", CropActivityType::Other}}};

QFrame* NewPanel(QWidget* aParent, const char* aName)
{
    auto* panel = new QFrame(aParent);
    panel->setObjectName(QLatin1String(aName));
    return panel;
}

} // namespace

TfrmCropActivityToDoListReportSelection::TfrmCropActivityToDoListReportSelection(
    TDbDatabase& aDatabase, QWidget* aOwner)
    : TfrmMvStayOnTop(aOwner)
    , fDb(aDatabase)
{
    setObjectName(QStringLiteral("frmCropActivityToDoListReportSelection"));
    setWindowFlag(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    pnlRadioBtns = NewPanel(this, "pnlRadioBtns");
    auto* radioLayout = new QVBoxLayout(pnlRadioBtns);
    rgpActivity = new QGroupBox(QStringLiteral("Select Activity Type"), pnlRadioBtns);
    rgpActivity->setObjectName(QStringLiteral("rgpActivity"));
    auto* items = new QVBoxLayout(rgpActivity);
    fActivityButtons = new QButtonGroup(this);
    for (size_t i = 0; i < TypeItems.size(); ++i) {
        auto* button = new QRadioButton(QLatin1String(TypeItems[i].Caption), rgpActivity);
        button->setObjectName(QStringLiteral("rgpActivityItem%1").arg(i));
        fActivityButtons->addButton(button, int(i));
        items->addWidget(button);
    }
    connect(fActivityButtons, &QButtonGroup::idClicked, this, [this] { rgpActivityClick(); });
    radioLayout->addWidget(rgpActivity);
    layout->addWidget(pnlRadioBtns);

    pnlIncTankMixes = NewPanel(this, "pnlIncTankMixes");
    chkTankMixes = new QCheckBox(QStringLiteral("Include Tank Mi&xes"), pnlIncTankMixes);
    chkTankMixes->setObjectName(QStringLiteral("chkTankMixes"));
    (new QHBoxLayout(pnlIncTankMixes))->addWidget(chkTankMixes);
    pnlIncTankMixes->hide();
    layout->addWidget(pnlIncTankMixes);

    const auto chooser = [this, layout](const char* aPanel, const char* aCaption,
                                        const char* aCombo, int32_t aType) {
        QFrame* panel = NewPanel(this, aPanel);
        auto* panelLayout = new QVBoxLayout(panel);
        auto* combo = new QComboBox(panel);
        combo->setObjectName(QLatin1String(aCombo));
        auto* label = new QLabel(QLatin1String(aCaption), panel);
        label->setBuddy(combo);
        panelLayout->addWidget(label);
        panelLayout->addWidget(combo);
        FillActivities(*combo, aType);
        panel->hide();
        layout->addWidget(panel);
        return std::pair{panel, combo};
    };
    std::tie(pnlSelectMonitoring, lucmbMonitoring) =
        chooser("pnlSelectMonitoring", "S&elect Monitoring Activity To Use", "lucmbMonitoring",
                CropActivityType::Monitoring);
    std::tie(pnlSelectTest, lucmbTests) = chooser("pnlSelectTest", "Select Test &Activity To Use",
                                                  "lucmbTests", CropActivityType::Tests);

    pnlBottom = NewPanel(this, "pnlBottom");
    auto* buttons = new QHBoxLayout(pnlBottom);
    btnOK = new QPushButton(QStringLiteral("OK"), pnlBottom);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), pnlBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addWidget(pnlBottom);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (OnCancel)
            OnCancel(*this);
        else
            close();
    });
    resize(250, 521);
}

void TfrmCropActivityToDoListReportSelection::FillActivities(QComboBox& aCombo,
                                                             int32_t aActivityTypeID)
{
    aCombo.addItem(QString(), 0);
    QSqlQuery q = fDb.Execute(QStringLiteral("SELECT \"ActivityID\", \"Activity\" FROM \"Act\" "
                                             "WHERE \"ActivityTypeID\" = ? ORDER BY \"Activity\""),
                              {aActivityTypeID});
    while (q.next())
        aCombo.addItem(q.value(1).toString(), q.value(0).toInt());
}

int32_t TfrmCropActivityToDoListReportSelection::ActivityTypeOfItem(int aItemIndex)
{
    return aItemIndex >= 0 && size_t(aItemIndex) < TypeItems.size()
               ? TypeItems[size_t(aItemIndex)].ActivityTypeID
               : 0;
}

int TfrmCropActivityToDoListReportSelection::ItemIndex() const
{
    return fActivityButtons->checkedId();
}

QString TfrmCropActivityToDoListReportSelection::ChosenActivityName() const
{
    const int32_t type = ActivityTypeOfItem(ItemIndex());
    if (type == CropActivityType::Tests)
        return lucmbTests->currentText();
    if (type == CropActivityType::Monitoring)
        return lucmbMonitoring->currentText();
    return {};
}

void TfrmCropActivityToDoListReportSelection::SetPrintButtonType(TCropToDoListPrintButton aValue)
{
    fPrintButtonType = aValue;
    const bool worksheets = aValue == ctpWorksheets;
    pnlRadioBtns->setVisible(!worksheets);
    pnlIncTankMixes->setVisible(worksheets);
    ArrangeHeight();
}

void TfrmCropActivityToDoListReportSelection::rgpActivityClick()
{
    setUpdatesEnabled(false);
    pnlIncTankMixes->hide();
    pnlSelectTest->hide();
    pnlSelectMonitoring->hide();
    const int index = ItemIndex();
    if (fPrintButtonType == ctpWorksheets) {
        pnlIncTankMixes->setVisible((index >= 0 && index <= 3) || index == 8 || index == 9);
    } else if (fPrintButtonType == ctpBlankWorkSheets) {
        pnlSelectTest->setVisible(index == 5);
        pnlSelectMonitoring->setVisible(index == 6);
    }
    ArrangeHeight();
    setUpdatesEnabled(true);
}

void TfrmCropActivityToDoListReportSelection::ArrangeHeight()
{
    int height = layout()->contentsMargins().top() + layout()->contentsMargins().bottom();
    for (QFrame* panel :
         {pnlRadioBtns, pnlIncTankMixes, pnlSelectMonitoring, pnlSelectTest, pnlBottom})
        if (!panel->isHidden())
            height += panel->sizeHint().height() + layout()->spacing();
    resize(width(), height);
}

void TfrmCropActivityToDoListReportSelection::btnOKClick()
{
    if (fPrintButtonType == ctpBlankWorkSheets && ItemIndex() < 0) {
        ShowMsg(QStringLiteral("Please select at least one Activity to print"));
        return;
    }
    PrintSelection();
}

void TfrmCropActivityToDoListReportSelection::PrintSelection()
{
    const int32_t type = ActivityTypeOfItem(ItemIndex());
    int32_t activityID = 0;
    for (const auto& [chosenType, combo, message] :
         {std::tuple(CropActivityType::Monitoring, lucmbMonitoring,
                     QStringLiteral("Please select the Monitoring Activity to print")),
          std::tuple(CropActivityType::Tests, lucmbTests,
                     QStringLiteral("Please select the Test Activity to print"))}) {
        if (type != chosenType)
            continue;
        if (combo->currentText().trimmed().isEmpty()) {
            ShowMsg(message);
            combo->setFocus();
            return;
        }
        activityID = combo->currentData().toInt();
    }
    const bool includeTankMixes = !pnlIncTankMixes->isHidden() && chkTankMixes->isChecked();
    if (OnPrintSelection)
        OnPrintSelection(*this, fPrintButtonType, includeTankMixes, activityID, type);
}
