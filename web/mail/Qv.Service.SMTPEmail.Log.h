#pragma once

// The activity entries of sent and failed messages, and the hand-over of each sent message to
// the sent-items store.

#include "web/mail/MvEmailBaseX.h"
#include "web/mail/Qv.Email.Mime.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TTextLog;

// Appends a line to a sender's progress or diagnostic log, made on the first line; nothing
// while the file name is blank.
void AppendMailLog(std::unique_ptr<TTextLog>& aLog, const QString& aFileName, const QString& aLine);

using TEmailMsgProc = std::function<void(const TMvEmailMsgEntry& aEntry)>;

class TEmailLog
{
public:
    TEmailLog();

    bool UseReplyAddress() const { return FUseReplyAddress; }
    void SetUseReplyAddress(bool aValue) { FUseReplyAddress = aValue; }
    TEmailMsgProc SaveSentItem() const { return FSaveSentItem; }
    void SetSaveSentItem(TEmailMsgProc aValue) { FSaveSentItem = std::move(aValue); }
    // The clock entries are stamped with; the system clock by default.
    void SetClock(std::function<QDateTime()> aClock) { FClock = std::move(aClock); }

    void LogSuccess(QStringList& aActivityLog, const TMailMessage& aMessage);
    void LogSuccess(QStringList& aActivityLog, const IEmailMessage& aMessage);
    void LogFailure(QStringList& aActivityLog, const TMailMessage& aMessage, int aStatusCode);
    void LogFailure(QStringList& aActivityLog, const IEmailMessage& aMessage, int aStatusCode);

private:
    QString FDateFormat;
    QString FTimeFormat;
    bool FUseReplyAddress = false;
    TEmailMsgProc FSaveSentItem;
    QDateTime FEntryDate;
    std::function<QDateTime()> FClock;
};
