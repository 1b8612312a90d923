/*
 * Runs the whole build through one Builder per call. run() maps each input in order and feeds its
 * objects to take(), which checks that they share the first object's format and machine and then
 * cuts modules into one array. run() then merges identical modules, separates the rest into
 * collision groups, applies the collision file's choices, reports left-out modules and writes the
 * file. The summary, messages and signature bytes go straight into the caller's BuildOutput.
 * Modules view the mapped inputs and the shared section-name strings, which the Builder holds
 * until writing ends.
 */
#include "sigbuild/sig_build.h"

#include <map>

#include "sigbuild/coff_reader.h"
#include "sigbuild/module_cutter.h"
#include "sigbuild/module_separation.h"
#include "sigbuild/pattern_tree.h"
#include "sigfile/writer/sig_writer.h"

namespace {

// The format's limit on the library name, applied by default_library_name.
constexpr size_t kLibraryNameMax = 255;
constexpr uint32_t kFileTypePe = 0x00000800;
constexpr uint32_t kFileTypeElf = 0x00040000;
constexpr uint16_t kOsWin = 0x0002;
constexpr uint16_t kOsUnix = 0x0010;
constexpr uint16_t kApp32Bit = 0x0100;  // the format has no word for 64-bit code

// The guess reserve_modules uses: a 1 MiB archive makes room for 1024 more modules.
constexpr size_t kInputBytesPerModule = 1024;

const char* machine_words(Machine machine) { return machine == Machine::kI386 ? "i386" : "x86-64"; }
const char* format_words(ObjectFormat format) { return format == ObjectFormat::kCoff ? "a COFF object" : "an ELF object"; }

class Builder {
 public:
  // Only references are kept, so options, progress and output must outlive the Builder; summary_
  // aliases output->summary.
  Builder(const BuildOptions& options, const BuildProgress& progress, BuildOutput* output, std::string* error)
      : options_(options), progress_(progress), output_(*output), summary_(output->summary), error_(error) {}

  bool run() {
    for (const std::string& input : options_.inputs) {
      ++summary_.inputs;
      // Progress is reported once before each input, with the objects counted so far, and every 64
      // objects from take().
      if (progress_) progress_(input, summary_.objects);
      std::unique_ptr<MappedInput> mapped = map_input(input, error_);
      // A failed map ends the build at once, and nothing is written.
      if (mapped == nullptr) return false;
      reserve_modules(mapped->bytes().size());
      // The modules keep views into the input: it stays mapped to the end.
      inputs_.push_back(std::move(mapped));
      auto visit = [&](const ObjectCode& object, std::string* error) { return take(input, object, error); };
      // take() runs for each object of the input; when read_objects returns false, the build
      // stops.
      if (!read_objects(inputs_.back()->bytes(), input, visit, error_)) return false;
    }
    // Identical modules are merged before separation, which then sees each merged set as one
    // module.
    summary_.merged = sort_and_merge(modules_);
    std::vector<std::vector<size_t>> groups = separate_modules(modules_);
    summary_.groups = groups.size();
    // The collision file lists the groups as found, before any choice applies.
    if (options_.list_collisions) output_.collisions = write_collision_file(modules_, groups, sources_);
    // resolve() replaces `groups` with the groups left after dropping, so only these are flagged
    // below.
    if (!options_.resolutions.empty() && !resolve(groups)) return false;
    for (const std::vector<size_t>& group : groups)
      for (size_t index : group) modules_[index].unresolved = true;
    // Entries come from cutting and from resolve(); each is counted by reason and rendered as one
    // line.
    for (const LeftOut& left : left_out_) {
      ++summary_.left_out[static_cast<size_t>(left.reason)];
      output_.left_out_lines.push_back("left out (" + std::string(left_out_words(left.reason)) + "): " + left.name +
                                       ", " + std::to_string(left.length) + " bytes, from " + sources_[left.source]);
    }
    // The comma operator stores the message and returns false in one statement.
    if (modules_.empty()) return *error_ = "no module to write: the inputs hold none that can be kept", false;
    summary_.written = modules_.size();
    return write();
  }

