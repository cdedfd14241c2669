// Loaded on demand: embedding coverage and backfill.
export { AdminEmbeddingsPage } from '../../../features/operator-console/admin-embeddings-page';
