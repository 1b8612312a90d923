#include "demangle/itanium/text_size_bound.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <llvm/Demangle/ItaniumDemangle.h>

namespace zav::itanium {
namespace {

using llvm::itanium_demangle::ExpandedSpecialSubstitution;
using llvm::itanium_demangle::FoldExpr;
using llvm::itanium_demangle::ForwardTemplateReference;
using llvm::itanium_demangle::ManglingParser;
using llvm::itanium_demangle::Node;
using llvm::itanium_demangle::NodeArray;
using llvm::itanium_demangle::ParameterPackExpansion;
using llvm::itanium_demangle::SizeofParamPackExpr;
using llvm::itanium_demangle::StringView;

// The parser's allocator: one block per node, all freed with the arena. The
// parser never destroys a node (LLVM's own allocator does not either).
class NodeArena {
 public:
  template <typename T, typename... Args>
  T* makeNode(Args&&... args) {
    return new (Allocate(sizeof(T))) T(std::forward<Args>(args)...);
  }
  void* allocateNodeArray(size_t count) { return Allocate(count * sizeof(Node*)); }
  void reset() { blocks_.clear(); }

 private:
  void* Allocate(size_t size) {
    const size_t units = (size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    blocks_.push_back(std::make_unique<std::max_align_t[]>(units == 0 ? 1 : units));
    return blocks_.back().get();
  }

  std::vector<std::unique_ptr<std::max_align_t[]>> blocks_;
};

// More than any node prints of its own besides its parts (a function's
// brackets, qualifiers and reference marks come to about 30), except the
// expanded standard abbreviations ("std::basic_string<char,
// std::char_traits<char>, std::allocator<char> >": 70).
constexpr uint64_t kOwnTextMax = 48;
constexpr uint64_t kAbbreviationTextMax = 96;

// Sums, for a node, its own text, the texts of its strings and the bounds of
// its parts, from the arguments its type was built from (the same view of a
// node that LLVM's tree dump takes). A node shared by back-references is
// measured once and its bound reused at each use.
class BoundOfTree {
 public:
  explicit BoundOfTree(uint64_t limit) : limit_(limit) {}

  uint64_t Of(const Node* node) {
    if (node == nullptr) return 0;
    const auto known = bounds_.find(node);
    // A node met again while it is measured is a cycle, which the printer
    // cuts at the forward reference: that use prints nothing.
    if (known != bounds_.end()) return known->second;
    bounds_[node] = 0;
    uint64_t bound = 0;
    node->visit([&](const auto* typed) { bound = OfTyped(typed); });
    bounds_[node] = bound;
    return bound;
  }

 private:
  template <typename T>
  uint64_t OfTyped(const T* node) {
    if constexpr (std::is_same_v<T, ForwardTemplateReference>) {
      return Of(node->Ref);
    } else {
      uint64_t sum = std::is_same_v<T, ExpandedSpecialSubstitution> ? kAbbreviationTextMax : kOwnTextMax;
      node->match([&](const auto&... parts) { ((sum = Add(sum, OfPart(parts))), ...); });
      // An expansion (also the one that sizeof... and a fold print) prints
      // its pattern once per element of the pack in it, and a pack has fewer
      // elements than its bound has own texts.
      if constexpr (std::is_same_v<T, ParameterPackExpansion> || std::is_same_v<T, SizeofParamPackExpr> ||
                    std::is_same_v<T, FoldExpr>)
        sum = Multiply(sum, sum / kOwnTextMax + 1);
      return sum;
    }
  }

  template <typename Part>
  uint64_t OfPart(const Part& part) {
    if constexpr (std::is_convertible_v<Part, const Node*>) {
      return Of(part);
    } else if constexpr (std::is_same_v<Part, NodeArray>) {
      uint64_t sum = 0;
      for (const Node* element : part) sum = Add(sum, Of(element) + 2);  // ", " between elements
      return sum;
    } else if constexpr (std::is_same_v<Part, StringView>) {
      return part.size();
    } else {
      // Every other part is a number or a kind that selects one of the
      // node's own fixed texts; a new kind of part must be measured here.
      static_assert(std::is_arithmetic_v<Part> || std::is_enum_v<Part>, "a node part that is not measured");
      return 0;
    }
  }

  uint64_t Add(uint64_t a, uint64_t b) const { return a >= limit_ || b >= limit_ - a ? limit_ : a + b; }
  uint64_t Multiply(uint64_t a, uint64_t b) const { return b != 0 && a >= limit_ / b ? limit_ : a * b; }

  uint64_t limit_;
  std::unordered_map<const Node*, uint64_t> bounds_;
};

}  // namespace

std::optional<uint64_t> TextSizeBound(std::string_view name, uint64_t limit) {
  ManglingParser<NodeArena> parser(name.data(), name.data() + name.size());
  const Node* root = parser.parse();
  if (root == nullptr) return std::nullopt;
  return BoundOfTree(limit).Of(root);
}

}  // namespace zav::itanium
