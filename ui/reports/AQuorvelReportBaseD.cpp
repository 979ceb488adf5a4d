/*
 * Prepares a report module: its services, tables, parameters, display formats and preview window.
 * The constructor stores the services and sees to the format helpers; AfterConstruction then opens
 * the tables and runs DataModuleCreate, which fills in services not passed in from the global
 * container. InitReport and the zero-amount text take their formats from the same helpers, so
 * those must be in place before either runs.
 */
#include "ui/reports/AQuorvelReportBaseD.h"

#include "access/UacManager.h"
#include "core/base/AVersionInfoP.h"
#include "core/base/MvWin32.h"
#include "core/options/MvFormatSettings.h"
#include "core/options/QvLocaleFormatController.h"
#include "database/access/ADatabaseProviderI.h"
#include "datasets/Qv.Dataset.h"
#include "datasets/Qv.Session.h"
#include "platform/ioc/ServiceLocator.h"
#include "ui/reports/MvRPSystem.h"
#include "ui/reports/QvReportPreviewSupport.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace {

// Answers null when the container is not built or does not have the service, so a module can also
// be created without one.
template <class TService> std::shared_ptr<TService> FromContainer()
{
    TContainer& container = GlobalContainer();
    return container.IsBuilt() && container.HasService<TService>() ? container.Resolve<TService>()
                                                                   : nullptr;
}

IMvLocaleFormatHelpersPtr DefaultFormatHelpers()
{
    try {
        TQvLocaleFormatController controller;
        return controller.FormatHelpers();
    } catch (const LocaleException&) {
        // When the locale settings cannot be used, the general, grid and report formats are all
        // taken from the system user's settings, so they agree with each other.
        auto helpers = std::make_shared<TQvLocaleFormatHelpers>();
        const TFormatSettings user = TQvLocaleFormatController::SystemUserFormatSettings();
        helpers->SetFormatSettings(user);
        helpers->SetFormatSettingsGrid(user);
        helpers->SetFormatSettingsReport(user);
        return helpers;
    }
}

QString ClassNameOf(const std::exception& error)
{
    // The argument is a reference to a polymorphic type, so typeid gives the class actually thrown
    // and not std::exception.
    const char* mangled = typeid(error).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails the raw name is used. A std::runtime_error has the raw name
    // St13runtime_error and comes out as std::runtime_error.
    QString name = QString::fromLatin1(status == 0 && plain ? plain : mangled);
    // __cxa_demangle allocates its result with malloc, so it is released with free, after the
    // QString has copied it; free accepts null.
    std::free(plain);
    return name;
}

} // namespace

// The report arrives as a unique_ptr and its ownership moves in here; the form and the parameters
// come as raw pointers.
TDrillDownReport::TDrillDownReport(QWidget* aForm, std::unique_ptr<TdmRBReportBase> aReport,
                                   TDrillDownDataParams* aDrillDownDataParams)
    : fDrillDownForm(aForm)
    , fDrillDownReport(std::move(aReport))
    , fDrillDownDataParams(aDrillDownDataParams)
{}

TdmQuorvelReportBase::TdmQuorvelReportBase(QObject* AOwner, TServices aServices)
    : TdmRBReportBase(AOwner)
    , lfcQuorvelReportBase(std::move(aServices.FormatHelpers))
    , fDatabaseProvider(std::move(aServices.DatabaseProvider))
    , fDataset(std::move(aServices.Dataset))
{
    // Later methods use the helpers without a null check, so a caller that passes none gets the
    // default ones here.
    if (!lfcQuorvelReportBase)
        lfcQuorvelReportBase = DefaultFormatHelpers();
}

void TdmQuorvelReportBase::AfterConstruction()
{
    TdmRBReportBase::AfterConstruction();
    // Called here and not in the constructor, because the table list comes from a virtual method
    // and a derived module's override is not reached while the base is being constructed. The null
    // database selects the main one.
    OpenFormTables(this, nullptr);
    DataModuleCreate();
}

void TdmQuorvelReportBase::DataModuleCreate()
{
    // A service passed to the constructor wins; the container is asked just for a missing one.
    if (!fDatabaseProvider)
        fDatabaseProvider = FromContainer<IDatabaseProvider>();
    if (!fDataset)
        fDataset = FromContainer<IQvDataset>();
    // Tables already on the provider's database stay as OpenFormTables left them; one on another
    // database is closed before it is moved.
    if (TMvDataBase* database = fDatabaseProvider ? fDatabaseProvider->Database() : nullptr)
        for (const TFormTable& entry : FormTables())
            if (entry.Table && entry.Table->Database() != database) {
                entry.Table->Close();
                entry.Table->SetDatabase(database);
            }
    FProcessingDrillDown = false;
    // The company name is read just from a loaded dataset; otherwise the parameter is set to an
    // empty text.
    SetRptParam_CompanyName(fDataset && fDataset->GetDatasetLoaded() ? fDataset->GetName1()
                                                                     : QString());
    // The installation is held under no name here; the line under the title stays empty.
    SetRptParam_RegoName(QString());
    // The shared header and footer report gets the same settings as the module's own report, which
    // may be null, so dates and amounts look alike in both.
    for (TppReport* report : {&rptStdHdrFtr, GetReport()})
        if (report)
            report->FormatSettings = lfcQuorvelReportBase->FormatSettingsReport();
}

