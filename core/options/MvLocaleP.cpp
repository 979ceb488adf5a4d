/*
 * Answers questions about locales by id, from fixed data for the home countries and from QLocale
 * for the rest. An id is a position, counted from 1, in the list that Installed() builds; id 0 is
 * the user's default locale. Queries turn the id into a name with GetRFC4646, and those on
 * country, currency and formats then ask HomeCountry which source to use. The list and the
 * override of the default locale are shared by all instances.
 */
#include "core/options/MvLocaleP.h"

#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <vector>

namespace {

// The regional defaults of the program's home countries.
struct TRegionalDefaults
{
    const char* Name;
    const char* Country;
    const char* Currency;
};

// The order fixes the ids: en-AU is 1 and en-NZ is 2. A new row shifts ids that follow it, and its
// locale gets the formats of HomeFormatSettings and the fixed date and time lists.
constexpr TRegionalDefaults HomeCountries[] = {
    {"en-AU", "Australia", "AUD"},
    {"en-NZ", "New Zealand", "NZD"},
};

// Null means the name is no home country, and callers then turn to QLocale. The comparison is
// exact, letter case included.
const TRegionalDefaults* HomeCountry(const QString& name)
{
    for (const auto& home : HomeCountries)
        if (name == QLatin1String(home.Name))
            return &home;
    return nullptr;
}

// Fixed values that do not depend on the system's regional data. In the layouts of
// MvFormatSettings, CurrencyFormat 0 and NegCurrFormat 1 write "$5.00" and "-$5.00".
TFormatSettings HomeFormatSettings()
{
    TFormatSettings fs;
    fs.CurrencyString = QStringLiteral("$");
    fs.CurrencyFormat = 0;
    fs.CurrencyDecimals = 2;
    fs.NegCurrFormat = 1;
    fs.ThousandSeparator = u',';
    fs.DecimalSeparator = u'.';
    fs.DateSeparator = u'/';
    fs.TimeSeparator = u':';
    fs.ShortDateFormat = QStringLiteral("d/MM/yyyy");
    fs.LongDateFormat = QStringLiteral("dddd, d MMMM yyyy");
    fs.ShortTimeFormat = QStringLiteral("h:mm tt");
    fs.LongTimeFormat = QStringLiteral("h:mm:ss tt");
    fs.TimeAMString = QStringLiteral("AM");
    fs.TimePMString = QStringLiteral("PM");
    const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                            "July",    "August",   "September", "October", "November", "December"};
    const char* days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                          "Thursday", "Friday", "Saturday"};
    for (int i = 0; i < 12; ++i) {
        fs.LongMonthNames[i] = QLatin1String(months[i]);
        fs.ShortMonthNames[i] = fs.LongMonthNames[i].left(3);
    }
    for (int i = 0; i < 7; ++i) {
        fs.LongDayNames[i] = QLatin1String(days[i]);
        fs.ShortDayNames[i] = fs.LongDayNames[i].left(3);
    }
    return fs;
}

// Qt's patterns use "ap"/"AP" for the day-half marker and "t" for the time zone.
QString FromQtTimeFormat(QString format)
{
    // The zone letters must go before the marker is converted, or the new "tt" would be removed as
    // well: "h:mm:ss AP t" becomes "h:mm:ss AP", then "h:mm:ss tt".
    format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    format.replace(QRegularExpression(QStringLiteral("(ap|AP|a|A)")), QStringLiteral("tt"));
    return format.trimmed();
}

// Takes the first character that is no listed letter, blank or quote: "d/MM/yyyy" with "dMy" gives
// '/'.
QChar FirstSeparator(const QString& format, const QString& letters, QChar fallback)
{
    for (const QChar c : format)
        if (!letters.contains(c) && !c.isSpace() && c != u'\'')
            return c;
    return fallback;
}

