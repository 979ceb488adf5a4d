/*
 * Tests the locale layer from the dataset-opened signal to the finished texts, display formats and
 * masks. A test sends the signal, takes the locale object from the factory and reads formats from
 * it or through a format controller; options changed on the locale are saved and rebuild its
 * formats. The factory, the company format reader and the user's default locale name are
 * process-wide, so the fixture resets them around each test and they must be set before a dataset
 * is opened.
 */
#include "core/options/ALocaleFactoryP.h"
#include "core/options/ALocaleFieldFormatUtils.h"
#include "core/options/ALocaleOvcMaskUtilsP.h"
#include "core/options/AOptionsP.h"
#include "core/options/MvFormatSettings.h"
#include "core/options/MvLocaleP.h"
#include "core/options/QvLocaleFormatController.h"
#include "core/options/QvLocaleSignals.h"
#include "core/options/QvProductNames.h"

#include "testing/QvTest.h"

#include <QLocale>
#include <clocale>

namespace {

using namespace AOptionsP;

class LocaleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QvTest::TempDir();
        // A locale left by an earlier test would otherwise still be served, and the test that
        // expects none would fail.
        TQvLocaleFactory::Instance().Reset();
        // Pins the user's locale so that the results do not vary with the machine.
        TMvLocale::SetUserDefaultLocaleName(QStringLiteral("en-AU"));
    }
    void TearDown() override
    {
        TQvLocaleFactory::Instance().Reset();
        TQvLocaleD::SetReader(nullptr);
        TMvLocale::SetUserDefaultLocaleName(QString());
    }

    static IQvLocalePtr OpenDataset(const QString& locale, int company = 1)
    {
        // The signal is the only input: the factory reacts to it, so the locale can be fetched
        // right afterwards.
        QvLocaleSignals::Send(QvLocaleSignals::DatasetOpened, locale, company);
        return TQvLocaleFactory::GetQvLocale();
    }

    // The company's currency format as the dataset would give it.
    static void CompanyFormat(uint8_t currencyFormat, uint8_t negCurrFormat,
                              const QString& symbol = QStringLiteral("$"))
    {
        // The values are captured by copy because the reader is called after this function has
        // returned. It answers the same format for any company.
        TQvLocaleD::SetReader([=](int, TFormatSettings& fs) {
            fs.CurrencyString = symbol;
            fs.CurrencyFormat = currencyFormat;
            fs.NegCurrFormat = negCurrFormat;
            return true;
        });
    }
};

// Day and month are single digits and differ, so missing padding or a swapped order shows in the
// text. The hour lies after noon to test the 12-hour form.
const QDateTime Afternoon(QDate(2024, 7, 5), QTime(15, 4, 5));

TEST_F(LocaleTest, NoDatasetYetRaisesLocaleException)
{
    try {
        TQvLocaleFactory::GetQvLocale();
        FAIL() << "no exception";
    } catch (const LocaleException& e) {
        EXPECT_EQ(e.Message(), "Locale or Session not initialised.");
    }
    // Creating the controller without a dataset is allowed; the exception comes with the first
    // request for formats.
    TQvLocaleFormatController controller;
    EXPECT_THROW(controller.FormatSettings(), LocaleException);
}

