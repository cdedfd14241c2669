import { useEffect, useState, type ReactNode } from 'react';
import { apiClient } from '../../core/api/api-client';
import { useAuth } from '../../core/auth/auth-provider';
import { useWorkspace } from '../../core/auth/workspace-provider';
import { Button, IconButton } from '../../core/ui/button';
import { TextInput } from '../../core/ui/field';
import {
  Check, ChevronDown, ChevronRight, Clock, FolderOpen, GitBranch, Hash, Lightbulb, Pencil, Tag, Target, X, Zap, type IconComponent,
} from '../../core/ui/icons';
import {
  type ConceptEntity, confidenceColour, durationText, edgeGroups, entityGroups, entityHeading, type Inference, intentMap, relationshipColour,
  RELATIONSHIP_TYPES, type SessionGraph, shortDate, shortDateTime, valueText,
} from './intelligence-logic';
import { SessionGraphDiagram } from './session-graph';
import './inference.css';

const INFERENCE_ICONS: Record<string, IconComponent> = { project: FolderOpen, goal: Target, work_thread: GitBranch, tags: Tag, duration: Clock };
const ENTITY_ICONS: Record<string, IconComponent> = { acronym: Hash, project_name: FolderOpen, technology: Zap, concept: Lightbulb };

function Section({ icon: Glyph, label, empty, emptyText, children }: { icon: IconComponent; label: string; empty: boolean; emptyText: string; children?: ReactNode }) {
  return (
    <section className="intel-section" aria-label={label}>
      <h2 className="intel-section__heading"><Glyph size={14} aria-hidden="true" /> {label}</h2>
      {empty ? (
        <div className="intel-empty"><Glyph size={18} aria-hidden="true" /><span>{emptyText}</span></div>
      ) : children}
    </section>
  );
}

interface Option {
  id: string;
  label: string;
}

async function correctionOptions(type: string): Promise<Option[]> {
  if (type === 'project') {
    const reply = await apiClient.get<{ data?: Array<{ project_id: string; name: string }> }>('/v1/projects');
    return (reply.data ?? []).map((project) => ({ id: project.project_id, label: project.name }));
  }
  const reply = await apiClient.get<{ data?: Array<{ goal_id: string; title: string }> }>('/v1/goals?status=active');
  return (reply.data ?? []).map((goal) => ({ id: goal.goal_id, label: goal.title }));
}

function InferenceCard({ inference, onDone }: { inference: Inference; onDone: () => void }) {
  const [options, setOptions] = useState<Option[] | null>(null);
  const [correcting, setCorrecting] = useState(false);
  const colour = confidenceColour(inference.confidence);
  const Glyph = INFERENCE_ICONS[inference.inference_type] ?? Lightbulb;
  const percent = Math.round(inference.confidence * 100);
  const name = inference.entity_label || inference.entity_id.slice(0, 8);

  const act = async (call: () => Promise<unknown>) => {
    try {
      await call();
      onDone();
    } catch {
      // The API client showed the error; the card stays.
    }
  };
  const confirm = (actualValue?: Record<string, string>) =>
    act(() => apiClient.post(`/v1/inferences/${encodeURIComponent(inference.inference_id)}/confirm`, actualValue ? { actual_value: actualValue } : {}));
  const dismiss = () => act(() => apiClient.post(`/v1/inferences/${encodeURIComponent(inference.inference_id)}/dismiss`));
  const openCorrection = async () => {
    setCorrecting(true);
    setOptions(null);
    setOptions(await correctionOptions(inference.inference_type).catch(() => []));
  };
  const pick = (option: Option) =>
    confirm(inference.inference_type === 'project' ? { project_id: option.id, project_name: option.label } : { goal_id: option.id, goal_title: option.label });

  return (
    <li className="intel-card">
      <div className="intel-card__icon" style={{ background: `${colour}26`, color: colour }}><Glyph size={18} aria-hidden="true" /></div>
      <div className="intel-card__body">
        <p className="intel-card__status">Awaiting your review</p>
        <p className="intel-card__sentence">
          Link this {inference.entity_type} «{name}» to {inference.inference_type} {/* The confidence colour marks the value without carrying its text: two of the three colours are too light to read on white. */}
          <strong className="intel-card__value" style={{ textDecorationColor: colour }}>«{valueText(inference.predicted_value)}»</strong>
        </p>
        {inference.entity_started_at && <p className="intel-card__meta">Session · {shortDateTime(inference.entity_started_at)}</p>}
        <div className="intel-bar" aria-label="Confidence">
          <span className="intel-bar__label">Confidence</span>
          <span className="intel-bar__track"><span className="intel-bar__fill" style={{ width: `${percent}%`, background: colour }} /></span>
          <span>{percent}%</span>
        </div>
        {correcting && (
          <div className="intel-correct">
            <div className="intel-correct__head">
              <span>Select the correct {inference.inference_type}</span>
              <IconButton size="sm" icon={X} label="Close" onClick={() => setCorrecting(false)} />
            </div>
            {options === null ? <p>Loading...</p> : options.length === 0 ? <p>No options available</p> : (
              <ul className="intel-correct__options">
                {options.map((option) => (
                  <li key={option.id}><Button size="sm" tone="ghost" wide onClick={() => void pick(option)}>{option.label}</Button></li>
                ))}
              </ul>
            )}
            <Button size="sm" tone="ghost" onClick={() => void dismiss()}>None of these — dismiss</Button>
          </div>
        )}
      </div>
      <div className="intel-card__actions">
        <Button size="sm" tone="primary" icon={Check} title="Confirm" onClick={() => void confirm()}>Confirm</Button>
        {(inference.inference_type === 'project' || inference.inference_type === 'goal') && (
          <Button size="sm" tone="secondary" icon={Pencil} onClick={() => void openCorrection()}>Correct — pick the right value</Button>
        )}
        <Button size="sm" tone="ghost" icon={X} onClick={() => void dismiss()}>Dismiss</Button>
      </div>
    </li>
  );
}

