import { describe, expect, it } from 'vitest';
import { fileAddress, formatSize, isPreviewableImage, opensInTab } from './attachment-files';

describe('attachment files', () => {
  it.each([[512, '512 B'], [1536, '1.5 KB'], [5 * 1024 ** 2, '5.0 MB'], [3 * 1024 ** 3, '3.00 GB']])('%i bytes read %s', (bytes, text) => {
    expect(formatSize(bytes)).toBe(text);
  });

  it('never previews SVG and opens PDFs in a tab', () => {
    expect(isPreviewableImage('image/svg+xml')).toBe(false);
    expect(isPreviewableImage('image/png')).toBe(true);
    expect(opensInTab('application/pdf')).toBe(true);
    expect(opensInTab('image/svg+xml')).toBe(false);
  });

  it('adds dl=1 for a forced download with the right joiner and no access token', () => {
    expect(fileAddress('/v1/attachments/a/download?token=t', true)).toMatch(/\/v1\/attachments\/a\/download\?token=t&dl=1$/);
    expect(fileAddress('https://files.example/x', true)).toBe('https://files.example/x?dl=1');
  });
});
