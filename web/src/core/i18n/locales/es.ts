import type { TranslationTable } from './en';

// Spanish texts of the application tables.
export const es: TranslationTable = {
  common: {
    loading: 'Cargando...',
  },
};
