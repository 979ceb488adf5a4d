#include "web/mail/Qv.Service.SMTPEmail.Log.h"

#include "core/log/MvTxtLog.h"

#include <QFileInfo>
#include <QLocale>

namespace {

// An entry's lines as the activity list shows them: a field's own line breaks (a subject's
// CR LF, a name's) would pass for lines of the entry.
QString Entry(const QStringList& aLines)
{
    QStringList lines;
    for (const QString& line : aLines)
        lines << WithoutLineBreaks(line);
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

TEmailLog::TEmailLog()
    : FDateFormat(QLocale().dateFormat(QLocale::ShortFormat))
    , FTimeFormat(QLocale().timeFormat(QLocale::ShortFormat))
    , FClock([] { return QDateTime::currentDateTime(); })
{}

void TEmailLog::LogSuccess(QStringList& aActivityLog, const TMailMessage& aMessage)
{
    FEntryDate = FClock();
    QStringList lines;
    lines << QStringLiteral("To: ") + aMessage.Recipients.Text();
    if (aMessage.CcList.Count() > 0)
        lines << QStringLiteral("Cc: ") + aMessage.CcList.Text();
    if (aMessage.BccList.Count() > 0)
        lines << QStringLiteral("Bcc: ") + aMessage.BccList.Text();
    lines << QStringLiteral("Subject: ") + aMessage.Subject;
    lines << QStringLiteral("From: ") +
                 (FUseReplyAddress ? aMessage.ReplyTo.Text() : aMessage.FromAddress);
    lines << QStringLiteral("Sent: ") + QLocale().toString(FEntryDate.date(), FDateFormat) +
                 QStringLiteral(" at ") + QLocale().toString(FEntryDate.time(), FTimeFormat);
    QStringList files;
    for (const TEmailAttachment& attachment : aMessage.Attachments)
        if (!attachment.Content)
            files << attachment.FileName;
    if (aMessage.HasParts()) {
        lines << QStringLiteral("Attachments:");
        for (const QString& file : files)
            lines << QStringLiteral("> ") + QFileInfo(file).fileName();
    }
    lines << QStringLiteral("--");
    aActivityLog << Entry(lines);
    if (!FSaveSentItem)
        return;
    TMvEmailMsgEntry entry;
    entry.SendDate = FEntryDate.toUTC();
    entry.FromName = WithoutLineBreaks(aMessage.FromName).trimmed();
    entry.FromAddr = WithoutLineBreaks(aMessage.FromAddress).trimmed();
    entry.ReplyAddr = WithoutLineBreaks(aMessage.ReplyTo.Text()).trimmed();
    entry.ToAddr = WithoutLineBreaks(aMessage.Recipients.Text()).trimmed();
    entry.CcAddr = WithoutLineBreaks(aMessage.CcList.Text()).trimmed();
    entry.BccAddr = WithoutLineBreaks(aMessage.BccList.Text()).trimmed();
    entry.Subject = WithoutLineBreaks(aMessage.Subject).trimmed();
    entry.Body = aMessage.Body.join(QStringLiteral("\r\n"));
    for (const QString& file : files)
        entry.Attachments << QFileInfo(file).absoluteFilePath();
    FSaveSentItem(entry);
}

void TEmailLog::LogSuccess(QStringList& aActivityLog, const IEmailMessage& aMessage)
{
    TMailMessage mail;
    MessageToLibraryMessage(aMessage, mail);
    LogSuccess(aActivityLog, mail);
}

void TEmailLog::LogFailure(QStringList& aActivityLog, const TMailMessage& aMessage, int aStatusCode)
{
    FEntryDate = FClock();
    aActivityLog << Entry(
        {MvEmailText::StatusFail, QStringLiteral("To: ") + aMessage.Recipients.Text(),
         QStringLiteral("Subject: ") + aMessage.Subject,
         QStringLiteral("Status code: ") + QString::number(aStatusCode), QStringLiteral("--")});
}

void TEmailLog::LogFailure(QStringList& aActivityLog, const IEmailMessage& aMessage,
                           int aStatusCode)
{
    TMailMessage mail;
    MessageToLibraryMessage(aMessage, mail);
    LogFailure(aActivityLog, mail, aStatusCode);
}

void AppendMailLog(std::unique_ptr<TTextLog>& aLog, const QString& aFileName, const QString& aLine)
{
    if (aFileName.trimmed().isEmpty())
        return;
    if (!aLog) {
        aLog = std::make_unique<TTextLog>();
        aLog->SetLogFileName(aFileName.trimmed());
        aLog->SetMaxFileSize(0x200000);
        aLog->SetEnabled(true);
    }
    aLog->LogEvent(WithoutLineBreaks(aLine));
}
