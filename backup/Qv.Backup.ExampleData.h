#pragma once

// Whether the open dataset is the example data the program installs.

#include <QString>
#include <functional>

class IExampleDataService
{
public:
    virtual ~IExampleDataService() = default;
    virtual bool IsExampleData() = 0;
};

// The example data is any dataset whose folder lies in the installation's example-data work
// folder.
class TQvExampleDataService : public IExampleDataService
{
public:
    // aDataFolder reads the open dataset's folder (blank: none open); aExampleDataWorkDir the
    // installation's example-data work folder (blank: none installed).
    TQvExampleDataService(std::function<QString()> aDataFolder,
                          std::function<QString()> aExampleDataWorkDir);

    bool IsExampleData() override;

private:
    std::function<QString()> fDataFolder;
    std::function<QString()> fExampleDataWorkDir;
};
