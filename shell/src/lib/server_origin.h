// Where the web client finds its server, chosen at run time: the environment variable
// ZOBRIN_SERVER_ORIGIN, else "serverOrigin" in $XDG_CONFIG_HOME/zobrin/settings.json (~/.config when
// unset), else nothing, and the web client keeps its compiled-in server. A team sharing one server on
// its network points every desktop at it without a rebuild. Values that are not an http(s) origin
// (scheme, host, optional port; no path, query or credentials) are ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zobrin::server_origin {

inline constexpr std::string_view kEnvironmentVariable = "ZOBRIN_SERVER_ORIGIN";

// The origin form of `value` ("http://192.168.1.5:3000"; one trailing "/" is allowed), or nothing.
[[nodiscard]] std::optional<std::string> parse(std::string_view value);

// The choice between the environment's value and the settings file's text (either may be absent).
[[nodiscard]] std::optional<std::string> choose(std::optional<std::string_view> environment,
                                                std::optional<std::string_view> settings_json);

// The configured origin of this process, read once.
[[nodiscard]] const std::optional<std::string>& configured();

// The page script that hands the origin to the web client before its entry script runs:
// window.__ZOBRIN_CONFIG__ = { serverOrigin }.
[[nodiscard]] std::string page_script(const std::string& origin);

}  // namespace zobrin::server_origin
