import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const webDist = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'web', 'dist');

/** The server serves the client it finds at start, so the client must be built before the suite runs. */
export default function globalSetup(): void {
  if (!fs.existsSync(path.join(webDist, 'index.html'))) {
    throw new Error(`The web client is not built (no ${webDist}/index.html): run "npm run build -w web" first.`);
  }
  fs.mkdirSync(path.join(process.env.ZOBRIN_E2E_ARTIFACTS!, 'screenshots'), { recursive: true });
}
