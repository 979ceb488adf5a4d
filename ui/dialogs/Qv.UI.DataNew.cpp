/*
 * Asks for the name of a new set of books and closes as accepted once the name passes validation.
 * Create is enabled while the trimmed name is not empty, and the full check waits for the click.
 * The caller sets the location for display and reads Alias after acceptance.
 */
#include "ui/dialogs/Qv.UI.DataNew.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The validator is created first because the message object is built from it, so both work from
// the same instance. The order of the two members in the class must stay as it is.
TfrmNewData::TfrmNewData(QWidget* parent)
    : QDialog(parent)
    , fAliasNameValidator(std::make_shared<TQvAliasNameValidator>())
    , fInvalidAliasName(std::make_shared<TQvMsgInvalidAliasName>(fAliasNameValidator))
{
    setObjectName(QStringLiteral("frmNewData"));
    setWindowTitle(QStringLiteral("New Set of Books"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(261, 144);

    auto* caption = new QLabel(QStringLiteral("Location"), this);
    lblLocation = new QLabel(this);
    lblLocation->setObjectName(QStringLiteral("lblLocation"));
    lblLocation->setWordWrap(true);
    txtAlias = new QLineEdit(this);
    txtAlias->setObjectName(QStringLiteral("txtAlias"));
    txtAlias->setMaxLength(32);
    txtAlias->setPlaceholderText(QStringLiteral("Company Books"));
    auto* name = new QLabel(QStringLiteral("Name"), this);
    name->setBuddy(txtAlias);
    btnCreate = new QPushButton(QStringLiteral("C&reate"), this);
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    btnCreate->setDefault(true);
    btnCreate->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCreate);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(lblLocation);
    layout->addWidget(name);
    layout->addWidget(txtAlias);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(txtAlias, &QLineEdit::textChanged, this, [this] { txtAliasChange(); });
    connect(btnCreate, &QPushButton::clicked, this, [this] { btnCreateClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmNewData::Location() const
{
    return lblLocation->text();
}

void TfrmNewData::SetLocation(const QString& aValue)
{
    lblLocation->setText(aValue);
}

QString TfrmNewData::Alias() const
{
    return txtAlias->text().trimmed();
}

void TfrmNewData::SetAlias(const QString& aValue)
{
    // Setting the text that is already there emits no textChanged, so the button state is
    // refreshed explicitly afterwards.
    txtAlias->setText(aValue);
    txtAliasChange();
}

void TfrmNewData::txtAliasChange()
{
    // Alias is trimmed, so a name of three spaces counts as empty and keeps Create disabled.
    btnCreate->setEnabled(!Alias().isEmpty());
}

void TfrmNewData::btnCreateClick()
{
    if (AcceptableAliasName(*fAliasNameValidator, Alias())) {
        accept();
        return;
    }
    // A refused name leaves the dialog open with the whole text selected, so that typing replaces
    // it.
    fInvalidAliasName->ShowInvalidAliasName();
    if (txtAlias->isEnabled()) {
        txtAlias->setFocus();
        txtAlias->selectAll();
    }
}
