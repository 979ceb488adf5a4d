#include "ui/uac/UacCheckPermsTestH.h"

#include "access/UacManager.h"
#include "ui/forms/MvMsgBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

std::function<int(TfrmCheckPermsTest&)>& Runner()
{
    static std::function<int(TfrmCheckPermsTest&)> runner;
    return runner;
}

QLineEdit* AddEdit(QWidget* aOwner, QFormLayout* aLayout, const char* aName, const QString& aLabel)
{
    auto* edit = new QLineEdit(aOwner);
    edit->setObjectName(QLatin1String(aName));
    aLayout->addRow(aLabel, edit);
    return edit;
}

} // namespace

TfrmCheckPermsTest::TfrmCheckPermsTest(QWidget* aOwner, TUACManager& aUac)
    : QDialog(aOwner)
    , fUac(aUac)
{
    setObjectName(QStringLiteral("frmCheckPermsTest"));
    auto* layout = new QFormLayout(this);
    edtAccessItemID = AddEdit(this, layout, "edtAccessItemID", QStringLiteral("AccessItemID"));
    edtRoleID = AddEdit(this, layout, "edtRoleID", QStringLiteral("RoleID"));
    edtAccessTypes = AddEdit(this, layout, "edtAccessTypes", QStringLiteral("Access Types"));
    edtDataValueID = AddEdit(this, layout, "edtDataValueID", QStringLiteral("DataValueID"));
    auto* buttons = new QHBoxLayout;
    auto* check1 = new QPushButton(QStringLiteral("Check"), this);
    check1->setObjectName(QStringLiteral("btnCheck1"));
    connect(check1, &QPushButton::clicked, this, [this] { Check(); });
    auto* check2 = new QPushButton(QStringLiteral("Check2"), this);
    check2->setObjectName(QStringLiteral("btnCheck2"));
    buttons->addWidget(check1);
    buttons->addWidget(check2);
    layout->addRow(buttons);
}

void TfrmCheckPermsTest::Check()
{
    // Text that is no number counts as 0.
    const int32_t item = edtAccessItemID->text().trimmed().toInt();
    const int32_t dataValue = edtDataValueID->text().trimmed().toInt();
    const auto accessTypes = TAccessTypes(edtAccessTypes->text().trimmed().toUInt());
    const TUACResult result = fUac.UserHasPermission(item, accessTypes, dataValue);
    ShowMsg(QStringLiteral("UserHasPermission (role not used): res = %1")
                .arg(UACResultMessage(result)));
}

int RunCheckPermsTest(TfrmCheckPermsTest& aDialog)
{
    return Runner() ? Runner()(aDialog) : aDialog.exec();
}

void SetCheckPermsTestRunner(std::function<int(TfrmCheckPermsTest&)> aRunner)
{
    Runner() = std::move(aRunner);
}