TFormatSettings QtFormatSettings(const QLocale& loc)
{
    TFormatSettings fs;
    fs.CurrencyString = loc.currencySymbol(QLocale::CurrencySymbol);
    fs.DecimalSeparator = loc.decimalPoint().isEmpty() ? QChar(u'.') : loc.decimalPoint().at(0);
    // A locale without grouping gets a null separator, which FormatFloat takes as no grouping.
    fs.ThousandSeparator = loc.groupSeparator().isEmpty() ? QChar() : loc.groupSeparator().at(0);
    // The layout is read off a sample amount written with "C" as its symbol. "1.00 C" has the
    // symbol last and a blank, so 1 + 2 gives 3, the "N C" layout.
    const QString positive = loc.toCurrencyString(1.0, QStringLiteral("C"));
    const bool symbolFirst = positive.startsWith(u'C');
    const bool blank = positive.contains(QRegularExpression(QStringLiteral("C\\s|\\sC")));
    fs.CurrencyFormat = (symbolFirst ? 0 : 1) + (blank ? 2 : 0);
    const QString negative = loc.toCurrencyString(-1.0, QStringLiteral("C"));
    // The results index NegativePatterns in MvFormatSettings: "-C1.00" gives 1. Symbol side and
    // blank come from the positive sample.
    if (negative.startsWith(u'('))
        fs.NegCurrFormat = symbolFirst ? (blank ? 14 : 0) : (blank ? 15 : 4);
    else if (negative.startsWith(u'-'))
        fs.NegCurrFormat = symbolFirst ? (blank ? 9 : 1) : (blank ? 8 : 5);
    else
        fs.NegCurrFormat = symbolFirst ? (blank ? 12 : 2) : (blank ? 8 : 5);
    fs.ShortDateFormat = loc.dateFormat(QLocale::ShortFormat);
    fs.LongDateFormat = loc.dateFormat(QLocale::LongFormat);
    fs.ShortTimeFormat = FromQtTimeFormat(loc.timeFormat(QLocale::ShortFormat));
    fs.LongTimeFormat = FromQtTimeFormat(loc.timeFormat(QLocale::LongFormat));
    fs.DateSeparator = FirstSeparator(fs.ShortDateFormat, QStringLiteral("dMy"), u'/');
    // Needs the converted format, where the marker is "tt" and its letter is listed; Qt's "AP"
    // ahead of the hour would be taken for a separator.
    fs.TimeSeparator = FirstSeparator(fs.LongTimeFormat, QStringLiteral("hHmst"), u':');
    fs.TimeAMString = loc.amText();
    fs.TimePMString = loc.pmText();
    for (int i = 0; i < 12; ++i) {
        fs.LongMonthNames[i] = loc.monthName(i + 1, QLocale::LongFormat);
        fs.ShortMonthNames[i] = loc.monthName(i + 1, QLocale::ShortFormat);
    }
    for (int i = 0; i < 7; ++i) {
        // The record's week starts on Sunday while Qt counts Monday 1 to Sunday 7, so index 0 asks
        // for day 7.
        const int qtDay = i == 0 ? 7 : i;
        fs.LongDayNames[i] = loc.dayName(qtDay, QLocale::LongFormat);
        fs.ShortDayNames[i] = loc.dayName(qtDay, QLocale::ShortFormat);
    }
    return fs;
}

// The installed locales: the home countries first, then every locale Qt knows.
const std::vector<QString>& Installed()
{
    // Built once on first use and not changed after, so ids hold for the whole run. They follow
    // the order of Qt's list, so across runs the name is the firmer key.
    static const std::vector<QString> names = [] {
        std::vector<QString> list;
        for (const auto& home : HomeCountries)
            list.push_back(QLatin1String(home.Name));
        const auto all = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                  QLocale::AnyTerritory);
        for (const QLocale& loc : all) {
            const QString name = loc.bcp47Name();
            if (loc.language() == QLocale::C || name.isEmpty())
                continue;
            // Keeps one name from getting two ids; the home countries, for one, are in the list
            // already.
            if (std::find(list.begin(), list.end(), name) == list.end())
                list.push_back(name);
        }
        return list;
    }();
    return names;
}

// Guards UserLocaleOverride, where an empty string means no override.
QMutex UserLocaleLock;
QString UserLocaleOverride;

} // namespace

QString TMvLocale::UserDefaultLocaleName()
{
    {
        QMutexLocker lock(&UserLocaleLock);
        if (!UserLocaleOverride.isEmpty())
            return UserLocaleOverride;
    }
    const QLocale system = QLocale::system();
    // The C locale names no region, so a home country stands in.
    if (system.language() == QLocale::C)
        return QStringLiteral("en-AU");
    return system.bcp47Name();
}

// Changes what id 0 means for every instance from the next query on; an empty name lifts the
// override.
void TMvLocale::SetUserDefaultLocaleName(const QString& name)
{
    QMutexLocker lock(&UserLocaleLock);
    UserLocaleOverride = name;
}

