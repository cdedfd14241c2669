import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { PRODUCT_SITE } from '../config';
import { buildVersion } from './build-version';
import { fetchServerHealth, type ServerHealth } from './server-health';

/** The version without a trailing "-<count>-g<hash>" (and "-modified") that describes an untagged build. */
export function shortUiVersion(version: string): string {
  return version.replace(/-\d+-g[0-9a-f]+(-modified)?$/, '');
}

/** The about panel's rows: product name, the client's version ("ui") and the server's ("api"), the web site. */
export function AboutVersionRows({ uiVersion = buildVersion }: { uiVersion?: string }) {
  const { t } = useTranslation();
  const [server, setServer] = useState<ServerHealth | null>(null);

  useEffect(() => {
    let current = true;
    void fetchServerHealth().then((health) => {
      if (current) setServer(health);
    });
    return () => {
      current = false;
    };
  }, []);

  return (
    <div className="about-rows">
      <p className="wordmark">Zobrin</p>
      <dl>
      <dt>ui</dt>
      <dd title={uiVersion}>{shortUiVersion(uiVersion)}</dd>
      {server && (
        <>
          <dt>api</dt>
          <dd title={t('statusBar.apiBuildInfo', { commit: server.commit ?? '', built: server.built ?? '' })}>
            {server.version}
          </dd>
        </>
      )}
      </dl>
      <a href={PRODUCT_SITE} target="_blank" rel="noreferrer">
        {PRODUCT_SITE.replace(/^https?:\/\//, '')}
      </a>
    </div>
  );
}
