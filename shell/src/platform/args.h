// Decoding command arguments, with the command channel's error texts:
//   "command <name> missing required key <key>"
//   "invalid args `<key>` for command `<name>`: <reason>"
// Reasons describe the offending JSON value the way serde-style decoders do, e.g.
// "invalid type: string \"x\", expected a boolean".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "platform/types.h"

namespace zobrin::platform::args {

[[nodiscard]] std::string missing_key(std::string_view command, std::string_view key);
[[nodiscard]] std::string invalid(std::string_view command, std::string_view key, std::string_view reason);

// "integer `5`", "string \"x\"", "floating point `1.5`", "boolean `true`", "null", "map", "sequence".
[[nodiscard]] std::string unexpected(const Json& value);
// "invalid type: <unexpected>, expected <expected>".
[[nodiscard]] std::string invalid_type(const Json& value, std::string_view expected);

// Decoders for one named argument of an argument object. Errors carry the full channel texts.
[[nodiscard]] Result<bool> required_bool(const Json& args, std::string_view command, std::string_view key);
[[nodiscard]] Result<std::string> required_string(const Json& args, std::string_view command, std::string_view key);
// Absent and null both give nullopt.
[[nodiscard]] Result<std::optional<std::string>> optional_string(const Json& args, std::string_view command,
                                                                 std::string_view key);
[[nodiscard]] Result<std::int64_t> required_i64(const Json& args, std::string_view command, std::string_view key);
// Any JSON number (integers included).
[[nodiscard]] Result<double> required_f64(const Json& args, std::string_view command, std::string_view key);
[[nodiscard]] Result<std::optional<std::int64_t>> optional_i64(const Json& args, std::string_view command,
                                                               std::string_view key);

}  // namespace zobrin::platform::args