QList<TLocaleId> TMvLocale::Languages() const
{
    QList<TLocaleId> ids;
    for (size_t i = 0; i < Installed().size(); ++i)
        ids.append(TLocaleId(i + 1));
    return ids;
}

QString TMvLocale::GetRFC4646(TLocaleId id) const
{
    if (id == 0)
        return UserDefaultLocaleName();
    // Ids start at 1, hence the step back; an id past the end gives an empty name.
    return id <= Installed().size() ? Installed()[id - 1] : QString();
}

// Here 0 means not found, but passed on as an id it would mean the default locale, so callers must
// test for it.
TLocaleId TMvLocale::GetLocaleIDForRFC4646(const QString& name) const
{
    const auto& list = Installed();
    const auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? 0 : TLocaleId(it - list.begin() + 1);
}

QString TMvLocale::GetEngCountryName(TLocaleId id) const
{
    const QString name = GetRFC4646(id);
    if (const auto* home = HomeCountry(name))
        return QLatin1String(home->Country);
    return QLocale::territoryToString(QLocale(name).territory());
}

QString TMvLocale::GetLocCountryName(TLocaleId id) const
{
    return GetEngCountryName(id);
}

QString TMvLocale::GetNatCountryName(TLocaleId id) const
{
    const QString name = GetRFC4646(id);
    return HomeCountry(name) ? GetEngCountryName(id) : QLocale(name).nativeTerritoryName();
}

QString TMvLocale::GetEngLanguageName(TLocaleId id) const
{
    return QLocale::languageToString(QLocale(GetRFC4646(id)).language());
}

QString TMvLocale::GetLocLanguageName(TLocaleId id) const
{
    return GetEngLanguageName(id);
}

QString TMvLocale::GetNatLanguageName(TLocaleId id) const
{
    return QLocale(GetRFC4646(id)).nativeLanguageName();
}

QString TMvLocale::GetISO4217(TLocaleId id) const
{
    const QString name = GetRFC4646(id);
    if (const auto* home = HomeCountry(name))
        return QLatin1String(home->Currency);
    return QLocale(name).currencySymbol(QLocale::CurrencyIsoCode);
}

// Matches the whole English name exactly. A country with several languages yields several ids, in
// ascending order.
QList<TLocaleId> TMvLocale::GetLocaleIDsForEngCountryName(const QString& country) const
{
    QList<TLocaleId> ids;
    for (TLocaleId id : Languages())
        if (GetEngCountryName(id) == country)
            ids.append(id);
    return ids;
}

QStringList TMvLocale::GetShortDateFormats(TLocaleId id) const
{
    const QString name = GetRFC4646(id);
    if (HomeCountry(name))
        return {QStringLiteral("d/MM/yyyy"),  QStringLiteral("d/MM/yy"),
                QStringLiteral("dd/MM/yy"),   QStringLiteral("dd/MM/yyyy"),
                QStringLiteral("yy/MM/dd"),   QStringLiteral("d.M.yy"),
                QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd-MMM-yy")};
    const QString own = QLocale(name).dateFormat(QLocale::ShortFormat);
    QStringList formats{own};
    // Keeps the ISO form from being listed twice when it is the locale's own.
    if (own != QLatin1String("yyyy-MM-dd"))
        formats.append(QStringLiteral("yyyy-MM-dd"));
    return formats;
}

QStringList TMvLocale::GetShortTimeFormats(TLocaleId id) const
{
    const QString name = GetRFC4646(id);
    if (HomeCountry(name))
        return {QStringLiteral("h:mm tt"), QStringLiteral("hh:mm tt"), QStringLiteral("H:mm"),
                QStringLiteral("HH:mm")};
    return {FromQtTimeFormat(QLocale(name).timeFormat(QLocale::ShortFormat))};
}

TFormatSettings TMvLocale::GetFormatSettings(TLocaleId id) const
{
    const QString name = GetRFC4646(id);
    if (HomeCountry(name))
        return HomeFormatSettings();
    return QtFormatSettings(QLocale(name));
}

// Each call makes a new object, but the list and the override live at file level, so all instances
// share them.
IMvLocalePtr CreateOsLocale()
{
    return std::make_shared<TMvLocale>();
}
