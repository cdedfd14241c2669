// A read worker: answers the large reads of src/read-ops.ts on its own read-only connection, so that one
// long listing never holds up the requests behind it on the server's thread.
import { parentPort, workerData } from 'node:worker_threads';
import { openReadOnlyDatabase } from './infra/database.js';
import { serializeReadFailure } from './read-workers.js';
import { buildReadOps, type ReadOpName } from './read-ops.js';

const db = openReadOnlyDatabase((workerData as { databaseFile: string }).databaseFile);
const ops = buildReadOps(db);
const utf8 = new TextEncoder();

parentPort!.on('message', (message: { id: number; op: ReadOpName; args: never }) => {
  try {
    // The bytes own their memory (never a slice of a shared pool), so they move to the request thread uncopied.
    const body = utf8.encode(ops[message.op](message.args));
    parentPort!.postMessage({ id: message.id, body }, [body.buffer]);
  } catch (error) {
    parentPort!.postMessage({ id: message.id, failure: serializeReadFailure(error) });
  }
});
