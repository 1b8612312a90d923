// DName: the demangler's text value. A name is a chain of pieces that refer
// to the input, to constant strings or to other names; nothing is copied
// while text is assembled, and `render` writes the whole text once, at the
// end. A copy of a DName shares the pieces of its source, and appending never
// changes a piece that another name may share, so copies are free and
// independent. All pieces live in the arena of the current demangle call and
// must not be kept beyond it.
#pragma once

#include <cstdint>

namespace zav::demangler {

class DName;

// One piece of a name's text. Pieces are made only by DName and never change
// after they are linked, except that a late reference (pDNameNode) shows its
// target as it is when the text is rendered.
class DNameNode {
 public:
  DNameNode* next = nullptr;

  // The number of characters the piece renders.
  virtual int32_t length() const = 0;
  // Writes the piece's characters to `buf`. `max` is the room the caller
  // grants, always the piece's own length().
  virtual void copy_to(char* buf, int32_t max) const = 0;
  // The name a late reference points at; null for the other pieces.
  virtual const DName* reference() const { return nullptr; }

 protected:
  DNameNode() = default;
  ~DNameNode() = default;  // arena objects are never destroyed
};

// One character, copied into the piece.
class charNode final : public DNameNode {
 public:
  explicit charNode(char c) : ch(c) {}
  int32_t length() const override { return 1; }
  void copy_to(char* buf, int32_t max) const override;

  char ch;
};

// `count` characters at `text`, not owned (the input or a constant string).
// A zero byte inside them ends the copy early; the rest of the piece's room is
// then filled with zero bytes.
class pcharNode final : public DNameNode {
 public:
  pcharNode(const char* t, int32_t n) : text(t), count(n) {}
  int32_t length() const override { return count; }
  void copy_to(char* buf, int32_t max) const override;

  const char* text;
  int32_t count;
};

// A late reference: renders whatever `target` holds at rendering time, so a
// decoder may place the reference first and fill the target afterwards.
class pDNameNode final : public DNameNode {
 public:
  explicit pDNameNode(const DName* t) : target(t) {}
  int32_t length() const override;
  // Renders the target into buf with size max; writes a terminator at buf[max].
  void copy_to(char* buf, int32_t max) const override;
  const DName* reference() const override { return target; }

  const DName* target;
};

// Status bits; each scheme chooses their meaning.
constexpr uint16_t DNAME_FLAG_1 = 1;
constexpr uint16_t DNAME_FLAG_2 = 2;
constexpr uint16_t DNAME_FLAG_4 = 4;

class DName {
 public:
  // The empty name (no pieces, status 0).
  DName() = default;
  // `text` (zero-terminated, not copied). An empty or null text ends the call
  // with dm_fail(-1).
  explicit DName(const char* text);
  // One character; the zero byte gives the empty name.
  explicit DName(char c);
  // A late reference to `target`; a null target gives the empty name.
  explicit DName(const DName* target);

  // True when the name has no pieces (whatever its status).
  bool isEmpty() const { return head_ == nullptr; }

  // Only on an empty name; `text` non-null and `len` above 0, otherwise
  // dm_fail(-1). One character is copied into a charNode; a longer text is
  // referred to, not copied. The status becomes 0.
  void assign(const char* text, int32_t len);

  // Appending keeps this name's status; appending to an empty name gives
  // status 0, except for a DName, whose status is taken over with its text.
  // The zero byte, a null or empty text and an empty name append nothing.
  DName& append(char c);
  DName& append(const char* text);
  DName& append(const DName& other);
  // Appends `len` characters at `text` as one piece that refers to them;
  // on an empty name this is assign(text, len).
  DName& append(const char* text, int32_t len);
  DName& operator+=(char c) { return append(c); }
  DName& operator+=(const char* text) { return append(text); }
  DName& operator+=(const DName& other) { return append(other); }

  // The number of characters the name renders (INT32_MAX if it would be more).
  int32_t length() const;

  // Writes the text to `buf` followed by a terminator; `buf` must hold
  // size + 1 bytes. Text longer than `size` ends the call with dm_fail(-4)
  // (the buffer then holds a prefix without terminator); a late reference
  // whose target is still empty ends it with dm_fail(-1). An empty name
  // writes just the terminator (nothing at all when size is negative; a
  // non-empty name then fails with -4).
  void render(char* buf, int32_t size) const;

  // Status word.
  void set_flag(uint16_t bit) { status_ = static_cast<uint16_t>(status_ | bit); }
  bool has_flag(uint16_t bit) const { return (status_ & bit) != 0; }
  uint16_t status() const { return status_; }
  void set_status(uint16_t status) { status_ = status; }

  // The first piece, null for the empty name.
  const DNameNode* head() const { return head_; }

 private:
  // Puts the current chain behind a new late reference and links `tail`
  // after it, so that pieces already shared are never written to.
  void wrap_and_link(DNameNode* tail);

  DNameNode* head_ = nullptr;
  uint16_t status_ = 0;
};

// Concatenations. Each starts from a copy of the left operand and appends the
// right one, with two differences: an empty name + char gives that character
// even when it is the zero byte, and char + name starts from DName(c).
DName operator+(const DName& left, char c);
DName operator+(const DName& left, const char* text);
DName operator+(const DName& left, const DName& right);
DName operator+(char c, const DName& right);
// text + name; an empty or null text ends the call with dm_fail(-1).
DName prefix_text(const char* text, const DName& name);

// The decimal digits of `n` ("0" for 0), held in the arena.
DName decimal_name(uint32_t n);

}  // namespace zav::demangler