 private:
  bool take(const std::string& input, const ObjectCode& object, std::string* error) {
    // Only the first object sees a count of 0; it fixes format, machine and the name used in
    // mismatch messages.
    if (summary_.objects == 0) {
      machine_ = object.machine;
      format_ = object.format;
      first_source_ = object.source;
    } else if (object.format != format_) {
      // A signature file is made for one kind of executable (PE or ELF).
      *error = object.source + ": " + format_words(object.format) + ", but " + first_source_ + " is " +
               format_words(format_) + "; one signature file is made from one of them";
      return false;
    } else if (object.machine != machine_) {
      *error = object.source + ": an object for " + machine_words(object.machine) + ", but " + first_source_ +
               " is for " + machine_words(machine_);
      return false;
    }
    ++summary_.objects;
    if (progress_ && summary_.objects % 64 == 0) progress_(input, summary_.objects);
    // The source's index in sources_ is the source number passed to cut_modules below.
    sources_.push_back(object.source);
    // Keeps the shared strings alive for the whole run, since modules' other names view them.
    section_names_.insert(section_names_.end(), object.section_names.begin(), object.section_names.end());
    CutLimits limits;
    limits.min_length = options_.min_length;
    // The return of cut_modules is added to the function count.
    summary_.functions += cut_modules(object, static_cast<uint32_t>(sources_.size() - 1), limits, &modules_, &left_out_);
    return true;
  }

  // Makes room for the modules an input of `bytes` likely holds. Libraries
  // of mingw-w64 hold one module per 1 to 7 KiB; growing the array one
  // object at a time would move the modules again and again into ever larger
  // fresh memory. Room never used costs address space, not memory.
  void reserve_modules(size_t bytes) {
    size_t likely = modules_.size() + bytes / kInputBytesPerModule;
    // reserve never runs when capacity already suffices, so a small input after a large one leaves
    // the array as it is.
    if (likely > modules_.capacity()) modules_.reserve(likely);
  }

  // Leaves out the modules that the choices drop, then tells the rest apart
  // again: what separated them from the dropped ones is no longer needed.
  bool resolve(std::vector<std::vector<size_t>>& groups) {
    // Choices by group key; a later choice with the same key replaces an earlier one.
    std::map<std::string, const CollisionChoice*> by_key;
    for (const CollisionChoice& choice : options_.resolutions) by_key[choice.key] = &choice;
    // Keys that matched a group, so that choices matching none can be warned about after the loop.
    std::map<std::string, bool> used;
    std::vector<bool> dropped(modules_.size(), false);
    for (const std::vector<size_t>& group : groups) {
      auto found = by_key.find(collision_group_key(modules_, group));
      if (found == by_key.end()) continue;
      const CollisionChoice& choice = *found->second;
      used[choice.key] = true;
      // Each kept name must be the first name of some module in the group, otherwise the build
      // fails, citing the choice's line.
      for (const std::string& kept : choice.kept) {
        bool known = false;
        for (size_t index : group) known = known || modules_[index].names.front().name == kept;
        if (!known) {
          *error_ = options_.resolve_path + ":" + std::to_string(choice.line) + ": the group has no module named '" +
                    kept + "'";
          return false;
        }
      }
      // Keeping two or more leaves the group as it is, unresolved; keeping none drops every module
      // of the group; keeping one drops all the others.
      if (choice.kept.size() > 1) continue;
      ++summary_.resolved;
      for (size_t index : group)
        if (choice.kept.empty() || modules_[index].names.front().name != choice.kept.front()) dropped[index] = true;
    }
    for (const CollisionChoice& choice : options_.resolutions)
      if (!used.count(choice.key))
        output_.warnings.push_back(options_.resolve_path + ":" + std::to_string(choice.line) +
                                   ": no such collision group in the inputs; ignored");
    // The kept modules move, in their order, into a new array; each dropped one becomes a
    // kResolvedAway entry.
    std::vector<Module> kept;
    for (size_t i = 0; i < modules_.size(); ++i) {
      if (!dropped[i]) {
        kept.push_back(std::move(modules_[i]));
        continue;
      }
      const Module& m = modules_[i];
      left_out_.push_back(LeftOut{LeftOutReason::kResolvedAway, std::string(m.names.front().name), m.source, m.length()});
    }
    modules_ = std::move(kept);
    // Indices into modules_ have shifted, so the old groups no longer apply.
    groups = separate_modules(modules_);
    return true;
  }

