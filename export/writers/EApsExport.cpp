#include "export/writers/EExportWriters.h"

void RunApsExport(TExportType, TDbDatabase&, const TFormatSettings&, const TExportInputs&)
{
    throw ENoExportType(QStringLiteral("This export type is not available in this build."));
}