TEST_F(LocaleTest, AustralianScreenFormatWithoutStoredOptions)
{
    const auto locale = OpenDataset(QStringLiteral("en-AU"));
    const TFormatSettings fs = locale->FormatSettings();
    EXPECT_EQ(fs.ShortDateFormat, "dd/MM/yyyy");
    // Code 1 is the minus before the symbol, as in "-$1,234.50".
    EXPECT_EQ(fs.NegCurrFormat, 1);
    EXPECT_EQ(MvFormatSettings::FormatCurr(-1234.5, fs), "-$1,234.50");
    // The value is an exact binary half at the third decimal, so .125 becoming .13 shows rounding
    // away from zero.
    EXPECT_EQ(MvFormatSettings::FormatCurr(1234567.125, fs), "$1,234,567.13");
    EXPECT_EQ(MvFormatSettings::FormatDateTime(QStringLiteral("mmm yyyy"), Afternoon, fs),
              "Jul 2024");
    EXPECT_EQ(MvFormatSettings::FormatDateTime(fs.LongDateFormat, Afternoon, fs),
              "Friday, 5 July 2024");
    // The name arrays count from 0: index 8 is September, 5 is June, and day 0 is Sunday.
    EXPECT_EQ(fs.ShortMonthNames[8], "Sep");
    EXPECT_EQ(fs.LongMonthNames[5], "June");
    EXPECT_EQ(fs.ShortDayNames[0], "Sun");
    EXPECT_EQ(locale->LocaleEngCountryName(), "Australia");
    EXPECT_EQ(locale->UserSystemLocale(), "en-AU");

    TQvLocaleFormatController controller;
    const auto helpers = controller.FormatHelpers();
    EXPECT_EQ(helpers->ShortDateText(QDate(2024, 9, 3)), "03/09/2024");
    EXPECT_EQ(helpers->ShortDateTimeText(Afternoon), "05/07/2024 3:04:05 PM");
    // The section before the semicolon serves positive values, the one after it negative values.
    // The report form is the same pattern without the symbol.
    EXPECT_EQ(helpers->FieldCurrencyDisplayFormat(), ",$0.00;,-$0.00");
    EXPECT_EQ(helpers->FieldCurrencyReportFormat(), ",0.00;,-0.00");
    EXPECT_EQ(helpers->FieldCurrencyReportFormatNoDecimalsWithCurrencySymbol(), ",$0;,-$0");
    // Grids show negatives in parentheses unless the user chose otherwise.
    EXPECT_EQ(helpers->FieldGridCurrencyDisplayFormatZeroAsNull(), ",0.00;,(0.00);#");
    // Grid masks carry no symbol, and the variants differ only in their decimals: two, four or
    // none.
    EXPECT_EQ(helpers->OvcGridCurrencyPicMask(), "#,###,###,###.##p");
    EXPECT_EQ(helpers->OvcGridCurrencyPicMask4Decimals(), "#,###,###,###.####p");
    EXPECT_EQ(helpers->OvcGridCurrencyPicMaskNoDecimals(), "#,###,###,###p");
    EXPECT_EQ(helpers->FieldFooterSummaryCurrencyDisplayFormat(),
              helpers->FieldGridCurrencyDisplayFormat());
    EXPECT_EQ(helpers->FieldSummaryCurrencyDisplayFormat(),
              helpers->FieldGridCurrencyDisplayFormat());
    // The screen text sets a blank after a leading symbol, the report text does not.
    EXPECT_EQ(helpers->CurrencyText(QStringLiteral("12.00")), "$ 12.00");
    EXPECT_EQ(helpers->CurrencyReportText(QStringLiteral("12.00"), true), "$12.00");
}

TEST_F(LocaleTest, NewZealandUsesItsOwnCodeAndTheSameForms)
{
    const auto locale = OpenDataset(QStringLiteral("en-NZ"));
    // SystemOptions is changed as a copy; the new setting takes effect only when it is passed back
    // to SetSystemOptions.
    TMvLocaleOptions options = locale->SystemOptions();
    options.Currency.UseCountryCodeCurrencyString = true;
    locale->SetSystemOptions(options);
    const TFormatSettings fs = locale->FormatSettings();
    EXPECT_EQ(fs.CurrencyString, "NZD");
    // A code of letters needs a blank, so the format becomes 2 and one dollar reads "NZD 1.00".
    EXPECT_EQ(fs.CurrencyFormat, 2);
    EXPECT_EQ(MvFormatSettings::FormatCurr(1, fs), "NZD 1.00");
    EXPECT_EQ(MvFormatSettings::FormatCurr(-1, fs), "-NZD 1.00");
    EXPECT_EQ(locale->LocaleEngCountryName(), "New Zealand");
}

TEST_F(LocaleTest, CountryCodeInPlaceOfTheSymbol)
{
    // The company format starts without a blank, 0 and 1. The country code turns these into 2 and
    // 9, the same placement with a blank: "$1.00" becomes "AUD 1.00" and "-$1.00" becomes "-AUD
    // 1.00".
    CompanyFormat(0, 1);
    const auto locale = OpenDataset(QStringLiteral("en-AU"));
    TMvLocaleOptions options = locale->SystemOptions();
    options.Currency.UseCountryCodeCurrencyString = true;
    locale->SetSystemOptions(options);
    const TFormatSettings fs = locale->FormatSettings();
    EXPECT_EQ(fs.CurrencyString, "AUD");
    EXPECT_EQ(fs.CurrencyFormat, 2);
    EXPECT_EQ(fs.NegCurrFormat, 9);
    // The report group keeps its own options.
    EXPECT_EQ(locale->FormatSettingsReport().CurrencyString, "$");
}

