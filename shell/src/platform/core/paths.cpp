/*
 * Lexical arithmetic on '/'-separated paths, plus lookup of the user's well-known directories.
 * names_of splits a path into its non-empty names, and normalize rebuilds them. join, resolve,
 * basename, dirname and extname all pass through normalize, so their results share one form.
 * directory maps a name to a folder by reading an Environment, which system_environment fills from
 * the running process. XDG base variables fall back to defaults under HOME, and the user's special
 * folders come from user-dirs.dirs in the config base.
 */
#include "platform/core/paths.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace zobrin::platform::paths {

namespace {

// Empty names are dropped, whether they come from "//" or from a leading or trailing '/'. For
// example, "/a//b/" gives ["a", "b"], and "" gives [].
std::vector<std::string> names_of(std::string_view path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // Using `<=` lets the last name after the final slash be read. The loop ends by the break once
  // no further slash is found.
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const auto end = slash == std::string_view::npos ? path.size() : slash;
    if (end > start) names.emplace_back(path.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return names;
}

}  // namespace

// For example, "/a/../../b" gives "/b": "a" is popped and the second ".." is dropped at the root.
// "a/../../b" gives "../b", because a relative path keeps the ".." that has nothing left to
// cancel.
std::string normalize(std::string_view path) {
  const bool absolute = path.starts_with('/');
  std::vector<std::string> kept;
  for (auto& name : names_of(path)) {
    if (name == ".") continue;
    if (name == "..") {
      // Checking for a kept ".." stops one ".." from cancelling another, so "../.." stays "../..".
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (!absolute) {
        kept.push_back(name);
      }  // the root's parent is the root
      continue;
    }
    kept.push_back(std::move(name));
  }
  std::string result = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) result += (i == 0 ? "" : "/") + kept[i];
  // The result is empty only for a relative path whose names all cancel, such as "a/..", which
  // becomes ".".
  return result.empty() ? "." : result;
}

// Empty parts are skipped. A later absolute part is simply appended: {"/a", "/b"} becomes "/a//b"
// and then "/a/b".
std::string join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    joined += joined.empty() ? part : "/" + part;
  }
  return normalize(joined);
}

// An absolute part replaces everything so far. For example, cwd "/home/u" with {"x", "/etc", "..",
// "y"} builds "/etc/../y", which becomes "/y". A relative cwd gives a relative result.
std::string resolve(const std::vector<std::string>& parts, const std::string& cwd) {
  std::string current = cwd;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    current = part.starts_with('/') ? part : current + "/" + part;
  }
  return normalize(current);
}

// Normalizing first makes a trailing slash irrelevant: "/a/b/" gives "b". "" becomes "." and gives
// ".". Only "/" fails.
Result<std::string> basename(std::string_view path, std::optional<std::string_view> ext) {
  const std::string normalized = normalize(path);
  if (normalized == "/") return Error{"the root folder has no name"};
  std::string name = normalized.substr(normalized.rfind('/') + 1);
  // The name must be strictly longer than `ext`, so ("x.txt", ".txt") gives "x" but (".txt",
  // ".txt") stays ".txt".
  if (ext && !ext->empty() && name.size() > ext->size() && name.ends_with(*ext)) name.resize(name.size() - ext->size());
  return name;
}

// Examples: "a" gives ".", "/a" gives "/", "/a/b" gives "/a", and "" (normalized to ".") gives
// ".". Only "/" fails.
Result<std::string> dirname(std::string_view path) {
  const std::string normalized = normalize(path);
  if (normalized == "/") return Error{"the root folder has no parent"};
  const auto slash = normalized.rfind('/');
  if (slash == std::string::npos) return std::string(".");
  if (slash == 0) return std::string("/");
  return normalized.substr(0, slash);
}

// Uses the last dot of the last name: "a.tar.gz" gives "gz". A leading dot (".bashrc"), a trailing
// dot ("a.") or no dot is an error, as is the root, through basename.
Result<std::string> extname(std::string_view path) {
  auto name = basename(path);
  if (!name) return name.error();
  const auto dot = name.value().rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.value().size()) return Error{"the path has no extension"};
  return name.value().substr(dot + 1);
}

