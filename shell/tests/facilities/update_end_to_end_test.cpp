// The updater facility against a loopback HTTP server, with an archive signed by Debian's minisign tool
// using a throwaway key: check, download with progress, verify, install into an app-owned install
// layout (and nowhere else).
#include <gtest/gtest.h>

#include <sodium.h>

#include <algorithm>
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

// Reads the whole file as bytes; a missing file gives an empty string.
std::string read_file(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Each test gets a fresh install layout under a per-process temporary root, an archive signed by
// the minisign tool, and a loopback server that start() loads with a manifest. TearDown removes
// the root.
class UpdateEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the minisign command, every test in this suite is skipped rather than failed.
    if (std::system("command -v minisign >/dev/null 2>&1") != 0) GTEST_SKIP() << "minisign is not installed";
    // The root is named after the process id, and anything left there by an earlier run is removed
    // first, so the tree checks start from a known state.
    root_ = fs::temp_directory_path() / ("zobrin-update-e2e-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    // The layout a package installs: <root>/lib/zobrin/{zobrin-install.json, 0.5.10/, current -> 0.5.10}.
    fs::create_directories(install_ / "0.5.10");
    write_file(install_ / "zobrin-install.json", R"({"layout": 1})");
    write_file(install_ / "0.5.10" / "zobrin_desktop", "version 0.5.10");
    // current is a relative symlink to the version folder; after a successful install, reading
    // through it must reach the new version.
    fs::create_directory_symlink("0.5.10", install_ / "current");
    // Tests that need a program outside the layout replace this before they call start().
    executable_ = install_ / "0.5.10" / "zobrin_desktop";

    // A throwaway key pair without a password, and the archive signed with it.
    archive_ = testing::make_tar_gz({{TarEntry::Type::Directory, "Zobrin", ""},
                                     {TarEntry::Type::File, "Zobrin/zobrin_desktop", "version 0.5.11"},
                                     {TarEntry::Type::File, "Zobrin/share/notes.txt", std::string(200'000, 'n')}});
    // The archive goes to disk only so that minisign can sign it; the server sends the in-memory
    // copy.
    write_file(root_ / "app.tar.gz", archive_);
    // -G makes a key pair, -W leaves the secret key without a password so no prompt can block, and
    // -f overwrites earlier key files.
    const std::string keys = "minisign -G -W -f -p " + (root_ / "key.pub").string() + " -s " + (root_ / "key.sec").string();
    const std::string sign = "minisign -S -s " + (root_ / "key.sec").string() + " -m " + (root_ / "app.tar.gz").string();
    // Signing runs only if key generation succeeded; minisign puts the signature beside the
    // archive as app.tar.gz.minisig.
    ASSERT_EQ(std::system((keys + " >/dev/null 2>&1 && " + sign + " >/dev/null 2>&1").c_str()), 0);
    // Both files are Base64-encoded whole, comment lines included, the same form TestSigner
    // produces.
    pubkey_ = testing::to_base64(read_file(root_ / "key.pub"));
    signature_ = testing::to_base64(read_file(root_ / "app.tar.gz.minisig"));
  }
  void TearDown() override { fs::remove_all(root_); }

  // Publishes a manifest offering 0.5.11 at `archive_path` and starts the updater facility.
  testing::FacilityApp start(const std::string& archive_path, std::optional<std::size_t> size = std::nullopt) {
    // The entry points at the loopback server. A size, when given, is announced in the manifest so
    // that the download can be held to it.
    Json entry{{"url", server_.url(archive_path)}, {"signature", signature_}};
    if (size) entry["size"] = *size;
    // This replaces any earlier /latest.json answer, so every start() publishes the offer again.
    server_.answer("/latest.json", {200, Json{{"version", "v0.5.11"},
                                              {"notes", "Faster tray"},
                                              {"pub_date", "2026-12-01T09:00:00Z"},
                                              {"platforms", {{"linux-x86_64-appdir", entry}}}}
                                             .dump()});
    // The running version and keys are fixed, so the manifest's v0.5.11 is newer and is found
    // under the three-part key.
    UpdaterOptions options{"0.5.10", {"linux-x86_64-appdir", "linux-x86_64"}, executable_};
    // The endpoint and public key become the facility's config, which start_with files under the
    // facility's name.
    return testing::start_with(updater(options), Json{{"endpoints", {server_.url("/latest.json")}}, {"pubkey", pubkey_}});
  }

  platform::Reply call(testing::FacilityApp& started, const std::string& command, const Json& args = Json::object()) {
    // send returns a pending request. Pumping until it is done lets the HTTP check or download
    // complete, and a 20-second timeout counts as a failure but still returns the reply.
    auto pending = started.backend->send("main", "plugin:updater|" + command, args.dump());
    EXPECT_TRUE(started.backend->pump_until([&] { return pending->done; }, std::chrono::seconds(20)));
    return pending->reply;
  }

  // Every path below `dir`, relative, sorted.
  static std::vector<std::string> tree(const fs::path& dir) {
    std::vector<std::string> paths;
    // recursive_directory_iterator does not follow directory symlinks by default, so current is
    // one entry and files are listed only under their real folder. Sorting removes any dependence
    // on directory order.
    for (const auto& item : fs::recursive_directory_iterator(dir)) paths.push_back(item.path().lexically_relative(dir).string());
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  fs::path root_;
  // This is set before SetUp runs, from the same pid-based name as root_, so it lies at
  // root_/lib/zobrin.
  fs::path install_ = fs::temp_directory_path() / ("zobrin-update-e2e-" + std::to_string(::getpid())) / "lib" / "zobrin";
  fs::path executable_;
  std::string archive_;
  std::string pubkey_;
  std::string signature_;
  // The server is built with the fixture, so it is listening even in tests that get skipped.
  LoopbackHttpServer server_;
};

TEST_F(UpdateEndToEnd, ChecksDownloadsVerifiesAndInstalls) {
  server_.answer("/app.tar.gz", {200, archive_});
  auto started = start("/app.tar.gz");
  const auto offer = call(started, "check");
  ASSERT_TRUE(offer.ok) << offer.error;
  ASSERT_TRUE(offer.value.is_object());
  // currentVersion comes from UpdaterOptions; the other fields come from the manifest, with notes
  // reported as body.
  EXPECT_EQ(offer.value["currentVersion"], "0.5.10");
  EXPECT_EQ(offer.value["version"], "v0.5.11");
  EXPECT_EQ(offer.value["date"], "2026-12-01T09:00:00Z");
  EXPECT_EQ(offer.value["body"], "Faster tray");
  EXPECT_EQ(offer.value["rawJson"]["notes"], "Faster tray");

  // The progress channel uses the updater-progress prefix and carries the resource id in its path.
  const std::string channel = "zobrin://updater-progress/" + offer.value["rid"].dump() + "/0";
  const auto installed = call(started, "download_and_install", Json{{"rid", offer.value["rid"]}, {"onEvent", channel}});
  ASSERT_TRUE(installed.ok) << installed.error;
  started.backend->pump();
  EXPECT_EQ(read_file(install_ / "current" / "zobrin_desktop"), "version 0.5.11");
  EXPECT_EQ(read_file(install_ / "0.5.10" / "zobrin_desktop"), "version 0.5.10");  // until 0.5.11 has started
  // The old version folder stays, the new one sits beside it, and nothing appears outside the
  // layout.
  EXPECT_EQ(tree(install_), (std::vector<std::string>{"0.5.10", "0.5.10/zobrin_desktop", "0.5.11", "0.5.11/share",
                                                      "0.5.11/share/notes.txt", "0.5.11/zobrin_desktop", "current",
                                                      "zobrin-install.json"}));

  std::vector<std::string> names;
  std::size_t received = 0;
  // Only events on this download's channel count. Started carries the full length, each Progress
  // carries one chunk, and the chunks must add up to the archive size.
  for (const auto& event : started.backend->events()) {
    if (event.event != channel) continue;
    names.push_back(event.payload["event"]);
    if (names.back() == "Started") {
      EXPECT_EQ(event.payload["data"]["contentLength"], archive_.size());
    } else if (names.back() == "Progress") {
      received += event.payload["data"]["chunkLength"].get<std::size_t>();
    }
  }
  // With Started first and Finished last, at least three names means at least one Progress between
  // them.
  ASSERT_GE(names.size(), 3U);
  EXPECT_EQ(names.front(), "Started");
  EXPECT_EQ(names.back(), "Finished");
  EXPECT_EQ(received, archive_.size());
}

TEST_F(UpdateEndToEnd, TamperedArchiveIsRefusedAndNothingInstalled) {
  std::string tampered = archive_;
  // Flipping one bit in the middle keeps the size the same, so only the signature check can reject
  // it.
  tampered[tampered.size() / 2] ^= 0x20;
  server_.answer("/app.tar.gz", {200, tampered});
  auto started = start("/app.tar.gz");
  const auto offer = call(started, "check");
  ASSERT_TRUE(offer.ok && offer.value.is_object()) << offer.error;
  const auto installed = call(started, "download_and_install",
                              Json{{"rid", offer.value["rid"]}, {"onEvent", "zobrin://updater-progress/x"}});
  EXPECT_FALSE(installed.ok);
  EXPECT_EQ(read_file(install_ / "current" / "zobrin_desktop"), "version 0.5.10");
  // No 0.5.11 folder exists, so the refusal came before anything was unpacked into the layout.
  EXPECT_EQ(tree(install_), (std::vector<std::string>{"0.5.10", "0.5.10/zobrin_desktop", "current", "zobrin-install.json"}));
}

TEST_F(UpdateEndToEnd, ArchiveSignedWithAnotherKeyIsRefused) {
  server_.answer("/app.tar.gz", {200, archive_});
  // The new signature has to be set before start(), which copies signature_ into the manifest.
  signature_ = testing::TestSigner().sign_b64(archive_);
  auto started = start("/app.tar.gz");
  const auto offer = call(started, "check");
  ASSERT_TRUE(offer.ok && offer.value.is_object()) << offer.error;
  // The download by itself succeeds; the refusal is expected only at install.
  EXPECT_TRUE(call(started, "download", Json{{"rid", offer.value["rid"]}, {"onEvent", "zobrin://updater-progress/y"}}).ok);
  const auto installed = call(started, "install", Json{{"rid", offer.value["rid"]}});
  EXPECT_FALSE(installed.ok);
  EXPECT_EQ(read_file(install_ / "current" / "zobrin_desktop"), "version 0.5.10");
}

// A program that is not in an app-owned layout (a build folder, ~/.local/bin) refuses to update and
// deletes nothing, its neighbours included.
TEST_F(UpdateEndToEnd, AProgramOutsideTheInstallLayoutRefusesAndDeletesNothing) {
  server_.answer("/app.tar.gz", {200, archive_});
  // Everything is kept under root_ so that TearDown cleans it up, even though the path looks like
  // a local bin folder.
  const fs::path bin = root_ / "home" / ".local" / "bin";
  fs::create_directories(bin);
  write_file(bin / "zobrin_desktop", "version 0.5.10");
  write_file(bin / "other-tool", "not ours");
  executable_ = bin / "zobrin_desktop";
  const auto before = tree(root_ / "home");
  auto started = start("/app.tar.gz");
  const auto offer = call(started, "check");
  ASSERT_TRUE(offer.ok && offer.value.is_object()) << offer.error;
  const auto installed = call(started, "download_and_install",
                              Json{{"rid", offer.value["rid"]}, {"onEvent", "zobrin://updater-progress/w"}});
  ASSERT_FALSE(installed.ok);
  EXPECT_NE(installed.error.find("cannot update itself"), std::string::npos) << installed.error;
  // The whole tree is compared before and after, so nothing there was removed or added.
  EXPECT_EQ(tree(root_ / "home"), before);
  EXPECT_EQ(read_file(bin / "other-tool"), "not ours");
}

// The download is capped by the manifest's size, and a redirect to plain HTTP is not followed.
TEST_F(UpdateEndToEnd, DownloadsLargerThanAnnouncedOrRedirectedToHttpAreRefused) {
  server_.answer("/app.tar.gz", {200, archive_});
  // The redirect target is a plain http URL on the same server.
  server_.redirect("/moved.tar.gz", server_.url("/app.tar.gz"));
  // The first case announces one byte less than the archive's size; the second announces no size
  // and depends on the redirect being refused.
  for (const auto& [path, size] : {std::pair<std::string, std::optional<std::size_t>>{"/app.tar.gz", archive_.size() - 1},
                                   {"/moved.tar.gz", std::nullopt}}) {
    SCOPED_TRACE(path);
    // Each pass starts a fresh app, which publishes the manifest again with its own path and size.
    auto started = start(path, size);
    const auto offer = call(started, "check");
    ASSERT_TRUE(offer.ok && offer.value.is_object()) << offer.error;
    const auto installed = call(started, "download_and_install",
                                Json{{"rid", offer.value["rid"]}, {"onEvent", "zobrin://updater-progress/v"}});
    EXPECT_FALSE(installed.ok);
    EXPECT_EQ(tree(install_), (std::vector<std::string>{"0.5.10", "0.5.10/zobrin_desktop", "current", "zobrin-install.json"}));
  }
}

TEST_F(UpdateEndToEnd, NoContentMeansNoUpdateAndErrorsAreReplied) {
  auto started = start("/app.tar.gz");
  // Changing the answer after start() is enough, because each check fetches the manifest again.
  server_.answer("/latest.json", {204, ""});
  // A 204 gives a null value, not an error.
  EXPECT_EQ(call(started, "check").value, nullptr);
  server_.answer("/latest.json", {503, "busy"});
  const auto failed = call(started, "check");
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.error, "update endpoint did not respond with a successful status code");
  // Progress may only go to the updater's own event names.
  server_.answer("/latest.json", {200, Json{{"version", "1.0.0"}, {"url", server_.url("/a")}, {"signature", "s"}}.dump()});
  const auto offer = call(started, "check");
  ASSERT_TRUE(offer.ok && offer.value.is_object());
  // This channel is outside the updater-progress prefix, so the download is refused.
  EXPECT_FALSE(call(started, "download", Json{{"rid", offer.value["rid"]}, {"onEvent", "zobrin://deep-link"}}).ok);
  // Once the page closes the offer, its id names nothing.
  EXPECT_TRUE(started.backend->invoke("main", "plugin:resources|close", Json{{"rid", offer.value["rid"]}}).ok);
  const auto closed = call(started, "download", Json{{"rid", offer.value["rid"]}, {"onEvent", "zobrin://updater-progress/z"}});
  EXPECT_EQ(closed.error, "no update with rid " + offer.value["rid"].dump());
}

}  // namespace
}  // namespace zobrin::facilities
