// The result words that the tests of the Microsoft scheme share.
#pragma once

#include <cstdint>

#include "tests/demangle/demangle_cases.h"

namespace zav::test {

constexpr uint32_t kMs = DM_SCHEME_MS;
constexpr uint32_t kPublic = access(DMI_ACCESS_PUBLIC);
constexpr uint32_t kPrivate = access(DMI_ACCESS_PRIVATE);
constexpr uint32_t kProtected = access(DMI_ACCESS_PROTECTED);
constexpr uint32_t kCdecl = DMI_CONV_CDECL;
constexpr uint32_t kThiscall = DMI_CONV_THISCALL;

}  // namespace zav::test
