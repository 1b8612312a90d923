// Character classes of mangled names, for every scheme. Letters and digits
// are ASCII only: bytes from 0x80 upwards are neither, whatever the locale.
#pragma once

namespace zav::demangler {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_letter(char c) { return is_lower(c) || is_upper(c); }
// A letter, a digit or "_": what every scheme's identifiers are made of.
constexpr bool is_identifier_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

// The ASCII letter c in lower case; every other byte unchanged.
constexpr char to_lower_ascii(char c) { return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
// The ASCII letter c in upper case; every other byte unchanged.
constexpr char to_upper_ascii(char c) { return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace zav::demangler
