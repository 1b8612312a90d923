// A small JSON reader for checking sigscan's JSON output against its shape:
// objects keep their keys in order, numbers are integers or decimals.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zav::test {

struct JsonValue {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool boolean = false;
  std::string text;  // a string's value, or a number as written
  std::vector<JsonValue> items;                               // an array's
  std::vector<std::pair<std::string, JsonValue>> members;     // an object's, in order

  // The member `key` of an object; throws when there is none.
  const JsonValue& at(const std::string& key) const {
    for (const auto& member : members)
      if (member.first == key) return member.second;
    throw std::runtime_error("no member " + key);
  }
  bool has(const std::string& key) const {
    for (const auto& member : members)
      if (member.first == key) return true;
    return false;
  }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (const auto& member : members) out.push_back(member.first);
    return out;
  }
  bool is_integer() const { return kind == kNumber && text.find_first_of(".eE") == std::string::npos; }
  unsigned long long integer() const { return std::stoull(text); }
};

// Parses `text` as one JSON value followed only by white space; throws
// std::runtime_error on anything else.
JsonValue ParseJson(const std::string& text);

}  // namespace zav::test
