#pragma once

// The movement document of one livestock activity: the event, the properties the stock came
// from and went to, the vendor declaration and the animals or the mob, with a sale's prices.
// It prints for a stock movement ("Changes") or a sale ("StockTrans") only; any other activity
// is refused with a message and nothing is previewed.

#include "core/startup/QvDatabaseRegModule.h"
#include "livestock/FTypesX.h"
#include "livestock/forms/FLivestockReportBaseD.h"

#include <QVariantMap>

class TdmLivestockReportActivity : public TdmLivestockReportBase
{
    Q_OBJECT
public:
    explicit TdmLivestockReportActivity(TMainDatabaseFactory aDatabase, QObject* AOwner = nullptr,
                                        TServices aServices = {});

    int32_t EventId() const { return fEventId; }
    void SetEventId(int32_t aValue) { fEventId = aValue; }
    int32_t AnimalId() const { return fAnimalId; }
    void SetAnimalId(int32_t aValue) { fAnimalId = aValue; }
    QString CurrentEventDetails() const { return fCurrentEventDetails; }
    void SetCurrentEventDetails(const QString& aValue) { fCurrentEventDetails = aValue; }
    TActivityFormType ActivityFormType() const { return fActivityFormType; }
    void SetActivityFormType(TActivityFormType aValue) { fActivityFormType = aValue; }

    TppReport* GetReport() override;

    // The sections' captions and values, line by line, as printed.
    const QStringList& Captions() const { return memoCaptions->Lines; }
    const QStringList& Values() const { return memoValues->Lines; }

    TppReport rptActivity;
    TppJITPipeline plActivity{QStringLiteral("plActivity")};

protected:
    void DoPreview(TppReport* aReport, bool aInPanel) override;
    void BeforeLoadData() override;
    void LoadData() override;
    void AfterLoadData() override {}

private:
    using TRows = QList<QVariantMap>;
    bool IsSale() const { return fCurrentEventDetails == QLatin1String("StockTrans"); }
    bool IsPrintable() const;
    TRows Rows(const QString& aSql, bool aForAnimal = false) const;
    void BuildLayout();
    void FillSections(const TRows& aEvent, const TRows& aFrom, const TRows& aAnimals,
                      const TRows& aChanges, const TRows& aSale);
    void FillAnimalColumns(const TRows& aAnimals, bool aWithPrices);
    void AddLine(const QString& aCaption, const QString& aValue);
    QString Money(double aValue) const;
    QString Weight(double aValue) const;

    TMainDatabaseFactory fDatabase;
    int32_t fEventId = 0;
    int32_t fAnimalId = 0;
    QString fCurrentEventDetails;
    TActivityFormType fActivityFormType = aftIndivAnimals;
    TppMemo* memoCaptions = nullptr;
    TppMemo* memoValues = nullptr;
    std::vector<TppMemo*> fColumns;
};
