#pragma once

// Runs the writer of an export type over the open dataset with what the wizard's pages
// collected. Each family of writers lives in its own unit; this one only chooses.

#include "core/base/MvDateTime.h"
#include "core/options/MvLocaleTypesX.h"
#include "export/EExportTypes.h"

#include <QString>
#include <QStringList>

#include <vector>

class IExportProgress;
class TDbDatabase;
class TMapList;

// Everything a writer is handed for one run.
struct TExportInputs
{
    QString OutputFileName;
    // The description header of the transfer-format page.
    QString Header;
    // One line per selected account: "<account id>;<package code>:<account name>".
    QStringList AccountCodesList;
    const TMapList* MapList = nullptr;
    // Selected enterprise ids; "0" stands for the dissections allocated to no enterprise.
    QStringList SelectedEnterpriseList;
    // The first days of the selected months.
    std::vector<TDateTime> SelectedPeriodList;
    // First and last date of the selected range (CeeData and XLON).
    TDateTime LowDate;
    TDateTime HighDate;
    // Generic CSV: reference numbers become transaction numbers; amounts go out without GST.
    bool OverrideReference = false;
    bool GSTExclusive = false;
    // Package codes of the GST accounts from the account-codes page.
    QString GSTAdjustAcc;
    QString GSTPaidAcc;
    QString GSTCollectedAcc;
    IExportProgress* ProgessBar = nullptr;
    // Progress of a writer's preparatory sub-task (XLON).
    TProgressCallback SubTaskCallback;
};

QV_DECLARE_EXCEPTION(ENoExportType, EQvException);

// Creates the writer of aType, runs it and frees it. Raises ENoExportType ("No Export Type") for
// a value outside the types table; a writer's own failures pass on.
void RunExportWriter(int aType, TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings,
                     const TExportInputs& aInputs);

// The families' runs: each takes only its own types.
void RunSolution6Export(TExportType aType, TDbDatabase& aDatabase,
                        const TFormatSettings& aFormatSettings, const TExportInputs& aInputs);
void RunApsExport(TExportType aType, TDbDatabase& aDatabase, const TFormatSettings& aFormatSettings,
                  const TExportInputs& aInputs);
void RunCeeDataExport(TExportType aType, TDbDatabase& aDatabase,
                      const TFormatSettings& aFormatSettings, const TExportInputs& aInputs);
void RunXlonExport(TExportType aType, TDbDatabase& aDatabase,
                   const TFormatSettings& aFormatSettings, const TExportInputs& aInputs);
void RunHandiSoftExport(TExportType aType, TDbDatabase& aDatabase,
                        const TFormatSettings& aFormatSettings, const TExportInputs& aInputs);
void RunMyobExport(TExportType aType, TDbDatabase& aDatabase,
                   const TFormatSettings& aFormatSettings, const TExportInputs& aInputs);
void RunMyobCsvExport(TExportType aType, TDbDatabase& aDatabase,
                      const TFormatSettings& aFormatSettings, const TExportInputs& aInputs);
void RunGenericCsvExport(TExportType aType, TDbDatabase& aDatabase,
                         const TFormatSettings& aFormatSettings, const TExportInputs& aInputs);
