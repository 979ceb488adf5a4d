#pragma once

// The locale object of the open dataset: screen, grid and report format settings built from
// the user's default locale, the company's currency format and the user's locale options. The
// records are handed to every formatting call; nothing process-wide is changed, so worker
// threads and transfer files never see a locale they did not ask for.

#include "core/options/MvLocaleI.h"

#include <QRegularExpression>
#include <memory>

class IQvLocale
{
public:
    virtual ~IQvLocale() = default;

    virtual TFormatSettings FormatSettings() = 0;
    virtual TFormatSettings FormatSettingsGrid() = 0;
    virtual TFormatSettings FormatSettingsReport() = 0;
    virtual QString Locale() const = 0;
    virtual QString UserSystemLocale() const = 0;
    virtual QStringList ShortDateFormats() const = 0;
    virtual QStringList ShortTimeFormats() const = 0;
    virtual QString LocaleEngCountryName() const = 0;
    virtual void SetLocale(const QString& value) = 0;
    virtual TMvLocaleOptions SystemOptions() = 0;
    virtual TMvLocaleOptions ReportOptions() = 0;
    virtual void SetSystemOptions(const TMvLocaleOptions& value) = 0;
    virtual void SetReportOptions(const TMvLocaleOptions& value) = 0;
    virtual IMvLocalePtr MvLocale() const = 0;
    virtual QString NormaliseDateFormat(const QString& format) const = 0;
};
using IQvLocalePtr = std::shared_ptr<IQvLocale>;

// Reads the company's currency format from the dataset. The database layer installs the reader
// (the stored function "Company_CurrencyFormat_Get"); without one the record stays as it is.
class TQvLocaleD
{
public:
    // Fills the currency fields of `fs` from the company's first row; false when there is none.
    using TReader = std::function<bool(int companyId, TFormatSettings& fs)>;

    static void SetReader(TReader reader);
    static void PopulateCompanyCurrencyFormat(int companyId, TFormatSettings& fs);
};

class TQvLocale final : public IQvLocale
{
public:
    TQvLocale(const QString& localeName, int companyId);
    ~TQvLocale() override;
    TQvLocale(const TQvLocale&) = delete;
    TQvLocale& operator=(const TQvLocale&) = delete;

    TFormatSettings FormatSettings() override;
    TFormatSettings FormatSettingsGrid() override;
    TFormatSettings FormatSettingsReport() override;
    QString Locale() const override { return FLocale; }
    QString UserSystemLocale() const override;
    QStringList ShortDateFormats() const override;
    QStringList ShortTimeFormats() const override;
    QString LocaleEngCountryName() const override;
    void SetLocale(const QString& value) override;
    TMvLocaleOptions SystemOptions() override;
    TMvLocaleOptions ReportOptions() override;
    void SetSystemOptions(const TMvLocaleOptions& value) override;
    void SetReportOptions(const TMvLocaleOptions& value) override;
    IMvLocalePtr MvLocale() const override { return FMvLocale; }
    QString NormaliseDateFormat(const QString& format) const override;

private:
    enum class TGroup { Screen, Report };

    void BuildFormat();
    void BuildFormatReport();
    void BuildGridFormat();
    TLocaleId RegionalId() const;
    TFormatSettings BaseFormat() const;
    void ApplyOptions(TFormatSettings& fs, const TMvLocaleOptions& options) const;
    TMvLocaleOptions LoadOptions(TGroup group);
    void SaveOptions(TGroup group, const TMvLocaleOptions& options);
    void HandleSignal(const QString& key, const QString& text);

    IMvLocalePtr FMvLocale;
    TFormatSettings FFormat;
    TFormatSettings FGridFormat;
    TFormatSettings FFormatReport;
    int FCompanyID = 0;
    QRegularExpression FReMonths;
    QRegularExpression FReDays;
    QString FLocale;
    TLocaleId FLocaleID = 0;
    int FSig = 0;
    TMvLocaleOptions FCachedSystemOptions;
    bool FSystemOptionsCached = false;
    TMvLocaleOptions FCachedReportOptions;
    bool FReportOptionsCached = false;
    // Set while a format is built: the option defaults read the format being built.
    bool FBuilding = false;
};
