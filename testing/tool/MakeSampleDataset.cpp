// Makes the sample sets of books in the user's data folder (or the folder given) when it has
// none: the New Zealand farm and, beside it, the Australian one, which offers every transfer
// format; prints the folder that holds them. The program's template dataset lies beside this
// tool.

#include "core/base/AVersionInfoP.h"
#include "core/base/MvWin32.h"
#include "core/crypto/MvCipherKeys.h"
#include "core/crypto/Qv.Crypto.Stream.h"
#include "core/startup/QvDatabaseRegModule.h"
#include "database/datasource/Qv.DataSource.ProgramData.h"
#include "mapping/themes/Map.PaletteRegistration.h"
#include "platform/ioc/ServiceLocator.h"
#include "testing/ledger/QvSampleDataset.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <exception>

namespace {

// The sample gets the standard palettes the program ships beside itself (and this tool), as
// every new set of books does; they are read with the program's keys.
void RegisterStandardPalettes()
{
    const QDir program(TMvWinPath::GetProgramDir());
    const TMvCipherKeys keys =
        TMvCipherKeys::LoadFromFile(program.filePath(QStringLiteral("keys/QvKeys.conf")));
    const QString folder = program.filePath(QStringLiteral("ProgramData"));
    TContainer& container = GlobalContainer();
    container.RegisterInstance(
        std::make_shared<TMainDatabaseFactory>([]() -> TMvDataBase* { return nullptr; }));
    TMappingPalettesRegModule([keys, folder](TContainer&) {
        auto crypto = TQvCryptoStream::Create(GetProgramVersionInfo(), keys);
        return std::make_shared<TQvProgramDataStreamReader>(
            TQvProgramDataFolders{folder, folder},
            [crypto](QIODevice& stream) { return crypto->DecryptStream(stream); });
    }).Load(container);
    container.Build();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString location = arguments.size() > 1 ? arguments.at(1) : SampleDatasetLocation();
    try {
        RegisterStandardPalettes();
        const struct
        {
            TSampleCountry Country;
            QString Alias;
        } samples[] = {{TSampleCountry::NewZealand, SampleDatasetAlias},
                       {TSampleCountry::Australia, SampleDatasetAliasAustralia}};
        for (const auto& sample : samples)
            if (BuildSampleDataset(location, TMvWinPath::GetTemplateDir(), sample.Country,
                                   sample.Alias))
                QTextStream(stderr) << "Made the sample set of books \"" << sample.Alias << "\" in "
                                    << location << '\n';
    } catch (const std::exception& e) {
        QTextStream(stderr) << "The sample set of books could not be made: " << e.what() << '\n';
        return 1;
    }
    QTextStream(stdout) << location << '\n';
    return 0;
}
