import { setupBridge } from '../bridge/setupBridge';

/** A failure as the support log keeps it: one line, and the script's stack when there is one. */
export interface FailureReport {
  message: string;
  stack: string;
}

export function describeFailure(error: unknown, where: string, components = ''): FailureReport {
  const stack = error instanceof Error ? (error.stack ?? '') : '';
  const message = error instanceof Error ? `${error.name}: ${error.message}` : String(error);
  return { message: `${where}: ${message}`, stack: components ? `${stack}\ncomponents:${components}` : stack };
}

/**
 * Sends a failure to the host's support log, with the components it happened in when React tells
 * them. A host that cannot hear it leaves nothing to do.
 */
export function reportFailure(error: unknown, where: string, components = ''): void {
  const { message, stack } = describeFailure(error, where, components);
  console.error(message, error);
  void setupBridge.pageFailed(message, stack).catch(() => undefined);
}
