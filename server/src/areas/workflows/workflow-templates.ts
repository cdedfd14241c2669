/** The five fixed status categories, in their order, with their colours. */
export const STATUS_CATEGORIES = ['backlog', 'unstarted', 'started', 'done', 'cancelled'] as const;
export type StatusCategory = (typeof STATUS_CATEGORIES)[number];

/** The task status each category stands for, so a task's own status stays one of its four. */
export const TASK_STATUS_OF_CATEGORY: Record<StatusCategory, 'pending' | 'in_progress' | 'done' | 'cancelled'> = {
  backlog: 'pending', unstarted: 'pending', started: 'in_progress', done: 'done', cancelled: 'cancelled',
};

export interface TemplateStatus {
  name: string;
  category: StatusCategory;
  color: string;
  is_default?: boolean;
}

export const WORKFLOW_TEMPLATES: { template_id: string; display_name: string; statuses: TemplateStatus[] }[] = [
  {
    template_id: 'simple',
    display_name: 'Simple',
    statuses: [
      { name: 'To do', category: 'unstarted', color: '#6B7280', is_default: true },
      { name: 'Doing', category: 'started', color: '#3B82F6' },
      { name: 'Done', category: 'done', color: '#10B981' },
    ],
  },
  {
    template_id: 'software',
    display_name: 'Software delivery',
    statuses: [
      { name: 'Backlog', category: 'backlog', color: '#8B8B8B' },
      { name: 'Todo', category: 'unstarted', color: '#6B7280', is_default: true },
      { name: 'In progress', category: 'started', color: '#3B82F6' },
      { name: 'In review', category: 'started', color: '#8B5CF6' },
      { name: 'Done', category: 'done', color: '#10B981' },
      { name: 'Cancelled', category: 'cancelled', color: '#EF4444' },
    ],
  },
  {
    template_id: 'support',
    display_name: 'Support desk',
    statuses: [
      { name: 'New', category: 'unstarted', color: '#6B7280', is_default: true },
      { name: 'Waiting on customer', category: 'started', color: '#F59E0B' },
      { name: 'Working', category: 'started', color: '#3B82F6' },
      { name: 'Resolved', category: 'done', color: '#10B981' },
      { name: "Won't fix", category: 'cancelled', color: '#EF4444' },
    ],
  },
];

export interface TemplateWorkType {
  name: string;
  icon: string;
  color: string;
  is_default?: boolean;
  fields: string[];
}

export const WORK_TYPE_TEMPLATES: { template_id: string; display_name: string; types: TemplateWorkType[] }[] = [
  {
    template_id: 'engineering',
    display_name: 'Engineering',
    types: [
      { name: 'Feature', icon: '✨', color: '#3B82F6', is_default: true, fields: ['priority', 'story_points', 'target_release'] },
      { name: 'Bug', icon: '🐛', color: '#EF4444', fields: ['priority', 'severity', 'steps_to_reproduce', 'environment'] },
      { name: 'Chore', icon: '🧹', color: '#6B7280', fields: [] },
    ],
  },
  {
    template_id: 'marketing',
    display_name: 'Marketing',
    types: [
      { name: 'Campaign', icon: '📣', color: '#F59E0B', is_default: true, fields: ['channel', 'launch_date', 'budget'] },
      { name: 'Content', icon: '✍️', color: '#10B981', fields: ['channel', 'audience'] },
    ],
  },
];

export interface LibraryField {
  key: string;
  display_name: string;
  field_type: 'select' | 'number' | 'text' | 'long_text' | 'date' | 'currency';
  category: string;
  /** The choices of a select field. */
  options?: string[];
}

export const FIELD_LIBRARY: LibraryField[] = [
  { key: 'priority', display_name: 'Priority', field_type: 'select', category: 'planning', options: ['Urgent', 'High', 'Medium', 'Low'] },
  { key: 'story_points', display_name: 'Story points', field_type: 'number', category: 'planning' },
  { key: 'target_release', display_name: 'Target release', field_type: 'text', category: 'planning' },
  { key: 'launch_date', display_name: 'Launch date', field_type: 'date', category: 'planning' },
  { key: 'severity', display_name: 'Severity', field_type: 'select', category: 'quality', options: ['Critical', 'Major', 'Minor', 'Trivial'] },
  { key: 'steps_to_reproduce', display_name: 'Steps to reproduce', field_type: 'long_text', category: 'quality' },
  { key: 'environment', display_name: 'Environment', field_type: 'text', category: 'quality' },
  { key: 'channel', display_name: 'Channel', field_type: 'select', category: 'go_to_market', options: ['Email', 'Social', 'Web', 'Events'] },
  { key: 'audience', display_name: 'Audience', field_type: 'text', category: 'go_to_market' },
  { key: 'budget', display_name: 'Budget', field_type: 'currency', category: 'go_to_market' },
  { key: 'customer', display_name: 'Customer', field_type: 'text', category: 'customer_facing' },
  { key: 'contract_value', display_name: 'Contract value', field_type: 'currency', category: 'customer_facing' },
];

/** Marks a library field carries wherever it is enabled: pinned to the top of task forms, or required there. */
export const PINNED_FIELDS = new Set(['priority', 'severity', 'channel']);
export const REQUIRED_FIELDS = new Set(['severity']);