  bool write() {
    DraftHeader header;
    // The file and OS type bits follow the object format; only i386 sets the app type bit.
    const bool elf = format_ == ObjectFormat::kElf;
    header.file_types = elf ? kFileTypeElf : kFileTypePe;
    header.os_types = elf ? kOsUnix : kOsWin;
    header.app_types = machine_ == Machine::kI386 ? kApp32Bit : 0;
    header.features = options_.compress ? SIG_FEATURE_COMPRESSED : 0;
    header.module_count = static_cast<uint32_t>(modules_.size());
    // An empty name falls back to one made from the inputs' file names.
    header.library_name = options_.library_name.empty() ? default_library_name(options_.inputs) : options_.library_name;
    WriteOptions write_options;
    write_options.version = options_.version;
    // The fastest level: a library's file is a fifth larger than at the best,
    // and made several times faster. The run-length and Huffman-only
    // strategies are cheaper still but triple the file (docs/signatures.md).
    write_options.layout = DeflateLayout::kFast;
    DraftError draft_error;
    // The tree is built from the final modules; a writer failure keeps its message behind a
    // prefix.
    if (!write_signature(header, build_pattern_tree(modules_), write_options, &output_.signature, &draft_error))
      return *error_ = "cannot write the signature file: " + draft_error.message, false;
    return true;
  }

  const BuildOptions& options_;
  const BuildProgress& progress_;
  BuildOutput& output_;
  BuildSummary& summary_;
  std::string* error_;
  Machine machine_ = Machine::kI386;
  ObjectFormat format_ = ObjectFormat::kCoff;
  std::string first_source_;
  std::vector<std::unique_ptr<MappedInput>> inputs_;
  std::vector<std::shared_ptr<const std::string>> section_names_;  // what the modules' other names view
  std::vector<std::string> sources_;  // by Module::source
  std::vector<Module> modules_;
  std::vector<LeftOut> left_out_;
};

// counted(1, "input", "inputs") gives "1 input"; 0 gives "0 inputs".
std::string counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

bool build_signature(const BuildOptions& options, const BuildProgress& progress, BuildOutput* output,
                     std::string* error) {
  return Builder(options, progress, output, error).run();
}

std::string summary_line(const BuildSummary& s) {
  std::string line = counted(s.inputs, "input", "inputs") + ", " + counted(s.objects, "object", "objects") + ", " +
                     counted(s.functions, "function", "functions") + ", " +
                     counted(s.written, "module written", "modules written") + "; left out:";
  bool any = false;
  // Only reasons with a nonzero count appear, separated by commas; with none, the line reads "left
  // out: none".
  for (size_t reason = 0; reason < static_cast<size_t>(LeftOutReason::kCount); ++reason) {
    if (s.left_out[reason] == 0) continue;
    line += std::string(any ? "," : "") + " " + std::to_string(s.left_out[reason]) + " " +
            left_out_words(static_cast<LeftOutReason>(reason));
    any = true;
  }
  if (!any) line += " none";
  line += "; " + std::to_string(s.merged) + " merged as identical; " +
          counted(s.groups, "collision group", "collision groups");
  if (s.resolved != 0) line += " (" + std::to_string(s.resolved) + " resolved)";
  return line;
}

// Inputs "lib/libfoo.a" and "bar.o" give "libfoo, bar"; ".hidden" keeps its leading dot because a
// dot at 0 is not cut.
std::string default_library_name(const std::vector<std::string>& inputs) {
  std::string name;
  for (const std::string& input : inputs) {
    // With no '/', npos + 1 wraps to 0 and the whole path is kept.
    std::string stem = input.substr(input.find_last_of('/') + 1);
    size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos && dot != 0) stem.erase(dot);
    name += (name.empty() ? "" : ", ") + stem;
  }
  // The cut counts bytes and may end in the middle of a name.
  return name.substr(0, kLibraryNameMax);
}
