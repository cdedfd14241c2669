import {
  BarChart3,
  Bell,
  Check,
  ChevronDown,
  ChevronLeft,
  ChevronRight,
  Clock,
  Download,
  FileText,
  FolderOpen,
  House,
  LayoutList,
  MoreHorizontal,
  NotebookPen,
  Search,
  Settings,
  Target,
  Users,
  type IconComponent,
} from '../ui/icons';

// The layout's icons by name (navigation items name theirs in data), drawn from the kit's icon set.
const ICONS = {
  today: House,
  search: Search,
  sessions: Clock,
  reports: BarChart3,
  goals: Target,
  tasks: LayoutList,
  projects: FolderOpen,
  documents: FileText,
  scratchPad: NotebookPen,
  reminders: Bell,
  teams: Users,
  settings: Settings,
  more: MoreHorizontal,
  chevronLeft: ChevronLeft,
  chevronRight: ChevronRight,
  chevronDown: ChevronDown,
  check: Check,
  download: Download,
} satisfies Record<string, IconComponent>;

export type IconName = keyof typeof ICONS;

export function Icon({ name, size = 18 }: { name: IconName; size?: number }) {
  const Glyph = ICONS[name];
  return <Glyph size={size} strokeWidth={1.8} aria-hidden="true" />;
}
