/*
 * Copies through the implicit copy constructor, so a field added later is copied too.
 */
#include "core/app/ApvmaProductConstituent.h"

std::unique_ptr<TApvmaProductConstituent> TApvmaProductConstituent::Copy() const
{
    return std::make_unique<TApvmaProductConstituent>(*this);
}
