#pragma once

// "Recommendation Setup": the recommendation templates (activities of the type Recommendation)
// with a cost, notes and an optional disclaimer, one sprayer setting and a list of products,
// each at a rate per hectare or per 100 litres of water, the one entered being the dominant
// rate. A recommendation used in the activity history cannot be deleted; its sprayer setting
// and products go with it.

#include "crops/forms/setup/CropSetupBaseH.h"

#include "platform/db/DbTable.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class TCropEditGrid;
class TDbTransaction;
class TMvDBCurrencyEdit;
class TMvDBGrid;

// The activity type of the recommendations.
inline constexpr int RecommendationActivityTypeID = 75;

class TFrmCropActivityRecommendationSetup : public TfrmCropSetupBase
{
    Q_OBJECT
public:
    TFrmCropActivityRecommendationSetup(QWidget* aOwner,
                                        const std::shared_ptr<IUacPermission>& aPermission,
                                        TMainDatabaseFactory aSetupDatabase);
    ~TFrmCropActivityRecommendationSetup() override;

    void btnProductAddClick();
    void btnProductDeleteClick();
    void grdSprayEnter();
    void grdProductsEnter();
    // The product chosen in the product combo, by its id.
    void cmbProductNameCloseUp(const QVariant& aProductID);

    QLabel* txtHeader = nullptr;
    TMvDBGrid* tvRecom = nullptr;
    QLineEdit* dbedtActivityname = nullptr;
    TMvDBCurrencyEdit* dbedtCost = nullptr;
    QPlainTextEdit* edtRecomNotes = nullptr;
    QGroupBox* grpSpray = nullptr;
    TCropEditGrid* grdSpray = nullptr;
    QGroupBox* grpProducts = nullptr;
    QPushButton* btnProductAdd = nullptr;
    QPushButton* btnProductDelete = nullptr;
    QComboBox* cmbProductName = nullptr;
    TCropEditGrid* grdProducts = nullptr;
    QCheckBox* chkDisclaimer = nullptr;
    QPlainTextEdit* disclaimerNotes = nullptr;

    TDbTable tblActivities;
    TMvDataSource dsActivities;
    TDbTable tblRecomSpray;
    TMvDataSource dsRecomSpray;
    TDbTable tblRecomProducts;
    TMvDataSource dsRecomProducts;

    QString DominantSprayField() const { return fDominantSprayField; }
    QString DominantProductField() const { return fDominantProductField; }

protected:
    void NewRecord() override;
    void EditRecord() override;
    bool DeleteRecord() override;
    void PrintList() override;
    void RefreshData() override {}
    bool ValidateRecord() override;
    bool SaveRecord() override;
    void CancelRecord() override;
    void SetReadOnly(bool aReadOnly) override;
    bool HasRecords() override;
    void actEditExecute(bool aByUser) override;
    void actPrintExecute() override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    struct TUnit
    {
        bool Found = false;
        QString Abbrev;
        int32_t MeasurementTypeID = 0;
        double Factor = 0;
    };
    struct TProductDefaults
    {
        bool Found = false;
        double DefaultRate = 0;
        QVariant DefRateUnitID;
        QVariant DefRatePerUnitID;
        bool Spray = false;
    };

    void BuildDetails();
    void ShowRecommendation();
    void LinkDetails();
    void FillProductChoices();
    void UpdateDisclaimer();
    int32_t CurrentActivityID() const;
    void StartTransaction();
    // Edit, or New when there is no recommendation yet; false when neither started.
    bool StartEditing();
    void ChildDataSourceStateChange();
    void SprayFieldChange(const QString& aField);
    void ProductFieldChange(const QString& aField);
    void ProductChange();
    void SprayBeforePost();
    void ProductBeforePost();
    void Refuse(TCropEditGrid* aGrid, const QString& aField, const QString& aMessage);
    TUnit Unit(const QVariant& aUnitID);
    TProductDefaults Product(const QVariant& aProductID);
    QString RateUnitText(const QVariant& aProductID);
    QString ProductName(const QVariant& aProductID);

    std::unique_ptr<TDbTransaction> fTransaction;
    QString fDominantSprayField;
    QString fDominantProductField;
    bool fShowing = false;
    bool fWriting = false;
};
