// ELF objects and archives compiled by the test from fixtures/elf_kinds.c
// with the native GCC, for x86-64 and i386 (-m32): what sigbuild reads from
// them holds in every static program that links them, and damaged inputs are
// refused with a message naming the file, the section and the fault.
#include <gtest/gtest.h>

#include <llvm/BinaryFormat/ELF.h>
#include <llvm/Object/ELF.h>
#include <llvm/Object/ObjectFile.h>

#include <cstring>
#include <map>

#include "run_program.h"
#include "sigbuild/coff_reader.h"
#include "sigbuild/module_cutter.h"
#include "sigbuild/sig_build.h"
#include "sigfile/sig_format.h"
#include "fixture_objects.h"
#include "temp_dir.h"

namespace {

using zav::test::read_file;
using zav::test::run_program;
using zav::test::TempDir;

// Thread-local data is reached by local-exec code (plain), general-dynamic
// (pic) and initial-exec (sections); the linker relaxes the last two.
struct Flavour {
  const char* name;
  // Added after the common compile command; they differ only in the TLS access model, PIC and
  // function sections.
  std::vector<std::string> flags;
};

const Flavour kFlavours[] = {
    {"plain", {"-O2", "-fno-pic"}},
    {"pic", {"-O2", "-fPIC"}},
    {"sections", {"-O2", "-fPIC", "-ffunction-sections", "-ftls-model=initial-exec"}},
};
// Each flavour is built for both; the flag without its leading '-' names the files, as in
// m64-plain.o.
const char* const kArchitectures[] = {"-m64", "-m32"};

// Linked with each object into a static program: it provides external_counter, external_sink and a
// main that calls the object's count_and_report.
const char* const kHelper =
    "int external_counter;\n"
    "void external_sink(int value) { external_counter -= value; }\n"
    "extern int count_and_report(int);\n"
    "int main(int argc, char** argv) { (void)argv; return count_and_report(argc) & 1; }\n";

// An ASSERT here only leaves this helper, so a failed command fails the test but the caller goes
// on with its next command.
void run(const std::vector<std::string>& argv) {
  zav::test::RunResult result = run_program(argv);
  ASSERT_EQ(result.exit_code, 0) << argv[0] << ": " << result.err;
}

// The objects of one architecture and flavour, and two static programs that
// link them at different addresses.
struct Build {
  // The object and the two static programs linked from it.
  std::string object, first, second;
};

class ElfObjects : public ::testing::Test {
 protected:
  // Runs once for the whole suite: two architectures by three flavours give six objects, each
  // compiled and then linked twice.
  static void SetUpTestSuite() {
    folder_ = new TempDir();
    const std::string helper = folder_->write("helper.c", kHelper);
    for (const char* arch : kArchitectures)
      for (const Flavour& flavour : kFlavours) {
        // arch + 1 drops the leading '-', so "-m32" with "pic" gives the stem m32-pic in the
        // folder.
        const std::string stem = folder_->file(std::string(arch + 1) + "-" + flavour.name);
        Build build{stem + ".o", stem + "-a", stem + "-b"};
        std::vector<std::string> compile = {ZAV_GCC, arch, "-c", ZAV_ELF_FIXTURE, "-o", build.object};
        compile.insert(compile.end(), flavour.flags.begin(), flavour.flags.end());
        run(compile);
        // The first program links the object before the helper at the default address.
        run({ZAV_GCC, arch, "-static", "-o", build.first, build.object, helper});
        // Elsewhere in memory, with other code before it.
        run({ZAV_GCC, arch, "-static", "-Wl,-Ttext-segment=0x1000000", "-o", build.second, helper, build.object});
        // Keys join the flag and flavour name, as in "-m64plain" or "-m32sections"; the tests look
        // builds up by these keys.
        builds_[std::string(arch) + flavour.name] = build;
      }
  }
  // The pointer is cleared after deleting the folder, so nothing can reach it once the suite is
  // over.
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  static TempDir* folder_;
  static std::map<std::string, Build> builds_;
};

TempDir* ElfObjects::folder_ = nullptr;
std::map<std::string, Build> ElfObjects::builds_;

// What read_objects gave for one input: the bytes it read, each object it reported in order, its
// error text and whether it succeeded.
struct ReadResult {
  std::shared_ptr<std::string> bytes;
  std::vector<ObjectCode> objects;
  std::string error;
  bool ok = false;
};

ReadResult read_bytes(const std::string& bytes, const std::string& name) {
  ReadResult result;
  // The bytes are copied into shared storage so they outlive the caller's string.
  result.bytes = std::make_shared<std::string>(bytes);
  static std::vector<std::shared_ptr<std::string>> kept_alive;  // the modules view them
  // Every copy stays alive until the program ends, so objects and modules taken from a ReadResult
  // stay valid after it goes away.
  kept_alive.push_back(result.bytes);
  result.ok = read_objects(*result.bytes, name,
                           [&](const ObjectCode& object, std::string*) {
                             result.objects.push_back(object);
                             return true;
                           },
                           &result.error);
  return result;
}

// The bytes of function `name` in the linked program at `path`.
std::string function_bytes(const std::string& path, const std::string& name, size_t length) {
  // If the file cannot be opened its error text is returned, and the caller's size check then
  // fails with it.
  auto binary = llvm::object::ObjectFile::createObjectFile(path);
  if (!binary) return llvm::toString(binary.takeError());
  for (const llvm::object::SymbolRef& symbol : binary->getBinary()->symbols()) {
    llvm::Expected<llvm::StringRef> symbol_name = symbol.getName();
    // A name that cannot be read is skipped after its error is consumed, since LLVM requires every
    // Error to be handled.
    if (!symbol_name || *symbol_name != name) {
      if (!symbol_name) llvm::consumeError(symbol_name.takeError());
      continue;
    }
    uint64_t address = llvm::cantFail(symbol.getAddress());
    llvm::object::section_iterator section = llvm::cantFail(symbol.getSection());
    llvm::StringRef contents = llvm::cantFail(section->getContents());
    // The symbol's address minus its section's address is its offset in the contents; an address
    // 0x401120 in a section at 0x401000 gives bytes from 0x120, and substr returns fewer bytes
    // when the function ends early.
    return contents.substr(address - section->getAddress(), length).str();
  }
  // No symbol by that name gives an empty string, which fails the caller's size check.
  return "";
}

// Every byte that sigbuild keeps fixed is the same in the object and in both
// programs: relocated fields, relaxed GOT loads and TLS accesses included.
// And the linker does change some of them, or the check proves nothing.
TEST_F(ElfObjects, FixedBytesHoldInEveryLink) {
  for (const auto& [key, build] : builds_) {
    SCOPED_TRACE(key);
    ReadResult read = read_bytes(read_file(build.object), build.object);
    ASSERT_TRUE(read.ok) << read.error;
    std::vector<Module> modules;
    std::vector<LeftOut> left_out;
    // The first object of the file is cut with source index 0 and default limits.
    cut_modules(read.objects.at(0), 0, CutLimits{}, &modules, &left_out);
    // Counts bytes that differ between object and program at variant places, over all three
    // functions and both programs.
    size_t changed = 0;
    for (const char* name : {"count_and_report", "weak_default", "pick"}) {
      const Module* module = find_module(modules, name);
      ASSERT_NE(module, nullptr) << name;
      for (const std::string& program : {build.first, build.second}) {
        const std::string linked = function_bytes(program, name, module->length());
        ASSERT_EQ(linked.size(), module->length()) << name;
        for (size_t k = 0; k < linked.size(); ++k) {
          // A fixed byte must be identical in both programs whatever address or input order the
          // linker used.
          if (module->fixed(k)) {
            EXPECT_EQ(linked[k], module->bytes[k]) << name << " byte " << k << " in " << program;
          } else {
            changed += linked[k] != module->bytes[k];
          }
        }
      }
    }
    // With no variant byte ever changed, the two links would show nothing about which bytes vary.
    EXPECT_GT(changed, 0u);
  }
}

// Static functions are local names, weak ones public; code of
// -ffunction-sections lies in one section per function.
TEST_F(ElfObjects, NamesAndSections) {
  for (const auto& [key, build] : builds_) {
    SCOPED_TRACE(key);
    ReadResult read = read_bytes(read_file(build.object), build.object);
    ASSERT_TRUE(read.ok) << read.error;
    const ObjectCode& object = read.objects.at(0);
    EXPECT_EQ(object.format, ObjectFormat::kElf);
    // Keys beginning with "-m32" are the i386 builds.
    EXPECT_EQ(object.machine, key.rfind("-m32", 0) == 0 ? Machine::kI386 : Machine::kX86_64);
    std::vector<Module> modules;
    cut_modules(object, 0, CutLimits{}, &modules, nullptr);
    std::map<std::string, bool> local;
    for (const Module& module : modules)
      for (const ModuleName& name : module.names) local[std::string(name.name)] = name.local;
    // scale is counted first, because the operator[] lookups after it insert a missing name as
    // false.
    EXPECT_EQ(local.count("scale"), 1u);
    EXPECT_TRUE(local["scale"]);
    EXPECT_FALSE(local["weak_default"]);
    EXPECT_FALSE(local["count_and_report"]);
    size_t code_sections = 0;
    for (const CodeSection& section : object.sections) code_sections += !section.bytes.empty();
    // i386 PIC code adds a COMDAT section of its own, the PC thunk.
    if (key.find("sections") != std::string::npos) {
      // With -ffunction-sections each module is a section of its own; otherwise functions share a
      // section and there are fewer sections than modules.
      EXPECT_EQ(code_sections, modules.size());
    } else {
      EXPECT_LT(code_sections, modules.size());
    }
  }
}

// A normal archive holds copies of two objects; the thin one built with the T flag only names its
// member.
TEST_F(ElfObjects, ArchivesAreReadMemberByMemberAndThinOnesRefused) {
  const Build& build = builds_.at("-m64plain");
  const std::string archive = folder_->file("libkinds.a"), thin = folder_->file("libthin.a");
  run({ZAV_AR, "rc", archive, build.object, builds_.at("-m64pic").object});
  run({ZAV_AR, "rcT", thin, build.object});
  ReadResult read = read_bytes(read_file(archive), "libkinds.a");
  ASSERT_TRUE(read.ok) << read.error;
  ASSERT_EQ(read.objects.size(), 2u);
  // Each object's source is the archive's name with the member's name in parentheses.
  EXPECT_EQ(read.objects[0].source, "libkinds.a(m64-plain.o)");
  ReadResult refused = read_bytes(read_file(thin), "libthin.a");
  EXPECT_FALSE(refused.ok);
  // The error begins with the name the caller gave, then says why.
  EXPECT_NE(refused.error.find("libthin.a: a thin archive"), std::string::npos) << refused.error;
}

// The header's place of a field of the object, through LLVM's structures.
using Elf64 = llvm::object::ELF64LE;

// The first entry of the relocation table of .text in a 64-bit object.
size_t first_text_relocation(const std::string& bytes) {
  // cantFail ends the program if the bytes do not parse, so this is only called on an object the
  // suite built.
  auto file = llvm::cantFail(llvm::object::ELFFile<Elf64>::create(bytes));
  for (const auto& section : llvm::cantFail(file.sections()))
    if (section.sh_type == llvm::ELF::SHT_RELA && llvm::cantFail(file.getSectionName(section)) == ".rela.text")
      return section.sh_offset;
  // Without a .rela.text the test fails and 0 is returned, so the damage cases would write over
  // the file header.
  ADD_FAILURE() << "no .rela.text";
  return 0;
}

// Each case damages a copy of a good x86-64 object; the error must begin with "bad.o: " and
// contain the case's message.
TEST_F(ElfObjects, DamagedObjectsAreRefusedWithTheirFault) {
  const std::string good = read_file(builds_.at("-m64plain").object);
  const size_t relocation = first_text_relocation(good);
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* expected;
  };
  const Case cases[] = {
      {"not an object", [](std::string& b) { b = "just some text, not an object\n"; }, "cannot read it"},
      {"truncated", [](std::string& b) { b.resize(b.size() / 2); }, "bad.o: "},
      {"relocation outside its section",
       [&](std::string& b) {
         llvm::object::ELF64LE::Rela entry;
         std::memcpy(&entry, b.data() + relocation, sizeof entry);
         // The offset lies far beyond the section; the message gives it in hex without a prefix.
         entry.r_offset = 0x100000;
         std::memcpy(&b[relocation], &entry, sizeof entry);
       },
       "section .text: a relocation at offset 100000 reaches past the section's end"},
      {"unknown relocation type",
       [&](std::string& b) {
         llvm::object::ELF64LE::Rela entry;
         std::memcpy(&entry, b.data() + relocation, sizeof entry);
         // The entry keeps its symbol and gets type 200, which the message must name.
         entry.setType(200, false);
         std::memcpy(&b[relocation], &entry, sizeof entry);
       },
       "section .text: relocation type 200"},
      {"another machine",
       [](std::string& b) {
         llvm::object::ELF64LE::Ehdr header;
         std::memcpy(&header, b.data(), sizeof header);
         // The message gives the machine as its decimal number.
         header.e_machine = llvm::ELF::EM_AARCH64;
         std::memcpy(&b[0], &header, sizeof header);
       },
       "an ELF object for machine 183"},
      {"an executable", [&](std::string& b) { b = read_file(builds_.at("-m64plain").first); },
       "not a relocatable object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh copy of the good object.
    std::string bytes = good;
    c.damage(bytes);
    ReadResult read = read_bytes(bytes, "bad.o");
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error.rfind("bad.o: ", 0), 0u) << read.error;
    EXPECT_NE(read.error.find(c.expected), std::string::npos) << read.error;
  }
}

