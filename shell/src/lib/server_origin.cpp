/*
 * Turns the configured server origin into a single cached value: configured reads the environment
 * variable and the settings file once, choose picks between them, and parse accepts only a bare
 * http or https origin.
 */
#include "lib/server_origin.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "desktop/url_normalize.h"
#include "platform/origin.h"
#include "platform/text.h"
#include "platform/types.h"

namespace zobrin::server_origin {

std::optional<std::string> parse(std::string_view value) {
  const auto normalised = desktop::normalize_url(value);
  if (!normalised || (!normalised->starts_with("http://") && !normalised->starts_with("https://"))) return std::nullopt;
  const std::string origin = platform::origin_of(*normalised);
  // Anything beyond the origin (a path, query, fragment or credentials) makes the value ambiguous.
  if (origin.empty() || *normalised != origin + "/" || origin.find('@') != std::string::npos) return std::nullopt;
  return origin;
}

std::optional<std::string> choose(std::optional<std::string_view> environment,
                                  std::optional<std::string_view> settings_json) {
  // A non-empty environment value decides alone: if it does not parse, the result is nothing and
  // the settings file is not consulted. An empty value falls through to the file.
  if (environment && !environment->empty()) return parse(*environment);
  if (!settings_json) return std::nullopt;
  // With exceptions off, malformed text parses to a non-object value, which the next test rejects.
  const auto settings = platform::Json::parse(*settings_json, nullptr, /*allow_exceptions=*/false);
  if (!settings.is_object()) return std::nullopt;
  const auto value = settings.find("serverOrigin");
  if (value == settings.end() || !value->is_string()) return std::nullopt;
  return parse(value->get<std::string>());
}

namespace {

std::optional<std::string> read_settings_file() {
  std::string dir;
  // XDG_CONFIG_HOME counts only when it is an absolute path; otherwise HOME/.config is used, and
  // with HOME unset or empty there is no file.
  if (const char* config_home = std::getenv("XDG_CONFIG_HOME"); config_home != nullptr && *config_home == '/') {
    dir = config_home;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    dir = std::string(home) + "/.config";
  } else {
    return std::nullopt;
  }
  std::ifstream file(dir + "/zobrin/settings.json");
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

const std::optional<std::string>& configured() {
  // Computed on the first call only; later changes to the environment or the file have no effect
  // on this process.
  static const std::optional<std::string> origin = [] {
    const char* environment = std::getenv(std::string(kEnvironmentVariable).c_str());
    const auto file = read_settings_file();
    return choose(environment != nullptr ? std::optional<std::string_view>(environment) : std::nullopt,
                  file ? std::optional<std::string_view>(*file) : std::nullopt);
  }();
  return origin;
}

std::string page_script(const std::string& origin) {
  return "window.__ZOBRIN_CONFIG__ = Object.freeze({ serverOrigin: " + platform::json_text(origin) + " });";
}

}  // namespace zobrin::server_origin
