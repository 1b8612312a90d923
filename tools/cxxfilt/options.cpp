/*
 * Parses the command line into FilterOptions in one pass. Table-driven options OR their bits into
 * the flags word, while the model and scheme options replace their field, so order matters: a
 * later --default-model or --scheme clears the bits that an earlier --flags put in that field.
 * Parsing stops at the first word that is not an option, or just after "--", and every word after
 * that point becomes a name.
 */
#include "options.h"

#include <cstdlib>
#include <cstring>

#include "demangle/demangle.h"

namespace {

// A word of the command line and the value it stands for.
struct NamedValue {
  // The exact command-line word, or the text after "=", that selects this entry.
  const char* name;
  uint32_t value;
};

// One option per bit of the flags word.
constexpr NamedValue kFlagOptions[] = {
    {"--no-model", DMF_NO_MODEL},
    {"--name-only", DMF_NAME_ONLY},
    {"--no-underscores", DMF_NO_UNDERSCORES},
    {"--no-type-conventions", DMF_NO_TYPE_CONVENTIONS},
    {"--no-return-type", DMF_NO_RETURN_TYPE},
    {"--no-based", DMF_NO_BASED},
    {"--no-convention", DMF_NO_CONVENTION},
    {"--no-postfix-cv", DMF_NO_POSTFIX_CV},
    {"--no-access", DMF_NO_ACCESS},
    {"--no-throw", DMF_NO_THROW},
    {"--no-static-virtual", DMF_NO_STATIC_VIRTUAL},
    {"--no-type-keywords", DMF_NO_TYPE_KEYWORDS},
    {"--no-cv", DMF_NO_CV},
    {"--no-closure", DMF_NO_CLOSURE},
    {"--short-signed", DMF_SHORT_SIGNED},
    {"--short-unsigned", DMF_SHORT_UNSIGNED},
    {"--comma-blank", DMF_COMMA_BLANK},
    {"--strip-number-suffix", DMF_STRIP_NUMBER_SUFFIX},
    {"--skip-j", DMF_SKIP_J},
    {"--keep-j", DMF_KEEP_J},
    {"--no-dllimport", DMF_NO_DLLIMPORT},
};

// Values of --default-model.
constexpr NamedValue kModels[] = {
    {"near", DMF_DEFAULT_MODEL_NEAR},
    {"far", DMF_DEFAULT_MODEL_FAR},
    {"huge", DMF_DEFAULT_MODEL_HUGE},
    {"none", DMF_DEFAULT_MODEL_NONE},
};

// Values of --scheme.
constexpr NamedValue kSchemes[] = {
    {"any", 0},
    {"ms", DM_SCHEME_MS},
    {"borland", DM_SCHEME_BORLAND},
    {"watcom", DM_SCHEME_WATCOM},
    {"gnu", DM_SCHEME_GNU},
    {"gnu-alt", DM_SCHEME_GNU_ALT},
};

template <size_t N>
const NamedValue* find_name(const NamedValue (&table)[N], const char* name) {
  // Exact, case-sensitive match; the first entry that matches wins, and no match returns null.
  for (const NamedValue& entry : table)
    if (std::strcmp(entry.name, name) == 0) return &entry;
  return nullptr;
}

// The value of "--name=value" when `arg` is that option, else null.
const char* option_value(const char* arg, const char* name) {
  size_t length = std::strlen(name);
  // Example: for arg "--scheme=ms" and name "--scheme", length is 8 and arg[8] is '=', so the
  // result points at "ms". A bare "--scheme" or "--schemes=x" gives null.
  return std::strncmp(arg, name, length) == 0 && arg[length] == '=' ? arg + length + 1 : nullptr;
}

bool parse_number(const char* text, uint32_t& value) {
  char* end = nullptr;
  // Base 0 accepts decimal, "0x" hex and leading-zero octal, so "0x20", "040" and "32" all give
  // 32.
  unsigned long number = std::strtoul(text, &end, 0);
  // Rejects an empty text, a leading minus (which strtoul would wrap to a large value), trailing
  // characters such as the "abc" of "12abc", and values beyond 32 bits.
  if (*text == '\0' || *text == '-' || *end != '\0' || number > 0xFFFFFFFFul) return false;
  value = static_cast<uint32_t>(number);
  return true;
}

}  // namespace

