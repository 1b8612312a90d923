// Readable words for the demangler's result word: schemes, information bits
// and error codes.
#pragma once

#include <cstdint>
#include <string>

// "ms", "borland", "watcom", "gnu", "gnu-alt", or "none" for 0 and other values.
const char* scheme_word(uint32_t scheme);

// The information bits of a successful result, e.g. "ms stdcall args=3" or
// "gnu member constructor args=0 varargs": the scheme, then each field and
// bit that is set (the argument count always).
std::string info_words(int32_t result);

// The text of a negative result, e.g. "invalid name".
const char* error_text(int32_t result);
