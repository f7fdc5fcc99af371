import { Component, type ReactNode } from 'react';
import { reportError } from '@/foundation/base/error-reporting';

interface ViewerBoundaryProps {
  /** Told once when the viewer throws while rendering; the page then shows the no-preview card. */
  onFailed: () => void;
  children: ReactNode;
}

/**
 * Keeps a viewer that throws while rendering (a document its renderer cannot take) inside the
 * preview area: the error is reported and the viewer gives way, instead of the route's error page.
 */
export class ViewerBoundary extends Component<ViewerBoundaryProps, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  componentDidCatch(error: unknown): void {
    reportError(error);
    this.props.onFailed();
  }

  render(): ReactNode {
    return this.state.failed ? null : this.props.children;
  }
}
