/** Words in a text: runs of non-space characters. */
export function wordCountOf(text: string): number {
  const words = text.trim().split(/\s+/);
  return words[0] === '' ? 0 : words.length;
}
