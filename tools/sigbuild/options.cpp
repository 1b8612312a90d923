/*
 * Turns argv into a CommandLine in one pass: each option is read together with its value where it
 * takes one, and any argument not starting with '-' becomes an input. The checks for an output and
 * at least one input run only after the pass, and they are skipped when help or the program's
 * version was asked for. usage_text gives the text printed with a usage fault or for --help.
 */
#include "options.h"

#include <cstring>

namespace {

const char kUsage[] =
    "Usage: sigbuild [options] -o OUT.sig INPUT...\n"
    "Makes a signature file from COFF objects and static libraries (GNU ar or\n"
    "Microsoft .lib archives), or from ELF objects and GNU ar archives of them,\n"
    "for i386 or x86-64.\n"
    "\n"
    "  -o FILE            the signature file to write\n"
    "  --name TEXT        library name in the header (default: the inputs' names)\n"
    "  --min-length N     leave out modules shorter than N bytes (default 8)\n"
    "  --version 4|5|6    format version of the file (default 6)\n"
    "  --no-compress      store the body uncompressed\n"
    "  --collisions FILE  list the collision groups in FILE, for editing\n"
    "  --resolve FILE     apply the choices of an edited collision file\n"
    "  --verbose          list every module left out, and why\n"
    "  --version          (alone) print the version of sigbuild\n"
    "  --help             print this text\n";

// Accepts one to six decimal digits only, so the value is at most 999999 and n cannot overflow. A
// sign, a blank or an empty text is refused: "12" gives 12, and "1234567" fails on length.
bool parse_count(const char* text, size_t* value) {
  if (*text == '\0' || std::strlen(text) > 6) return false;
  size_t n = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    n = n * 10 + static_cast<size_t>(*c - '0');
  }
  *value = n;
  return true;
}

}  // namespace

std::string parse_command_line(int argc, char** argv, CommandLine* line) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // The next argument is looked at for every option, but i advances past it only for the options
    // that take it.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    std::string* path = nullptr;
    if (arg == "-o") path = &line->output;
    else if (arg == "--name") path = &line->library_name;
    else if (arg == "--collisions") path = &line->collisions_path;
    else if (arg == "--resolve") path = &line->resolve_path;
    if (path != nullptr) {
      // A path option takes whatever follows, even text starting with '-', so "-o --help" names
      // the output file "--help".
      if (value == nullptr) return arg + " needs a value";
      *path = value;
      ++i;
    } else if (arg == "--min-length") {
      if (value == nullptr || !parse_count(value, &line->min_length) || line->min_length == 0)
        return "--min-length needs a number from 1 to 999999";
      ++i;
    } else if (arg == "--version") {
      // Nothing after --version, or an argument starting with '-', means the program's version.
      // Any other value must be one digit from 4 to 6, so "--version foo.o" is an error, not an
      // input.
      if (value == nullptr || value[0] == '-') {
        line->print_version = true;
        continue;
      }
      if (std::strlen(value) != 1 || value[0] < '4' || value[0] > '6') return "--version needs 4, 5 or 6";
      line->version = static_cast<uint8_t>(value[0] - '0');
      ++i;
    } else if (arg == "--no-compress") {
      line->compress = false;
    } else if (arg == "--verbose") {
      line->verbose = true;
    } else if (arg == "--help") {
      line->help = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option '" + arg + "'";
    } else {
      line->inputs.push_back(arg);
    }
  }
  if (line->help || line->print_version) return "";
  if (line->output.empty()) return "no output file (-o)";
  if (line->inputs.empty()) return "no input";
  return "";
}

const char* usage_text() { return kUsage; }
