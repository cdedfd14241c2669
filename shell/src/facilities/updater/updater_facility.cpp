// The updater facility: check the endpoint, download the offered archive to disk with progress events,
// verify its minisign signature against the configured key, and install it as a new version of the
// app-owned install layout (install_layout.h); a program installed any other way refuses to update.
// Network and disk work runs on the worker pool; replies go back through the responder. An offer is
// held by resource id until the page closes it (resources|close).
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <utility>

#include "facilities/facilities.h"
#include "facilities/updater/http_get.h"
#include "facilities/updater/install_layout.h"
#include "facilities/updater/manifest.h"
#include "facilities/updater/minisign.h"
#include "lib/context.h"
#include "platform/backend.h"

namespace zobrin::facilities {
namespace {

namespace fs = std::filesystem;
using platform::Error;
using platform::Json;

// Progress events go to a per-call event name the page chose under this prefix, and nowhere else.
constexpr std::string_view kProgressEventPrefix = "zobrin://updater-progress/";
// The manifest request is limited to 60 seconds and 1 MiB (1 << 20 bytes).
constexpr std::chrono::seconds kCheckTimeout{60};
constexpr std::uint64_t kMaxManifestBytes = 1U << 20;
// A whole archive download may take up to 30 minutes.
constexpr std::chrono::seconds kDownloadTimeout{30 * 60};
// Archives whose manifest gives no `size` are capped here.
constexpr std::uint64_t kMaxArchiveBytes = 512ULL << 20;

// One offer from check, held as a resource. It owns the downloaded file for as long as it lives,
// so it cannot be copied: a copy would give the file two owners that each delete it.
struct PendingUpdate {
  explicit PendingUpdate(UpdateOffer update) : offer(std::move(update)) {}
  PendingUpdate(const PendingUpdate&) = delete;
  PendingUpdate& operator=(const PendingUpdate&) = delete;
  ~PendingUpdate() {
    std::error_code ignored;
    // A download that was never installed is deleted when the object is destroyed.
    if (archive) fs::remove(*archive, ignored);
  }
  const UpdateOffer offer;
  std::mutex mutex;                   // guards archive
  std::optional<fs::path> archive;    // the downloaded file, once complete
};

// Looks up the resource by rid and turns an empty lookup into an error naming the rid.
platform::Result<std::shared_ptr<PendingUpdate>> pending_update(const platform::App& app, std::int64_t rid) {
  auto pending = app.resources().get<PendingUpdate>(rid);
  if (!pending) return Error{"no update with rid " + std::to_string(rid)};
  return pending;
}

std::string folder_version(const std::string& version) {
  // Drops one leading "v" or "V", so the offered version "v2.1.0" installs as the folder "2.1.0";
  // any other text is kept as it is.
  return !version.empty() && (version[0] == 'v' || version[0] == 'V') ? version.substr(1) : version;
}

// Shared by the facility's init and handle callbacks. Each queued task holds a shared_ptr to it,
// so the object must already be owned by a shared_ptr when handle calls shared_from_this.
class Updater : public std::enable_shared_from_this<Updater> {
 public:
  explicit Updater(UpdaterOptions options) : options_(std::move(options)) {}

  platform::Result<void> init(const Json& config) {
    std::lock_guard lock(mutex_);
    if (config.is_object()) {
      // Only the first element of "endpoints" is used, and only when it is a string. A missing or
      // malformed key leaves the earlier value, so an unset endpoint or key is reported later, by
      // check or install.
      if (const auto endpoints = config.find("endpoints"); endpoints != config.end() && endpoints->is_array() &&
                                                           !endpoints->empty() && endpoints->front().is_string()) {
        endpoint_ = endpoints->front().get<std::string>();
      }
      if (const auto key = config.find("pubkey"); key != config.end() && key->is_string()) pubkey_ = key->get<std::string>();
    }
    if (!options_.executable) {
      std::error_code error;
      // When no path was given, the running program is found through the Linux /proc link; on
      // failure it stays unset and layout() reports it.
      const fs::path executable = fs::read_symlink("/proc/self/exe", error);
      if (!error) options_.executable = executable;
    }
    // A version that an update installed has now started once: the previous one can go.
    if (options_.executable) {
      // A failure to find the layout is ignored here; only download and install refuse because of
      // it.
      if (auto layout = find_install_layout(*options_.executable)) settle_after_start(layout.value());
    }
    return platform::success();
  }

