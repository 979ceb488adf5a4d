/*
 * Records sent e-mails in the EmailSent and EmailSentAttach tables and shows them in a filtered
 * list. Saving takes its database, user, module and log from a context of callbacks, which
 * FromSession fills from the running program. A mail with attachments is saved inside one outer
 * transaction with a nested one for each file, while a mail without them is a single insert. The
 * viewer turns its period and user filters into SQL with bound values and runs the query again
 * whenever a filter changes.
 */
#include "web/ui/Qv.UI.SMTPEmail.Log.h"

#include "access/UacTypes.h"
#include "core/options/QvProductNames.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/access/MvNexusDB.h"
#include "datasets/Qv.Session.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbTable.h"
#include "platform/db/DbTransaction.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/forms/MvMsgBox.h"
#include "ui/forms/MvStayOnTopFormH.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QThread>
#include <QTimeZone>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString StartTimeout =
    QStringLiteral("Start transaction timeout - Could not save the email to Sent Items");
const QString NoLogId = QStringLiteral("Cannot retrieve saved sent items log id.");
const QString AttachFailed = QStringLiteral("Cannot save sent item attachment to email log file");
const QString SaveFailed = QStringLiteral("Cannot save sent item to email log file");
// One try and ten more.
constexpr int TransactionTries = 11;

QString ErrorText(const std::exception& aError)
{
    return QString::fromUtf8(aError.what());
}

// The log callback is optional; without one the line is dropped.
void Log(const TSentItemsContext& aContext, const QString& aLine)
{
    if (aContext.Log)
        aContext.Log(aLine);
}

// Another writer may hold the dataset for a moment: try again rather than lose the record.
std::unique_ptr<TDbTransaction> StartWithRetries(const TSentItemsContext& aContext,
                                                 TMvDataBase& aDb)
{
    // Eleven tries with a wait of RetryWaitMs between them, so at most ten waits; with 200 ms that
    // is about two seconds. The calling thread sleeps meanwhile.
    for (int attempt = 1; attempt <= TransactionTries; ++attempt) {
        try {
            return std::make_unique<TDbTransaction>(aDb);
        } catch (const EDbError&) {
            // No wait after the last try, since nothing follows it.
            if (attempt < TransactionTries)
                QThread::msleep(aContext.RetryWaitMs);
        }
    }
    // A null result means that every try failed; the caller must check it before it writes
    // anything.
    return nullptr;
}

// Adds the row for the mail itself and returns its LogID, which the attachment rows need as their
// link. Errors are left to the caller.
int32_t InsertMessageRow(const TSentItemsContext& aContext, TMvDataBase& aDb,
                         const TMvEmailMsgEntry& aEntry)
{
    TDbTable table(&aDb);
    table.SetTableName(QStringLiteral("EmailSent"));
    table.Open();
    table.Append();
    // Missing callbacks, like a missing user or module, are stored as 0.
    table.FieldByName(QStringLiteral("UserID"))
        .SetAsInteger(aContext.UserID ? aContext.UserID() : 0);
    table.FieldByName(QStringLiteral("Module"))
        .SetAsInteger(aContext.Module ? aContext.Module() : 0);
    table.FieldByName(QStringLiteral("UTCDateSent")).SetValue(aEntry.SendDate);
    table.FieldByName(QStringLiteral("FromName")).SetAsString(aEntry.FromName);
    table.FieldByName(QStringLiteral("FromAddr")).SetAsString(aEntry.FromAddr);
    table.FieldByName(QStringLiteral("ReplyAddr")).SetAsString(aEntry.ReplyAddr);
    table.FieldByName(QStringLiteral("ToAddress")).SetAsString(aEntry.ToAddr);
    table.FieldByName(QStringLiteral("CcAddress")).SetAsString(aEntry.CcAddr);
    table.FieldByName(QStringLiteral("BccAddress")).SetAsString(aEntry.BccAddr);
    table.FieldByName(QStringLiteral("Subject")).SetAsString(aEntry.Subject);
    table.FieldByName(QStringLiteral("Body")).SetAsString(aEntry.Body);
    table.Post();
    // The number the insert gave the row, not the table's latest: another user may have sent
    // a mail meanwhile.
    return table.FieldByName(QStringLiteral("LogID")).AsInteger();
}

