// The card file form over a large generated card file: the entries are written once, then in
// rounds the form's list is filled (all entries, and those of one trading account) and searched:
// a name near the end and one that is not there from the first entry, a name held by the second
// and the last but one entry from the first and then next over the whole list, and a run of
// matches in turn, each shown as the current entry. Each step prints its time and the process's
// peak resident memory, which should stay flat from round to round.
//
//   qv_cardfile_form_bench [entries] [rounds]      (20,000 and 5 by default)

#include "accounting/PDataAccessD.h"
#include "bench/BenchSupport.h"
#include "core/options/ALocaleFactoryP.h"
#include "core/options/QvLocaleSignals.h"
#include "core/options/QvOptionsRegModule.h"
#include "database/access/MvDB.h"
#include "platform/db/QvDb.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/ledger/QvLedgerFixture.h"
#include "ui/cardfile/CardFileSetupH.h"
#include "ui/controls/MvGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// The step's time includes handling what it posted, as the program's event loop would.
void Step(const QString& aName, QElapsedTimer& aTimer, const QString& aDetail = QString())
{
    QApplication::processEvents();
    PrintStep(aName, aTimer, aDetail);
}

// The entries, every tenth one a customer of the one trading account, the second and the last
// but one in name order twins; answers that account.
int Fill(TDbDatabase& aDb, int aEntries)
{
    // Beyond the ledger's own sub-accounts, whose ids are unique across accounts.
    constexpr int FirstSubAccount = 1000;
    for (const char* table :
         {"Accounts", "Transact", "Dissect", "DissectMem", "TransPayments", "TransAttributes",
          "EFTNotif", "Category", "CategSub", "Accper", "Client", "ClientAd", "ClientCo",
          "ClientPa", "ClientPh", "Accsub", "Accopt"})
        CreateOrUpgradeNamedTable(aDb, QString::fromLatin1(table), QString(), nullptr);
    TDbTable accounts(&aDb);
    accounts.SetTableName(QStringLiteral("Accounts"));
    accounts.Open();
    accounts.Append();
    accounts.SetFieldValue(QStringLiteral("Account Code"), 710);
    accounts.SetFieldValue(QStringLiteral("Account Type"), int(atOpenItemCreditSale));
    accounts.SetFieldValue(QStringLiteral("Account Name"), QStringLiteral("Debtors"));
    accounts.Post();
    const int account = accounts.FieldValue(QStringLiteral("Account ID")).toInt();

    aDb.StartTransaction();
    for (int id = 1; id <= aEntries; ++id) {
        const int order = (id * 7919) % aEntries;
        QString name = QStringLiteral("Client %1").arg(order, 6, 10, QLatin1Char('0'));
        if (order == 1 || order == aEntries - 2)
            name += QStringLiteral(" Twin");
        aDb.Execute(QStringLiteral("INSERT INTO \"Client\" (\"Client Id\", \"Client Name\", "
                                   "\"Client Given Name\") VALUES (?, ?, ?)"),
                    {id, name, QStringLiteral("G")});
        aDb.Execute(QStringLiteral("INSERT INTO \"ClientPh\" (\"Client Id\", \"Client Phone Id\", "
                                   "\"Client Phone Loc\", \"Client Phone Number\") VALUES (?, "
                                   "1000, 'Accounts', ?)"),
                    {id, QStringLiteral("client%1@example.com").arg(id)});
        if (id % 10 == 0)
            aDb.Execute(QStringLiteral("INSERT INTO \"Accsub\" (\"Account ID\", \"SubAccount ID\", "
                                       "\"SubAccount Code\", \"Client ID\", \"Name\") VALUES (?, "
                                       "?, ?, ?, ?)"),
                        {account, FirstSubAccount + id / 10, id / 10, id, name});
    }
    aDb.Commit();
    return account;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int entries = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    TBenchRun run;
    // The entry's tables are opened the way the program opens them.
    SetDataAccessTemplateDir(run.TemplateFolder());
    // The books' locale, as opening a dataset sets it; the trading options show amounts in it.
    TQvLocaleFactory::Instance();
    QvLocaleSignals::Send(QvLocaleSignals::DatasetOpened, QStringLiteral("en-NZ"), 1);
    // The form keeps its placement in the options.
    TQvOptionsRegModule().Load(GlobalContainer());
    GlobalContainer().Build();
    QTemporaryDir folder;
    TDbDatabase db;
    db.SetAliasPath(folder.path());
    db.Create();

    QElapsedTimer timer;
    timer.start();
    // The farm's ledger, then the card file beside it.
    BuildLedgerFixture(db, run.TemplateFolder());
    const int account = Fill(db, entries);
    Step(QStringLiteral("entries written"), timer, QStringLiteral("(%1 entries)").arg(entries));
    // The ledger the trading options of a customer read, as the program holds it.
    gQvDataAccess = TdmQvData::CreateForAlias(QString(), QString(), &db);

    {
        TfrmCardFileSetup form(db, 61);
        form.show();
        Step(QStringLiteral("form shown"), timer);
        int accountRow = 0;
        while (form.cboxShow->itemData(accountRow).toList().value(0).toInt() != account)
            ++accountRow;
        // Near the end of the list in name order.
        const QString lateName = QStringLiteral("%1").arg(entries - 3, 6, 10, QLatin1Char('0'));
        for (int round = 1; round <= rounds; ++round) {
            const QString r = QStringLiteral("round %1: ").arg(round);
            form.cboxShow->setCurrentIndex(accountRow);
            Step(r + QStringLiteral("list of one account"), timer,
                 QStringLiteral("(%1 rows)").arg(form.db_grdCardFile->model()->rowCount()));
            form.cboxShow->setCurrentIndex(0);
            Step(r + QStringLiteral("list of all entries"), timer,
                 QStringLiteral("(%1 rows)").arg(form.db_grdCardFile->model()->rowCount()));

            form.edtSearch->setText(lateName);
            Step(r + QStringLiteral("found near the end"), timer,
                 QStringLiteral("(%1)").arg(form.CardFile().Name()));
            form.edtSearch->setText(QStringLiteral("nobody"));
            Step(r + QStringLiteral("not found"), timer);
            form.edtSearch->setText(QStringLiteral("twin"));
            const int first = form.db_grdCardFile->currentIndex().row();
            form.FindEntry(TfrmCardFileSetup::fdNext);
            const int second = form.db_grdCardFile->currentIndex().row();
            form.FindEntry(TfrmCardFileSetup::fdNext);
            Step(r + QStringLiteral("twins from first, next, next"), timer,
                 QStringLiteral("(rows %1 and %2)").arg(first).arg(second));
            // "Client" is in every name.
            constexpr int Matches = 500;
            form.edtSearch->setText(QStringLiteral("client"));
            for (int i = 1; i < Matches; ++i)
                form.FindEntry(TfrmCardFileSetup::fdNext);
            Step(r + QStringLiteral("matches in turn"), timer,
                 QStringLiteral("(%1 entries shown, now row %2)")
                     .arg(Matches)
                     .arg(form.db_grdCardFile->currentIndex().row()));
            form.edtSearch->clear();
        }
    }
    gQvDataAccess.reset();
    return 0;
}
