/** The quick-capture panel's page at /quick. */
export function QuickPage() {
  return null;
}
