#pragma once

// The base of every program's start-up object: the steps each program of the family takes
// before its own composition root, the data-access template folder with its table-security
// hook, the program's session, and the one-time move of the settings of the maker's earlier
// products into this product's key.

#include "core/startup/AAppStartupServices.h"

#include <QString>
#include <QStringList>

#include <memory>

class TDbTable;

class TAppInitBase
{
public:
    virtual ~TAppInitBase() = default;

    // The full path of the program's help file.
    virtual QString GetHelpFile() const = 0;
    // Runs the family's start-up steps and answers true; a derived Init calls this first and
    // stops, answering false, when it answers false. Failures of the steps propagate.
    virtual bool Init();
    virtual void Finalise() = 0;
};

// Process-wide state that the start-up sets and later code reads.
struct TAppStartupState
{
    // Whether the grid controls may draw on worker threads.
    bool DXMultiThreading = true;
    // The form of currency amounts below zero for the locale layer to start from; -1 until the
    // start-up has run. The start-up never changes the process's own formats.
    int NegativeCurrencyFormat = -1;
    QString HelpFile;
};
TAppStartupState& AppStartupState();

// The program's session, from CreateAppSession to FreeAppSession.
std::unique_ptr<IAppSession>& AppSession();

// What the multi-threading decision needs to know of Windows. This program never runs there,
// so the running facts are all false.
struct TWindowsFacts
{
    int ReportedMajorVersion = 0; // as the run time reports it
    bool Windows8OrLater = false; // the running Windows is version 6.2 or later
    bool X64 = false;
};
TWindowsFacts RunningWindowsFacts();
// The command line with the program's name first; "NODXMULTI" is introduced by "-" or "\".
bool DecideDXMultiThreading(const QStringList& commandLine, const TWindowsFacts& facts);

void InitDataAccessTemplates();
void ApplyUacSecurityToNewTable(TDbTable& table);
// Always true.
bool CreateAppSession(std::unique_ptr<IAppSession>& session);
void FreeAppSession(std::unique_ptr<IAppSession>& session);

// Keys are relative to the current user's store. Every step fails quietly.
void MigrateLegacyRegistrySettings();
void CopyRegistryKey(const QString& source, const QString& target, bool deleteSource);
void DeleteCropActivityGridStates();

// An earlier product's key under the maker's root and the sub-key of this product's key that
// takes its settings.
struct TLegacyRegistryKey
{
    QString Source;
    QString Target;
};
// The six copied first, in order; the fifth goes to "Weather", the sixth to "Livestock".
const QList<TLegacyRegistryKey>& LegacyProductKeys();
// The seventh, copied to "Cropping" after the weather form state has moved.
const TLegacyRegistryKey& LegacyCroppingKey();
