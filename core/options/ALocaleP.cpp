/*
 * Builds the screen, report and grid format records of one dataset and rebuilds them when the
 * locale or the user's options change. A build starts from BaseFormat, the regional record
 * overlaid with the company's currency, and ApplyOptions then lays the user's options over it. The
 * options take their defaults from the screen format, so BuildFormat has to run before
 * BuildFormatReport, and FBuilding keeps that circle from recursing. Loaded options stay cached
 * until their setter or a LocaleChanged signal drops them.
 */
#include "core/options/ALocaleP.h"

#include "core/options/AOptionsP.h"
#include "core/options/MvFormatSettings.h"
#include "core/options/MvLocaleP.h"
#include "core/options/QvLocaleSignals.h"

#include <QMutex>

namespace {

// Guards CompanyReader, which is shared by all locale objects.
QMutex ReaderLock;
TQvLocaleD::TReader CompanyReader;

using namespace AOptionsP;
constexpr auto User = AOptionsP::TOptionType::otUser;
constexpr auto NoModule = TQuorvelModules::qmNoModule;

// The value names of one option group; the report group keeps no grid sign.
struct TOptionNames
{
    const char* DateFormat;
    const char* TimeFormat;
    const char* DateSeparator;
    const char* TimeSeparator;
    const char* UseLocaleFormat;
    const char* NegativeSign;
    const char* NegativeSignGrid;
    const char* NegRed;
    const char* CountryCode;
};

// The values are matched to the fields by position and all have the same type, so a swapped pair
// would still compile and read the wrong option.
constexpr TOptionNames ScreenNames = {"QvLocaleOptUserDateFormat",
                                      "QvLocaleOptUserTimeFormat",
                                      "QvLocaleOptUserDateSeparator",
                                      "QvLocaleOptUserTimeSeparator",
                                      "QvLocaleOptUserUseLocaleDateFormat",
                                      "QvLocaleOptUserNegativeSign",
                                      "QvLocaleOptUserNegativeSignGrid",
                                      "QvLocaleOptUserNegativesRed",
                                      "QvLocaleOptUserCountryCodeCurrencyString"};

// The null entry makes LoadOptions and SaveOptions skip the grid sign for this group.
constexpr TOptionNames ReportNames = {"QvLocaleOptReportDateFormat",
                                      "QvLocaleOptReportTimeFormat",
                                      "QvLocaleOptReportDateSeparator",
                                      "QvLocaleOptReportTimeSeparator",
                                      "QvLocaleOptReportUseLocaleDateFormat",
                                      "QvLocaleOptReportNegativeSign",
                                      nullptr,
                                      "QvLocaleOptReportNegativesRed",
                                      "QvLocaleOptReportCountryCodeCurrencyString"};

// The locale of a dataset whose country names no known locale.
const QString DefaultLocaleName = QStringLiteral("en-AU");

QString Name(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

void TQvLocaleD::SetReader(TReader reader)
{
    QMutexLocker lock(&ReaderLock);
    CompanyReader = std::move(reader);
}

void TQvLocaleD::PopulateCompanyCurrencyFormat(int companyId, TFormatSettings& fs)
{
    TReader reader;
    {
        // The reader is copied under the lock and called after it is released, so a slow read does
        // not hold up other threads and a reader may itself call SetReader.
        QMutexLocker lock(&ReaderLock);
        reader = CompanyReader;
    }
    if (reader)
        reader(companyId, fs);
}

// FReMonths finds a lone M or a run of three or four, FReDays a lone d; "MM" and "dd" match
// neither. The locale is set before the builds because RegionalId depends on it, and the screen
// format is built first because the report options default to it.
TQvLocale::TQvLocale(const QString& localeName, int companyId)
    : FMvLocale(CreateOsLocale())
    , FCompanyID(companyId)
    , FReMonths(QStringLiteral("(?<![M])M(?![M])|([M]{3,4})"),
                QRegularExpression::CaseInsensitiveOption)
    , FReDays(QStringLiteral("(?<![d])d(?![d])"), QRegularExpression::CaseInsensitiveOption)
{
    SetLocale(localeName);
    // The handler captures this, so the destructor has to unregister it.
    FSig = QvLocaleSignals::Register(
        QvLocaleSignals::LocaleChanged,
        [this](const QString& key, const QString& text, int) { HandleSignal(key, text); });
    BuildFormat();
    BuildFormatReport();
}

TQvLocale::~TQvLocale()
{
    QvLocaleSignals::Unregister(FSig);
}

// Both option caches are dropped before the rebuild, since values the user never stored were
// filled in from the old locale's formats.
void TQvLocale::HandleSignal(const QString& key, const QString& text)
{
    if (key != QvLocaleSignals::LocaleChanged)
        return;
    SetLocale(text);
    FSystemOptionsCached = false;
    FReportOptionsCached = false;
    BuildFormat();
    BuildFormatReport();
}

// Records the name and its id only; the format records keep their old content until the next
// build. An id of 0 makes RegionalId fall back to the default locale.
void TQvLocale::SetLocale(const QString& value)
{
    FLocale = value;
    FLocaleID = FMvLocale->GetLocaleIDForRFC4646(value);
}

QString TQvLocale::UserSystemLocale() const
{
    // Asks for id 0 and not FLocaleID, so the answer does not depend on the dataset's locale.
    return FMvLocale->GetRFC4646(0);
}

QString TQvLocale::LocaleEngCountryName() const
{
    return FMvLocale->GetEngCountryName(FLocaleID);
}

// Offers only formats with a numeric two-digit month and day: "dd/MM/yyyy" stays, while
// "d/MM/yyyy" and "dd-MMM-yy" are left out.
QStringList TQvLocale::ShortDateFormats() const
{
    QStringList formats;
    for (const QString& format : FMvLocale->GetShortDateFormats(FLocaleID))
        if (!FReMonths.match(format).hasMatch() && !FReDays.match(format).hasMatch())
            formats.append(format);
    formats.sort();
    return formats;
}

QStringList TQvLocale::ShortTimeFormats() const
{
    QStringList formats = FMvLocale->GetShortTimeFormats(FLocaleID);
    formats.sort();
    return formats;
}

// Widens or shortens the first month and day match to two digits: "d MMM yyyy" becomes "d MM yyyy"
// and then "dd MM yyyy". The day is searched for after the month was replaced, so its position
// fits the changed text.
QString TQvLocale::NormaliseDateFormat(const QString& format) const
{
    QString result = format;
    const auto month = FReMonths.match(result);
    if (month.hasMatch())
        result.replace(month.capturedStart(), month.capturedLength(), QStringLiteral("MM"));
    const auto day = FReDays.match(result);
    if (day.hasMatch())
        result.replace(day.capturedStart(), day.capturedLength(), QStringLiteral("dd"));
    return result;
}

TLocaleId TQvLocale::RegionalId() const
{
    // Formats follow the dataset's country, not the machine: transfer files and worker threads
    // must read the same texts whatever locale the process runs under.
    return FLocaleID != 0 ? FLocaleID : FMvLocale->GetLocaleIDForRFC4646(DefaultLocaleName);
}

TFormatSettings TQvLocale::BaseFormat() const
{
    TFormatSettings fs = FMvLocale->GetFormatSettings(RegionalId());
    // Has to follow the regional record, which would otherwise overwrite the company's currency
    // fields.
    TQvLocaleD::PopulateCompanyCurrencyFormat(FCompanyID, fs);
    return fs;
}

void TQvLocale::ApplyOptions(TFormatSettings& fs, const TMvLocaleOptions& options) const
{
    // The user's sign choice is mapped first, because CodeNegCurrFormat below works on the mapped
    // value.
    fs.NegCurrFormat =
        MvFormatSettings::MapNegCurrFormat(fs.NegCurrFormat, options.Currency.NegativeSign);
    if (options.Currency.UseCountryCodeCurrencyString) {
        fs.CurrencyString = FMvLocale->GetISO4217(RegionalId());
        // Formats 0 and 1 become 2 and 3; higher values stay as they are.
        if (fs.CurrencyFormat <= 1)
            fs.CurrencyFormat += 2;
        fs.NegCurrFormat = MvFormatSettings::CodeNegCurrFormat(fs.NegCurrFormat);
    }
    // With the locale's own format, the stored date and time options are ignored and only the
    // short date is normalised.
    if (options.Date.UseLocaleFormat) {
        fs.ShortDateFormat = NormaliseDateFormat(fs.ShortDateFormat);
        return;
    }
    fs.ShortDateFormat = options.Date.DateFormat;
    fs.ShortTimeFormat = options.Date.TimeFormat;
    fs.DateSeparator = options.Date.DateSeparator;
    fs.TimeSeparator = options.Date.TimeSeparator;
    // The options hold no month or day names, so these are taken from a fresh regional record.
    const TFormatSettings names = FMvLocale->GetFormatSettings(RegionalId());
    fs.ShortMonthNames = names.ShortMonthNames;
    fs.LongMonthNames = names.LongMonthNames;
    fs.ShortDayNames = names.ShortDayNames;
    fs.LongDayNames = names.LongDayNames;
}

// FFormat first receives the base format, because SystemOptions may call LoadOptions, which reads
// its defaults through FormatSettings. If the currency string is empty, FormatSettings would start
// another build from there without end; FBuilding stops that.
void TQvLocale::BuildFormat()
{
    FBuilding = true;
    FFormat = BaseFormat();
    TFormatSettings fs = FFormat;
    try {
        ApplyOptions(fs, SystemOptions());
    } catch (...) {
        // Left set, the flag would keep FormatSettings from ever building again on demand.
        FBuilding = false;
        throw;
    }
    FBuilding = false;
    FFormat = fs;
    // Sent after FFormat is stored, so handlers read the new format.
    QvLocaleSignals::Send(QvLocaleSignals::FormatsRebuilt);
}

// Needs no building flag, since the option defaults come from the screen format and not from
// FFormatReport. If loading the options throws, the previous report format stays.
void TQvLocale::BuildFormatReport()
{
    TFormatSettings fs = BaseFormat();
    ApplyOptions(fs, ReportOptions());
    FFormatReport = fs;
    QvLocaleSignals::Send(QvLocaleSignals::FormatsRebuilt);
}

// The grid shows the screen format without a currency symbol and with its own negative sign.
void TQvLocale::BuildGridFormat()
{
    FGridFormat = FormatSettings();
    FGridFormat.CurrencyString.clear();
    FGridFormat.NegCurrFormat = MvFormatSettings::MapNegCurrFormat(
        FGridFormat.NegCurrFormat, SystemOptions().Currency.NegativeSignGrid);
}

TFormatSettings TQvLocale::FormatSettings()
{
    // An empty currency string counts as not built yet, so a format that really has none is built
    // again on each call outside a build.
    if (FFormat.CurrencyString.isEmpty() && !FBuilding)
        BuildFormat();
    return FFormat;
}

TFormatSettings TQvLocale::FormatSettingsReport()
{
    if (FFormatReport.CurrencyString.isEmpty())
        BuildFormatReport();
    return FFormatReport;
}

TFormatSettings TQvLocale::FormatSettingsGrid()
{
    // The grid's currency string is always empty, so it follows the screen format on every read.
    if (FGridFormat.CurrencyString.isEmpty())
        BuildGridFormat();
    return FGridFormat;
}

// Values missing from the store default to the screen format for both groups. During BuildFormat
// that is the base format; for the report group it is normally the finished one, so an unset
// report date format follows the user's screen choice.
TMvLocaleOptions TQvLocale::LoadOptions(TGroup group)
{
    const TOptionNames& n = group == TGroup::Screen ? ScreenNames : ReportNames;
    const TFormatSettings fs = FormatSettings();
    TMvLocaleOptions o;
    o.Date.DateFormat =
        TStringOption::GetOption(User, NoModule, Name(n.DateFormat), fs.ShortDateFormat);
    o.Date.TimeFormat =
        TStringOption::GetOption(User, NoModule, Name(n.TimeFormat), fs.ShortTimeFormat);
    o.Date.DateSeparator =
        TCharOption::GetOption(User, NoModule, Name(n.DateSeparator), fs.DateSeparator);
    o.Date.TimeSeparator =
        TCharOption::GetOption(User, NoModule, Name(n.TimeSeparator), fs.TimeSeparator);
    o.Date.UseLocaleFormat = TBoolOption::GetOption(User, NoModule, Name(n.UseLocaleFormat), true);
    o.Currency.NegativeSign =
        TNegativeSignOption::GetOption(User, NoModule, Name(n.NegativeSign),
                                       MvFormatSettings::ClassifyNegCurrFormat(fs.NegCurrFormat));
    // The grid sign defaults to parentheses whatever the locale uses.
    if (n.NegativeSignGrid)
        o.Currency.NegativeSignGrid = TNegativeSignOption::GetOption(
            User, NoModule, Name(n.NegativeSignGrid), TNegativeSign::nsParens);
    o.Currency.NegRed = TBoolOption::GetOption(User, NoModule, Name(n.NegRed), false);
    o.Currency.UseCountryCodeCurrencyString =
        TBoolOption::GetOption(User, NoModule, Name(n.CountryCode), false);
    return o;
}

void TQvLocale::SaveOptions(TGroup group, const TMvLocaleOptions& o)
{
    const TOptionNames& n = group == TGroup::Screen ? ScreenNames : ReportNames;
    TStringOption::SetOption(User, NoModule, Name(n.DateFormat), o.Date.DateFormat);
    TStringOption::SetOption(User, NoModule, Name(n.TimeFormat), o.Date.TimeFormat);
    TCharOption::SetOption(User, NoModule, Name(n.DateSeparator), o.Date.DateSeparator);
    TCharOption::SetOption(User, NoModule, Name(n.TimeSeparator), o.Date.TimeSeparator);
    TBoolOption::SetOption(User, NoModule, Name(n.UseLocaleFormat), o.Date.UseLocaleFormat);
    // A failed write here raises EMvException and ends the save; the date and time values written
    // above stay in the store.
    TNegativeSignOption::SetOption(User, NoModule, Name(n.NegativeSign), o.Currency.NegativeSign);
    if (n.NegativeSignGrid)
        TNegativeSignOption::SetOption(User, NoModule, Name(n.NegativeSignGrid),
                                       o.Currency.NegativeSignGrid);
    TBoolOption::SetOption(User, NoModule, Name(n.NegRed), o.Currency.NegRed);
    TBoolOption::SetOption(User, NoModule, Name(n.CountryCode),
                           o.Currency.UseCountryCodeCurrencyString);
}

TMvLocaleOptions TQvLocale::SystemOptions()
{
    if (!FSystemOptionsCached) {
        FCachedSystemOptions = LoadOptions(TGroup::Screen);
        // Set only after loading succeeded, so a load that throws is tried again on the next call.
        FSystemOptionsCached = true;
    }
    return FCachedSystemOptions;
}

TMvLocaleOptions TQvLocale::ReportOptions()
{
    if (!FReportOptionsCached) {
        FCachedReportOptions = LoadOptions(TGroup::Report);
        FReportOptionsCached = true;
    }
    return FCachedReportOptions;
}

// The order matters: the values are stored, the cache is dropped, and BuildFormat then reads them
// back from the store. With the cache still set, the build would use the old options.
void TQvLocale::SetSystemOptions(const TMvLocaleOptions& value)
{
    SaveOptions(TGroup::Screen, value);
    FSystemOptionsCached = false;
    BuildFormat();
}

void TQvLocale::SetReportOptions(const TMvLocaleOptions& value)
{
    SaveOptions(TGroup::Report, value);
    FReportOptionsCached = false;
    BuildFormatReport();
}
