// Bundles the server's TypeScript into dist/server/: the server and its read worker, each one ES module that plain
// Node runs without a TypeScript loader, which starts quicker and keeps tens of megabytes of compiler out of memory.
// Packages stay in node_modules. Tests and `npm run dev` run the sources through tsx instead.
import { build } from 'esbuild';

await build({
  absWorkingDir: import.meta.dirname,
  entryPoints: { server: 'src/server.ts', 'read-worker-entry': 'src/read-worker.ts' },
  // Two levels below the package, as src/infra is, so the paths the code takes from import.meta.url (the
  // migrations, the web client) resolve alike; the server finds its worker beside itself as read-worker-entry.mjs.
  outdir: 'dist/server',
  outExtension: { '.js': '.mjs' },
  bundle: true,
  platform: 'node',
  format: 'esm',
  target: 'node20',
  packages: 'external',
  sourcemap: true,
  logLevel: 'warning',
});
