// The "zobrin-mobile" token plugin on the headless backend.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands.h"
#include "mobile/plugin.h"
#include "models.h"
#include "platform/app.h"
#include "platform/headless/headless_backend.h"

namespace {

using zobrin::platform::Json;
using zobrin::platform::headless::HeadlessBackend;

// Builds an App on the headless backend with one window labelled "main" and only this facility,
// then starts the backend.
struct Plugin {
  Plugin() {
    auto owned = std::make_unique<HeadlessBackend>();
    // The raw pointer is taken before the unique_ptr is moved into build, so tests can still reach
    // the backend after handing it over.
    backend = owned.get();
    zobrin::platform::Context context;
    context.app_id = "com.example.mobile";
    context.scheme = "test-app";
    zobrin::platform::WindowConfig main;
    main.label = "main";
    context.windows.push_back(main);
    zobrin::platform::Builder builder;
    builder.facility(zobrin::mobile::init());
    auto built = std::move(builder).build(std::move(context), std::move(owned));
    EXPECT_TRUE(built.ok());
    app.emplace(built.value());
    backend->start();
  }
  // Sends the argument JSON text unchanged, so tests can feed repeated keys that a parsed Json
  // value could not hold.
  zobrin::platform::Reply sync(const std::string& args_json) {
    return backend->invoke_raw("main", "plugin:zobrin-mobile|sync_tokens", args_json);
  }
  HeadlessBackend* backend = nullptr;
  std::optional<zobrin::platform::App> app;
};

// The common start of payload argument errors; the entries in kRejected append their tail to it.
constexpr std::string_view kPrefix = "invalid args `payload` for command `sync_tokens`: ";

TEST(MobilePlugin, SyncTokensAcceptsAnObjectAndRepliesNull) {
  Plugin plugin;
  auto reply = plugin.sync(R"({"payload":{"accessToken":"a","refreshToken":"b"}})");
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(reply.value, nullptr);
}

TEST(MobilePlugin, SyncTokensAcceptsATwoStringArray) {
  Plugin plugin;
  auto reply = plugin.sync(R"({"payload":["a","b"]})");
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(reply.value, nullptr);
}

TEST(MobilePlugin, ExtraKeysAreIgnored) {
  Plugin plugin;
  EXPECT_TRUE(plugin.sync(R"({"payload":{"accessToken":"a","refreshToken":"b","expiresIn":3600}})").ok);
  EXPECT_TRUE(plugin.sync(R"({"payload":{"accessToken":"a","refreshToken":"b"},"other":1})").ok);
}

// clear_tokens takes no arguments and replies null both before and after a successful sync.
TEST(MobilePlugin, ClearTokensRepliesNullWhetherOrNotTokensWereSynced) {
  Plugin plugin;
  auto reply = plugin.backend->invoke("main", "plugin:zobrin-mobile|clear_tokens");
  ASSERT_TRUE(reply.ok);
  EXPECT_EQ(reply.value, nullptr);
  ASSERT_TRUE(plugin.sync(R"({"payload":["a","b"]})").ok);
  EXPECT_TRUE(plugin.backend->invoke("main", "plugin:zobrin-mobile|clear_tokens").ok);
}

// store_tokens is neither of the two commands, so handle returns false and the reply carries the
// not-found error text.
TEST(MobilePlugin, UnknownCommandIsNotFound) {
  Plugin plugin;
  auto reply = plugin.backend->invoke("main", "plugin:zobrin-mobile|store_tokens");
  EXPECT_EQ(reply.error, "Command plugin:zobrin-mobile|store_tokens not found");
}

TEST(MobilePlugin, CommandsAnswerFromTheWorkerPool) {
  Plugin plugin;
  auto pending = plugin.backend->send("main", "plugin:zobrin-mobile|sync_tokens", R"({"payload":["a","b"]})");
  EXPECT_FALSE(pending->done);  // the handler returned before the task replied
  // The reply arrives only while the backend is pumped; the ASSERT ends the test if pending never
  // completes.
  ASSERT_TRUE(plugin.backend->pump_until([&] { return pending->done; }));
  EXPECT_TRUE(pending->reply.ok);
}

struct RejectCase {
  const char* name;
  const char* args;
  const char* error;  // after kPrefix unless it starts with "command"
};

// The two duplicate cases show that a repeat is rejected whether its values differ or match. A
// missing payload yields an error from the argument layer that lacks the payload prefix.
constexpr RejectCase kRejected[] = {
    {"payload missing", R"({})", "command sync_tokens missing required key payload"},
    {"refresh token missing", R"({"payload":{"accessToken":"a"}})", "missing field `refreshToken`"},
    {"access token missing", R"({"payload":{"refreshToken":"b"}})", "missing field `accessToken`"},
    {"access token twice", R"({"payload":{"accessToken":"a","accessToken":"c","refreshToken":"b"}})",
     "duplicate field `accessToken`"},
    {"refresh token twice", R"({"payload":{"refreshToken":"b","accessToken":"a","refreshToken":"b"}})",
     "duplicate field `refreshToken`"},
    {"number token", R"({"payload":{"accessToken":5,"refreshToken":"b"}})",
     "invalid type: integer `5`, expected a string"},
    {"null token", R"({"payload":{"accessToken":"a","refreshToken":null}})",
     "invalid type: null, expected a string"},
    {"short array", R"({"payload":["a"]})", "invalid length 1, expected struct TokensPayload with 2 elements"},
    {"long array", R"({"payload":["a","b","c"]})", "invalid length 3, expected struct TokensPayload with 2 elements"},
    {"array of numbers", R"({"payload":["a",2]})", "invalid type: integer `2`, expected a string"},
    {"string payload", R"({"payload":"a"})", "invalid type: string \"a\", expected struct TokensPayload"},
    {"null payload", R"({"payload":null})", "invalid type: null, expected struct TokensPayload"},
};

TEST(MobilePlugin, RejectsBadPayloadsWithTheArgumentError) {
  Plugin plugin;
  for (const auto& c : kRejected) {
    SCOPED_TRACE(c.name);
    auto reply = plugin.sync(c.args);
    ASSERT_FALSE(reply.ok);
    // An expectation starting with "command" is compared whole. The rest are prefixed, so "missing
    // field `refreshToken`" is expected as kPrefix followed by that text.
    const std::string expected =
        std::string_view(c.error).starts_with("command") ? c.error : std::string(kPrefix) + c.error;
    EXPECT_EQ(reply.error, expected);
  }
}

// Calls the decoder directly. The repeated key sits in the object under "other", which
// DuplicateFinder never flags as the payload, and the payload itself is well formed.
TEST(MobilePlugin, DuplicatesOutsideThePayloadAreNotItsConcern) {
  auto decoded = zobrin::mobile::decode_tokens_payload(
      R"({"other":{"accessToken":"x","accessToken":"y"},"payload":{"accessToken":"a","refreshToken":"b"}})");
  ASSERT_TRUE(decoded.ok()) << decoded.error().message;
  EXPECT_EQ(decoded.value().access_token, "a");
  EXPECT_EQ(decoded.value().refresh_token, "b");
}

// The nested meta object opens its own frame without the payload flag, so its repeated accessToken
// is neither reported nor type-checked.
TEST(MobilePlugin, NestedObjectsInsideThePayloadDoNotCountAsItsFields) {
  auto decoded = zobrin::mobile::decode_tokens_payload(
      R"({"payload":{"meta":{"accessToken":1,"accessToken":2},"accessToken":"a","refreshToken":"b"}})");
  EXPECT_TRUE(decoded.ok());
}

// Only emptiness can be seen here; the zeroing happens before clear().
TEST(MobilePlugin, WipeClearsTheSecret) {
  std::string secret = "token";
  zobrin::mobile::wipe(secret);
  EXPECT_TRUE(secret.empty());
}

}  // namespace
