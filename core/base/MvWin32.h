#pragma once

// The program's folder layout below the per-user and shared application-data folders, and
// small system helpers: fonts, screen scaling, the user and computer names, shutting down,
// and a locale's date and time formats.

#include <QFont>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

const int CSIDL_PERSONAL = 5;
const int CSIDL_APPDATA = 26;
const int CSIDL_LOCAL_APPDATA = 28;
const int CSIDL_COMMON_APPDATA = 35;

class TMvWinPath
{
public:
    // The folder of a CSIDL number (documents, roaming, local, common application data);
    // empty for any other number.
    static QString GetSpecialWindowsDir(int CSIDL);

    static QString GetCommonAppDataDir();
    static QString GetLocalAppDataDir();
    static QString GetRoamingAppDataDir();
    static QString GetMyDocumentsDir();
    static QString GetProgramDir();
    static QString GetReportTemplatesDir();
    static QString GetTemplateDir();

    static QString GetProgramDataProductDir();
    static QString GetProgramDataCommonDir();
    static QString GetProgramDataLiveDir();
    // With a trailing "/".
    static QString GetProgramDataMajorVersionDir();
    static QString GetProgramDataVersionDir();
    static QString GetLogsDir();
    static QString GetTokensDir();

    static QString GetRoamingProductDir();
    static QString GetRoamingCommonDir();
    static QString GetRoamingMajorVersionDir();
    static QString GetRoamingVersionDir();

    static QString GetLocalProductDir();
    static QString GetLocalCommonDir();
    static QString GetLocalMajorVersionDir();
    static QString GetLocalVersionDir();
    static QString GetLocalDataVersionDir();
};

// A separator between the two unless the first ends with one; a full path as the second
// replaces the first.
QString CombinePath(const QString& aFirst, const QString& aSecond);

void SetDefaultGuiFont(QFont& Font);
void SetIconTitleFont(QFont& Font);
void GetIconTitleFontName(QString& Name, int& Size);
bool IsFontSmoothingEnabled();
bool IsClearTypeEnabled();

long double GetScreenDpiScale();
// Value x Factor rounded to the nearest integer, halves to the even neighbour.
int64_t ScaleBy(double Value, long double Factor);
int64_t ScaleByScreenDpi(double Value);

bool GetNetworkUserName(QString& Name);
bool GetLogonDomain(QString& Domain);
// 0 and the name, or an error number with Name empty when no full name is recorded.
int GetUserDisplayName(QString& Name);
QString GetLocalComputerName();

const uint32_t EWX_LOGOFF = 0;
const uint32_t EWX_SHUTDOWN = 1;
const uint32_t EWX_REBOOT = 2;
const uint32_t EWX_FORCE = 4;
const uint32_t EWX_POWEROFF = 8;
const int ERROR_NONE_MAPPED = 1332;

// Asks the session manager to log off, restart or power off; true when it was asked.
bool ExitWindowsWithPrivilege(uint32_t Flags);

// Callbacks of the format enumerations: add Format to List and ask for the next one.
bool AddDateFormatToList(const QString& Format, QStringList& List);
bool AddTimeFormatToList(const QString& Format, QStringList& List);

using TFormatEnumProc = std::function<bool(const QString& Format, QStringList& List)>;
// Enumerate a locale's short date formats and its time formats without seconds.
void EnumDateFormatsExEx(const TFormatEnumProc& Proc, const QString& LocaleName, QStringList& List);
void EnumTimeFormatsEx(const TFormatEnumProc& Proc, const QString& LocaleName, QStringList& List);