  bool handle(const platform::App& app, platform::Invocation& call) {
    const std::string& command = call.command;
    if (command != "check" && command != "download" && command != "install" && command != "download_and_install") {
      // Other commands are not handled (false) and nothing is queued.
      return false;
    }
    // The queued work keeps the updater alive.
    app.spawn([self = shared_from_this(), app, command, args = call.args, responder = call.responder] {
      auto answer = self->run(app, command, args);
      if (answer) {
        responder.resolve(std::move(answer).value());
      } else {
        responder.reject(answer.error().message);
      }
    });
    return true;
  }

 private:
  platform::Result<Json> run(const platform::App& app, const std::string& command, const Json& args) {
    if (command == "check") return check(app);
    const auto rid = args.find("rid");
    // Every command except check needs an integer rid naming an offer that check registered.
    if (rid == args.end() || !rid->is_number_integer()) return Error{"command " + command + " missing required key rid"};
    if (command == "download" || command == "download_and_install") {
      const auto channel = args.find("onEvent");
      if (channel == args.end() || !channel->is_string() ||
          !channel->get<std::string>().starts_with(kProgressEventPrefix)) {
        return Error{"command " + command + " needs `onEvent`, an event name starting with " +
                     std::string(kProgressEventPrefix)};
      }
      if (auto downloaded = download(app, rid->get<std::int64_t>(), channel->get<std::string>()); !downloaded) {
        return downloaded.error();
      }
      // download_and_install goes on to install with the same rid.
      if (command == "download") return Json(nullptr);
    }
    if (auto installed = install(app, rid->get<std::int64_t>()); !installed) return installed.error();
    return Json(nullptr);
  }

  platform::Result<InstallLayout> layout() {
    std::optional<fs::path> executable;
    {
      std::lock_guard lock(mutex_);
      // The path is copied under the lock and the file-system search runs outside it.
      executable = options_.executable;
    }
    if (!executable) return Error{"the running program cannot be found"};
    return find_install_layout(*executable);
  }

  platform::Result<Json> check(const platform::App& app) {
    std::string endpoint;
    {
      std::lock_guard lock(mutex_);
      endpoint = endpoint_;
    }
    if (endpoint.empty()) return Error{"no update endpoint is configured"};
    HttpGetOptions request;
    request.timeout = kCheckTimeout;
    request.max_bytes = kMaxManifestBytes;
    auto response = http_get(endpoint, request);
    if (!response) return response.error();
    auto answer = read_update_answer(response.value().status, response.value().body, options_.current_version,
                                     options_.target_keys);
    if (!answer) return answer.error();
    // A valid answer with no offer replies null and registers nothing.
    if (!answer.value()) return Json(nullptr);
    const UpdateOffer& offer = *answer.value();
    // The offer is copied into a new resource; the rid in the reply is what download and install
    // take.
    const std::int64_t rid = app.resources().add(std::make_shared<PendingUpdate>(offer));
    Json reply = {{"rid", rid},
                  {"currentVersion", options_.current_version},
                  {"version", offer.version},
                  {"date", offer.date ? Json(*offer.date) : Json(nullptr)},
                  {"body", offer.body ? Json(*offer.body) : Json(nullptr)},
                  {"rawJson", offer.raw_json}};
    return reply;
  }

