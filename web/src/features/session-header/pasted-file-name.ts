/**
 * The name a pasted file is uploaded under: its own, unless it has none or is the clipboard's generic
 * "image.png"; then "pasted-{YYYY-MM-DD-HH-MM-SS}.{ext}" from the current UTC time, the extension from the type.
 */
export function pastedFileName(file: Pick<File, 'name' | 'type'>, now: Date): string {
  if (file.name && file.name !== 'image.png') return file.name;
  const subtype = /^[\w-]+\/([\w.+-]+)/.exec(file.type)?.[1]?.toLowerCase();
  const extension = subtype === 'jpeg' ? 'jpg' : (subtype ?? 'png');
  const stamp = now.toISOString().slice(0, 19).replace('T', '-').replace(/:/g, '-');
  return `pasted-${stamp}.${extension}`;
}
