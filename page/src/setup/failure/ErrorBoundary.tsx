import { Component, type ErrorInfo, type ReactNode } from 'react';
import { reportFailure } from './pageFailure';

export interface ErrorBoundaryProps {
  /** Where in the page, for the support log. */
  where: string;
  fallback: ReactNode;
  children: ReactNode;
}

/** Holds a render that throws to its own part of the page: that part shows `fallback` instead. */
export class ErrorBoundary extends Component<ErrorBoundaryProps, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    reportFailure(error, this.props.where, info.componentStack ?? '');
  }

  render() {
    return this.state.failed ? this.props.fallback : this.props.children;
  }
}
