import { apiAssetUrl } from '../../api/api-client';
import type { Workspace } from '../../auth/workspace-provider';

const DEFAULT_LOGO_BACKGROUND = '#6C8664';

/** The workspace's logo, or its name's first letter on the workspace's colour. */
export function WorkspaceMark({ workspace }: { workspace: Workspace }) {
  const logo = apiAssetUrl(workspace.logo_url);
  if (logo) return <img className="workspace-mark" src={logo} alt="" />;
  return (
    <span
      className="workspace-mark workspace-mark--letter"
      style={{ background: workspace.logo_background || DEFAULT_LOGO_BACKGROUND }}
      aria-hidden="true"
    >
      {workspace.name.charAt(0).toUpperCase()}
    </span>
  );
}
