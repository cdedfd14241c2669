// A page's command arguments: any JSON text decoded the way the shell's commands decode them. Errors
// are answers, never crashes, and every answer can be written back as JSON.
#include <cstdint>
#include <string>

#include "platform/args.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using zobrin::platform::Json;
  namespace args = zobrin::platform::args;
  const auto parsed = Json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return 0;
  const std::string command = "set_session_state";
  Json answers = Json::array();
  const auto note = [&](const auto& result) {
    answers.push_back(result ? Json("ok") : Json(result.error().message));
  };
  note(args::required_bool(parsed, command, "active"));
  note(args::optional_string(parsed, command, "intent"));
  note(args::optional_i64(parsed, command, "startedAtMs"));
  note(args::required_string(parsed, command, "url"));
  note(args::required_i64(parsed, command, "rid"));
  note(args::required_f64(parsed, command, "scale"));
  (void)zobrin::platform::json_text(answers);
  return 0;
}
