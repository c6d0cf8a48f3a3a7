// core/input/cp866_literal.h: Russian literals of the input routines as CP866 bytes.
//
// The sources hold Russian texts in UTF-8; the core works on CP866 bytes. Callers keep the
// converted text in a function-local static, so each literal is converted once per process.
#pragma once

#include <string>
#include <string_view>

namespace core {

/// The UTF-8 text in code page 866 (through iconv). A character without a CP866 form ends the
/// run with a message on standard error: the literals are ours, so that is a bug.
std::string cp866(std::string_view utf8);

}  // namespace core
