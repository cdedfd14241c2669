import fs from 'node:fs';

/** The server's data directory of this run is temporary; nothing in it is needed once the journeys ended. */
export default function globalTeardown(): void {
  const dataDir = process.env.ZOBRIN_E2E_DATA_DIR;
  if (dataDir) fs.rmSync(dataDir, { recursive: true, force: true });
}
