// A read worker: answers the large reads of src/read-ops.ts on its own read-only connection, so that one
// long listing never holds up the requests behind it on the server's thread.
import { parentPort, workerData } from 'node:worker_threads';
import { openReadOnlyDatabase } from './infra/database.js';
import { serializeReadFailure } from './read-workers.js';
import { buildReadOps, type ReadOpName } from './read-ops.js';

const db = openReadOnlyDatabase((workerData as { databaseFile: string }).databaseFile);
const ops = buildReadOps(db);
const utf8 = new TextEncoder();

/** Bodies the request thread handed back once sent; a later body is written into one that holds it. */
const spares: ArrayBuffer[] = [];
const MOST_SPARES = 4;
const LARGEST_SPARE_BYTES = 1024 * 1024;

function keepSpare(spare: ArrayBuffer): void {
  if (spare.byteLength > LARGEST_SPARE_BYTES) return;
  spares.push(spare);
  // Past the limit the smallest goes: a larger one holds more replies.
  if (spares.length > MOST_SPARES) spares.splice(spares.indexOf(spares.reduce((a, b) => (b.byteLength < a.byteLength ? b : a))), 1);
}

/** The text as UTF-8 in memory of its own (never a slice of a shared pool): a spare that holds it, or new memory. */
function encode(text: string): Uint8Array<ArrayBuffer> {
  let fitting = -1;
  spares.forEach((spare, index) => {
    if (spare.byteLength >= text.length && (fitting < 0 || spare.byteLength < spares[fitting]!.byteLength)) fitting = index;
  });
  if (fitting >= 0) {
    const view = new Uint8Array(spares[fitting]!);
    const { read, written } = utf8.encodeInto(text, view);
    if (read === text.length) {
      spares.splice(fitting, 1);
      return view.subarray(0, written);
    }
  }
  return utf8.encode(text);
}

parentPort!.on('message', (message: { spare: ArrayBuffer } | { id: number; op: ReadOpName; args: never }) => {
  if ('spare' in message) {
    keepSpare(message.spare);
    return;
  }
  try {
    // The bytes' memory moves to the request thread uncopied.
    const body = encode(ops[message.op](message.args));
    parentPort!.postMessage({ id: message.id, body }, [body.buffer]);
  } catch (error) {
    parentPort!.postMessage({ id: message.id, failure: serializeReadFailure(error) });
  }
});
