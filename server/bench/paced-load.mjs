// A load at a truly fixed rate, in a process of its own: requests leave evenly spaced (one every 1/rate seconds,
// over up to `connections` kept-alive sockets) whether or not earlier answers have come back, and each latency runs
// from the moment its request was due, so time spent waiting for a free socket counts too. (A per-second request
// budget, as autocannon's rate option keeps, sends each second's requests in one burst at its start: that measures
// a queue of the whole second's requests, not the rate.) Options come as JSON in the first argument:
// { url, headers, rate, connections, duration } (duration in seconds); the result goes to stdout as JSON, shaped
// like the parts of an autocannon result the bench prints.
import http from 'node:http';
import { performance } from 'node:perf_hooks';

const { url, headers = {}, rate, connections, duration } = JSON.parse(process.argv[2]);
const agent = new http.Agent({ keepAlive: true, maxSockets: connections });
const target = new URL(url);
const intervalMs = 1000 / rate;
const total = Math.round(rate * duration);
const latencies = [];
let errors = 0;
let non2xx = 0;
let settled = 0;

function send(dueAt) {
  const request = http.request({ host: target.hostname, port: target.port, path: `${target.pathname}${target.search}`, headers, agent }, (response) => {
    if (response.statusCode < 200 || response.statusCode > 299) non2xx += 1;
    response.on('data', () => undefined);
    response.on('end', () => {
      latencies.push(performance.now() - dueAt);
      finish();
    });
  });
  request.on('error', () => {
    errors += 1;
    finish();
  });
  request.end();
}

const startedAt = performance.now() + 20;
let sent = 0;
function tick() {
  const now = performance.now();
  while (sent < total && startedAt + sent * intervalMs <= now) {
    send(startedAt + sent * intervalMs);
    sent += 1;
  }
  if (sent < total) setTimeout(tick, Math.max(0, startedAt + sent * intervalMs - performance.now()));
}
setTimeout(tick, 20);

function percentile(sorted, p) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)] : 0;
}

function finish() {
  settled += 1;
  if (settled < total) return;
  const sorted = latencies.sort((a, b) => a - b);
  const round = (ms) => Math.round(ms * 100) / 100;
  const elapsedSeconds = (performance.now() - startedAt) / 1000;
  agent.destroy();
  process.stdout.write(JSON.stringify({
    requests: { total, average: total / elapsedSeconds },
    latency: { p50: round(percentile(sorted, 50)), p99: round(percentile(sorted, 99)), max: round(sorted[sorted.length - 1] ?? 0) },
    errors,
    non2xx,
  }));
}
