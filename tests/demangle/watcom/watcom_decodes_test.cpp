// The one check that every table of decoded names runs through.
#include "tests/demangle/watcom/watcom_cases.h"

namespace zav::test {

TEST_P(WatcomDecodes, TextAndResult) { expect_decodes(GetParam()); }

}  // namespace zav::test
