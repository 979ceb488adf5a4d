/*
 * Describes the five numbers of a form's placement to the options store, as integers in one
 * section kept per roaming user.
 */
#include "ui/controls/Qv.Types.FormStateData.h"

TFormStateData::TFormStateData(int32_t aLeft, int32_t aTop, int32_t aWidth, int32_t aHeight,
                               int32_t aState)
    : fLeft(aLeft)
    , fTop(aTop)
    , fWidth(aWidth)
    , fHeight(aHeight)
    , fState(aState)
{}

std::vector<TOptionDescriptor> TFormStateData::OptionDescriptors()
{
    const QString section = QStringLiteral("FormStates");
    const TTypeInfo integer = TTypeInfo::Of(TTypeKind::Integer, QStringLiteral("Integer"));
    // The default "0" matters for the width: a record without a saved width reads as 0, on which
    // CheckForInitialPos makes the first placement.
    auto field = [&](const char* name, int32_t& member) {
        return OptionField(OptionAttribute(section, TOptionType::otUserRoaming, QLatin1String(name),
                                           QStringLiteral("0")),
                           integer, member);
    };
    return {field("Left", fLeft), field("Top", fTop), field("Width", fWidth),
            field("Height", fHeight), field("State", fState)};
}
