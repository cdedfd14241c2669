// Path arithmetic on POSIX paths (purely lexical: the file system is never asked) and the user's
// well-known directories, as the path facility answers them.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace zobrin::platform::paths {

// Collapses "//", removes "." and resolves ".." against the preceding name; keeps a leading "..";
// "" becomes ".". A trailing "/" is dropped except for "/" itself.
[[nodiscard]] std::string normalize(std::string_view path);
// The parts joined with "/", then normalized. An absolute part does not reset the result.
[[nodiscard]] std::string join(const std::vector<std::string>& parts);
// The parts applied from `cwd` as a shell's cd would (an absolute part starts over), then normalized.
[[nodiscard]] std::string resolve(const std::vector<std::string>& parts, const std::string& cwd);
// The last name of `path`; without `ext` when the name ends with it.
[[nodiscard]] Result<std::string> basename(std::string_view path, std::optional<std::string_view> ext = {});
// Everything before the last name.
[[nodiscard]] Result<std::string> dirname(std::string_view path);
// The last name's extension, without the dot.
[[nodiscard]] Result<std::string> extname(std::string_view path);

// What the directory lookup reads of the environment: a variable by name (nullopt when unset or
// empty) and the text of a file under the user's home (nullopt when unreadable).
struct Environment {
  std::function<std::optional<std::string>(const std::string& name)> variable;
  std::function<std::optional<std::string>(const std::filesystem::path& file)> read_file;
  std::filesystem::path executable_dir;
};
[[nodiscard]] Environment system_environment();

// A well-known directory by name ("home", "config", "data", "localData", "cache", "temp", "runtime",
// "desktop", "document", "download", "picture", "video", "audio", "public", "template", "font",
// "resource", "appConfig", "appData", "appLocalData", "appCache", "appLog"); the "app" ones are the
// application's own folder, named by its identifier, inside the matching user directory.
[[nodiscard]] Result<std::string> directory(std::string_view name, const std::string& app_id, const Environment& env);

}  // namespace zobrin::platform::paths
