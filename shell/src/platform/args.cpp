/*
 * Reads typed values from a command's JSON argument object and words failures in a fixed format
 * that names the command and key. Lookups treat anything other than an object as having no keys.
 * The required readers fail with a missing-key message when the key is absent. The optional
 * readers return an empty optional when the key is absent or null. Type mismatches describe what
 * was received through unexpected and invalid_type.
 */
#include "platform/args.h"

#include <limits>

namespace zobrin::platform::args {

std::string missing_key(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

std::string invalid(std::string_view command, std::string_view key, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

std::string unexpected(const Json& value) {
  // For example: 5 gives "integer `5`", 1.5 gives "floating point `1.5`", and "x" gives string "x"
  // with its JSON quotes.
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "boolean `" + value.dump() + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case Json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case Json::value_t::string:
      return "string " + value.dump();
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

std::string invalid_type(const Json& value, std::string_view expected) {
  return "invalid type: " + unexpected(value) + ", expected " + std::string(expected);
}

namespace {
const Json* find(const Json& args, std::string_view key) {
  // Non-object args behave as if the key were absent.
  if (!args.is_object()) return nullptr;
  auto found = args.find(key);
  return found == args.end() ? nullptr : &*found;
}
}  // namespace

Result<bool> required_bool(const Json& args, std::string_view command, std::string_view key) {
  const Json* value = find(args, key);
  if (value == nullptr) return Error{missing_key(command, key)};
  // A key present with null is reported as the wrong type, not as missing; required_i64 treats
  // null as missing instead.
  if (!value->is_boolean()) return Error{invalid(command, key, invalid_type(*value, "a boolean"))};
  return value->get<bool>();
}

Result<std::string> required_string(const Json& args, std::string_view command, std::string_view key) {
  const Json* value = find(args, key);
  if (value == nullptr) return Error{missing_key(command, key)};
  if (!value->is_string()) return Error{invalid(command, key, invalid_type(*value, "a string"))};
  return value->get<std::string>();
}

Result<std::optional<std::string>> optional_string(const Json& args, std::string_view command, std::string_view key) {
  const Json* value = find(args, key);
  // Absent and null both mean "not given".
  if (value == nullptr || value->is_null()) return std::optional<std::string>();
  if (!value->is_string()) return Error{invalid(command, key, invalid_type(*value, "a string"))};
  return std::optional<std::string>(value->get<std::string>());
}

Result<std::optional<std::int64_t>> optional_i64(const Json& args, std::string_view command, std::string_view key) {
  const Json* value = find(args, key);
  if (value == nullptr || value->is_null()) return std::optional<std::int64_t>();
  // Integers stored as signed convert directly. Unsigned ones are accepted only up to INT64_MAX:
  // 9223372036854775808 fails with "expected i64". Floats such as 1.0 fail as floating point.
  if (value->is_number_integer() && !value->is_number_unsigned()) {
    return std::optional<std::int64_t>(value->get<std::int64_t>());
  }
  if (value->is_number_unsigned()) {
    const auto number = value->get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::optional<std::int64_t>(static_cast<std::int64_t>(number));
    }
    return Error{invalid(command, key, "invalid value: integer `" + value->dump() + "`, expected i64")};
  }
  return Error{invalid(command, key, invalid_type(*value, "i64"))};
}

Result<std::int64_t> required_i64(const Json& args, std::string_view command, std::string_view key) {
  // Null counts as missing here. Past this check, optional_i64 either fails or returns a filled
  // optional, so dereferencing it is sound.
  if (find(args, key) == nullptr || find(args, key)->is_null()) return Error{missing_key(command, key)};
  auto value = optional_i64(args, command, key);
  if (!value) return value.error();
  return *value.value();
}

Result<double> required_f64(const Json& args, std::string_view command, std::string_view key) {
  const Json* value = find(args, key);
  if (value == nullptr) return Error{missing_key(command, key)};
  // Any JSON number is accepted, integers included, and converted to double.
  if (!value->is_number()) return Error{invalid(command, key, invalid_type(*value, "f64"))};
  return value->get<double>();
}

}  // namespace zobrin::platform::args