// Each file in a savepoint of its own, so that a refused row leaves those before it.
void InsertAttachmentRows(const TSentItemsContext& aContext, TMvDataBase& aDb, int32_t aLogID,
                          const QStringList& aFiles)
{
    // One open table serves all files, so after a failed row it has to be brought back to browsing
    // before it is left.
    TDbTable table(&aDb);
    table.SetTableName(QStringLiteral("EmailSentAttach"));
    table.Open();
    for (const QString& file : aFiles) {
        try {
            TDbTransaction row(aDb);
            table.Append();
            table.FieldByName(QStringLiteral("LogID")).SetAsInteger(aLogID);
            // Only the file name is stored, without its folder: "/tmp/a/report.pdf" becomes
            // "report.pdf".
            table.FieldByName(QStringLiteral("FileName")).SetAsString(QFileInfo(file).fileName());
            table.Post();
            row.Commit();
        } catch (const std::exception& e) {
            // The exception may come before Append or after it, so the pending row is cancelled
            // only if the table is still in an edit state. The nested transaction is already
            // destroyed here, because it was local to the try block.
            if (table.State() != TDbDataSetState::dsBrowse)
                table.Cancel();
            ErrorMsg(AttachFailed);
            Log(aContext, AttachFailed + QStringLiteral(": ") + ErrorText(e));
            // The first failure ends the loop and later files are not tried. As the exception
            // stops here, the caller still commits the mail with the files saved before.
            return;
        }
    }
}

} // namespace

// The callbacks look up the services when they are called, not when the context is made, so one
// context follows a change of user or module.
TSentItemsContext TSentItemsContext::FromSession()
{
    TSentItemsContext context;
    context.Database = [] { return (*ServiceLocator().GetService<TMainDatabaseFactory>())(); };
    context.UserID = [] {
        const auto uac = ServiceLocator().GetService<IUacPermission>();
        TUser* user = uac ? uac->GetUserProperty() : nullptr;
        // 0 stands for no logged-in user or no permission service.
        return user ? user->UserID() : 0;
    };
    context.Module = [] { return QvSession() ? int32_t(QvSession()->ActiveModule()) : 0; };
    context.Log = [](const QString& aLine) {
        if (QvSession())
            QvSession()->Log(aLine);
    };
    return context;
}

// Failures are shown and logged and then end here for whatever the insert throws as a
// std::exception, so the caller gets no result to test. Without a database nothing is saved and
// nothing is reported.
void SaveEmailSentItem(const TSentItemsContext& aContext, const TMvEmailMsgEntry& aEntry)
{
    TMvDataBase* db = aContext.Database ? aContext.Database() : nullptr;
    if (db == nullptr)
        return;
    const bool withFiles = !aEntry.Attachments.isEmpty();
    std::unique_ptr<TDbTransaction> transaction;
    // Only a mail with files writes several rows that belong together and needs the outer
    // transaction. It is started before the first insert, so a timeout leaves no row behind.
    if (withFiles) {
        transaction = StartWithRetries(aContext, *db);
        if (!transaction) {
            WarningMsg(StartTimeout);
            Log(aContext, StartTimeout + QLatin1Char('.'));
            return;
        }
    }
    try {
        const int32_t logId = InsertMessageRow(aContext, *db, aEntry);
        if (withFiles) {
            // Without a usable number the files cannot be linked to the mail. They are left out,
            // but the mail row is still committed below.
            if (logId <= 0) {
                ErrorMsg(NoLogId);
                Log(aContext, NoLogId);
            } else {
                InsertAttachmentRows(aContext, *db, logId, aEntry.Attachments);
            }
            transaction->Commit();
        }
    } catch (const std::exception& e) {
        // Ends the uncommitted transaction before the message box waits for the user, so the
        // dataset is not held meanwhile. For a mail without files the pointer is null and this
        // does nothing.
        transaction.reset();
        ErrorMsg(SaveFailed);
        Log(aContext, AttachFailed + QStringLiteral(": ") + ErrorText(e));
    }
}

