#pragma once

// The modules of the family. Their order is kept: options and registry keys use the ordinal
// as an index into the table of module names.

enum class TQuorvelModules {
    qmNoModule,
    qmFinancial,
    qmBudget,
    qmLivestock,
    qmMap,
    qmWeather,
    qmCropping,
    qmGrazing,
    qmOstrel,
    qmPayroll
};
