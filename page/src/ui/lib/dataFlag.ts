/**
 * A boolean state as a data attribute: "true" while it holds, absent otherwise, so a style rule
 * keys on the attribute's mere presence.
 */
export function dataFlag(on: boolean | undefined): 'true' | undefined {
  return on ? 'true' : undefined;
}
