/*
 * Turns an update endpoint's status and JSON body into no update, an offer or an error. The
 * manifest is validated, including fields it does not use, before its version is compared with the
 * running one. The archive's url, signature and optional size then come from the first matching
 * `platforms` entry, or from the top level when there is no `platforms` object.
 */
#include "facilities/updater/manifest.h"

#include "facilities/updater/rfc3339.h"
#include "facilities/updater/semver.h"

namespace zobrin::facilities {
namespace {

using platform::Error;
using platform::Json;

// An absent key and a non-string value both give nullopt. Callers decide whether that is an error.
std::optional<std::string> optional_text(const Json& manifest, const char* key) {
  const auto it = manifest.find(key);
  if (it == manifest.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

Error invalid(std::string_view reason) { return Error{"the updater response is not a valid manifest: " + std::string(reason)}; }

}  // namespace

// target_keys("linux", "x86_64", "appdir") gives {"linux-x86_64-appdir", "linux-x86_64"}.
std::vector<std::string> target_keys(std::string_view os, std::string_view arch, std::string_view bundle) {
  const std::string os_arch = std::string(os) + "-" + std::string(arch);
  return {os_arch + "-" + std::string(bundle), os_arch};
}

// The architecture is fixed at compile time from the compiler's target macros. Unrecognised
// targets get "unknown", which no manifest entry is likely to match.
std::vector<std::string> this_build_target_keys() {
#if defined(__x86_64__)
  constexpr std::string_view kArch = "x86_64";
#elif defined(__aarch64__)
  constexpr std::string_view kArch = "aarch64";
#elif defined(__i386__)
  constexpr std::string_view kArch = "i686";
#else
  constexpr std::string_view kArch = "unknown";
#endif
  return target_keys("linux", kArch, "appdir");
}

platform::Result<std::optional<UpdateOffer>> read_update_answer(long status, std::string_view body,
                                                                 std::string_view current_version,
                                                                 const std::vector<std::string>& keys) {
  // 204 No Content means there is no update. It is checked before the range test, since it is a
  // 2xx code.
  if (status == 204) return std::optional<UpdateOffer>{};
  if (status < 200 || status > 299) return Error{"update endpoint did not respond with a successful status code"};

  // With exceptions off, invalid JSON yields a discarded value instead of throwing.
  Json manifest = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (manifest.is_discarded() || !manifest.is_object()) return invalid("not a JSON object");
  const auto version_text = optional_text(manifest, "version");
  if (!version_text) return invalid("`version` missing");
  const auto offered = parse_semver(*version_text);
  if (!offered) return invalid("`version` is not a semantic version");
  if (manifest.contains("notes") && !manifest["notes"].is_string()) return invalid("`notes` is not text");
  const auto pub_date = optional_text(manifest, "pub_date");
  // A present but malformed pub_date is an error. An absent one is fine.
  if (manifest.contains("pub_date") && (!pub_date || !is_rfc3339_date_time(*pub_date))) {
    return invalid("`pub_date` is not an RFC 3339 date-time");
  }
  if (manifest.contains("platforms") && !manifest["platforms"].is_object()) return invalid("`platforms` is not an object");

  const auto running = parse_semver(current_version);
  if (!running) return Error{"the running version is not a semantic version"};
  // An offered version equal to or older than the running one is not an update. For example, 1.2.0
  // against a running 1.2.0 gives an empty offer.
  if (compare(*offered, *running) <= 0) return std::optional<UpdateOffer>{};

  UpdateOffer offer{*version_text, pub_date, optional_text(manifest, "notes"), {}, {}, manifest, std::nullopt};
  // Starts at the top level, so `size` is read beside a top-level `url` unless a platform entry
  // replaces this below.
  const Json* archive_entry = &manifest;
  if (const auto platforms = manifest.find("platforms"); platforms != manifest.end()) {
    const Json* entry = nullptr;
    // Keys are tried in order, so "linux-x86_64-appdir" wins over "linux-x86_64" when both are
    // present.
    for (const auto& key : keys) {
      if (const auto found = platforms->find(key); found != platforms->end()) {
        entry = &*found;
        break;
      }
    }
    if (entry == nullptr) {
      std::string wanted;
      // Lists all wanted keys, for example "linux-x86_64-appdir, linux-x86_64".
      for (const auto& key : keys) wanted += (wanted.empty() ? "" : ", ") + key;
      return Error{"none of the target keys " + wanted + " is in the updater response's `platforms`"};
    }
    const auto url = entry->is_object() ? optional_text(*entry, "url") : std::nullopt;
    const auto signature = entry->is_object() ? optional_text(*entry, "signature") : std::nullopt;
    if (!url || !signature) return invalid("a `platforms` entry needs `url` and `signature`");
    offer.url = *url;
    offer.signature = *signature;
    archive_entry = entry;
  } else {
    const auto url = optional_text(manifest, "url");
    if (!url) return Error{"the `url` field was not set on the updater response"};
    const auto signature = optional_text(manifest, "signature");
    if (!signature) return Error{"the `signature` field was not set on the updater response"};
    offer.url = *url;
    offer.signature = *signature;
  }
  // The archive's announced length caps the download.
  if (const auto size = archive_entry->find("size"); size != archive_entry->end()) {
    // Negative numbers, fractions and text are refused. Only an unsigned integer is accepted as
    // the byte count.
    if (!size->is_number_unsigned()) return invalid("`size` must be the archive's length in bytes");
    offer.size = size->get<std::uint64_t>();
  }
  return std::optional<UpdateOffer>{std::move(offer)};
}

}  // namespace zobrin::facilities
