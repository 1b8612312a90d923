#include "sigscan/start_finder.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "sigscan/instruction_decoder.h"

namespace zav::scan {
namespace {

// What the traversal knows of each byte of the code sections.
enum ByteState : uint8_t {
  kDecoded = 0x01,   // an instruction that was decoded begins here
  kInterior = 0x02,  // inside an instruction that was decoded, not its first byte
  kStart = 0x04,     // a procedure starts here
};

// The straight-line instructions that a relocation candidate must decode into
// before it counts as code: real procedures reach a return or a jump sooner.
constexpr int kPlausibleSteps = 512;

class Traversal {
 public:
  Traversal(const PeImage& image, const std::vector<StartSeeds::Extent>& extents)
      : image_(image), decoder_(image.machine()), extents_(extents) {
    size_t total = 0;
    for (const ImageSection& section : image.sections()) {
      if (!section.code || section.size == 0) continue;
      code_.push_back({section.rva, section.size, total});
      total += section.size;
    }
    state_.assign(total, 0);
  }

  void AddStart(uint32_t rva) {
    uint8_t* state = StateOf(rva);
    if (!state || (*state & kStart)) return;
    *state |= kStart;
    pending_.push_back({rva, rva});
  }

  // Follows everything pending, and the case labels of the jump tables found
  // on the way.
  void Run() {
    do {
      while (!pending_.empty()) {
        const Pending next = pending_.back();
        pending_.pop_back();
        Walk(next.rva, next.owner);
      }
      FollowTables();
      if (pending_.empty()) TakeBackwardJumps();
    } while (!pending_.empty());
  }

  // The relocated pointers: a pointer that lies in a section without code, or
  // in an instruction that was decoded (an address written into the code),
  // and is no entry of a jump table, is a start when its target decodes as
  // code.
  void AddPointers(const std::vector<StartSeeds::Pointer>& pointers) {
    for (const StartSeeds::Pointer& pointer : pointers) pointer_at_[pointer.site] = pointer.target;
    Run();
    for (const StartSeeds::Pointer& pointer : pointers) {
      if (table_slots_.count(pointer.site)) continue;
      const uint8_t* site = StateOf(pointer.site);
      if (site && !(*site & kInterior)) continue;
      AddCandidate(pointer.target);
    }
  }

  ProcedureStarts Result() const {
    ProcedureStarts found;
    found.instructions = instructions_;
    for (const CodeRange& range : code_)
      for (uint32_t k = 0; k < range.size; ++k)
        if (state_[range.index + k] & kStart) found.rvas.push_back(range.rva + k);
    return found;
  }

 private:
  struct CodeRange {
    uint32_t rva;
    uint32_t size;
    size_t index;  // of its first byte in state_
  };
  struct Pending {
    uint32_t rva;
    uint32_t owner;  // the start of the procedure whose code this is
  };

  void AddCandidate(uint32_t rva) {
    const uint8_t* state = StateOf(rva);
    if (!state || (*state & (kInterior | kStart))) return;
    if (!(*state & kDecoded) && !Plausible(rva)) return;
    AddStart(rva);
    Run();
  }

  uint8_t* StateOf(uint32_t rva) {
    auto after = std::upper_bound(code_.begin(), code_.end(), rva,
                                  [](uint32_t value, const CodeRange& r) { return value < r.rva; });
    if (after == code_.begin()) return nullptr;
    const CodeRange& range = *(after - 1);
    return rva - range.rva < range.size ? &state_[range.index + (rva - range.rva)] : nullptr;
  }

  // The target of a direct branch at `rva`, when it lies in a code section.
  bool Target(uint32_t rva, const DecodedStep& step, uint32_t* target) {
    const int64_t to = int64_t(rva) + step.length + step.displacement;
    if (to < 0 || to > int64_t(UINT32_MAX)) return false;
    *target = static_cast<uint32_t>(to);
    return StateOf(*target) != nullptr;
  }

