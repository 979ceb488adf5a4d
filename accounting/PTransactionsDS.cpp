#include "accounting/PTransactionsDS.h"

#include "database/access/MvStoredRoutineManager.h"

TTransactionsDS::TTransactionsDS(std::shared_ptr<IUacAuthorisation> aAuth, TDbDatabase* aDatabase)
    : fAuth(AuthorisationOrPassAll(std::move(aAuth)))
    , fDatabase(aDatabase)
{}

void TTransactionsDS::Read(const QString& aRoutine, const QVariantList& aValues,
                           const TOnRows& aCallback)
{
    if (!fAuth->CallPermitted(aRoutine))
        return;
    TDbDatabase& db = fDatabase ? *fDatabase : TMvStoredRoutineManager::DefaultDatabase();
    const auto function = TMvStoredRoutineManager::Instance().GetFunction(db, aRoutine, aValues);
    function->Run();
    aCallback(*function->Dataset());
}

QList<int16_t> TTransactionsDS::Write(const QString& aRoutine, const QVariantList& aValues,
                                      const QStringList& aOutputs)
{
    QList<int16_t> outputs(aOutputs.size(), 0);
    if (!fAuth->CallPermitted(aRoutine))
        return outputs;
    TDbDatabase& db = fDatabase ? *fDatabase : TMvStoredRoutineManager::DefaultDatabase();
    const auto procedure = TMvStoredRoutineManager::Instance().GetProcedure(db, aRoutine, aValues);
    procedure->Run();
    for (int i = 0; i < aOutputs.size(); ++i)
        outputs[i] = int16_t(procedure->Read(aOutputs[i]).toInt());
    return outputs;
}

namespace {

QVariantList Key(int16_t aAccountID, int16_t aSubAccountID, TDateTime aPeriod)
{
    return {int(aAccountID), int(aSubAccountID), aPeriod.ToDateTime()};
}

} // namespace

void TTransactionsDS::ReadInvoice(const TOnRows& aCallback, int16_t aAccountID,
                                  int16_t aSubAccountID, TDateTime aPeriod, int16_t aTransNum)
{
    Read(QStringLiteral("Fin_Trans_GetInvoice"),
         Key(aAccountID, aSubAccountID, aPeriod) << int(aTransNum), aCallback);
}

void TTransactionsDS::ReadAppliedTransPayments(const TOnRows& aCallback, int16_t aAccountID,
                                               int16_t aSubAccountID, TDateTime aPeriod,
                                               int16_t aTransNum)
{
    Read(QStringLiteral("Fin_Trans_TransPaymentsApplied"),
         Key(aAccountID, aSubAccountID, aPeriod) << int(aTransNum), aCallback);
}

void TTransactionsDS::ReadUnappliedOrCurrentTransPayments(const TOnRows& aCallback,
                                                          int16_t aAccountID, int16_t aSubAccountID,
                                                          TDateTime aPeriod)
{
    Read(QStringLiteral("Fin_Trans_UnappliedAndCurrentTransPaymentsForSubAcct"),
         Key(aAccountID, aSubAccountID, aPeriod), aCallback);
}

void TTransactionsDS::ReadPaymentsUnappliedAndCurrentForSubAccount(const TOnRows& aCallback,
                                                                   int16_t aAccountID,
                                                                   int16_t aSubAccountID,
                                                                   TDateTime aPeriod)
{
    Read(QStringLiteral("Fin_Trans_UnappliedTransPaymentsForSubAcct"),
         Key(aAccountID, aSubAccountID, aPeriod), aCallback);
}

void TTransactionsDS::ReadOpenAndCurrentInvoices(const TOnRows& aCallback, int16_t aAccountID,
                                                 int16_t aSubAccountID, TDateTime aPeriod)
{
    Read(QStringLiteral("Fin_Trans_OpenForSubAcct"), Key(aAccountID, aSubAccountID, aPeriod),
         aCallback);
}

void TTransactionsDS::ReadOpenOrPaidAndCurrentInvoices(const TOnRows& aCallback, int16_t aAccountID,
                                                       int16_t aSubAccountID, TDateTime aPeriod)
{
    Read(QStringLiteral("Fin_Trans_OpenOrPaidForSubAcct"), Key(aAccountID, aSubAccountID, aPeriod),
         aCallback);
}

void TTransactionsDS::InsertLinkedAccountPayment(const QVariantList& aValues, int16_t& aTransNum,
                                                 int16_t& aSourceTransNum)
{
    const QList<int16_t> numbers =
        Write(QStringLiteral("Fin_Trans_WriteLinkedAccountPayment"), aValues,
              {QStringLiteral("aTransNum"), QStringLiteral("aSourceTransNum")});
    aTransNum = numbers[0];
    aSourceTransNum = numbers[1];
}

void TTransactionsDS::InsertTransaction(const QVariantList& aValues, int16_t& aTransNum)
{
    aTransNum = Write(QStringLiteral("Fin_Trans_WriteWithDissection"), aValues,
                      {QStringLiteral("aTransNum")})[0];
}

void TTransactionsDS::InsertTransferTransaction(const QVariantList& aValues,
                                                int16_t& aSourceTransNum, int16_t& aTargetTransNum)
{
    const QList<int16_t> numbers =
        Write(QStringLiteral("Fin_Trans_WriteTransferWithDissections"), aValues,
              {QStringLiteral("aTransNum"), QStringLiteral("aLinkTransNum")});
    aSourceTransNum = numbers[0];
    aTargetTransNum = numbers[1];
}
