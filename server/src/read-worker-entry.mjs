// The read worker's entry: the server runs from its TypeScript sources, so the worker loads them through the
// same compiler the server starts with.
import { tsImport } from 'tsx/esm/api';

await tsImport('./read-worker.ts', import.meta.url);
