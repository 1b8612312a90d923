/*
 * A recursive-descent JSON reader over a borrowed string, with one cursor `at_` that every step
 * advances. Document reads one value and then allows only white space. Value looks at the first
 * non-blank character to choose the kind, and calls itself for members and items. Peek, Expect and
 * Word handle single tokens. Every error throws std::runtime_error with the offset where it was
 * noticed. Numbers keep their written text.
 */
#include "json_value.h"

#include <cctype>

namespace zav::test {
namespace {

class Parser {
 public:
  // Only a reference is kept, so `text` must outlive the parser; ParseJson builds and uses it
  // within one expression.
  explicit Parser(const std::string& text) : text_(text) {}

  JsonValue Document() {
    JsonValue value = Value();
    Blank();
    if (at_ != text_.size()) Fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at " + std::to_string(at_));
  }
  void Blank() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  // Skips white space first, so callers can compare the next token directly. It never returns at
  // the end of the text, which lets Value index `text_[at_]` afterwards.
  char Peek() {
    Blank();
    if (at_ == text_.size()) Fail("unexpected end");
    return text_[at_];
  }
  void Expect(char c) {
    if (Peek() != c) Fail(std::string("expected ") + c);
    ++at_;
  }
  // Does no blank skipping itself; it relies on the Peek in Value having just moved past white
  // space.
  bool Word(const char* word) {
    const std::string w = word;
    if (text_.compare(at_, w.size(), w) != 0) return false;
    at_ += w.size();
    return true;
  }

  JsonValue Value() {
    JsonValue v;
    const char c = Peek();
    if (c == '{') {
      v.kind = JsonValue::kObject;
      ++at_;
      // The empty object "{}" is read here, so the loop below always starts at a key.
      if (Peek() == '}') return ++at_, v;
      for (;;) {
        if (Peek() != '"') Fail("expected a key");
        std::string key = String();
        Expect(':');
        // Duplicate keys are both kept, in order; JsonValue::at returns the first.
        v.members.emplace_back(key, Value());
        if (Peek() == ',') {
          ++at_;
          continue;
        }
        Expect('}');
        return v;
      }
    }
    if (c == '[') {
      v.kind = JsonValue::kArray;
      ++at_;
      if (Peek() == ']') return ++at_, v;
      for (;;) {
        v.items.push_back(Value());
        if (Peek() == ',') {
          ++at_;
          continue;
        }
        Expect(']');
        return v;
      }
    }
    if (c == '"') {
      v.kind = JsonValue::kString;
      v.text = String();
      return v;
    }
    if (Word("true") || Word("false")) {
      v.kind = JsonValue::kBool;
      // "true" ends in "ue" and "false" in "se", so the last two characters tell which word Word
      // consumed.
      v.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
      return v;
    }
    if (Word("null")) return v;
    const size_t begin = at_;
    // Takes an optional '-' and then the run of digits, '.', 'e', 'E' and '+'. For example
    // "12.5e+3" becomes a number with that text.
    if (text_[at_] == '-') ++at_;
    while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.' ||
                                  text_[at_] == 'e' || text_[at_] == 'E' || text_[at_] == '+'))
      ++at_;
    // Nothing was consumed, as with "x", so no kind of value begins here.
    if (at_ == begin) Fail("expected a value");
    v.kind = JsonValue::kNumber;
    v.text = text_.substr(begin, at_ - begin);
    return v;
  }

  // A string with its escapes; \u escapes below 0x100 become that byte.
  std::string String() {
    // Steps over the opening quote that the caller already saw with Peek.
    ++at_;
    std::string out;
    for (;;) {
      if (at_ >= text_.size()) Fail("unterminated string");
      const char c = text_[at_++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) Fail("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) Fail("unterminated escape");
      const char e = text_[at_++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          if (at_ + 4 > text_.size()) Fail("short \\u escape");
          const unsigned long code = std::stoul(text_.substr(at_, 4), nullptr, 16);
          at_ += 4;
          if (code > 0xFF) Fail("\\u escape beyond one byte");
          out += static_cast<char>(code);
          break;
        }
        default: Fail("unknown escape");
      }
    }
  }

  const std::string& text_;
  size_t at_ = 0;
};

}  // namespace

JsonValue ParseJson(const std::string& text) { return Parser(text).Document(); }

}  // namespace zav::test