  // Decodes from `rva` along the straight line, branching off to the targets.
  // A direct jump leaves the procedure that began at `owner` (a tail call)
  // when it is the procedure's first instruction or goes back before its
  // start; otherwise it stays in it.
  void Walk(uint32_t rva, uint32_t owner) {
    for (;;) {
      uint8_t* state = StateOf(rva);
      if (!state || (*state & (kDecoded | kInterior))) return;
      const ByteSpan bytes = image_.BytesAt(rva);
      const DecodedStep step = decoder_.Step(bytes.data, bytes.size);
      if (step.length == 0) return;
      ++instructions_;
      *state |= kDecoded;
      for (uint32_t k = 1; k < step.length; ++k)
        if (uint8_t* inner = StateOf(rva + k)) *inner |= kInterior;
      uint32_t target = 0;
      switch (step.flow) {
        case Flow::kCall:
          if (Target(rva, step, &target)) AddStart(target);
          break;
        case Flow::kConditional:
          if (Target(rva, step, &target)) pending_.push_back({target, owner});
          break;
        case Flow::kJump:
          if (Target(rva, step, &target)) {
            if (rva == owner) {
              AddStart(target);
            } else if (target < owner) {
              backward_.push_back(target);
            } else {
              pending_.push_back({target, owner});
            }
          }
          return;
        case Flow::kEnd:
          if (step.table_jump) tables_.push_back({step.table, owner});
          return;
        case Flow::kNext: break;
      }
      rva += step.length;
    }
  }

  // A jump back before its procedure's start is a tail call when nothing else
  // leads to its target and the exception directory puts it inside no
  // procedure: a moved-away part of a procedure (a cold block) jumps back into
  // it.
  void TakeBackwardJumps() {
    std::vector<uint32_t> targets;
    targets.swap(backward_);
    for (uint32_t target : targets) {
      const uint8_t* state = StateOf(target);
      if (state && !(*state & (kDecoded | kInterior)) && !InsideExtent(target)) AddStart(target);
    }
  }

  // Whether `rva` lies inside a range of the exception directory, past its
  // beginning: inside a procedure whose bounds are known.
  bool InsideExtent(uint32_t rva) const {
    auto after = std::upper_bound(extents_.begin(), extents_.end(), rva,
                                  [](uint32_t value, const StartSeeds::Extent& e) { return value < e.begin; });
    return after != extents_.begin() && rva > (after - 1)->begin && rva < (after - 1)->end;
  }

  // The entries of each jump table found: relocated pointers into code, one
  // after another from the table's address, followed as code of the
  // procedure that jumps through the table.
  void FollowTables() {
    for (const TableJump& jump : tables_) {
      uint32_t slot = 0;
      if (!image_.RvaOf(jump.table, &slot)) continue;
      for (;; slot += 4) {
        const auto pointer = pointer_at_.find(slot);
        if (pointer == pointer_at_.end() || !table_slots_.insert(slot).second) break;
        pending_.push_back({pointer->second, jump.owner});
      }
    }
    tables_.clear();
  }

  // Whether the straight-line code at `rva` decodes, inside code, up to a
  // return, a jump or code already decoded.
  bool Plausible(uint32_t rva) {
    for (int n = 0; n < kPlausibleSteps; ++n) {
      const uint8_t* state = StateOf(rva);
      if (!state) return false;
      if (*state & kDecoded) return true;
      if (*state & kInterior) return false;
      const ByteSpan bytes = image_.BytesAt(rva);
      const DecodedStep step = decoder_.Step(bytes.data, bytes.size);
      if (step.length == 0) return false;
      if (step.flow == Flow::kEnd || step.flow == Flow::kJump) return true;
      rva += step.length;
    }
    return false;
  }

  struct TableJump {
    uint64_t table;  // virtual address
    uint32_t owner;
  };

  const PeImage& image_;
  InstructionDecoder decoder_;
  const std::vector<StartSeeds::Extent>& extents_;
  std::vector<CodeRange> code_;
  std::vector<uint8_t> state_;
  std::vector<Pending> pending_;
  std::vector<TableJump> tables_;
  std::vector<uint32_t> backward_;  // targets of jumps back before their procedure's start
  std::unordered_map<uint32_t, uint32_t> pointer_at_;  // relocated pointers into code, by site
  std::unordered_set<uint32_t> table_slots_;           // sites that are entries of a jump table
  uint64_t instructions_ = 0;
};

}  // namespace

ProcedureStarts FindStarts(const PeImage& image, const StartSeeds& seeds) {
  Traversal traversal(image, seeds.extents);
  for (uint32_t rva : seeds.certain) traversal.AddStart(rva);
  traversal.AddPointers(seeds.pointers);
  ProcedureStarts found = traversal.Result();
  found.extents = seeds.extents;
  return found;
}

std::vector<uint32_t> EveryCodeOffset(const PeImage& image) {
  std::vector<uint32_t> starts;
  for (const ImageSection& section : image.sections())
    if (section.code)
      for (uint32_t k = 0; k < section.size; ++k) starts.push_back(section.rva + k);
  return starts;
}

}  // namespace zav::scan