TEST_F(LocaleTest, NegativeSignDefaultsFollowTheCompanyFormat)
{
    // The sign option is derived from the company's negative format: 10 ends in a minus, 12 has it
    // before the digits, 14 and 0 use parentheses. The format itself must keep its exact code,
    // since 14 and 0 share one sign kind but differ in the blank.
    const struct
    {
        uint8_t Format;
        TNegativeSign Sign;
    } cases[] = {{10, TNegativeSign::nsTrailing},
                 {12, TNegativeSign::nsLeading},
                 {14, TNegativeSign::nsParens},
                 {0, TNegativeSign::nsParens}};
    for (const auto& c : cases) {
        // The reader has to be in place before the dataset opens, so each round sets it and opens
        // a new locale.
        CompanyFormat(0, c.Format);
        const auto locale = OpenDataset(QStringLiteral("en-AU"));
        EXPECT_EQ(locale->SystemOptions().Currency.NegativeSign, c.Sign) << int(c.Format);
        EXPECT_EQ(locale->FormatSettings().NegCurrFormat, c.Format) << int(c.Format);
    }
}

TEST_F(LocaleTest, SavedOptionsChangeScreenAndGridFormats)
{
    const auto locale = OpenDataset(QStringLiteral("en-AU"));
    TMvLocaleOptions options = locale->SystemOptions();
    // Screen and grid get different signs on purpose, to show that they are handled separately.
    options.Currency.NegativeSign = TNegativeSign::nsParens;
    options.Currency.NegativeSignGrid = TNegativeSign::nsTrailing;
    options.Currency.NegRed = true;
    // The date format set below counts only while the locale's own format is switched off.
    options.Date.UseLocaleFormat = false;
    options.Date.DateFormat = QStringLiteral("yyyy/MM/dd");
    // A slash in the format stands for the separator, so "yyyy/MM/dd" prints as 2024-07-05.
    options.Date.DateSeparator = u'-';
    locale->SetSystemOptions(options);

    const TFormatSettings fs = locale->FormatSettings();
    EXPECT_EQ(MvFormatSettings::FormatCurr(-5, fs), "($5.00)");
    EXPECT_EQ(MvFormatSettings::FormatDateTime(fs.ShortDateFormat, Afternoon, fs), "2024-07-05");
    const TFormatSettings grid = locale->FormatSettingsGrid();
    // Grid amounts have no symbol. Format 3 puts the minus at the end, so -5 reads "5.00-".
    EXPECT_TRUE(grid.CurrencyString.isEmpty());
    EXPECT_EQ(grid.NegCurrFormat, 3);
    EXPECT_EQ(MvFormatSettings::FormatCurr(-5, grid), "5.00-");

    // A new locale object reads the options back from the user's store.
    const auto reopened = OpenDataset(QStringLiteral("en-AU"));
    EXPECT_EQ(reopened->SystemOptions().Currency.NegativeSign, TNegativeSign::nsParens);
    EXPECT_TRUE(reopened->SystemOptions().Currency.NegRed);
    EXPECT_EQ(reopened->SystemOptions().Date.DateSeparator, u'-');
    // The report options were not part of the save and still hold their own grid sign.
    EXPECT_EQ(reopened->ReportOptions().Currency.NegativeSignGrid, TNegativeSign::nsLeading);

    TQvLocaleFormatController controller;
    EXPECT_TRUE(controller.OptionsCurrency()->NegativesRed());
    EXPECT_FALSE(controller.OptionsCurrency()->CountryCodeCurrencySymbol());
    EXPECT_EQ(controller.OptionsCurrency()->DebitColor(), 0x020000E6u);
    EXPECT_FALSE(controller.OptionsDate()->UseLocaleFormat());
}

