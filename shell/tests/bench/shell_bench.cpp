// In-process costs: one asset lookup with decompression of the largest asset of the compiled-in table,
// and one command dispatch through the command channel (headless backend, reply included).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "lib/assets.h"
#include "lib/context.h"
#include "lib/shell.h"
#include "platform/headless/headless_backend.h"

namespace {

// Picks the entry with the largest uncompressed size. Each iteration is one full lookup of it,
// including decompression.
void AssetLookupLargest(benchmark::State& state) {
  const auto& table = zobrin::web_assets();
  const auto largest = std::max_element(table.entries.begin(), table.entries.end(),
                                        [](const auto& a, const auto& b) { return a.size < b.size; });
  const std::string path(largest->path);
  for (auto _ : state) {
    auto asset = zobrin::assets::lookup(table, path);
    benchmark::DoNotOptimize(asset);
  }
  // The label names the path and both sizes. Bytes processed counts uncompressed bytes per
  // iteration, so the rate reflects output size.
  state.SetLabel(path + " (" + std::to_string(largest->size) + " bytes, " + std::to_string(largest->compressed_size) +
                 " compressed)");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * largest->size));
}
BENCHMARK(AssetLookupLargest)->Unit(benchmark::kMicrosecond);

// Times one set_session_state call through the headless backend, from raw message text to its
// reply.
void CommandDispatch(benchmark::State& state) {
  auto owned = std::make_unique<zobrin::platform::headless::HeadlessBackend>();
  // The raw pointer is taken before the unique_ptr moves into the app, which owns the backend from
  // then on.
  auto* backend = owned.get();
  auto app = zobrin::assemble().build(zobrin::context::make(zobrin::web_assets()).value(), std::move(owned));
  // The backend is started only after build has taken ownership of it.
  backend->start();
  // Every iteration sends these same arguments, in the page's startedAtMs spelling, so each call
  // stores the same state.
  const std::string args = R"({"active":true,"paused":false,"intent":"Bench","startedAtMs":1734000000000})";
  for (auto _ : state) {
    auto reply = backend->invoke_raw("main", "set_session_state", args);
    benchmark::DoNotOptimize(reply);
  }
  state.SetLabel("set_session_state, from message to reply");
}
BENCHMARK(CommandDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
