import type { ComponentPropsWithoutRef, ElementType } from 'react';
import { joinClasses } from '../lib/joinClasses';
import './Surface.css';

export type SurfaceProps = {
  as?: ElementType;
  interactive?: boolean;
  selected?: boolean;
  /** Sunk into the panel instead of raised from it. */
  well?: boolean;
} & ComponentPropsWithoutRef<'div'>;

/** A quiet area inside a panel: raised, or sunk in as a well. */
export function Surface({ as: Element = 'div', interactive, selected, well, className, ...rest }: SurfaceProps) {
  return (
    <Element
      {...rest}
      className={joinClasses(
        well ? 'qo-well' : 'qo-surface',
        interactive && 'qo-surface--interactive',
        selected && 'qo-surface--selected',
        className,
      )}
    />
  );
}
