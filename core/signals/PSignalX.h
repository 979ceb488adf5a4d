#pragma once

// What happened to the record a signal reports.

#include <cstdint>

enum TSignalAction : uint8_t { saNone, saInsert, saEdit, saDelete, saMove };
