#include "demangle/dname.h"

#include <cstring>
#include <limits>
#include <vector>

#include "demangle/demangle.h"
#include "demangle/demangle_state.h"
#include "demangle/name_arena.h"

namespace zav::demangler {

namespace {

// Visits the pieces of a text in rendering order: characters and runs of
// characters, and late references whose target is still empty (which render
// nothing). Every append wraps the name so far in a late reference, so names
// nest as deeply as they were appended to; the walk keeps the pieces still to
// come on a stack of its own instead of recursing (the first levels inside
// the walk, deeper ones on the heap). In a name built correctly every nested
// reference on the stack is a different piece, so a stack deeper than the
// references made in this call means a reference that reaches itself.
class PieceWalk {
 public:
  explicit PieceWalk(const DNameNode* head) : node_(head), max_depth_(dm_state().references) {}

  // The next piece, or null after the last.
  const DNameNode* next() {
    for (;;) {
      while (node_ == nullptr) {
        if (depth_ == 0) return nullptr;
        node_ = pop();
      }
      const DNameNode* piece = node_;
      const DName* target = piece->reference();
      if (target == nullptr || target->isEmpty()) {
        node_ = piece->next;
        return piece;
      }
      if (depth_ >= max_depth_) dm_fail(DM_ERR_INTERNAL);
      push(piece->next);
      node_ = target->head();
    }
  }

 private:
  static constexpr size_t kNear = 32;

  void push(const DNameNode* node) {
    if (depth_ < kNear) {
      near_[depth_] = node;
    } else {
      far_.push_back(node);
    }
    ++depth_;
  }

  const DNameNode* pop() {
    --depth_;
    if (depth_ < kNear) return near_[depth_];
    const DNameNode* node = far_.back();
    far_.pop_back();
    return node;
  }

  const DNameNode* node_;
  const uint32_t max_depth_;
  size_t depth_ = 0;  // pieces waiting behind the references entered
  const DNameNode* near_[kNear];
  std::vector<const DNameNode*> far_;
};

int32_t text_length(const char* text) {
  size_t length = std::strlen(text);
  if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) dm_fail(DM_ERR_INTERNAL);
  return static_cast<int32_t>(length);
}

pDNameNode* make_reference(const DName* target) {
  ++dm_state().references;
  return arena_new<pDNameNode>(target);
}

}  // namespace

void charNode::copy_to(char* buf, int32_t max) const {
  if (max > 0) *buf = ch;
}

void pcharNode::copy_to(char* buf, int32_t max) const {
  int32_t n = max < count ? max : count;
  int32_t i = 0;
  for (; i < n && text[i] != '\0'; ++i) buf[i] = text[i];
  for (; i < n; ++i) buf[i] = '\0';
}

int32_t pDNameNode::length() const { return target->length(); }

void pDNameNode::copy_to(char* buf, int32_t max) const { target->render(buf, max); }

DName::DName(const char* text) {
  if (text == nullptr) dm_fail(DM_ERR_INTERNAL);
  assign(text, text_length(text));
}

DName::DName(char c) {
  if (c != '\0') assign(&c, 1);
}

DName::DName(const DName* target) {
  if (target != nullptr) head_ = make_reference(target);
}

void DName::assign(const char* text, int32_t len) {
  if (!isEmpty() || text == nullptr || len <= 0) dm_fail(DM_ERR_INTERNAL);
  if (len == 1) {
    head_ = arena_new<charNode>(*text);
  } else {
    head_ = arena_new<pcharNode>(text, len);
  }
  status_ = 0;
}

void DName::wrap_and_link(DNameNode* tail) {
  DName* before = arena_new<DName>();
  before->head_ = head_;
  pDNameNode* wrapper = make_reference(before);
  wrapper->next = tail;
  head_ = wrapper;
}

DName& DName::append(char c) {
  if (c == '\0') return *this;
  if (isEmpty()) {
    assign(&c, 1);
  } else {
    wrap_and_link(arena_new<charNode>(c));
  }
  return *this;
}

DName& DName::append(const char* text) {
  if (text == nullptr || *text == '\0') return *this;
  return append(text, text_length(text));
}

DName& DName::append(const char* text, int32_t len) {
  if (isEmpty()) {
    assign(text, len);
  } else {
    if (text == nullptr || len <= 0) dm_fail(DM_ERR_INTERNAL);
    wrap_and_link(arena_new<pcharNode>(text, len));
  }
  return *this;
}

DName& DName::append(const DName& other) {
  if (other.isEmpty()) return *this;
  if (isEmpty()) {
    *this = other;
  } else {
    wrap_and_link(other.head_);
  }
  return *this;
}

int32_t DName::length() const {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  int64_t total = 0;
  PieceWalk walk(head_);
  while (const DNameNode* piece = walk.next()) {
    if (piece->reference() != nullptr) continue;  // an empty target adds nothing
    total += piece->length();
    if (total >= kMax) return static_cast<int32_t>(kMax);
  }
  return static_cast<int32_t>(total);
}

void DName::render(char* buf, int32_t size) const {
  PieceWalk walk(head_);
  while (const DNameNode* piece = walk.next()) {
    if (size <= 0) dm_fail(DM_ERR_TOO_SMALL);
    // A late reference that is still empty when its text is needed: the
    // decoder never filled it.
    if (piece->reference() != nullptr) dm_fail(DM_ERR_INTERNAL);
    int32_t length = piece->length();
    if (length <= 0) dm_fail(DM_ERR_INTERNAL);
    if (length > size) dm_fail(DM_ERR_TOO_SMALL);
    piece->copy_to(buf, length);
    buf += length;
    size -= length;
  }
  if (size >= 0) *buf = '\0';
}

DName operator+(const DName& left, char c) {
  DName result = left;
  if (result.isEmpty()) {
    result.assign(&c, 1);
  } else {
    result.append(c);
  }
  return result;
}

DName operator+(const DName& left, const char* text) {
  DName result = left;
  return result.append(text);
}

DName operator+(const DName& left, const DName& right) {
  DName result = left;
  return result.append(right);
}

DName operator+(char c, const DName& right) {
  DName result(c);
  return result.append(right);
}

DName prefix_text(const char* text, const DName& name) {
  DName result(text);
  return result.append(name);
}

DName decimal_name(uint32_t n) {
  constexpr int32_t kDigits = 10;  // enough for any 32-bit value
  char* digits = static_cast<char*>(arena_alloc(kDigits));
  char* first = digits + kDigits;
  do {
    *--first = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  DName result;
  result.assign(first, static_cast<int32_t>(digits + kDigits - first));
  return result;
}

}  // namespace zav::demangler