function Collapsible({ header, children }: { header: ReactNode; children: ReactNode }) {
  const [open, setOpen] = useState(false);
  return (
    <li className="intel-collapsible">
      <button type="button" className="intel-collapsible__head" aria-expanded={open} onClick={() => setOpen(!open)}>
        {open ? <ChevronDown size={14} aria-hidden="true" /> : <ChevronRight size={14} aria-hidden="true" />}
        {header}
      </button>
      {open && <div className="intel-collapsible__body">{children}</div>}
    </li>
  );
}

/** Review what the server inferred about your work: pending guesses, work threads, concepts and the session graph. */
export function InferencePage() {
  const { user } = useAuth();
  const { canViewSessionGraph } = useWorkspace();
  const mayViewGraph = (user?.role === 'owner' || user?.role === 'admin') && canViewSessionGraph;
  const [loading, setLoading] = useState(true);
  const [inferences, setInferences] = useState<Inference[]>([]);
  const [graph, setGraph] = useState<SessionGraph | null>(null);
  const [entities, setEntities] = useState<ConceptEntity[]>([]);
  const [filter, setFilter] = useState('');

  useEffect(() => {
    let stale = false;
    setLoading(true);
    Promise.all([
      apiClient.get<{ data?: Inference[] }>('/v1/inferences?status=pending&limit=50'),
      mayViewGraph ? apiClient.get<{ data?: SessionGraph }>('/v1/graph') : Promise.resolve({ data: undefined }),
      apiClient.get<{ data?: ConceptEntity[] }>('/v1/entities?limit=200'),
    ])
      .then(([pending, graphReply, entityReply]) => {
        if (stale) return;
        setInferences(pending.data ?? []);
        setGraph(graphReply.data ?? null);
        setEntities(entityReply.data ?? []);
      })
      .catch(() => undefined)
      .finally(() => !stale && setLoading(false));
    return () => {
      stale = true;
    };
  }, [mayViewGraph]);

  if (loading) {
    return (
      <div className="intel-page">
        <h1>Intelligence</h1>
        <p role="status">Loading...</p>
      </div>
    );
  }

  const nodes = graph?.nodes ?? [];
  const edges = graph?.edges ?? [];
  const threads = mayViewGraph ? (graph?.work_threads ?? []) : [];
  const intents = intentMap(nodes);
  const groups = entityGroups(entities, filter);
  const edgeList = edgeGroups(edges);
  const sessionText = (id: string) => intents.get(id) ?? id.slice(0, 8);
  return (
    <div className="intel-page">
      <header>
        <h1>Intelligence</h1>
        <p className="intel-page__lead">Session relationships, work threads, entities, and pattern inferences.</p>
      </header>

      <Section icon={Lightbulb} label="Pending Inferences" empty={inferences.length === 0} emptyText="No pending inferences. The system will suggest patterns as you work.">
        <ul className="intel-list">
          {inferences.map((inference) => (
            <InferenceCard key={inference.inference_id} inference={inference} onDone={() => setInferences((current) => current.filter((item) => item.inference_id !== inference.inference_id))} />
          ))}
        </ul>
      </Section>

      <Section icon={GitBranch} label="Work Threads" empty={threads.length === 0} emptyText="No work threads detected yet.">
        <ul className="intel-list">
          {threads.map((thread) => (
            <Collapsible key={thread.thread_id} header={<><strong>{thread.label}</strong><span>{thread.session_count} sessions</span><span>{durationText(thread.total_duration_min)}</span></>}>
              <div className="intel-chips">{(thread.top_entities ?? []).map((entity) => <span key={entity} className="intel-chip">{entity}</span>)}</div>
              <p className="intel-muted">{thread.date_range ? `${shortDate(thread.date_range.earliest)} – ${shortDate(thread.date_range.latest)}` : '--'}</p>
              <ul className="intel-rows">
                {(thread.session_ids ?? []).map((id) => (
                  <li key={id}><code>{id.slice(0, 8)}</code> {intents.get(id) ?? ''}</li>
                ))}
              </ul>
            </Collapsible>
          ))}
        </ul>
      </Section>

      <Section icon={Lightbulb} label="Concept Entities" empty={false} emptyText="">
        <TextInput aria-label="Filter entities" placeholder="Filter entities..." value={filter} onChange={(event) => setFilter(event.target.value)} />
        {groups.length === 0 ? (
          <div className="intel-empty"><Lightbulb size={18} aria-hidden="true" /><span>No entities extracted yet.</span></div>
        ) : (
          <div className="intel-entity-groups">
            {groups.map((group) => {
              const Glyph = ENTITY_ICONS[group.key] ?? Lightbulb;
              return (
                <div key={group.key} className="intel-entity-group">
                  <h3><Glyph size={14} aria-hidden="true" /> {entityHeading(group.key)} ({group.items.length})</h3>
                  <div className="intel-chips">
                    {group.items.map((entity) => <span key={entity.entity_id} className="intel-chip">{entity.name} <span className="intel-muted">{entity.occurrence_count}</span></span>)}
                  </div>
                </div>
              );
            })}
          </div>
        )}
      </Section>

      {mayViewGraph && (
        <Section icon={GitBranch} label="Session Graph" empty={nodes.length === 0 && edges.length === 0} emptyText="No graph data available yet.">
          <p className="intel-summary">
            <span><strong>{nodes.length}</strong> nodes</span>
            <span><strong>{edges.length}</strong> edges</span>
            <span><strong>{graph?.work_threads?.length ?? 0}</strong> threads</span>
          </p>
          <SessionGraphDiagram nodes={nodes} edges={edges} />
          <p className="intel-legend">
            {RELATIONSHIP_TYPES.map((type) => (
              <span key={type}><span className="intel-dot" style={{ background: relationshipColour(type, 'list') }} /> {type}</span>
            ))}
            <span className="intel-muted">Drag to rearrange · Scroll to zoom</span>
          </p>
          <ul className="intel-list">
            {edgeList.map((group) => (
              <Collapsible key={group.key} header={<><span className="intel-dot" style={{ background: relationshipColour(group.key, 'list') }} /><span>{group.key}</span><span>({group.items.length})</span></>}>
                <ul className="intel-rows">
                  {group.items.map((edge, index) => (
                    <li key={`${edge.source}-${edge.target}-${index}`}>
                      <span title={intents.get(edge.source) ?? edge.source}>{sessionText(edge.source)}</span> → <span title={intents.get(edge.target) ?? edge.target}>{sessionText(edge.target)}</span>{' '}
                      <span className="intel-chip">{edge.relationship_type}</span> {Math.round(edge.confidence * 100)}%
                    </li>
                  ))}
                </ul>
              </Collapsible>
            ))}
          </ul>
        </Section>
      )}
    </div>
  );
}
