/** The build's version string, compiled in at build time; "dev" marks a development build. */
export const buildVersion: string = __BUILD_VERSION__;
