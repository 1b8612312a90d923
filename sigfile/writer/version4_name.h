// The library name of a version-4 file with the alternate-ctype feature.
// Version 4 has no field for the alternate ctype CRC: its reader takes the
// two bytes where versions 5 and 6 keep it (offset 35), which are the first
// bytes of the library name and, for a name shorter than two bytes, of the
// body. The reader shows the name only up to its first NUL, so a NUL, and a
// byte after it, may be written behind the shown name without changing the
// report or the dump: that makes the two bytes the CRC wherever a NUL can.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The bytes to write as the library name so that a version-4 reader shows
// the name `shown` (which holds no NUL) and the CRC `crc` before a body that
// begins with `body`: `shown` itself when the bytes already give the CRC,
// else `shown` with a NUL (and, behind an empty name, the CRC's high byte)
// appended. Returns false with the reason in `reason` when no such bytes
// exist: a name of two bytes or more that begins otherwise, one byte
// followed by a non-NUL that the body does not give, or an empty name over a
// body (compressed ones above all: zlib cannot be made to begin its output
// with given bytes) whose first byte is not the CRC's low byte.
bool version4_name_bytes(const std::string& shown, uint16_t crc, std::string_view body, bool compressed,
                         std::string* bytes, std::string* reason);
