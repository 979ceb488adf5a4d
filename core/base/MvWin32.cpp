#include "core/base/MvWin32.h"

#include "core/base/AVersionInfoP.h"
#include "platform/os/DesktopLauncher.h"
#include "platform/os/KnownFolders.h"
#include "platform/os/LocaleFormats.h"
#include "platform/os/SystemInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

#include <cfenv>
#include <cmath>

namespace {

const QString ProductSubPath = CombinePath(QStringLiteral("Morvane"), QStringLiteral("Ostrel"));

QString WithSeparator(const QString& aFolder)
{
    return aFolder.endsWith(QLatin1Char('/')) ? aFolder : aFolder + QLatin1Char('/');
}

QString MajorText()
{
    return QString::number(GetProgramVersionInfo()->GetMajor());
}

QString VersionText()
{
    return GetProgramVersionInfo()->ToDataVersionString();
}

} // namespace

QString CombinePath(const QString& aFirst, const QString& aSecond)
{
    if (aFirst.isEmpty() || QDir::isAbsolutePath(aSecond))
        return aSecond;
    if (aSecond.isEmpty())
        return aFirst;
    return WithSeparator(aFirst) + aSecond;
}

QString TMvWinPath::GetSpecialWindowsDir(int CSIDL)
{
    switch (CSIDL) {
    case CSIDL_PERSONAL:
        return QvOs::DocumentsDir();
    case CSIDL_APPDATA:
        return QvOs::RoamingAppDataDir();
    case CSIDL_LOCAL_APPDATA:
        return QvOs::LocalAppDataDir();
    case CSIDL_COMMON_APPDATA:
        return QvOs::CommonAppDataDir();
    default:
        return QString();
    }
}

QString TMvWinPath::GetCommonAppDataDir()
{
    return GetSpecialWindowsDir(CSIDL_COMMON_APPDATA);
}

QString TMvWinPath::GetLocalAppDataDir()
{
    return GetSpecialWindowsDir(CSIDL_LOCAL_APPDATA);
}

QString TMvWinPath::GetRoamingAppDataDir()
{
    return GetSpecialWindowsDir(CSIDL_APPDATA);
}

QString TMvWinPath::GetMyDocumentsDir()
{
    return GetSpecialWindowsDir(CSIDL_PERSONAL);
}

