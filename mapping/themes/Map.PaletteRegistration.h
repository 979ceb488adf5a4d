#pragma once

// Puts the palettes and their storage into the container; from then on every new set of books
// gets the standard palettes when its table Palette is made.

#include "core/app/Qv.Ioc.h"

#include <functional>
#include <memory>

class IQvProgramDataStreamReader;

class TMappingPalettesRegModule : public TRegistrationModule
{
public:
    // Gives the reader of the standard palette file.
    using TReaderFactory = std::function<std::shared_ptr<IQvProgramDataStreamReader>(TContainer&)>;

    // The container's program data reader.
    TMappingPalettesRegModule();
    // The program reads the file it installs beside itself.
    explicit TMappingPalettesRegModule(TReaderFactory aReader);

    void Load(TContainer& container) override;

private:
    TReaderFactory fReader;
};
