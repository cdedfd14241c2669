import { Field, TextInput } from '../../core/ui/field';

/** The typed workspace URL that a deletion asks for, as the Danger Zone does. */
export function SlugConfirmation({ slug, value, onChange }: { slug: string; value: string; onChange: (value: string) => void }) {
  return (
    <Field label={`Type ${slug} to confirm`}>
      <TextInput value={value} onChange={(event) => onChange(event.target.value)} autoComplete="off" spellCheck={false} />
    </Field>
  );
}