QString TMvWinPath::GetProgramDir()
{
    QString folder = QvOs::ProgramDir();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString TMvWinPath::GetReportTemplatesDir()
{
    return CombinePath(GetProgramDir(), QStringLiteral("ReportTemplates"));
}

QString TMvWinPath::GetTemplateDir()
{
    QString beside = CombinePath(GetProgramDir(), QStringLiteral("Template"));
    if (QFileInfo(beside).isDir())
        return beside;
    return GetProgramDataVersionDir() + QStringLiteral("/Template");
}

QString TMvWinPath::GetProgramDataProductDir()
{
    return CombinePath(GetCommonAppDataDir(), ProductSubPath);
}

QString TMvWinPath::GetProgramDataCommonDir()
{
    return CombinePath(GetProgramDataProductDir(), QStringLiteral("Common"));
}

QString TMvWinPath::GetProgramDataLiveDir()
{
    return CombinePath(GetProgramDataProductDir(), QStringLiteral("Live"));
}

QString TMvWinPath::GetProgramDataMajorVersionDir()
{
    return WithSeparator(GetCommonAppDataDir()) + ProductSubPath + QLatin1Char('/') + MajorText() +
           QLatin1Char('/');
}

QString TMvWinPath::GetProgramDataVersionDir()
{
    return WithSeparator(GetCommonAppDataDir()) + ProductSubPath + QLatin1Char('/') + VersionText();
}

QString TMvWinPath::GetLogsDir()
{
    return CombinePath(GetProgramDataMajorVersionDir(), QStringLiteral("Logs"));
}

QString TMvWinPath::GetTokensDir()
{
    return GetProgramDataMajorVersionDir() + QStringLiteral("TOKENS");
}

QString TMvWinPath::GetRoamingProductDir()
{
    return CombinePath(GetRoamingAppDataDir(), ProductSubPath);
}

QString TMvWinPath::GetRoamingCommonDir()
{
    return CombinePath(GetRoamingProductDir(), QStringLiteral("Common"));
}

QString TMvWinPath::GetRoamingMajorVersionDir()
{
    return CombinePath(GetRoamingAppDataDir(), ProductSubPath + QLatin1Char('/') + MajorText());
}

QString TMvWinPath::GetRoamingVersionDir()
{
    return WithSeparator(GetRoamingAppDataDir()) + ProductSubPath + QLatin1Char('/') +
           VersionText();
}

QString TMvWinPath::GetLocalProductDir()
{
    return CombinePath(GetLocalAppDataDir(), ProductSubPath);
}

QString TMvWinPath::GetLocalCommonDir()
{
    return CombinePath(GetLocalProductDir(), QStringLiteral("Common"));
}

QString TMvWinPath::GetLocalMajorVersionDir()
{
    return CombinePath(GetLocalAppDataDir(), ProductSubPath + QLatin1Char('/') + MajorText());
}

QString TMvWinPath::GetLocalVersionDir()
{
    return WithSeparator(GetLocalAppDataDir()) + ProductSubPath + QLatin1Char('/') + VersionText();
}

QString TMvWinPath::GetLocalDataVersionDir()
{
    return CombinePath(GetLocalAppDataDir(), ProductSubPath + QLatin1Char('/') + VersionText());
}

void SetDefaultGuiFont(QFont& Font)
{
    Font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

void SetIconTitleFont(QFont& Font)
{
    const QvOs::TScreenFacts facts = QvOs::ScreenFacts();
    if (facts.UiFontName.isEmpty() || facts.UiFontPointSize <= 0) {
        SetDefaultGuiFont(Font);
        return;
    }
    Font = QFont(facts.UiFontName);
    Font.setPointSizeF(facts.UiFontPointSize);
}

void GetIconTitleFontName(QString& Name, int& Size)
{
    QFont font;
    SetIconTitleFont(font);
    Name = font.family();
    Size = qRound(font.pointSizeF());
}

bool IsFontSmoothingEnabled()
{
    return QvOs::ScreenFacts().FontSmoothing;
}

bool IsClearTypeEnabled()
{
    const QvOs::TScreenFacts facts = QvOs::ScreenFacts();
    return facts.FontSmoothing && facts.SubpixelSmoothing;
}

long double GetScreenDpiScale()
{
    return static_cast<long double>(QvOs::ScreenFacts().LogicalDpiX) / 96.0L;
}

int64_t ScaleBy(double Value, long double Factor)
{
    // Round half to even, whatever rounding mode another library may have left set.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double scaled = std::nearbyint(static_cast<long double>(Value) * Factor);
    std::fesetround(saved);
    return static_cast<int64_t>(scaled);
}

int64_t ScaleByScreenDpi(double Value)
{
    return ScaleBy(Value, GetScreenDpiScale());
}

bool GetNetworkUserName(QString& Name)
{
    Name = QvOs::UserName();
    return !Name.isEmpty();
}

bool GetLogonDomain(QString& Domain)
{
    // A local account's logon domain is the machine itself.
    Domain = GetLocalComputerName();
    return !Domain.isEmpty();
}

int GetUserDisplayName(QString& Name)
{
    Name = QvOs::UserDisplayName();
    return Name.isEmpty() ? ERROR_NONE_MAPPED : 0;
}

QString GetLocalComputerName()
{
    return QvOs::ComputerName().section(QLatin1Char('.'), 0, 0);
}

bool ExitWindowsWithPrivilege(uint32_t Flags)
{
    const uint32_t action = Flags & ~EWX_FORCE;
    if (action == EWX_REBOOT)
        return QvOs::StartProgram(QStringLiteral("systemctl"), {QStringLiteral("reboot")});
    if (action == EWX_SHUTDOWN || action == EWX_POWEROFF)
        return QvOs::StartProgram(QStringLiteral("systemctl"), {QStringLiteral("poweroff")});
    if (action == EWX_LOGOFF)
        return QvOs::StartProgram(QStringLiteral("loginctl"),
                                  {QStringLiteral("terminate-user"), QvOs::UserName()});
    return false;
}

bool AddDateFormatToList(const QString& Format, QStringList& List)
{
    List.append(Format);
    return true;
}

bool AddTimeFormatToList(const QString& Format, QStringList& List)
{
    return AddDateFormatToList(Format, List);
}

namespace {

void EnumFormats(const QStringList& Formats, const TFormatEnumProc& Proc, QStringList& List)
{
    for (const QString& format : Formats) {
        if (!Proc(format, List))
            break;
    }
}

} // namespace

void EnumDateFormatsExEx(const TFormatEnumProc& Proc, const QString& LocaleName, QStringList& List)
{
    EnumFormats(QvOs::ShortDateFormats(LocaleName), Proc, List);
}

void EnumTimeFormatsEx(const TFormatEnumProc& Proc, const QString& LocaleName, QStringList& List)
{
    EnumFormats(QvOs::ShortTimeFormats(LocaleName), Proc, List);
}
