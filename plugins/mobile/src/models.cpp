/*
 * Decodes the sync_tokens argument text into a TokensPayload. Json::parse runs with a
 * DuplicateFinder callback that tracks nesting as a stack of frames and records the first repeated
 * token key in the payload object itself. The decoder then checks the outer object, the payload's
 * shape (an object or a two-element array) and each token's type, returning the first argument
 * error it meets. wipe zeroes a string before clearing it.
 */
#include "models.h"

#include <array>
#include <optional>
#include <set>
#include <vector>

#include "platform/args.h"
#include "platform/types.h"

namespace zobrin::mobile {

namespace {

using platform::Json;
namespace args = platform::args;

constexpr std::string_view kCommand = "sync_tokens";
constexpr std::string_view kArgument = "payload";
constexpr std::array<std::string_view, 2> kFields{"accessToken", "refreshToken"};

// Watches the parser's events for a field of the payload object that occurs twice. The parsed value
// keeps only the last occurrence, so this is the only place a duplicate can be seen.
class DuplicateFinder {
 public:
  bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start: {
        // Only an object opened directly inside the outer object, right after the top-level key
        // "payload", is the payload. Its start resets the finding, so if "payload" occurs twice
        // only the last occurrence's duplicates count, matching the value the parse keeps.
        const bool is_payload = frames_.size() == 1 && frames_.back().object && top_key_ == kArgument;
        if (is_payload) duplicate_.reset();
        frames_.push_back({true, is_payload, {}});
        break;
      }
      case Json::parse_event_t::array_start:
        frames_.push_back({false, false, {}});
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!frames_.empty()) frames_.pop_back();
        break;
      case Json::parse_event_t::key: {
        const auto key = parsed.get<std::string>();
        // Keys read while only the outer frame is open are top-level keys; the last one decides
        // whether the next object is the payload.
        if (frames_.size() == 1) top_key_ = key;
        if (!frames_.empty() && frames_.back().payload && !duplicate_) {
          for (auto field : kFields) {
            if (key != field) continue;
            // insert fails on the second sighting of a key. The !duplicate_ guard keeps the first
            // repeat, so accessToken, accessToken, refreshToken, refreshToken reports accessToken.
            if (!frames_.back().seen.insert(key).second) duplicate_ = key;
          }
        }
        break;
      }
      case Json::parse_event_t::value:
        break;
    }
    return true;
  }

  [[nodiscard]] const std::optional<std::string>& duplicate() const { return duplicate_; }

 private:
  struct Frame {
    bool object;
    bool payload;
    std::set<std::string> seen;
  };
  std::vector<Frame> frames_;
  std::string top_key_;
  std::optional<std::string> duplicate_;
};

platform::Error invalid(std::string_view reason) { return platform::Error{args::invalid(kCommand, kArgument, reason)}; }

platform::Result<std::string> string_field(const Json& value) {
  if (!value.is_string()) return invalid(args::invalid_type(value, "a string"));
  return value.get<std::string>();
}

}  // namespace

platform::Result<TokensPayload> decode_tokens_payload(std::string_view raw_args) {
  DuplicateFinder finder;
  auto callback = [&finder](int depth, Json::parse_event_t event, Json& parsed) {
    return finder(depth, event, parsed);
  };
  // Empty text is read as {}, so it yields the missing-payload error. With exceptions off,
  // malformed text comes back discarded instead of throwing.
  const Json parsed = Json::parse(raw_args.empty() ? std::string_view("{}") : raw_args, callback,
                                  /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    return platform::Error{"invalid args for command " + std::string(kCommand) + ": expected a JSON object"};
  }
  const auto found = parsed.find(kArgument);
  if (found == parsed.end()) return platform::Error{args::missing_key(kCommand, kArgument)};
  const Json& payload = *found;

  std::array<std::string, 2> tokens;
  if (payload.is_object()) {
    // Duplicates are checked before any field, and only for an object payload.
    if (finder.duplicate()) return invalid("duplicate field `" + *finder.duplicate() + "`");
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      const auto field = payload.find(kFields[i]);
      // Fields are checked in kFields order, so a payload lacking both reports accessToken.
      if (field == payload.end()) return invalid("missing field `" + std::string(kFields[i]) + "`");
      auto text = string_field(*field);
      if (!text) return text.error();
      tokens[i] = std::move(text).value();
    }
  } else if (payload.is_array()) {
    // The array form is positional: element 0 is the access token and element 1 the refresh token.
    if (payload.size() != 2) {
      return invalid("invalid length " + std::to_string(payload.size()) +
                     ", expected struct TokensPayload with 2 elements");
    }
    for (std::size_t i = 0; i < 2; ++i) {
      auto text = string_field(payload[i]);
      if (!text) return text.error();
      tokens[i] = std::move(text).value();
    }
  } else {
    return invalid(args::invalid_type(payload, "struct TokensPayload"));
  }
  return TokensPayload{std::move(tokens[0]), std::move(tokens[1])};
}

void wipe(std::string& secret) {
  // Writing through a volatile pointer keeps the compiler from dropping the zeroing stores as dead
  // before clear() sets the size to 0.
  volatile char* bytes = secret.data();
  for (std::size_t i = 0; i < secret.size(); ++i) bytes[i] = '\0';
  secret.clear();
}

}  // namespace zobrin::mobile
