/*
 * Generates random tree dump texts for the matcher and parser tests. TextMaker recurses from
 * Node(0), writing one pattern line per child and descending below it, and ends branches in Leaf,
 * which writes module lines. Every choice draws from the caller's mt19937, held by reference, so
 * the generator advances and later RandomBytes calls continue the same sequence for a seed. With
 * stray_percent above 0, Indent moves lines to random depths and Node and Leaf swap line kinds.
 */
#include "random_tree_text.h"

#include <cstdio>

#include "plain_walk.h"

namespace {

class TextMaker {
 public:
  TextMaker(std::mt19937& random, const RandomTreeShape& shape) : random_(random), shape_(shape) {}

  std::string Make() {
    Node(0);
    return std::move(text_);
  }

 private:
  unsigned Below(unsigned bound) { return std::uniform_int_distribution<unsigned>(0, bound - 1)(random_); }
  bool Percent(unsigned percent) { return Below(100) < percent; }

  // The depth and kind of a line, moved at random for a stray line.
  void Indent(unsigned depth) {
    // A stray depth runs from 0 to max_depth + 1, one deeper than any regular module line.
    if (Percent(shape_.stray_percent)) depth = Below(shape_.max_depth + 2);
    text_.append(2 * depth, ' ');
  }

  void Node(unsigned depth) {
    // Depth 0 turns into a leaf only when max_depth is 0; deeper nodes turn into leaves one time
    // in three.
    if (depth == shape_.max_depth || (depth > 0 && Below(3) == 0)) {
      Leaf(depth);
      return;
    }
    const unsigned children = 1 + Below(shape_.max_children);
    for (unsigned child = 0; child < children; ++child) {
      Indent(depth);
      if (Percent(shape_.stray_percent)) {
        // A stray module line among pattern lines always gets index 0.
        ModuleLine(0);
      } else {
        PatternLine();
      }
      Node(depth + 1);
    }
  }

  void Leaf(unsigned depth) {
    const unsigned modules = 1 + Below(shape_.max_modules);
    for (unsigned index = 0; index < modules; ++index) {
      Indent(depth);
      if (Percent(shape_.stray_percent)) {
        PatternLine();
      } else {
        ModuleLine(index);
      }
    }
  }

  void PatternLine() {
    const unsigned length = Below(shape_.max_pattern + 1);
    char pair[3];
    for (unsigned k = 0; k < length; ++k) {
      if (Percent(shape_.variable_percent)) {
        text_ += "..";
      } else {
        std::snprintf(pair, sizeof pair, "%02X", Below(shape_.alphabet));
        text_ += pair;
      }
    }
    text_ += ":\r\n";
  }

  void ModuleLine(unsigned index) {
    const unsigned crc_length = Below(4);
    uint16_t crc_value = 0;
    // Seventy percent of module lines get the CRC of random alphabet bytes, so matching byte
    // strings are likely; the rest keep 0000.
    if (Percent(70)) {
      uint8_t bytes[3];
      for (unsigned k = 0; k < crc_length; ++k) bytes[k] = static_cast<uint8_t>(Below(shape_.alphabet));
      crc_value = BitwiseCrc16(bytes, crc_length);
    }
    char line[64];
    std::snprintf(line, sizeof line, "%u. %02X %04X 0020 0000:_m%u\r\n", index, crc_length, crc_value,
                  lines_);
    text_ += line;
    ++lines_;
  }

  std::mt19937& random_;
  const RandomTreeShape& shape_;
  std::string text_;
  unsigned lines_ = 0;
};

}  // namespace

std::string RandomTreeText(std::mt19937& random, const RandomTreeShape& shape) {
  return TextMaker(random, shape).Make();
}

std::vector<uint8_t> RandomBytes(std::mt19937& random, size_t max_length, unsigned alphabet) {
  std::vector<uint8_t> bytes(std::uniform_int_distribution<size_t>(0, max_length)(random));
  std::uniform_int_distribution<unsigned> byte(0, alphabet - 1);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(random));
  return bytes;
}
