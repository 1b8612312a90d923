// The one lookup of the schemes' code tables. A table is a constant array of
// rows; a row carries the code it stands for in its member `code` (a
// character, or a short text), so that every table reads as the mapping it
// is and a lookup can tell a code it does not know.
#pragma once

#include <cstddef>
#include <cstring>

namespace zav::demangler {

// The first row for which `match(row)` holds, or null.
template <class Row, size_t N, class Match>
constexpr const Row* find_row(const Row (&rows)[N], Match match) {
  for (const Row& row : rows) {
    if (match(row)) return &row;
  }
  return nullptr;
}

// The row whose code is `code`, or null.
template <class Row, size_t N, class Code>
constexpr const Row* find_code(const Row (&rows)[N], Code code) {
  return find_row(rows, [code](const Row& row) { return row.code == code; });
}

// The row whose code is a text equal to the `length` characters at `text`
// (which need not be terminated there), or null.
template <class Row, size_t N>
const Row* find_text_code(const Row (&rows)[N], const char* text, size_t length) {
  return find_row(rows, [text, length](const Row& row) {
    return std::strlen(row.code) == length && std::memcmp(row.code, text, length) == 0;
  });
}

// The row of `code` at `index` (a table kept in the order of its codes is
// looked up by index, in constant time), or null: an index out of range or a
// row of another code means the code is unknown.
template <class Row, size_t N, class Code>
constexpr const Row* code_at(const Row (&rows)[N], Code code, size_t index) {
  return index < N && rows[index].code == code ? &rows[index] : nullptr;
}

}  // namespace zav::demangler
