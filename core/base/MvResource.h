#pragma once

// The program's resource texts by number. Units register their texts at start-up; a text that
// nobody registered reads as empty.

#include <QString>
#include <cstdint>

void RegisterResString(uint16_t id, const QString& text);
QString LoadResString(uint16_t id);