TEST_F(LocaleTest, DateFormatNormalisationAndChoices)
{
    const auto locale = OpenDataset(QStringLiteral("en-AU"));
    // Day and month become two digits, and a month name is reduced to its number, so "d MMMM yyyy"
    // gives "dd MM yyyy". Separators and the length of the year stay as they are, and a lower-case
    // m is read as the month.
    const struct
    {
        const char* In;
        const char* Out;
    } cases[] = {{"d/M/yyyy", "dd/MM/yyyy"}, {"d/MM/yyyy", "dd/MM/yyyy"},
                 {"dd-MMM-yy", "dd-MM-yy"},  {"d MMMM yyyy", "dd MM yyyy"},
                 {"m.d.yy", "MM.dd.yy"},     {"yyyy-MM-dd", "yyyy-MM-dd"}};
    for (const auto& c : cases)
        EXPECT_EQ(locale->NormaliseDateFormat(QString::fromLatin1(c.In)), c.Out) << c.In;

    const QStringList dates = locale->ShortDateFormats();
    // The order of the choices is part of the check, for dates and times alike.
    EXPECT_EQ(dates, QStringList({"dd/MM/yy", "dd/MM/yyyy", "yy/MM/dd", "yyyy-MM-dd"}));
    EXPECT_EQ(locale->ShortTimeFormats(), QStringList({"H:mm", "HH:mm", "h:mm tt", "hh:mm tt"}));
}

