/*
 * Turns a mail client value into its display name and defines the status and error texts declared
 * in the header. The texts are plain constants; those with a %1 are templates that the caller
 * completes with arg() before showing them.
 */
#include "web/mail/MvEmailBaseX.h"

QString EmailClientName(TEmailClient aClient)
{
    // The order follows TEmailClient, whose value is the index. A client added to the enum needs a
    // larger EmailClientCount and a name at the same position here.
    static const QString names[EmailClientCount] = {
        QStringLiteral("No email client installed"), QStringLiteral("Microsoft Outlook"),
        QStringLiteral("Windows Live Mail"), QStringLiteral("Mozilla Thunderbird")};
    // An enum value cast from an integer can lie outside the list, so it is checked before
    // indexing: 2 gives "Windows Live Mail", while -1 or 4 falls back to the text of ecNone.
    return aClient >= 0 && aClient < EmailClientCount ? names[aClient] : names[ecNone];
}

namespace MvEmailText {
// These objects are built during static initialisation, so a static initialiser in another source
// file cannot count on them being ready.
const QString StatusOk = QStringLiteral("OK");
const QString StatusFail = QStringLiteral("FAIL");
const QString Connecting = QStringLiteral("Connecting");
const QString Connected = QStringLiteral("Connected");
const QString MessageSent = QStringLiteral("Message has been sent");
const QString InvalidAddress = QStringLiteral(
    "There is an invalid email address in the \"To\", \"Cc\" or Bcc\" addresses.\r\n\r\nPlease "
    "check for any spelling errors, and:\r\n- check that the \"@\" symbol is in the address, "
    "and,\r\n- check that there are no spaces in the address.");
const QString NotDelivered = QStringLiteral(
    "Email could not be delivered to the recipient.\r\n\r\nThe email address may be invalid, or "
    "there is another issue on the recipient's side preventing the email from being delivered, "
    "e.g. the mailbox is full, or a spam-filter has rejected the message. \r\n\r\nPlease try "
    "again later if you determine the email address is still valid.");
// Fill %1 with a single arg() call: a second one would act on any %1 or %2 inside the server's own
// text.
const QString ServerError = QStringLiteral(
    "Could not send the email. The server returned error message\r\n\r\n%1\r\n\r\nPlease check "
    "your internet connection and Quorvel email settings");
const QString AuthRequired =
    QStringLiteral("Authentication is required for your email account.\r\nPlease select Requires "
                   "Authentication and Requires SSL under More Settings.");
const QString ConnectionClosed = QStringLiteral(
    "Quorvel was unable to send the email. The remote email service has closed the "
    "connection.\r\n\r\nThe service may be experiencing problems; you could try again now or in "
    "a few minutes.\r\n\r\nIf the problem continues, please check the Quorvel email settings.");
const QString TimedOut = QStringLiteral(
    "The message could not be sent because the connection to the outgoing server %1 timed out.");
const QString CredentialsRefused =
    QStringLiteral("Username \"%1\" or the Password is not accepted.");
const QString OAuth2Refused =
    QStringLiteral("Could not authorise access to %1 - OAuth2 credentials were not accepted.");
} // namespace MvEmailText