QString TdmQuorvelReportBase::GetTemplateFileName(bool FromDataset)
{
    GetReport();
    // "/" separates folders here: a report named "Profit/Loss" keeps "Profit-Loss.rtm".
    const QString name = QString(ReportName()).replace(u'/', u'-') + QStringLiteral(".rtm");
    // Without a session the folder part is empty.
    if (FromDataset)
        return CombinePath(QvSession() ? QvSession()->DataDir_Long() : QString(), name);
    return CombinePath(TMvWinPath::GetReportTemplatesDir(), name);
}

QString TdmQuorvelReportBase::GetTitleWithVersion(const QString& Title) const
{
    return Title + QStringLiteral(" v") + GetProgramVersionInfo()->ToString(4, false);
}

void TdmQuorvelReportBase::SetupPreviewForm(TppReport& Report)
{
    TMvRBPreviewForm* form = Report.PreviewForm();
    form->EmailMessage_NotConfigured = [] {
        return QStringLiteral(
            "No email method has been selected for Quorvel on this computer.\r\n\r\nPlease "
            "configure email from the Quorvel Suite screen; the screen first shown when you start "
            "Quorvel. \r\n\r\nTo configure email:\r\n 1. Click the 'Options' toolbar "
            "button.\r\n 2. Click the 'Send Emails' tab.");
    };
    // Mail is offered only where a mail service is set up and users are managed.
    const bool managed = TUACFactory::UACManager() != nullptr;
    form->SetEmail(managed ? ResolveEmail() : nullptr);
    // The email flag is cleared first and put back just when users are managed and the mail
    // service has a type, so a flag from an earlier setup does not survive.
    TMvRBSystemOptions options = form->SystemOptions() & ~TMvRBSystemOptions(rbsoShowEmail);
    if (managed && ReportEmailType(form->Email().get()) != TEmailType::etNoEmail)
        options |= rbsoShowEmail;
    form->SetSystemOptions(options);
}

QString TdmQuorvelReportBase::GetProducedByText(const QString& aText)
{
    return GetTitleWithVersion(aText);
}

// Gives text items without a display format one that suits their data type. A format set in the
// template is kept, and so is an empty one on types other than dates and currency.
void TdmQuorvelReportBase::InitReport()
{
    TppReport* report = GetReport();
    if (!report)
        return;
    try {
        const QString dateFormat = lfcQuorvelReportBase->FormatSettingsReport().ShortDateFormat;
        const QString currencyFormat = lfcQuorvelReportBase->FieldCurrencyDisplayFormat();
        for (TppComponent* item : report->AllComponents()) {
            auto* text = dynamic_cast<TppCustomText*>(item);
            if (!text || !text->DisplayFormat.isEmpty())
                continue;
            TppDataType type;
            if (auto* variable = dynamic_cast<TppVariable*>(item)) {
                // A variable knows its own type, while a database text or calculation has to ask
                // its pipeline about the field. Other text items leave the pipeline null and are
                // skipped below.
                type = variable->DataType;
            } else {
                TppPipeline* pipeline = nullptr;
                QString field;
                if (auto* dbText = dynamic_cast<TppDBText*>(item)) {
                    pipeline = dbText->DataPipeline;
                    field = dbText->DataField;
                } else if (auto* calc = dynamic_cast<TppDBCalc*>(item)) {
                    pipeline = calc->DataPipeline;
                    field = calc->DataField;
                }
                // The order matters: the null test guards the two calls, and type is read further
                // down just when FieldDataType has answered true.
                if (!pipeline || !pipeline->IsDatabasePipeline() ||
                    !pipeline->FieldDataType(field, type))
                    continue;
            }
            // Date and time fields take the short date format as well.
            if (type == TppDataType::dtDate || type == TppDataType::dtDateTime)
                text->DisplayFormat = dateFormat;
            else if (type == TppDataType::dtCurrency)
                text->DisplayFormat = currencyFormat;
        }
    } catch (const std::exception& error) {
        // A failure is logged, if there is a session, and goes no further. Items handled before it
        // keep their new formats.
        if (TQuorvelSession* session = QvSession())
            session->Log(QStringLiteral("InitReport: %1; \"%2\"")
                             .arg(ClassNameOf(error), QString::fromUtf8(error.what())));
    }
}

void TdmQuorvelReportBase::StartTransactionDrillDown()
{
    // Set before the preview is hidden, so code that runs on hiding already sees the drill-down
    // under way. The preview is hidden, not closed.
    FTransDrillDown = true;
    if (TppReport* report = GetReport(); report && report->PreviewForm())
        report->PreviewForm()->hide();
}

void TdmQuorvelReportBase::CloseDrillDownForm()
{
    if (frmDrillDown)
        frmDrillDown->close();
}

void TdmQuorvelReportBase::ppSetTextDotsForZeroCurrency(TppCustomText&, QString& Text) const
{
    const TFormatSettings fs = lfcQuorvelReportBase->FormatSettingsReport();
    // Builds the text that zero has in this report, with the decimals from the general settings
    // and the rest from the report settings.
    const QString zero = MvFormatSettings::FormatCurr(
        0, lfcQuorvelReportBase->FormatSettings().CurrencyDecimals, fs);
    // The text must hold the currency sign and equal the formatted zero. Where zero reads $0.00,
    // that text becomes three dots, while $0.01 and a plain 0.00 stay.
    if (Text.contains(fs.CurrencyString) && Text.compare(zero, Qt::CaseInsensitive) == 0)
        Text = QStringLiteral("...");
}
