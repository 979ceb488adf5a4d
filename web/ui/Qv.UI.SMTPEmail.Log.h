#pragma once

// The sent items: every message the compose window sent, with the names of its attached files,
// and the viewer of them by period and user.

#include "ui/forms/MvStayOnTopFormH.h"
#include "web/mail/MvEmailBaseX.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QTableWidget;
class TMvDataBase;

// What saving a sent message needs from the session; FromSession() takes the open dataset,
// the logged-in user, the active module and the session log.
struct TSentItemsContext
{
    std::function<TMvDataBase*()> Database;
    std::function<int32_t()> UserID;
    std::function<int32_t()> Module;
    std::function<void(const QString&)> Log;
    // Between two tries at starting the transaction.
    int RetryWaitMs = 500;

    static TSentItemsContext FromSession();
};

// Saves one sent message. Failures are shown and logged, never raised: the mail went.
void SaveEmailSentItem(const TSentItemsContext& aContext, const TMvEmailMsgEntry& aEntry);

enum TSentItemsPeriod : int {
    sipToday = 0,
    sipLast7Days,
    sipLast30Days,
    sipLast90Days,
    sipLastYear,
    sipAll
};

// The viewer's statement for the period counted back from aToday (an unknown period counts as
// the last seven days) and, unless aAllUsers, the user; its values go to aValues.
QString SentItemsViewSql(int aPeriod, const QDate& aToday, bool aAllUsers, int32_t aUserID,
                         QVariantList& aValues);
// The start of the period at local midnight; invalid for "All".
QDate SentItemsStartDate(int aPeriod, const QDate& aToday);
// "?" for a number no module has.
QString SentItemsModuleName(int aModule);

// The sent items of one user or of all, newest first.
class TfrmEmailSentItemsLogView : public TfrmMvStayOnTop
{
    Q_OBJECT
public:
    // aUserName: the name of a user by id, empty for one that is gone.
    TfrmEmailSentItemsLogView(TMvDataBase& aDb, std::function<QString(int32_t)> aUserName,
                              int32_t aUserID, QWidget* aParent = nullptr);

    // The day the periods count back from; today by default.
    void SetToday(const QDate& aValue) { fToday = aValue; }
    void RefreshQuery();
    int ViewLog();

private:
    TMvDataBase& fDb;
    std::function<QString(int32_t)> fUserName;
    int32_t fUserID;
    QDate fToday;
    QComboBox* cboPeriod = nullptr;
    QCheckBox* chkAllUsers = nullptr;
    QTableWidget* grdItems = nullptr;
};

// Shows the sent items of the session's dataset while a session is active.
void ViewEmailSentItems();
