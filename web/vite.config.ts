import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';

const desktopVersion = '0.5.10';
const buildVersion = `desktop-v${desktopVersion}`;

// Writes /version.json next to the index page so running clients can detect a newer build.
function versionFile(): Plugin {
  return {
    name: 'zobrin-version-file',
    generateBundle() {
      this.emitFile({
        type: 'asset',
        fileName: 'version.json',
        source: JSON.stringify({ version: buildVersion, builtAt: new Date().toISOString() }),
      });
    },
  };
}

export default defineConfig({
  plugins: [react(), versionFile()],
  // The same version string the version file carries, compiled into the entry module.
  define: { __BUILD_VERSION__: JSON.stringify(buildVersion) },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // Fonts and other assets stay separate files; none is inlined into the stylesheet or a module.
    assetsInlineLimit: 0,
  },
  server: { port: 5173 },
});
