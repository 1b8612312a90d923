/*
 * Maps each reason to its word, using the enum's value as the index.
 */
#include "sigbuild/left_out.h"

namespace {

constexpr const char* kWords[] = {"too short", "too long", "no storable name", "unknown relocation",
                                  "resolved away"};
// Stops the build if the table and the enum differ in length.
static_assert(sizeof kWords / sizeof kWords[0] == static_cast<size_t>(LeftOutReason::kCount));

}  // namespace

const char* left_out_words(LeftOutReason reason) { return kWords[static_cast<size_t>(reason)]; }
