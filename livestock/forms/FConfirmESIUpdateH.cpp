/*
 * Applies a product's new ESI and WHP day counts to its existing treatment records when the user
 * answers Yes. The caller sets the product ID and both day counts before showing the form; the
 * pickers supply the range of days. UpdateDates brings these together, rewrites the matching rows
 * and then sends a signal. The dialog closes with mrYes once that has succeeded, or with mrNo and
 * no data touched.
 */
#include "livestock/forms/FConfirmESIUpdateH.h"

#include "core/log/Qv.MessageService.h"
#include "core/signals/mvSignalClient.h"
#include "database/access/MvNexusDB.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/QvDb.h"
#include "ui/controls/MvDateTimePicker.h"

#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSet>

TfrmConfirmESIUpdate::TfrmConfirmESIUpdate(TMainDatabaseFactory aDatabase, QWidget* parent)
    : TfrmMvStayOnTop(parent)
    , fDatabase(std::move(aDatabase))
{
    setObjectName(QStringLiteral("frmConfirmESIUpdate"));
    setWindowTitle(QStringLiteral("Confirm"));
    resize(387, 206);
    Label1 = new QLabel(QStringLiteral("ESI and/or WHP values have been modified. Update the ESI "
                                       "and/or WHP dates for existing activity records (in "
                                       "inclusive date range specified below)?"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label2 = new QLabel(QStringLiteral("Update activities dated from"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("to"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    dtFrom = new TMvDateTimePicker(this);
    dtFrom->setObjectName(QStringLiteral("dtFrom"));
    dtTo = new TMvDateTimePicker(this);
    dtTo->setObjectName(QStringLiteral("dtTo"));
    for (TMvDateTimePicker* picker : {dtFrom, dtTo}) {
        picker->SetKind(TMvDateTimePickerKind::kDate);
        picker->Loaded();
    }
    OKBtn = new QPushButton(QStringLiteral("&Yes"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&No"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    sigESIWHPConfirm = new TNewSignalClient(this);
    sigESIWHPConfirm->setObjectName(QStringLiteral("sigESIWHPConfirm"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 4);
    layout->addWidget(Label2, 1, 0);
    layout->addWidget(dtFrom, 1, 1);
    layout->addWidget(Label3, 1, 2);
    layout->addWidget(dtTo, 1, 3);
    layout->addWidget(OKBtn, 2, 2);
    layout->addWidget(CancelBtn, 2, 3);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    FormCreate();
}

TfrmConfirmESIUpdate::~TfrmConfirmESIUpdate() = default;

// Runs at the end of the constructor because it needs the pickers made there. The default range is
// the last month. On 31 March it starts on the last day of February, since addMonths falls back to
// the end of a shorter month.
void TfrmConfirmESIUpdate::FormCreate()
{
    const QDate today = QDate::currentDate();
    dtFrom->SetDate(QDateTime(today.addMonths(-1), QTime(0, 0)));
    dtTo->SetDate(QDateTime(today, QTime(0, 0)));
}

QDateTime TfrmConfirmESIUpdate::FromDate() const
{
    return QDateTime(dtFrom->Date().date(), QTime(0, 0));
}

// This is the start of the last day, not its end. A caller that wants the whole day has to add
// one, as UpdateDates does.
QDateTime TfrmConfirmESIUpdate::ToDate() const
{
    return QDateTime(dtTo->Date().date(), QTime(0, 0));
}

void TfrmConfirmESIUpdate::OKBtnClick()
{
    // An error leaves the dialog open, with every date as it was, for another try or No.
    try {
        UpdateDates();
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        TQvMessageService::Show([&](IQvMessageService& aService) {
            aService.ProductTechnicalMsg(message, QString(), QString(), QString(),
                                         TQvMsgType::mtError);
        });
        return;
    }
    done(mrYes);
}

void TfrmConfirmESIUpdate::CancelBtnClick()
{
    done(mrNo);
}

// Works in two passes over the product's ApplyProduct rows. The first collects event IDs, the
// events' own dates then decide which are in range, and the second pass writes the rows of those
// events.
void TfrmConfirmESIUpdate::UpdateDates()
{
    TDbDatabase& db = *fDatabase();
    // The range takes in the whole of its last day: a treatment carries its time of day.
    const QDateTime from = FromDate();
    // With 1 to 10 March picked this is 11 March 00:00, so a treatment on 10 March at 16:30 is in
    // and one at midnight on the 11th is out. A start after the end matches nothing.
    const QDateTime endBefore = ToDate().addDays(1);

    TDbTable applyProduct(&db);
    applyProduct.SetTableName(QStringLiteral("ApplyProduct"));
    applyProduct.SetIndexName(QStringLiteral("Key_ApplyProduct_ProductID"));
    applyProduct.Open();
    applyProduct.SetRange({fProductID}, {fProductID});
    // A set, so an event with several rows for the product is looked up once.
    QSet<int32_t> applied;
    for (applyProduct.First(); !applyProduct.Eof(); applyProduct.Next())
        applied.insert(applyProduct.FieldByName(QStringLiteral("EventID")).AsInteger());

    // The events to update, with their dates.
    TDbTable events(&db);
    events.SetTableName(QStringLiteral("Events"));
    events.SetIndexFieldNames(QStringLiteral("EventID"));
    events.Open();
    QHash<int32_t, QDateTime> eventDates;
    for (const int32_t eventID : applied) {
        // An ID without an Events row gets no entry in eventDates, so the writing pass leaves its
        // rows alone.
        if (!events.FindKey({eventID}))
            continue;
        const QDateTime date = events.FieldByName(QStringLiteral("Date")).AsDateTime();
        if (date >= from && date < endBefore)
            eventDates.insert(eventID, date);
    }

    {
        TDbTransaction transaction(db);
        // The range on the product still applies, so First goes back to the start of the same
        // rows.
        for (applyProduct.First(); !applyProduct.Eof(); applyProduct.Next()) {
            const auto date = eventDates.constFind(
                applyProduct.FieldByName(QStringLiteral("EventID")).AsInteger());
            if (date == eventDates.constEnd())
                continue;
            applyProduct.Edit();
            // Both dates count from the event's date and keep its time: 1 March 14:00 with 10 ESI
            // days gives 11 March 14:00. Zero days give the event's own date.
            applyProduct.FieldByName(QStringLiteral("DateESI"))
                .SetAsDateTime(date->addDays(fESI_Days));
            applyProduct.FieldByName(QStringLiteral("DateWHP"))
                .SetAsDateTime(date->addDays(fWHP_Days));
            applyProduct.Post();
        }
        transaction.Commit();
    }
    applyProduct.Close();
    events.Close();
    // Sent after the commit, so a listener that rereads the records finds the new dates.
    sigESIWHPConfirm->ChangeForKey(QStringLiteral("fRAH"), QString(), 0, {});
}
