// Runs every integrity check of the books over the set of books in the folder given, as Tools >
// Check Data Integrity runs them, prints each finding and ends with 1 when there is any (2 when
// the books cannot be read).

#include "accounting/Fin.Service.AccountNameLookup.h"
#include "core/app/Qv.Ioc.h"
#include "core/base/MvWin32.h"
#include "core/signals/Qv.Service.SignalClient.h"
#include "database/access/ADatabaseProvider.h"
#include "database/access/MvDB.h"
#include "database/access/MvNexusDB.h"
#include "datasets/Qv.Session.h"
#include "upgrade/checks/Fin.Check.Registration.h"
#include "upgrade/checks/Qv.Check.CheckProvider.h"
#include "upgrade/checks/Qv.Check.Register.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>

#include <exception>

namespace {

// The books' own country, as the open session would give it.
class TBooksCountry : public IQvDatasetCountry
{
public:
    // The country is read once, when the object is made, so aDb must already be open and a later
    // change to the table is not seen.
    explicit TBooksCountry(TDbDatabase& aDb)
    {
        QSqlQuery q =
            aDb.Execute(QStringLiteral("SELECT \"CountryCode\" FROM \"CompanyFinancials\""));
        // Just the first row counts. With no row, or a value that is not a number, the code is 0.
        fCode = q.next() ? uint16_t(q.value(0).toUInt()) : 0;
    }
    uint16_t GetCode() override { return fCode; }
    bool GetUsesEft() override { return false; }

private:
    uint16_t fCode = 0;
};

// Wires the services the checks ask for into a container of its own, runs the checks one after
// another and turns the number of findings into the exit code.
int RunChecks(TMvDataBase& aDb)
{
    // The factory below holds this state by reference, so it is declared before the container and
    // is destroyed after it. The state in turn points at the caller's open database, which
    // outlives this call.
    TDatabaseProviderState state;
    state.MainDatabase = &aDb;
    TContainer container;
    TRegistrationModuleList modules;
    modules.Add([] { return std::make_unique<TFinChecksRegModule>(); });
    modules.Add([] { return std::make_unique<TQvChecksRegModule>(); });
    modules.LoadAll(container);
    container.RegisterType<IIntegrityCheckDatabaseProvider, TIntegrityCheckDatabaseProvider>()
        .DelegateTo([&state] { return std::make_shared<TIntegrityCheckDatabaseProvider>(state); });
    container.RegisterInstance<IAccountNameLookupService>(
        std::make_shared<TAccountNameLookupService>(std::make_shared<TAccountNamesDS>(&aDb),
                                                    std::make_shared<TQvSignalClient>()));
    container.RegisterInstance<IQvDatasetCountry>(std::make_shared<TBooksCountry>(aDb));
    // Registrations come before this call and resolving comes after it, so a service that a new
    // check needs has to be registered above.
    container.Build();

    QTextStream out(stdout);
    int findings = 0;
    int checks = 0;
    // The tree has three levels, module, category and check, and only the third is executed. A
    // module or category without children is simply passed over.
    const auto tree = container.Resolve<IIntegrityCheckProvider>()->GetChecks();
    for (int m = 0; m < tree->GetChildCount(); ++m) {
        const auto module = tree->GetChildren(m);
        for (int c = 0; c < module->GetChildCount(); ++c) {
            const auto category = module->GetChildren(c);
            for (int i = 0; i < category->GetChildCount(); ++i) {
                const auto check = category->GetChildren(i);
                check->Execute(false);
                ++checks;
                // The total advances together with the index. Three checks with 2, 0 and 3 errors
                // print "3 checks, 5 error(s)", and the program ends with 1.
                for (int e = 0; e < check->GetErrorCount(); ++e, ++findings) {
                    const auto error = check->GetError(e);
                    out << check->GetName() << ": error " << error->GetErrorCode() << '\n'
                        << error->GetDescription() << "\n\n";
                }
            }
        }
    }
    out << checks << " checks, " << findings << " error(s)\n";
    return findings == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The first argument is the program's own name, so a size of 2 means exactly one folder was
    // given.
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: qv_check_dataset FOLDER\n";
        return 2;
    }
    // An exception from opening the books or from a check ends with 2, so a run that broke off is
    // not mistaken for one that found errors.
    try {
        // The checks read the program's template tables, which lie beside this tool.
        SetDataAccessTemplateDir(TMvWinPath::GetTemplateDir());
        TMvDataBase db;
        // The path must be set before Open, which takes no folder itself.
        db.SetAliasPath(arguments.at(1));
        db.Open();
        return RunChecks(db);
    } catch (const std::exception& e) {
        QTextStream(stderr) << "The set of books could not be checked: " << e.what() << '\n';
        return 2;
    }
}
