#pragma once

// Where a form was, how big (at 96 dpi) and whether maximised, as kept per user in the section
// "FormStates". A width of 0 means that nothing was saved yet.

#include "core/options/QvOptionsIntf.h"

#include <cstdint>

class TFormStateData : public IQvOptionsObject
{
public:
    TFormStateData() = default;
    TFormStateData(int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight, int32_t aState);

    // The window's show command.
    static constexpr int32_t StateNormal = 1;
    static constexpr int32_t StateMinimised = 2;
    static constexpr int32_t StateMaximised = 3;

    int32_t Left() const { return fLeft; }
    int32_t Top() const { return fTop; }
    int32_t Width() const { return fWidth; }
    int32_t Height() const { return fHeight; }
    int32_t State() const { return fState; }
    void SetLeft(int32_t value) { fLeft = value; }
    void SetTop(int32_t value) { fTop = value; }
    void SetWidth(int32_t value) { fWidth = value; }
    void SetHeight(int32_t value) { fHeight = value; }
    void SetState(int32_t value) { fState = value; }

    std::vector<TOptionDescriptor> OptionDescriptors() override;

private:
    int32_t fLeft = 0;
    int32_t fTop = 0;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fState = 0;
};
