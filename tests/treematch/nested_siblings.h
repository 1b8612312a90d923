// A tree that nests deep: `levels` one-byte patterns 90, each below the one
// before, ending in the siblings AA (module _aa) and BB (module _bb). When AA
// fails, a walk must go on at BB and never into AA's module; the file
// 90 x levels, BB, 90 x levels, CC names its first procedure _bb and its
// second (at levels + 1) nothing.
#pragma once

#include <string>
#include <vector>

// The tree dump's lines, without line ends; `levels` is at least 1.
std::vector<std::string> NestedSiblingsLines(unsigned levels);

// The same lines, each ending with LF, as sigpack reads them.
std::string NestedSiblingsTree(unsigned levels);

// The analysed bytes 90 x levels, BB, 90 x levels, CC.
std::string NestedSiblingsFile(unsigned levels);
