/** Pasted files without a real name ("", or the browser's "image.png") get "pasted-{UTC time}.{ext}". */
export function pastedFileName(file: { name: string; type: string }, now: Date): string {
  if (file.name && file.name !== 'image.png') return file.name;
  const subtype = file.type.split('/')[1]?.split(';')[0]?.split('+')[0];
  const ext = !subtype ? 'png' : subtype === 'jpeg' ? 'jpg' : subtype;
  const stamp = now.toISOString().slice(0, 19).replace('T', '-').replaceAll(':', '-');
  return `pasted-${stamp}.${ext}`;
}
