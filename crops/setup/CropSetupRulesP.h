#pragma once

// The data rules of the crop set-up forms that touch more than the row being edited: the
// product name check, whether a product is in use, and the deletes of a product and of a test,
// each of which removes its detail rows and itself together or not at all.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class TDbDatabase;

// The measurement type of a rate per unit that marks a spray product.
inline constexpr int32_t SprayMeasurementTypeID = 10;

// Whether another product has the name, compared upper-cased and trimmed; the product being
// edited is left out when its id is given.
bool ProductNameExists(TDbDatabase& aDb, const QString& aName,
                       std::optional<int32_t> aExceptProductID);

// Used in the product history, a storage batch or its history, or a livestock application.
bool ProductHasHistory(TDbDatabase& aDb, int32_t aProductID);

// The first table whose rows still name the product in a way the delete would leave dangling
// (a recommendation's products, either history or template, or a feed mix that has it as a
// constituent); empty when none does.
QString ProductReferencedBy(TDbDatabase& aDb, int32_t aProductID);

// Whether a rate-per-unit choice makes the product a spray product; false for no unit.
bool IsSprayRatePerUnit(TDbDatabase& aDb, const QVariant& aRatePerUnitID);

// The product's detail and own rows were written by aWriteRows; its spray flag follows its rate
// per unit. Both happen in one transaction: a failure in either leaves the dataset as it was.
void SaveProductInTransaction(TDbDatabase& aDb, const std::function<int32_t()>& aWriteRows);

enum class TProductDeleteResult { Deleted, HasHistory, Referenced, NotFound };

// Refuses a product with history or with rows naming it; otherwise removes its animals, feed-mix
// and cropping rows and the product in one transaction.
TProductDeleteResult DeleteProduct(TDbDatabase& aDb, int32_t aProductID);

enum class TTestDeleteResult { Deleted, HasHistory };

// The highest id of all activities, of any type (0 when there is none): a new template is
// numbered above it.
int32_t HighestActivityID(TDbDatabase& aDb);

// Whether an activity has the name, compared upper-cased and trimmed: of the given type only
// when one is given, and leaving out the activity being edited when its id is given.
bool ActivityNameExists(TDbDatabase& aDb, const QString& aName, std::optional<int32_t> aTypeID,
                        std::optional<int32_t> aExceptActivityID);

// Refuses an activity template used in the activity history; otherwise removes its rows in the
// detail tables (each naming it by ActivityID) and the template in one transaction.
TTestDeleteResult DeleteActivityTemplate(TDbDatabase& aDb, int32_t aActivityID,
                                         const QStringList& aDetailTables);

// Refuses a test used in the activity history; otherwise removes its measurements and the test
// in one transaction.
TTestDeleteResult DeleteTest(TDbDatabase& aDb, int32_t aActivityID);
