#pragma once

// What a dataset's identity is made of and what reading or writing it answers.

#include "datasets/QvEnumSet.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

enum TDataIDCategory : uint8_t {
    didcDataset,
    didcCompany,
    didcCompanyContact,
    didcCompanyFinancials,
    didcWarehouse
};
using TDataIDCategories = TQvEnumSet<TDataIDCategory, uint8_t>;

// Every part of the identity (the value 31).
inline constexpr TDataIDCategories AllDataIDCategories{didcDataset, didcCompany, didcCompanyContact,
                                                       didcCompanyFinancials, didcWarehouse};

enum TDataIDResult : uint8_t {
    didrOk,
    didrFail,
    didNoDataIDTables,
    didrDataNotFound,
    didrInvalidArg
};

// The identity table of each category: "Dataset", "Company", "CompanyContact",
// "CompanyFinancials", "Warehouse".
QString DataIDTableName(TDataIDCategory category);

// The locales the family serves: "en-AU", "en-NZ", "mi-NZ". The first list names the
// countries that track GST, the second those that pay by EFT; today they agree.
const QStringList& DataIDGSTLocales();
const QStringList& DataIDEFTLocales();
