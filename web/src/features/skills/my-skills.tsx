import { useTranslation } from 'react-i18next';
import { Card } from '../../core/ui/card';
import { SkillChipEditor } from './skill-chip-editor';
import { LEVELS } from './skill-list';
import './skill-texts';
import { useSkillList } from './use-skill-list';

/** The profile's skills: what the user knows, each with a self-declared level and a note. */
export function MySkills() {
  const { t } = useTranslation();
  const list = useSkillList({ path: '/me/skills', qualifierField: 'level' });
  return (
    <Card as="section" title={t('settingsProfile.skillsTitle')} labelledBy="my-skills-title">
      <div className="settings-page__stack">
        <p className="settings-page__note">{t('settingsProfile.skillsHint')}</p>
        <SkillChipEditor
          state={list.state}
          onAdd={list.add}
          onRemove={(skillId) => void list.remove(skillId)}
          onChange={(skillId, changes) => void list.change(skillId, changes)}
          qualifiers={LEVELS.map((level) => ({ value: level, label: t(`skills:level.${level}`) }))}
          qualifierLabel={t('skills:levelLabel')}
          noQualifier={t('skills:noLevel')}
          addLabel={t('skills:addSkill')}
          placeholderFirst={t('skills:placeholderFirst')}
          placeholderMore={t('skills:placeholderMore')}
          emptyText={t('skills:noneYet')}
        />
      </div>
    </Card>
  );
}
