import { createContext, useContext, useId, type InputHTMLAttributes, type ReactNode, type Ref, type TextareaHTMLAttributes } from 'react';
import { classNames } from './class-names';

type FieldWiring = { controlId: string; describedBy: string | undefined; invalid: boolean };

const FieldContext = createContext<FieldWiring | null>(null);

export type FieldProps = {
  label: ReactNode;
  /** A line of help under the control. */
  hint?: ReactNode;
  /** An error under the control; marks the control invalid and is announced with it. */
  error?: ReactNode;
  /** Hides the label visually while keeping it as the control's name. */
  hideLabel?: boolean;
  children: ReactNode;
};

/** A labelled slot for one control (TextInput, TextArea, Select, Switch…): label, hint and error are wired to it. */
export function Field({ label, hint, error, hideLabel = false, children }: FieldProps) {
  const controlId = useId();
  const hintId = `${controlId}-hint`;
  const errorId = `${controlId}-error`;
  const describedBy = [hint ? hintId : null, error ? errorId : null].filter(Boolean).join(' ') || undefined;
  return (
    <div className={classNames('ui-field', Boolean(error) && 'ui-field--invalid')}>
      <label htmlFor={controlId} className={classNames('ui-field__label', hideLabel && 'visually-hidden')}>
        {label}
      </label>
      <FieldContext.Provider value={{ controlId, describedBy, invalid: Boolean(error) }}>{children}</FieldContext.Provider>
      {hint && (
        <p id={hintId} className="ui-field__hint">
          {hint}
        </p>
      )}
      {error && (
        <p id={errorId} className="ui-field__error" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}

/** The id and descriptions of the surrounding Field, for controls that sit in one. */
export function useFieldWiring(): FieldWiring | null {
  return useContext(FieldContext);
}

function LengthCounter({ length, max }: { length: number; max: number }) {
  return (
    <span className={classNames('ui-counter', length > max * 0.9 && 'ui-counter--near')} aria-live="polite">
      {length}/{max}
    </span>
  );
}

type SharedControlProps = {
  /** With `maxLength`, shows "{length}/{max}" under the control. */
  showCount?: boolean;
};

export type TextInputProps = Omit<InputHTMLAttributes<HTMLInputElement>, 'className' | 'style' | 'size'> &
  SharedControlProps & { ref?: Ref<HTMLInputElement>; size?: 'sm' | 'md' };

export function TextInput({ showCount = false, size = 'md', id, ref, ...rest }: TextInputProps) {
  const wiring = useFieldWiring();
  const input = (
    <input
      ref={ref}
      id={id ?? wiring?.controlId}
      aria-describedby={wiring?.describedBy}
      aria-invalid={wiring?.invalid || undefined}
      className={classNames('ui-input', `ui-input--${size}`)}
      {...rest}
    />
  );
  if (!showCount || rest.maxLength === undefined) return input;
  return (
    <div className="ui-control-with-count">
      {input}
      <LengthCounter length={String(rest.value ?? '').length} max={rest.maxLength} />
    </div>
  );
}

export type TextAreaProps = Omit<TextareaHTMLAttributes<HTMLTextAreaElement>, 'className' | 'style'> &
  SharedControlProps & { ref?: Ref<HTMLTextAreaElement> };

export function TextArea({ showCount = false, id, ref, ...rest }: TextAreaProps) {
  const wiring = useFieldWiring();
  const area = (
    <textarea
      ref={ref}
      id={id ?? wiring?.controlId}
      aria-describedby={wiring?.describedBy}
      aria-invalid={wiring?.invalid || undefined}
      className="ui-textarea"
      {...rest}
    />
  );
  if (!showCount || rest.maxLength === undefined) return area;
  return (
    <div className="ui-control-with-count">
      {area}
      <LengthCounter length={String(rest.value ?? '').length} max={rest.maxLength} />
    </div>
  );
}
