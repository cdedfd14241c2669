// "More session actions": pause or resume, add to plate, edit the title, switch session.
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';
import { ApiError } from '../../core/api/api-error';
import { IconButton } from '../../core/ui/button';
import { ListChecks, MoreHorizontal, Pause, Pencil, Play, Search } from '../../core/ui/icons';
import { Menu, MenuItem } from '../../core/ui/menu';
import { addPlateItem, PLATE_CAPACITY_EXCEEDED } from '../plate/plate-api';
import { useActiveSession } from '../sessions/active-session-context';
import type { SessionRecord } from '../sessions/session-types';
import { openStartPalette } from './palette-events';

export function SessionActionsMenu({ session, onPlate, onEditTitle }: { session: SessionRecord; onPlate: boolean; onEditTitle: () => void }) {
  const { t } = useTranslation();
  const { pauseSession, resumeSession } = useActiveSession();
  const paused = session.state === 'paused';

  const addToPlate = async () => {
    if (onPlate) {
      toast.info(t('smartHeader.alreadyOnPlate'));
      return;
    }
    try {
      await addPlateItem({ entity_type: 'note', entity_id: null, title: session.intent_text, source: 'active_session', linked_session_id: session.session_id });
      toast.success(t('smartHeader.addedToPlate'));
    } catch (error) {
      toast.error(error instanceof ApiError && error.code === PLATE_CAPACITY_EXCEEDED ? t('smartHeader.plateFull') : t('smartHeader.addToPlateFailed'));
    }
  };

  return (
    <Menu label={t('smartHeader.moreSessionActions')} align="end" trigger={<IconButton size="sm" label={t('smartHeader.moreSessionActions')} icon={MoreHorizontal} />}>
      <MenuItem icon={paused ? Play : Pause} onSelect={() => void (paused ? resumeSession() : pauseSession()).catch(() => undefined)}>
        {paused ? t('smartHeader.resumeSession') : t('smartHeader.pauseSession')}
      </MenuItem>
      <MenuItem icon={ListChecks} disabled={onPlate} onSelect={() => void addToPlate()}>
        {onPlate ? t('smartHeader.onPlate') : t('smartHeader.addToPlate')}
      </MenuItem>
      <MenuItem icon={Pencil} onSelect={onEditTitle}>
        {t('smartHeader.editTitle')}
      </MenuItem>
      <MenuItem icon={Search} onSelect={() => openStartPalette()}>
        {t('smartHeader.switchSession')}
      </MenuItem>
    </Menu>
  );
}
