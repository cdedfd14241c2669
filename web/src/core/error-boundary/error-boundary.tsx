import { Component, type ErrorInfo, type ReactNode } from 'react';
import { reloadPage } from '../boot/page-navigation';
import { wipeAllStorage } from '../boot/reset';

type Props = { children: ReactNode };
type State = { error: Error | null };

/** Replaces a page that throws while rendering with a card offering a reload or a full reset. */
export class ErrorBoundary extends Component<Props, State> {
  state: State = { error: null };

  static getDerivedStateFromError(error: unknown): State {
    return { error: error instanceof Error ? error : new Error(String(error)) };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error('ErrorBoundary caught:', error, info.componentStack);
  }

  render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    return (
      <div className="error-boundary">
        <div className="error-boundary__card" role="alert">
          <h1>Something went wrong.</h1>
          <p>
            The page hit an unexpected error. Reloading usually clears it. If it keeps happening, try resetting — that
            signs you out and removes any stuck local data.
          </p>
          <details>
            <summary>Technical details</summary>
            <pre>{`${error.message}\n\n${error.stack ?? ''}`}</pre>
          </details>
          <div className="error-boundary__actions">
            <button type="button" className="button button--primary" onClick={reloadPage}>
              Reload page
            </button>
            <button type="button" className="button" onClick={wipeAllStorage}>
              Reset and try again
            </button>
          </div>
        </div>
      </div>
    );
  }
}
