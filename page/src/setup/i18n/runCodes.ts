/**
 * The run codes the setup gives itself (the installer's own are 0 and up): each has its sentence,
 * any other code is said as a number.
 */
const ownRunCodes: Readonly<Record<string, RunCodeName>> = {
  '-1': 'written',
  '-2': 'started',
  '-3': 'damaged',
  '-4': 'missing',
  '-5': 'folder',
  '-6': 'waited',
};

export type RunCodeName = 'written' | 'started' | 'damaged' | 'missing' | 'folder' | 'waited' | 'other';

export function runCodeName(code: number): RunCodeName {
  return ownRunCodes[String(code)] ?? 'other';
}

/** The text key of the sentence that says why a run with this code stopped. */
export const runCodeKey = (code: number) => `setup.runCodes.${runCodeName(code)}`;
