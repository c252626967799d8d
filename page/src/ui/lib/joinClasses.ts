export type ClassPart = string | false | null | undefined;

/** Class names joined by single spaces; empty, false, null and undefined parts are dropped. */
export function joinClasses(...parts: ClassPart[]): string {
  return parts.filter((part): part is string => typeof part === 'string' && part !== '').join(' ');
}
