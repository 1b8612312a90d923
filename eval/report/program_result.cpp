#include "eval/report/program_result.h"

#include <array>
#include <utility>

#include "demangle/itanium/decoded_name.h"
#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/JSON.h"

namespace zav::eval {
namespace {

using llvm::json::Array;
using llvm::json::Object;
using llvm::json::Value;

// The counters of a tally by their JSON names: the one list both directions use.
constexpr std::array<std::pair<const char*, uint64_t Tally::*>, 9> kTallyFields = {{
    {"present", &Tally::present}, {"found", &Tally::found}, {"as_variant", &Tally::as_variant},
    {"wrong", &Tally::wrong},     {"twin", &Tally::twin},     {"missed", &Tally::missed},
    {"given", &Tally::given},     {"correct", &Tally::correct}, {"stray", &Tally::stray},
}};

constexpr std::array<std::pair<const char*, Loss::What>, 3> kLossKinds = {{
    {"missed", Loss::What::kMissed}, {"wrong", Loss::What::kWrong}, {"stray", Loss::What::kStray},
}};

llvm::Error shape_error(const llvm::Twine& what) {
  return llvm::createStringError(llvm::inconvertibleErrorCode(), "program result: " + what);
}

Value loss_json(const Loss& loss) {
  const char* what = "";
  for (const auto& [text, value] : kLossKinds)
    if (value == loss.what) what = text;
  Object out{{"what", what},           {"address", static_cast<int64_t>(loss.address)},
             {"name", loss.name},      {"given", loss.given},
             {"library", loss.library}, {"member", loss.member},
             {"size", static_cast<int64_t>(loss.size)}, {"kind", loss.kind},
             {"cause", loss.cause}};
  // For the reader only: derived from the names, not read back.
  for (const auto& [key, name] : {std::pair{"name_demangled", &loss.name}, std::pair{"given_demangled", &loss.given}}) {
    const std::string demangled = itanium::DecodedName(*name);
    if (!demangled.empty()) out[key] = demangled;
  }
  return out;
}

std::string string_field(const Object& o, llvm::StringRef key) {
  auto value = o.getString(key);
  return value ? value->str() : std::string();
}

llvm::Expected<Loss> parse_loss(const Value& value) {
  const Object* o = value.getAsObject();
  if (o == nullptr) return shape_error("a loss that is not an object");
  Loss loss;
  const std::string what = string_field(*o, "what");
  bool known = false;
  for (const auto& [text, kind] : kLossKinds)
    if (what == text) loss.what = kind, known = true;
  auto address = o->getInteger("address");
  auto size = o->getInteger("size");
  if (!known || !address || !size) return shape_error("a loss without kind, address or size");
  loss.address = static_cast<uint64_t>(*address);
  loss.size = static_cast<uint64_t>(*size);
  loss.name = string_field(*o, "name");
  loss.given = string_field(*o, "given");
  loss.library = string_field(*o, "library");
  loss.member = string_field(*o, "member");
  loss.kind = string_field(*o, "kind");
  loss.cause = string_field(*o, "cause");
  return loss;
}

llvm::Expected<ScanScore> parse_scan_score(const Value& value) {
  const Object* o = value.getAsObject();
  const Object* libraries = o ? o->getObject("libraries") : nullptr;
  const Array* losses = o ? o->getArray("losses") : nullptr;
  if (libraries == nullptr || losses == nullptr) return shape_error("a scan without libraries or losses");
  ScanScore score;
  for (const auto& [library, counters] : *libraries) {
    const Object* c = counters.getAsObject();
    if (c == nullptr) return shape_error("counters of " + library.str() + " are not an object");
    Tally& tally = score.by_library[library.str()];
    for (const auto& [name, field] : kTallyFields) {
      auto count = c->getInteger(name);
      if (!count || *count < 0) return shape_error("no count \"" + llvm::Twine(name) + "\" for " + library.str());
      tally.*field = static_cast<uint64_t>(*count);
    }
  }
  for (const Value& entry : *losses) {
    auto loss = parse_loss(entry);
    if (!loss) return loss.takeError();
    score.losses.push_back(std::move(*loss));
  }
  return score;
}

}  // namespace

std::string program_result_json(const ProgramResult& result) {
  Object scans;
  for (const auto& [mode, score] : result.scans) {
    Object libraries;
    for (const auto& [library, tally] : score.by_library) {
      Object counters;
      for (const auto& [name, field] : kTallyFields) counters[name] = static_cast<int64_t>(tally.*field);
      libraries[library] = std::move(counters);
    }
    Array losses;
    for (const Loss& loss : score.losses) losses.push_back(loss_json(loss));
    scans[mode] = Object{{"libraries", std::move(libraries)}, {"losses", std::move(losses)}};
  }
  Value document = Object{{"program", result.program},
                          {"arch", result.arch},
                          {"opt", result.opt},
                          {"min_length", static_cast<int64_t>(result.min_length)},
                          {"scans", std::move(scans)}};
  return llvm::formatv("{0:2}", document).str() + "\n";
}

llvm::Expected<ProgramResult> parse_program_result(std::string_view text) {
  auto parsed = llvm::json::parse(llvm::StringRef(text.data(), text.size()));
  if (!parsed) return parsed.takeError();
  const Object* root = parsed->getAsObject();
  const Object* scans = root ? root->getObject("scans") : nullptr;
  auto min_length = root ? root->getInteger("min_length") : llvm::None;
  if (scans == nullptr || !min_length) return shape_error("no \"scans\" or \"min_length\"");
  ProgramResult result;
  result.program = string_field(*root, "program");
  result.arch = string_field(*root, "arch");
  result.opt = string_field(*root, "opt");
  result.min_length = static_cast<uint64_t>(*min_length);
  for (const auto& [mode, value] : *scans) {
    auto score = parse_scan_score(value);
    if (!score) return score.takeError();
    result.scans[mode.str()] = std::move(*score);
  }
  return result;
}

}  // namespace zav::eval
