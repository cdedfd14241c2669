import { Background, BackgroundVariant, Controls, type Edge, MarkerType, MiniMap, type Node, ReactFlow } from '@xyflow/react';
import '@xyflow/react/dist/style.css';
import { useMemo } from 'react';
import { type GraphEdge, type GraphNode, layoutNodes, nodeLabel, relationshipColour, shortDateTime, threadColour } from './intelligence-logic';

type SessionNodeData = { label: React.ReactNode; thread: number | null };

/**
 * The session graph as an interactive diagram: pan, zoom, minimap and draggable nodes come from React Flow,
 * which this page alone loads.
 */
export function SessionGraphDiagram({ nodes, edges }: { nodes: GraphNode[]; edges: GraphEdge[] }) {
  const initialNodes = useMemo<Node<SessionNodeData>[]>(() => {
    const positions = layoutNodes(nodes);
    return nodes.map((node) => ({
      id: node.session_id,
      position: positions.get(node.session_id) ?? { x: 0, y: 0 },
      data: {
        thread: node.thread_id ?? null,
        label: (
          <span title={node.intent_text} className="graph-node">
            <span className="graph-node__label">{nodeLabel(node)}</span>
            <span className="graph-node__time">{shortDateTime(node.started_at)}</span>
          </span>
        ),
      },
      style: { background: threadColour(node.thread_id), maxWidth: 180, border: '1px solid #D9D3C9', borderRadius: 8, padding: 6, color: '#243B53' },
    }));
  }, [nodes]);
  const flowEdges = useMemo<Edge[]>(() => {
    const known = new Set(nodes.map((node) => node.session_id));
    return edges
      .filter((edge) => known.has(edge.source) && known.has(edge.target))
      .map((edge, index) => {
        const colour = relationshipColour(edge.relationship_type, 'diagram');
        return {
          id: `${edge.source}-${edge.target}-${index}`,
          source: edge.source,
          target: edge.target,
          label: edge.relationship_type,
          animated: edge.relationship_type === 'semantic',
          markerEnd: { type: MarkerType.ArrowClosed, width: 16, height: 16, color: colour },
          style: { stroke: colour, strokeWidth: Math.max(1, edge.confidence * 2.5), opacity: 0.6 },
          labelStyle: { fontSize: 9 },
          labelBgStyle: { fill: '#FBFAF7', fillOpacity: 0.8 },
        };
      });
  }, [edges, nodes]);
  if (nodes.length === 0) return null;
  return (
    <div className="graph-canvas" style={{ height: 480 }}>
      <ReactFlow
        defaultNodes={initialNodes}
        defaultEdges={flowEdges}
        nodesDraggable
        minZoom={0.2}
        maxZoom={2}
        onInit={(instance) => {
          window.setTimeout(() => void instance.fitView(), 50);
        }}
        proOptions={{ hideAttribution: true }}
      >
        <Background variant={BackgroundVariant.Dots} size={1} gap={24} color="#D9D3C9" />
        <Controls showInteractive={false} />
        <MiniMap nodeColor={(node) => threadColour((node.data as SessionNodeData).thread)} pannable zoomable />
      </ReactFlow>
    </div>
  );
}
