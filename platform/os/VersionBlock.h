#pragma once

// The version block of a program file: what the program's build stamps into it. Only the
// running program carries one here; the build supplies its numbers and the product's texts.

#include <QString>

#include <optional>

namespace QvOs {

struct TVersionBlock
{
    int Major = 0;
    int Minor = 0;
    int Revision = 0;
    int Build = 0;
    QString ProductName;
    QString LegalCopyright;
};

// The block of the given program file; none for a file without one.
std::optional<TVersionBlock> ReadVersionBlock(const QString& fileName);

} // namespace QvOs
