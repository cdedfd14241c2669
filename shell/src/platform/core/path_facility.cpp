// The path facility: lexical path arithmetic and the user's well-known directories. It reads and
// writes no files.
#include <filesystem>

#include "platform/args.h"
#include "platform/core/command_table.h"
#include "platform/core/core_facilities.h"
#include "platform/core/paths.h"

namespace zobrin::platform {

namespace {

// Reads `key` as a list of strings. It fails when the key is missing, when the value is not an
// array, or at the first item that is not a string. An empty array gives an empty list.
Result<std::vector<std::string>> string_list(const Invocation& call, std::string_view key) {
  const auto found = call.args.find(key);
  if (found == call.args.end()) return Error{args::missing_key(call.command, key)};
  if (!found->is_array()) return Error{args::invalid(call.command, key, args::invalid_type(*found, "a sequence of strings"))};
  std::vector<std::string> list;
  for (const auto& item : *found) {
    if (!item.is_string()) return Error{args::invalid(call.command, key, args::invalid_type(item, "a string"))};
    list.push_back(item.get<std::string>());
  }
  return list;
}

// Passes an error through unchanged and otherwise wraps the text, so errors such as "the root
// folder has no name" reach the page as errors.
Result<Json> as_json(Result<std::string> text) {
  if (!text) return text.error();
  return Json(text.value());
}

// A command of one "path" argument.
SyncCommand on_path(std::function<Result<Json>(const std::string& path, const Invocation& call)> answer) {
  // The lambda owns `answer`. It reads the required "path" argument first, so each command built
  // with it fails on a missing or non-string path before `answer` runs; the App is not used.
  return [answer = std::move(answer)](const App&, const Invocation& call) -> Result<Json> {
    auto path = args::required_string(call.args, call.command, "path");
    if (!path) return path.error();
    return answer(path.value(), call);
  };
}

// Resolves "paths" starting from the process's working folder. For example, {"a", "/b", "c"} from
// /home/u gives "/b/c", because an absolute part starts over.
Result<Json> resolve(const App&, const Invocation& call) {
  auto parts = string_list(call, "paths");
  if (!parts) return parts.error();
  std::error_code error;
  // The error_code overload reports an unknown working folder as an error result instead of
  // throwing.
  const auto cwd = std::filesystem::current_path(error);
  if (error) return Error{"the current folder is unknown"};
  return Json(paths::resolve(parts.value(), cwd.string()));
}

// Needs "directory" and takes an optional "path" to append. For example, "config" with "x/../y"
// gives "<config>/y". A "path" of "/etc" gives "<config>/etc", since join does not restart at an
// absolute part.
Result<Json> resolve_directory(const App& app, const Invocation& call) {
  auto name = args::required_string(call.args, call.command, "directory");
  if (!name) return name.error();
  auto rest = args::optional_string(call.args, call.command, "path");
  if (!rest) return rest.error();
  auto folder = paths::directory(name.value(), app.context().app_id, paths::system_environment());
  if (!folder) return folder.error();
  // An absent or empty "path" returns the folder itself rather than joining an empty part.
  if (!rest.value() || rest.value()->empty()) return Json(folder.value());
  return Json(paths::join({folder.value(), *rest.value()}));
}

}  // namespace

// Most commands here are lexical: "is_absolute" only checks for a leading '/', and "normalize" and
// "join" cannot fail.
Facility path_facility() {
  return table_facility(
      "path",
      {
          {"normalize", on_path([](const std::string& path, const Invocation&) -> Result<Json> { return Json(paths::normalize(path)); })},
          {"is_absolute", on_path([](const std::string& path, const Invocation&) -> Result<Json> { return Json(path.starts_with('/')); })},
          {"dirname", on_path([](const std::string& path, const Invocation&) { return as_json(paths::dirname(path)); })},
          {"extname", on_path([](const std::string& path, const Invocation&) { return as_json(paths::extname(path)); })},
          {"basename", on_path([](const std::string& path, const Invocation& call) -> Result<Json> {
             // "ext" is optional. When given, it is removed only if the last name ends with it and
             // is longer than it.
             auto ext = args::optional_string(call.args, call.command, "ext");
             if (!ext) return ext.error();
             return as_json(ext.value() ? paths::basename(path, *ext.value()) : paths::basename(path));
           })},
          {"join", [](const App&, const Invocation& call) -> Result<Json> {
             // Takes the same "paths" list as resolve, but uses no working folder and does not
             // restart at absolute parts.
             auto parts = string_list(call, "paths");
             if (!parts) return parts.error();
             return Json(paths::join(parts.value()));
           }},
          {"resolve", &resolve},
          {"resolve_directory", &resolve_directory},
      });
}

}  // namespace zobrin::platform