  // Streams the archive into a hidden file of the install folder (so that installing moves nothing
  // across file systems), emitting Started, Progress for every chunk, and Finished.
  platform::Result<void> download(const platform::App& app, std::int64_t rid, const std::string& channel) {
    auto pending = pending_update(app, rid);
    if (!pending) return pending.error();
    auto install_layout = layout();  // refused before anything is downloaded
    if (!install_layout) return install_layout.error();
    const UpdateOffer& offer = pending.value()->offer;
    // For rid 7 the name is ".download-7-" followed by the URL's hash, so repeating a download of
    // the same offer reuses the same file, which trunc empties first.
    const fs::path file = install_layout.value().root / (".download-" + std::to_string(rid) + "-" +
                                                         std::to_string(std::hash<std::string>{}(offer.url)));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return Error{"cannot store the update in " + install_layout.value().root.string()};
    // Deletes the partial file on every early return below; keep is set only after a complete
    // download whose size has been checked.
    struct RemoveUnlessKept {
      fs::path path;
      bool keep = false;
      ~RemoveUnlessKept() {
        std::error_code ignored;
        if (!keep) fs::remove(path, ignored);
      }
    } partial{file};

    HttpGetOptions request;
    request.timeout = kDownloadTimeout;
    // The manifest's size, when given, is both the byte limit and the expected total; otherwise
    // the limit is 512 MiB.
    request.max_bytes = offer.size.value_or(kMaxArchiveBytes);
    request.on_start = [&](std::optional<std::uint64_t> length) {
      app.emit(channel, Json{{"event", "Started"}, {"data", {{"contentLength", length ? Json(*length) : Json(nullptr)}}}});
    };
    std::uint64_t received = 0;
    request.on_chunk = [&](std::string_view chunk) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      received += chunk.size();
      app.emit(channel, Json{{"event", "Progress"}, {"data", {{"chunkLength", chunk.size()}}}});
      // The return value reports whether the write to the file succeeded.
      return static_cast<bool>(out);
    };
    auto response = http_get(offer.url, request);
    if (!response) return response.error();
    // Only 2xx statuses count as a download.
    if (response.value().status < 200 || response.value().status > 299) {
      return Error{"the update download failed with status " + std::to_string(response.value().status)};
    }
    out.close();
    // close flushes the stream, so a failed write of the last bytes is caught here.
    if (!out) return Error{"the update could not be stored"};
    if (offer.size && received != *offer.size) {
      return Error{"the update download has " + std::to_string(received) + " bytes, not the " +
                   std::to_string(*offer.size) + " the manifest gives"};
    }
    app.emit(channel, Json{{"event", "Finished"}});
    std::lock_guard lock(pending.value()->mutex);
    // An earlier download stored under another name is removed; when the path is the same, it is
    // the new file and must not be deleted.
    if (pending.value()->archive && *pending.value()->archive != file) {
      std::error_code ignored;
      fs::remove(*pending.value()->archive, ignored);
    }
    pending.value()->archive = file;
    partial.keep = true;
    return platform::success();
  }

  platform::Result<void> install(const platform::App& app, std::int64_t rid) {
    auto pending = pending_update(app, rid);
    if (!pending) return pending.error();
    auto install_layout = layout();
    if (!install_layout) return install_layout.error();
    std::string archive;
    {
      // The file is read once and goes: installed or refused, it is not needed again.
      std::lock_guard lock(pending.value()->mutex);
      if (!pending.value()->archive) return Error{"the update has not been downloaded"};
      // Taking the path out under the lock means a second install of the same rid fails with "not
      // been downloaded" instead of reading a removed file.
      const fs::path file = *std::exchange(pending.value()->archive, std::nullopt);
      std::ifstream in(file, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      const bool read = static_cast<bool>(in);
      std::error_code ignored;
      // The file is removed before the read result is checked, so a failed read also needs a new
      // download.
      fs::remove(file, ignored);
      if (!read) return Error{"the downloaded update cannot be read"};
      archive = std::move(bytes).str();
    }
    const std::string& signature = pending.value()->offer.signature;
    std::string pubkey;
    {
      std::lock_guard lock(mutex_);
      pubkey = pubkey_;
    }
    // This check runs after the archive is consumed, so a missing key also discards the download.
    if (pubkey.empty()) return Error{"no update public key is configured"};
    // Nothing is unpacked before the exact downloaded bytes verify against the configured key.
    if (auto verified = verify_minisign(archive, signature, pubkey); !verified) return verified;
    // The bytes that just verified are the ones installed, under a folder named after the offered
    // version without its "v".
    return install_version(install_layout.value(), archive, folder_version(pending.value()->offer.version));
  }

  std::mutex mutex_;  // guards everything below and options_.executable after init
  UpdaterOptions options_;
  std::string endpoint_;
  std::string pubkey_;
};

}  // namespace

platform::Facility updater(UpdaterOptions options) {
  // One shared Updater backs both callbacks: init applies the config, and handle queues the
  // commands.
  auto state = std::make_shared<Updater>(std::move(options));
  return platform::make_facility(
      "updater", [state](const platform::App&, const Json& config) { return state->init(config); },
      [state](const platform::App& app, platform::Invocation& call) { return state->handle(app, call); });
}

platform::Facility updater() {
  // This build's version and target keys, and no executable, so init finds the running program
  // itself.
  return updater(UpdaterOptions{std::string(context::kVersion), this_build_target_keys(), std::nullopt});
}

}  // namespace zobrin::facilities
