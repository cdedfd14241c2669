import { useState } from 'react';
import { apiClient } from '../../core/api/api-client';
import { Button } from '../../core/ui/button';
import { Popover } from '../../core/ui/popover';

export interface TemplateEntry {
  template_id: string;
  display_name: string;
  detail: string;
}

/**
 * "Templates": a box that loads the server's templates the first time it opens, warns what applying one
 * replaces, and applies the chosen one.
 */
export function TemplatesBox<T>({ path, notice, describe, onApply }: {
  path: string;
  notice: string;
  describe: (template: T) => TemplateEntry;
  onApply: (templateId: string) => Promise<void>;
}) {
  const [open, setOpen] = useState(false);
  const [templates, setTemplates] = useState<TemplateEntry[] | null>(null);
  const [applying, setApplying] = useState(false);
  const openBox = (next: boolean) => {
    setOpen(next);
    if (next && templates === null) {
      apiClient.get<{ data: T[] }>(path).then(
        (answer) => setTemplates(answer.data.map(describe)),
        () => setTemplates([]),
      );
    }
  };
  const apply = async (templateId: string) => {
    setApplying(true);
    try {
      await onApply(templateId);
      setOpen(false);
    } finally {
      setApplying(false);
    }
  };
  return (
    <Popover label="Apply a template" open={open} onOpenChange={openBox} width="md" trigger={<Button size="sm">Templates</Button>}>
      <div className="workflow-templates">
        <p className="workflow-templates__title">{applying ? 'Apply a template (replacing...)' : 'Apply a template'}</p>
        <p className="settings-page__muted">{notice}</p>
        {templates === null ? (
          <p className="settings-page__muted">Loading...</p>
        ) : (
          <ul className="workflow-templates__list">
            {templates.map((template) => (
              <li key={template.template_id}>
                <button type="button" className="workflow-templates__choice" disabled={applying} onClick={() => apply(template.template_id)}>
                  <span>{template.display_name}</span>
                  <span className="settings-page__muted">{template.detail}</span>
                </button>
              </li>
            ))}
          </ul>
        )}
        <Button size="sm" tone="ghost" onClick={() => setOpen(false)}>
          Cancel
        </Button>
      </div>
    </Popover>
  );
}
