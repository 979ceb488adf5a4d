/*
 * Turns the number of an export type into a run of one writer family: a number outside the table
 * raises ENoExportType, and the others are switched to the family's function with the database,
 * format settings and inputs passed through unchanged.
 */
#include "export/writers/EExportWriters.h"

void RunExportWriter(int aType, TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings,
                     const TExportInputs& aInputs)
{
    if (aType < 0 || aType >= ExportTypeCount)
        throw ENoExportType(QStringLiteral("No Export Type"));
    // The cast relies on the range check above it. The switch has no default, so a new type needs
    // a case here before its run writes anything.
    const auto type = TExportType(aType);
    switch (type) {
    case etSol651:
    case etSol64a:
    case etSol6:
    case etComparto:
        RunSolution6Export(type, aDatabase, aFormatSettings, aInputs);
        break;
    case etAPS:
    case etApsGeneric:
        RunApsExport(type, aDatabase, aFormatSettings, aInputs);
        break;
    case etCeeData:
        RunCeeDataExport(type, aDatabase, aFormatSettings, aInputs);
        break;
    case etXlon:
    case etXlon2:
        RunXlonExport(type, aDatabase, aFormatSettings, aInputs);
        break;
    case etHandiSoft:
    case etHandiSoft2:
        RunHandiSoftExport(type, aDatabase, aFormatSettings, aInputs);
        break;
    case etMYOBOffice:
        RunMyobExport(type, aDatabase, aFormatSettings, aInputs);
        break;
    case etVena:
    case etMYOBCSV:
        RunMyobCsvExport(type, aDatabase, aFormatSettings, aInputs);
        break;
    case etGenericCsv:
        RunGenericCsvExport(type, aDatabase, aFormatSettings, aInputs);
        break;
    }
}
