# Writes a C++ source defining `std::string_view NAME()` with the bytes of INPUT (included with INPUT, OUTPUT, NAME set).
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.\n#include <string_view>\nnamespace zobrin::desktop {\nnamespace { constexpr char kBytes[] = {${bytes}}; }\nstd::string_view ${NAME}() { return {kBytes, sizeof kBytes}; }\n}  // namespace zobrin::desktop\n")
