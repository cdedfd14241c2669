import { expect, it } from 'vitest';
import { pastedFileName } from './pasted-file-name';

const now = new Date('2026-03-02T09:05:07.123Z');

it.each([
  [{ name: 'image.png', type: 'image/png' }, 'pasted-2026-03-02-09-05-07.png'],
  [{ name: '', type: 'image/jpeg' }, 'pasted-2026-03-02-09-05-07.jpg'],
  [{ name: '', type: '' }, 'pasted-2026-03-02-09-05-07.png'],
  [{ name: 'report.pdf', type: 'application/pdf' }, 'report.pdf'],
])('a pasted %o is named %s', (file, name) => {
  expect(pastedFileName(file, now)).toBe(name);
});
