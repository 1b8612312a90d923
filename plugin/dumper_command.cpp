/*
 * Joins the quoted pieces with JoinText, so a line that does not fit leaves out empty and false.
 */
#include "plugin/dumper_command.h"

#include "plugin/fixed_text.h"

bool BuildDumperCommandLine(const char* dumper, const char* signature_file, const char* tree_file,
                            char* out, size_t out_size) {
  return JoinText(out, out_size,
                  {"\"", dumper, "\" \"", signature_file, "\"  \"", tree_file, "\""});
}
