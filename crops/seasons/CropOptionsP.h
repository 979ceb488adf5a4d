#pragma once

// The cropping windows' splitter positions kept between runs in the user's roaming options
// (section "Cropping"). One process-wide instance serves every window: the first window that
// needs it creates it, and the program's shutdown frees it.

#include "core/options/QvOptionsIntf.h"

#include <cstdint>
#include <memory>

class TCropOptions : public IQvOptionsObject
{
public:
    // Resolves the options service and loads the options.
    TCropOptions();

    void LoadOptions();
    void SaveOptions();

    // Widths in pixels at 96 DPI; -1 until a window stored one.
    int32_t MachinerySplitterHome() const { return FMachinerySplitterHome; }
    void SetMachinerySplitterHome(int32_t aValue) { FMachinerySplitterHome = aValue; }
    int32_t MainSplitterHome() const { return FMainSplitterHome; }
    void SetMainSplitterHome(int32_t aValue) { FMainSplitterHome = aValue; }
    int32_t InventorySplitterHome() const { return FInventorySplitterHome; }
    void SetInventorySplitterHome(int32_t aValue) { FInventorySplitterHome = aValue; }

    std::vector<TOptionDescriptor> OptionDescriptors() override;

private:
    std::shared_ptr<IQvOptions> FQvOptions;
    int32_t FMachinerySplitterHome = -1;
    int32_t FMainSplitterHome = -1;
    int32_t FInventorySplitterHome = -1;
};

// The process-wide instance; null until EnsureCropOptions made it.
TCropOptions* CropOptions();
TCropOptions& EnsureCropOptions();
// The shutdown's release.
void FreeCropOptions();
