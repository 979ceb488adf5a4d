#include "export/writers/EExportWriters.h"

void RunMyobCsvExport(TExportType, TDbDatabase&, const TFormatSettings&, const TExportInputs&)
{
    throw ENoExportType(QStringLiteral("This export type is not available in this build."));
}
