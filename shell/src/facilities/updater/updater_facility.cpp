// The updater facility: check the endpoint, download the offered archive with progress events, verify
// its minisign signature against the configured key, and put it in place of the application folder.
// Network and disk work runs on the worker pool; replies go back through the responder. An offer is
// held by resource id until the page closes it (resources|close).
#include <memory>
#include <mutex>

#include "facilities/facilities.h"
#include "facilities/updater/archive_install.h"
#include "facilities/updater/http_get.h"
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

struct PendingUpdate {
  explicit PendingUpdate(UpdateOffer update) : offer(std::move(update)) {}
  const UpdateOffer offer;
  std::mutex mutex;                    // guards archive
  std::optional<std::string> archive;  // once downloaded
};

platform::Result<std::shared_ptr<PendingUpdate>> pending_update(const platform::App& app, std::int64_t rid) {
  auto pending = app.resources().get<PendingUpdate>(rid);
  if (!pending) return Error{"no update with rid " + std::to_string(rid)};
  return pending;
}

class Updater : public std::enable_shared_from_this<Updater> {
 public:
  explicit Updater(UpdaterOptions options) : options_(std::move(options)) {}

  platform::Result<void> init(const Json& config) {
    std::lock_guard lock(mutex_);
    if (config.is_object()) {
      if (const auto endpoints = config.find("endpoints"); endpoints != config.end() && endpoints->is_array() &&
                                                           !endpoints->empty() && endpoints->front().is_string()) {
        endpoint_ = endpoints->front().get<std::string>();
      }
      if (const auto key = config.find("pubkey"); key != config.end() && key->is_string()) pubkey_ = key->get<std::string>();
    }
    if (!options_.app_dir) {
      std::error_code error;
      const fs::path executable = fs::read_symlink("/proc/self/exe", error);
      if (!error) options_.app_dir = executable.parent_path();
    }
    return platform::success();
  }

  bool handle(const platform::App& app, platform::Invocation& call) {
    const std::string& command = call.command;
    if (command != "check" && command != "download" && command != "install" && command != "download_and_install") {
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
      if (command == "download") return Json(nullptr);
    }
    if (auto installed = install(app, rid->get<std::int64_t>()); !installed) return installed.error();
    return Json(nullptr);
  }

  platform::Result<Json> check(const platform::App& app) {
    std::string endpoint;
    {
      std::lock_guard lock(mutex_);
      endpoint = endpoint_;
    }
    if (endpoint.empty()) return Error{"no update endpoint is configured"};
    auto response = http_get(endpoint);
    if (!response) return response.error();
    auto answer = read_update_answer(response.value().status, response.value().body, options_.current_version,
                                     options_.target_keys);
    if (!answer) return answer.error();
    if (!answer.value()) return Json(nullptr);
    const UpdateOffer& offer = *answer.value();
    const std::int64_t rid = app.resources().add(std::make_shared<PendingUpdate>(offer));
    Json reply = {{"rid", rid},
                  {"currentVersion", options_.current_version},
                  {"version", offer.version},
                  {"date", offer.date ? Json(*offer.date) : Json(nullptr)},
                  {"body", offer.body ? Json(*offer.body) : Json(nullptr)},
                  {"rawJson", offer.raw_json}};
    return reply;
  }

  platform::Result<void> download(const platform::App& app, std::int64_t rid, const std::string& channel) {
    auto pending = pending_update(app, rid);
    if (!pending) return pending.error();
    HttpGetCallbacks callbacks;
    callbacks.on_start = [&](std::optional<std::size_t> length) {
      app.emit(channel, Json{{"event", "Started"}, {"data", {{"contentLength", length ? Json(*length) : Json(nullptr)}}}});
    };
    callbacks.on_chunk = [&](std::string_view chunk) {
      app.emit(channel, Json{{"event", "Progress"}, {"data", {{"chunkLength", chunk.size()}}}});
    };
    auto response = http_get(pending.value()->offer.url, callbacks);
    if (!response) return response.error();
    if (response.value().status < 200 || response.value().status > 299) {
      return Error{"the update download failed with status " + std::to_string(response.value().status)};
    }
    app.emit(channel, Json{{"event", "Finished"}});
    std::lock_guard lock(pending.value()->mutex);
    pending.value()->archive = std::move(response.value().body);
    return platform::success();
  }

  platform::Result<void> install(const platform::App& app, std::int64_t rid) {
    auto pending = pending_update(app, rid);
    if (!pending) return pending.error();
    std::string archive;
    {
      std::lock_guard lock(pending.value()->mutex);
      if (!pending.value()->archive) return Error{"the update has not been downloaded"};
      archive = *pending.value()->archive;
    }
    const std::string& signature = pending.value()->offer.signature;
    std::string pubkey;
    std::optional<fs::path> app_dir;
    {
      std::lock_guard lock(mutex_);
      pubkey = pubkey_;
      app_dir = options_.app_dir;
    }
    if (pubkey.empty()) return Error{"no update public key is configured"};
    if (!app_dir) return Error{"the application folder is unknown"};
    // Nothing is unpacked before the exact downloaded bytes verify against the configured key.
    if (auto verified = verify_minisign(archive, signature, pubkey); !verified) return verified;
    return install_app_archive(archive, *app_dir);
  }

  std::mutex mutex_;  // guards everything below and options_.app_dir after init
  UpdaterOptions options_;
  std::string endpoint_;
  std::string pubkey_;
};

}  // namespace

platform::Facility updater(UpdaterOptions options) {
  auto state = std::make_shared<Updater>(std::move(options));
  return platform::make_facility(
      "updater", [state](const platform::App&, const Json& config) { return state->init(config); },
      [state](const platform::App& app, platform::Invocation& call) { return state->handle(app, call); });
}

platform::Facility updater() {
  return updater(UpdaterOptions{std::string(context::kVersion), this_build_target_keys(), std::nullopt});
}

}  // namespace zobrin::facilities
