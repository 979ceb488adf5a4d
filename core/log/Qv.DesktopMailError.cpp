/*
 * Turns the outcome of a mail hand-off into a plain return or a thrown exception, so a caller can
 * pass it any result without testing the status first.
 */
#include "core/log/Qv.DesktopMailError.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

} // namespace

QString DesktopMailLogonFailureText(const QString& client)
{
    return QStringLiteral("Could not log on to %1. \r\nCheck that it is configured correctly.")
        .arg(client);
}

void RaiseDesktopMailFailure(const QvOs::TDesktopMailResult& result, const QString& client)
{
    switch (result.Status) {
    case QvOs::TDesktopMailStatus::dmsOK:
        return;
    case QvOs::TDesktopMailStatus::dmsLogonFailure:
        throw EMAPI_UNCONFIGURED(DesktopMailLogonFailureText(client) + CrLf + result.Reason);
    default:
        // Covers every status not listed above.
        throw ERwMAPIException(result.Reason);
    }
}
