/*
 * Gives TNoMail's show and send calls one shared message and the result mrCancel, which
 * TQvMail::ShowModal also returns when it refuses the settings.
 */
#include "web/ui/Qv.UI.NoEmail.h"

#include "ui/forms/MvStayOnTopFormH.h"

int TNoMail::NoMethodSelected()
{
    ProductInfoMsg(
        QStringLiteral(
            "No email method has been selected for Quorvel on this computer.\r\n\r\nPlease "
            "configure email from the Quorvel Suite screen; the screen first shown when you start "
            "Quorvel. \r\n\r\nTo configure email:\r\n 1. Click the 'Options' toolbar button.\r\n "
            "2. Click the 'Send Emails' tab."),
        QString(), QString(), true);
    return mrCancel;
}
