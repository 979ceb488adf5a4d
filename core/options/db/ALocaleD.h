#pragma once

// Reads the company's currency format from the dataset for the locale object.

#include "platform/db/DbDatabase.h"

#include <functional>

// Makes the locale read the company's currency format through the stored function
// "Company_CurrencyFormat_Get" on the database the function gives (none: nothing is read).
void InstallCompanyCurrencyFormatReader(std::function<TDbDatabase*()> aDatabase);
