import { useEffect, useState, type FormEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { apiClient } from '../../core/api/api-client';
import { Chip } from '../../core/ui/badge';
import { Combobox, type ComboboxOption } from '../../core/ui/combobox';
import { TextInput } from '../../core/ui/field';
import { Select } from '../../core/ui/select';
import { LoadingRegion, Skeleton } from '../../core/ui/skeleton';
import { newSuggestions, type SkillChip } from './skill-list';
import './skill-texts';
import type { SkillListState } from './use-skill-list';
import './skills.css';

const NONE = '__none__';
const SUGGEST_DELAY_MS = 200;

/** Skills of the vocabulary whose names look like the typed text, fetched a moment after typing stops. */
function useSuggestions(text: string): { skill_id: string; name: string }[] {
  const [suggestions, setSuggestions] = useState<{ skill_id: string; name: string }[]>([]);
  useEffect(() => {
    const typed = text.trim();
    if (!typed) {
      setSuggestions([]);
      return;
    }
    let stale = false;
    const timer = setTimeout(() => {
      apiClient
        .get<{ data: { skill_id: string; name: string }[] }>(`/skills/similar?q=${encodeURIComponent(typed)}`)
        .then((reply) => !stale && setSuggestions(reply.data))
        .catch(() => !stale && setSuggestions([]));
    }, SUGGEST_DELAY_MS);
    return () => {
      stale = true;
      clearTimeout(timer);
    };
  }, [text]);
  return suggestions;
}

export interface SkillChipEditorProps {
  state: SkillListState;
  onAdd: (name: string) => Promise<void>;
  onRemove: (skillId: string) => void;
  onChange: (skillId: string, changes: { qualifier?: string | null; note?: string | null }) => void;
  /** The level or relation choices, with the label of the picker and of "none". */
  qualifiers: { value: string; label: string }[];
  qualifierLabel: string;
  noQualifier: string;
  addLabel: string;
  placeholderFirst: string;
  placeholderMore: string;
  emptyText: string;
}

function ChipRow({ chip, props }: { chip: SkillChip; props: SkillChipEditorProps }) {
  const { t } = useTranslation();
  const [note, setNote] = useState(chip.note ?? '');
  useEffect(() => setNote(chip.note ?? ''), [chip.note]);
  const saveNote = () => {
    const trimmed = note.trim();
    if (trimmed !== (chip.note ?? '')) props.onChange(chip.skill_id, { note: trimmed || null });
  };
  return (
    <li className="skill-chips__row">
      <Chip tone={chip.qualifier ? 'accent' : 'neutral'} removeLabel={t('skills:remove', { name: chip.name })} onRemove={() => props.onRemove(chip.skill_id)}>
        {chip.name}
      </Chip>
      <Select
        size="sm"
        label={`${props.qualifierLabel}: ${chip.name}`}
        value={chip.qualifier ?? NONE}
        onValueChange={(value) => props.onChange(chip.skill_id, { qualifier: value === NONE ? null : value })}
        options={[{ value: NONE, label: props.noQualifier }, ...props.qualifiers]}
      />
      <TextInput
        size="sm"
        aria-label={`${t('skills:note')}: ${chip.name}`}
        placeholder={t('skills:notePlaceholder')}
        maxLength={500}
        value={note}
        onChange={(event) => setNote(event.target.value)}
        onBlur={saveNote}
        onKeyDown={(event) => event.key === 'Enter' && event.currentTarget.blur()}
      />
    </li>
  );
}

/** A skills block: chips with a level or relation and a note, and a field that adds a skill by name. */
export function SkillChipEditor(props: SkillChipEditorProps) {
  const { t } = useTranslation();
  const [text, setText] = useState('');
  const [adding, setAdding] = useState(false);
  const [failedName, setFailedName] = useState<string | null>(null);
  const chips = props.state.status === 'ready' ? props.state.chips : [];
  const options: ComboboxOption[] = newSuggestions(useSuggestions(text), chips).map((skill) => ({ value: skill.skill_id, label: skill.name }));

  const add = async (name: string) => {
    const trimmed = name.trim();
    if (!trimmed || adding) return;
    setAdding(true);
    setFailedName(null);
    try {
      await props.onAdd(trimmed);
      setText('');
    } catch {
      setFailedName(trimmed);
    } finally {
      setAdding(false);
    }
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void add(text);
  };

  if (props.state.status === 'loading') {
    return (
      <LoadingRegion label={t('skills:loading')}>
        <Skeleton lines={2} />
      </LoadingRegion>
    );
  }
  if (props.state.status === 'failed') return <p className="skill-chips__problem" role="alert">{t('skills:couldNotLoad')}</p>;

  return (
    <div className="skill-chips">
      {chips.length === 0 ? (
        <p className="skill-chips__empty">{props.emptyText}</p>
      ) : (
        <ul className="skill-chips__list">
          {chips.map((chip) => (
            <ChipRow key={chip.skill_id} chip={chip} props={props} />
          ))}
        </ul>
      )}
      <form className="skill-chips__add" onSubmit={submit}>
        <Combobox
          label={props.addLabel}
          options={options}
          inputValue={text}
          onInputChange={setText}
          onPick={(option) => void add(option.label)}
          placeholder={chips.length === 0 ? props.placeholderFirst : props.placeholderMore}
          emptyText={text.trim() ? t('skills:pressEnter') : ''}
          loading={adding}
        />
      </form>
      {failedName && <p className="skill-chips__problem" role="alert">{t('skills:addFailed', { name: failedName })}</p>}
    </div>
  );
}