TEST_F(LocaleTest, ChangeHandlersRunOncePerRebuiltFormat)
{
    const auto locale = OpenDataset(QStringLiteral("en-AU"));
    TQvLocaleFormatController controller;
    int calls = 0;
    const int token = controller.RegisterForChange([&calls] { ++calls; });
    // Saving the options unchanged still rebuilds the format and notifies once; no comparison with
    // the old values suppresses it.
    locale->SetSystemOptions(locale->SystemOptions());
    EXPECT_EQ(calls, 1);
    calls = 0;
    // The existing locale object switches in place, without a new dataset signal, and this change
    // runs the handler twice.
    QvLocaleSignals::Send(QvLocaleSignals::LocaleChanged, QStringLiteral("en-NZ"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(locale->Locale(), "en-NZ");
    controller.UnRegisterForChange(token);
    // Repeating the call with a token already removed must do no harm.
    controller.UnRegisterForChange(token);
    // Would notify a handler that was still registered, so the count staying at 2 proves the
    // removal.
    locale->SetReportOptions(locale->ReportOptions());
    EXPECT_EQ(calls, 2);
}

TEST_F(LocaleTest, CurrencyTextFollowsTheSymbolPlacement)
{
    // Formats 3 and 8 put the symbol last after a blank, for positive and negative amounts.
    CompanyFormat(3, 8, QStringLiteral("kr"));
    OpenDataset(QStringLiteral("en-AU"));
    TQvLocaleFormatController controller;
    const auto helpers = controller.FormatHelpers();
    EXPECT_EQ(helpers->CurrencyText(QStringLiteral("12.00")), "12.00 kr");
    EXPECT_EQ(helpers->CurrencyReportText(QStringLiteral("12.00"), false), "12.00 kr");
    EXPECT_EQ(MvFormatSettings::FormatCurr(-12, controller.FormatSettings()), "-12.00 kr");
}

TEST_F(LocaleTest, FormatsIgnoreTheProcessLocale)
{
    // Opens the dataset and builds a new controller on each call, so nothing formatted in the
    // first run can be reused in the second.
    const auto render = [] {
        const auto locale = OpenDataset(QStringLiteral("en-AU"));
        TQvLocaleFormatController controller;
        const auto helpers = controller.FormatHelpers();
        const TFormatSettings fs = controller.FormatSettings();
        return QStringList{
            MvFormatSettings::FormatCurr(-1234567.891, fs),
            MvFormatSettings::FormatCurr(0.5, fs),
            helpers->ShortDateTimeText(Afternoon),
            MvFormatSettings::FormatDateTime(fs.LongDateFormat, Afternoon, fs),
            MvFormatSettings::FormatDateTime(QStringLiteral("mmm yyyy"), Afternoon, fs),
            helpers->FieldCurrencyDisplayFormat(),
            helpers->OvcGridCurrencyPicMask()};
    };
    const QStringList before = render();
    // A machine whose user and process run a comma-decimal locale.
    TQvLocaleFactory::Instance().Reset();
    // The dataset stays en-AU in both runs. Only the surroundings change: the user's default
    // locale here, then Qt's default and the C library's.
    TMvLocale::SetUserDefaultLocaleName(QStringLiteral("de-DE"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Where the system lacks this locale the call changes nothing, and the test then rests on the
    // other two settings.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const QStringList after = render();
    // Both are process-wide and would affect later tests; the user's default locale is put back by
    // TearDown.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_EQ(before, after);
    // Fixed texts as well, since two equal lists could still be wrong in the same way.
    EXPECT_EQ(before.at(0), "-$1,234,567.89");
    EXPECT_EQ(before.at(1), "$0.50");
    EXPECT_EQ(before.at(2), "05/07/2024 3:04:05 PM");
    EXPECT_EQ(before.at(4), "Jul 2024");
    EXPECT_EQ(before.at(5), ",$0.00;,-$0.00");
}

TEST_F(LocaleTest, DisplayFormatsAndMasksFromExplicitRecords)
{
    TFormatSettings fs;
    fs.CurrencyString = QStringLiteral("$");
    fs.CurrencyFormat = 0;
    fs.NegCurrFormat = 0;
    // The separators are swapped on purpose: display formats and masks keep the comma for grouping
    // and the point for decimals, whatever the record holds.
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = u'.';
    // The record has a symbol, but the first flag leaves it out. The third section "#" makes zero
    // show as empty.
    EXPECT_EQ(TQvFieldFormatUtils::FormatSettingsToCurrencyDisplayFormat(fs, false, true, true),
              ",0.00;,(0.00);#");
    // Four digits with grouping give "#,###", and a last argument of 0 still yields two decimals.
    // With negative format 0, in parentheses, the mask ends in "p".
    EXPECT_EQ(TQvOvcPicMaskUtils::FormatSettingsToCurrencyPicMask(fs, 4, true, true, 0),
              "$#,###.##p");
    // Format 3, the trailing minus, ends the mask in "g". Without symbol and grouping three digits
    // are "###", and the last argument 1 leaves one decimal.
    fs.NegCurrFormat = 3;
    EXPECT_EQ(TQvOvcPicMaskUtils::FormatSettingsToCurrencyPicMask(fs, 3, false, false, 1),
              "###.#g");
}

TEST_F(LocaleTest, RegistryOptionsReadDefaultsAndRoundTrip)
{
    const auto mod = TQuorvelModules::qmNoModule;
    const auto user = AOptionsP::TOptionType::otUser;
    EXPECT_EQ(TOptionBase::GetOptionsRegistryKey(mod),
              GetProductRegistryKey() + "\\QvOptions\\Suite");
    // Nothing is stored yet, so each option type answers with the default it is given.
    EXPECT_EQ(TStringOption::GetOption(user, mod, "S", "def"), "def");
    EXPECT_EQ(TBoolOption::GetOption(user, mod, "B", true), true);
    EXPECT_EQ(TNegativeSignOption::GetOption(user, mod, "N", TNegativeSign::nsTrailing),
              TNegativeSign::nsTrailing);

    EXPECT_TRUE(TBoolOption::SetOption(user, mod, "B", false));
    EXPECT_FALSE(TBoolOption::GetOption(user, mod, "B", true));
    // An empty text is a stored value, not a missing one, so the next read gives "" and not "def".
    EXPECT_TRUE(TStringOption::SetOption(user, mod, "S", QString()));
    EXPECT_EQ(TStringOption::GetOption(user, mod, "S", "def"), "");
    // Read as a character, the same empty text gives the null character instead of the default.
    EXPECT_EQ(TCharOption::GetOption(user, mod, "S", u'x'), QChar());
    // Signs are stored under their full enumerator name. The shortened "Parens" further down is
    // not recognised and falls back to the default.
    EXPECT_TRUE(TStringOption::SetOption(user, mod, "N", "nsParens"));
    EXPECT_EQ(TNegativeSignOption::GetOption(user, mod, "N", TNegativeSign::nsLeading),
              TNegativeSign::nsParens);
    EXPECT_TRUE(TStringOption::SetOption(user, mod, "N", "Parens"));
    EXPECT_EQ(TNegativeSignOption::GetOption(user, mod, "N", TNegativeSign::nsLeading),
              TNegativeSign::nsLeading);
    // A value of another kind reads as the default.
    EXPECT_EQ(TBoolOption::GetOption(user, mod, "N", true), true);

    const auto machine = AOptionsP::TOptionType::otMachine;
    // Writing a machine option is refused with false. The read after it returns "def" although the
    // user's "S" is stored as empty, so the two kinds do not share values.
    EXPECT_FALSE(TStringOption::SetOption(machine, mod, "S", "x"));
    EXPECT_EQ(TStringOption::GetOption(machine, mod, "S", "def"), "def");
}

} // namespace
