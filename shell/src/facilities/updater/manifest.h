#pragma once
// The update endpoint's answer turned into a decision: no update, an offered release, or an error text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "platform/types.h"

namespace zobrin::facilities {

struct UpdateOffer {
  std::string version;            // as the manifest wrote it
  std::optional<std::string> date;  // `pub_date`
  std::optional<std::string> body;  // `notes`
  std::string url;                // archive address
  std::string signature;          // Base64 of the minisign signature file
  platform::Json raw_json;        // the manifest as received
  std::optional<std::uint64_t> size;  // the archive's length in bytes (`size` beside `url`), if given
};

// Target keys for this build, most specific first: "<os>-<arch>-<bundle>", then "<os>-<arch>".
[[nodiscard]] std::vector<std::string> target_keys(std::string_view os, std::string_view arch,
                                                    std::string_view bundle);
// The keys of the running build (os "linux", its processor architecture, bundle "appdir").
[[nodiscard]] std::vector<std::string> this_build_target_keys();

// `status` and `body` are the endpoint's answer. Empty optional: no update.
[[nodiscard]] platform::Result<std::optional<UpdateOffer>> read_update_answer(
    long status, std::string_view body, std::string_view current_version, const std::vector<std::string>& keys);

}  // namespace zobrin::facilities
