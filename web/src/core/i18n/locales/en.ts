// English texts of the application tables.
export const en = {
  common: {
    loading: 'Loading...',
  },
};

export type TranslationTable = typeof en;
