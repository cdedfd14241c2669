// Loaded into the benchmarked server with `node --import` (ZOBRIN_BENCH_PROBE=<file>): measures, inside the server,
// what a client cannot tell apart — how long each request takes from its arrival to its last byte handed to the
// socket, how late the request thread's event loop runs, the garbage collector's pauses, and the memory of the
// process and of each thread's heap. On SIGUSR2 it appends what it saw since the last signal to the file as one
// JSON line and starts afresh, so the bench brackets each measurement with two signals.
import fs from 'node:fs';
import http from 'node:http';
import { constants, createHistogram, monitorEventLoopDelay, PerformanceObserver } from 'node:perf_hooks';
import v8 from 'node:v8';
import { BroadcastChannel, isMainThread, threadId } from 'node:worker_threads';

const channel = new BroadcastChannel('zobrin-bench-probe');
channel.unref();
const heapMiB = () => v8.getHeapStatistics().total_heap_size / 1048576;

if (!isMainThread) {
  // Read workers report their heap; the request thread keeps the peaks.
  setInterval(() => channel.postMessage({ threadId, heapMiB: heapMiB() }), 100).unref();
} else {
  const file = process.env.ZOBRIN_BENCH_PROBE_FILE;
  const histogram = () => createHistogram({ lowest: 1, highest: 60_000_000_000, figures: 3 });
  let routes = new Map();
  let loopDelay = monitorEventLoopDelay({ resolution: 5 });
  loopDelay.enable();
  const gcKinds = {
    [constants.NODE_PERFORMANCE_GC_MINOR]: 'minor', [constants.NODE_PERFORMANCE_GC_MAJOR]: 'major',
    [constants.NODE_PERFORMANCE_GC_INCREMENTAL]: 'incremental', [constants.NODE_PERFORMANCE_GC_WEAKCB]: 'weak',
  };
  const noGc = () => ({ count: 0, totalMs: 0, maxMs: 0, over5Ms: 0, byKind: {} });
  let gc = noGc();
  let peaks = { rssMiB: 0, heapMiB: 0, externalMiB: 0, arrayBuffersMiB: 0, workerHeapMiB: {} };

  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      gc.count += 1;
      gc.totalMs += entry.duration;
      gc.maxMs = Math.max(gc.maxMs, entry.duration);
      if (entry.duration > 5) gc.over5Ms += 1;
      const kind = gcKinds[entry.detail?.kind] ?? 'other';
      gc.byKind[kind] = (gc.byKind[kind] ?? 0) + 1;
    }
  }).observe({ entryTypes: ['gc'] });

  channel.onmessage = ({ data }) => {
    peaks.workerHeapMiB[data.threadId] = Math.max(peaks.workerHeapMiB[data.threadId] ?? 0, data.heapMiB);
  };
  setInterval(() => {
    const usage = process.memoryUsage();
    peaks.rssMiB = Math.max(peaks.rssMiB, usage.rss / 1048576);
    peaks.heapMiB = Math.max(peaks.heapMiB, usage.heapTotal / 1048576);
    peaks.externalMiB = Math.max(peaks.externalMiB, usage.external / 1048576);
    peaks.arrayBuffersMiB = Math.max(peaks.arrayBuffersMiB, usage.arrayBuffers / 1048576);
  }, 250).unref();

  // Every request: from the 'request' event to the response's 'finish' (its last bytes handed to the kernel).
  const emit = http.Server.prototype.emit;
  http.Server.prototype.emit = function (event, request, response) {
    if (event === 'request') {
      const started = process.hrtime.bigint();
      const route = request.url.split('?')[0];
      response.once('finish', () => {
        let times = routes.get(route);
        if (!times) routes.set(route, (times = histogram()));
        times.record(Number(process.hrtime.bigint() - started));
      });
    }
    return emit.apply(this, arguments);
  };

  const ms = (ns) => Math.round(ns / 10_000) / 100;
  process.on('SIGUSR2', () => {
    const summary = {
      routes: Object.fromEntries([...routes].map(([route, times]) => [route, {
        count: times.count, p50Ms: ms(times.percentile(50)), p99Ms: ms(times.percentile(99)), maxMs: ms(times.max),
      }])),
      loopDelay: { p50Ms: ms(loopDelay.percentile(50)), p99Ms: ms(loopDelay.percentile(99)), maxMs: ms(loopDelay.max) },
      gc: { ...gc, totalMs: Math.round(gc.totalMs), maxMs: Math.round(gc.maxMs * 10) / 10 },
      peaks: {
        ...peaks,
        workerHeapMiB: Object.values(peaks.workerHeapMiB).map(Math.round),
        rssMiB: Math.round(peaks.rssMiB), heapMiB: Math.round(peaks.heapMiB),
        externalMiB: Math.round(peaks.externalMiB), arrayBuffersMiB: Math.round(peaks.arrayBuffersMiB),
      },
    };
    fs.appendFileSync(file, `${JSON.stringify(summary)}\n`);
    routes = new Map();
    loopDelay.disable();
    loopDelay = monitorEventLoopDelay({ resolution: 5 });
    loopDelay.enable();
    gc = noGc();
    peaks = { rssMiB: 0, heapMiB: 0, externalMiB: 0, arrayBuffersMiB: 0, workerHeapMiB: {} };
  });
}
