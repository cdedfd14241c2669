// jsdom has no media queries: tests choose which queries match; by default none does (a wide desktop window).
type Matcher = (query: string) => boolean;

let matcher: Matcher = () => false;

export function setMediaMatcher(next: Matcher): void {
  matcher = next;
}

export function resetMediaMatcher(): void {
  matcher = () => false;
}

export function installFakeMatchMedia(): void {
  window.matchMedia = (query: string) =>
    ({
      matches: matcher(query),
      media: query,
      onchange: null,
      addEventListener: () => {},
      removeEventListener: () => {},
      addListener: () => {},
      removeListener: () => {},
      dispatchEvent: () => false,
    }) as MediaQueryList;
}