// Gives the first day of a period that includes today, hence one day less than its name: on 30
// June, 30 days go back 29 to 1 June.
QDate SentItemsStartDate(int aPeriod, const QDate& aToday)
{
    switch (aPeriod) {
    case sipToday:
        return aToday;
    case sipLast30Days:
        return aToday.addDays(-29);
    case sipLast90Days:
        return aToday.addDays(-89);
    case sipLastYear:
        // Calendar months, not 365 days: 29 February 2024 gives 28 February 2023, the last day of
        // the shorter month.
        return aToday.addMonths(-12);
    case sipAll:
        // An invalid date means no lower limit; SentItemsViewSql then leaves the date condition
        // out.
        return {};
    default:
        // Covers the last seven days and any unknown value, such as the -1 of a combo box without
        // a selection. On 30 June it gives 24 June.
        return aToday.addDays(-6);
    }
}

// Builds the query and fills aValues with one value for each question mark, in the same order.
// Seven days for user 5 on 30 June gives both conditions, with 24 June 00:00 and 5 as values; all
// periods for all users gives no WHERE and no values.
QString SentItemsViewSql(int aPeriod, const QDate& aToday, bool aAllUsers, int32_t aUserID,
                         QVariantList& aValues)
{
    aValues.clear();
    // RefreshQuery reads these columns by position, so a change of their order must be made there
    // too.
    QString sql = QStringLiteral("SELECT \"LogID\", \"UTCDateSent\", \"ToAddress\", \"Subject\", "
                                 "\"UserID\", \"Module\" FROM \"EmailSent\"");
    QStringList where;
    const QDate start = SentItemsStartDate(aPeriod, aToday);
    if (start.isValid()) {
        where << QStringLiteral("\"UTCDateSent\" >= ?");
        // As the stored text, which both engines compare it with.
        aValues << TDbDialect::StoredDateTimeText(QDateTime(start, QTime(0, 0)));
    }
    if (!aAllUsers) {
        where << QStringLiteral("\"UserID\" = ?");
        aValues << aUserID;
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // The LogID settles the order of mails with the same time, the higher number first.
    return sql + QStringLiteral(" ORDER BY \"UTCDateSent\" DESC, \"LogID\" DESC");
}

QString SentItemsModuleName(int aModule)
{
    // The number comes from a stored row, so its range is checked before the cast to the
    // enumeration; values past qmPayroll show as "?".
    if (aModule < 0 || aModule > int(TQuorvelModules::qmPayroll))
        return QStringLiteral("?");
    return QuorvelModuleName(TQuorvelModules(aModule));
}

TfrmEmailSentItemsLogView::TfrmEmailSentItemsLogView(TMvDataBase& aDb,
                                                     std::function<QString(int32_t)> aUserName,
                                                     int32_t aUserID, QWidget* aParent)
    : TfrmMvStayOnTop(aParent)
    , fDb(aDb)
    , fUserName(std::move(aUserName))
    , fUserID(aUserID)
{
    setWindowTitle(QStringLiteral("Sent Items"));
    resize(800, 400);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&View "), this);
    cboPeriod = new QComboBox(this);
    cboPeriod->setObjectName(QStringLiteral("cboPeriod"));
    // The index of an entry is used directly as the period, so the entries must keep the order of
    // the sip values.
    cboPeriod->addItems({QStringLiteral("Today"), QStringLiteral("Last 7 days"),
                         QStringLiteral("Last 30 days"), QStringLiteral("Last 90 days"),
                         QStringLiteral("Last Year"), QStringLiteral("All")});
    // Set before the signals are connected, so building the form runs no query; ViewLog runs the
    // first one.
    cboPeriod->setCurrentIndex(sipLast7Days);
    label->setBuddy(cboPeriod);
    chkAllUsers = new QCheckBox(QStringLiteral("&Show All Users"), this);
    chkAllUsers->setObjectName(QStringLiteral("chkAllUsers"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    bar->addWidget(label);
    bar->addWidget(cboPeriod);
    bar->addWidget(chkAllUsers);
    bar->addStretch();
    bar->addWidget(close);
    layout->addLayout(bar);
    grdItems = new QTableWidget(0, 5, this);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    grdItems->setHorizontalHeaderLabels({QStringLiteral("To"), QStringLiteral("Subject"),
                                         QStringLiteral("Date Sent"), QStringLiteral("Sent By"),
                                         QStringLiteral("Module")});
    grdItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdItems->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(grdItems);
    connect(cboPeriod, &QComboBox::currentIndexChanged, this, [this] { RefreshQuery(); });
    connect(chkAllUsers, &QCheckBox::toggled, this, [this] { RefreshQuery(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads both filters, runs the query and builds the table anew.
void TfrmEmailSentItemsLogView::RefreshQuery()
{
    // A valid fToday takes the place of the system date, which makes the periods independent of
    // the clock.
    const QDate today = fToday.isValid() ? fToday : QDate::currentDate();
    QVariantList values;
    const QString sql = SentItemsViewSql(cboPeriod->currentIndex(), today, chkAllUsers->isChecked(),
                                         fUserID, values);
    BeginBusy();
    grdItems->setRowCount(0);
    try {
        QSqlQuery q = fDb.Execute(sql, values);
        while (q.next()) {
            const int row = grdItems->rowCount();
            grdItems->insertRow(row);
            const QDateTime sent = q.value(1).toDateTime();
            const int32_t userId = q.value(4).toInt();
            const QString user = fUserName ? fUserName(userId) : QString();
            // The stored time is UTC but carries no zone, so the same digits are first marked as
            // UTC and then converted: 10:00 is shown as 12:00 where local time is two hours ahead.
            const QStringList cells = {q.value(2).toString(), q.value(3).toString(),
                                       QDateTime(sent.date(), sent.time(), QTimeZone::utc())
                                           .toLocalTime()
                                           .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                       user.isEmpty() ? QStringLiteral("unknown") : user,
                                       SentItemsModuleName(q.value(5).toInt())};
            for (int c = 0; c < cells.size(); ++c)
                grdItems->setItem(row, c, new QTableWidgetItem(cells[c]));
        }
    } catch (...) {
        // Ends the busy state before a failed query or row goes on to the caller as an exception.
        EndBusy();
        throw;
    }
    EndBusy();
}

int TfrmEmailSentItemsLogView::ViewLog()
{
    // The rows are filled in before exec shows the window and blocks.
    RefreshQuery();
    return exec();
}

// Opens the log for the current user. It does nothing without an active session or a database.
void ViewEmailSentItems()
{
    if (!QvSession() || QvSession()->State() != qvsActive)
        return;
    TMvDataBase* db = (*ServiceLocator().GetService<TMainDatabaseFactory>())();
    if (db == nullptr)
        return;
    const TSentItemsContext context = TSentItemsContext::FromSession();
    const auto users = ServiceLocator().GetService<IUacUserService>();
    // The form keeps a reference to the database, not ownership. That holds here because the form
    // is local and ViewLog returns only after it is closed.
    TfrmEmailSentItemsLogView view(
        *db,
        [users](int32_t aUserID) {
            // Runs once for each row shown. An empty name, for an unknown user or a missing user
            // service, appears in the list as "unknown".
            const std::unique_ptr<TUser> user = users ? users->GetUser(aUserID) : nullptr;
            return user ? user->UserName() : QString();
        },
        context.UserID());
    view.ViewLog();
}
