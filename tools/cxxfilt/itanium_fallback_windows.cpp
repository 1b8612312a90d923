/*
 * Returns nothing for every name, so this build decodes no Itanium name.
 */
#include "itanium_fallback.h"

std::optional<std::string> itanium_text(const std::string&) { return std::nullopt; }