// `variable` treats an empty value as unset. `read_file` returns the whole text, or nullopt when
// the file cannot be opened.
Environment system_environment() {
  Environment env;
  env.variable = [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
  };
  env.read_file = [](const std::filesystem::path& file) -> std::optional<std::string> {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  // If /proc/self/exe cannot be read, executable_dir stays empty, and the "resource" directory
  // then reports an error.
  if (!error) env.executable_dir = executable.parent_path();
  return env;
}

namespace {

// A base directory from its variable, or the home-relative default; only absolute values count.
Result<std::string> base(const Environment& env, const std::string& variable, const std::string& fallback) {
  // The variable counts only when it is absolute. Otherwise the path is HOME plus the fallback:
  // with XDG_CACHE_HOME unset and HOME=/home/u, "/home/u/.cache". HOME itself is not checked for
  // being absolute.
  if (auto value = env.variable(variable); value && value->starts_with('/')) return normalize(*value);
  auto home = env.variable("HOME");
  if (!home) return Error{"the home folder is unknown"};
  return normalize(*home + "/" + fallback);
}

// The user's special folders from "user-dirs.dirs" (lines such as XDG_DESKTOP_DIR="$HOME/Desktop").
Result<std::string> user_dir(const Environment& env, const std::string& key) {
  // HOME is needed even when the file sets the folder, both for "$HOME" expansion and for the
  // desktop default.
  auto home = env.variable("HOME");
  if (!home) return Error{"the home folder is unknown"};
  auto config = base(env, "XDG_CONFIG_HOME", ".config");
  if (!config) return config.error();
  if (auto text = env.read_file(config.value() + "/user-dirs.dirs")) {
    std::istringstream lines(*text);
    std::string line;
    const std::string prefix = "XDG_" + key + "_DIR=";
    // Only lines that begin exactly with the prefix match. The first match with an absolute value
    // wins; a non-absolute value is skipped and the search goes on.
    while (std::getline(lines, line)) {
      if (!line.starts_with(prefix)) continue;
      std::string value = line.substr(prefix.size());
      // Surrounding quotes are removed, then a leading "$HOME" is replaced. For example,
      // XDG_DOWNLOAD_DIR="$HOME/Downloads" gives "/home/u/Downloads".
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      if (value.starts_with("$HOME")) value = *home + value.substr(5);
      if (value.starts_with('/')) return normalize(value);
    }
  }
  // Only the desktop has a default; every other user folder that is not found is an error.
  if (key == "DESKTOP") return normalize(*home + "/Desktop");
  return Error{"the user's " + key + " folder is not set"};
}

}  // namespace

// The "app" names place app_id, plus an optional suffix, under a base. For example, "appLog" with
// data base /home/u/.local/share and app_id "com.x" gives "/home/u/.local/share/com.x/logs".
Result<std::string> directory(std::string_view name, const std::string& app_id, const Environment& env) {
  const auto in_app_folder = [&](Result<std::string> parent, const std::string& rest = "") -> Result<std::string> {
    if (!parent) return parent.error();
    return normalize(parent.value() + "/" + app_id + rest);
  };
  // Maps facility names to the keys of user-dirs.dirs. std::less<> allows lookup with the
  // string_view name without building a string.
  static const std::map<std::string_view, std::string, std::less<>> kUserDirs{
      {"desktop", "DESKTOP"}, {"document", "DOCUMENTS"}, {"download", "DOWNLOAD"}, {"picture", "PICTURES"},
      {"video", "VIDEOS"},    {"audio", "MUSIC"},        {"public", "PUBLICSHARE"}, {"template", "TEMPLATES"}};
  if (name == "home") {
    auto home = env.variable("HOME");
    if (!home) return Error{"the home folder is unknown"};
    return normalize(*home);
  }
  if (name == "config") return base(env, "XDG_CONFIG_HOME", ".config");
  if (name == "data" || name == "localData") return base(env, "XDG_DATA_HOME", ".local/share");
  if (name == "cache") return base(env, "XDG_CACHE_HOME", ".cache");
  if (name == "font") {
    auto data = base(env, "XDG_DATA_HOME", ".local/share");
    if (!data) return data.error();
    // The data base is already normalized, so appending "/fonts" keeps the result normalized.
    return data.value() + "/fonts";
  }
  // TMPDIR, when unset or empty, falls back to /tmp; it is not checked for being absolute.
  if (name == "temp") return normalize(env.variable("TMPDIR").value_or("/tmp"));
  if (name == "runtime") {
    auto runtime = env.variable("XDG_RUNTIME_DIR");
    // Unlike the XDG bases, the runtime folder has no fallback.
    if (!runtime) return Error{"the runtime folder is not set"};
    return normalize(*runtime);
  }
  if (name == "resource") {
    if (env.executable_dir.empty()) return Error{"the application folder is unknown"};
    return normalize(env.executable_dir.string());
  }
  if (name == "appConfig") return in_app_folder(base(env, "XDG_CONFIG_HOME", ".config"));
  // "appData" and "appLocalData" name the same folder, as "data" and "localData" do.
  if (name == "appData" || name == "appLocalData") return in_app_folder(base(env, "XDG_DATA_HOME", ".local/share"));
  if (name == "appCache") return in_app_folder(base(env, "XDG_CACHE_HOME", ".cache"));
  if (name == "appLog") return in_app_folder(base(env, "XDG_DATA_HOME", ".local/share"), "/logs");
  if (const auto user = kUserDirs.find(name); user != kUserDirs.end()) return user_dir(env, user->second);
  return Error{"unknown directory \"" + std::string(name) + "\""};
}

}  // namespace zobrin::platform::paths
