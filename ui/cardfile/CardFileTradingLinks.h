#pragma once

// The card file form's four trading links, in the order of its arrays of trading controls:
// open-item customer, open-item supplier, aged customer, aged supplier.

#include "accounting/cardfile/PClientP.h"

inline constexpr TAccountType TradingTypes[4] = {atOpenItemCreditSale, atOpenItemCreditPurchase,
                                                 atCreditSale, atCreditPurchase};
inline constexpr TClientLink TradingLinks[4] = {clOICustomer, clOISupplier, clBBFCustomer,
                                                clBBFSupplier};
