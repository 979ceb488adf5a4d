#include "ui/uac/UacDataSecurityH.h"

#include "access/UacManager.h"
#include "datasets/Qv.Session.h"
#include "ui/forms/MvMeter.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QUuid>
#include <QVBoxLayout>

TfrmDBSecurity::TfrmDBSecurity(QWidget* aOwner, TUACManager& aUac, TUacPageServices aServices)
    : TfrmUacPageBase(aOwner, aUac, std::move(aServices))
{
    setObjectName(QStringLiteral("frmDBSecurity"));
    setWindowTitle(QStringLiteral("Database Security"));
    fHelpContext = 17040;
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Database Security Level"), this);
    group->setObjectName(QStringLiteral("grpSecurityLevel"));
    auto* groupLayout = new QVBoxLayout(group);
    rgSecurityLevel = new QButtonGroup(this);
    const char* names[] = {"rbNone", "rbStandard", "rbFull"};
    const QString captions[] = {QStringLiteral("None"), QStringLiteral("Standard"),
                                QStringLiteral("Full")};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(captions[i], group);
        button->setObjectName(QLatin1String(names[i]));
        rgSecurityLevel->addButton(button, i);
        groupLayout->addWidget(button);
    }
    connect(rgSecurityLevel, &QButtonGroup::idClicked, this, [this] { ChoiceChanged(); });
    layout->addWidget(group);
    auto* notEncrypted = new QLabel(
        QStringLiteral("The data file is not encrypted at rest: the security level decides "
                       "whether users must log in with a password."),
        this);
    notEncrypted->setObjectName(QStringLiteral("lblNotEncrypted"));
    notEncrypted->setWordWrap(true);
    layout->addWidget(notEncrypted);
    btnOk = new QPushButton(QStringLiteral("Save"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, [this] { SetNewSecurityDetails(); });
    layout->addWidget(btnOk, 0, Qt::AlignRight);
    layout->addStretch();
    ShowLevel(fUac.DatabaseSecurityLevel());
}

TfrmDBSecurity::~TfrmDBSecurity() = default;

TDatabaseSecurityLevel TfrmDBSecurity::Choice() const
{
    return TDatabaseSecurityLevel(std::max(0, rgSecurityLevel->checkedId()));
}

void TfrmDBSecurity::ShowLevel(TDatabaseSecurityLevel aLevel)
{
    rgSecurityLevel->button(int(aLevel))->setChecked(true);
    UpdateActions();
}

void TfrmDBSecurity::FormBaseShow()
{
    TfrmUacPageBase::FormBaseShow();
    rgSecurityLevel->button(int(dslFull))->setVisible(!fServices.Hosted());
    ShowLevel(fUac.DatabaseSecurityLevel());
}

void TfrmDBSecurity::ChoiceChanged()
{
    const TDatabaseSecurityLevel stored = fUac.DatabaseSecurityLevel();
    if ((Choice() != stored || fInitialisationMode) && Choice() == dslNone &&
        WarningQuestionMsgDefault(QStringLiteral("Do you want to remove database security?"),
                                  QStringLiteral("Security Level \"None\" means users are not "
                                                 "prompted for their password when opening this "
                                                 "set of books, and is not recommended."),
                                  QString(), mbYesNo, mrNo) != mrYes)
        ShowLevel(stored == dslNone ? dslBasic : stored);
    UpdateActions();
}

void TfrmDBSecurity::UpdateActions()
{
    btnOk->setEnabled(Choice() != fUac.DatabaseSecurityLevel());
}

void TfrmDBSecurity::SetNewSecurityDetails()
{
    BeginBusy();
    fProcessNewSecurityMessages.clear();
    if (!fProgressFrm)
        fProgressFrm = std::make_unique<TfrmProgress>(this);
    fProgressFrm->Execute(QStringLiteral("Applying New Security Details"));
    fProgressFrm->SetTitle(QString());
    const auto progress = [this](const QString& aTableName, int aCurTableNum, int aTotalTableCount,
                                 bool aSucceeded, const QString& aMessage, int) {
        fProgressFrm->SetTitle(aTableName);
        fProgressFrm->ShowProgress(aCurTableNum, aTotalTableCount);
        if (aSucceeded)
            return;
        const QString line = QStringLiteral("Table %1: %2").arg(aTableName, aMessage);
        if (TQuorvelSession* session = QvSession())
            session->Log(line);
        fProcessNewSecurityMessages += line + QStringLiteral("\r\n");
    };
    try {
        const TDatabaseSecurityLevel level = Choice();
        if (level != fUac.DatabaseSecurityLevel())
            fUac.SetDatabaseSecurityLevel(
                level, level == dslNone ? QString() : QUuid::createUuid().toString(), progress);
    } catch (...) {
        EndBusy();
        fProgressFrm->hide();
        throw;
    }
    EndBusy();
    fProgressFrm->hide();
    ShowMsg(fProcessNewSecurityMessages.isEmpty()
                ? QStringLiteral("Done")
                : QStringLiteral("Finished. Some problems were encountered:\r\n") +
                      fProcessNewSecurityMessages);
    UpdateActions();
}

bool TfrmDBSecurity::CloseQuery()
{
    if (Choice() == fUac.DatabaseSecurityLevel())
        return true;
    return WarningQuestionMsg(QStringLiteral("You have made changes to the security settings - "
                                             "discard these changes?"),
                              mbYesNo) == mrYes;
}