std::string parse_options(int argc, char** argv, FilterOptions& options) {
  // i lives outside the loop so that the name loop below starts where option parsing stopped.
  int i = 1;
  for (; i < argc; ++i) {
    const char* arg = argv[i];
    // "--" is consumed, so the next word is a name even if it begins with "-".
    if (std::strcmp(arg, "--") == 0) {
      ++i;
      break;
    }
    // A word without a leading dash, or a lone "-", ends the options and becomes the first name.
    if (arg[0] != '-' || arg[1] == '\0') break;
    const NamedValue* flag = find_name(kFlagOptions, arg);
    const char* value = nullptr;
    if (flag != nullptr) {
      // Repeating a flag option is harmless because the bit is only ORed in.
      options.flags |= flag->value;
    } else if (std::strcmp(arg, "--classify") == 0) {
      options.classify = true;
    } else if (std::strcmp(arg, "--info") == 0) {
      options.info = true;
    } else if (std::strcmp(arg, "--errors") == 0) {
      options.errors = true;
    } else if (std::strcmp(arg, "--no-itanium") == 0) {
      // --no-itanium and --scheme=itanium both set this field, so whichever comes last wins.
      options.itanium = ItaniumUse::kOff;
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      // Parsing goes on after --help and --version; main acts on them only when no error was
      // returned.
      options.help = true;
    } else if (std::strcmp(arg, "--version") == 0) {
      options.version = true;
    } else if ((value = option_value(arg, "--default-model")) != nullptr) {
      const NamedValue* model = find_name(kModels, value);
      if (model == nullptr) return std::string("unknown memory model '") + value + "'";
      // Only the DMF_DEFAULT_MODEL field is replaced; all other bits stay as they were.
      options.flags = (options.flags & ~DMF_DEFAULT_MODEL) | model->value;
    } else if ((value = option_value(arg, "--scheme")) != nullptr && std::strcmp(value, "itanium") == 0) {
      // The scheme bits of flags are left untouched, so an earlier --scheme=ms stays in the flags
      // word.
      options.itanium = ItaniumUse::kOnly;
    } else if (value != nullptr) {
      const NamedValue* scheme = find_name(kSchemes, value);
      if (scheme == nullptr) return std::string("unknown scheme '") + value + "'";
      // "any" has value 0, which clears the scheme field.
      options.flags = (options.flags & ~DM_SCHEME_MASK) | scheme->value;
    } else if ((value = option_value(arg, "--flags")) != nullptr) {
      uint32_t bits = 0;
      if (!parse_number(value, bits)) return std::string("bad flags word '") + value + "'";
      // Bits are only ORed in and never cleared, so --flags=0 changes nothing.
      options.flags |= bits;
    } else {
      // The first bad word stops parsing; options set before it remain in `options`, and no names
      // are collected.
      return std::string("unknown option '") + arg + "'";
    }
  }
  // Every remaining word is a name, including words that begin with "-".
  for (; i < argc; ++i) options.names.emplace_back(argv[i]);
  return std::string();
}

// Returns a string literal that lives for the whole program; the caller prints it and does not
// free it.
const char* usage_text() {
  return "Usage: zav-cxxfilt [options] [--] [name...]\n"
         "Decodes C++ linker names of the Microsoft, Borland, Watcom and old GNU-style\n"
         "manglings, and (native build only) Itanium names (_Z..., __Z...) that none\n"
         "of those decodes, with LLVM's demangler. Without names, reads one name per\n"
         "line from standard input. A name that cannot be decoded is printed unchanged.\n"
         "\n"
         "Output:\n"
         "  --classify               print the scheme of each name (ms, borland, watcom,\n"
         "                           gnu, gnu-alt, itanium or none) instead of decoding it\n"
         "  --info                   append a tab and the result's information as words\n"
         "  --errors                 append a tab and the error to names not decoded\n"
         "  --scheme=S               decode only names of scheme S: any, ms, borland,\n"
         "                           watcom, gnu, gnu-alt, itanium\n"
         "  --no-itanium             do not decode Itanium names\n"
         "Text:\n"
         "  --name-only              the qualified name alone\n"
         "  --no-return-type         no return types\n"
         "  --no-access              no public:, protected:, private:\n"
         "  --no-static-virtual      no static and virtual\n"
         "  --no-convention          no calling convention of the symbol itself\n"
         "  --no-type-conventions    no calling conventions or __based anywhere\n"
         "  --no-based               no __based(...) of the symbol itself\n"
         "  --no-underscores         cdecl for __cdecl, based( for __based(\n"
         "  --no-throw               no exception specifications\n"
         "  --no-type-keywords       no class, struct, union, enum before type names\n"
         "  --no-cv                  no const and volatile\n"
         "  --no-postfix-cv          no const and volatile of member functions\n"
         "  --no-closure             no __closure (Borland)\n"
         "  --no-model               no memory-model words (near, far, ...)\n"
         "  --default-model=M        leave out the words of model M: near (the default),\n"
         "                           far, huge, none (print every model word)\n"
         "  --short-signed           s instead of signed\n"
         "  --short-unsigned         u instead of unsigned\n"
         "  --comma-blank            \", \" between list items\n"
         "Input:\n"
         "  --strip-number-suffix    ignore a trailing _N or _NN\n"
         "  --skip-j                 skip a leading j_\n"
         "  --keep-j                 skip a leading j_ and put it back in front of the text\n"
         "  --no-dllimport           no __declspec(dllimport) for names beginning __imp_\n"
         "  --flags=N                OR the number N into the flags word\n"
         "  --help                   this text\n"
         "  --version                the program's version\n";
}
