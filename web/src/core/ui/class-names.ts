/** Joins the kit's own class names, skipping the ones whose condition is false. */
export function classNames(...names: Array<string | false | null | undefined>): string {
  return names.filter(Boolean).join(' ');
}
