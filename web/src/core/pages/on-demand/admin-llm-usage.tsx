// Loaded on demand: model usage.
export { AdminLlmUsagePage } from '../../../features/operator-console/admin-llm-usage-page';
