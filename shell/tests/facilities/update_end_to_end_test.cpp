// The updater facility against a loopback HTTP server, with an archive signed by Debian's minisign tool
// using a throwaway key: check, download with progress, verify, install into a copy of the app folder.
#include <gtest/gtest.h>

#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "facilities/facilities.h"
#include "facility_harness.h"
#include "loopback_http_server.h"
#include "tar_builder.h"
#include "test_signer.h"

namespace zobrin::facilities {
namespace {

namespace fs = std::filesystem;
using platform::Json;
using testing::LoopbackHttpServer;
using testing::TarEntry;

std::string read_file(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class UpdateEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v minisign >/dev/null 2>&1") != 0) GTEST_SKIP() << "minisign is not installed";
    root_ = fs::temp_directory_path() / ("zobrin-update-e2e-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "installed" / "Zobrin");
    write_file(root_ / "installed" / "Zobrin" / "zobrin_desktop", "version 0.5.10");

    // A throwaway key pair without a password, and the archive signed with it.
    archive_ = testing::make_tar_gz({{TarEntry::Type::Directory, "Zobrin", ""},
                                     {TarEntry::Type::File, "Zobrin/zobrin_desktop", "version 0.5.11"},
                                     {TarEntry::Type::File, "Zobrin/share/notes.txt", std::string(200'000, 'n')}});
    write_file(root_ / "app.tar.gz", archive_);
    const std::string keys = "minisign -G -W -f -p " + (root_ / "key.pub").string() + " -s " + (root_ / "key.sec").string();
    const std::string sign = "minisign -S -s " + (root_ / "key.sec").string() + " -m " + (root_ / "app.tar.gz").string();
    ASSERT_EQ(std::system((keys + " >/dev/null 2>&1 && " + sign + " >/dev/null 2>&1").c_str()), 0);
    pubkey_ = testing::to_base64(read_file(root_ / "key.pub"));
    signature_ = testing::to_base64(read_file(root_ / "app.tar.gz.minisig"));
  }
  void TearDown() override { fs::remove_all(root_); }

  // Publishes a manifest offering 0.5.11 at `archive_path` and starts the updater facility.
  testing::FacilityApp start(const std::string& archive_path) {
    server_.answer("/latest.json", {200, Json{{"version", "v0.5.11"},
                                              {"notes", "Faster tray"},
                                              {"pub_date", "2026-12-01T09:00:00Z"},
                                              {"platforms",
                                               {{"linux-x86_64-appdir", {{"url", server_.url(archive_path)}, {"signature", signature_}}}}}}
                                             .dump()});
    UpdaterOptions options{"0.5.10", {"linux-x86_64-appdir", "linux-x86_64"}, root_ / "installed" / "Zobrin"};
    return testing::start_with(updater(options), Json{{"endpoints", {server_.url("/latest.json")}}, {"pubkey", pubkey_}});
  }

  platform::Reply call(testing::FacilityApp& started, const std::string& command, const Json& args = Json::object()) {
    auto pending = started.backend->send("main", "plugin:updater|" + command, args.dump());
    EXPECT_TRUE(started.backend->pump_until([&] { return pending->done; }, std::chrono::seconds(20)));
    return pending->reply;
  }

  fs::path root_;
  std::string archive_;
  std::string pubkey_;
  std::string signature_;
  LoopbackHttpServer server_;
};

TEST_F(UpdateEndToEnd, ChecksDownloadsVerifiesAndInstalls) {
  server_.answer("/app.tar.gz", {200, archive_});
  auto started = start("/app.tar.gz");
  const auto offer = call(started, "check");
  ASSERT_TRUE(offer.ok) << offer.error;
  ASSERT_TRUE(offer.value.is_object());
  EXPECT_EQ(offer.value["currentVersion"], "0.5.10");
  EXPECT_EQ(offer.value["version"], "v0.5.11");
  EXPECT_EQ(offer.value["date"], "2026-12-01T09:00:00Z");
  EXPECT_EQ(offer.value["body"], "Faster tray");
  EXPECT_EQ(offer.value["rawJson"]["notes"], "Faster tray");

  const std::string channel = "zobrin://updater-progress/" + offer.value["rid"].dump() + "/0";
  const auto installed = call(started, "download_and_install", Json{{"rid", offer.value["rid"]}, {"onEvent", channel}});
  ASSERT_TRUE(installed.ok) << installed.error;
  started.backend->pump();
  EXPECT_EQ(read_file(root_ / "installed" / "Zobrin" / "zobrin_desktop"), "version 0.5.11");

  std::vector<std::string> names;
  std::size_t received = 0;
  for (const auto& event : started.backend->events()) {
    if (event.event != channel) continue;
    names.push_back(event.payload["event"]);
    if (names.back() == "Started") {
      EXPECT_EQ(event.payload["data"]["contentLength"], archive_.size());
    } else if (names.back() == "Progress") {
      received += event.payload["data"]["chunkLength"].get<std::size_t>();
    }
  }
  ASSERT_GE(names.size(), 3U);
  EXPECT_EQ(names.front(), "Started");
  EXPECT_EQ(names.back(), "Finished");
  EXPECT_EQ(received, archive_.size());
}

TEST_F(UpdateEndToEnd, TamperedArchiveIsRefusedAndNothingInstalled) {
  std::string tampered = archive_;
  tampered[tampered.size() / 2] ^= 0x20;
  server_.answer("/app.tar.gz", {200, tampered});
  auto started = start("/app.tar.gz");
  const auto offer = call(started, "check");
  ASSERT_TRUE(offer.ok && offer.value.is_object()) << offer.error;
  const auto installed = call(started, "download_and_install",
                              Json{{"rid", offer.value["rid"]}, {"onEvent", "zobrin://updater-progress/x"}});
  EXPECT_FALSE(installed.ok);
  EXPECT_EQ(read_file(root_ / "installed" / "Zobrin" / "zobrin_desktop"), "version 0.5.10");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "installed"), fs::directory_iterator()), 1);
}

TEST_F(UpdateEndToEnd, ArchiveSignedWithAnotherKeyIsRefused) {
  server_.answer("/app.tar.gz", {200, archive_});
  signature_ = testing::TestSigner().sign_b64(archive_);
  auto started = start("/app.tar.gz");
  const auto offer = call(started, "check");
  ASSERT_TRUE(offer.ok && offer.value.is_object()) << offer.error;
  EXPECT_TRUE(call(started, "download", Json{{"rid", offer.value["rid"]}, {"onEvent", "zobrin://updater-progress/y"}}).ok);
  const auto installed = call(started, "install", Json{{"rid", offer.value["rid"]}});
  EXPECT_FALSE(installed.ok);
  EXPECT_EQ(read_file(root_ / "installed" / "Zobrin" / "zobrin_desktop"), "version 0.5.10");
}

TEST_F(UpdateEndToEnd, NoContentMeansNoUpdateAndErrorsAreReplied) {
  auto started = start("/app.tar.gz");
  server_.answer("/latest.json", {204, ""});
  EXPECT_EQ(call(started, "check").value, nullptr);
  server_.answer("/latest.json", {503, "busy"});
  const auto failed = call(started, "check");
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.error, "update endpoint did not respond with a successful status code");
  // Progress may only go to the updater's own event names.
  server_.answer("/latest.json", {200, Json{{"version", "1.0.0"}, {"url", server_.url("/a")}, {"signature", "s"}}.dump()});
  const auto offer = call(started, "check");
  ASSERT_TRUE(offer.ok && offer.value.is_object());
  EXPECT_FALSE(call(started, "download", Json{{"rid", offer.value["rid"]}, {"onEvent", "zobrin://deep-link"}}).ok);
  // Once the page closes the offer, its id names nothing.
  EXPECT_TRUE(started.backend->invoke("main", "plugin:resources|close", Json{{"rid", offer.value["rid"]}}).ok);
  const auto closed = call(started, "download", Json{{"rid", offer.value["rid"]}, {"onEvent", "zobrin://updater-progress/z"}});
  EXPECT_EQ(closed.error, "no update with rid " + offer.value["rid"].dump());
}

}  // namespace
}  // namespace zobrin::facilities
