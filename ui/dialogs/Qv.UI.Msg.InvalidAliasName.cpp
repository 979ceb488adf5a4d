/*
 * Words the error for a refused name from the validator's own character sets, and accepts a name
 * only if it passes that validator and the folder-name test.
 */
#include "ui/dialogs/Qv.UI.Msg.InvalidAliasName.h"

#include "datasets/Qv.Database.Types.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QStringList>

TQvMsgInvalidAliasName::TQvMsgInvalidAliasName(std::shared_ptr<IQvAliasNameValidator> aValidator)
    : fValidator(std::move(aValidator))
{}

QString TQvMsgInvalidAliasName::ForbiddenCharacters() const
{
    QStringList list;
    auto add = [&list](QChar c) {
        // Control characters and those beyond ASCII are left out, so a tab (9) is not listed; a
        // character in both sets appears once, at its first place.
        if (c.unicode() >= 32 && c.unicode() <= 126 && !list.contains(QString(c)))
            list << QString(c);
    };
    for (QChar c : fValidator->GetInvalidAliasNameChars())
        add(c);
    for (QChar c : fValidator->GetInvalidAliasNameLeadingChars())
        add(c);
    return list.join(QLatin1Char(' '));
}

void TQvMsgInvalidAliasName::ShowInvalidAliasName()
{
    const QString text =
        QStringLiteral("The name must be less than %1 characters long, and must not contain any of "
                       "the following characters:\n%2")
            .arg(32)
            .arg(ForbiddenCharacters());
    ProductErrorLinkMsg(QStringLiteral("The given name is invalid."), text);
}

bool AcceptableAliasName(const IQvAliasNameValidator& aValidator, const QString& aName)
{
    // The folder-name test runs only once the validator has accepted the name.
    return aValidator.ValidAliasName(aName) && IsPlainFolderName(aName);
}
