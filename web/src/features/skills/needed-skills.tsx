import { useTranslation } from 'react-i18next';
import { SkillChipEditor } from './skill-chip-editor';
import { RELATIONS } from './skill-list';
import './skill-texts';
import { useSkillList } from './use-skill-list';

/** The " Needs" block of a task or project: the skills it needs, with an optional relation and note. */
type NeededSkillsProps = { entityType: 'task' | 'project'; entityId: string; sectionClassName?: string; headingClassName?: string };

export function NeededSkills({ entityType, entityId, sectionClassName, headingClassName }: NeededSkillsProps) {
  const { t } = useTranslation();
  const list = useSkillList({ path: `/skills/for/${entityType}/${encodeURIComponent(entityId)}`, qualifierField: 'relation' });
  const headingId = `needs-${entityType}-${entityId}`;
  return (
    <section className={sectionClassName} aria-labelledby={headingId}>
      <h3 id={headingId} className={headingClassName ?? 'skill-chips__heading'}>
        {' '}
        {t('skills:needsTitle')}
      </h3>
      <SkillChipEditor
        state={list.state}
        onAdd={list.add}
        onRemove={(skillId) => void list.remove(skillId)}
        onChange={(skillId, changes) => void list.change(skillId, changes)}
        qualifiers={RELATIONS.map((relation) => ({ value: relation, label: t(`skills:relation.${relation}`) }))}
        qualifierLabel={t('skills:relationLabel')}
        noQualifier={t('skills:noRelation')}
        addLabel={t('skills:addNeed')}
        placeholderFirst={t('skills:needsPlaceholder', { type: t(`skills:entity.${entityType}`) })}
        placeholderMore={t('skills:placeholderMore')}
        emptyText={t('skills:nothingListed')}
      />
    </section>
  );
}