// Reads size bytes at offset as an unsigned little-endian number, from the highest byte down:
// bytes 10 00 with size 2 give 0x0010.
uint32_t le(const std::string& bytes, size_t offset, size_t size) {
  uint32_t value = 0;
  for (size_t k = size; k-- > 0;) value = value << 8 | static_cast<uint8_t>(bytes[offset + k]);
  return value;
}

TEST_F(ElfObjects, SignatureFilesSayElfAndUnixAndRefuseCoffBeside) {
  for (const char* arch : kArchitectures) {
    SCOPED_TRACE(arch);
    BuildOptions options;
    options.inputs = {builds_.at(std::string(arch) + "plain").object};
    BuildOutput output;
    std::string error;
    ASSERT_TRUE(build_signature(options, nullptr, &output, &error)) << error;
    // The file, OS and app type fields are read at the format's offsets; i386 sets bit 0x0100 of
    // the app types and x86-64 leaves it clear.
    EXPECT_EQ(le(output.signature, SIG_OFF_FILE_TYPES, 4), 0x00040000u);
    EXPECT_EQ(le(output.signature, SIG_OFF_OS_TYPES, 2), 0x0010u);
    EXPECT_EQ(le(output.signature, SIG_OFF_APP_TYPES, 2) & 0x0100u, std::string(arch) == "-m32" ? 0x0100u : 0u);
  }
  BuildOptions mixed;
  // A COFF fixture beside an ELF object makes the build fail, naming the COFF file.
  mixed.inputs = {builds_.at("-m32plain").object, fixture_path("i686", "calls.o")};
  BuildOutput output;
  std::string error;
  EXPECT_FALSE(build_signature(mixed, nullptr, &output, &error));
  EXPECT_NE(error.find("calls.o: a COFF object, but"), std::string::npos) << error;
}

}  // namespace
