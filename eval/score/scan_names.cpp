/*
 * Reads a sigscan JSON text into a ScanNames: each function entry adds its name and library under
 * its address, and the optional ambiguous array fills a set of addresses. A single malformed entry
 * fails the whole parse with a message prefixed "scan output: ".
 */
#include "eval/score/scan_names.h"

#include "llvm/Support/JSON.h"

namespace zav::eval {
namespace {

llvm::Error shape_error(const llvm::Twine& what) {
  return llvm::createStringError(llvm::inconvertibleErrorCode(), "scan output: " + what);
}

// Cuts the folder at the last slash or backslash, then everything from the last dot.
// "sigs/libz.sig" gives "libz", "a.b.sig" gives "a.b", and a name without a dot stays whole.
std::string library_of(llvm::StringRef signature) {
  size_t slash = signature.find_last_of("/\\");
  if (slash != llvm::StringRef::npos) signature = signature.substr(slash + 1);
  return signature.substr(0, signature.rfind('.')).str();
}

}  // namespace

llvm::Expected<ScanNames> parse_scan_json(std::string_view text) {
  auto parsed = llvm::json::parse(llvm::StringRef(text.data(), text.size()));
  if (!parsed) return parsed.takeError();
  const llvm::json::Object* root = parsed->getAsObject();
  if (root == nullptr) return shape_error("not a JSON object");
  const llvm::json::Array* functions = root->getArray("functions");
  if (functions == nullptr) return shape_error("no \"functions\" array");
  ScanNames scan;
  for (const llvm::json::Value& entry : *functions) {
    const llvm::json::Object* f = entry.getAsObject();
    auto address = f ? f->getInteger("address") : llvm::None;
    auto name = f ? f->getString("name") : llvm::None;
    auto signature = f ? f->getString("signature") : llvm::None;
    if (!address || !name || !signature || *address < 0)
      return shape_error("a function entry without address, name or signature");
    // Names at one address are appended in file order, so the first entry for an address supplies
    // its first name.
    scan.named[static_cast<uint64_t>(*address)].push_back({name->str(), library_of(*signature)});
  }
  if (const llvm::json::Array* ambiguous = root->getArray("ambiguous")) {
    for (const llvm::json::Value& entry : *ambiguous) {
      auto address = entry.getAsInteger();
      // An entry may be a bare integer or an object; for an object, its "address" field replaces
      // the failed integer read.
      if (const llvm::json::Object* a = entry.getAsObject()) address = a->getInteger("address");
      if (!address || *address < 0) return shape_error("an ambiguous entry without address");
      scan.ambiguous.insert(static_cast<uint64_t>(*address));
    }
  }
  return scan;
}

}  // namespace zav::eval
