/*
 * JoinText copies the parts in order and gives an empty result when any part leaves no room.
 */
#include "plugin/fixed_text.h"

#include <cstring>

bool JoinText(char* out, size_t out_size, std::initializer_list<std::string_view> parts) {
  size_t used = 0;
  for (std::string_view part : parts) {
    // The >= keeps a byte for the zero: with out_size 4, "abc" fits but "abcd" does not.
    if (part.size() >= out_size - used) {
      out[0] = '\0';
      return false;
    }
    std::memcpy(out + used, part.data(), part.size());
    used += part.size();
  }
  out[used] = '\0';
  return true;
}

size_t LastBackslash(std::string_view text) { return text.rfind('\\'); }
